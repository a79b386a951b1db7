#pragma once

#include <filesystem>
#include <string>

namespace lirko::test {

// A Firebird server of this test's own (scripts/fbserver.sh on a free port and directory), which
// the test may crash and start again without disturbing the shared test server. Its start
// makes sure the port's listener is its own server.
class FaultServer {
public:
    FaultServer();
    ~FaultServer();
    FaultServer(const FaultServer&) = delete;
    FaultServer& operator=(const FaultServer&) = delete;

    bool start();
    // Kills the guardian and the server with SIGKILL: every connection is cut at once.
    void crash();
    int port() const { return port_; }
    // "127.0.0.1/<port>:<path>"
    std::string databaseString(const std::string& path) const;
    // Lets the server's own user open a database file made by the embedded engine.
    static void handOver(const std::filesystem::path& directory);

private:
    int runScript(const char* command) const;
    // Whether the process listening on the port is this instance's server.
    bool listensItself() const;

    std::filesystem::path directory_;
    int port_ = 0;
    bool started_ = false; // once started, the port is the one the test's connections name
};

} // namespace lirko::test
