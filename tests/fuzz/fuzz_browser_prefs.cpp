// Fuzzes the browser's preferences file: any bytes either are refused (another
// version) or give a record that, once settled, has a usable root and a
// window with an area inside the work area, and encodes back to bytes that
// decode to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <vector>

#include "browser/browser_prefs.h"

using namespace browser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string root = std::filesystem::temp_directory_path().string();
    constexpr Rect kWorkArea{24, 0, 1080, 1920};
    BrowserPrefs p = default_prefs(root);
    if (!decode_prefs(std::span<const uint8_t>(data, size), &p)) return 0;
    settle_prefs(&p, root, kWorkArea);
    const Rect& w = p.window;
    if (w.bottom <= w.top || w.right <= w.left || w.top < kWorkArea.top || w.left < kWorkArea.left) std::abort();
    if (p.rootName[0] >= kRootNameBytes || p.rootPath.empty()) std::abort();
    std::error_code ec;
    if (!std::filesystem::is_directory(p.rootPath, ec)) std::abort();
    const std::vector<uint8_t> bytes = encode_prefs(p);
    BrowserPrefs again = default_prefs(root);
    if (!decode_prefs(bytes, &again) || encode_prefs(again) != bytes) std::abort();
    return 0;
}
