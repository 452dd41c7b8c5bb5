// What the browser lists: the sub-folders of a folder that hold documents
// (in themselves or one level down) and a page of the documents directly
// inside a folder. Both are in byte order of the names, so a page start
// always names the same documents.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace browser {

inline constexpr int kFolderButtons = 22;
inline constexpr int kPageSlots = 32;

// True when the name's ending makes it a document (any kind of item: a
// folder or pipe so named is listed, and shows as unreadable).
bool is_document_name(const std::string& name);

// True when the folder, or one of its direct sub-folders, holds a document.
bool folder_has_documents(const std::string& folder);

// The sub-folders (paths) of folder that hold documents, at most max, by
// name. Items named as documents are documents, never sub-folders. A folder
// that cannot be read lists nothing.
std::vector<std::string> list_document_folders(const std::string& folder, int max);

// The documents directly inside folder, by name, after the first `skip`
// documents; at most max.
std::vector<std::string> list_documents(const std::string& folder, int skip, int max);

// The last component of a path as shown to the user: bytes that are not
// UTF-8, and control characters, appear as \xNN.
std::string shown_name(const std::string& path);

}  // namespace browser
