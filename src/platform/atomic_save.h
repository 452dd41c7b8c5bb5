// Saving a whole file so that it is either the old file or the new one.
//
// Every writer of a user's file goes through this: the bytes go to a new
// file beside the target (same folder, so the rename stays on one file
// system), every write is checked, the data is flushed to the disk, and only
// then does a rename put it in place of the old file. Any failure removes the
// temporary file and leaves the old file as it was. A file saved over keeps
// the old file's permissions (and its group, where the user may set it);
// new files get 0666 less the process's umask, as any ordinary file.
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
    std::string target;
    std::string temp;
    int fd = -1;
    bool failed = false;
    int err = 0;
};
bool atomic_save_begin(const std::string& path, AtomicSaveFile* save, std::string* error = nullptr);
bool atomic_save_commit(AtomicSaveFile* save, std::string* error = nullptr);
void atomic_save_abort(AtomicSaveFile* save);

// The temporary name beside the target:
// ".NAME.korvane-save-UNIQUE-CHECK", UNIQUE sixteen hex digits and CHECK
// eight that tie it to NAME, so no file named by someone else passes for
// one of ours by chance. NAME is cut (never inside a UTF-8 character) so
// that the whole stays within the 255 bytes a folder entry may hold.
std::string atomic_save_temp_name(const std::string& base, uint64_t unique);

// Removes from the folder the temporary files of saves that ended without
// finishing (killed mid-way). The writer of a temporary file holds a lock on
// it (an open-file-description lock, which the kernel drops when the writer
// dies, whatever process id namespace it ran in) from its creation to its
// rename; a file goes only when its name is one atomic_save_temp_name makes,
// it is a plain file of this user with no other name, and its lock can be
// taken. Nothing else is touched or opened. Called before every save into a
// folder and at start-up. Returns how many were removed.
int remove_stale_temporaries(const std::string& folder);

// Makes a write past the file-size limit (RLIMIT_FSIZE) fail with EFBIG
// instead of killing the program with SIGXFSZ, so a save can remove its
// temporary file and report the error. The programs call it at start-up.
void ignore_file_size_signal();
