// Saving a whole file so that it is either the old file or the new one.
//
// Every writer of a user's file goes through this: the bytes go to a new
// file beside the target (same folder, so the rename stays on one file
// system), every write is checked, the data is flushed to the disk, and only
// then is it put in place of the old file, in one step with the last look at
// what it replaces: the two are exchanged, and what came out from under the
// name goes back unless it was an ordinary file (a pipe or a link moved
// there while the file was written is refused, naming it). What the put-back
// brings back is looked at: only the save's own file is ever taken back,
// and anything of someone else's left under a name of the program's is
// said, with where it is. Where the file system cannot exchange, the look
// comes just before a plain rename. Any failure removes the temporary file
// and leaves the old file as it was. A file saved over keeps the old file's
// permission bits (and its group, where the user may set it), never its
// set-user-id, set-group-id or sticky bit: a save is new content that no
// one vetted as a program. New files get 0666 less the process's umask, as
// any ordinary file.
//
// What may be saved over is decided by save_target (platform/save_target.h):
// an ordinary file, or a symbolic link to one, whose named file is replaced
// in its own folder while the link stays. A pipe, a device, a socket, a
// folder, or a link to one of them or to nothing is refused before anything
// is made, saying what it is.
#pragma once

#include <cstdint>
#include <span>
#include <string>

// Writes bytes as the whole content of the file at path. Returns true when
// the new content is in place; on failure returns false, reports the reason
// through KV_report_error and, when error is not null, copies it there.
bool atomic_save(const std::string& path, std::span<const uint8_t> bytes, std::string* error = nullptr);

// The same save in steps, for writers that write piece by piece through a
// descriptor (the file helpers' forks): begin opens the temporary file, the writer
// writes to `fd` and sets `failed` (with errno in `err`) when a write fails,
// commit puts the file in place, abort removes it. Commit and abort close
// the descriptor, which holds the temporary file's lock: a writer that
// writes by the file's path keeps it open all the same. Failures are
// reported as by atomic_save.
struct AtomicSaveFile {
    std::string target;  // the path as given, for messages
    std::string file;    // the file the rename replaces: target, or the file its link names
    bool throughLink = false;
    std::string temp;
    int fd = -1;
    bool failed = false;
    int err = 0;
    std::string sideTemp;  // see atomic_save_add_side_file
    std::string sideFile;
    int sideFd = -1;
};
bool atomic_save_begin(const std::string& path, AtomicSaveFile* save, std::string* error = nullptr);

// Makes, for a writer that writes a second file by the temporary file's
// name (libsndfile writes a Sound Designer II file's resources into
// "._NAME" beside NAME), that side file ahead of it, empty: "._" and the
// temporary name, so it carries the same mark, lock and sweep as the
// temporary file. Commit puts the pair in place as the file's name and
// "._" and it: when the side file cannot follow, the file goes back and the
// old pair stays whole; where the file system cannot exchange, the file
// stays saved and a warning says what became of its side file. Abort
// removes it. False (reported) when it cannot be made or what bears its
// final name is no ordinary file.
bool atomic_save_add_side_file(AtomicSaveFile* save, std::string* error = nullptr);
bool atomic_save_commit(AtomicSaveFile* save, std::string* error = nullptr);
void atomic_save_abort(AtomicSaveFile* save);

// The temporary name beside the target for the file whose inode number is
// `file`: ".NAME.korvane-save-UNIQUE-CHECK", UNIQUE sixteen hex digits and
// CHECK eight that tie it to NAME and to the file, so that no file named by
// someone else, nor one moved onto a name of ours, passes for one the
// program wrote. A save makes its file first (under the name for no file,
// 0) and then gives it its own name. NAME is cut (never inside a UTF-8
// character) so that the whole, and a side file's "._" before it, stays
// within the 255 bytes a folder entry may hold.
std::string atomic_save_temp_name(const std::string& base, uint64_t unique, uint64_t file);

// Removes from the folder the temporary files of saves that ended without
// finishing (killed mid-way). The writer of a temporary file holds a lock on
// it (an open-file-description lock, which the kernel drops when the writer
// dies, whatever process id namespace it ran in) from its creation to its
// rename; a file goes only when its name is the one atomic_save_temp_name
// makes for that very file, it is a plain file of this user with no other
// name, and its lock can be taken. Its side file ("._" and its name), a plain
// file of this user with no other name whose lock can be taken, goes with it,
// never alone. Nothing else is touched or opened. Called before every save
// into a folder and at start-up. Returns how many were removed.
int remove_stale_temporaries(const std::string& folder);

// Makes a write past the file-size limit (RLIMIT_FSIZE) fail with EFBIG
// instead of killing the program with SIGXFSZ, so a save can remove its
// temporary file and report the error. The programs call it at start-up.
void ignore_file_size_signal();
