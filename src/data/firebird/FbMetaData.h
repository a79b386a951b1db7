#pragma once

#include "data/driver/Driver.h"
#include "data/firebird/FbSession.h"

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

private:
    std::shared_ptr<FbSession> session_;
    std::string schema_;
    std::string error_;
};

} // namespace lirko::firebird
