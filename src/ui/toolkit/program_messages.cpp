/*
 * Turns messages from outside and document paths into calls of the program's one command
 * procedure, and passes files to other programs through the installed launcher. Incoming blocks
 * are checked for length and content before a command runs. File blocks borrow the recent-files
 * codec in both directions, so the layout that encode_opcode_file_block writes is the one
 * opcode_file_block_record takes apart. Opening a file first sets the wanted type in gFileSearch,
 * then sends the command with the address of a local record.
 */
#include "ui/toolkit/program_messages.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>

#include "platform/app_infos.h"
#include "platform/file_access.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/recent_files_block.h"

namespace {

ProgramLauncher* gLauncher = nullptr;

// Without a command procedure the command is dropped and the answer is 0, which callers here
// cannot tell from a command that ran; they ignore the answer.
int32_t command(int32_t code, void* data) {
    return gAppInfos.commandProc ? gAppInfos.commandProc(code, data) : 0;
}

// Replaces the first wanted type only; the others keep their places.
void want_first(OSType type) {
    if (gFileSearch.wantedTypes.empty()) gFileSearch.wantedTypes.push_back(type);
    else gFileSearch.wantedTypes[0] = type;
}

// Highest byte first whatever the host's order, as opcode_block_command reads it.
void put_u32(std::vector<uint8_t>* out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out->push_back(static_cast<uint8_t>(v >> shift));
}

bool takes_memory_record(int32_t code) {
    // These commands carry the address of a record of this process, never
    // bytes from outside: a file record (with its folder) only comes
    // through 'opcf', and a menu only from our own menu bar.
    return code == kCommandOpenFile || code == kCommandOpenFileSpec || code == int32_t(fourcc("madj"));
}

}  // namespace

// Ownership stays with the caller: the launcher is never deleted here, and the previous one is
// returned so that it can be put back. Null removes it.
ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher) {
    ProgramLauncher* previous = gLauncher;
    gLauncher = launcher;
    return previous;
}

// With no launcher to ask, a program counts as installed, while OpenApplication then answers
// kErrNoProgram.
bool OutsideProgramInstalled(OSType signature) { return !gLauncher || gLauncher->installed(signature); }

int32_t opcode_block_command(std::span<const uint8_t> block) {
    if (block.size() < 4) return 0;
    // The bytes are widened to unsigned first: a first byte of 128 or more, shifted by 24 as an
    // int, would not fit.
    return static_cast<int32_t>((uint32_t(block[0]) << 24) | (uint32_t(block[1]) << 16) | (uint32_t(block[2]) << 8) |
                                uint32_t(block[3]));
}

int HandleOpcodeBlock(std::span<const uint8_t> block) {
    if (block.size() < 4) return kErrEventNotHandled;
    // The command gets a buffer of fixed size: a short block is padded with zeros, a long one cut,
    // so a reader of the data stays within kOpcodeBlockBytes − 4 bytes.
    uint8_t buffer[kOpcodeBlockBytes] = {};
    std::memcpy(buffer, block.data(), std::min(block.size(), kOpcodeBlockBytes));
    const int32_t code = opcode_block_command(block);
    if (takes_memory_record(code)) return kErrEventNotHandled;
    // The buffer is zeroed, but zeros that were never sent are no selector or notch count.
    if (block.size() - 4 < command_data_bytes(code)) return kErrEventNotHandled;
    // The command's own answer is dropped: 0 means that the block was passed on, not that the
    // command succeeded.
    command(code, buffer + 4);
    return 0;
}

// The least data a command must bring after its four code bytes; 'mtxH' thus needs a block of at
// least 6 bytes. 0 sets no minimum and does not say that the command takes no data.
size_t command_data_bytes(int32_t command) {
    if (command == int32_t(fourcc("mtxH"))) return sizeof(int16_t);
    if (command == int32_t(fourcc("MWdx")) || command == int32_t(fourcc("MWdy"))) return sizeof(long);
    return 0;
}

// Copies the bytes unchanged and adds no code, so data must already begin with the four code bytes
// that HandleOpcodeBlock expects.
std::vector<uint8_t> encode_opcode_block(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
}

std::vector<uint8_t> encode_opcode_file_block(OSType code, const frefinfos& file) {
    const std::vector<uint8_t> recent = encode_recent_block(&file, 1);
    std::vector<uint8_t> out;
    out.reserve(kOpcodeFileBytes + recent.size() - kRecentTableBytes);
    put_u32(&out, code);
    // Of the encoded table only the first record is sent; the empty places after it are skipped
    // and the trailer with the folder follows directly.
    out.insert(out.end(), recent.begin(), recent.begin() + kRecentRecordBytes);
    out.insert(out.end(), recent.begin() + kRecentTableBytes, recent.end());
    return out;
}

namespace {

// The file an 'opcf' block names, if the codec takes it.
std::optional<frefinfos> opcode_file_block_record(std::span<const uint8_t> block) {
    if (block.size() < kOpcodeFileBytes) return std::nullopt;
    // The record is the first of a recent-files block, its folder the
    // block's trailer: the codec then checks the name and the path.
    // The table is sized once for both: growing it by the trailer gave
    // GCC's link-time optimiser a path that reads past the old table.
    const std::span<const uint8_t> trailer = block.subspan(kOpcodeFileBytes);
    // Rebuilds the full table that the codec expects, with the sent record in the first place and
    // zeros in the others.
    std::vector<uint8_t> table(kRecentTableBytes + trailer.size(), 0);
    std::memcpy(table.data(), block.data() + 4, kFileRecordBytes);
    std::copy(trailer.begin(), trailer.end(), table.begin() + kRecentTableBytes);
    const RecentBlock decoded = decode_recent_block(table);
    // name is a Pascal string, so a zero first byte is an empty name.
    if (decoded.count != 1 || decoded.records[0].name[0] == 0) return std::nullopt;
    return decoded.records[0];
}

}  // namespace

std::string opcode_file_block_path(std::span<const uint8_t> block) {
    const std::optional<frefinfos> file = opcode_file_block_record(block);
    return file ? frefinfos_path(&*file) : std::string();
}

int HandleOpcodeFileBlock(std::span<const uint8_t> block) {
    std::optional<frefinfos> record = opcode_file_block_record(block);
    if (!record) return kErrEventNotHandled;
    // The command receives the address of this local copy, so the record is valid only until the
    // call returns.
    frefinfos file = *record;
    want_first(file.type);
    command(kCommandOpenFile, &file);
    return 0;
}

bool OpenDocumentPath(const std::string& path) {
    if (gAppInfos.singleDocument) command(kCommandNewDocument, nullptr);
    std::error_code ec;
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    if (ec || !std::filesystem::exists(p, ec) || ec) return false;
    // Normalising works on the text alone: "/a/b/../c" gives the folder "/a" and the name "c",
    // without following links.
    const std::filesystem::path parent = p.lexically_normal().parent_path();
    const std::string leaf = p.lexically_normal().filename().string();
    // True although nothing is opened: the path exists, so OpenDocumentPaths must not list it as
    // missing.
    if (!is_single_file_name(leaf)) return true;
    frefinfos file{};
    HFS_2_PSTRING(leaf, file.name);
    file.parent = FSRef{parent.string()};
    const FSRef ref{p.lexically_normal().string()};
    file.type = xFile_getType(&ref);
    file.state = kFileFound;
    want_first(file.type);
    command(kCommandOpenFile, &file);
    return true;
}

int OpenDocumentPaths(const std::vector<std::string>& paths) {
    std::vector<std::string> missing;
    for (const std::string& path : paths)
        if (!OpenDocumentPath(path)) missing.push_back(path);
    // Once the others are open, the window names the missing ones, so that
    // a mistyped name is not taken for an empty start.
    if (!missing.empty()) alert_user_text(missing_files_message(missing));
    return 0;
}

// Looks up a program's bus name in a text with one entry to a line: four code characters, a space,
// the name, and after '#' a remark. The first line with this signature and a valid name wins; one
// with an invalid name is passed over, and a later line may still answer. Empty when none fits.
std::string outside_program_bus_name(const std::string& text, OSType signature) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.resize(hash);
        // Six characters are the least that can hold the code, the space and a name.
        if (line.size() < 6 || line[4] != ' ') continue;
        const OSType code = (OSType(uint8_t(line[0])) << 24) | (OSType(uint8_t(line[1])) << 16) |
                            (OSType(uint8_t(line[2])) << 8) | OSType(uint8_t(line[3]));
        if (code != signature) continue;
        std::string name = line.substr(5);
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
        while (!name.empty() && blank(name.front())) name.erase(name.begin());
        while (!name.empty() && blank(name.back())) name.pop_back();
        // A bus name: dotted elements of letters, digits, '_' and '-'.
        const bool valid = !name.empty() && name.size() <= 255 && name.find('.') != std::string::npos &&
                           name.front() != '.' && name.back() != '.' && name.find("..") == std::string::npos &&
                           std::all_of(name.begin(), name.end(), [](char c) {
                               // isalnum is undefined for negative values, which a plain char
                               // above 127 may be.
                               return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
                           });
        if (valid) return name;
    }
    return {};
}

// A message with a parameter does nothing, yet is answered with 0 like one that was carried out.
int HandleQuitMessage(bool hasParameter) {
    if (!hasParameter) command(int32_t(fourcc("quit")), nullptr);
    return 0;
}

int HandlePreferencesMessage(bool hasParameter) {
    if (!hasParameter) command(int32_t(fourcc("pref")), nullptr);
    return 0;
}

// Starts nothing: it only asks the launcher whether the program is present.
int OpenApplication(OSType signature) {
    if (!gLauncher || !gLauncher->present(signature)) return kErrNoProgram;
    return 0;
}

// Tries three ways in turn: a program that is present is sent the file as a block, and its answer
// is final; otherwise the program is launched with the file's path; failing that, the file goes to
// the default opener.
int OpenEfileSelection(const frefinfos* file, OSType signature) {
    if (!file || !gLauncher) return kErrNoProgram;
    if (OpenApplication(signature) == 0) return gLauncher->send_file(signature, encode_opcode_file_block(fourcc("ofsr"), *file));
    std::string name;
    PSTRING_2_HFS(file->name, &name);
    FSRef found;
    if (!MakeFileFSRef(&file->parent, name, &found)) return kErrNoProgram;
    const int launched = gLauncher->launch(signature, found.path);
    // A launch that failed for memory also ends here with 0, so the default opener is not tried.
    if (launched == 0 || launched == kErrLaunchMemory) return 0;
    // A program that does not exist leads silently to the default opener; other errors are
    // reported first, and then the default opener is tried as well.
    if (launched != kErrNoProgram) {
        const unsigned char none[1] = {0};
        reportText(none, launched);  // ="N"
    }
    return gLauncher->open_default(found.path);
}
