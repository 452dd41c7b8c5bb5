// Searching folders for sub-folders, for files of wanted types and for a
// file of a given name and type, asking the user as a last resort.
//
// Items are visited in byte order of their names, so a search and its
// "skip" count give the same answer on every run. A symbolic link is an
// alias: it is followed only where the name rule below allows, and a link
// that leads nowhere is a plain file, never descended. Depth bounds every
// descent, so a link loop ends there too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_refs.h"

// What the searches look for (the file dialogs' record holds one).
struct FileSearch {
    std::vector<OSType> wantedTypes;
    std::string searchedName;      // UTF-8
    bool stripExtensions = false;  // a name may match without its ending
    FSRef result;
    std::string resultName;
};
extern FileSearch gFileSearch;

// A filter answers 1 to accept an item.
using SearchFilter = int (*)(const FSRef& item);
int matchnameprocptr(const FSRef& item);      // the searched-for name exactly
int matchtypeprocptr(const FSRef& item);      // a wanted type
int matchnametypeprocptr(const FSRef& item);  // both, with the ending rule

// Sub-folders, depth first, those the filter accepts (all without one);
// descends depth levels into every sub-folder. At most max; max < 1 finds none.
int IterateFolder_searchproc(const FSRef* folder, SearchFilter filter, FSRef* out, short max, short depth);

// Files the filter accepts, descending depth levels; in each folder the first
// `skip` items are passed over. At most max; Escape ends the search with what
// was found.
int IterateFiles_searchproc(const FSRef* folder, SearchFilter filter, FSRef* out, int32_t skip, short max,
                            short depth);

// Files of the one type, the wanted types becoming that type.
int xBuildFileList(const FSRef* folder, OSType type, FSRef* out, short max, short depth);

// The first folder of the name (when given, it becomes the searched-for
// name) to the depth; 1 when found. When not found and ask is set, the user
// chooses a folder: 1 with it in out, 0 when cancelled.
int xFolder_SearchByName(const FSRef* folder, FSRef* out, const std::string* name, short depth, bool ask);

// Looks for the wanted file of the searched-for name: modes 1 to 4 search the
// folder 1, 2, 3 or 7 levels deep; 5 the folder, then its parent, 5 levels;
// 6 a folder the user chooses, 5 levels; other modes search nothing. Not
// found: asks the user unless ask is 2. 1 with the file in ref.
int xFile_Locate(FSRef* ref, const FSRef* folder, short mode, short ask);

// "Where is NAME?": 1 with the file the user chose in out, else 0. The
// chooser opens in the folder given (where the file was looked for: the
// document's), else where the next dialog would.
int xFile_ask(FSRef* out, const FSRef* startFolder = nullptr);

// The command that shows the application record's text in the document
// window's message line.
inline constexpr int32_t kShowMessageCommand = 504;

// Looks for a moved file (the searched-for name and wanted types): in the
// folder with the search mode, then, telling the user "Searching for
// file...", in the program's folder 7 levels deep; then asks unless askMode
// is 2. 1 with the file in found; where, when not null, tells which step
// found it (the caller checks a file found by a search against that folder).
enum class ResolvedIn { kFolder, kApplicationFolder, kUserChoice };
int App_resolveFile(FSRef* found, const FSRef* folder, short searchMode, short askMode, ResolvedIn* where = nullptr);
