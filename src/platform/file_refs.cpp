#include "platform/file_refs.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/mac_roman.h"

namespace {

struct TypeEnding {
    OSType type;
    const char* ending;
};

// The first ending of a type is the one written for it.
constexpr TypeEnding kEndings[] = {
    {fourcc("PNGf"), "png"},  {fourcc("JPEG"), "jpg"}, {fourcc("JPEG"), "jpeg"}, {fourcc("TIFF"), "tif"},
    {fourcc("TIFF"), "tiff"}, {fourcc("PDF "), "pdf"}, {fourcc("PICT"), "pct"},  {fourcc("PICT"), "pict"},
    {fourcc("8BPS"), "psd"},
};

bool is_single_component(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

int MakeFileFSRef(const FSRef* folder, const std::string& name, FSRef* out) {
    if (!folder || !is_single_component(name)) return 0;
    const std::filesystem::path path = std::filesystem::path(folder->path.empty() ? "." : folder->path) / name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return 0;
    if (out) out->path = path.string();
    return 1;
}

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

void xConcatExtension(std::string* name, const char* ending, int length) {
    const size_t dot = name->rfind('.');
    if (dot != std::string::npos) {
        const size_t after = name->size() - dot - 1;
        if (after >= 1 && after <= 6) name->resize(dot);
    }
    name->push_back('.');
    if (ending && length > 0) name->append(ending, strnlen(ending, size_t(length)));
}

OSType file_type_of_name(const std::string& name) {
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos) return 0;
    std::string ending = name.substr(dot + 1);
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    for (const TypeEnding& e : kEndings)
        if (ending == e.ending) return e.type;
    return 0;
}

const char* ending_of_file_type(OSType type) {
    for (const TypeEnding& e : kEndings)
        if (e.type == type) return e.ending;
    return nullptr;
}

std::string frefinfos_path(const frefinfos* f) {
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    return (std::filesystem::path(f->parent.path.empty() ? "." : f->parent.path) / name).string();
}
