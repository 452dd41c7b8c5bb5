#include "platform/file_names.h"

#include <algorithm>
#include <cstring>

#include "platform/file_refs.h"

namespace {

// A compiled tree of N inputs and M outputs has the type 'stNM' and the
// ending "cpNM": the two codes differ only in their first two characters.
constexpr OSType kCompiledTreeTypePrefix = fourcc("st\0\0") & 0xFFFF0000u;
constexpr char kCompiledTreeEnding[] = "cp";

bool is_compiled_tree_digits(char inputs, char outputs) {
    return inputs >= '1' && inputs <= '4' && outputs >= '1' && outputs <= '5';
}

}  // namespace

void ConcatExtension(unsigned char* name, OSType code, short n) {
    if (!name) return;
    const int count = std::clamp<int>(n, 0, 4);
    unsigned char wanted[5] = {'.'};
    for (int i = 0; i < count; ++i) wanted[1 + i] = static_cast<unsigned char>(code >> (24 - 8 * i));
    // The last count characters are compared; places before the first
    // character of a short name count as matching, and no dot is needed.
    const int len = name[0];
    bool matches = true;
    for (int i = 0; i < count; ++i) {
        const int at = len - count + 1 + i;
        if (at >= 1 && name[at] != wanted[1 + i]) matches = false;
    }
    if (matches) return;
    const int room = std::min(count + 1, 255 - len);
    std::memcpy(name + 1 + len, wanted, size_t(room));
    name[0] = static_cast<unsigned char>(len + room);
}

void RemoveExtension(unsigned char* name, short n) {
    if (!name) return;
    const int len = name[0];
    if (n > 0) {
        if (len >= n + 1 && name[1 + len - (n + 1)] == '.') name[0] = static_cast<unsigned char>(len - n - 1);
        return;
    }
    for (int fromEnd = 5; fromEnd >= 2; --fromEnd) {
        if (len >= fromEnd && name[1 + len - fromEnd] == '.') {
            name[0] = static_cast<unsigned char>(len - fromEnd);
            return;
        }
    }
}

size_t utf8_character_count(const std::string& s) {
    // Characters, not bytes: a UTF-8 continuation byte starts no character.
    return size_t(std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void xRemoveExtension(std::string* name) {
    if (!name) return;
    if (utf8_character_count(*name) < 3) return;
    const size_t dot = name->rfind('.');
    // A leading dot starts a hidden name, not an ending.
    if (dot == std::string::npos || dot == 0) return;
    const size_t after = utf8_character_count(name->substr(dot + 1));
    if (after >= 1 && after <= 6) name->resize(dot);
}

std::string ending_of_type(OSType type) {
    const char n = char(type >> 8), m = char(type);
    if ((type & 0xFFFF0000u) == kCompiledTreeTypePrefix && is_compiled_tree_digits(n, m))
        return std::string(kCompiledTreeEnding) + n + m;
    const char* picture = ending_of_file_type(type);
    return picture ? picture : "";
}

OSType file_type_of_ending(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot == 5) {
        const char* e = name.c_str() + dot + 1;
        if ((e[0] == 'c' || e[0] == 'C') && (e[1] == 'p' || e[1] == 'P') && is_compiled_tree_digits(e[2], e[3]))
            return kCompiledTreeTypePrefix | (OSType(uint8_t(e[2])) << 8) | OSType(uint8_t(e[3]));
    }
    return file_type_of_name(name);
}
