#include "data/sql/PreparedStatements.h"

#include "core/Exceptions.h"
#include "data/sql/SQLConnection.h"
#include "data/sql/StatementThread.h"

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
        // Made here: making a statement may connect again, which is the calling thread's work.
        auto statement = connection_.createStatement();
        call([this, &statement, &text] { connection_.prepare(*statement, text); });
        if (entries_.size() >= capacity_)
            entries_.pop_back();
        entries_.push_front(Entry{text, std::move(statement)});
    } else if (found != entries_.begin()) {
        entries_.splice(entries_.begin(), entries_, found);
    }
    DriverStatement& statement = *entries_.front().statement;
    std::int64_t rows = 0;
    call([this, &statement, &params, &returned, &rows] {
        rows = connection_.execute(statement, params, returned);
    });
    return rows;
}

void PreparedStatements::call(const std::function<void()>& work) {
    if (!thread_) {
        work();
        return;
    }
    thread_->run(work);
    if (thread_->cancelled())
        throw EAbort(QStringLiteral("Operation aborted"));
}

} // namespace lirko
