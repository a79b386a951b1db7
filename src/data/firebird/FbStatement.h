#pragma once

#include "data/driver/Driver.h"
#include "data/firebird/FbBlobs.h"
#include "data/firebird/FbError.h"
#include "data/firebird/FbParameters.h"
#include "data/firebird/FbSession.h"
#include "data/firebird/FbSqlda.h"

#include <memory>
#include <string>
#include <vector>

namespace lirko::firebird {

// A DSQL statement. Outside the program's own transaction every execute runs in a transaction of
// its own that is committed when the statement has run (no result set) or when its cursor ends,
// so the work of such a statement always stays in effect.
class FbStatement final : public DriverStatement {
public:
    explicit FbStatement(std::shared_ptr<FbSession> session);
    ~FbStatement() override;
    FbStatement(const FbStatement&) = delete;
    FbStatement& operator=(const FbStatement&) = delete;

    DbxStatus errorMessage(std::string& text) override;
    DbxStatus errorDetail(ErrorKind& kind, DatabaseCodes& codes) override;
    DbxStatus setRowsetSize(int rows) override;
    DbxStatus setBlobSizeLimit(int kilobytes) override;
    DbxStatus prepare(const std::string& text) override;
    int parameterCount() const override;
    DbxStatus setParameters(const std::vector<SqlParam>& params) override;
    DbxStatus execute(bool& hasCursor) override;
    DbxStatus rowsAffected(std::int64_t& rows) override;
    const std::vector<FieldDef>& columns() const override { return columns_; }
    DbxStatus next(bool& eof) override;
    DbxStatus readRow(RecordWriter& writer) override;
    DbxStatus readValue(int column, Value& value) override;
    DbxStatus fetchRows(FetchedRows& rows, int maxRows, const std::atomic<bool>& stop,
                        bool& eof) override;
    DbxStatus decodeRow(const FetchedRows& rows, int index, RecordWriter& writer) override;
    DbxStatus closeCursor() override;
    DbxStatus columnRelationAliases(std::vector<std::string>& aliases) override;

private:
    DbxStatus fail() { return error_.take(); }
    void release();
    DbxStatus endCursor(bool commitWork);
    DbxStatus bindParameters();
    // The current row's bytes of a column as the client left them (texts trimmed as the
    // connection asks, BLOBs read whole); null for a null value.
    DbxStatus columnBytes(int column, std::string_view& bytes, bool& null);
    DbxStatus readRowsAffected();
    // Starts the statement's own transaction when the program has none open, and executes;
    // refused when a read-only one refused what the statement does.
    DbxStatus executeOnce(bool readOnly, bool& refused);
    isc_tr_handle* transaction();

    std::shared_ptr<FbSession> session_;
    FbError error_;
    isc_stmt_handle handle_ = 0;
    int statementType_ = 0;
    FbSqlda output_;
    FbSqlda input_;
    std::vector<FieldDef> columns_;
    std::vector<std::shared_ptr<const CharacterSet>> columnSets_; // text columns' sets
    std::vector<short> columnTypes_; // each column's SQL type without the nullable bit
    std::string text_;               // buffer reused for every text value read that is converted
    std::string decodeText_;         // the same for decodeRow, which may run on another thread
    std::vector<SqlParam> params_;
    std::vector<ParameterSlot> paramSlots_;
    isc_tr_handle ownTransaction_ = 0;
    bool readOnlyOwn_ = false; // the own transaction may only read
    bool rowsFetched_ = false; // the cursor has fetched since its execute
    bool cursorOpen_ = false;
    bool onRow_ = false;
    std::int64_t rowsAffected_ = 0;
    FbBlobs blobs_;
    bool inputFresh_ = false; // the parameter descriptors are as prepare described them
};

} // namespace lirko::firebird
