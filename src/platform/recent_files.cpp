/*
 * Keeps the list of recently used files in gAppInfos.recent, newest first, with recentCount
 * entries in use. App_setupfrefinfos puts a file at the front; App_OpenRecentFile looks a path up
 * and passes a listed one to App_Openfrefinfos, which opens the entry or, with Option held,
 * removes it. App_frefinfosWrite and App_frefinfosRead store and reload the list. Additions and
 * removals are also told to an optional sink, and menus are rebuilt through the RecentMenu the
 * caller passes.
 */
#include "platform/recent_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/file_access.h"
#include "platform/file_names.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/recent_files_block.h"

namespace {

// Neither object is owned or deleted here, so each must outlive its registration. Null means none
// is set: the sink calls are then skipped and the pop-up functions return 0.
RecentSink* gRecentSink = nullptr;
RecentPopUp* gRecentPopUp = nullptr;

// The lowest state App_Openfrefinfos acts on. It also sets an entry to 0, below this, to mark it
// for removal.
constexpr int16_t kStateUsable = 2;

bool exists_in_folder(const frefinfos& f) {
    // stat follows links, so a link to an ordinary file counts as present.
    struct stat st{};
    return ::stat(frefinfos_path(&f).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool same_file(const frefinfos& a, const frefinfos& b) {
    // Folder paths are compared as text, so two spellings of one folder make two files. The
    // lengths are compared before the characters, which keeps memcmp inside both names.
    return a.parent.path == b.parent.path && a.name[0] == b.name[0] && std::memcmp(a.name + 1, b.name + 1, a.name[0]) == 0;
}

void mark_only(RecentMenu* menu, int entry) {
    for (int k = 0; k < gAppInfos.recentCount; ++k) menu->setMark(kRecentFileCommand + k, k == entry);
}

void tell_sink_added(const frefinfos& f) {
    if (gRecentSink) gRecentSink->add(frefinfos_path(&f), mime_type_of_file_type(f.type));
}

void tell_sink_removed(const frefinfos& f) {
    if (gRecentSink && f.name[0] != 0) gRecentSink->remove(frefinfos_path(&f));
}

// Hands the file to the command procedure, its type first of the wanted ones.
void open_entry(frefinfos& entry) {
    if (!gAppInfos.commandProc) return;
    // Element 0 is written next and must exist; any further wanted types stay as they are.
    if (gFileSearch.wantedTypes.empty()) gFileSearch.wantedTypes.resize(1);
    gFileSearch.wantedTypes[0] = entry.type;
    gAppInfos.commandProc(int32_t(fourcc("ofsr")), &entry);
}

}  // namespace

// Returns the sink set before, so that a caller can put it back later.
RecentSink* SetRecentSink(RecentSink* sink) {
    RecentSink* before = gRecentSink;
    gRecentSink = sink;
    return before;
}

RecentPopUp* SetRecentPopUp(RecentPopUp* popUp) {
    RecentPopUp* before = gRecentPopUp;
    gRecentPopUp = popUp;
    return before;
}

std::string mime_type_of_file_type(OSType type) {
    if (type == fourcc("zrKv")) return "application/x-korvane-document";
    if (type == fourcc("ecpl")) return "application/x-korvane-palettes";
    // Compiled trees are recognised by how their ending starts, not by a single type.
    if (ending_of_type(type).starts_with("cp")) return "application/x-korvane-compiled-tree";
    return "application/octet-stream";
}

void App_Initfrefinfos() {
    gAppInfos.recentCount = 0;
    for (frefinfos& f : gAppInfos.recent) {
        // Clearing these two fields is enough: App_Openfrefinfos refuses state 0 and
        // recent_command_path an empty name.
        f.state = 0;
        f.name[0] = 0;
    }
}

int32_t App_frefinfosWrite(int fork, int32_t offset) {
    const int count = std::clamp<int>(gAppInfos.recentCount, 0, kRecentFiles);
    // Shortening the list with Shift lowers only the count, so records past it may still hold old
    // files; they are blanked here before the block is built.
    for (int k = count; k < kRecentFiles; ++k) gAppInfos.recent[k] = frefinfos{};
    const std::vector<uint8_t> block = encode_recent_block(gAppInfos.recent, count);
    if (PBfFile_Write(fork, int32_t(block.size()), block.data(), offset) != 0) return -1;
    // The offset just past the block, where a caller can go on writing; -1 above means the write
    // failed.
    return offset + int32_t(block.size());
}

void App_frefinfosRead(int fork, int32_t offset) {
    std::vector<uint8_t> bytes(kLargestRecentBlock);
    const int32_t got = PBfFile_Read(fork, int32_t(bytes.size()), bytes.data(), offset);
    // A short read leaves only the bytes that arrived, and a failed one an empty block for the
    // decoder.
    bytes.resize(got > 0 ? size_t(got) : 0);
    const RecentBlock block = decode_recent_block(bytes);
    App_Initfrefinfos();
    for (int k = 0; k < block.count; ++k) {
        const frefinfos& f = block.records[k];
        // Files that have gone are dropped and the rest close up in order: if the second of three
        // is missing, records 0 and 2 land in places 0 and 1.
        if (f.name[0] == 0 || !exists_in_folder(f)) continue;
        frefinfos& kept = gAppInfos.recent[gAppInfos.recentCount++];
        kept = f;
        const FSRef item{frefinfos_path(&f)};
        // The type is taken from the file as it is now and replaces the stored one.
        kept.type = xFile_getType(&item);
        kept.state = kFileFound;
    }
}

void App_setupfrefinfos(RecentMenu* menu, const frefinfos* file) {
    if (!file || file->name[0] == 0) return;
    AppInfos& a = gAppInfos;
    // The count bounds the indexing below, so it is first brought within the array.
    a.recentCount = int16_t(std::clamp<int>(a.recentCount, 0, kRecentFiles));
    // The file goes first, most recent; one already listed leaves its place
    // (opened again from the list too), any other pushes the last one out
    // of a full list.
    int at = -1;
    for (int k = 0; k < a.recentCount && at < 0; ++k)
        if (same_file(a.recent[k], *file)) at = k;
    if (at < 0) {
        // For a new file this is the first free place, 3 when three are listed, or the last place
        // when the list is full.
        at = std::min<int>(a.recentCount, kRecentFiles - 1);
        a.recentCount = int16_t(std::min(a.recentCount + 1, kRecentFiles));
    }
    for (int k = at; k > 0; --k) a.recent[k] = a.recent[k - 1];
    a.recent[0] = *file;
    // The state is only ever raised: a record that arrives with a higher one keeps it.
    a.recent[0].state = std::max<int16_t>(a.recent[0].state, kFileFound);
    tell_sink_added(*file);
    if (menu) {
        menu->rebuild();
        mark_only(menu, 0);
        menu->redrawMenuBar();
    }
}

int recent_record_of_path(const std::string& path, frefinfos* out) {
    const std::filesystem::path p(path);
    const std::string leaf = p.filename().string();
    // A relative path has no fixed folder to record, and a path ending in a slash has an empty
    // last part. On each refusal out is left untouched.
    if (!p.is_absolute() || leaf.empty() || leaf == "." || leaf == "..") return 0;
    frefinfos f{};
    if (!HFS_2_PSTRING(leaf, f.name)) {
        KV_report_error(name_not_kept_message(leaf));
        return 0;
    }
    f.parent = FSRef{p.parent_path().string()};
    const FSRef item{path};
    f.type = xFile_getType(&item);
    *out = f;
    return 1;
}

std::string recent_command_path(int32_t command) {
    // Menu commands are numbered in list order from kRecentFileCommand, so that number plus 2 is
    // the third entry.
    const int k = command - kRecentFileCommand;
    if (k < 0 || k >= std::clamp<int>(gAppInfos.recentCount, 0, kRecentFiles)) return {};
    const frefinfos& entry = gAppInfos.recent[k];
    return entry.name[0] != 0 ? frefinfos_path(&entry) : std::string();
}

void App_OpenRecentFile(const std::string& path, RecentMenu* menu) {
    AppInfos& a = gAppInfos;
    int found = -1;
    for (int k = 0; k < std::clamp<int>(a.recentCount, 0, kRecentFiles) && found < 0; ++k)
        if (a.recent[k].name[0] != 0 && frefinfos_path(&a.recent[k]) == path) found = k;
    // With Option the entry goes, whether its file is there or not.
    if (found >= 0 && a.optionKey) {
        App_Openfrefinfos(int16_t(found), menu);
        return;
    }
    struct stat st{};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
        alert_user_text(missing_files_message({path}));
        return;
    }
    if (found >= 0) {
        App_Openfrefinfos(int16_t(found), menu);
        return;
    }
    // Removed from the list since the menu was shown: still its own file.
    frefinfos file{};
    // Option asks for removal, and with no entry in the list there is nothing to remove, so the
    // file is not opened either.
    if (a.optionKey || !recent_record_of_path(path, &file)) return;
    file.state = kFileFound;
    open_entry(file);
}

void App_Openfrefinfos(int16_t index, RecentMenu* menu) {
    AppInfos& a = gAppInfos;
    if (index < 0 || index >= a.recentCount || index >= kRecentFiles) return;
    frefinfos& entry = a.recent[index];
    if (entry.state < kStateUsable) return;
    if (!a.optionKey) {
        open_entry(entry);
        return;
    }
    // The sink is told first, while entry still names this file; the loop below moves the next
    // record into its place.
    tell_sink_removed(entry);
    entry.state = 0;
    for (int k = 0; k < a.recentCount; ++k) {
        if (a.recent[k].state >= kStateUsable) continue;
        for (int j = k; j + 1 < a.recentCount; ++j) a.recent[j] = a.recent[j + 1];
        a.recent[a.recentCount - 1] = frefinfos{};
        --a.recentCount;
        break;
    }
    // Shift also removes the entries after the chosen one, which have moved up to start at index.
    // With five entries and index 2, four remain after the first removal, places 2 and 3 are
    // reported to the sink, and two entries stay.
    if (a.shiftKey && index < a.recentCount) {
        for (int k = index; k < a.recentCount; ++k) tell_sink_removed(a.recent[k]);
        a.recentCount = index;
    }
    if (menu) {
        menu->rebuild();
        // Clears the marks of all kRecentFiles places, not just those in use, because the count
        // has just shrunk.
        for (int k = 0; k < kRecentFiles; ++k) menu->setMark(kRecentFileCommand + k, false);
    }
}

int App_Getfrefinfos_Name(int16_t index, unsigned char* buffer) {
    unsigned char* text = gAppInfos.textBuffer;
    // The shared text buffer receives the name whether or not buffer is given. A bad index leaves
    // it empty and buffer unchanged.
    text[0] = 0;
    if (index < 0 || index >= kRecentFiles) return 0;
    std::memcpy(text, gAppInfos.recent[index].name, sizeof gAppInfos.textBuffer);
    pstring_cut(text, kRecentMenuNameLength);
    // Skipped when the caller passed the shared buffer itself, as memcpy must not be given
    // overlapping memory.
    if (buffer && buffer != text) std::memcpy(buffer, text, size_t(text[0]) + 1);
    return 1;
}

std::string recent_menu_label(int index) {
    if (index < 0 || index >= std::clamp<int>(gAppInfos.recentCount, 0, kRecentFiles)) return {};
    std::string bytes;
    PSTRING_2_HFS(gAppInfos.recent[index].name, &bytes);
    // The cut comes after conversion and escaping, so the limit applies to the text as shown.
    return text_cut_to_letters(visible_name(bytes), kRecentMenuNameLength);
}

int16_t recent_popup_choose(const std::vector<std::string>& texts) {
    return gRecentPopUp ? gRecentPopUp->choose(texts) : 0;
}

int16_t App_frefinfosPopUp() {
    if (!gRecentPopUp) return 0;
    std::vector<std::string> names;
    // Labels are added in list order with none left out, so a label's position is also its entry's
    // index.
    for (int k = 0; k < std::clamp<int>(gAppInfos.recentCount, 0, kRecentFiles); ++k) names.push_back(recent_menu_label(k));
    return gRecentPopUp->choose(names);
}
