#pragma once

#include "data/dataset/Record.h"
#include "data/driver/Driver.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <vector>

namespace lirko {

class SQLConnection;
class StatementThread;

// Statements prepared once and run again for every later use of the same text, for one piece of
// work on a connection (an apply): rows whose statements read alike are prepared once. The most
// recently used texts are kept, at most `capacity` of them; every statement is freed when this
// goes away, and none outlives its connection.
class PreparedStatements {
public:
    explicit PreparedStatements(SQLConnection& connection, std::size_t capacity = 16);
    ~PreparedStatements();
    PreparedStatements(const PreparedStatements&) = delete;
    PreparedStatements& operator=(const PreparedStatements&) = delete;

    // The client's calls of every prepare and execute from now on go to that thread while the
    // caller waits (null: on the calling thread). Statements are still made on the calling thread.
    void setThread(StatementThread* thread) { thread_ = thread; }

    // Runs the text with "?" parameters bound by position, as SQLConnection::execute does; the
    // rows it affected. A statement with RETURNING that affected one row puts it in `returned`.
    // Raises EAbort when the thread's work was cancelled.
    std::int64_t execute(const QString& text, const std::vector<SqlParam>& params);
    std::int64_t execute(const QString& text, const std::vector<SqlParam>& params,
                         std::optional<Record>& returned);

private:
    struct Entry {
        QString text;
        std::unique_ptr<DriverStatement> statement;
    };

    // Runs the call where the client's calls go; EAbort once they were cancelled.
    void call(const std::function<void()>& work);

    SQLConnection& connection_;
    StatementThread* thread_ = nullptr;
    std::size_t capacity_;
    std::list<Entry> entries_; // the most recently used first
};

} // namespace lirko
