#include "platform/recent_files_block.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/byte_stream.h"
#include "platform/mac_roman.h"

namespace {

constexpr size_t kType = 0, kState = 4, kFlag = 6, kFolderFlag = 7, kName = 8, kFolderRef = 264;
constexpr size_t kNameBytes = 256, kFolderRefBytes = 80;
// The fields are read and written in order; their offsets stand here as the
// record's map and are checked to follow one another.
static_assert(kType < kState && kState < kFlag && kFlag < kFolderFlag && kFolderFlag < kName);

bool valid_utf8(const std::string& s) {
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t extra = 0;
        uint32_t code = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            code = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            code = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            code = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (size_t k = 1; k <= extra; ++k) {
            const unsigned char d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            code = (code << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and code points past Unicode are not text.
        static constexpr uint32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
        if (code < kLeast[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

// An absolute folder path without "." or ".." parts, NULs or broken UTF-8.
bool valid_folder_path(const std::string& path) {
    if (path.empty() || path.size() > kLongestRecentPath || path[0] != '/') return false;
    if (path.find('\0') != std::string::npos || !valid_utf8(path)) return false;
    size_t start = 1;
    while (start <= path.size()) {
        const size_t end = std::min(path.find('/', start), path.size());
        const std::string part = path.substr(start, end - start);
        if (part == "." || part == "..") return false;
        start = end + 1;
    }
    return true;
}

bool all_zero(const uint8_t* p, size_t n) {
    return std::all_of(p, p + n, [](uint8_t b) { return b == 0; });
}

}  // namespace

std::vector<uint8_t> encode_recent_block(const frefinfos* records, int count) {
    count = std::clamp(count, 0, int(kRecentRecords));
    ByteWriter w;
    for (int k = 0; k < int(kRecentRecords); ++k) {
        if (k >= count) {
            w.zeros(kRecentRecordBytes);
            continue;
        }
        const frefinfos& f = records[k];
        w.u32(f.type);
        w.i16(f.state);
        w.u8(f.flag);
        w.u8(f.folderFlag);
        w.u8(f.name[0]);
        w.bytes(f.name + 1, f.name[0]);
        w.zeros(kNameBytes - 1 - f.name[0]);
        w.zeros(kFolderRefBytes);
    }
    for (int k = 0; k < count; ++k) {
        if (records[k].name[0] == 0) continue;
        // A folder too long to be read back is written empty (dropped when
        // read), never cut into the name of another folder.
        const std::string& path = records[k].parent.path;
        const size_t n = path.size() <= kLongestRecentPath ? path.size() : 0;
        w.u16(static_cast<uint16_t>(n));
        w.bytes(path.data(), n);
    }
    return w.take();
}

RecentBlock decode_recent_block(std::span<const uint8_t> bytes) {
    RecentBlock out;
    uint8_t table[kRecentTableBytes] = {};
    const size_t have = std::min(bytes.size(), kRecentTableBytes);
    if (have > 0) std::memcpy(table, bytes.data(), have);
    if (have < kRecentTableBytes) out.exact = false;
    ByteReader trailer(bytes.subspan(have));
    bool cut = false;
    for (size_t k = 0; k < kRecentRecords; ++k) {
        const uint8_t* r = table + k * kRecentRecordBytes;
        frefinfos f{};
        ByteReader fields(r, kRecentRecordBytes);
        f.type = fields.u32();
        f.state = fields.i16();
        f.flag = fields.u8();
        f.folderFlag = fields.u8();
        std::memcpy(f.name, r + kName, size_t(r[kName]) + 1);
        if (!all_zero(r + kName + 1 + r[kName], kNameBytes - 1 - r[kName]) || !all_zero(r + kFolderRef, kFolderRefBytes))
            out.exact = false;
        if (f.name[0] == 0) {
            // An unnamed record past the last named one must be all zeros.
            if (!all_zero(r, kRecentRecordBytes)) out.records[k] = f;
            continue;
        }
        if (cut) continue;
        const uint16_t length = trailer.u16();
        std::string path(length, '\0');
        if (!trailer.bytes(path.data(), length) || !trailer.ok()) {
            cut = true;
            out.exact = false;
            continue;
        }
        // A name is one name: a '/' in it is the ':' it had elsewhere.
        for (int c = 1; c <= f.name[0]; ++c)
            if (f.name[c] == '/') {
                f.name[c] = ':';
                out.exact = false;
            }
        std::string utf8;
        PSTRING_2_HFS(f.name, &utf8);
        if (!valid_folder_path(path) || utf8 == "." || utf8 == "..") {
            out.exact = false;
            continue;
        }
        f.parent = FSRef{path};
        out.records[k] = f;
    }
    if (trailer.remaining() != 0) out.exact = false;
    // The count covers the last named record; unnamed ones before it stay in
    // their places, unnamed ones after it would not be written back.
    for (size_t k = 0; k < kRecentRecords; ++k)
        if (out.records[k].name[0] != 0) out.count = int(k) + 1;
    for (size_t k = size_t(out.count); k < kRecentRecords; ++k) {
        if (!all_zero(table + k * kRecentRecordBytes, kRecentRecordBytes)) out.exact = false;
        out.records[k] = frefinfos{};
    }
    return out;
}
