#pragma once

#include "data/driver/DriverStatus.h"
#include "data/firebird/FbError.h"
#include "data/firebird/FbSession.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace lirko::firebird {

// The BLOB values of a statement, read and written through the client library in the
// statement's transaction. Failures go to the statement's error.
class FbBlobs {
public:
    FbBlobs(FbSession& session, FbError& error) : session_(&session), error_(&error) {}

    // Values are read at most this long; -1 reads them whole.
    void setBlobSizeLimit(int kilobytes) { blobSizeLimit_ = kilobytes; }
    // Reads the value of a BLOB; its bytes are value() until the next read.
    DbxStatus readBlob(isc_tr_handle* transaction, const ISC_QUAD& id);
    std::string_view value() const { return {blob_.data(), blobSize_}; }
    // Makes a BLOB of these bytes and gives its id.
    DbxStatus writeBlob(isc_tr_handle* transaction, const std::string& bytes, ISC_QUAD& id);

private:
    DbxStatus fail() { return error_->take(); }
    // The value's length in bytes, or npos when the client does not tell it.
    std::size_t blobLength(isc_blob_handle& blob) const;

    FbSession* session_;
    FbError* error_;
    int blobSizeLimit_ = -1;
    std::string blob_;         // buffer reused for every BLOB value read
    std::size_t blobSize_ = 0; // bytes of the last value read in blob_
};

} // namespace lirko::firebird
