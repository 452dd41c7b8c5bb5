// Fuzzes the palette-library reader with the limits of the real one: any
// byte string is either refused (library untouched) or taken as a library
// whose counts are at most 63, whose colours in use are opaque, and which
// writes back to an image that reads as the same library.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "colour/palette_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto lib = std::make_unique<cpalettelib>();
    std::memset(lib.get(), 0x5A, sizeof *lib);
    const auto before = std::make_unique<cpalettelib>(*lib);
    if (!parse_cpalettelib(data, size, lib.get(), "fuzz")) {
        if (std::memcmp(lib.get(), before.get(), sizeof *lib) != 0) std::abort();
        if (size != 0 && size <= kPaletteLibraryBytes) std::abort();
        return 0;
    }
    if (size == 0 || size > kPaletteLibraryBytes) std::abort();
    if (lib->highestSlot != 1 || lib->secondWord != 0) std::abort();
    for (const cpalette& p : lib->palettes) {
        if (p.count > 63) std::abort();
        for (int j = 0; j < p.count; ++j)
            if (p.colours[j].alpha != 255) std::abort();
    }
    const std::vector<uint8_t> image = cpalettelib_image(*lib);
    auto again = std::make_unique<cpalettelib>();
    if (!parse_cpalettelib(image.data(), image.size(), again.get(), "fuzz")) std::abort();
    if (std::memcmp(again.get(), lib.get(), sizeof *lib) != 0) std::abort();
    return 0;
}
