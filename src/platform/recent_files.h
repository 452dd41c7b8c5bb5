// The recent-files list of the application record: 24 file records, entry
// 0 the most recent, kept in the preferences file as one block, shown as
// the Recent menu (commands 888,000 + n) and as a pop-up in the file dialogs.
//
// Every file recorded here is also offered to the desktop's list of recent
// files through a RecentSink; that list is never read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_refs.h"

inline constexpr int32_t kRecentFileCommand = 888000;
inline constexpr int kRecentMenuNameLength = 63;

// What the Recent menu and the recent-files pop-up show for entry `index`:
// the file's name (UTF-8, whatever form the record keeps it in) shown as
// every name is (visible_name), cut to kRecentMenuNameLength letters with
// "…" as the last; empty past the list.
std::string recent_menu_label(int index);

// The Recent menu as the list needs it (the menu bar implements it).
class RecentMenu {
public:
    virtual ~RecentMenu() = default;
    // Rebuilds the menu's items from the list.
    virtual void rebuild() = 0;
    // Puts or clears the check mark of the item with the command; a command
    // that is not in the menu is skipped.
    virtual void setMark(int32_t command, bool on) = 0;
    virtual void redrawMenuBar() = 0;
};

// The desktop's list of recent files.
class RecentSink {
public:
    virtual ~RecentSink() = default;
    virtual void add(const std::string& path, const std::string& mimeType) = 0;
    virtual void remove(const std::string& path) = 0;
};

// Installs the desktop list (null: none) and returns the one before.
RecentSink* SetRecentSink(RecentSink* sink);

// The pop-up of recent files: the chosen item (1 based), 0 for none.
class RecentPopUp {
public:
    virtual ~RecentPopUp() = default;
    virtual int16_t choose(const std::vector<std::string>& names) = 0;
};
RecentPopUp* SetRecentPopUp(RecentPopUp* popUp);
// Runs the installed pop-up on any texts (the file dialogs' favourites):
// the chosen item (1 based), 0 for none or with no pop-up installed.
int16_t recent_popup_choose(const std::vector<std::string>& texts);

// The MIME type of a file type: our documents, compiled trees and palettes.
std::string mime_type_of_file_type(OSType type);

// Empties the list.
void App_Initfrefinfos();

// Writes the block at offset; returns the offset after it, or −1 when the
// write failed.
int32_t App_frefinfosWrite(int fork, int32_t offset);

// Reads the block at offset and keeps, in order, the entries whose files
// still exist, with their types taken anew and state 3.
void App_frefinfosRead(int fork, int32_t offset);

// Records a file as recent: an entry of the same folder and name is
// replaced in its place, else the file becomes entry 0 (the oldest falls off
// a full list).
void App_setupfrefinfos(RecentMenu* menu, const frefinfos* file);

// The record of the file at a UTF-8 path, for App_setupfrefinfos: 0 (with a
// message) when its name cannot be held in Mac Roman, or the path is not
// absolute.
int recent_record_of_path(const std::string& path, frefinfos* out);

// Opens entry index ('ofsr' to the command procedure); with Option held
// removes it, with Option and Shift also every later entry.
void App_Openfrefinfos(int16_t index, RecentMenu* menu);

// Opens the recent file at path, as its menu item does: the item is bound
// to its file, never to a place in a list that may have changed since it
// was shown. An entry of the list with that path is opened (or removed,
// with Option) as App_Openfrefinfos does; a file no longer there is said
// to be gone in the alert and nothing opens.
void App_OpenRecentFile(const std::string& path, RecentMenu* menu);

// The path of the file of a Recent menu command, empty when the list has
// no such entry.
std::string recent_command_path(int32_t command);

// The entry's name, at most 63 characters, in the shared text buffer (and
// in buffer when given, 256 bytes). 0 for an index outside the list.
int App_Getfrefinfos_Name(int16_t index, unsigned char* buffer);

// The pop-up of recent files at the pointer: the chosen item (1 based) or 0.
int16_t App_frefinfosPopUp();
