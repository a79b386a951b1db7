#pragma once

#include "data/driver/Driver.h"
#include "data/firebird/FbSession.h"

#include <functional>
#include <memory>
#include <string>

namespace lirko::firebird {

// Reads the index catalogue. Firebird has no schemas, so the schema name is kept and unused.
class FbMetaData final : public DriverMetaData {
public:
    explicit FbMetaData(std::shared_ptr<FbSession> session) : session_(std::move(session)) {}

    DbxStatus errorMessage(std::string& text) override;
    DbxStatus setSchemaName(const std::string& schema) override;
    // Indexes ordered by name, columns by position. An unquoted table name is looked up in upper
    // case, as undelimited names are stored; a double-quoted one as written.
    DbxStatus indexes(const std::string& tableName, std::vector<IndexInfo>& result) override;
    // Looked up as indexes are (FbTableInfo.cpp).
    DbxStatus table(const std::string& tableName, TableInfo& result) override;

private:
    // Runs a query with one text parameter and hands every row to `take`.
    DbxStatus eachRow(const char* query, const std::string& parameter, int columns,
                      const std::function<void(const Record&)>& take);

    std::shared_ptr<FbSession> session_;
    std::string schema_;
    std::string error_;
};

} // namespace lirko::firebird
