#include "platform/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/error_report.h"

namespace {

bool fail(const std::string& path, const char* step, int err, std::string* error) {
    std::string message = "Could not save \"" + path + "\": " + step + " failed (" + std::strerror(err) + ").";
    if (error) *error = message;
    KV_report_error(std::move(message));
    return false;
}

// Writes all bytes, retrying short writes and interruptions.
bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Flushes the folder so the rename itself survives a crash; a folder that
// cannot be flushed (some file systems refuse) does not undo a finished save.
void sync_folder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// Saving over a file must not widen who may read it (a private file saved
// with the umask's 0644 would become readable by all). The group goes
// first: changing it may clear the set-group-id bit that the mode restores.
// A group the user is not in cannot be given; the mode is kept all the same.
void keep_old_permissions(int fd, const std::filesystem::path& target) {
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid) (void)::fchown(fd, static_cast<uid_t>(-1), old.st_gid);
    (void)::fchmod(fd, old.st_mode & 07777);
}

// The longest name a folder entry may have on the file systems we write to.
constexpr size_t kLongestName = 255;
constexpr char kTempMark[] = ".tmp-";

// The first bytes of name, at most `bytes`, never cutting a UTF-8 character.
std::string leading_bytes(const std::string& name, size_t bytes) {
    if (name.size() <= bytes) return name;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

// The process's program name as the kernel keeps it; empty when the process
// does not run (or cannot be looked at).
std::string program_of(long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    if (!in || !std::getline(in, name)) return {};
    return name;
}

// Whether the process is one of this system's programs: the editor, the
// browser and the tools all write through this helper, and one of them may
// be saving into the same folder right now.
bool our_program_runs(long pid) {
    if (pid == long(::getpid())) return true;
    const std::string name = program_of(pid);
    return name.compare(0, 7, "korvane") == 0;
}

// The process id in a temporary name of ours (".NAME.tmp-PID-N"), or 0.
long temp_name_pid(const char* name) {
    const std::string n(name);
    if (n.size() < 2 || n[0] != '.') return 0;
    const size_t mark = n.rfind(kTempMark);
    if (mark == std::string::npos || mark < 1) return 0;
    const size_t pidAt = mark + sizeof kTempMark - 1;
    const size_t dash = n.find('-', pidAt);
    if (dash == std::string::npos || dash == pidAt || dash + 1 >= n.size() || dash - pidAt > 9) return 0;
    for (size_t k = pidAt; k < n.size(); ++k)
        if (k != dash && (n[k] < '0' || n[k] > '9')) return 0;
    return std::stol(n.substr(pidAt, dash - pidAt));
}

}  // namespace

std::string atomic_save_temp_name(const std::string& base, long pid, unsigned counter) {
    const std::string tail = kTempMark + std::to_string(pid) + "-" + std::to_string(counter);
    // The process id and the counter keep the name unique; the target's name
    // is only a hint for the user, shortened so the whole fits in a folder entry.
    return "." + leading_bytes(base, kLongestName - 1 - tail.size()) + tail;
}

int remove_stale_temporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const long pid = temp_name_pid(entry->d_name);
        if (pid <= 0 || our_program_runs(pid)) continue;
        // Only a plain file of ours: never a link, a folder or anything a
        // link would lead to.
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        if (st.st_uid != ::geteuid()) continue;
        if (::unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

bool atomic_save_begin(const std::string& path, AtomicSaveFile* save, std::string* error) {
    *save = AtomicSaveFile{};
    save->target = path;
    const std::filesystem::path target(path);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    const std::string base = target.filename().string();
    if (base.empty()) return fail(path, "naming the file", EISDIR, error);

    // O_EXCL with mode 0666 lets the kernel apply the umask, and never opens
    // a file some other process left under the same name.
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp;
    int fd = -1;
    // What a save or export killed mid-way left in this folder goes first.
    remove_stale_temporaries(folder.string());
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder / atomic_save_temp_name(base, long(::getpid()), counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return fail(path, "creating a temporary file", errno, error);
    keep_old_permissions(fd, target);
    save->temp = temp.string();
    save->fd = fd;
    return true;
}

void atomic_save_abort(AtomicSaveFile* save) {
    if (save->fd >= 0) ::close(save->fd);
    if (!save->temp.empty()) ::unlink(save->temp.c_str());
    save->fd = -1;
    save->temp.clear();
}

bool atomic_save_commit(AtomicSaveFile* save, std::string* error) {
    const char* step = nullptr;
    int err = 0;
    if (save->fd < 0) {
        step = "creating a temporary file";
        err = EBADF;
    } else if (save->failed) {
        step = "writing";
        err = save->err ? save->err : EIO;
    } else if (::fsync(save->fd) != 0) {
        step = "flushing to disk";
        err = errno;
    }
    if (save->fd >= 0 && ::close(save->fd) != 0 && !step) {
        step = "closing";
        err = errno;
    }
    save->fd = -1;
    if (!step && ::rename(save->temp.c_str(), save->target.c_str()) != 0) {
        step = "replacing the old file";
        err = errno;
    }
    if (step) {
        atomic_save_abort(save);
        return fail(save->target, step, err, error);
    }
    save->temp.clear();
    std::filesystem::path folder = std::filesystem::path(save->target).parent_path();
    sync_folder(folder.empty() ? "." : folder);
    return true;
}

bool atomic_save(const std::string& path, std::span<const uint8_t> bytes, std::string* error) {
    AtomicSaveFile save;
    if (!atomic_save_begin(path, &save, error)) return false;
    if (!write_all(save.fd, bytes.data(), bytes.size())) {
        save.failed = true;
        save.err = errno;
    }
    return atomic_save_commit(&save, error);
}
