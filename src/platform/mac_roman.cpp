#include "platform/mac_roman.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// Unicode code points of the Mac Roman bytes 0x80..0xFF.
constexpr char32_t kHighHalf[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

void append_utf8(std::string* out, char32_t c) {
    if (c < 0x80) {
        out->push_back(char(c));
    } else if (c < 0x800) {
        out->push_back(char(0xC0 | (c >> 6)));
        out->push_back(char(0x80 | (c & 0x3F)));
    } else {
        out->push_back(char(0xE0 | (c >> 12)));
        out->push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out->push_back(char(0x80 | (c & 0x3F)));
    }
}

// Decodes one UTF-8 character at s[i], advancing i; 0xFFFFFFFF when malformed
// (overlong forms, surrogates and code points past U+10FFFF included).
char32_t next_code_point(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return uint8_t(s[k]); };
    const uint8_t b0 = byte(i++);
    if (b0 < 0x80) return b0;
    int extra = b0 >= 0xF0 && b0 < 0xF5 ? 3 : b0 >= 0xE0 && b0 < 0xF0 ? 2 : b0 >= 0xC2 && b0 < 0xE0 ? 1 : -1;
    if (extra < 0) return 0xFFFFFFFF;
    char32_t c = b0 & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        if (i >= s.size() || (byte(i) & 0xC0) != 0x80) return 0xFFFFFFFF;
        c = (c << 6) | (byte(i++) & 0x3F);
    }
    constexpr char32_t kLeast[4] = {0, 0x80, 0x800, 0x10000};
    if (c < kLeast[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return 0xFFFFFFFF;
    return c;
}

// The Mac Roman byte of a code point, -1 when Mac Roman lacks it.
int mac_roman_byte(char32_t c) {
    if (c < 0x80) return int(c);
    const auto found = std::find(std::begin(kHighHalf), std::end(kHighHalf), c);
    return found == std::end(kHighHalf) ? -1 : 0x80 + int(found - std::begin(kHighHalf));
}

}  // namespace

void PSTRING_2_HFS(const unsigned char* name, std::string* out) {
    out->clear();
    if (!name) return;
    if (name[0] >= 1 && name[1] == kSystemBytesMark) {
        out->assign(reinterpret_cast<const char*>(name + 2), name[0] - 1u);
        return;
    }
    mac_roman_to_utf8(name, out);
}

std::string file_name_refusal(const std::string& name) {
    const std::string bytes = std::to_string(name.size()) + " bytes";
    if (name.size() > kLongestFileName)
        return "it has " + bytes + "; a file name may have " + std::to_string(kLongestFileName);
    const bool marked = !mac_roman_holds(name) || (!name.empty() && name[0] == char(kSystemBytesMark));
    if (marked && name.size() > kLongestMarkedName)
        return "it has " + bytes + "; a name with letters beyond Western European ones may have " +
               std::to_string(kLongestMarkedName);
    return {};
}

int HFS_2_PSTRING(const std::string& name, unsigned char out[256]) {
    if (!file_name_refusal(name).empty()) {
        out[0] = 0;
        return 0;
    }
    if (utf8_to_mac_roman(name, out) && (out[0] == 0 || out[1] != kSystemBytesMark)) return 1;
    // Mac Roman cannot hold it (or it begins with the mark): the name's own
    // bytes behind the mark.
    if (name.size() > kLongestMarkedName) {
        out[0] = 0;
        return 0;
    }
    out[0] = static_cast<unsigned char>(name.size() + 1);
    out[1] = kSystemBytesMark;
    std::memcpy(out + 2, name.data(), name.size());
    return 1;
}

std::string name_not_kept_message(const std::string& name) {
    const std::string why = file_name_refusal(name);
    return "The name \"" + visible_name(name) + "\" is too long to be kept" + (why.empty() ? "" : ": " + why) +
           ". Choose a shorter name.";
}

bool mac_roman_holds(const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();)
        if (mac_roman_byte(next_code_point(utf8, i)) < 0) return false;
    return true;
}

void mac_roman_to_utf8(const unsigned char* text, std::string* out) {
    out->clear();
    if (!text) return;
    for (int i = 1; i <= text[0]; ++i) {
        const unsigned char b = text[i];
        append_utf8(out, b < 0x80 ? char32_t(b) : kHighHalf[b - 0x80]);
    }
}

std::string mac_roman_letters(const std::string& utf8, bool* lacked) {
    std::string out;
    bool missing = false;
    for (size_t i = 0; i < utf8.size();) {
        const int b = mac_roman_byte(next_code_point(utf8, i));
        if (b < 0) missing = true;
        else out.push_back(char(b));
    }
    if (lacked) *lacked = missing;
    return out;
}

int utf8_to_mac_roman(const std::string& utf8, unsigned char out[256]) {
    constexpr unsigned char kEllipsis = 0xC9;
    int ok = 1, n = 0;
    for (size_t i = 0; i < utf8.size();) {
        const int b = mac_roman_byte(next_code_point(utf8, i));
        if (n == 255) {
            // A longer text says so: its last letter makes way for "…".
            out[n] = kEllipsis;
            ok = 0;
            break;
        }
        if (b < 0) ok = 0;
        out[++n] = static_cast<unsigned char>(b < 0 ? '?' : b);
    }
    out[0] = static_cast<unsigned char>(n);
    return ok;
}

namespace {

// The controls that turn the direction of the text after them: shown as
// they are, a name could read in another order than its bytes.
bool turns_direction(char32_t c) {
    return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// The one escaping of what reaches the screen or a terminal; `layout`
// keeps line breaks and tabs (a message's own).
std::string escaped(const std::string& bytes, bool layout) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size();) {
        const size_t start = i;
        const char32_t c = next_code_point(bytes, i);
        const bool control = c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0);
        const bool kept = layout && (c == '\n' || c == '\r' || c == '\t');
        if (c == 0xFFFFFFFF) {
            // One byte at a time: the bytes after a broken one may be letters.
            i = start + 1;
        } else if (!((control && !kept) || turns_direction(c))) {
            out.append(bytes, start, i - start);
            continue;
        }
        for (size_t k = start; k < i; ++k) {
            const uint8_t b = uint8_t(bytes[k]);
            out += "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
        }
    }
    return out;
}

size_t letter_count(const std::string& utf8) {
    size_t n = 0;
    for (unsigned char b : utf8) n += (b & 0xC0) != 0x80;
    return n;
}

// The byte offset after the first `letters` letters of the text.
size_t after_letters(const std::string& utf8, size_t letters) {
    size_t i = 0;
    for (size_t n = 0; i < utf8.size(); ++i) {
        if ((uint8_t(utf8[i]) & 0xC0) != 0x80 && n++ == letters) break;
    }
    return i;
}

// Moves a cut at byte `at` back before an escape (\xHH) it would split.
size_t before_split_escape(const std::string& text, size_t at) {
    for (size_t back = 1; back <= 3 && back <= at; ++back)
        if (text.compare(at - back, 2, "\\x") == 0) return at - back;
    return at;
}

}  // namespace

std::string visible_name(const std::string& bytes) { return escaped(bytes, false); }
std::string visible_text(const std::string& bytes) { return escaped(bytes, true); }

std::string text_cut_to_letters(const std::string& utf8, size_t letters) {
    if (letter_count(utf8) <= letters) return utf8;
    if (letters == 0) return {};
    return utf8.substr(0, before_split_escape(utf8, after_letters(utf8, letters - 1))) + "\u2026";
}

std::string text_cut_in_middle(const std::string& utf8, size_t letters) {
    const size_t count = letter_count(utf8);
    if (count <= letters) return utf8;
    if (letters == 0) return {};
    // The ending keeps a quarter of the room: the reason after a long name.
    const size_t tailLetters = (letters - 1) / 4, headLetters = letters - 1 - tailLetters;
    const size_t head = before_split_escape(utf8, after_letters(utf8, headLetters));
    // An escape split at the tail's start is left out whole.
    size_t tail = after_letters(utf8, count - tailLetters);
    if (const size_t escape = before_split_escape(utf8, tail); escape != tail) tail = escape + 4;
    return utf8.substr(0, head) + "\u2026" + utf8.substr(tail);
}

int HFS_2_PSTRING_in_field(const std::string& name, unsigned char out[256], int maxLength) {
    if (HFS_2_PSTRING(name, out) && out[0] <= maxLength) return 1;
    // Its longest beginning that fits, never ending inside a letter.
    size_t end = std::min(name.size(), kLongestFileName);
    const auto inside_letter = [&](size_t at) { return at > 0 && at < name.size() && (uint8_t(name[at]) & 0xC0) == 0x80; };
    while (inside_letter(end)) --end;
    while (end > 0 && (!HFS_2_PSTRING(name.substr(0, end), out) || out[0] > maxLength))
        for (--end; inside_letter(end);) --end;
    if (end == 0) out[0] = 0;
    return 0;
}

void pstring_cut(unsigned char* name, int maxLength) {
    if (!name || maxLength < 0 || name[0] <= maxLength) return;
    int n = maxLength;
    if (name[0] >= 1 && name[1] == kSystemBytesMark)
        while (n > 1 && (name[n + 1] & 0xC0) == 0x80) --n;
    name[0] = static_cast<unsigned char>(n);
}

void file_name_as_text(const unsigned char* name, unsigned char out[256]) {
    std::string utf8;
    PSTRING_2_HFS(name, &utf8);
    utf8_to_mac_roman(visible_name(utf8), out);
}
