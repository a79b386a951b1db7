#pragma once

#include "data/dataset/Record.h"
#include "data/driver/Driver.h"

#include <QString>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace lirko {

class SQLConnection;

// Statements prepared once and run again for every later use of the same text, for one piece of
// work on a connection (an apply): rows whose statements read alike are prepared once. The most
// recently used texts are kept, at most `capacity` of them; every statement is freed when this
// goes away, and none outlives its connection. It never connects again: a lost attachment
// fails the statements (the work's transaction went with it), and any thread may use it.
class PreparedStatements {
public:
    explicit PreparedStatements(SQLConnection& connection, std::size_t capacity = 16);
    ~PreparedStatements();
    PreparedStatements(const PreparedStatements&) = delete;
    PreparedStatements& operator=(const PreparedStatements&) = delete;

    // Runs the text with "?" parameters bound by position, as SQLConnection::execute does; the
    // rows it affected. A statement with RETURNING that affected one row puts it in `returned`.
    std::int64_t execute(const QString& text, const std::vector<SqlParam>& params);
    std::int64_t execute(const QString& text, const std::vector<SqlParam>& params,
                         std::optional<Record>& returned);

private:
    struct Entry {
        QString text;
        std::unique_ptr<DriverStatement> statement;
    };

    SQLConnection& connection_;
    std::size_t capacity_;
    std::list<Entry> entries_; // the most recently used first
};

} // namespace lirko
