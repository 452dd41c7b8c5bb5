#include "platform/file_dialog.h"

#include <cctype>
#include <cstring>
#include <filesystem>

#include "platform/error_report.h"
#include "platform/file_names.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"

namespace {

FileDialogs* gFileDialogs = nullptr;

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
        KV_report_error("The name \"" + path.filename().string() +
                        "\" cannot be kept by Korvane. Choose a name without unusual characters.");
        return 0;
    }
    std::memcpy(file->name, name, sizeof name);
    file->parent.path = path.parent_path().string();
    file->type = type;
    file->state = 0;
    return 1;
}
