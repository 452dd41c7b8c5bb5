#include "platform/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <map>

#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/file_search.h"
#include "platform/recent_files.h"
#include "platform/file_names.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"

namespace {

FileDialogs* gFileDialogs = nullptr;

// Where each kind of file was last saved, for the next save of a file of
// that kind that has no folder of its own.
std::map<OSType, std::string> gLastSaveFolders;

bool ends_with_extension(const std::string& path, const std::string& extension) {
    if (extension.empty()) return true;
    if (path.size() < extension.size() + 1) return false;
    size_t start = path.size() - extension.size();
    if (path[start - 1] != '.') return false;
    for (size_t i = 0; i < extension.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(path[start + i])) !=
            std::tolower(static_cast<unsigned char>(extension[i])))
            return false;
    }
    return true;
}

}  // namespace

FileDialogs* SetFileDialogs(FileDialogs* dialogs) {
    FileDialogs* previous = gFileDialogs;
    gFileDialogs = dialogs;
    return previous;
}

int xMASTER_FILE_GET(const std::string& prompt, const std::vector<std::string>& extensions, std::string* path) {
    if (!gFileDialogs) return 0;
    std::optional<std::string> chosen = gFileDialogs->askOpen(prompt, extensions);
    if (!chosen || chosen->empty()) return 0;
    if (path) *path = *chosen;
    return 1;
}

int NChooseFolder(const std::string& prompt, std::string* path) {
    if (path) path->clear();
    if (!gFileDialogs) return 0;
    std::optional<std::string> chosen = gFileDialogs->askFolder(prompt);
    if (!chosen || chosen->empty()) return 0;
    if (path) *path = *chosen;
    return 1;
}

int xMASTER_FILE_PUT(const std::string& prompt, const std::string& extension, const std::string& defaultName,
                     std::string* path) {
    if (!gFileDialogs) return 0;
    std::optional<std::string> chosen = gFileDialogs->askSave(prompt, extension, defaultName);
    if (!chosen || chosen->empty()) return 0;
    if (path) *path = ends_with_extension(*chosen, extension) ? *chosen : *chosen + "." + extension;
    return 1;
}

int xEFILE_PUT(frefinfos* file, const std::string& prompt, uint32_t type) {
    if (!file) return 0;
    std::string defaultName;
    PSTRING_2_HFS(file->name, &defaultName);
    std::string chosen;
    if (!xMASTER_FILE_PUT(prompt, ending_of_type(type), defaultName, &chosen)) return 0;
    const std::filesystem::path path(chosen);
    unsigned char name[256];
    if (!HFS_2_PSTRING(path.filename().string(), name)) {
        KV_report_error(name_not_kept_message(path.filename().string()));
        return 0;
    }
    std::memcpy(file->name, name, sizeof name);
    file->parent.path = path.parent_path().string();
    file->type = type;
    file->state = 0;
    return 1;
}

std::string proposed_save_name(const std::string& name, const std::string& ending) {
    std::string base = name;
    if (!ending.empty() && ends_with_extension(base, ending) && base.size() > ending.size() + 1)
        base.erase(base.size() - ending.size() - 1);
    if (file_type_of_name(base) != 0) base.erase(base.rfind('.'));
    if (base.empty()) base = name;
    return ending.empty() ? base : base + "." + ending;
}

std::string last_save_folder(OSType type) {
    const auto found = gLastSaveFolders.find(type);
    return found == gLastSaveFolders.end() ? std::string() : found->second;
}

NavUserData gIOdata;

namespace {

constexpr int kLongestName = 255;

bool is_folder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

std::vector<std::string> wanted_endings() {
    std::vector<std::string> endings;
    for (OSType t : gFileSearch.wantedTypes) {
        const std::string e = ending_of_type(t);
        if (!e.empty() && std::find(endings.begin(), endings.end(), e) == endings.end()) endings.push_back(e);
    }
    return endings;
}

void set_default_location(const std::string& path) {
    gIOdata.defaultLocation = FSRef{path};
    gIOdata.hasDefaultLocation = true;
}

// The chosen path into the record's folder and name; false (the record
// untouched, the user told) when Mac Roman cannot hold the name.
bool store_chosen(frefinfos* record, const std::filesystem::path& chosen, const std::string& name) {
    unsigned char pname[256];
    if (!HFS_2_PSTRING(name, pname)) {
        KV_report_error(name_not_kept_message(name));
        return false;
    }
    std::memcpy(record->name, pname, sizeof pname);
    record->parent.path = chosen.parent_path().string();
    return true;
}

struct GraphicKind {
    OSType type;
    const char* ending;
    OSType code;  // the ending as ConcatExtension takes it
    const char* prompt;
};
// The document ending is .korv so that a saved document is found again by
// its type.
constexpr GraphicKind kGraphicKinds[] = {
    {fourcc("PICT"), "pct", fourcc("pct "), "Save Picture as..."},
    {fourcc("MooV"), "mov", fourcc("mov "), "Save Movie as..."},
    {fourcc("PDF "), "pdf", fourcc("pdf "), "Save PDF as..."},
    {fourcc("JPEG"), "jpg", fourcc("jpg "), "Save JPEG Picture as..."},
    {fourcc("RAW "), "raw", fourcc("raw "), "Save HeightMap as..."},
    {fourcc("PNGf"), "png", fourcc("png "), "Save PNG Picture as..."},
    {fourcc("TIFF"), "tif", fourcc("tif "), "Save Tiff Picture as..."},
    {fourcc("zrKv"), "korv", fourcc("korv"), "Save Korvane system as..."},
};

int put_picture_list(frefinfos* record) {
    gIOdata.hasDefaultLocation = false;
    gIOdata.parentFlag = record->folderFlag != 0;
    if (is_folder(record->parent.path)) set_default_location(record->parent.path);
    else if (is_folder(last_save_folder(fourcc("list")))) set_default_location(last_save_folder(fourcc("list")));
    gIOdata.prompt = "Save list into...";
    gIOdata.selectionCount = 0;
    gIOdata.saveFlag = true;
    std::string name;
    PSTRING_2_HFS(record->name, &name);
    name = proposed_save_name(name, "");
    std::optional<std::string> chosen = gFileDialogs ? gFileDialogs->askSave(gIOdata.prompt, "", name) : std::nullopt;
    gIOdata.saveFlag = false;
    if (!chosen || chosen->empty()) return 0;
    const std::filesystem::path path(*chosen);
    // The list's name keeps room for the "#" of its folder.
    std::string listName = path.filename().string();
    while (listName.size() >= size_t(kLongestName)) listName.pop_back();
    while (!listName.empty() && (static_cast<unsigned char>(listName.back()) & 0xC0) == 0x80) listName.pop_back();
    if (!listName.empty() && static_cast<unsigned char>(listName.back()) >= 0xC0) listName.pop_back();
    if (listName.empty()) return 0;
    gLastSaveFolders[fourcc("list")] = path.parent_path().string();
    const std::filesystem::path folder = path.parent_path() / (listName + "#");
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return 0;  // a file of that name is in the way
    frefinfos updated = *record;
    if (!store_chosen(&updated, folder / listName, listName)) return 0;
    *record = updated;
    return 1;
}

}  // namespace

void SetUpNavUserDatas(OSType type) {
    gFileSearch.wantedTypes = {type};
    gIOdata.selectionCount = 0;
    gIOdata.prompt.clear();
    gIOdata.parentFlag = gIOdata.saveFlag = gIOdata.packagesFlag = false;
    gFileSearch.stripExtensions = false;
    gIOdata.preview = nullptr;
    gIOdata.previewData = 0;
    gIOdata.favourites = {gAppInfos.applicationFolder};
    gIOdata.favourites.insert(gIOdata.favourites.end(), gFavouriteFolders.begin(), gFavouriteFolders.end());
}

std::vector<FSRef> gFavouriteFolders;

void SetGraphicTypeList() {
    gFileSearch.wantedTypes = {fourcc("TIFF"), fourcc("PNGf"), fourcc("PDF "), fourcc("PICT"), fourcc("JPEG"),
                               fourcc("PICS"), fourcc("8BPS"), fourcc("BMPf"), fourcc("qtif"), fourcc("GIFf"),
                               fourcc(".SGI"), fourcc("TPIC"), fourcc("MooV"), fourcc("dvc!"), fourcc("MPEG"),
                               fourcc("VfW "), fourcc("SWFL"), fourcc("mpg4")};
}

int xMASTER_FILE_GET(FSRef* out, OSType signature) {
    gIOdata.selectionCount = 0;
    gIOdata.saveFlag = false;
    if (!gFileDialogs) return 0;
    const bool everyFile = signature != 0 && gFileSearch.wantedTypes.empty();
    std::optional<std::string> chosen = gFileDialogs->askOpen(gIOdata.prompt, everyFile ? std::vector<std::string>{} : wanted_endings());
    if (!chosen || chosen->empty()) return 0;
    FSRef result{*chosen};
    const OSType type = xFile_getType(&result);
    gIOdata.parentFlag = false;
    if (!gIOdata.packagesFlag && is_folder(result.path) && !gFileSearch.wantedTypes.empty()) {
        // The folder stands for the first file of the wanted type in it. The
        // file keeps its own name: opening never renames anything.
        FSRef found;
        if (xBuildFileList(&result, gFileSearch.wantedTypes[0], &found, 1, 0) == 1) {
            result = found;
            gIOdata.packagesFlag = true;
            gIOdata.parentFlag = true;
        }
    }
    if (gFileSearch.wantedTypes.empty()) gFileSearch.wantedTypes.push_back(type);
    else gFileSearch.wantedTypes[0] = type;
    gFileSearch.result = result;
    gFileSearch.resultName = std::filesystem::path(result.path).filename().string();
    gIOdata.selection = result;
    if (out) *out = result;
    return 1;
}

int xGRAPHIC_FILE_PUT(frefinfos* record, OSType type, PreviewProc hook) {
    if (!record) return 0;
    gIOdata.preview = hook;
    gIOdata.packagesFlag = false;
    if (type == fourcc("list")) return put_picture_list(record);

    frefinfos updated = *record;
    updated.folderFlag = 0;
    gIOdata.hasDefaultLocation = false;
    gIOdata.parentFlag = false;
    // A file already there is selected; else its folder, or for a file with
    // none the folder that kind of file was last saved in.
    std::string current;
    PSTRING_2_HFS(updated.name, &current);
    const std::string existing = updated.parent.path + "/" + current;
    if (updated.state >= kFileFound && !current.empty() && exists(existing)) set_default_location(existing);
    else if (is_folder(updated.parent.path)) set_default_location(updated.parent.path);
    else if (is_folder(last_save_folder(type))) set_default_location(last_save_folder(type));
    updated.type = type;
    std::string ending;
    for (const GraphicKind& k : kGraphicKinds) {
        if (k.type != type) continue;
        ending = k.ending;
        gIOdata.prompt = k.prompt;
        if (type == fourcc("zrKv")) gIOdata.packagesFlag = true;
        // The name with this kind's ending in place of the one it had.
        if (!HFS_2_PSTRING(proposed_save_name(current, ending), updated.name))
            ConcatExtension(updated.name, k.code, short(ending.size()));
    }
    std::string name;
    PSTRING_2_HFS(updated.name, &name);
    gIOdata.selectionCount = 0;
    gIOdata.saveFlag = true;
    std::string chosen;
    const int answered = xMASTER_FILE_PUT(gIOdata.prompt, ending, name, &chosen);
    gIOdata.saveFlag = false;
    if (!answered) return 0;
    const std::filesystem::path path(chosen);
    if (!store_chosen(&updated, path, path.filename().string())) return 0;
    gLastSaveFolders[type] = path.parent_path().string();
    *record = updated;
    return 1;
}

void xSetDefaultLoc(const FSRef* folder, const unsigned char* name, bool parentFlag) {
    gIOdata.hasDefaultLocation = false;
    gIOdata.parentFlag = parentFlag;
    if (!folder) return;
    std::string leaf;
    if (name) PSTRING_2_HFS(name, &leaf);
    const std::string item = folder->path + "/" + leaf;
    if (!leaf.empty() && !parentFlag && is_single_file_name(leaf) && exists(item)) set_default_location(item);
    else set_default_location(folder->path);
}

void xSetDefaultLocfSS(const FSRef* item, bool parentFlag) {
    gIOdata.hasDefaultLocation = false;
    if (item && !std::filesystem::path(item->path).filename().empty() && exists(item->path)) {
        const std::string where =
            parentFlag && !is_folder(item->path) ? std::filesystem::path(item->path).parent_path().string() : item->path;
        set_default_location(where);
    }
    gIOdata.parentFlag = parentFlag;
}

void NavCustomizeArea(int16_t* right, int16_t* bottom) {
    if (!right || !bottom) return;
    if (gIOdata.customRight == 0 && gIOdata.customBottom == 0) {
        *right = kCustomAreaWidth;
        *bottom = kCustomAreaHeight;
    } else {
        if (*right != gIOdata.customRight && *right < kCustomAreaWidth) *right = kCustomAreaWidth;
        if (*bottom != gIOdata.customBottom && *bottom < kCustomAreaHeight) *bottom = kCustomAreaHeight;
    }
    gIOdata.customRight = *right;
    gIOdata.customBottom = *bottom;
}

Rect favourite_button_rect(Rect area) {
    const int16_t mid = int16_t((area.top + area.bottom) / 2);
    return Rect{int16_t(mid - 20), int16_t(area.right - 72), int16_t(mid + 4), int16_t(area.right - 40)};
}

Rect recent_button_rect(Rect area) {
    const int16_t mid = int16_t((area.top + area.bottom) / 2);
    return Rect{int16_t(mid - 20), int16_t(area.right - 36), int16_t(mid + 4), int16_t(area.right - 4)};
}

int16_t PopUpFavoriteDir() {
    std::vector<std::string> names{"Application directory"};
    for (size_t k = 1; k < gIOdata.favourites.size(); ++k)
        names.push_back(std::filesystem::path(gIOdata.favourites[k].path).filename().string());
    return recent_popup_choose(names);
}

bool favourite_location(int16_t chosen, FSRef* folder) {
    if (chosen == 1) {
        *folder = gAppInfos.applicationFolder;
        return !folder->path.empty();
    }
    if (chosen < 2 || size_t(chosen - 1) >= gIOdata.favourites.size()) return false;
    *folder = gIOdata.favourites[size_t(chosen - 1)];
    return true;
}

bool recent_entry_location(int16_t chosen, FSRef* folder) {
    if (chosen < 1 || chosen > gAppInfos.recentCount) return false;
    *folder = gAppInfos.recent[chosen - 1].parent;
    return !folder->path.empty();
}
