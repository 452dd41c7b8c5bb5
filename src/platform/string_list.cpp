#include "platform/string_list.h"

#include <fstream>
#include <string>
#include <system_error>
#include <filesystem>

#include "platform/pascal_string.h"

#ifndef KORVANE_SOURCE_RESOURCES
#define KORVANE_SOURCE_RESOURCES "resources"
#endif

const char* resources_folder() {
    static const std::string folder = [] {
        std::error_code ec;
        const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // Beside the program in a build tree, else the installed copy
            // under the prefix the program was installed into.
            const std::filesystem::path folder = exe.parent_path();
            for (const std::filesystem::path& beside :
                 {folder / "resources", folder.parent_path() / "share" / "korvane" / "resources"})
                if (std::filesystem::is_directory(beside, ec)) return beside.lexically_normal().string();
        }
        return std::string(KORVANE_SOURCE_RESOURCES);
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
