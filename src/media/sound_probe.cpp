/*
 * Forks a child that tries the audio output and sends its verdict through a pipe. The parent keeps
 * the read end and the pid, and later drains the pipe and reaps the child. End of file with no
 * bytes means the child died before answering.
 */
#include "media/sound_probe.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "media/audio_backend.h"

namespace {

// A child that hangs in the sound library is ended long after any start.
constexpr unsigned kProbeSeconds = 60;

}  // namespace

SoundProbe start_sound_probe() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]);
        close(ends[1]);
        return {};
    }
    if (pid == 0) {
        close(ends[0]);
        // With the parent's end closed, write then fails and ends the loop instead of killing the
        // child.
        signal(SIGPIPE, SIG_IGN);
        alarm(kProbeSeconds);
        // "1" and nothing more: sound plays; "0" and why not.
        const std::string why = audio_backend().outputUnusable();
        const std::string answer = why.empty() ? std::string("1") : "0" + why;
        size_t sent = 0;
        while (sent < answer.size()) {
            const ssize_t n = write(ends[1], answer.data() + sent, answer.size() - sent);
            if (n <= 0 && errno != EINTR) break;
            if (n > 0) sent += size_t(n);
        }
        // Skips the exit handlers and stdio buffers copied from the parent.
        _exit(0);
    }
    // While the parent held this end open, its read would never reach end of file.
    close(ends[1]);
    return {int(pid), ends[0]};
}

std::string finish_sound_probe(SoundProbe* probe) {
    // A probe that never started reports no reason, just as working sound does.
    if (probe->fd < 0) return {};
    std::string answer;
    char chunk[512];
    for (;;) {
        const ssize_t n = read(probe->fd, chunk, sizeof chunk);
        if (n > 0) answer.append(chunk, size_t(n));
        else if (n == 0 || errno != EINTR) break;
    }
    close(probe->fd);
    probe->fd = -1;
    int status = 0;
    while (probe->pid > 0 && waitpid(probe->pid, &status, 0) < 0 && errno == EINTR) {
    }
    probe->pid = -1;
    // "0no device" returns "no device".
    if (!answer.empty()) return answer[0] == '1' ? std::string() : answer.substr(1);
    std::string why = "the sound library ended the process that tried it";
    if (WIFSIGNALED(status)) why += std::string(" (") + strsignal(WTERMSIG(status)) + ")";
    refuse_sound_library(why);
    return why;
}
