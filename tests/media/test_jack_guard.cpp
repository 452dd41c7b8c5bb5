// JACK's library is asked for a client only where a server answers on its
// request socket: each place a JACK server listens is found, and a socket
// file left by a server that ended is not taken for one.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "media/jack_guard.h"

namespace {

// A socket bound at the path, listening or (a server that ended) closed
// with its file left behind.
struct SocketAt {
    std::string path;
    int fd = -1;
    SocketAt(const std::string& at, bool listening) : path(at) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0) << path;
        if (listening) EXPECT_EQ(listen(fd, 1), 0);
        else {
            close(fd);
            fd = -1;
        }
    }
    ~SocketAt() {
        if (fd >= 0) close(fd);
        std::filesystem::remove(path);
    }
};

TEST(JackGuard, AServerIsFoundWhereItsSocketAcceptsAndNowhereElse) {
    const std::string name = "korvane-test-" + std::to_string(getpid());
    const std::string uid = std::to_string(getuid());
    struct Row {
        const char* what;
        std::string path;  // empty: no socket at all
        bool listening;
        bool found;
    } rows[] = {
        {"no socket", "", false, false},
        {"JACK 2's, per user", "/dev/shm/jack_" + name + "_" + uid + "_0", true, true},
        {"JACK 2's, promiscuous", "/dev/shm/jack_" + name + "_0", true, true},
        {"JACK 1's", "/dev/shm/jack-" + uid + "/" + name + "/jack_0", true, true},
        {"JACK 2's, its server ended", "/dev/shm/jack_" + name + "_" + uid + "_0", false, false},
    };
    if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm here";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        if (r.path.empty()) {
            EXPECT_EQ(jack_server_answers(name.c_str()), r.found);
            continue;
        }
        const SocketAt socketAt(r.path, r.listening);
        EXPECT_EQ(jack_server_answers(name.c_str()), r.found);
    }
    std::filesystem::remove_all("/dev/shm/jack-" + uid + "/" + name);
}

}  // namespace
