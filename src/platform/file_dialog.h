// The open and save dialogs, as the engine and the editor ask for them.
//
// Code that needs a file from the user says only what to ask: a prompt, the
// accepted name endings (file types are name endings on Linux) and, when
// saving, a default name. Whatever shows the dialog (the GTK chooser of the
// editor, a fake in the tests) is installed once through SetFileDialogs; with
// nothing installed every dialog counts as cancelled.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/file_refs.h"
#include "platform/geometry.h"
#include "platform/save_proposals.h"

struct _cairo;  // cairo_t, without making the engine include cairo

class FileDialogs {
public:
    virtual ~FileDialogs() = default;
    // The open dialog: the path of a chosen file whose name ends in "." and one
    // of the extensions, or nothing when the user cancels.
    virtual std::optional<std::string> askOpen(const std::string& prompt,
                                               const std::vector<std::string>& extensions) = 0;
    // The save dialog: the path to write, or nothing when the user cancels.
    virtual std::optional<std::string> askSave(const std::string& prompt, const std::string& extension,
                                               const std::string& defaultName) = 0;
    // The choose-folder dialog: the chosen folder, or nothing when the user
    // cancels (or no folder chooser is offered).
    virtual std::optional<std::string> askFolder(const std::string& /*prompt*/) { return std::nullopt; }
};

// Installs the dialogs (null: none) and returns the ones installed before.
FileDialogs* SetFileDialogs(FileDialogs* dialogs);

// Where a dialog starts, the first of these that is a folder and not the
// program's own (nor inside it): the document's folder, the folder the last
// dialog of this run chose in, the user's Pictures folder, the home folder.
// Every dialog below opens at the place its caller set in gIOdata, or here
// when that place is missing or among the program's files.
struct StartFolders {
    std::string document, lastUsed, pictures, home;
};
std::string choose_start_folder(const StartFolders& candidates);
// choose_start_folder with this run's last folder, Pictures and home.
std::string dialog_start_folder(const std::string& documentFolder);

// Runs the open dialog: 1 with the chosen path in *path, 0 when cancelled.
int xMASTER_FILE_GET(const std::string& prompt, const std::vector<std::string>& extensions, std::string* path);

// Runs the save dialog with a default name: 1 with the path to write in
// *path, 0 when cancelled. The path always ends in "." + extension, so the
// saved file is found again by its type.
int xMASTER_FILE_PUT(const std::string& prompt, const std::string& extension, const std::string& defaultName,
                     std::string* path);
// The same for a save made of a file (a document): the dialog proposes
// proposed_save_name's name for it in the folder it shows.
int xMASTER_FILE_PUT(const std::string& prompt, const std::string& extension, const SaveProposal& proposal,
                     std::string* path);

// Runs the choose-folder dialog: 1 with the chosen folder in *path; 0 when
// cancelled, with *path emptied (a cancel never leaves an older answer).
int NChooseFolder(const std::string& prompt, std::string* path);

// The save dialog for a file record: the record's name is the default, the
// type's ending is the extension. On OK the chosen folder and name (as
// Mac Roman) are stored in the record with the type and 1 is returned; 0
// when cancelled, or when the chosen name has characters that Mac Roman
// lacks (reported through KV_report_error: the file would be saved under
// another name).
int xEFILE_PUT(frefinfos* file, const std::string& prompt, uint32_t type);

// A preview procedure of the dialogs' custom area: mode 0 draws the item
// (type 0 and no item: nothing chosen) into the area, mode 1 is a click in
// it. While it runs gIOdata.previewContext is the area's drawing context.
using PreviewProc = int32_t (*)(OSType type, const FSRef* item, Rect area, int16_t mode);

inline constexpr int16_t kCustomAreaWidth = 256;
inline constexpr int16_t kCustomAreaHeight = 64;

// The record every file dialog shares (the wanted types, the result and its
// name are the searches' record, gFileSearch). Results stay until the next
// dialog.
struct NavUserData {
    int16_t selectionCount = 0;
    // For the default location: 1 opens the dialog at the item's folder when
    // the item is a file. After an open dialog: 1 when a chosen folder stood
    // for the first wanted file inside it.
    bool parentFlag = false;
    bool saveFlag = false;      // a save dialog is shown
    bool packagesFlag = false;  // folders are chosen as they are
    bool hasDefaultLocation = false;
    FSRef defaultLocation;  // where the next dialog opens, when set
    int16_t customRight = 0, customBottom = 0;  // the last negotiated edges of the custom area
    PreviewProc preview = nullptr;  // its presence gives the dialogs their custom area
    int32_t previewData = 0;
    std::string prompt;  // the window title; empty for none
    // The favourite folders; the first is the application's folder.
    std::vector<FSRef> favourites;
    FSRef selection;  // the selected item, for the preview procedure
    int16_t clickX = 0, clickY = 0;  // the last click in the custom area, in its coordinates
    _cairo* previewContext = nullptr;
    // While a click in the area is handled: shows what was drawn so far and
    // makes previewContext draw into r of the area anew (null: drawing
    // during a click is not possible, previewContext is null).
    void (*previewRedraw)(Rect r) = nullptr;
};
extern NavUserData gIOdata;
// Folders every dialog offers after the application's (a program's presets).
extern std::vector<FSRef> gFavouriteFolders;

// The name an open dialog gives its filter of those endings: the kind of
// file when they are all one kind's ("Korvane documents", "Compiled trees",
// "Sounds"; "Pictures and movies" for more than three endings), else the
// endings themselves.
std::string open_filter_name(const std::vector<std::string>& endings);

// Prepares the record: wanted types {type}, no selection, no prompt, flags
// cleared, no preview; the application's folder the one favourite.
void SetUpNavUserDatas(OSType type);
// The file types a picture or movie input can be (as a name's ending gives
// them), and the same as the wanted types.
std::span<const OSType> graphic_input_types();
void SetGraphicTypeList();

// Every ending read as one of the wanted types, the filter of an open
// dialog that asks for them: a file of the type that carries any of them
// is listed ("PHOTO.TIFF", "song.aiff").
std::vector<std::string> wanted_endings();

// The open dialog of the record: the wanted types' endings filter it (no
// filter with a signature and no wanted type). 1 with the chosen item in
// gFileSearch.result (and out), 0 when cancelled. A folder chosen while the
// packages flag is clear stands for the first file of the first wanted type
// directly inside it: that file becomes the result and the packages and
// parent flags are set. Nothing is renamed. The first wanted type then
// becomes the type of what was chosen ('fold' for a folder).
int xMASTER_FILE_GET(FSRef* out, OSType signature);

// The save dialog for a picture, movie, height map, document or picture
// list made of the file the record names (the document): the name
// proposed is the record's name with the type's ending (a list's without
// one), never that file itself (proposed_save_name), and the prompt is the
// type's. A typed ending of save_endings stays (a picture's sets the
// record's type); without one the type's ending is added. 'list' makes (or
// reuses) the folder NAME# in the chosen folder and leaves the record
// named NAME in it. 1 with the record updated, 0 when cancelled or the
// list folder cannot be had (the record unchanged).
int xGRAPHIC_FILE_PUT(frefinfos* record, OSType type, PreviewProc hook);

// The endings a save dialog of that kind keeps as typed, the kind's own
// first (empty for a kind without one): for a picture every picture
// format's, which then picks the format written; for a movie its
// containers; for a sound ('AIFF', 'WAVE', 'caff', 'Sd2f') the endings of
// AIFF, WAVE and CAF, which pick the format written. Any other typed
// ending gets the kind's own appended.
std::vector<std::string> save_endings(OSType type);

// What a name typed into a save of that kind asks for by its ending: the
// file type of the ending when the kind offers it (a picture's or sound's
// format, the kind itself for the others), 0 when the name has no such
// ending. Save Picture, Export Movie and Save Sound all follow it.
OSType typed_save_type(OSType kind, const std::string& name);

// The folder a save of that kind of file was last made in this run, or "".
std::string last_save_folder(OSType type);

// Where the next dialog opens: the item of that name in the folder (name
// given, parentFlag clear and the item there), else the folder.
void xSetDefaultLoc(const FSRef* folder, const unsigned char* name, bool parentFlag);
// The item itself, or its folder with parentFlag; an item with an empty
// name or that does not exist leaves no default location.
void xSetDefaultLocfSS(const FSRef* item, bool parentFlag);

// The custom area's size negotiation: the edges the dialog offers in, the
// edges to ask for out. The first time 256 × 64; later an offered edge
// that changed and falls short is asked for again, a larger one kept.
void NavCustomizeArea(int16_t* right, int16_t* bottom);

// The custom area's two buttons, in the area's coordinates.
Rect favourite_button_rect(Rect area);
Rect recent_button_rect(Rect area);
// The favourite folders' pop-up: the chosen entry (1 the application's
// folder, n favourite n − 1) or 0.
int16_t PopUpFavoriteDir();
// Where the dialog goes for a chosen favourite-pop-up entry and for a
// chosen recent-files entry (1 based); false for none.
bool favourite_location(int16_t chosen, FSRef* folder);
bool recent_entry_location(int16_t chosen, FSRef* folder);
