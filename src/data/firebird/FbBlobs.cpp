#include "data/firebird/FbBlobs.h"

#include "data/firebird/FbInfoReply.h"

#include <algorithm>

namespace lirko::firebird {
namespace {

constexpr unsigned short kBlobChunk = 32768;

} // namespace

DbxStatus FbBlobs::readBlob(isc_tr_handle* transaction, const ISC_QUAD& id) {
    const FbClient& client = *session_->client;
    isc_blob_handle blob = 0;
    ISC_QUAD blobId = id;
    if (client.openBlob(error_->vector(), &session_->database, transaction, &blob, &blobId, 0,
                        nullptr))
        return fail();
    const std::size_t limit =
        blobSizeLimit_ < 0 ? std::string::npos : static_cast<std::size_t>(blobSizeLimit_) * 1024;
    // In this process the length is asked first, so that the read stops at the last byte: the
    // client library reports the end of a value by throwing inside itself, which costs more than
    // the read of a short value. Over the network the question would cost a round trip instead.
    const std::size_t length = session_->inProcess ? blobLength(blob) : std::string::npos;
    // The buffer is kept between values and only ever grows, so its bytes are cleared once when
    // it grows rather than before every segment read.
    std::size_t size = 0;
    while (size < limit && size < length) {
        if (blob_.size() < size + kBlobChunk)
            blob_.resize(std::max(blob_.size() * 2, size + kBlobChunk));
        const auto wanted =
            static_cast<unsigned short>(std::min<std::size_t>(kBlobChunk, length - size));
        unsigned short got = 0;
        const ISC_STATUS rc =
            client.getSegment(error_->vector(), &blob, &got, wanted, blob_.data() + size);
        size += got;
        if (rc == isc_segstr_eof)
            break;
        if (rc && rc != isc_segment) {
            const DbxStatus status = fail();
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            client.closeBlob(ignored, &blob);
            return status;
        }
    }
    blobSize_ = std::min(size, limit);
    if (client.closeBlob(error_->vector(), &blob))
        return fail();
    return dbx::kSuccess;
}

std::size_t FbBlobs::blobLength(isc_blob_handle& blob) const {
    const char item = isc_info_blob_total_length;
    char result[32] = {};
    ISC_STATUS status[ISC_STATUS_LENGTH] = {};
    if (session_->client->blobInfo(status, &blob, 1, &item, sizeof result, result) ||
        result[0] != isc_info_blob_total_length)
        return std::string::npos;
    const int bytes = readInfoInt(result + 1, 2);
    if (bytes <= 0 || bytes > 8)
        return std::string::npos;
    return static_cast<std::size_t>(readInfoNumber(result + 3, bytes));
}

DbxStatus FbBlobs::writeBlob(isc_tr_handle* transaction, const std::string& bytes, ISC_QUAD& id) {
    const FbClient& client = *session_->client;
    isc_blob_handle blob = 0;
    if (client.createBlob(error_->vector(), &session_->database, transaction, &blob, &id, 0,
                          nullptr))
        return fail();
    for (std::size_t at = 0; at < bytes.size(); at += kBlobChunk) {
        const auto length =
            static_cast<unsigned short>(std::min<std::size_t>(kBlobChunk, bytes.size() - at));
        if (client.putSegment(error_->vector(), &blob, length, bytes.data() + at)) {
            const DbxStatus status = fail();
            ISC_STATUS ignored[ISC_STATUS_LENGTH];
            client.closeBlob(ignored, &blob);
            return status;
        }
    }
    if (client.closeBlob(error_->vector(), &blob))
        return fail();
    return dbx::kSuccess;
}

} // namespace lirko::firebird
