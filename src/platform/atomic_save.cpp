#include "platform/atomic_save.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <string_view>

#include "platform/derived_names.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/save_target.h"

namespace {

bool refuse(std::string message, std::string* error) {
    if (error) *error = message;
    KV_report_error(std::move(message));
    return false;
}

bool fail(const std::string& path, const char* step, int err, std::string* error) {
    return refuse("Could not save \"" + visible_name(path) + "\": " + step + " failed (" + std::strerror(err) + ").", error);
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

// Gives the file the group `group`; false when it cannot (a group the user
// is not in), which callers may accept.
bool give_group(int fd, gid_t group) { return ::fchown(fd, static_cast<uid_t>(-1), group) == 0; }

// Saving over a file must not widen who may read it (a private file saved
// with the umask's 0644 would become readable by all). Only the permission
// bits go over: a set-user-id, set-group-id or sticky bit would give the new
// content, which no one vetted as a program, the rights of the old. A group
// the user is not in cannot be given; the mode is kept all the same.
// `extra` bits are added: while it is written the temporary file stays
// readable by its owner, so a sweep can open it once its writer is gone.
void keep_old_permissions(int fd, const std::filesystem::path& file, mode_t extra = 0) {
    struct stat old {};
    if (::lstat(file.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
    struct stat now {};
    // A group refused is no fault: the mode below is kept all the same.
    if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid) (void)give_group(fd, old.st_gid);
    (void)::fchmod(fd, (old.st_mode & 0777) | extra);
}

// The longest name a folder entry may have on the file systems we write to.
constexpr size_t kLongestName = 255;
// What follows the target's name in a temporary name of ours: the program's
// name, a unique number and a check tying both to the file (see
// temp_name_check).
constexpr char kTempMark[] = ".korvane-save-";
constexpr size_t kMarkBytes = sizeof kTempMark - 1;
constexpr size_t kUniqueDigits = 16;
constexpr size_t kCheckDigits = 8;
constexpr size_t kTailBytes = kMarkBytes + kUniqueDigits + 1 + kCheckDigits;
// A side file is named as the temporary file with this before it.
constexpr char kSidePrefix[] = "._";
constexpr size_t kSidePrefixBytes = sizeof kSidePrefix - 1;

// The first bytes of name, at most `bytes`, never cutting a UTF-8 character.
std::string leading_bytes(const std::string& name, size_t bytes) {
    if (name.size() <= bytes) return name;
    size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(name[end]) & 0xC0) == 0x80) --end;
    return name.substr(0, end);
}

std::string hex(uint64_t value, size_t digits) {
    std::string text(digits, '0');
    for (size_t k = digits; k-- > 0; value >>= 4) text[k] = "0123456789abcdef"[value & 0xF];
    return text;
}

// Ties the unique number to the target's name and to the file itself (its
// inode number) in the temporary name: a file someone named like ours, or
// moved onto a name of ours, does not pass for one the program wrote.
uint32_t temp_name_check(std::string_view base, std::string_view unique, uint64_t file) {
    uint32_t h = 2166136261u;  // FNV-1a
    const std::string number = hex(file, kUniqueDigits);
    for (const std::string_view part :
         {base, std::string_view("/"), unique, std::string_view("/"), std::string_view(number)})
        for (const char c : part) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

bool lowercase_hex(std::string_view text) {
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

// Whether the name has the shape atomic_save_temp_name gives (a side
// file's "._" before it is not this shape).
bool has_temp_name_shape(std::string_view name) {
    if (name.size() < 2 + kTailBytes || name[0] != '.') return false;
    const std::string_view tail = name.substr(name.size() - kTailBytes);
    return tail.substr(0, kMarkBytes) == kTempMark && tail[kMarkBytes + kUniqueDigits] == '-' &&
           lowercase_hex(tail.substr(kMarkBytes, kUniqueDigits)) &&
           lowercase_hex(tail.substr(kMarkBytes + kUniqueDigits + 1));
}

// Whether the name is the one atomic_save_temp_name made for this very file:
// a save makes its file first and names it after it, so what anyone else
// puts under the name (or a hard link, or the old file a save exchanged
// out) never passes.
bool names_this_file(std::string_view name, const struct stat& st) {
    if (!has_temp_name_shape(name)) return false;
    const std::string_view base = name.substr(1, name.size() - 1 - kTailBytes);
    const std::string_view tail = name.substr(name.size() - kTailBytes);
    const std::string_view unique = tail.substr(kMarkBytes, kUniqueDigits);
    const std::string_view check = tail.substr(kMarkBytes + kUniqueDigits + 1);
    return hex(temp_name_check(base, unique, uint64_t(st.st_ino)), kCheckDigits) == check;
}

// A number no other save, here or in another process (whatever its process
// id namespace), is likely to pick; O_EXCL settles the rare clash.
uint64_t fresh_unique() {
    static std::atomic<uint64_t> counter{0};
    uint64_t value = 0;
    if (::getrandom(&value, sizeof value, GRND_NONBLOCK) != ssize_t(sizeof value))
        value = uint64_t(::getpid()) << 32 ^ uint64_t(std::chrono::steady_clock::now().time_since_epoch().count());
    return value ^ counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
}

// An open-file-description lock on the whole file, not waiting: the kernel
// drops it when the last descriptor of the open file goes, also when the
// process is killed, and it holds between processes of any process id
// namespace that share the file system.
bool lock_whole_file(int fd, short type) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Whether a rename's flags are beyond the file system or the kernel.
bool cannot_exchange(int err) { return err == EINVAL || err == ENOSYS || err == EOPNOTSUPP; }

// Renames, never over anything: where the kernel or the file system cannot
// refuse to replace, the look comes just before a plain rename.
bool rename_without_replacing(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (!cannot_exchange(errno)) return false;
    struct stat there {};
    if (::lstat(to, &there) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

// A plain file of this user with no other name: the only kind the sweep may
// remove (a hard link named like ours may be someone's file).
bool removable(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

// Opens the file under `name` and takes its lock when a sweep may remove
// it: a plain file of this user with no other name whose lock can be taken
// (its writer keeps it locked from creation to rename, so its writer is
// gone) and, when `tiedByName`, the very file its temporary name was made
// for. -1 otherwise.
int hold_if_abandoned(int dirFd, const char* name, bool tiedByName) {
    struct stat before {};
    if (::fstatat(dirFd, name, &before, AT_SYMLINK_NOFOLLOW) != 0 || !removable(before)) return -1;
    if (tiedByName && !names_this_file(name, before)) return -1;
    // Never follows a link and never waits on a pipe; what was opened is
    // looked at again, as the name may have changed in between.
    const int fd = ::openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return -1;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && removable(opened) && same_file(opened, before) && lock_whole_file(fd, F_RDLCK))
        return fd;
    ::close(fd);
    return -1;
}

// Removes the name while it still names the held file.
bool remove_held(int dirFd, const char* name, int fd) {
    struct stat opened {}, now {};
    return ::fstat(fd, &opened) == 0 && ::fstatat(dirFd, name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
           same_file(now, opened) && removable(now) && ::unlinkat(dirFd, name, 0) == 0;
}

// Removes a temporary file a save left when it ended without finishing
// (killed, or its machine stopped), and its side file with it: a side file
// is swept only beside the save's own file, as its name is not its own.
// Returns how many files went.
int remove_if_abandoned(int dirFd, const std::string& name) {
    const int fd = hold_if_abandoned(dirFd, name.c_str(), true);
    if (fd < 0) return 0;
    int removed = 0;
    const std::string side = kSidePrefix + name;
    if (const int sideFd = hold_if_abandoned(dirFd, side.c_str(), false); sideFd >= 0) {
        removed += remove_held(dirFd, side.c_str(), sideFd) ? 1 : 0;
        ::close(sideFd);
    }
    removed += remove_held(dirFd, name.c_str(), fd) ? 1 : 0;
    ::close(fd);
    return removed;
}

// Creates a file under the name and takes its lock; -1 with errno set when
// it cannot be made, -2 when a sweep of another process took it between
// the two (it then holds the file or has removed it) and a new name is to
// be tried.
int create_locked_at(const std::filesystem::path& path) {
    // O_EXCL with mode 0666 lets the kernel apply the umask, and never
    // opens a file some other process left under the same name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return errno == EEXIST ? -2 : -1;
    if (!lock_whole_file(fd, F_WRLCK)) {
        const int err = errno;
        if (err == EAGAIN || err == EACCES) {
            ::unlink(path.c_str());
            ::close(fd);
            return -2;
        }
        // A file system without these locks: its sweeps cannot take
        // them either, so the file is as safe unlocked.
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
        ::close(fd);
        return -2;
    }
    return fd;
}

// Removes the save's own file under `name`, and nothing that stands there in
// its place (what a neighbour moved in and could not be put back): the file
// its descriptor holds or, without one, the file the name was made for.
void remove_own(const std::string& name, int fd) {
    struct stat atName {}, own {};
    if (::lstat(name.c_str(), &atName) != 0) return;
    const bool ours = fd >= 0 ? ::fstat(fd, &own) == 0 && same_file(atName, own)
                              : names_this_file(std::filesystem::path(name).filename().string(), atName);
    if (ours) ::unlink(name.c_str());
}

// Removes what stands under `name` while it is still the file `was`.
void remove_if_still(const std::string& name, const struct stat& was) {
    struct stat now {};
    if (::lstat(name.c_str(), &now) == 0 && same_file(now, was)) ::unlink(name.c_str());
}

// Creates the temporary file and takes its lock, under a new name until
// one is had: the file is made under a name tied to no file, then renamed
// to the one tied to it (see names_this_file), which no other file bears.
int create_locked(const std::filesystem::path& folder, const std::string& base, std::filesystem::path* temp) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const uint64_t unique = fresh_unique();
        const std::filesystem::path made = folder / atomic_save_temp_name(base, unique, 0);
        const int fd = create_locked_at(made);
        if (fd == -2) continue;
        if (fd < 0) return -1;
        struct stat st {};
        if (::fstat(fd, &st) == 0) {
            *temp = folder / atomic_save_temp_name(base, unique, uint64_t(st.st_ino));
            if (rename_without_replacing(made.c_str(), temp->c_str())) return fd;
        }
        const int err = errno;
        remove_own(made.string(), fd);
        ::close(fd);
        if (err != EEXIST) {
            errno = err;
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
}

// The longest name the folder takes (255 where it cannot be asked).
size_t longest_name_in(const std::filesystem::path& folder) {
    const long longest = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    return longest > 0 ? size_t(longest) : kLongestName;
}

// How a file came to stand under its final name, so that it can be taken back.
enum class Placed { kNot, kExchanged, kNew, kRenamed };

// What stays under the save's temporary name once a step is undone, besides
// nothing or the save's own file: what came out from under the final name,
// or something else that was moved onto that name meanwhile.
enum class Left { kNothing, kCameOut, kOther };

struct Placing {
    Placed how = Placed::kNot;
    int err = 0;            // why it is not in place, or why what came out could not go back
    std::string inTheWay;   // what stood under the name, left there
    struct stat cameOut {};  // what the exchange brought out from under the name
    Left left = Left::kNothing;
};

// What stands under the temporary name, as put_back tells it.
Left left_under(const std::string& temp, const struct stat& own, const struct stat& cameOut) {
    struct stat now {};
    if (::lstat(temp.c_str(), &now) != 0 || same_file(now, own)) return Left::kNothing;
    return same_file(now, cameOut) ? Left::kCameOut : Left::kOther;
}

// Undoes an exchange: what came out from under the name goes back to it and
// the save's own file (`own`, known by its open descriptor) comes back under
// the temporary name. The name may have changed meanwhile: what the exchange
// brings back is looked at, and anything but the save's own file is given
// back to the name at once, so that nothing of anyone else's stays under a
// name of the program's unsaid. Returns what stays there; `err` says why,
// when a rename failed.
Left put_back(const std::string& temp, const std::string& file, const struct stat& own, const struct stat& cameOut,
              int* err) {
    *err = 0;
    // Bounded, against a neighbour swapping the name as fast.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) != 0) {
            if (errno != ENOENT) {
                *err = errno;
                break;
            }
            // The name gone meanwhile: what stands under the temporary name goes back alone.
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0)
                return Left::kNothing;
            if (errno != EEXIST) {
                *err = errno;
                break;
            }
            continue;
        }
        const Left left = left_under(temp, own, cameOut);
        // Someone else's, moved onto the name since: the next exchange gives it back.
        if (left != Left::kOther) return left;
    }
    return left_under(temp, own, cameOut);
}

// Puts the file written under `temp` (`own`) in place of `file` in one step
// with the last look at what it replaces: the two are exchanged and what
// came out from under the name is looked at; what the one rule may not
// replace (a pipe, a folder, a link moved there while the file was written)
// goes straight back. Over nothing, the rename may not replace what appears
// meanwhile: that is exchanged and looked at in turn. Where the file system
// cannot exchange, the look comes just before a plain rename.
Placing place(const std::string& temp, const std::string& file, const struct stat& own) {
    Placing p;
    // Bounded, against a neighbour making and removing the name as fast.
    for (int attempt = 0; attempt < 8; ++attempt) {
        if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_EXCHANGE) == 0) {
            ::lstat(temp.c_str(), &p.cameOut);
            p.inTheWay = save_target_in_the_way(temp);
            if (p.inTheWay.empty()) p.how = Placed::kExchanged;
            else p.left = put_back(temp, file, own, p.cameOut, &p.err);
            return p;
        }
        int err = errno;
        if (err == ENOENT) {
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) == 0) {
                p.how = Placed::kNew;
                return p;
            }
            err = errno;
            if (err == EEXIST) continue;
        }
        if (!cannot_exchange(err)) {
            p.err = err;
            return p;
        }
        p.inTheWay = save_target_in_the_way(file);
        if (!p.inTheWay.empty()) return p;
        if (::rename(temp.c_str(), file.c_str()) != 0) {
            p.err = errno;
            return p;
        }
        p.how = Placed::kRenamed;
        return p;
    }
    p.err = EEXIST;
    return p;
}

// Takes a file put in place back under its temporary name, leaving what
// stood there before as it was; false where that cannot be done (a plain
// rename replaced it, or the name changed meanwhile: `p->left` then says
// what of anyone else's stays under the temporary name).
bool take_back(Placing* p, const std::string& temp, const std::string& file, const struct stat& own) {
    struct stat atName {};
    switch (p->how) {
        case Placed::kExchanged:
            p->left = put_back(temp, file, own, p->cameOut, &p->err);
            return p->left == Left::kNothing;
        case Placed::kNew:
            // Only the save's own file, not what a neighbour put there since;
            // what went is looked at, as the name may have changed between.
            if (::lstat(file.c_str(), &atName) != 0 || !same_file(atName, own) ||
                ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, temp.c_str(), RENAME_NOREPLACE) != 0)
                return false;
            if (left_under(temp, own, p->cameOut) == Left::kNothing) return true;
            if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, file.c_str(), RENAME_NOREPLACE) != 0)
                p->left = Left::kOther;
            return false;
        case Placed::kNot:
            return true;
        case Placed::kRenamed:
            break;
    }
    return false;
}

// What of anyone else's stays under the temporary name `temp`, as the end of
// a sentence (empty when nothing does): what came out from under the name
// is what was `refused`, or the old file a save was taking back from.
std::string left_sentence(const Placing& p, const std::string& temp, bool refused) {
    const std::string where = "\"" + visible_name(temp) + "\"";
    const std::string why =
        p.err ? " (" + std::string(std::strerror(p.err)) + ")" : ": something else took the name meanwhile";
    switch (p.left) {
        case Left::kNothing:
            break;
        case Left::kCameOut:
            return std::string(refused ? "which" : "the old file") + " was moved to " + where +
                   " and could not be put back" + why;
        case Left::kOther:
            return "what was moved onto the name meanwhile could not be given back and is now " + where;
    }
    return {};
}

// Why a file of the save is not in place: what was in the way of `name`
// (the target, the file its link names, or the side file) or what failed;
// `left` ends a refusal, saying what was left as it was.
std::string not_placed(const AtomicSaveFile& save, const std::string& name, const std::string& temp, const Placing& p,
                       const char* left) {
    const std::string who = name == save.target ? "it" : "\"" + name + "\"";
    if (p.inTheWay.empty()) return who + " could not be put in place (" + std::strerror(p.err) + ")";
    const std::string why = who + " was replaced by " + p.inTheWay + " while it was saved";
    if (p.left == Left::kCameOut) return why + ", " + left_sentence(p, temp, true);
    if (p.left == Left::kOther) return why + "; " + left_sentence(p, temp, true);
    return why + ". Only an ordinary file is replaced; " + left;
}

std::filesystem::path folder_of(const std::string& file) {
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    return folder.empty() ? "." : folder;
}

}  // namespace

std::string atomic_save_temp_name(const std::string& base, uint64_t unique, uint64_t file) {
    // The unique number keeps the name unique; the target's name is for the
    // user, shortened so the whole, with a side file's prefix, fits in a
    // folder entry.
    const std::string kept = leading_bytes(base, kLongestName - kSidePrefixBytes - 1 - kTailBytes);
    const std::string number = hex(unique, kUniqueDigits);
    return "." + kept + kTempMark + number + "-" + hex(temp_name_check(kept, number, file), kCheckDigits);
}

int remove_stale_temporaries(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const int dirFd = ::dirfd(dir);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir))
        if (has_temp_name_shape(entry->d_name)) removed += remove_if_abandoned(dirFd, entry->d_name);
    ::closedir(dir);
    return removed;
}

void ignore_file_size_signal() { std::signal(SIGXFSZ, SIG_IGN); }

bool atomic_save_begin(const std::string& path, AtomicSaveFile* save, std::string* error) {
    *save = AtomicSaveFile{};
    save->target = path;
    // Nothing is made, swept or opened beside what may not be saved over.
    const SaveTarget kind = save_target(path);
    if (!kind.allowed) return refuse(save_target_refusal_message(path, kind), error);
    save->file = kind.file;
    save->throughLink = kind.throughLink;
    const std::filesystem::path file(kind.file);
    std::filesystem::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    const std::string base = file.filename().string();
    if (base.empty()) return fail(path, "naming the file", EISDIR, error);
    // A name the folder cannot hold is refused before anything is made in it.
    if (base.size() > longest_name_in(folder)) return fail(path, "naming the file", ENAMETOOLONG, error);

    // What a save or export killed mid-way left in this folder goes first.
    remove_stale_temporaries(folder.string());
    std::filesystem::path temp;
    const int fd = create_locked(folder, base, &temp);
    if (fd < 0) return fail(path, "creating a temporary file", errno, error);
    keep_old_permissions(fd, file, S_IRUSR | S_IWUSR);
    save->temp = temp.string();
    save->fd = fd;
    return true;
}

bool atomic_save_add_side_file(AtomicSaveFile* save, std::string* error) {
    const std::filesystem::path temp(save->temp);
    const std::filesystem::path file(save->file);
    // Its name is made as every derived name is: refused, never cut, when
    // the prefix leaves it no room.
    const MadeName sideName = make_name(file.filename().string(), NameParts{.prefix = kSidePrefix});
    if (!sideName.made()) return refuse(made_name_message("The side file", sideName), error);
    const std::string sidePath = (file.parent_path() / sideName.name).string();
    // Its final name follows the one rule too.
    const SaveTarget kind = save_target(sidePath);
    if (!kind.allowed) return refuse(save_target_refusal_message(sidePath, kind), error);
    if (file.filename().string().size() + kSidePrefixBytes > longest_name_in(temp.parent_path()))
        return fail(sidePath, "naming the file", ENAMETOOLONG, error);
    const std::filesystem::path sideTemp = temp.parent_path() / (kSidePrefix + temp.filename().string());
    const int fd = create_locked_at(sideTemp);
    if (fd < 0) return fail(sidePath, "creating a temporary file", fd == -2 ? EEXIST : errno, error);
    save->sideTemp = sideTemp.string();
    save->sideFile = kind.file;
    save->sideFd = fd;
    return true;
}

void atomic_save_abort(AtomicSaveFile* save) {
    // Removed while still locked, so no sweep takes it for abandoned first.
    if (!save->temp.empty()) remove_own(save->temp, save->fd);
    if (save->fd >= 0) ::close(save->fd);
    save->fd = -1;
    save->temp.clear();
    if (!save->sideTemp.empty()) remove_own(save->sideTemp, save->sideFd);
    if (save->sideFd >= 0) ::close(save->sideFd);
    save->sideFd = -1;
    save->sideTemp.clear();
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
    } else {
        keep_old_permissions(save->fd, save->file);
        if (::fsync(save->fd) != 0) {
            step = "flushing to disk";
            err = errno;
        } else if (save->sideFd >= 0 && ::fsync(save->sideFd) != 0) {
            step = "flushing to disk";
            err = errno;
        }
    }
    // The save's own files, known by their descriptors: only they are ever
    // taken back or removed.
    struct stat own {}, sideOwn {};
    if (save->fd >= 0) ::fstat(save->fd, &own);
    if (save->sideFd >= 0) ::fstat(save->sideFd, &sideOwn);
    // A second descriptor of the same open file keeps its lock past the
    // close (whose failure must still stop the save) until the rename.
    const int held = save->fd >= 0 ? ::fcntl(save->fd, F_DUPFD_CLOEXEC, 0) : -1;
    if (save->fd >= 0 && ::close(save->fd) != 0 && !step) {
        step = "closing";
        err = errno;
    }
    save->fd = held;
    if (!step && save->throughLink) {
        // A link is followed, not replaced: it must still name the file in
        // whose folder the new file was written.
        const SaveTarget now = save_target(save->target);
        if (!now.allowed || now.file != save->file) {
            std::string message = now.allowed ? "Could not save \"" + visible_name(save->target) +
                                                    "\": its link was changed to name another file while it was saved."
                                              : save_target_refusal_message(save->target, now);
            atomic_save_abort(save);
            return refuse(std::move(message), error);
        }
    }
    if (step) {
        atomic_save_abort(save);
        return fail(save->target, step, err, error);
    }
    Placing file = place(save->temp, save->file, own);
    if (file.how == Placed::kNot) {
        if (file.inTheWay.empty()) {
            atomic_save_abort(save);
            return fail(save->target, "replacing the old file", file.err, error);
        }
        std::string message = "Could not save \"" + save->target +
                              "\": " + not_placed(*save, save->file, save->temp, file, "it was left as it is") + ".";
        atomic_save_abort(save);
        return refuse(std::move(message), error);
    }
    // The side file follows; where it cannot, the file goes back and the old
    // pair stays whole, or, where a plain rename replaced the old file, the
    // file stays saved and the user is told what became of its side file.
    std::string sideMissing;
    Placing side;
    if (!save->sideTemp.empty()) {
        side = place(save->sideTemp, save->sideFile, sideOwn);
        if (side.how == Placed::kNot) {
            if (take_back(&file, save->temp, save->file, own)) {
                std::string message =
                    "Could not save \"" + save->target + "\": " +
                    not_placed(*save, save->sideFile, save->sideTemp, side, "it was left as it is, and the old file with it") +
                    (side.inTheWay.empty() ? ". The old file and its side file were left as they were." : ".");
                atomic_save_abort(save);
                return refuse(std::move(message), error);
            }
            if (file.left != Left::kNothing) {
                // The name changed as the file was taken back: neither the
                // new file nor the old one stands under it.
                std::string message = "Could not save \"" + save->target + "\": " +
                                      not_placed(*save, save->sideFile, save->sideTemp, side, "it was left as it is") +
                                      "; " + left_sentence(file, save->temp, false) + ".";
                atomic_save_abort(save);
                return refuse(std::move(message), error);
            }
            sideMissing = "\"" + save->target + "\" was saved, but not its side file: " +
                          not_placed(*save, save->sideFile, save->sideTemp, side, "it was left as it is") + ".";
        }
    }
    // What came out from under the names is the old content, now replaced
    // (and nothing that took its place since).
    if (file.how == Placed::kExchanged) remove_if_still(save->temp, file.cameOut);
    save->temp.clear();
    if (save->fd >= 0) ::close(save->fd);
    save->fd = -1;
    if (side.how == Placed::kExchanged) remove_if_still(save->sideTemp, side.cameOut);
    else if (!save->sideTemp.empty() && side.how == Placed::kNot) remove_own(save->sideTemp, save->sideFd);
    save->sideTemp.clear();
    if (save->sideFd >= 0) ::close(save->sideFd);
    save->sideFd = -1;
    sync_folder(folder_of(save->file));
    if (!save->sideFile.empty() && folder_of(save->sideFile) != folder_of(save->file))
        sync_folder(folder_of(save->sideFile));
    if (!sideMissing.empty()) KV_report_warning(std::move(sideMissing));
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
