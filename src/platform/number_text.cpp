#include "platform/number_text.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

// Reads an optional sign and digits from n characters, saturating.
int32_t read_integer(const unsigned char* chars, int n) {
    int i = 0;
    bool negative = false;
    if (i < n && (chars[i] == '-' || chars[i] == '+')) negative = chars[i++] == '-';
    int64_t v = 0;
    for (; i < n && chars[i] >= '0' && chars[i] <= '9'; ++i) {
        v = v * 10 + (chars[i] - '0');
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

void ConcatNumber(unsigned char name[256], int32_t n) {
    int length = name[0];
    for (int removed = 0; removed < 4 && length > 0 && is_digit(name[length]); ++removed) --length;
    char digits[16];
    const int count = std::snprintf(digits, sizeof digits, "%d", n);
    for (int i = 0; i < count && length < 255; ++i) name[++length] = static_cast<unsigned char>(digits[i]);
    name[0] = static_cast<unsigned char>(length);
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
        return n > 0 && chars[0] == '-' ? whole - part : whole + part;
    }
    const int used = n > 0 && is_separator(chars[n - 1]) ? n - 1 : n;
    return read_integer(chars, used);
}
