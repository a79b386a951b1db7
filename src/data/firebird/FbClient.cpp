/*
 * Opens the Firebird client library at run time and fills a table of function pointers from it,
 * one table for each library name. A table is handed out only when every required function was
 * found; otherwise the caller gets null. Successful loads are cached for the process, under a
 * mutex that is held during the load itself, so two threads asking for the same name do not both
 * open it.
 */
#include "data/firebird/FbClient.h"

#include <dlfcn.h>
#include <map>
#include <mutex>

namespace lirko::firebird {
namespace {

// The result may point into vendorLib, so it is valid only as long as that string. The comparison
// is exact, and a name in other letter case goes to dlopen unchanged.
const char* systemLibraryName(const std::string& vendorLib) {
    return vendorLib == "gds32.dll" ? "libfbclient.so.2" : vendorLib.c_str();
}

// Leaves function null when the symbol is missing, which callers of an optional function can test.
template <typename Fn> bool resolve(void* library, const char* name, Fn& function) {
    void* symbol = dlsym(library, name);
    function = reinterpret_cast<Fn>(symbol);
    return symbol != nullptr;
}

std::shared_ptr<const FbClient> open(const std::string& vendorLib) {
    // The client starts threads of its own and must never be unloaded, hence no dlclose.
    void* library = dlopen(systemLibraryName(vendorLib), RTLD_NOW | RTLD_LOCAL);
    if (!library)
        return nullptr;
    auto client = std::make_shared<FbClient>();
    // The chain stops at the first missing function, and the partly filled table is then dropped.
    const bool complete =
        resolve(library, "isc_attach_database", client->attachDatabase) &&
        resolve(library, "isc_create_database", client->createDatabase) &&
        resolve(library, "isc_detach_database", client->detachDatabase) &&
        resolve(library, "isc_database_info", client->databaseInfo) &&
        resolve(library, "isc_start_multiple", client->startMultiple) &&
        resolve(library, "isc_commit_transaction", client->commitTransaction) &&
        resolve(library, "isc_commit_retaining", client->commitRetaining) &&
        resolve(library, "isc_rollback_transaction", client->rollbackTransaction) &&
        resolve(library, "isc_dsql_allocate_statement", client->allocateStatement) &&
        resolve(library, "isc_dsql_prepare", client->prepare) &&
        resolve(library, "isc_dsql_describe", client->describe) &&
        resolve(library, "isc_dsql_describe_bind", client->describeBind) &&
        resolve(library, "isc_dsql_execute", client->execute) &&
        resolve(library, "isc_dsql_execute2", client->execute2) &&
        resolve(library, "isc_dsql_fetch", client->fetch) &&
        resolve(library, "isc_dsql_free_statement", client->freeStatement) &&
        resolve(library, "isc_dsql_sql_info", client->sqlInfo) &&
        resolve(library, "isc_open_blob2", client->openBlob) &&
        resolve(library, "isc_create_blob2", client->createBlob) &&
        resolve(library, "isc_get_segment", client->getSegment) &&
        resolve(library, "isc_put_segment", client->putSegment) &&
        resolve(library, "isc_close_blob", client->closeBlob) &&
        resolve(library, "isc_blob_info", client->blobInfo) &&
        resolve(library, "fb_interpret", client->interpret) &&
        resolve(library, "isc_sqlcode", client->sqlcode) &&
        resolve(library, "fb_cancel_operation", client->cancelOperation);
    if (!complete)
        return nullptr;
    // The result is ignored on purpose: without this function the pointer stays null and the
    // client is still usable.
    resolve(library, "fb_sqlstate", client->sqlstate);
    return client;
}

} // namespace

std::shared_ptr<const FbClient> loadFbClient(const std::string& vendorLib) {
    static std::mutex mutex;
    static std::map<std::string, std::shared_ptr<const FbClient>> loaded;
    const std::lock_guard lock(mutex);
    // A failed load leaves a null entry, so the next call with that name tries again.
    auto& client = loaded[vendorLib];
    if (!client)
        client = open(vendorLib);
    return client;
}

} // namespace lirko::firebird
