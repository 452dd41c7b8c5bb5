#include "platform/string_list.h"

#include <fstream>
#include <string>
#include <system_error>
#include <filesystem>

#include "platform/pascal_string.h"

std::string resources_folder_beside(const std::string& programFolder) {
    // Beside the program, else the copy under the prefix the program was
    // installed into (the build tree links its share/korvane/resources to
    // the source tree's): nothing depends on where the program was built.
    const std::filesystem::path folder(programFolder);
    std::error_code ec;
    for (const std::filesystem::path& beside :
         {folder / "resources", folder.parent_path() / "share" / "korvane" / "resources"})
        if (std::filesystem::is_directory(beside, ec)) return beside.lexically_normal().string();
    return {};
}

const char* resources_folder() {
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : resources_folder_beside(exe.parent_path().string());
    }();
    return folder.c_str();
}

int GetIndString(unsigned char out[256], short listId, short index) {
    out[0] = 0;
    if (index < 1) return 0;
    std::ifstream file(std::string(resources_folder()) + "/strings/" + std::to_string(listId) + ".txt");
    std::string line;
    for (short i = 1; std::getline(file, line); ++i) {
        if (i < index) continue;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        pstring_from_c(out, line.c_str());
        return 1;
    }
    return 0;
}
