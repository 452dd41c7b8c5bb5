// A neighbour who moves something onto a name at the worst moment for a
// save: as the save makes its temporary file, or as it puts that file in
// place, and again, when asked, as it puts back what it took out from
// under the name. The saving thread or program is held there from outside,
// as a debugger holds it (ptrace), while the neighbour moves; nothing in the
// program is changed or told. The save is matched by its temporary name,
// ".NAME.korvane-save-…" (or its side file's "._" and that), at the system
// call that creates it or renames it onto NAME (or "._NAME").
//
// The tracer is a child process forked from the test, which may be running
// other threads: it runs only system calls on names prepared before the fork.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct NeighbourMove {
    enum class When { kCreated, kRenamed };
    std::string watched;  // the name the save writes (its last part counts)
    bool sideFile = false;  // the save's "._" side file's temporary instead of its own
    When when = When::kRenamed;
    std::string from, to;   // `from` is moved onto `to`; what stood there goes
    // A second move, at the next moment of its own after this one (such as
    // the save putting back what it took out from under the name).
    std::vector<NeighbourMove> then = {};
};

namespace neighbour_detail {

// All the tracer needs, in plain memory: one or two moves, in turn.
struct Plan {
    struct Step {
        char prefix[512];
        char target[512];  // the last part of the name renamed onto
        bool onRename;
        char from[4096];
        char to[4096];
    };
    Step steps[2];
    int count;
};

inline bool fill(char* out, size_t size, const std::string& text) {
    if (text.size() >= size) return false;
    std::memcpy(out, text.c_str(), text.size() + 1);
    return true;
}

inline bool make_step(const NeighbourMove& move, Plan::Step* step) {
    const std::string base = std::filesystem::path(move.watched).filename().string();
    step->onRename = move.when == NeighbourMove::When::kRenamed;
    return fill(step->prefix, sizeof step->prefix, (move.sideFile ? "._." : ".") + base + ".korvane-save-") &&
           fill(step->target, sizeof step->target, (move.sideFile ? "._" : "") + base) &&
           fill(step->from, sizeof step->from, move.from) && fill(step->to, sizeof step->to, move.to);
}

inline bool make_plan(const NeighbourMove& move, Plan* plan) {
    if (move.then.size() > 1 || (!move.then.empty() && !move.then[0].then.empty())) return false;
    plan->count = 1 + int(move.then.size());
    return make_step(move, &plan->steps[0]) && (move.then.empty() || make_step(move.then[0], &plan->steps[1]));
}

inline const char* last_part(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// Reads a path the held thread passed to a system call.
inline bool read_path(pid_t tid, uint64_t address, char* out, size_t size) {
    for (size_t k = 0; k + sizeof(long) <= size; k += sizeof(long)) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, tid, address + k, nullptr);
        if (errno != 0) return false;
        std::memcpy(out + k, &word, sizeof word);
        if (std::memchr(&word, 0, sizeof word)) return true;
    }
    return false;
}

// Whether the held thread is entering the call the step waits for.
inline bool is_the_moment(pid_t tid, const Plan::Step& step) {
    __ptrace_syscall_info info{};
    if (ptrace(PTRACE_GET_SYSCALL_INFO, tid, sizeof info, &info) <= 0 || info.op != PTRACE_SYSCALL_INFO_ENTRY)
        return false;
    const uint64_t nr = info.entry.nr;
    uint64_t path = 0, onto = 0;
    if (step.onRename) {
#ifdef SYS_rename
        if (nr == SYS_rename) {
            path = info.entry.args[0];
            onto = info.entry.args[1];
        }
#endif
        if (nr == SYS_renameat || nr == SYS_renameat2) {
            path = info.entry.args[1];
            onto = info.entry.args[3];
        }
    } else {
#ifdef SYS_open
        if (nr == SYS_open && (info.entry.args[1] & O_CREAT)) path = info.entry.args[0];
#endif
        if (nr == SYS_openat && (info.entry.args[2] & O_CREAT)) path = info.entry.args[1];
    }
    char text[4096];
    if (path == 0 || !read_path(tid, path, text, sizeof text)) return false;
    if (std::strncmp(last_part(text), step.prefix, std::strlen(step.prefix)) != 0) return false;
    // A rename counts only onto the name, not the temporary file's naming.
    return !step.onRename ||
           (read_path(tid, onto, text, sizeof text) && std::strcmp(last_part(text), step.target) == 0);
}

inline void move(const Plan::Step& step) {
    // A folder cannot be renamed over a file: the file goes first.
    ::unlink(step.to);
    ::rename(step.from, step.to);
}

// Resumes a stopped tracee, handing on a signal it was to receive.
inline void resume(pid_t tid, int status) {
    const int signal = WSTOPSIG(status);
    const bool delivered = (status >> 16) == 0 && signal != (SIGTRAP | 0x80);
    ptrace(PTRACE_SYSCALL, tid, nullptr, delivered ? signal : 0);
}

enum Outcome : int { kMoved = 0, kNeverMet = 1, kCannotTrace = 2 };

}  // namespace neighbour_detail

// Runs `save` on this thread, held at the plan's moment while the neighbour
// moves. Returns whether the neighbour moved (false: the save never came to
// that moment, or this system lets no process trace another, which
// `*why` then says).
inline bool save_with_neighbour(const NeighbourMove& move, const std::function<void()>& save, std::string* why) {
    using namespace neighbour_detail;
    Plan plan{};
    if (!make_plan(move, &plan)) {
        *why = "names too long, or more than two moves";
        return false;
    }
    const pid_t tid = pid_t(::syscall(SYS_gettid));
    int go[2], ready[2];
    if (::pipe(go) != 0) return false;
    if (::pipe(ready) != 0) {
        ::close(go[0]);
        ::close(go[1]);
        return false;
    }
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        ::close(go[1]);
        ::close(ready[0]);
        char word = 0;
        if (::read(go[0], &word, 1) != 1) ::_exit(kCannotTrace);
        if (ptrace(PTRACE_SEIZE, tid, nullptr, PTRACE_O_TRACESYSGOOD) != 0 ||
            ptrace(PTRACE_INTERRUPT, tid, nullptr, nullptr) != 0)
            ::_exit(kCannotTrace);
        bool told = false;
        int moved = 0;
        for (;;) {
            int status = 0;
            if (::waitpid(tid, &status, __WALL) < 0) {
                if (errno == EINTR) continue;
                ::_exit(kNeverMet);
            }
            if (!WIFSTOPPED(status)) ::_exit(kNeverMet);
            if (WSTOPSIG(status) == (SIGTRAP | 0x80) && is_the_moment(tid, plan.steps[moved])) {
                neighbour_detail::move(plan.steps[moved++]);
                if (moved == plan.count) {
                    // Said while the thread is still held, so the save cannot
                    // return before it is known.
                    const bool said = ::write(ready[1], "m", 1) == 1;
                    ptrace(PTRACE_DETACH, tid, nullptr, nullptr);
                    ::_exit(said ? kMoved : kNeverMet);
                }
            }
            resume(tid, status);
            if (!told) {
                // From here on every call of the thread is seen.
                told = ::write(ready[1], "r", 1) == 1;
            }
        }
    }
    ::close(go[0]);
    ::close(ready[1]);
    if (tracer < 0) {
        ::close(go[1]);
        ::close(ready[0]);
        return false;
    }
    // Where only an ancestor may trace (Yama), this process lets its tracer.
    ::prctl(PR_SET_PTRACER, tracer, 0, 0, 0);
    char word = 'g';
    const bool started = ::write(go[1], &word, 1) == 1 && ::read(ready[0], &word, 1) == 1;
    ::close(go[1]);
    if (started) save();
    // The tracer said "m" before letting the thread go on, or never will.
    const bool moved = started && ::fcntl(ready[0], F_SETFL, O_NONBLOCK) == 0 && ::read(ready[0], &word, 1) == 1 &&
                       word == 'm';
    ::close(ready[0]);
    int status = 0;
    if (!moved) ::kill(tracer, SIGKILL);  // still holding on, waiting for a moment that did not come
    ::waitpid(tracer, &status, 0);
    ::prctl(PR_SET_PTRACER, 0, 0, 0, 0);
    if (!started && WIFEXITED(status) && WEXITSTATUS(status) == kCannotTrace)
        *why = "this system lets no process trace another (ptrace)";
    else if (!moved)
        *why = "the save never came to the moment the neighbour waited for";
    return moved;
}

struct ProgramRun {
    int status = -1;   // as waitpid gives it
    std::string err;   // what it wrote on standard error
    bool moved = false;
    std::string why;   // when the neighbour did not move
};

// Runs a program (argv[0] a path) with its standard output thrown away,
// every thread of it held at the plan's moment while the neighbour moves.
// Ended after `ceiling` seconds, far above its slowest run: a run that
// hangs fails instead of stopping the suite.
inline ProgramRun run_with_neighbour(const std::vector<std::string>& argv, const NeighbourMove& move, unsigned ceiling) {
    using namespace neighbour_detail;
    ProgramRun run;
    Plan plan{};
    if (!make_plan(move, &plan)) {
        run.why = "names too long, or more than two moves";
        return run;
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    int errPipe[2], result[2];
    if (::pipe(errPipe) != 0) return run;
    if (::pipe(result) != 0) {
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        return run;
    }
    const pid_t tracer = ::fork();
    if (tracer == 0) {
        ::close(errPipe[0]);
        ::close(result[0]);
        // Past the ceiling the tracer dies, and the program with it.
        ::alarm(ceiling);
        int go[2];
        if (::pipe(go) != 0) ::_exit(1);
        const pid_t program = ::fork();
        if (program == 0) {
            ::close(go[1]);
            ::close(result[1]);
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(errPipe[1], 2);
            char word = 0;
            if (::read(go[0], &word, 1) != 1) ::_exit(126);
            ::execv(args[0], args.data());
            ::_exit(127);
        }
        ::close(errPipe[1]);
        ::close(go[0]);
        int outcome = kNeverMet, moved = 0;
        const long options = PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK | PTRACE_O_TRACEVFORK |
                             PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL;
        if (program < 0 || ptrace(PTRACE_SEIZE, program, nullptr, options) != 0) outcome = kCannotTrace;
        // Seized or not, the program runs (it waits for this word).
        char word = 'g';
        if (::write(go[1], &word, 1) != 1) outcome = kCannotTrace;
        ::close(go[1]);
        int programStatus = -1;
        for (;;) {
            int status = 0;
            const pid_t t = ::waitpid(-1, &status, __WALL);
            if (t < 0) {
                if (errno == EINTR) continue;
                break;  // every thread and child of it gone
            }
            if (WIFEXITED(status) || WIFSIGNALED(status)) {
                if (t == program) programStatus = status;
                continue;
            }
            if (outcome == kNeverMet && WSTOPSIG(status) == (SIGTRAP | 0x80) && is_the_moment(t, plan.steps[moved])) {
                neighbour_detail::move(plan.steps[moved++]);
                if (moved == plan.count) outcome = kMoved;
            }
            resume(t, status);
        }
        const int report[2] = {programStatus, outcome};
        if (::write(result[1], report, sizeof report) != ssize_t(sizeof report)) ::_exit(1);
        ::_exit(0);
    }
    ::close(errPipe[1]);
    ::close(result[1]);
    if (tracer > 0) {
        char buffer[512];
        for (ssize_t n; (n = ::read(errPipe[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) break;
            run.err.append(buffer, size_t(n));
        }
        int report[2] = {-1, kNeverMet};
        const bool reported = ::read(result[0], report, sizeof report) == ssize_t(sizeof report);
        ::waitpid(tracer, nullptr, 0);
        run.status = report[0];
        run.moved = reported && report[1] == kMoved;
        if (!reported) run.why = "the run passed its ceiling";
        else if (report[1] == kCannotTrace) run.why = "this system lets no process trace another (ptrace)";
        else if (!run.moved) run.why = "the save never came to the moment the neighbour waited for";
    }
    ::close(errPipe[0]);
    ::close(result[0]);
    return run;
}
