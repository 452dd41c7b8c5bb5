/*
 * Keeps a fixed set of palette slots and carries them to and from a file. Loading runs from the
 * dialog through the file read to the parser, which fills a separate record and assigns it to the
 * caller's library only at the end, so a failure at an earlier stage changes nothing. Saving
 * builds the complete image in memory before the atomic save sees it. A slot counts as empty when
 * its count is 0 or below, which is what storing looks for and deleting sets.
 */
#include "colour/palette_library.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "colour/palette_builtins.h"
#include "colour/palette_io.h"
#include "platform/atomic_save.h"
#include "platform/byte_stream.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "platform/mac_roman.h"

namespace {

constexpr int kBuiltinCount = 12;

int not_a_library(const std::string& name, const std::string& found) {
    KV_report_error("\"" + visible_name(name) + "\" is not a palette library: " + found + " bytes found, " +
                    std::to_string(kPaletteLibraryBytes) + " expected.");
    return 0;
}

int cannot_read(const std::string& path, const char* what, int err) {
    KV_report_error("Could not " + std::string(what) + " the palette library \"" + visible_name(path) + "\" (" +
                    std::strerror(err) + ").");
    return 0;
}

}  // namespace

void init_cpalettelib(cpalettelib* lib) {
    // Clears the counts first, so the slots after the built-ins end up empty.
    for (cpalette& p : lib->palettes) p.count = 0;
    for (int i = 0; i < kBuiltinCount; ++i) define_cpalette(&lib->palettes[i], static_cast<short>(i));
    lib->highestSlot = 1;
    lib->secondWord = 0;
}

std::vector<uint8_t> cpalettelib_image(const cpalettelib& lib) {
    ByteWriter w(kPaletteLibraryBytes);
    for (const cpalette& p : lib.palettes) write_cpalette(w, p);
    // The palettes take 64 · 260 = 16,640 bytes; these two words bring the image to 16,648.
    w.u32(0);  // highest slot
    w.u32(0);  // second word
    return w.take();
}

int parse_cpalettelib(const uint8_t* data, size_t size, cpalettelib* lib, const std::string& name) {
    if (size == 0 || size > kPaletteLibraryBytes) return not_a_library(name, std::to_string(size));
    // Older writers may have left short files: what is missing reads as 0.
    std::vector<uint8_t> image(kPaletteLibraryBytes, 0);
    // The size test above keeps this copy inside the image. A 520-byte file fills slots 0 and 1;
    // the others read a count of 0 and are empty.
    std::memcpy(image.data(), data, size);
    ByteReader r(image.data(), image.size());
    auto in = std::make_unique<cpalettelib>();
    for (cpalette& p : in->palettes) {
        read_cpalette(r, &p);  // cannot run short: the image is full size
        for (int j = 0; j < palette_count(p.count); ++j) p.colours[j].alpha = 255;
    }
    // Set here rather than read: the state words in the file are ignored.
    in->highestSlot = 1;
    in->secondWord = 0;
    *lib = *in;
    return 1;
}

int read_cpalettelib(cpalettelib* lib, const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return cannot_read(path, "open", errno);
    // One byte more than a library tells a longer file from a full one.
    std::vector<uint8_t> bytes(kPaletteLibraryBytes + 1);
    size_t got = 0;
    while (got < bytes.size()) {
        // A read may deliver less than was asked for, so the loop goes on until the buffer is full
        // or the file ends.
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Kept before the close, which may change errno.
            const int err = errno;
            ::close(fd);
            return cannot_read(path, "read", err);
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    struct stat st;
    // Reading stops at 16,649 bytes, so the true length for the message has to come from fstat,
    // and it is a length only for a regular file.
    const bool sized = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    ::close(fd);
    if (got > kPaletteLibraryBytes)
        return not_a_library(path, sized ? std::to_string(st.st_size) : "more than " + std::to_string(kPaletteLibraryBytes));
    return parse_cpalettelib(bytes.data(), got, lib, path);
}

int sf_read_cpalettelib(cpalettelib* lib, std::string* chosen) {
    std::string path;
    if (!xMASTER_FILE_GET("Open palette lib...", {kPaletteLibraryExtension}, &path)) return 0;
    if (chosen) *chosen = path;
    return read_cpalettelib(lib, path);
}

int sf_write_cpalettelib(cpalettelib* lib, OSType /*creator*/) {
    std::string path;
    if (!xMASTER_FILE_PUT("Save palette lib as ...", kPaletteLibraryExtension, kPaletteLibraryDefaultName, &path))
        return 0;
    if (!atomic_save(path, cpalettelib_image(*lib))) return 0;
    // Reached only after a successful save, so a failed one leaves the state words alone.
    lib->highestSlot = 0;
    lib->secondWord = 0;
    return 1;
}

int store_cpalette(cpalettelib* lib, const cpalette* p, short n) {
    if (n < 1) return -2;
    const int slots = n > kLibraryPalettes ? kLibraryPalettes : n;
    int used = -1;
    for (int i = 0; i < slots && used < 0; ++i)
        if (lib->palettes[i].count <= 0) used = i;
    // Taken before the fallback below, so that overwriting is reported as −1. With n = 3 and slots
    // 0..2 in use, slot 2 is replaced and −1 returned.
    const int result = used;
    if (used < 0) used = slots - 1;
    lib->palettes[used] = *p;
    lib->palettes[used].count = stored_count(p->count);
    // Only ever raised here; deleting a palette does not lower it.
    if (lib->highestSlot < static_cast<uint32_t>(used)) lib->highestSlot = static_cast<uint32_t>(used);
    return result;
}

void delete_cpalette(cpalettelib* lib, int slot) {
    if (slot >= 0 && slot < kLibraryPalettes) lib->palettes[slot].count = 0;
}
