/*
 * Ties file names to four-character file types through one table of endings, and folders plus
 * names to paths on disk. A record is built by converting its length-prefixed name to Unicode,
 * checking that the item exists in the folder and only then reading the type from the ending; the
 * way back joins the record's folder and name. The table is constant, so lookups need no setup and
 * no order of calls.
 */
#include "platform/file_refs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/file_names.h"
#include "platform/mac_roman.h"

namespace {

// Row order counts: for 'PICT' the first written row makes "pct" the ending given to new files,
// while "pic" is only recognised.
struct TypeEnding {
    OSType type;
    const char* ending;
    bool written;  // an ending this program gives the files it writes of the type
};

// The first written ending of a type is the one written for it. Endings are
// compared with case ignored: without a stored file type to fall back on,
// PHOTO.TIF must still open as a TIFF picture.
constexpr TypeEnding kEndings[] = {
    {fourcc("PNGf"), "png", true},   {fourcc("JPEG"), "jpg", true},   {fourcc("JPEG"), "jpeg", true},
    {fourcc("TIFF"), "tif", true},   {fourcc("TIFF"), "tiff", true},  {fourcc("PDF "), "pdf", true},
    {fourcc("PICT"), "pct", true},   {fourcc("PICT"), "pict", true},  {fourcc("8BPS"), "psd", true},
    {fourcc("PICT"), "pic", false},  {fourcc("SWFL"), "swf", false},  {fourcc("TPIC"), "tga", false},
    {fourcc("TEXT"), "txt", false},  {fourcc("TEXT"), "scl", false},  {fourcc("WAVE"), "wav", false},
    {fourcc("MooV"), "mov", false},  {fourcc("MooV"), "qtz", false},  {fourcc("MPEG"), "mpg", false},
    {fourcc("MPEG"), "mpeg", false}, {fourcc("MPG3"), "mp3", false},  {fourcc("mpg4"), "m4v", false},
    {fourcc("BMPf"), "bmp", false},  {fourcc("GIFf"), "gif", false},  {fourcc("caff"), "caf", false},
    {fourcc("Midi"), "mid", false},  {fourcc("AIFF"), "aif", false},  {fourcc("AIFF"), "aiff", false},
    {fourcc("VfW "), "avi", false},  {fourcc("zrKv"), "korv", false}, {fourcc("zrKv"), "elev", false},
    {fourcc("rsrc"), "rsrc", false}, {fourcc("ecpl"), "ecpl", false},
};

// Names shorter than this have no type: "tiff" alone is a name, not an ending.
constexpr size_t kShortestTypedName = 5;

}  // namespace

// A slash must be refused because joining an absolute name to a folder path would drop the folder
// altogether.
bool is_single_file_name(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

int MakeFileFSRef(const FSRef* folder, const std::string& name, FSRef* out) {
    if (!folder || !is_single_file_name(name)) return 0;
    const std::filesystem::path path = std::filesystem::path(folder->path.empty() ? "." : folder->path) / name;
    std::error_code ec;
    // With the error code, a failed check reads as "not there" instead of throwing. Folders pass
    // as well as files.
    if (!std::filesystem::exists(path, ec)) return 0;
    if (out) out->path = path.string();
    return 1;
}

// On failure the record still holds the folder and name, with type and state 0, so its path can be
// formed for a file yet to be created. The name must not point into out->name, which is cleared
// before the copy.
int xEFILE_make(const FSRef* folder, const unsigned char* name, frefinfos* out) {
    out->type = 0;
    out->state = 0;
    std::memset(out->name, 0, sizeof out->name);
    if (name) std::memcpy(out->name, name, size_t(name[0]) + 1);
    out->parent = folder ? *folder : FSRef{};
    std::string unicode;
    PSTRING_2_HFS(out->name, &unicode);
    if (!MakeFileFSRef(&out->parent, unicode, nullptr)) return 0;
    out->type = file_type_of_name(unicode);
    out->state = kFileFound;
    return 1;
}

// Replaces an ending rather than stacking one: "song.aiff" with "wav" and 3 becomes "song.wav". A
// null ending or a length of 0 leaves a bare dot.
void xConcatExtension(std::string* name, const char* ending, int length) {
    xRemoveExtension(name);
    // The name stays within 255 characters: what does not fit is dropped.
    size_t room = kLongestName > utf8_character_count(*name) ? kLongestName - utf8_character_count(*name) : 0;
    // At the limit not even the dot is added, though an old ending is already gone by now.
    if (room == 0) return;
    name->push_back('.');
    --room;
    if (ending && length > 0) name->append(ending, std::min(strnlen(ending, size_t(length)), room));
}

OSType file_type_of_extension(std::string ending) {
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const TypeEnding& e : kEndings)
        if (ending == e.ending) return e.type;
    return 0;
}

// "a.tif" has just enough characters to be 'TIFF'; ".tif" has four and gives 0.
OSType file_type_of_name(const std::string& name) {
    if (utf8_character_count(name) < kShortestTypedName) return 0;
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? 0 : file_type_of_extension(name.substr(dot + 1));
}

// Null for types that are only recognised, such as 'MooV', so callers must check before making a
// string of it.
const char* ending_of_file_type(OSType type) {
    for (const TypeEnding& e : kEndings)
        if (e.written && e.type == type) return e.ending;
    return nullptr;
}

// The usual ending leads and the search skips its second appearance: 'PICT' gives pct, pict, pic.
std::vector<std::string> endings_of_file_type(OSType type) {
    std::vector<std::string> endings;
    if (const char* usual = ending_of_file_type(type)) endings.push_back(usual);
    for (const TypeEnding& e : kEndings)
        if (e.type == type && std::find(endings.begin(), endings.end(), e.ending) == endings.end())
            endings.push_back(e.ending);
    return endings;
}

// Nothing is looked up on disk, so the path may name a file that does not exist.
std::string frefinfos_path(const frefinfos* f) {
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    return (std::filesystem::path(f->parent.path.empty() ? "." : f->parent.path) / name).string();
}
