#pragma once

#include "data/driver/DriverTypes.h"
#include "data/firebird/FbCharacterSets.h"
#include "data/firebird/FbClient.h"

#include <atomic>
#include <memory>
#include <string>

namespace lirko::firebird {

class FbError;

// What a connection shares with its statements and metadata: the attachment, the program's own
// transaction when one is open, and the options that shape statements and transactions.
struct FbSession {
    std::shared_ptr<const FbClient> client;
    isc_db_handle database = 0;
    isc_tr_handle transaction = 0; // the program's own; 0 when none is open
    int dialect = 0;               // 0 until known: the option, else the database's own
    IsolationLevel isolation = IsolationLevel::ReadCommitted;
    bool waitOnLocks = true;
    bool commitRetain = false;
    bool trimChar = false;
    // Every transaction only reads, the program's own too: the database refuses any write.
    bool readOnlyMode = false;
    int blobSizeLimit = -1; // kilobytes; -1 = no limit
    // A call failed because the attachment is gone; set by the thread that made the call, read
    // by any.
    std::atomic<bool> lost{false};
    // The database is opened in this process: a call costs no trip over the network.
    bool inProcess = false;
    // How texts of character set NONE are read and written (the installation's TextEncoding).
    std::shared_ptr<const CharacterSet> noneSet = noneCharacterSet("UTF-8");

    // The set of a text column or parameter, or of a text BLOB; null for other types.
    std::shared_ptr<const CharacterSet> charSetOf(const XSQLVAR& var) const;

    bool connected() const { return database != 0; }

    // Starts a transaction at a level; readOnly for the driver's own catalogue reads (a read-only
    // session starts no other kind).
    bool start(isc_tr_handle& handle, IsolationLevel level, bool readOnly, FbError& error);
    bool commit(isc_tr_handle& handle, FbError& error);
    bool rollback(isc_tr_handle& handle, FbError& error);
};

} // namespace lirko::firebird
