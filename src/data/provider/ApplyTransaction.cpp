#include "data/provider/ApplyTransaction.h"

#include "data/sql/SQLConnection.h"

#include <exception>

namespace lirko {

void ApplyTransaction::start() {
    startedHere_ = !connection_.inTransaction();
    if (startedHere_)
        connection_.startTransaction();
}

void ApplyTransaction::rollbackNow() {
    connection_.rollback();
    // A rollback that failed leaves the transaction open, for the apply's failure to end it.
    ended_ = true;
}

void ApplyTransaction::end(bool commit) {
    if (!open())
        return;
    ended_ = true;
    if (!commit) {
        connection_.rollback();
        return;
    }
    try {
        connection_.commit();
    } catch (...) {
        try {
            connection_.rollback();
        } catch (const std::exception&) {
            // The commit's failure is the one to tell.
        }
        throw;
    }
}

void ApplyTransaction::cancel() {
    if (!open())
        return;
    ended_ = true;
    connection_.rollback();
}

void ApplyTransaction::abandon() {
    if (!open())
        return;
    ended_ = true;
    try {
        connection_.rollback();
    } catch (const std::exception&) {
        // The failure that ended the apply is the one to tell.
    }
}

} // namespace lirko
