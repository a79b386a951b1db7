#include "data/sql/PreparedStatements.h"

#include "data/sql/SQLConnection.h"

#include <algorithm>

namespace lirko {

PreparedStatements::PreparedStatements(SQLConnection& connection, std::size_t capacity)
    : connection_(connection), capacity_(std::max<std::size_t>(capacity, 1)) {
}

PreparedStatements::~PreparedStatements() = default;

std::int64_t PreparedStatements::execute(const QString& text, const std::vector<SqlParam>& params) {
    std::optional<Record> ignored;
    return execute(text, params, ignored);
}

std::int64_t PreparedStatements::execute(const QString& text, const std::vector<SqlParam>& params,
                                         std::optional<Record>& returned) {
    auto found = std::find_if(entries_.begin(), entries_.end(),
                              [&text](const Entry& entry) { return entry.text == text; });
    if (found == entries_.end()) {
        // Prepared before anything is dropped: a text that fails to prepare leaves the others.
        // On the attachment as it stands: the statements of one piece of work never go to
        // another one, outside its transaction.
        auto statement = connection_.statementOnThisAttachment();
        connection_.prepare(*statement, text);
        if (entries_.size() >= capacity_)
            entries_.pop_back();
        entries_.push_front(Entry{text, std::move(statement)});
    } else if (found != entries_.begin()) {
        entries_.splice(entries_.begin(), entries_, found);
    }
    return connection_.execute(*entries_.front().statement, params, returned);
}

} // namespace lirko
