#pragma once

#include <cstdint>
#include <ibase.h>
#include <string>

namespace lirko::bench {

// The bench databases' dialect, as the demo database's.
constexpr unsigned short kDialect = 1;

// Raises std::runtime_error with the client library's text when a call failed.
void checkStatus(const ISC_STATUS* status, const std::string& what);

// One attachment through the client library itself, for the baselines and for making data.
class RawAttachment {
public:
    explicit RawAttachment(const std::string& path, bool forcedWrites = true);
    ~RawAttachment();
    RawAttachment(const RawAttachment&) = delete;
    RawAttachment& operator=(const RawAttachment&) = delete;

    isc_db_handle* handle() { return &db_; }
    // Read committed, record versions, waiting on locks: what the program's connection uses.
    isc_tr_handle startTransaction();
    void commit(isc_tr_handle& transaction);
    // Runs one statement in its own committed transaction.
    void execute(const std::string& sql);

private:
    isc_db_handle db_ = 0;
};

// Databases with the demo table LIR filled with `rows` generated rows of its column types, made
// once per run in a directory removed at exit.
const std::string& lirDatabase(int rows);
// Databases whose table LIR is narrow: ID INTEGER, NIMI VARCHAR(40), MAARA INTEGER, SYNTYNYT
// DATE, the key and the name as the demo table's, a tenth of the amounts null.
const std::string& narrowDatabase(int rows);
// The demo database made by scripts/make-demo-db.sh when LIRKO_BENCH_DEMO_DB names it, otherwise
// a generated one of 30 rows.
std::string demoDatabase();

} // namespace lirko::bench
