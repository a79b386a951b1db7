/*
 * Carries out the driver's connection interface for a Firebird attachment, with the attachment
 * handle, the program's own transaction handle and the options held in one FbSession behind a
 * shared pointer. State queries read that session directly, so what they answer changes as soon as
 * the session does, and session_ must never be null. Failures of the connection itself are kept in
 * error_.
 */
#pragma once

#include "data/driver/Driver.h"
#include "data/firebird/FbError.h"
#include "data/firebird/FbSession.h"

#include <memory>
#include <optional>
#include <string>

namespace lirko::firebird {

class FbConnection final : public DriverConnection {
public:
    explicit FbConnection(std::shared_ptr<const FbClient> client);
    ~FbConnection() override;
    // A copy would share session_, leaving two connections with one attachment handle and one
    // transaction handle.
    FbConnection(const FbConnection&) = delete;
    FbConnection& operator=(const FbConnection&) = delete;

    DbxStatus errorMessage(std::string& text) override;
    DbxStatus errorDetail(ErrorKind& kind, DatabaseCodes& codes) override;
    DbxStatus setOption(ConnectionOption option, const OptionValue& value) override;
    DbxStatus connect(const std::string& database, const std::string& user,
                      const std::string& password) override;
    DbxStatus createDatabase(const std::string& database, const std::string& user,
                             const std::string& password) override;
    DbxStatus disconnect() override;
    DbxStatus metaData(std::unique_ptr<DriverMetaData>& result) override;
    DbxStatus quoteChar(std::string& quote) override;
    DbxStatus setBlobSize(int kilobytes) override;
    DbxStatus supportsTransactions(bool& yes) override;
    DbxStatus supportsMultipleTransactions(bool& yes) override;
    DbxStatus createStatement(std::unique_ptr<DriverStatement>& result) override;
    DbxStatus startTransaction(IsolationLevel level) override;
    DbxStatus commit() override;
    DbxStatus rollback() override;
    // Answers for the program's own transaction alone; one started on another handle through
    // FbSession::start does not show here.
    bool inTransaction() const override { return session_->transaction != 0; }
    DbxStatus cancelOperation() override;
    void endCancel() override;
    bool connectionLost() const override { return session_->lost; }

private:
    std::string attachName(const std::string& database) const;
    DbxStatus attach(const std::string& database, const std::string& user,
                     const std::string& password, bool create);
    int databaseDialect();

    // Declared before error_, so it is built first and destroyed last: FbError holds only a raw
    // pointer to its client, which the session's shared pointer can keep alive.
    std::shared_ptr<FbSession> session_;
    FbError error_;
    std::string hostName_;
    std::string serverPort_;
    std::string roleName_;
    std::string charSet_;
    std::string wireCrypt_;
    int connectTimeout_ = 0;
};

} // namespace lirko::firebird
