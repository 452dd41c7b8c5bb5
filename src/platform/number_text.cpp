/*
 * Converts between numbers and length-prefixed text, whose byte 0 holds the length. read_integer
 * does the parsing for StringToNum and, run once on each side of the separator, for StrToEx. The
 * ConcatNumber functions differ only in the NumberedName they pass to append_numbered, while
 * CExToStr formats into a local buffer that append_chars copies over. Both writers stop at 255
 * characters, the most a length byte can hold, and store the length last.
 */
#include "platform/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/numeric.h"

namespace {

// Reads an optional sign and digits from n characters, saturating.
int32_t read_integer(const unsigned char* chars, int n) {
    int i = 0;
    bool negative = false;
    if (i < n && (chars[i] == '-' || chars[i] == '+')) negative = chars[i++] == '-';
    int64_t v = 0;
    for (; i < n && chars[i] >= '0' && chars[i] <= '9'; ++i) {
        v = v * 10 + (chars[i] - '0');
        // Capping after each digit also keeps the next v * 10 + 9 well inside int64, however many
        // digits follow.
        if (v > int64_t(1) << 32) v = int64_t(1) << 32;  // far enough past the range to saturate
    }
    if (negative) v = -v;
    if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool is_separator(unsigned char c) { return c == '.' || c == ','; }

}  // namespace

int32_t StringToNum(const unsigned char* text) { return text ? read_integer(text + 1, text[0]) : 0; }

namespace {

// Kinds of numbered names: how many trailing digits go first, how much of
// the name stays, how many digits the number takes at least.
struct NumberedName {
    int digitsRemoved;
    int nameKept;
    int width;
};

void append_numbered(unsigned char* name, int32_t n, NumberedName kind) {
    if (!name) return;
    int length = std::min<int>(name[0], kind.nameKept);
    // The test length > 0 keeps the length byte itself from being taken for a digit. ConcatNumber
    // with "UI_127" and 128 cuts the name to "UI_" and ends with "UI_128".
    for (int removed = 0; removed < kind.digitsRemoved && length > 0 && is_digit(name[length]); ++removed) --length;
    char digits[24];
    const int count = std::snprintf(digits, sizeof digits, "%0*d", kind.width, n);
    for (int i = 0; i < count && length < 255; ++i) name[++length] = static_cast<unsigned char>(digits[i]);
    name[0] = static_cast<unsigned char>(length);
}

void append_chars(unsigned char* out, const char* chars, int count) {
    int length = out[0];
    for (int i = 0; i < count && length < 255; ++i) out[++length] = static_cast<unsigned char>(chars[i]);
    out[0] = static_cast<unsigned char>(length);
}

}  // namespace

void ConcatNumber(unsigned char name[256], int32_t n) { append_numbered(name, n, {4, 255, 1}); }
void ConcatNumber10(unsigned char name[256], int32_t n) { append_numbered(name, n, {4, 255, 2}); }
void ConcatNumber100(unsigned char name[256], int32_t n) { append_numbered(name, n, {0, 59, 3}); }
void ConcatNumber1000(unsigned char name[256], int32_t n) { append_numbered(name, n, {0, 59, 4}); }
void ConcatNumber10000(unsigned char name[256], int32_t n) { append_numbered(name, n, {0, 59, 5}); }

void RemoveDecZeros(unsigned char* text) {
    if (!text || text[0] == 0) return;
    int length = text[0];
    // Without a dot the zeros belong to the integer, and "100" must not become "1". With one, the
    // loop below stops at the dot at the latest, so "100.00" gives "100".
    if (!std::memchr(text + 1, '.', size_t(length))) return;
    while (length > 0) {
        const unsigned char c = text[length];
        if (c == '0') {
            --length;
        } else {
            if (c == '.') --length;
            break;
        }
    }
    text[0] = static_cast<unsigned char>(length);
}

void CExToStr(const double* value, short decimals, unsigned char out[256]) {
    if (!out) return;
    out[0] = 0;
    double v = value && std::isfinite(*value) ? *value : 0.0;
    // Infinity, unlike NaN, is let through, so that sat_trunc_i32 turns it into the int32 limit.
    if (value && std::isinf(*value)) v = *value;
    // The shift makes up for values stored just below their decimal: 0.29 * 100 comes out slightly
    // under 29 and would truncate to 28, while 0.2900001 gives 29.
    if (v > 0) v += 1e-7;
    if (v < 0) v -= 1e-7;
    // Nine digits is the most for which scale, then 1000000000, still fits int32.
    const int d = std::clamp<int>(decimals, 0, 9);
    int32_t scale = 1;
    for (int k = 0; k < d; ++k) scale *= 10;
    const int32_t i = sat_trunc_i32(v);
    // The fraction comes from the value itself, so a saturated integer part
    // does not turn the whole remainder into fraction digits.
    const double rest = std::isfinite(v) ? v - std::trunc(v) : 0.0;
    const int32_t f = d < 1 ? 0 : std::clamp<int32_t>(sat_trunc_i32(std::fabs(rest * scale)), 0, scale - 1);
    char text[40];
    // An integer part of 0 has no sign for %d to print, so it is written by hand: -0.25 with 2
    // decimals has i = 0 and f = 25 and gives "-0.25".
    const int count = i == 0 && v < 0 ? std::snprintf(text, sizeof text, "-0.%0*d", std::max(d, 1), f)
                                      : std::snprintf(text, sizeof text, "%d.%0*d", i, std::max(d, 1), f);
    append_chars(out, text, count);
}

double StrToEx(const unsigned char* text) {
    if (!text) return 0.0;
    const int n = text[0];
    const unsigned char* chars = text + 1;
    int lastSeparator = -1;
    unsigned char fraction[256];
    int fractionLength = 0;
    for (int i = 0; i < n; ++i) {
        if (is_separator(chars[i])) {
            lastSeparator = i;
        } else if (lastSeparator >= 0) {
            fraction[fractionLength++] = chars[i];
        }
    }
    if (lastSeparator >= 0 && fractionLength > 0) {
        const double whole = read_integer(chars, lastSeparator);
        double part = read_integer(fraction, fractionLength);
        part /= std::pow(10.0, fractionLength);
        // The sign comes from the text because whole can lose it: "-0.25" reads as whole 0 and
        // part 0.25, and 0 - 0.25 restores the minus.
        return n > 0 && chars[0] == '-' ? whole - part : whole + part;
    }
    const int used = n > 0 && is_separator(chars[n - 1]) ? n - 1 : n;
    return read_integer(chars, used);
}
