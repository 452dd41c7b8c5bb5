#include "platform/file_dialog.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <cstring>
#include <filesystem>
#include <map>

#include <glib.h>

#include "platform/app_infos.h"
#include "platform/derived_names.h"
#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/file_search.h"
#include "platform/recent_files.h"
#include "platform/save_proposals.h"
#include "platform/file_names.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/picture_save_formats.h"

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

// The folder the last answered dialog of this run chose in.
std::string gLastDialogFolder;

bool is_a_folder(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::is_directory(path, ec);
}

// The program's own folder (the binaries) is never where a person's files are.
bool in_program_folder(const std::string& path) {
    const std::string& program = gAppInfos.applicationFolder.path;
    if (program.empty() || path.empty()) return false;
    const std::filesystem::path p = std::filesystem::path(path).lexically_normal();
    const std::filesystem::path a = std::filesystem::path(program).lexically_normal();
    const auto [ai, pi] = std::mismatch(a.begin(), a.end(), p.begin(), p.end());
    return ai == a.end() || (std::next(ai) == a.end() && ai->empty());
}

// Every dialog opens somewhere a person keeps files: the place its caller
// gave, unless that is missing or among the program's files, else where
// dialog_start_folder says.
void settle_start_location() {
    std::error_code ec;
    const std::string& at = gIOdata.defaultLocation.path;
    if (gIOdata.hasDefaultLocation && !at.empty() && std::filesystem::exists(at, ec) && !in_program_folder(at)) return;
    const std::string start = dialog_start_folder("");
    gIOdata.hasDefaultLocation = !start.empty();
    gIOdata.defaultLocation = FSRef{start};
}

void note_answer(const std::optional<std::string>& chosen, bool folder) {
    if (!chosen || chosen->empty()) return;
    const std::string where = folder ? *chosen : std::filesystem::path(*chosen).parent_path().string();
    if (is_a_folder(where)) gLastDialogFolder = where;
}

std::optional<std::string> ask_open(const std::string& prompt, const std::vector<std::string>& extensions) {
    settle_start_location();
    std::optional<std::string> chosen = gFileDialogs->askOpen(prompt, extensions);
    note_answer(chosen, false);
    return chosen;
}

// The folder a dialog shows once its start is settled: the place given, or
// the folder of the file given.
std::string shown_folder() {
    if (!gIOdata.hasDefaultLocation) return {};
    const std::string& at = gIOdata.defaultLocation.path;
    return is_a_folder(at) ? at : std::filesystem::path(at).parent_path().string();
}

std::optional<std::string> ask_save(const std::string& prompt, const std::string& extension,
                                    const SaveProposal& proposal) {
    settle_start_location();
    const std::string name = proposed_save_name(shown_folder(), proposal);
    std::optional<std::string> chosen = gFileDialogs->askSave(prompt, extension, name);
    note_answer(chosen, false);
    return chosen;
}

std::optional<std::string> ask_folder(const std::string& prompt) {
    settle_start_location();
    std::optional<std::string> chosen = gFileDialogs->askFolder(prompt);
    note_answer(chosen, true);
    return chosen;
}

// The chosen path with the ending added as make_name adds it; false (the
// user told why) when the name would not fit.
bool with_typed_ending(const std::string& chosen, const std::string& ending, std::string* path) {
    const std::filesystem::path typed(chosen);
    const MadeName made = make_name(typed.filename().string(), NameParts{.ending = ending});
    if (!made.made()) {
        KV_report_error(made_name_message("The file", made));
        return false;
    }
    *path = (typed.parent_path() / made.name).string();
    return true;
}

}  // namespace

std::string choose_start_folder(const StartFolders& f) {
    for (const std::string* candidate : {&f.document, &f.lastUsed, &f.pictures, &f.home})
        if (is_a_folder(*candidate) && !in_program_folder(*candidate)) return *candidate;
    return {};
}

std::string dialog_start_folder(const std::string& documentFolder) {
    StartFolders f;
    f.document = documentFolder;
    f.lastUsed = gLastDialogFolder;
    if (const char* pictures = g_get_user_special_dir(G_USER_DIRECTORY_PICTURES)) f.pictures = pictures;
    if (const char* home = g_get_home_dir()) f.home = home;
    return choose_start_folder(f);
}

FileDialogs* SetFileDialogs(FileDialogs* dialogs) {
    FileDialogs* previous = gFileDialogs;
    gFileDialogs = dialogs;
    return previous;
}

int xMASTER_FILE_GET(const std::string& prompt, const std::vector<std::string>& extensions, std::string* path) {
    if (!gFileDialogs) return 0;
    std::optional<std::string> chosen = ask_open(prompt, extensions);
    if (!chosen || chosen->empty()) return 0;
    if (path) *path = *chosen;
    return 1;
}

int NChooseFolder(const std::string& prompt, std::string* path) {
    if (path) path->clear();
    if (!gFileDialogs) return 0;
    std::optional<std::string> chosen = ask_folder(prompt);
    if (!chosen || chosen->empty()) return 0;
    if (path) *path = *chosen;
    return 1;
}

int xMASTER_FILE_PUT(const std::string& prompt, const std::string& extension, const std::string& defaultName,
                     std::string* path) {
    const SaveProposal proposal{.from = "", .name = defaultName, .ending = extension, .shape = SaveShape::kFile};
    return xMASTER_FILE_PUT(prompt, extension, proposal, path);
}

int xMASTER_FILE_PUT(const std::string& prompt, const std::string& extension, const SaveProposal& proposal,
                     std::string* path) {
    if (!gFileDialogs) return 0;
    std::optional<std::string> chosen = ask_save(prompt, extension, proposal);
    if (!chosen || chosen->empty()) return 0;
    std::string named;
    if (!with_typed_ending(*chosen, extension, &named)) return 0;
    if (path) *path = named;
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

std::string last_save_folder(OSType type) {
    const auto found = gLastSaveFolders.find(type);
    return found == gLastSaveFolders.end() ? std::string() : found->second;
}

std::vector<std::string> wanted_endings() {
    std::vector<std::string> endings;
    for (OSType t : gFileSearch.wantedTypes) {
        std::vector<std::string> of = endings_of_file_type(t);
        if (of.empty() && !ending_of_type(t).empty()) of = {ending_of_type(t)};
        for (const std::string& e : of)
            if (std::find(endings.begin(), endings.end(), e) == endings.end()) endings.push_back(e);
    }
    return endings;
}

NavUserData gIOdata;

namespace {

bool is_folder(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(path, ec);
}

bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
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
    const char* ending;  // null: its picture save format's (picture_save_formats)
    const char* prompt;
};
// The document ending is .korv so that a saved document is found again by
// its type. A picture kind keeps every colour picture's ending as typed,
// which picks the format written.
constexpr GraphicKind kGraphicKinds[] = {
    {fourcc("PICT"), nullptr, "Save Picture as..."},
    {fourcc("MooV"), "mov", "Save Movie as..."},
    {fourcc("PDF "), nullptr, "Save PDF as..."},
    {fourcc("JPEG"), nullptr, "Save JPEG Picture as..."},
    {fourcc("RAW "), nullptr, "Save HeightMap as..."},
    {fourcc("PNGf"), nullptr, "Save PNG Picture as..."},
    {fourcc("TIFF"), nullptr, "Save Tiff Picture as..."},
    {fourcc("zrKv"), "korv", "Save Korvane system as..."},
};

std::string kind_ending(const GraphicKind& k) { return k.ending ? k.ending : picture_type_ending(k.type); }

// The movie's containers (the movie writer picks MP4 by the ending).
constexpr const char* kMovieEndings[] = {"mov", "mp4", "m4v"};
// The sound formats a save offers and the ending each writes (Sound
// Designer II none); every sound ending typed picks its format.
constexpr struct {
    OSType type;
    const char* ending;
} kSoundKinds[] = {{fourcc("Sd2f"), ""}, {fourcc("AIFF"), "aif"}, {fourcc("WAVE"), "wav"}, {fourcc("caff"), "caf"}};
constexpr const char* kTypedSoundEndings[] = {"aif", "aiff", "wav", "caf"};

// The pictures and movies an input reads.
constexpr OSType kGraphicInputTypes[] = {
    fourcc("TIFF"), fourcc("PNGf"), fourcc("PDF "), fourcc("PICT"), fourcc("JPEG"), fourcc("PICS"),
    fourcc("8BPS"), fourcc("BMPf"), fourcc("qtif"), fourcc("GIFf"), fourcc(".SGI"), fourcc("TPIC"),
    fourcc("MooV"), fourcc("dvc!"), fourcc("MPEG"), fourcc("VfW "), fourcc("SWFL"), fourcc("mpg4")};

bool is_sound_save(OSType type) {
    return std::any_of(std::begin(kSoundKinds), std::end(kSoundKinds), [&](const auto& k) { return k.type == type; });
}

const GraphicKind* graphic_kind(OSType type) {
    for (const GraphicKind& k : kGraphicKinds)
        if (k.type == type) return &k;
    return nullptr;
}

// The typed name's ending when it is one of the endings, else "".
std::string typed_ending(const std::string& path, const std::vector<std::string>& endings) {
    const std::string name = std::filesystem::path(path).filename().string();
    for (const std::string& e : endings)
        if (name.size() > e.size() + 1 && ends_with_extension(name, e)) return name.substr(name.size() - e.size());
    return {};
}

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
    // The name of the file the list is made of, without its ending: the
    // list writes nothing of that name, only the folder NAME# and what it holds.
    const std::string from = name.empty() || record->parent.path.empty() ? std::string() : frefinfos_path(record);
    const SaveProposal proposal{.from = from, .name = save_name_after(name, ""), .ending = "", .shape = SaveShape::kList};
    std::optional<std::string> chosen = gFileDialogs ? ask_save(gIOdata.prompt, "", proposal) : std::nullopt;
    gIOdata.saveFlag = false;
    if (!chosen || chosen->empty()) return 0;
    const std::filesystem::path path(*chosen);
    // The pictures go into the folder NAME#: a name without room for the
    // "#" is refused, never cut.
    const std::string listName = path.filename().string();
    const MadeName folderName = list_folder_name(listName);
    if (!folderName.made()) {
        KV_report_error(made_name_message("The folder", folderName));
        return 0;
    }
    gLastSaveFolders[fourcc("list")] = path.parent_path().string();
    const std::filesystem::path folder = path.parent_path() / folderName.name;
    std::error_code ec;
    std::filesystem::create_directory(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) return 0;  // a file of that name is in the way
    frefinfos updated = *record;
    if (!store_chosen(&updated, folder / listName, listName)) return 0;
    *record = updated;
    return 1;
}

}  // namespace

std::vector<std::string> save_endings(OSType type) {
    const GraphicKind* kind = graphic_kind(type);
    std::vector<std::string> endings;
    auto add = [&](const auto& list) {
        for (const auto& e : list)
            if (std::find(endings.begin(), endings.end(), std::string(e)) == endings.end()) endings.emplace_back(e);
    };
    if (is_sound_save(type)) {
        for (const auto& k : kSoundKinds)
            if (k.type == type && *k.ending) endings.push_back(k.ending);
        add(kTypedSoundEndings);
        return endings;
    }
    if (!kind) return {};
    endings.push_back(kind_ending(*kind));
    if (is_picture_type(type)) add(picture_save_endings(true));
    if (type == fourcc("MooV")) add(kMovieEndings);
    return endings;
}

OSType typed_save_type(OSType kind, const std::string& name) {
    const std::string typed = typed_ending(name, save_endings(kind));
    if (typed.empty()) return 0;
    if (is_picture_type(kind)) return picture_save_format_of_ending(typed)->type;
    return is_sound_save(kind) ? file_type_of_extension(typed) : kind;
}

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

std::span<const OSType> graphic_input_types() { return kGraphicInputTypes; }

void SetGraphicTypeList() { gFileSearch.wantedTypes.assign(std::begin(kGraphicInputTypes), std::end(kGraphicInputTypes)); }

std::string open_filter_name(const std::vector<std::string>& endings) {
    const auto all = [&](auto of_kind) {
        return !endings.empty() && std::all_of(endings.begin(), endings.end(), [&](const std::string& e) {
            return of_kind(file_type_of_ending("file." + e));
        });
    };
    const auto among = [](const auto& types, OSType t) { return std::find(std::begin(types), std::end(types), t) != std::end(types); };
    if (all([](OSType t) { return t == fourcc("zrKv"); })) return "Korvane documents";
    if (all([](OSType t) { return t != 0 && ending_of_type(t).starts_with("cp"); })) return "Compiled trees";
    if (all([&](OSType t) { return std::any_of(std::begin(kSoundKinds), std::end(kSoundKinds), [&](const auto& k) { return k.type == t; }); }))
        return "Sounds";
    std::string list;
    for (const std::string& e : endings) list += (list.empty() ? "." : ", .") + e;
    if (endings.size() > 3 && all([&](OSType t) { return among(kGraphicInputTypes, t); })) return "Pictures and movies";
    return list;
}

int xMASTER_FILE_GET(FSRef* out, OSType signature) {
    gIOdata.selectionCount = 0;
    gIOdata.saveFlag = false;
    if (!gFileDialogs) return 0;
    const bool everyFile = signature != 0 && gFileSearch.wantedTypes.empty();
    std::optional<std::string> chosen = ask_open(gIOdata.prompt, everyFile ? std::vector<std::string>{} : wanted_endings());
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
    // The record's own name, as the file it names is what the save is made
    // of; a document's Save As writes that very file when its name is kept
    // (replacing it is what a Save As over itself does), so it may propose it.
    const bool writesItsOwnFile = type == fourcc("zrKv");
    SaveProposal proposal{
        .from = current.empty() || record->parent.path.empty() || writesItsOwnFile ? std::string() : existing,
        .name = current, .ending = "", .shape = SaveShape::kFile};
    if (const GraphicKind* kind = graphic_kind(type)) {
        const GraphicKind& k = *kind;
        proposal.ending = kind_ending(k);
        gIOdata.prompt = k.prompt;
        if (type == fourcc("zrKv")) gIOdata.packagesFlag = true;
        // The name with this kind's ending in place of the one it had. A
        // proposal that cannot be kept whole leaves the name for the user
        // to shorten.
        unsigned char proposed[256];
        if (HFS_2_PSTRING(save_name_after(current, proposal.ending), proposed))
            proposal.name = save_name_after(current, proposal.ending);
    }
    const std::string ending = proposal.ending;
    gIOdata.selectionCount = 0;
    gIOdata.saveFlag = true;
    std::optional<std::string> answer = gFileDialogs ? ask_save(gIOdata.prompt, ending, proposal) : std::nullopt;
    gIOdata.saveFlag = false;
    if (!answer || answer->empty()) return 0;
    // A typed ending of the kind is kept, and a picture's picks its format;
    // without one the kind's own is added.
    std::string chosen = *answer;
    const OSType typed = typed_save_type(type, chosen);
    if (!typed && !with_typed_ending(*answer, ending, &chosen)) return 0;
    if (typed) updated.type = typed;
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
        names.push_back(visible_name(std::filesystem::path(gIOdata.favourites[k].path).filename().string()));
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
