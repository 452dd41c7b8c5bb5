/*
 * Converts screen layouts between a line-based source text and a binary file of fixed-size
 * records, and draws such a file into a PNG. Both conversions meet in LayoutSource: "make" parses
 * text into one and serialises it, while "source" decodes a file into one and prints it as text
 * the parser accepts. Drawing takes another path, handing the raw bytes to a uiset that paints
 * through a cairo context. The binary writer and reader each spell out the same field order and
 * offsets, so a change to one must be matched in the other. Parsers fill an error string and
 * return false, and run_layout_tool turns that into a message and an exit code.
 */
#include "layout_tool.h"

#include <cairo.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/byte_stream.h"
#include "platform/error_report.h"
#include "ui/toolkit/item_container.h"

namespace {

// ---- Source text -------------------------------------------------------------

// Splits a line into words; a quoted word keeps its blanks (\" and \\ escape).
bool split_words(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted,
                 std::string* error) {
    // The two vectors grow in step, so quoted[k] always describes words[k]. That flag is how
    // callers tell a text from a bare word once the quotes have been removed.
    size_t i = 0;
    while (i < line.size()) {
        // std::isspace is undefined for negative values other than EOF, and bytes above 127 can be
        // negative in a plain char, hence the cast. A carriage return counts as a blank, so lines
        // ending in CR LF parse too.
        if (std::isspace(static_cast<unsigned char>(line[i]))) {
            ++i;
        } else if (line[i] == '#') {
            // A comment starts only where a word could start: "a #b" gives just a, while "a#b"
            // stays one word because the bare-word branch runs on to the next blank.
            break;
        } else if (line[i] == '"') {
            std::string w;
            ++i;
            for (;;) {
                if (i >= line.size()) {
                    *error = "a text is not closed by a quote";
                    return false;
                }
                if (line[i] == '"') break;
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                w += line[i++];
            }
            ++i;
            words->push_back(w);
            quoted->push_back(true);
        } else {
            // A quote inside a bare word is an ordinary character; it opens a text only at the
            // start of a word.
            size_t j = i;
            while (j < line.size() && !std::isspace(static_cast<unsigned char>(line[j]))) ++j;
            words->push_back(line.substr(i, j - i));
            quoted->push_back(false);
            i = j;
        }
    }
    return true;
}

// Reads one integer, either a four-character code in single quotes or C notation, and accepts it
// only within lo to hi, both included.
bool number(const std::string& w, long long lo, long long hi, long long* out) {
    if (w.size() >= 3 && w[0] == '\'' && w.back() == '\'' && w.size() == 6) {
        *out = 0;
        // Packs the characters with the first one highest: 'ABCD' becomes 0x41424344, which is
        // 1094861636. A code containing a blank needs double quotes around it, or split_words cuts
        // it in two.
        for (int k = 1; k <= 4; ++k) *out = *out << 8 | static_cast<unsigned char>(w[size_t(k)]);
        // A first byte of 0x80 or more would exceed a signed 32-bit value, so it wraps to the
        // negative number with the same bits: 0xFFFFFFFF becomes -1.
        if (*out > 0x7FFFFFFFLL) *out -= 0x100000000LL;
        return *out >= lo && *out <= hi;
    }
    char* end = nullptr;
    // strtoll sets errno on overflow but never clears it, so a value left by an earlier call would
    // look like a failure here.
    errno = 0;
    // Base 0 follows the prefix: 0x10 is 16, 010 is octal 8 and 10 is ten.
    const long long v = std::strtoll(w.c_str(), &end, 0);
    // A non-zero *end means characters were left over, as in "12x". The empty word needs its own
    // test because there end already points at the terminator.
    if (w.empty() || *end || errno) return false;
    *out = v;
    return v >= lo && v <= hi;
}

// Turns a word into 32 raw bits. A dot selects a float, so 1.0 gives 0x3F800000 while 1 gives
// 0x00000001.
bool word_value(const std::string& w, uint32_t* out) {
    if (w.find('.') != std::string::npos) {
        char* end = nullptr;
        const float f = std::strtof(w.c_str(), &end);
        if (*end) return false;
        // Copies the bit pattern of the float; a cast would convert the value to an integer
        // instead.
        std::memcpy(out, &f, 4);
        return true;
    }
    long long v;
    // The range spans signed and unsigned 32-bit values, so -1 and 0xFFFFFFFF are both accepted
    // and give the same word.
    if (!number(w, -2147483648LL, 0xFFFFFFFFLL, &v)) return false;
    *out = static_cast<uint32_t>(v);
    return true;
}

// Reads n numbers after position i of the words.
class Fields {
public:
    // Keeps a reference to the words and the caller's error pointer, so both must outlive the
    // object.
    Fields(const std::vector<std::string>& w, std::string* error) : words_(w), error_(error) {}
    bool take(size_t* i, int n, long long lo, long long hi, long long* out, const std::string& key) {
        for (int k = 0; k < n; ++k) {
            // The position moves only past accepted numbers, so on failure *i still points at the
            // offending word or at the end of the line.
            if (*i >= words_.size() || !number(words_[*i], lo, hi, &out[k])) {
                *error_ = "\"" + key + "\" needs " + std::to_string(n) + " number(s) from " + std::to_string(lo) +
                          " to " + std::to_string(hi);
                return false;
            }
            ++*i;
        }
        return true;
    }

private:
    const std::vector<std::string>& words_;
    std::string* error_;
};

// Reads key and value groups in any order after the word "item". A repeated key overwrites the
// earlier value, and a key that is left out keeps what the item already held.
bool parse_item(const std::vector<std::string>& w, const std::vector<bool>& quoted, LayoutSourceItem* it,
                std::string* error) {
    Fields f(w, error);
    size_t i = 1;
    while (i < w.size()) {
        const std::string key = w[i++];
        long long v[4];
        auto one = [&](long long lo, long long hi, int* out) {
            // The limits given to take match the width of the field in the file, so the narrowing
            // casts in write_layout_file lose nothing. For variant, negative values share the byte
            // with high ones: -1 and 255 are both stored as 0xFF.
            if (!f.take(&i, 1, lo, hi, v, key)) return false;
            *out = int(v[0]);
            return true;
        };
        bool ok = true;
        if (key == "kind") ok = one(0, 255, &it->kind);
        else if (key == "layer") ok = one(0, 255, &it->layer);
        else if (key == "frame") ok = one(-128, 127, &it->frame);
        else if (key == "scheme") ok = one(-128, 127, &it->scheme);
        else if (key == "rule") ok = one(-128, 127, &it->rule);
        else if (key == "variant") ok = one(-128, 255, &it->variant);
        else if (key == "transparent") ok = one(0, 255, &it->transparent);
        else if (key == "placement") ok = one(0, 255, &it->placement);
        else if (key == "type") ok = one(-128, 127, &it->valueType);
        else if (key == "resource") ok = one(-32768, 32767, &it->resource);
        else if (key == "entries") ok = one(-32768, 32767, &it->entries);
        else if (key == "colour1" || key == "colour2") {
            ok = f.take(&i, 4, 0, 255, v, key);
            uint8_t* c = key == "colour1" ? it->colour1 : it->colour2;
            // Copies nothing unless all four numbers were read, since v is only partly filled
            // after a failure.
            for (int k = 0; ok && k < 4; ++k) c[k] = uint8_t(v[k]);
        } else if (key == "rect") {
            ok = f.take(&i, 4, -32768, 32767, v, key);
            for (int k = 0; ok && k < 4; ++k) it->rect[k] = int(v[k]);
        } else if (key == "style") {
            // Each style value is stored as one byte, and the wide range admits both signed and
            // unsigned spellings. A -1 written here comes back from the file as 255.
            ok = f.take(&i, 4, -128, 255, v, key);
            for (int k = 0; ok && k < 4; ++k) it->style[k] = int(v[k]);
        } else if (key == "bytes") {
            ok = f.take(&i, 2, 0, 255, v, key);
            for (int k = 0; ok && k < 2; ++k) it->bytes[k] = int(v[k]);
        } else if (key == "command") {
            ok = f.take(&i, 1, -2147483648LL, 2147483647LL, v, key);
            if (ok) it->command = int32_t(v[0]);
        } else if (key == "words") {
            for (int k = 0; ok && k < 2; ++k) {
                ok = i < w.size() && word_value(w[i], &it->words[k]);
                ++i;
            }
            if (!ok) *error = "\"words\" needs two 32-bit words";
        } else if (key == "text") {
            // The text must be quoted so that a forgotten text can't swallow the next key. The
            // limit of 255 comes from the single length byte in the record.
            ok = i < w.size() && quoted[i] && w[i].size() <= 255;
            if (ok) it->text = w[i++];
            else *error = "\"text\" needs a quoted text of at most 255 characters";
        } else {
            *error = "unknown item field \"" + key + "\"";
            return false;
        }
        if (!ok) return false;
    }
    return true;
}

bool parse_header(const std::vector<std::string>& w, const std::vector<bool>& quoted, LayoutSource* s,
                  std::string* error) {
    Fields f(w, error);
    size_t i = 1;
    // The name is optional and is recognised only directly after "layout" and only by its quotes;
    // a bare word there is taken as a field key.
    if (i < w.size() && quoted[i]) {
        if (w[i].size() > 63) {
            *error = "a layout name holds at most 63 characters";
            return false;
        }
        s->name = w[i++];
    }
    while (i < w.size()) {
        const std::string key = w[i++];
        long long v[4];
        bool ok = true;
        if (key == "version") ok = f.take(&i, 1, -32768, 32767, v, key), s->version = int(v[0]);
        else if (key == "size") ok = f.take(&i, 2, -32768, 32767, v, key), s->width = int(v[0]), s->height = int(v[1]);
        else if (key == "layered") ok = f.take(&i, 1, -32768, 32767, v, key), s->layered = int(v[0]);
        else if (key == "texture") ok = f.take(&i, 1, -32768, 32767, v, key), s->texture = int(v[0]);
        else if (key == "first") ok = f.take(&i, 1, -32768, 32767, v, key), s->first = int(v[0]);
        else if (key == "bounds") {
            ok = f.take(&i, 4, -32768, 32767, v, key);
            for (int k = 0; ok && k < 4; ++k) s->bounds[k] = int(v[k]);
        } else {
            *error = "unknown layout field \"" + key + "\"";
            return false;
        }
        if (!ok) return false;
    }
    return true;
}

// Undoes what split_words does to a quoted word by putting a backslash before each quote and
// backslash: a"b is printed as "a\"b".
std::string quote(const std::string& t) {
    std::string q = "\"";
    for (char c : t) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    return q + "\"";
}

std::string hex_word(uint32_t w) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", w);
    return b;
}

// Replaces the contents of out. An empty file counts as a success with no bytes, and a failure
// leaves no message, so the caller has to supply one.
bool read_file(const std::string& path, std::vector<uint8_t>* out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->assign(std::istreambuf_iterator<char>(in), {});
    return !in.bad();
}

}  // namespace

bool parse_layout_source(const std::string& text, LayoutSource* out, std::string* error) {
    // Everything is collected in a local value and moved to *out at the very end, so a failed
    // parse leaves the caller's layout untouched.
    LayoutSource s;
    std::istringstream lines(text);
    std::string line;
    int lineNumber = 0;
    bool sawLayout = false;
    while (std::getline(lines, line)) {
        // Blank and comment lines are counted too, which keeps the number in an error message
        // equal to the one an editor shows.
        ++lineNumber;
        std::vector<std::string> w;
        std::vector<bool> quoted;
        std::string why;
        bool ok = split_words(line, &w, &quoted, &why);
        if (ok && !w.empty()) {
            long long v[5];
            // Word 0 is the statement name. Only the mask and colour branches advance this
            // position; parse_header and parse_item keep their own.
            size_t i = 1;
            Fields f(w, &why);
            if (w[0] == "layout") {
                ok = parse_header(w, quoted, &s, &why);
                sawLayout = true;
            } else if (w[0] == "mask") {
                // The first number is the row, limited to 0 to 3 because it indexes s.masks below.
                // The four byte values land in v[1] to v[4], which is why v has five places.
                ok = f.take(&i, 1, 0, 3, v, "mask") && f.take(&i, 4, 0, 255, v + 1, "mask");
                for (int k = 0; ok && k < 4; ++k) s.masks[v[0]][k] = uint8_t(v[k + 1]);
            } else if (w[0] == "colour") {
                ok = f.take(&i, 1, 0, 4, v, "colour") && f.take(&i, 4, 0, 255, v + 1, "colour");
                for (int k = 0; ok && k < 4; ++k) s.colours[v[0]][k] = uint8_t(v[k + 1]);
            } else if (w[0] == "item") {
                LayoutSourceItem item;
                ok = parse_item(w, quoted, &item, &why);
                if (ok) s.items.push_back(item);
                // The file stores the item count as a signed 16-bit number, so 32767 is the
                // largest count it can hold.
                if (s.items.size() > 32767) ok = false, why = "more than 32767 items";
            } else {
                ok = false;
                why = "unknown statement \"" + w[0] + "\"";
            }
            // Catches surplus words: "mask 0 1 2 3 4 5" has seven words, but reading stops at
            // position 6. Layout and item lines don't need this, as their parsers run to the end
            // of the line.
            if (ok && i < w.size() && (w[0] == "mask" || w[0] == "colour")) ok = false, why = "too many numbers";
        }
        if (!ok) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
    }
    // The layout statement may stand anywhere in the source, so its absence is known only after
    // the last line.
    if (!sawLayout) {
        *error = "the source has no \"layout\" statement";
        return false;
    }
    *out = std::move(s);
    return true;
}

std::string print_layout_source(const LayoutSource& s) {
    std::ostringstream o;
    // Every field is written out, including those the source may have left out, so the text
    // doesn't depend on default values.
    o << "layout " << quote(s.name) << " version " << s.version << " size " << s.width << ' ' << s.height
      << " bounds " << s.bounds[0] << ' ' << s.bounds[1] << ' ' << s.bounds[2] << ' ' << s.bounds[3] << " layered "
      << s.layered << " texture " << s.texture << " first " << s.first << '\n';
    // The int casts matter because a stream prints a uint8_t as a character, not as a number.
    for (int m = 0; m < 4; ++m)
        o << "mask " << m << ' ' << int(s.masks[m][0]) << ' ' << int(s.masks[m][1]) << ' ' << int(s.masks[m][2]) << ' '
          << int(s.masks[m][3]) << '\n';
    for (int c = 0; c < 5; ++c)
        o << "colour " << c << ' ' << int(s.colours[c][0]) << ' ' << int(s.colours[c][1]) << ' '
          << int(s.colours[c][2]) << ' ' << int(s.colours[c][3]) << '\n';
    for (const LayoutSourceItem& it : s.items) {
        o << "item kind " << it.kind << " layer " << it.layer << " frame " << it.frame << " scheme " << it.scheme
          << " rule " << it.rule << " variant " << it.variant << " transparent " << it.transparent << " placement "
          << it.placement << " type " << it.valueType << " resource " << it.resource;
        o << " colour1 " << int(it.colour1[0]) << ' ' << int(it.colour1[1]) << ' ' << int(it.colour1[2]) << ' '
          << int(it.colour1[3]);
        o << " colour2 " << int(it.colour2[0]) << ' ' << int(it.colour2[1]) << ' ' << int(it.colour2[2]) << ' '
          << int(it.colour2[3]);
        o << " rect " << it.rect[0] << ' ' << it.rect[1] << ' ' << it.rect[2] << ' ' << it.rect[3];
        o << " style " << it.style[0] << ' ' << it.style[1] << ' ' << it.style[2] << ' ' << it.style[3];
        o << " command " << it.command << " entries " << it.entries << " bytes " << it.bytes[0] << ' ' << it.bytes[1]
          << " words " << hex_word(it.words[0]) << ' ' << hex_word(it.words[1]) << " text " << quote(it.text) << '\n';
    }
    return o.str();
}

// Expects values within the ranges the source parser enforces, because the casts below cut
// anything wider without notice.
std::vector<uint8_t> write_layout_file(const LayoutSource& s) {
    ByteWriter out(kLayoutHeaderBytes + kLayoutRecordBytes * s.items.size());
    out.seek(0);
    out.i16(int16_t(s.first));
    out.i16(int16_t(s.items.size()));
    out.i16(int16_t(s.layered));
    out.i16(int16_t(s.version));
    out.i16(int16_t(s.width));
    out.i16(int16_t(s.height));
    for (int k = 0; k < 4; ++k) out.i16(int16_t(s.bounds[k]));
    for (const auto& mask : s.masks) out.bytes(mask, 4);
    for (const auto& c : s.colours) out.bytes(c, 4);
    // The fields so far end at offset 56: six 16-bit numbers, four bounds, four masks and five
    // colours take 12 + 8 + 16 + 20 bytes. The texture number has a fixed place further on.
    out.seek(62);
    out.i16(int16_t(s.texture));
    out.seek(76);
    // The name is a length byte at 76 followed by its characters from 77, with no terminator
    // needed.
    out.u8(uint8_t(s.name.size()));
    out.bytes(s.name.data(), s.name.size());
    for (size_t n = 0; n < s.items.size(); ++n) {
        const LayoutSourceItem& it = s.items[n];
        // Each record is placed by its index, so a short text in one item doesn't shift the next.
        out.seek(kLayoutHeaderBytes + kLayoutRecordBytes * n);
        out.u8(uint8_t(it.layer));
        out.u8(uint8_t(it.kind));
        out.i8(int8_t(it.frame));
        out.i8(int8_t(it.scheme));
        out.i8(int8_t(it.rule));
        out.u8(uint8_t(it.variant));
        out.u8(uint8_t(it.transparent));
        out.u8(uint8_t(it.placement));
        out.i8(int8_t(it.valueType));
        // Fills the byte at record offset 9, which LayoutSourceItem doesn't hold;
        // read_layout_source skips the same byte.
        out.u8(0);
        out.i16(int16_t(it.resource));
        out.bytes(it.colour1, 4);
        out.bytes(it.colour2, 4);
        for (int k = 0; k < 4; ++k) out.i16(int16_t(it.rect[k]));
        for (int k = 0; k < 4; ++k) out.u8(uint8_t(it.style[k]));
        out.i32(it.command);
        out.i16(int16_t(it.entries));
        out.u8(uint8_t(it.bytes[0]));
        out.u8(uint8_t(it.bytes[1]));
        out.u32(it.words[0]);
        out.u32(it.words[1]);
        // The fields above end at record offset 48, and the text's length byte sits at 56. The
        // reader crosses the same gap with skip(8).
        out.seek(kLayoutHeaderBytes + kLayoutRecordBytes * n + 56);
        out.u8(uint8_t(it.text.size()));
        out.bytes(it.text.data(), it.text.size());
    }
    return out.take();
}

bool read_layout_source(const std::vector<uint8_t>& file, LayoutSource* out, std::string* error) {
    ParsedLayout checked;
    // Runs first because the code below takes the item count and text lengths from the file
    // without checking them itself. The parsed result is used only for this verdict.
    if (!parse_layout(file, &checked, error)) return false;
    LayoutSource s;
    ByteReader in(file);
    s.first = in.i16();
    const int count = in.i16();
    s.layered = in.i16();
    s.version = in.i16();
    s.width = in.i16();
    s.height = in.i16();
    for (int& b : s.bounds) b = in.i16();
    for (auto& mask : s.masks) in.bytes(mask, 4);
    for (auto& c : s.colours) in.bytes(c, 4);
    in.seek(62);
    s.texture = in.i16();
    in.seek(76);
    // Limits the name to the 63 characters that parse_header accepts, whatever the length byte
    // says.
    const int nameLength = std::min<int>(in.u8(), 63);
    s.name.assign(reinterpret_cast<const char*>(file.data() + 77), size_t(nameLength));
    for (int n = 0; n < count; ++n) {
        LayoutSourceItem it;
        in.seek(kLayoutHeaderBytes + kLayoutRecordBytes * size_t(n));
        it.layer = in.u8();
        it.kind = in.u8();
        it.frame = in.i8();
        it.scheme = in.i8();
        it.rule = in.i8();
        it.variant = in.u8();
        it.transparent = in.u8();
        it.placement = in.u8();
        it.valueType = in.i8();
        in.skip(1);
        it.resource = in.i16();
        in.bytes(it.colour1, 4);
        in.bytes(it.colour2, 4);
        for (int& r : it.rect) r = in.i16();
        // Style bytes are read as unsigned, so the printed source shows 0 to 255 even where a
        // negative number was typed.
        for (int& st : it.style) st = in.u8();
        it.command = in.i32();
        it.entries = in.i16();
        it.bytes[0] = in.u8();
        it.bytes[1] = in.u8();
        it.words[0] = in.u32();
        it.words[1] = in.u32();
        in.skip(8);
        const int length = in.u8();
        std::string text(size_t(length), '\0');
        in.bytes(text.data(), size_t(length));
        it.text = text;
        s.items.push_back(it);
    }
    *out = std::move(s);
    return true;
}

int draw_layout_file(const std::string& layoutPath, const std::string& pngPath, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!read_file(layoutPath, &bytes)) {
        *error = "cannot read " + layoutPath;
        return kLayoutExitBadFile;
    }
    uiset set;
    if (!set.ReadLayoutBytes(bytes)) {
        *error = layoutPath + ": " + KV_last_error();
        return kLayoutExitBadFile;
    }
    const int width = set.contentWidth, height = set.contentHeight;
    // Besides ruling out empty images, the limit keeps both sides within the int16_t casts below
    // and caps the pixels at 8192 x 8192 x 4 bytes, or 256 MB.
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        *error = layoutPath + ": the layout's size " + std::to_string(width) + " x " + std::to_string(height) +
                 " cannot be drawn";
        return kLayoutExitBadFile;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* ctx = cairo_create(surface);
    ContextOwner owner(ctx);
    set.owner = &owner;
    // The height comes before the width here, in the order top, left, bottom, right.
    const Rect whole = {0, 0, int16_t(height), int16_t(width)};
    // The layout's rectangle and the area passed to Draw are the same, so the whole content is
    // painted from the image's origin.
    set.layoutRect = whole;
    set.Draw(&whole);
    // Finishes any pending drawing so that the pixels are complete before they are written out.
    cairo_surface_flush(surface);
    // The status is kept rather than acted on at once, so the success and failure paths share the
    // same cleanup. Cairo also reports a failed surface creation here, since it returns an error
    // surface instead of null.
    const cairo_status_t status = cairo_surface_write_to_png(surface, pngPath.c_str());
    // The owner was declared after the set and is therefore destroyed before it; clearing the
    // pointer keeps the set from holding a dangling one.
    set.owner = nullptr;
    cairo_destroy(ctx);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        *error = "cannot write " + pngPath;
        return kLayoutExitBadFile;
    }
    return kLayoutExitOk;
}

// Expects the arguments without the program name, so args[0] is the command.
int run_layout_tool(const std::vector<std::string>& args) {
    static const char* usage =
        "usage: korvane-layout make SOURCE -o LAYOUT\n"
        "       korvane-layout source LAYOUT\n"
        "       korvane-layout draw LAYOUT -o PNG\n";
    const bool withOutput = args.size() == 4 && args[2] == "-o";
    // Checks the full shape of the command before any file is touched: make and draw need exactly
    // four arguments with -o third, and source needs exactly two. An unknown command fails the
    // comparison with "source" and also ends in the usage text.
    if (args.empty() || !((args[0] == "make" || args[0] == "draw") ? withOutput : args[0] == "source" && args.size() == 2)) {
        std::cerr << usage;
        return kLayoutExitUsage;
    }
    std::string error;
    if (args[0] == "make") {
        std::vector<uint8_t> text;
        LayoutSource source;
        if (!read_file(args[1], &text)) {
            std::cerr << "korvane-layout: cannot read " << args[1] << '\n';
            return kLayoutExitBadFile;
        }
        // The source is parsed completely before the output is opened, so a mistake in it doesn't
        // truncate an existing layout file.
        if (!parse_layout_source(std::string(text.begin(), text.end()), &source, &error)) {
            std::cerr << "korvane-layout: " << args[1] << ": " << error << '\n';
            return kLayoutExitBadFile;
        }
        const std::vector<uint8_t> file = write_layout_file(source);
        std::ofstream out(args[3], std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // Flushing forces buffered bytes out so that a late write error shows up here. A failed
        // open is caught as well, because the stream stays in its failed state.
        if (!out.flush()) {
            std::cerr << "korvane-layout: cannot write " << args[3] << '\n';
            return kLayoutExitBadFile;
        }
        return kLayoutExitOk;
    }
    if (args[0] == "source") {
        std::vector<uint8_t> file;
        LayoutSource source;
        if (!read_file(args[1], &file) || !read_layout_source(file, &source, &error)) {
            // An empty error means read_file failed, as it sets no message of its own.
            std::cerr << "korvane-layout: " << args[1] << ": " << (error.empty() ? "cannot read" : error) << '\n';
            return kLayoutExitBadFile;
        }
        std::cout << print_layout_source(source);
        return kLayoutExitOk;
    }
    // Only "draw" can reach this point. Its messages already contain the path, so none is added
    // when they are printed.
    const int code = draw_layout_file(args[1], args[3], &error);
    if (code != kLayoutExitOk) std::cerr << "korvane-layout: " << error << '\n';
    return code;
}
