// The palette library: 64 palette slots kept for the whole run, and its
// file. The file is the library record as it stands, big-endian, with no
// header: slot k at offset 260·k, then the two state words (written as 0),
// 16,648 bytes in all. On Linux the file type is the name ending ".ecpl".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/palette.h"
#include "platform/four_char_code.h"

inline constexpr size_t kPaletteLibraryBytes = 16648;
inline constexpr char kPaletteLibraryExtension[] = "ecpl";
inline constexpr char kPaletteLibraryDefaultName[] = "Palettes";

// All 64 counts 0 (colours untouched), slots 0..11 the built-ins 0..11,
// state words 1 and 0.
void init_cpalettelib(cpalettelib* lib);

// The 16,648-byte file image of lib, state words written as 0.
std::vector<uint8_t> cpalettelib_image(const cpalettelib& lib);

// Takes a file's bytes as a library. A file shorter than the library is
// read as far as it goes and the rest is 0. Every count above 63 becomes 63,
// counts of 0 or below stay (empty), the colours in use become opaque, and
// the state words become 1 and 0. An empty or longer file is not a library:
// 0 with a message naming `name` and the sizes, lib untouched. 1 on success.
int parse_cpalettelib(const uint8_t* data, size_t size, cpalettelib* lib, const std::string& name);

// Reads the library file at path into lib: 1 on success; 0, with a message
// (KV_last_error) and lib untouched, when the file cannot be opened or read
// or is not a library.
int read_cpalettelib(cpalettelib* lib, const std::string& path);

// Asks for a library file ("Open palette lib...", files ending in .ecpl) and
// reads it as read_cpalettelib does. 0 when the user cancels. When chosen is
// not null it receives the chosen path.
int sf_read_cpalettelib(cpalettelib* lib, std::string* chosen);

// Asks where to save ("Save palette lib as ...", default name "Palettes")
// and writes lib there through an atomic save. 1 when the file was written,
// after which both state words of lib are 0; 0 when the user cancels or the
// save fails (the old file and lib's state words stay). The creator code has
// no meaning on Linux and is ignored.
int sf_write_cpalettelib(cpalettelib* lib, OSType creator);

// Stores a copy of p into the first empty slot (count 0 or below) among
// slots 0..n−1 and returns it; when they are all in use, overwrites slot
// n−1 and returns −1. n above 64 counts as 64; n below 1 stores nothing and
// returns −2. Raises the highest-slot word to the slot used.
int store_cpalette(cpalettelib* lib, const cpalette* p, short n);

// Empties a slot (its colours stay); slots outside 0..63 are ignored.
void delete_cpalette(cpalettelib* lib, int slot);
