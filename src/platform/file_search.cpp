/*
 * Walks folders recursively to fill a caller's array with the items a filter accepts, and chains
 * such walks with questions to the user until a file is found. A filter receives only the item, so
 * the name and types to match travel through gFileSearch and must be set before the walk.
 * App_resolveFile tries the given folder, then the program's folder, then xFile_ask.
 */
#include "platform/file_search.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/app_infos.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_names.h"
#include "platform/mac_roman.h"

// The criteria outlast a search: xBuildFileList leaves its one type here and xFolder_SearchByName
// the name it was given.
FileSearch gFileSearch;

namespace {

constexpr size_t kAliasPrefix = 6;   // characters of a link's name that must match
constexpr size_t kLongestPrompt = 255;

struct Item {
    FSRef ref;
    std::string name;
    bool folder;  // a folder, or a followed link to one
    bool link;
};

std::vector<Item> items_of(const FSRef& folder) {
    std::vector<Item> items;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder.path, ec), end; !ec && it != end; it.increment(ec)) {
        Item item{FSRef{it->path().string()}, it->path().filename().string(), false, false};
        struct stat st{};
        // lstat describes a link rather than its target, so a link to a folder starts with link
        // true and folder false. An entry that cannot be examined is left out.
        if (::lstat(item.ref.path.c_str(), &st) != 0) continue;
        item.link = S_ISLNK(st.st_mode);
        item.folder = S_ISDIR(st.st_mode);
        items.push_back(std::move(item));
    }
    std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.name < b.name; });
    return items;
}

std::string name_of(const FSRef& ref) { return std::filesystem::path(ref.path).filename().string(); }

// The first `count` UTF-8 characters of a text.
std::string leading_characters(const std::string& s, size_t count) {
    size_t end = 0, seen = 0;
    while (end < s.size()) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so counting the others counts
        // characters, and the cut falls between two of them: 2 characters of "aéb" are 3 bytes.
        if ((static_cast<unsigned char>(s[end]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++end;
    }
    return s.substr(0, end);
}

// A link is followed for the name-and-type search only, when its name starts
// like the searched-for name; a link that leads nowhere stays a file.
bool follow_link(Item* item, SearchFilter filter) {
    if (filter != matchnametypeprocptr) return false;
    const std::string& wanted = gFileSearch.searchedName;
    const size_t n = std::min(utf8_character_count(wanted), kAliasPrefix);
    // At most six characters are compared: for "picture.png" the link must begin with "pictur",
    // for "abc" with all three.
    if (leading_characters(item->name, n) != leading_characters(wanted, n)) return false;
    std::error_code ec;
    const std::filesystem::path target = std::filesystem::canonical(item->ref.path, ec);
    if (ec) return false;
    // From here the filter sees the target's path, so the target's own name and type must match,
    // not the link's.
    item->ref.path = target.string();
    item->folder = std::filesystem::is_directory(target, ec);
    return true;
}

// State of one whole search, shared by its recursion: count is the next free slot in out, which
// needs room for max entries, and stop makes the enclosing levels return too.
struct Collect {
    FSRef* out;
    int max;
    int count = 0;
    bool stop = false;
};

void collect_folders(const FSRef& folder, SearchFilter filter, int depth, Collect* c) {
    for (const Item& item : items_of(folder)) {
        if (c->stop) return;
        if (!item.folder || item.link) continue;
        if (c->count >= c->max) {
            c->stop = true;
            return;
        }
        // A folder is stored before those inside it, and one the filter refuses is still
        // descended, as a match may lie deeper.
        if (!filter || filter(item.ref)) c->out[c->count++] = item.ref;
        if (depth > 0) collect_folders(item.ref, filter, depth - 1, c);
    }
}

void collect_files(const FSRef& folder, SearchFilter filter, int32_t skip, int depth, Collect* c) {
    int32_t looked = 0;
    for (Item item : items_of(folder)) {
        if (c->stop) return;
        if (item.link) follow_link(&item, filter);
        // The index starts at 0 in each folder and counts sub-folders too. With skip 2 and the
        // items a.png, b (a folder) and c.png, c.png has index 2 and is tested; b is still
        // descended when depth allows, with the same skip.
        const int32_t index = looked++;
        if (item.folder && depth > 0) {
            collect_files(item.ref, filter, skip, depth - 1, c);
        } else {
            if (c->count >= c->max) {
                c->stop = true;
                return;
            }
            if (index >= skip && (!filter || filter(item.ref))) c->out[c->count++] = item.ref;
            if (c->count >= c->max) c->stop = true;
        }
        if (isPressed(kKeyEscape)) c->stop = true;
    }
}

bool is_wanted_type(const FSRef& item) {
    const OSType type = xFile_getType(&item);
    return std::find(gFileSearch.wantedTypes.begin(), gFileSearch.wantedTypes.end(), type) !=
           gFileSearch.wantedTypes.end();
}

// Searches into a local record, so ref keeps its value when nothing is found.
int locate_in(const FSRef& folder, int depth, FSRef* ref) {
    FSRef found;
    if (IterateFiles_searchproc(&folder, matchnametypeprocptr, &found, 0, 1, short(depth)) != 1) return 0;
    *ref = found;
    return 1;
}

}  // namespace

int matchnameprocptr(const FSRef& item) { return name_of(item) == gFileSearch.searchedName ? 1 : 0; }

int matchtypeprocptr(const FSRef& item) { return is_wanted_type(item) ? 1 : 0; }

int matchnametypeprocptr(const FSRef& item) {
    if (!is_wanted_type(item)) return 0;
    std::string name = name_of(item);
    if (name == gFileSearch.searchedName) return 1;
    if (!gFileSearch.stripExtensions) return 0;
    // Only the item's ending is removed: "photo.png" then matches a search for "photo", but a file
    // named "photo" does not match a search for "photo.png".
    xRemoveExtension(&name);
    return name == gFileSearch.searchedName ? 1 : 0;
}

int IterateFolder_searchproc(const FSRef* folder, SearchFilter filter, FSRef* out, short max, short depth) {
    if (!folder || !out || max < 1) return 0;
    Collect c{out, max};
    collect_folders(*folder, filter, depth, &c);
    return c.count;
}

int IterateFiles_searchproc(const FSRef* folder, SearchFilter filter, FSRef* out, int32_t skip, short max,
                            short depth) {
    if (!folder || !out || max < 1) return 0;
    Collect c{out, max};
    collect_files(*folder, filter, skip, depth, &c);
    return c.count;
}

int xBuildFileList(const FSRef* folder, OSType type, FSRef* out, short max, short depth) {
    gFileSearch.wantedTypes = {type};
    return IterateFiles_searchproc(folder, matchtypeprocptr, out, 0, max, depth);
}

int xFolder_SearchByName(const FSRef* folder, FSRef* out, const std::string* name, short depth, bool ask) {
    if (name) gFileSearch.searchedName = *name;
    FSRef found;
    if (IterateFolder_searchproc(folder, matchnameprocptr, &found, 1, depth) == 1) {
        if (out) *out = found;
        return 1;
    }
    if (!ask) return 0;
    std::string chosen;
    if (!NChooseFolder("Where is " + visible_name(gFileSearch.searchedName) + "?", &chosen)) return 0;
    if (out) out->path = chosen;
    return 1;
}

int xFile_Locate(FSRef* ref, const FSRef* folder, short mode, short ask) {
    if (!ref) return 0;
    gIOdata.hasDefaultLocation = false;
    // Indexed by mode; entry 0 is a filler because modes begin at 1. Mode 3 goes 3 levels deep,
    // mode 4 goes 7.
    constexpr int kDepths[] = {0, 1, 2, 3, 7};
    if (mode >= 1 && mode <= 4 && folder) {
        if (locate_in(*folder, kDepths[mode], ref)) return 1;
    } else if (mode == 5 && folder) {
        if (locate_in(*folder, 5, ref)) return 1;
        const std::filesystem::path parent = std::filesystem::path(folder->path).parent_path();
        std::error_code ec;
        // The parent's search takes in the folder again, one level down. A bare path such as
        // "Pictures" has an empty parent, which skips this step.
        if (!parent.empty() && std::filesystem::is_directory(parent, ec) && locate_in(FSRef{parent.string()}, 5, ref))
            return 1;
    } else if (mode == 6) {
        std::error_code ec;
        const std::string name = !ref->path.empty() && std::filesystem::exists(ref->path, ec) ? name_of(*ref) : " ? ";
        std::string chosen;
        if (NChooseFolder("Set directory to search " + visible_name(name), &chosen) && locate_in(FSRef{chosen}, 5, ref)) return 1;
    }
    if (ask == 2) return 0;
    return xFile_ask(ref, mode >= 1 && mode <= 5 ? folder : nullptr);
}

int xFile_ask(FSRef* out, const FSRef* startFolder) {
    // The question is about a file of that folder: the chooser opens there,
    // not where an unrelated dialog last was.
    if (startFolder && !startFolder->path.empty()) xSetDefaultLoc(startFolder, nullptr, false);
    else gIOdata.hasDefaultLocation = false;
    std::string prompt = "Where is " + visible_name(gFileSearch.searchedName) + "?";
    if (utf8_character_count(prompt) > kLongestPrompt) prompt = leading_characters(prompt, kLongestPrompt);
    std::string chosen;
    // It offers what the search wanted (a picture input's pictures and
    // movies, a sound's sounds), "All files" beside: a folder opened with
    // no filter preselects its first file, often the document itself.
    if (!xMASTER_FILE_GET(prompt, wanted_endings(), &chosen)) return 0;
    if (out) out->path = chosen;
    return 1;
}

int App_resolveFile(FSRef* found, const FSRef* folder, short searchMode, short askMode, ResolvedIn* where) {
    if (!found) return 0;
    // Written before each step, so it names the last step tried even when the answer is 0.
    if (where) *where = ResolvedIn::kFolder;
    // The 2 keeps this step from asking where the file is, as that question comes last; search
    // mode 6 still opens its folder chooser.
    if (folder && xFile_Locate(found, folder, searchMode, 2)) return 1;
    gAppInfos.messageMode = 0;
    gAppInfos.textBuffer[0] = 0;
    const char kSearching[] = "Searching for file...";
    // Length-prefixed text: byte 0 holds 21, the count without the closing NUL, and the characters
    // follow from byte 1.
    gAppInfos.textBuffer[0] = sizeof kSearching - 1;
    std::memcpy(gAppInfos.textBuffer + 1, kSearching, sizeof kSearching - 1);
    if (gAppInfos.commandProc) gAppInfos.commandProc(kShowMessageCommand, nullptr);
    if (where) *where = ResolvedIn::kApplicationFolder;
    if (!gAppInfos.applicationFolder.path.empty() && xFile_Locate(found, &gAppInfos.applicationFolder, 4, 2)) return 1;
    if (askMode == 2) return 0;
    if (where) *where = ResolvedIn::kUserChoice;
    return xFile_ask(found, folder);
}
