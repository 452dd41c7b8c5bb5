/*
 * Reads and writes files through plain descriptors at explicit offsets, with 0 as the failure
 * value of the calls that open or create. A descriptor made by xFile_Create also gets an entry in
 * a table shared under a lock: a failed write is marked there, and PBfFile_Close takes the entry
 * out and commits it. Descriptors opened in place have no entry, so their writes reach the file
 * directly and closing them is a plain close. The later functions work out an item's type from its
 * name, and a record's type and name from a picture format.
 */
#include "platform/file_access.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/atomic_save.h"
#include "platform/derived_names.h"
#include "platform/file_names.h"
#include "platform/mac_roman.h"
#include "platform/picture_save_formats.h"
#include "platform/regular_file.h"

namespace {

// The forks of files made by xFile_Create, by descriptor.
std::mutex gWholeFilesLock;
// Call with gWholeFilesLock held, and hold it for as long as an iterator or reference into the map
// is used.
std::map<int, AtomicSaveFile>& whole_files() {
    static std::map<int, AtomicSaveFile> files;
    return files;
}

// Marks the entry so that the later close reports the failure instead of putting a damaged file in
// place. A fork opened in place has no entry and is passed over. Takes the lock itself, so the
// caller must not hold it.
void note_failed_write(int fork, int err) {
    std::lock_guard<std::mutex> lock(gWholeFilesLock);
    auto it = whole_files().find(fork);
    if (it == whole_files().end()) return;
    it->second.failed = true;
    it->second.err = err;
}

int open_with_permission(const std::string& path, short permission) {
    const int flags = permission == fsRdPerm ? O_RDONLY : permission == fsWrPerm ? O_WRONLY : O_RDWR;
    const int fd = open_regular_file(path, flags);
    return fd < 0 ? 0 : fd;
}

// The first regular file of the type in the folder, names in byte order.
std::string first_file_of_type(const std::string& folder, OSType type) {
    std::vector<std::string> names;
    std::error_code ec;
    // An error ends the loop rather than throwing; the names gathered until then are still
    // searched.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the same folder give the same file each time.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const FSRef item{(std::filesystem::path(folder) / name).string()};
        if (std::filesystem::is_regular_file(item.path, ec) && xFile_getType(&item) == type) return item.path;
    }
    return {};
}

}  // namespace

int PBfFile_Open(const FSRef* file, short permission) {
    if (!file) return 0;
    return open_with_permission(file->path, permission);
}

int32_t PBfFile_Read(int fork, int32_t count, void* buffer, int32_t offset) {
    if (fork <= 0 || count < 0 || offset < 0 || (count > 0 && !buffer)) return -1;
    auto* bytes = static_cast<uint8_t*>(buffer);
    int32_t got = 0;
    while (got < count) {
        // A read may return less than asked before the end of the file, so the loop goes on from
        // what it has. pread takes its own offset and leaves the descriptor's position alone.
        const ssize_t r = ::pread(fork, bytes + got, size_t(count - got), off_t(offset) + got);
        if (r < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (r == 0) break;
        got += int32_t(r);
    }
    // Asking for 100 bytes at offset 0 of a 60-byte file gets 60, then 0 at the end; the last 40
    // bytes are zeroed and 60 is returned.
    if (got < count) std::memset(bytes + got, 0, size_t(count - got));
    return got;
}

int PBfFile_Write(int fork, int32_t count, const void* buffer, int32_t offset) {
    if (fork <= 0) return -1;
    if (count < 0 || offset < 0 || (count > 0 && !buffer)) {
        // A refused call counts as a failed write too: the caller meant to write something, so the
        // file would be incomplete.
        note_failed_write(fork, EINVAL);
        return -1;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    int32_t done = 0;
    while (done < count) {
        // A write may also be partial: if 40 of 100 bytes go out, the next turn writes 60 from
        // offset + 40.
        const ssize_t w = ::pwrite(fork, bytes + done, size_t(count - done), off_t(offset) + done);
        if (w < 0) {
            if (errno == EINTR) continue;
            note_failed_write(fork, errno);
            return -1;
        }
        done += int32_t(w);
    }
    return 0;
}

int PBfFile_Close(int fork) {
    if (fork <= 0) return -1;
    AtomicSaveFile whole;
    {
        std::lock_guard<std::mutex> lock(gWholeFilesLock);
        auto it = whole_files().find(fork);
        if (it != whole_files().end()) {
            whole = std::move(it->second);
            // Erased before the descriptor is closed: the system may then give the same number to
            // another file, which must not find this entry. The commit runs after the lock is
            // released, so disk work does not hold up other forks.
            whole_files().erase(it);
        }
    }
    if (whole.fd == fork) return atomic_save_commit(&whole) ? 0 : -1;
    return ::close(fork) == 0 ? 0 : -1;
}

int xFile_Create(const FSRef* folder, const std::string& name, OSType, OSType, FSRef* outRef) {
    if (!folder || !is_single_file_name(name)) return 0;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder->path, ec)) return 0;
    const std::string path = (std::filesystem::path(folder->path) / name).string();
    AtomicSaveFile whole;
    // What may be replaced, and how, is the one rule of every save.
    if (!atomic_save_begin(path, &whole)) return 0;
    if (whole.fd == 0) {
        // 0 means failure to the callers: move the file off it.
        const int moved = ::fcntl(0, F_DUPFD_CLOEXEC, 1);
        ::close(0);
        // Stored even when it is -1, so that the abort does not act on descriptor 0, which is
        // already closed and may belong to another file by then.
        whole.fd = moved;
        if (moved < 0) {
            atomic_save_abort(&whole);
            return 0;
        }
    }
    const int fork = whole.fd;
    {
        std::lock_guard<std::mutex> lock(gWholeFilesLock);
        // Entered before the fork is returned, so the caller's first write or close finds it.
        whole_files()[fork] = std::move(whole);
    }
    if (outRef) outRef->path = path;
    return fork;
}

int xFile_OpenByPName(const FSRef* folder, const unsigned char* name, FSRef* outRef) {
    if (!folder || !name) return 0;
    std::string utf8;
    PSTRING_2_HFS(name, &utf8);
    FSRef file;
    if (!MakeFileFSRef(folder, utf8, &file)) return 0;
    const int fork = open_with_permission(file.path, fsRdWrPerm);
    // outRef is left untouched when the open fails.
    if (fork && outRef) *outRef = file;
    return fork;
}

std::string xFile_CreateURL(const frefinfos* record, OSType) {
    if (!record) return {};
    std::string utf8;
    PSTRING_2_HFS(record->name, &utf8);
    std::error_code ec;
    if (!is_single_file_name(utf8) || !std::filesystem::is_directory(record->parent.path, ec)) return {};
    return (std::filesystem::path(record->parent.path) / utf8).string();
}

int xEFile_Open(const frefinfos* file) {
    if (!file) return 0;
    std::string utf8;
    PSTRING_2_HFS(file->name, &utf8);
    FSRef item;
    if (!MakeFileFSRef(&file->parent, utf8, &item)) return 0;
    std::error_code ec;
    // Without the flag a folder is not searched; it goes on to the open below, which refuses it.
    if (file->folderFlag == 1 && std::filesystem::is_directory(item.path, ec)) {
        item.path = first_file_of_type(item.path, file->type);
        if (item.path.empty()) return 0;
    }
    const int fork = open_with_permission(item.path, fsRdWrPerm);
    // The caller is not told which access it got; on a read-only fork a later PBfFile_Write
    // returns -1.
    return fork ? fork : open_with_permission(item.path, fsRdPerm);
}

OSType xFile_getType(const FSRef* ref) {
    if (!ref || ref->path.empty()) return 0;
    std::error_code ec;
    const std::filesystem::path path(ref->path);
    // Tested before the ending, so a folder named "a.png" is 'fold'. The tests follow links, so a
    // link to a missing file gives 0.
    if (std::filesystem::is_directory(path, ec)) return fourcc("fold");
    if (!std::filesystem::exists(path, ec)) return 0;
    return file_type_of_ending(path.filename().string());
}

OSType picture_format_type(short format) {
    switch (format) {
        case 1: return fourcc("TIFF");
        case 2: return fourcc("PICT");
        case 3: return fourcc("PDF ");
        case 4:
        case 5: return fourcc("RAW ");
        case 6: return fourcc("JPEG");
        default: return fourcc("PNGf");
    }
}

bool is_picture_type(OSType type) {
    const PictureSaveFormat* format = picture_save_format(type);
    return format && !format->heights;
}

namespace {

// The format a picture save of the type writes: PNG for a type no save writes.
const PictureSaveFormat& written_format(OSType type) {
    const PictureSaveFormat* format = picture_save_format(type);
    // Relies on the list being non-empty with PNG as its first entry.
    return format ? *format : picture_save_formats().front();
}

}  // namespace

void SetImageType(frefinfos* record, OSType type) {
    const PictureSaveFormat& format = written_format(type);
    // Takes the type of the format found, not the argument, so an unlisted type is recorded as
    // PNG's. It is set even when the name below is left alone.
    record->type = format.type;
    std::string name;
    PSTRING_2_HFS(record->name, &name);
    // The old ending is not dropped: "Sky.tif" set to PNG becomes "Sky.tif.png", while "Sky.PNG"
    // stays.
    const MadeName made = make_name(name, NameParts{.ending = format.endings[0]});
    // A name the ending does not fit stays as it is, for the chooser to shorten.
    if (made.made()) HFS_2_PSTRING(made.name, record->name);
}

const char* picture_type_ending(OSType type) { return written_format(type).endings[0]; }

void SetImageFormat(frefinfos* record, short format) { SetImageType(record, picture_format_type(format)); }
