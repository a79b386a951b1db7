#pragma once

#include "core/Exceptions.h"
#include "data/driver/DriverStatus.h"
#include "data/firebird/FbClient.h"

#include <atomic>
#include <string>

namespace lirko::firebird {

// A status vector and the text of the last failure of the object that owns it.
class FbError {
public:
    explicit FbError(const FbClient& client) : client_(&client) {}

    ISC_STATUS* vector() { return status_; }
    bool failed() const { return status_[0] == 1 && status_[1] != 0; }
    // The status vector names this error code.
    bool holds(ISC_STATUS code) const;

    // After a failed client call: keeps every line of the status vector as the message and
    // answers the driver status for it.
    DbxStatus take();
    // A failure the driver itself finds, with its own text.
    DbxStatus set(DbxStatus status, std::string text);

    const std::string& text() const { return text_; }
    // The last failure's kind and the database's codes, as take() read them.
    ErrorKind kind() const { return kind_; }
    const DatabaseCodes& codes() const { return codes_; }
    // Where take() notes that the failure means the attachment is gone (the server stopped,
    // the network failed); the session that owns the flag outlives this object.
    void reportLossTo(std::atomic<bool>* lost) { lost_ = lost; }

private:
    const FbClient* client_;
    std::atomic<bool>* lost_ = nullptr;
    ISC_STATUS status_[ISC_STATUS_LENGTH] = {};
    std::string text_;
    ErrorKind kind_ = ErrorKind::Other;
    DatabaseCodes codes_;
};

} // namespace lirko::firebird
