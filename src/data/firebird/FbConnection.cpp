/*
 * Keeps one attachment to a Firebird database and its explicit transaction, and hands out the
 * statements and metadata readers that work on it. Options are collected first; the host, login
 * details and timeout take effect only when attach builds the parameter block and calls the
 * client. The state lives in a session shared with the objects created here, so clearing its
 * handles on disconnect is seen by them as well. Failures of client calls are collected in the
 * connection's own error object, from which errorMessage and errorDetail answer. Cancelling is the
 * exception: it may run beside another call and therefore leaves that object alone.
 */
#include "data/firebird/FbConnection.h"

#include "data/firebird/FbMetaData.h"
#include "data/firebird/FbStatement.h"

#include <vector>

namespace lirko::firebird {
namespace {

// The block gives a value's length in one byte.
constexpr std::size_t kMaxItemBytes = 255;

// Builds the parameter block for an attach: a version byte, then items of a tag, a length byte and
// the value. Items keep the order in which they are added.
class ParameterBlock {
public:
    ParameterBlock() { bytes_.push_back(isc_dpb_version1); }

    // False, with nothing added, for a text longer than an item can hold.
    bool add(char item, const std::string& text) {
        // The check comes before the first push_back, so a refused text leaves no tag without a
        // value in the block.
        if (text.size() > kMaxItemBytes)
            return false;
        bytes_.push_back(item);
        bytes_.push_back(static_cast<char>(text.size()));
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return true;
    }
    // Writes the number as four bytes, lowest first, whatever the machine's byte order: a timeout
    // of 300 becomes the tag, 4, then 2C 01 00 00. The cast to unsigned keeps the shifts well
    // defined for negative values.
    void add(char item, int value) {
        bytes_.push_back(item);
        bytes_.push_back(4);
        for (int i = 0; i < 4; ++i)
            bytes_.push_back(static_cast<char>((static_cast<unsigned>(value) >> (8 * i)) & 0xFF));
    }
    const char* data() const { return bytes_.data(); }
    // The client takes the length as a short. attach adds at most five texts of 257 bytes, two
    // numbers of 6 and the version byte, 1298 bytes in all, so it fits.
    short size() const { return static_cast<short>(bytes_.size()); }

private:
    std::vector<char> bytes_;
};

} // namespace

FbConnection::FbConnection(std::shared_ptr<const FbClient> client)
    : session_(std::make_shared<FbSession>()), error_(*client) {
    // The move comes after error_ was set up from *client; the client object itself stays where it
    // is, now owned by the session.
    session_->client = std::move(client);
    error_.reportLossTo(&session_->lost);
}

// The status of the disconnect is dropped, as a destructor has nobody to give it to; call
// disconnect first to learn of a failure.
FbConnection::~FbConnection() {
    disconnect();
}

DbxStatus FbConnection::errorMessage(std::string& text) {
    text = error_.text();
    return dbx::kSuccess;
}

DbxStatus FbConnection::errorDetail(ErrorKind& kind, DatabaseCodes& codes) {
    kind = error_.kind();
    codes = error_.codes();
    return dbx::kSuccess;
}

// Stores an option without contacting the server. A value of the wrong kind does not fail in
// general: a text becomes empty, a switch goes off and the isolation level stays as it was. Only
// the dialect and the text encoding are checked, and a refused value leaves the former one in
// place.
DbxStatus FbConnection::setOption(ConnectionOption option, const OptionValue& value) {
    const auto* text = std::get_if<std::string>(&value);
    const auto* on = std::get_if<bool>(&value);
    const auto* number = std::get_if<int>(&value);
    switch (option) {
    case ConnectionOption::HostName:
        hostName_ = text ? *text : std::string();
        break;
    case ConnectionOption::ServerPort:
        serverPort_ = text ? *text : std::string();
        break;
    case ConnectionOption::RoleName:
        roleName_ = text ? *text : std::string();
        break;
    case ConnectionOption::ServerCharSet:
        charSet_ = text ? *text : std::string();
        break;
    case ConnectionOption::WaitOnLocks:
        session_->waitOnLocks = on && *on;
        break;
    case ConnectionOption::CommitRetain:
        session_->commitRetain = on && *on;
        break;
    case ConnectionOption::TrimChar:
        session_->trimChar = on && *on;
        break;
    case ConnectionOption::ReadOnly:
        session_->readOnlyMode = on && *on;
        break;
    case ConnectionOption::TransIsolation:
        if (const auto* level = std::get_if<IsolationLevel>(&value))
            session_->isolation = *level;
        break;
    case ConnectionOption::SqlDialect:
        // A missing number is refused like one out of range; 0 cannot be set here, since a zero
        // dialect means that the database is asked after the attach.
        if (!number || *number < 1 || *number > 3) {
            return error_.set(dbx::kDriverOwnMessage,
                              "Unknown SQL dialect " + (number ? std::to_string(*number) : "") +
                                  " (parameter SQLDialect): the dialects are 1, 2 and 3");
        }
        session_->dialect = *number;
        break;
    case ConnectionOption::ConnectionTimeout:
        connectTimeout_ = number ? *number : 0;
        break;
    case ConnectionOption::WireCrypt:
        wireCrypt_ = text ? *text : std::string();
        break;
    case ConnectionOption::TextEncoding: {
        auto set = text ? noneCharacterSet(*text) : nullptr;
        if (!set) {
            return error_.set(dbx::kDriverOwnMessage, "Unknown text encoding '" +
                                                          (text ? *text : std::string()) +
                                                          "' (setting TextEncoding)");
        }
        session_->noneSet = std::move(set);
        break;
    }
    case ConnectionOption::AutoCommit:
    case ConnectionOption::BlockingMode:
    case ConnectionOption::OsAuthentication:
    case ConnectionOption::MultipleTransaction:
    case ConnectionOption::CustomString:
        // Statements outside a transaction always commit their own work and several
        // transactions are always allowed; the rest has no counterpart in the client.
        break;
    }
    return dbx::kSuccess;
}

// Puts host and port before the path: host "db1", port "3050" and "/data/a.fdb" give
// "db1/3050:/data/a.fdb". Without a host the port is ignored and the database name is used as
// given.
std::string FbConnection::attachName(const std::string& database) const {
    if (hostName_.empty())
        return database;
    std::string name = hostName_;
    if (!serverPort_.empty())
        name += '/' + serverPort_;
    return name + ':' + database;
}

DbxStatus FbConnection::connect(const std::string& database, const std::string& user,
                                const std::string& password) {
    return attach(database, user, password, false);
}

DbxStatus FbConnection::createDatabase(const std::string& database, const std::string& user,
                                       const std::string& password) {
    return attach(database, user, password, true);
}

// Common path of connect and createDatabase: checks the texts, builds the block, makes the call
// and then completes the session. On an open connection connect succeeds and keeps the present
// attachment, even if another database is named, while creating is refused.
DbxStatus FbConnection::attach(const std::string& database, const std::string& user,
                               const std::string& password, bool create) {
    if (session_->connected())
        return create ? dbx::kInvalidHandle : dbx::kSuccess;
    ParameterBlock dpb;
    // A value the block cannot hold is named (never shown) before connecting: cut short, a
    // password would fail as a wrong one.
    const char* tooLong = nullptr;
    // Goes on after a refused text, but the first one is the one reported. For WireCrypt the limit
    // covers the whole configuration line, whose prefix takes 12 of the 255 bytes.
    auto text = [&](char item, const std::string& value, const char* parameter) {
        if (!dpb.add(item, value) && !tooLong)
            tooLong = parameter;
    };
    text(isc_dpb_user_name, user, "User_Name");
    text(isc_dpb_password, password, "Password");
    if (!roleName_.empty())
        text(isc_dpb_sql_role_name, roleName_, "RoleName");
    if (!charSet_.empty())
        text(isc_dpb_lc_ctype, charSet_, "ServerCharSet");
    // The client's configuration for this attachment only: the server refuses a connection that
    // cannot be encrypted when it is required.
    if (!wireCrypt_.empty())
        text(isc_dpb_config, "WireCrypt = " + wireCrypt_, "WireCrypt");
    if (tooLong) {
        return error_.set(dbx::kDriverOwnMessage, "Parameter " + std::string(tooLong) +
                                                      " is too long: the database takes " +
                                                      std::to_string(kMaxItemBytes) +
                                                      " bytes at most");
    }
    // A dialect of 0 is left out of the block and filled in after the attach.
    if (session_->dialect)
        dpb.add(isc_dpb_sql_dialect, session_->dialect);
    if (connectTimeout_ > 0)
        dpb.add(isc_dpb_connect_timeout, connectTimeout_);
    const std::string name = attachName(database);
    const FbClient& client = *session_->client;
    const ISC_STATUS failed =
        create ? client.createDatabase(error_.vector(), 0, name.c_str(), &session_->database,
                                       dpb.size(), dpb.data(), 0)
               : client.attachDatabase(error_.vector(), 0, name.c_str(), &session_->database,
                                       dpb.size(), dpb.data());
    if (failed) {
        // connected() must answer no after a failed attach, so the handle is cleared before the
        // error is taken.
        session_->database = 0;
        return error_.take();
    }
    // A name without a host part (no "host:" and no "inet://") opens the file in this process.
    session_->inProcess = name.find(':') == std::string::npos;
    // Only an unset dialect is looked up, so one given as an option wins over the database's own.
    if (!session_->dialect)
        session_->dialect = databaseDialect();
    return dbx::kSuccess;
}

// The reply holds the item's tag, a two-byte length and then the value, lowest byte first, so
// info[3] is enough for a dialect. When the question fails or the reply starts with another tag, 3
// is assumed.
int FbConnection::databaseDialect() {
    const char item = isc_info_db_sql_dialect;
    char info[16] = {};
    if (session_->client->databaseInfo(error_.vector(), &session_->database, 1, &item, sizeof info,
                                       info) == 0 &&
        info[0] == isc_info_db_sql_dialect)
        return static_cast<unsigned char>(info[3]);
    return 3;
}

DbxStatus FbConnection::disconnect() {
    if (!session_->connected())
        return dbx::kSuccess;
    // Firebird refuses to detach while a transaction is open, so it is rolled back first and
    // uncommitted work is lost. A failed rollback does not stop the detach.
    if (session_->transaction)
        session_->rollback(session_->transaction, error_);
    DbxStatus status = dbx::kSuccess;
    if (session_->client->detachDatabase(error_.vector(), &session_->database))
        status = error_.take();
    // Both handles are cleared even when the detach failed: the connection counts as closed either
    // way, and a second disconnect does nothing.
    session_->database = 0;
    session_->transaction = 0;
    return status;
}

DbxStatus FbConnection::metaData(std::unique_ptr<DriverMetaData>& result) {
    if (!session_->connected())
        return dbx::kInvalidHandle;
    // The reader shares the session instead of pointing at this connection, so the session lives
    // as long as either of them.
    result = std::make_unique<FbMetaData>(session_);
    return dbx::kSuccess;
}

DbxStatus FbConnection::quoteChar(std::string& quote) {
    // Dialect 1 has no delimited identifiers: a double-quoted name would be a string constant.
    // One character or none, not an assignment from one of two literals, which GCC 12 at -O2
    // misreads as an overlapping copy (-Wrestrict).
    quote.clear();
    // Dialect 2 gets no quote character either, nor does a connection whose dialect is still 0
    // because it has not attached.
    if (session_->dialect >= 3)
        quote.push_back('"');
    return dbx::kSuccess;
}

// Takes effect for statements created afterwards, since createStatement passes the limit on at
// creation.
DbxStatus FbConnection::setBlobSize(int kilobytes) {
    session_->blobSizeLimit = kilobytes;
    return dbx::kSuccess;
}

DbxStatus FbConnection::supportsTransactions(bool& yes) {
    yes = true;
    return dbx::kSuccess;
}

DbxStatus FbConnection::supportsMultipleTransactions(bool& yes) {
    yes = true;
    return dbx::kSuccess;
}

DbxStatus FbConnection::createStatement(std::unique_ptr<DriverStatement>& result) {
    if (!session_->connected())
        return dbx::kInvalidHandle;
    auto statement = std::make_unique<FbStatement>(session_);
    statement->setBlobSizeLimit(session_->blobSizeLimit);
    result = std::move(statement);
    return dbx::kSuccess;
}

// The session has one slot for the explicit transaction, so a second start without a commit or
// rollback between is refused. The level is the caller's, not the one stored by the TransIsolation
// option.
DbxStatus FbConnection::startTransaction(IsolationLevel level) {
    if (!session_->connected())
        return dbx::kInvalidHandle;
    if (session_->transaction)
        return dbx::kLocalTransactionActive;
    if (!session_->start(session_->transaction, level, false, error_))
        return error_.take();
    return dbx::kSuccess;
}

DbxStatus FbConnection::commit() {
    if (!session_->transaction)
        return dbx::kInvalidTransactionId;
    // On failure the handle is kept, so the transaction still counts as active and the caller can
    // roll it back.
    if (!session_->commit(session_->transaction, error_))
        return error_.take();
    session_->transaction = 0;
    return dbx::kSuccess;
}

DbxStatus FbConnection::rollback() {
    if (!session_->transaction)
        return dbx::kInvalidTransactionId;
    // A failed rollback also keeps the handle; disconnect will try once more before detaching.
    if (!session_->rollback(session_->transaction, error_))
        return error_.take();
    session_->transaction = 0;
    return dbx::kSuccess;
}

// Meant to be called while another thread waits in a client call, which then ends with an error.
// The outcome of the request is not reported, and without a connection there is nothing to cancel.
DbxStatus FbConnection::cancelOperation() {
    if (!session_->connected())
        return dbx::kSuccess;
    // A status vector of its own: the thread running the call uses the connection's.
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    session_->client->cancelOperation(status, &session_->database, fb_cancel_raise);
    return dbx::kSuccess;
}

// Call this once the cancelled call has returned; earlier, the probe could use up the cancel meant
// for that call.
void FbConnection::endCancel() {
    // A cancel that reached the database just after its call ended stays pending and would stop
    // the next call: a short transaction takes it (its start fails once), or finds none.
    for (int attempt = 0; attempt < 2 && session_->connected(); ++attempt) {
        isc_tr_handle probe = 0;
        // A separate error object keeps the probe's failure from replacing the message of the
        // cancelled call, and the separate handle leaves the explicit transaction untouched.
        FbError ignored(*session_->client);
        // With a cancel pending, the first start fails and the second one succeeds; with none, the
        // first succeeds and the loop ends there. If both fail, the method gives up silently.
        if (session_->start(probe, IsolationLevel::ReadCommitted, true, ignored)) {
            session_->rollback(probe, ignored);
            return;
        }
    }
}

} // namespace lirko::firebird
