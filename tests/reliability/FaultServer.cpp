#include "FaultServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sstream>
#include <sys/socket.h>
#include <unistd.h>

namespace lirko::test {
namespace {

// Binding with port 0 lets the kernel pick an unused port, which getsockname() then reads back.
// The socket is closed so that the server can bind that number itself. Returns 0 when either call
// fails.
int freePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    ::close(fd);
    return port;
}

// The inode of the socket listening on 127.0.0.1:port or on any address, from the kernel's
// table; empty when nothing listens there.
std::string listenerInode(int port) {
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line); // the column names
    char portHex[8];
    std::snprintf(portHex, sizeof portHex, "%04X", port);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >>
            timeout >> inode;
        const bool here = local == std::string("0100007F:") + portHex ||
                          local == std::string("00000000:") + portHex;
        if (here && state == "0A") // LISTEN
            return inode;
    }
    return {};
}

// Whether a process whose environment names `root` as its Firebird root holds the socket. A
// process whose file table cannot be read (another user's, without the privilege) counts as no.
bool instanceHoldsSocket(const std::filesystem::path& root, const std::string& inode) {
    const std::string socketLink = "socket:[" + inode + "]";
    const std::string rootVariable = "FIREBIRD=" + root.string();
    std::error_code error;
    for (const auto& process : std::filesystem::directory_iterator("/proc", error)) {
        std::error_code fdError;
        bool holds = false;
        for (const auto& fd : std::filesystem::directory_iterator(process.path() / "fd", fdError)) {
            std::error_code linkError;
            if (std::filesystem::read_symlink(fd.path(), linkError).string() == socketLink) {
                holds = true;
                break;
            }
        }
        if (!holds)
            continue;
        std::ifstream environ(process.path() / "environ", std::ios::binary);
        std::string variable;
        while (std::getline(environ, variable, '\0'))
            if (variable == rootVariable)
                return true;
    }
    return false;
}

// Makes one shell word of any text. A quote inside closes the word, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    for (const char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

FaultServer::FaultServer() {
    // mkdtemp() replaces the X characters in place, so the string must be writable and holds the
    // real name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "lirko-fault-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        ADD_FAILURE() << "cannot create a temporary directory";
    directory_ = pattern;
    // The server runs as its own user and must reach its directory below this one.
    std::filesystem::permissions(
        directory_,
        std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
            std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    port_ = freePort();
}

FaultServer::~FaultServer() {
    runScript("stop");
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
}

int FaultServer::runScript(const char* command) const {
    const std::string line = "LIRKO_FB_DIR=" + shellQuoted((directory_ / "server").string()) +
                             " LIRKO_TEST_FB_PORT=" + std::to_string(port_) + " bash " +
                             shellQuoted(LIRKO_SOURCE_DIR "/scripts/fbserver.sh") + " " + command +
                             " > /dev/null";
    // This is the raw status of std::system(), where 0 is success and other values are not plain
    // exit codes. Only standard output is dropped, so the script's errors stay visible.
    return std::system(line.c_str());
}

bool FaultServer::start() {
    // The port was free when it was chosen, but another process may have taken it before the
    // server bound it, and the script's check would then reach that process. The server is this
    // test's only when its own process listens: on a first start another port is tried; a
    // restart keeps its port, which the test's connections name.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int status = runScript("start");
        EXPECT_EQ(status, 0) << "scripts/fbserver.sh start failed on port " << port_;
        if (status != 0)
            return false;
        if (listensItself())
            break;
        runScript("stop");
        if (started_) {
            ADD_FAILURE() << "another process took port " << port_ << " while the server was down";
            return false;
        }
        port_ = freePort();
    }
    started_ = listensItself();
    EXPECT_TRUE(started_) << "no port of its own for the server";
    return started_;
}

bool FaultServer::listensItself() const {
    const std::string inode = listenerInode(port_);
    return !inode.empty() && instanceHoldsSocket(directory_ / "server" / "root", inode);
}

void FaultServer::crash() {
    // The script knows the instance's processes: the guardian first, so that it cannot start
    // the server again, then the server, both with SIGKILL.
    ASSERT_EQ(runScript("kill"), 0);
    // Until the port is closed, the server is not gone for its clients.
    for (int i = 0; i < 100; ++i) {
        // Each try needs a new socket. With 100 tries and 50 ms between them, the wait lasts about
        // five seconds before the test fails.
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<std::uint16_t>(port_));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool open = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        if (!open)
            return;
        ::usleep(50000);
    }
    ADD_FAILURE() << "the server still listens after SIGKILL";
}

std::string FaultServer::databaseString(const std::string& path) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + path;
}

void FaultServer::handOver(const std::filesystem::path& directory) {
    const passwd* user = ::getpwnam("firebird");
    if (!user)
        return; // the server runs as the test's own user
    // Without an option this replaces the mode, giving 0755: others may read and enter, only the
    // owner may write.
    std::filesystem::permissions(
        directory, std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                       std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                       std::filesystem::perms::others_exec);
    EXPECT_EQ(::chown(directory.c_str(), user->pw_uid, user->pw_gid), 0);
    // Only direct entries change owner; the content of subdirectories does not.
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        EXPECT_EQ(::chown(entry.path().c_str(), user->pw_uid, user->pw_gid), 0);
}

} // namespace lirko::test
