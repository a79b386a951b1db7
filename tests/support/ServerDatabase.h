#pragma once

#include "support/TestDatabase.h"

#include <string>

namespace lirko::test {

// A dialect-1 database created through the test server in its data directory, dropped
// afterwards. `name` makes it recognisable; the process id makes it the test's own.
class ServerDatabase {
public:
    ServerDatabase(const TestServer& server, const std::string& name);
    ~ServerDatabase();
    ServerDatabase(const ServerDatabase&) = delete;
    ServerDatabase& operator=(const ServerDatabase&) = delete;

    bool created() const { return created_; }
    // The database string for a client: host/port:path.
    const std::string& location() const { return location_; }

private:
    std::string location_;
    std::string password_;
    bool created_ = false;
};

} // namespace lirko::test
