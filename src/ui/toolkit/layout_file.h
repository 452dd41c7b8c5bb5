// Window-layout files: a 140-byte header and 120-byte item records, every
// field big-endian. Read from untrusted bytes: a layout is taken whole or
// refused with a clear error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/byte_stream.h"
#include "ui/toolkit/item_records.h"

class uitem;

inline constexpr size_t kLayoutHeaderBytes = 140;
inline constexpr size_t kLayoutRecordBytes = 120;

// The header of a layout file.
struct UISETHeader {
    int16_t firstWord = 0;
    int16_t count = 0;
    int16_t layered = 0;
    int16_t version = 0;
    int16_t contentWidth = 0;
    int16_t contentHeight = 0;
    Rect bounds = {};
    uint8_t masks[4][4] = {};
    normalcolor colours[5] = {};
    int16_t texturePreset = 0;
    unsigned char name[64] = {};
};

// What each kind makes: the class, the least entry count, the fields forced
// at conversion, whether the command word is kept.
struct ItemKindRow {
    uint8_t kind;
    const char* className;
    int16_t leastEntries;    // entries below it are raised to it (0: no rule)
    int16_t classWord;       // the class word after construction
    bool keepsCommand;       // the record's command word is kept
    bool numberLook;         // colours and font number forced (number fields)
    bool numberLimits;       // kind words are the float minimum and maximum
    bool editsOwnText;       // the data pointer is the item's own text
    bool dropsCommandData;   // command and data pointer are 0 after construction
    std::unique_ptr<uitem> (*make)(const e_uiallinfos& record);
};
extern const ItemKindRow kItemKindTable[kItemKinds];

// The forced look of number fields.
inline constexpr normalcolor kNumberFieldColour1 = {255, 0, 0, 40};
inline constexpr normalcolor kNumberFieldColour2 = {255, 192, 192, 192};

// Reads the header at the reader's position; the format version. The five
// colours get alpha 255.
short ReadUISETHeader(ByteReader& in, UISETHeader* out);

// Converts the 120 bytes at offset into a fresh record for the format version.
void ReadUITEMdata(std::span<const uint8_t> file, short version, size_t offset, e_uiallinfos* out);

// A whole layout: its header and its records, converted.
struct ParsedLayout {
    UISETHeader header;
    std::vector<e_uiallinfos> records;
};

// Refuses, with a sentence in error, a file shorter than its header, a
// negative item count, or more items than the file holds records.
bool parse_layout(std::span<const uint8_t> file, ParsedLayout* out, std::string* error);

// The item the record's kind makes (a kind above 14 makes a box and reads
// back as 0), with its least entry count and class word applied.
std::unique_ptr<uitem> make_item(e_uiallinfos* record);

// The float of a kind word.
float kind_word_float(uint32_t word);
