/*
 * Creates Firebird databases filled with generated rows in a temporary directory and wraps the
 * client library's attach, transaction and execute calls. A database is made the first time its
 * row count is asked for: it is created, attached anew without forced writes, given its table and
 * then filled, each statement committed before the next. Later requests for that count return the
 * same path. Failures reach checkStatus, which turns the status vector into an exception.
 */
#include "BenchDatabase.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <stdexcept>

namespace lirko::bench {
namespace {

// The generated rows: names and codes of varying length, a third of the notes and half of the
// descriptions null, dates over some fifty years.
std::string fillSql(int rows) {
    // Row 6, for example, gets code K-6, height 1.56, salary 2.22 (6 * 37 / 100) and the date 7
    // January 1950; its note is null because 6 divides by 3, and its description is present
    // because 6 is even. The \xe4 bytes are stored as they stand, since the database is created
    // with character set NONE.
    return "execute block as declare variable i integer = 1; begin while (i <= " +
           std::to_string(rows) +
           ") do begin "
           "insert into LIR values (:i, 'Nimi ' || :i || ' M\xe4kel\xe4', 'K-' || mod(:i, 99991), "
           "1.5 + mod(:i, 50) / 100.0, mod(:i * 37, 900000) / 100.0, "
           "cast('01-JAN-1950' as date) + mod(:i, 20000), "
           "case when mod(:i, 3) = 0 then null else 'Huomautus ' || :i end, "
           "case when mod(:i, 2) = 1 then null else "
           "'Pidempi kuvaus rivill\xe4 ' || :i || ', jossa on kaksi rivi\xe4 tekstiss\xe4' end); "
           "i = i + 1; end end";
}

// Key, name and date follow the same formulas as in fillSql. Row 10 has a null amount, row 11 has
// 407.
std::string fillNarrowSql(int rows) {
    return "execute block as declare variable i integer = 1; begin while (i <= " +
           std::to_string(rows) +
           ") do begin "
           "insert into LIR values (:i, 'Nimi ' || :i || ' M\xe4kel\xe4', "
           "case when mod(:i, 10) = 0 then null else mod(:i * 37, 900000) end, "
           "cast('01-JAN-1950' as date) + mod(:i, 20000)); "
           "i = i + 1; end end";
}

const char* kCreateNarrowTable = "CREATE TABLE LIR (ID INTEGER NOT NULL PRIMARY KEY, "
                                 "NIMI VARCHAR(40) NOT NULL, MAARA INTEGER, SYNTYNYT DATE)";

const char* kCreateTable = "CREATE TABLE LIR (ID INTEGER NOT NULL PRIMARY KEY, "
                           "NIMI VARCHAR(40) NOT NULL, KOODI CHAR(10), PITUUS DOUBLE PRECISION, "
                           "PALKKA NUMERIC(9,2), SYNTYNYT DATE, HUOM VARCHAR(80), "
                           "KUVAUS BLOB SUB_TYPE 1)";

class RunDirectory {
public:
    RunDirectory() {
        // mkdtemp replaces the X characters in place, so the pattern must be a writable string and
        // is the real path only after the call.
        std::string pattern =
            (std::filesystem::temp_directory_path() / "lirko-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary directory");
        path = pattern;
    }
    ~RunDirectory() {
        // The error code overload keeps a failed removal from throwing out of a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// Built on first use, so a run that needs no generated database makes no directory.
RunDirectory& runDirectory() {
    static RunDirectory directory;
    return directory;
}

void createDatabase(const std::string& path, int rows, bool narrow = false) {
    const std::string create =
        "CREATE DATABASE '" + path + "' USER 'SYSDBA' PAGE_SIZE 8192 DEFAULT CHARACTER SET NONE";
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    checkStatus(status, "");
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, create.c_str(), kDialect, nullptr))
        checkStatus(status, create);
    isc_detach_database(status, &db);
    RawAttachment attachment(path, false);
    // The table must be committed before the filling block can refer to it; execute commits each
    // statement by itself. With zero rows the table stays empty.
    attachment.execute(narrow ? kCreateNarrowTable : kCreateTable);
    if (rows > 0)
        attachment.execute(narrow ? fillNarrowSql(rows) : fillSql(rows));
}

} // namespace

void checkStatus(const ISC_STATUS* status, const std::string& what) {
    // An error vector starts with 1 followed by a nonzero code. A vector of zeros, or one that
    // holds only warnings, passes.
    if (status[0] != 1 || status[1] == 0)
        return;
    std::string text = what;
    char line[1024];
    const ISC_STATUS* cursor = status;
    // Each call yields one message and moves the cursor along the vector; 0 means that nothing is
    // left.
    while (fb_interpret(line, sizeof line, &cursor) > 0)
        text += std::string("\n") + line;
    throw std::runtime_error(text);
}

RawAttachment::RawAttachment(const std::string& path, bool forcedWrites) {
    // Each item after the version byte is a tag, a length and that many bytes; 6 is the length of
    // the user name. With forcedWrites true no item is added and the database keeps its own
    // setting.
    std::string dpb{isc_dpb_version1, isc_dpb_user_name, 6, 'S', 'Y', 'S', 'D', 'B', 'A'};
    if (!forcedWrites)
        dpb += std::string{isc_dpb_force_write, 1, 0};
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_attach_database(status, 0, path.c_str(), &db_, static_cast<short>(dpb.size()), dpb.data());
    checkStatus(status, "attach " + path);
}

RawAttachment::~RawAttachment() {
    // A failed detach is ignored, as a destructor must not throw.
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    if (db_)
        isc_detach_database(status, &db_);
}

isc_tr_handle RawAttachment::startTransaction() {
    static const char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed,
                               isc_tpb_rec_version, isc_tpb_wait};
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_tr_handle tr = 0;
    isc_start_transaction(status, &tr, 1, &db_, static_cast<unsigned short>(sizeof tpb), tpb);
    checkStatus(status, "start transaction");
    return tr;
}

// The handle is taken by reference because the client library sets it to zero once the commit
// succeeds.
void RawAttachment::commit(isc_tr_handle& transaction) {
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    isc_commit_transaction(status, &transaction);
    checkStatus(status, "commit");
}

void RawAttachment::execute(const std::string& sql) {
    isc_tr_handle tr = startTransaction();
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    if (isc_dsql_execute_immediate(status, &db_, &tr, 0, sql.c_str(), kDialect, nullptr)) {
        // The rollback reports into a vector of its own, so that the statement's error is still
        // there for checkStatus to raise.
        ISC_STATUS ignored[ISC_STATUS_LENGTH];
        isc_rollback_transaction(ignored, &tr);
        checkStatus(status, sql);
    }
    commit(tr);
}

const std::string& lirDatabase(int rows) {
    static std::map<int, std::string> made;
    // References into a std::map survive later insertions, so the returned path stays valid.
    // Callers with the same count share one file and see each other's committed changes.
    auto& path = made[rows];
    if (path.empty()) {
        path = (runDirectory().path / ("lir-" + std::to_string(rows) + ".fdb")).string();
        std::fprintf(stderr, "making %d rows in %s\n", rows, path.c_str());
        createDatabase(path, rows);
    }
    return path;
}

const std::string& narrowDatabase(int rows) {
    // The separate map and file prefix keep a narrow database apart from a wide one with the same
    // row count.
    static std::map<int, std::string> made;
    auto& path = made[rows];
    if (path.empty()) {
        path = (runDirectory().path / ("narrow-" + std::to_string(rows) + ".fdb")).string();
        std::fprintf(stderr, "making %d narrow rows in %s\n", rows, path.c_str());
        createDatabase(path, rows, true);
    }
    return path;
}

std::string demoDatabase() {
    if (const char* demo = std::getenv("LIRKO_BENCH_DEMO_DB"); demo && *demo)
        return demo;
    return lirDatabase(30);
}

} // namespace lirko::bench
