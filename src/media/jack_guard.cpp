// JACK is asked for a client only where a JACK server answers.
//
// PortAudio's start probes every host API it was built with, JACK's among
// them, and offers no way to leave one out. JACK's client library, at its
// very first call and before it looks for a server, starts a thread and
// frees that thread's object when the thread has not run within a second:
// on a loaded machine the thread then runs on freed memory and ends the
// program. Setting JACK_NO_START_SERVER only keeps it from starting a
// server; probing in a child first only shows that the child survived.
//
// So the programs define jack_client_open themselves and export it (see
// the link options in src/media/CMakeLists.txt): the dynamic linker binds
// PortAudio's call to the program's definition before the library's. It
// hands the call to JACK's own only when the server's socket accepts a
// connection, and otherwise answers as JACK does when no server runs.
#include "media/jack_guard.h"

#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <string>

namespace {

// jack_options_t and jack_status_t, as JACK's types.h gives them.
constexpr int kJackServerName = 0x04;
constexpr int kJackFailure = 0x01, kJackInvalidOption = 0x02, kJackServerFailed = 0x10;
// The options the guard can hand on: those that carry no argument, and the
// server's name.
constexpr int kJackNoStartServer = 0x01, kJackUseExactName = 0x02;
constexpr int kHandedOn = kJackNoStartServer | kJackUseExactName | kJackServerName;

bool accepts(const std::string& path) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int s = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return false;
    const bool answered = connect(s, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    close(s);
    return answered;
}

}  // namespace

bool jack_server_answers(const char* server) {
    std::string name = server && *server ? server : "";
    if (name.empty()) {
        const char* fromEnvironment = std::getenv("JACK_DEFAULT_SERVER");
        name = fromEnvironment && *fromEnvironment ? fromEnvironment : "default";
    }
    const std::string uid = std::to_string(getuid());
    // JACK 2's request socket (per user, or shared when the server was
    // started promiscuous), then JACK 1's.
    return accepts("/dev/shm/jack_" + name + "_" + uid + "_0") || accepts("/dev/shm/jack_" + name + "_0") ||
           accepts("/dev/shm/jack-" + uid + "/" + name + "/jack_0");
}

extern "C" __attribute__((visibility("default"), used)) void* jack_client_open(const char* name, int options,
                                                                                 int* status, ...) {
    int ignored = 0;
    if (!status) status = &ignored;
    const char* server = nullptr;
    if (options & kJackServerName) {
        va_list more;
        va_start(more, status);
        server = va_arg(more, const char*);
        va_end(more);
    }
    if (options & ~kHandedOn) {
        *status = kJackFailure | kJackInvalidOption;
        return nullptr;
    }
    if (!jack_server_answers(server)) {
        *status = kJackFailure | kJackServerFailed;
        return nullptr;
    }
    // The library PortAudio brought in (already loaded); its own function.
    using Open = void* (*)(const char*, int, int*, ...);
    void* library = dlopen("libjack.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD);
    Open open = library ? reinterpret_cast<Open>(dlsym(library, "jack_client_open")) : nullptr;
    if (library) dlclose(library);
    if (!open || open == reinterpret_cast<Open>(&jack_client_open)) {
        *status = kJackFailure | kJackServerFailed;
        return nullptr;
    }
    return server ? open(name, options, status, server) : open(name, options, status);
}
