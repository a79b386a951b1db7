#pragma once

#include <ibase.h>
#include <memory>
#include <string>

namespace lirko::firebird {

// The functions of the Firebird client library, found at run time in the library the
// connection names; the driver does not link the client.
struct FbClient {
    decltype(&::isc_attach_database) attachDatabase;
    decltype(&::isc_create_database) createDatabase;
    decltype(&::isc_detach_database) detachDatabase;
    decltype(&::isc_database_info) databaseInfo;
    decltype(&::isc_start_multiple) startMultiple;
    decltype(&::isc_commit_transaction) commitTransaction;
    decltype(&::isc_commit_retaining) commitRetaining;
    decltype(&::isc_rollback_transaction) rollbackTransaction;
    decltype(&::isc_dsql_allocate_statement) allocateStatement;
    decltype(&::isc_dsql_prepare) prepare;
    decltype(&::isc_dsql_describe) describe;
    decltype(&::isc_dsql_describe_bind) describeBind;
    decltype(&::isc_dsql_execute) execute;
    decltype(&::isc_dsql_execute2) execute2;
    decltype(&::isc_dsql_fetch) fetch;
    decltype(&::isc_dsql_free_statement) freeStatement;
    decltype(&::isc_dsql_sql_info) sqlInfo;
    decltype(&::isc_open_blob2) openBlob;
    decltype(&::isc_create_blob2) createBlob;
    decltype(&::isc_get_segment) getSegment;
    decltype(&::isc_put_segment) putSegment;
    decltype(&::isc_close_blob) closeBlob;
    decltype(&::isc_blob_info) blobInfo;
    decltype(&::fb_interpret) interpret;
    decltype(&::isc_sqlcode) sqlcode;
    // May be missing from an older client library: SQLSTATEs are then not told.
    decltype(&::fb_sqlstate) sqlstate = nullptr;
    decltype(&::fb_cancel_operation) cancelOperation;
};

// The client library a connection names: "gds32.dll", the name the settings have always used,
// means the system's Firebird client; any other name is opened as given. Null when the library
// or one of its functions cannot be found. Loaded libraries stay loaded for the process.
std::shared_ptr<const FbClient> loadFbClient(const std::string& vendorLib);

} // namespace lirko::firebird
