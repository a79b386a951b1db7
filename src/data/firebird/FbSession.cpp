#include "data/firebird/FbSession.h"

#include "data/firebird/FbColumns.h"
#include "data/firebird/FbError.h"

#include <vector>

namespace lirko::firebird {
namespace {

// One database of a transaction and its parameter block, as isc_start_multiple reads it.
struct TransactionBlock {
    isc_db_handle* database;
    int length;
    const ISC_SCHAR* parameters;
};

} // namespace

std::shared_ptr<const CharacterSet> FbSession::charSetOf(const XSQLVAR& var) const {
    int id = -1;
    switch (var.sqltype & ~1) {
    case SQL_TEXT:
    case SQL_VARYING:
        id = var.sqlsubtype & 0xFF;
        break;
    case SQL_BLOB:
        // A text BLOB's character set stands in the scale of its descriptor.
        if (var.sqlsubtype == kBlobSubtypeText)
            id = var.sqlscale & 0xFF;
        break;
    default:
        break;
    }
    if (id < 0)
        return nullptr;
    return id == 0 ? noneSet : characterSetById(id);
}

bool FbSession::start(isc_tr_handle& handle, IsolationLevel level, bool readOnly, FbError& error) {
    std::vector<ISC_SCHAR> tpb{isc_tpb_version3};
    tpb.push_back(readOnly || readOnlyMode ? isc_tpb_read : isc_tpb_write);
    // Firebird has no dirty read; read committed is the nearest level that it offers.
    if (level == IsolationLevel::RepeatableRead) {
        tpb.push_back(isc_tpb_concurrency);
    } else {
        tpb.push_back(isc_tpb_read_committed);
        tpb.push_back(isc_tpb_rec_version);
    }
    tpb.push_back(waitOnLocks ? isc_tpb_wait : isc_tpb_nowait);
    TransactionBlock block{&database, static_cast<int>(tpb.size()), tpb.data()};
    if (client->startMultiple(error.vector(), &handle, 1, &block)) {
        error.take();
        return false;
    }
    return true;
}

bool FbSession::commit(isc_tr_handle& handle, FbError& error) {
    if (client->commitTransaction(error.vector(), &handle)) {
        error.take();
        return false;
    }
    return true;
}

bool FbSession::rollback(isc_tr_handle& handle, FbError& error) {
    if (client->rollbackTransaction(error.vector(), &handle)) {
        error.take();
        // The server rolls back the transactions of an attachment it lost; the handle is of no
        // further use, and keeping it would make every later start fail.
        if (lost)
            handle = 0;
        return false;
    }
    return true;
}

} // namespace lirko::firebird
