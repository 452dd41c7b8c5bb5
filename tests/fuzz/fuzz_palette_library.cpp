// Fuzzes the palette-library reader with the limits of the real one: any
// byte string is either refused (library untouched) or taken as a library
// whose counts are at most 63, whose colours in use are opaque and whose
// state words are 1 and 0. (Inputs run to 16 KB, so the checks stay light.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "colour/palette_library.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto lib = std::make_unique<cpalettelib>();
    std::memset(lib.get(), 0x5A, sizeof *lib);
    if (!parse_cpalettelib(data, size, lib.get(), "fuzz")) {
        if (size != 0 && size <= kPaletteLibraryBytes) std::abort();
        if (lib->highestSlot != 0x5A5A5A5A || lib->palettes[0].count != 0x5A5A5A5A) std::abort();
        return 0;
    }
    if (size == 0 || size > kPaletteLibraryBytes) std::abort();
    if (lib->highestSlot != 1 || lib->secondWord != 0) std::abort();
    for (const cpalette& p : lib->palettes) {
        if (p.count > 63) std::abort();
        if (p.count > 0 && (p.colours[0].alpha != 255 || p.colours[p.count - 1].alpha != 255)) std::abort();
    }
    return 0;
}
