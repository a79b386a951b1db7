/*
 * Creates the driver on a loaded client library and registers its entry function under the names
 * connections ask for. The driver passes the same client object to each connection it creates, so
 * that object lives until its last holder is gone.
 */
#include "data/firebird/FbDriver.h"

#include "data/firebird/FbClient.h"
#include "data/firebird/FbConnection.h"

namespace lirko::firebird {
namespace {

class FbDriver final : public Driver {
public:
    explicit FbDriver(std::shared_ptr<const FbClient> client) : client_(std::move(client)) {}

    DbxStatus createConnection(std::unique_ptr<DriverConnection>& result) override {
        result = std::make_unique<FbConnection>(client_);
        return dbx::kSuccess;
    }

private:
    std::shared_ptr<const FbClient> client_;
};

// Any failure to find the client is reported by the caller with the client library's name.
constexpr DbxStatus kClientNotLoaded = dbx::kDriverOwnMessage;

} // namespace

DbxStatus getSQLDriverINTERBASE(const std::string& vendorLib, const std::string&,
                                std::unique_ptr<Driver>& driver) {
    auto client = loadFbClient(vendorLib);
    // On failure the caller's driver pointer is left as it was.
    if (!client)
        return kClientNotLoaded;
    driver = std::make_unique<FbDriver>(std::move(client));
    return dbx::kSuccess;
}

void addFirebirdDriver(DriverLibraries& libraries) {
    libraries.add(QStringLiteral("dbexpint.dll"), QStringLiteral("getSQLDriverINTERBASE"),
                  &getSQLDriverINTERBASE);
}

} // namespace lirko::firebird
