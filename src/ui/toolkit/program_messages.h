// Messages between the programs: what a received message becomes in the
// program's command procedure, and the blocks a sender puts on the bus.
//
// Messages come from any process of the user's session, so every block is
// checked before a byte of it is used: short or unreadable blocks are
// refused, buffers start zeroed, and a file record is read with the checks
// of the recent-files codec (one name, an absolute clean folder path).
//
// The bus transport (GApplication actions "opcd" and "opcf", parameter "ay")
// lives in the GTK layer; it hands the received bytes here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_refs.h"
#include "platform/program_message_blocks.h"

inline constexpr int32_t kCommandOpenFile = int32_t(fourcc("ofsr"));
inline constexpr int32_t kCommandNewDocument = 501;   // single-document mode: a window before each file
inline constexpr int32_t kCommandOpenFileSpec = 502;  // the old short file form; no sender here

inline constexpr int kErrEventNotHandled = -1708;
inline constexpr int kErrNoProgram = -1;
inline constexpr int kErrLaunchMemory = -108;
// The program is there but could not be started.
inline constexpr int kErrLaunchFailed = -10;

// A received 'opcd' block: the command (big-endian, first 4 bytes) reaches
// the command procedure with the next bytes, at most 320, in a zeroed
// 320-byte buffer (a longer block from the bus is refused where it
// arrives: a message holds no more). A block under 4 bytes carries no command: refused with
// kErrEventNotHandled, and so are the commands whose data is a record of
// this process ('ofsr', 502, 'madj'): bytes from outside never stand in for
// one. 0 when delivered.
// A command whose data is shorter than the command reads (the tree view's
// master-input selector, a wheel's notches) is refused the same way.
int HandleOpcodeBlock(std::span<const uint8_t> block);
// The command of an 'opcd' block: its first 4 bytes, big-endian; 0 for a
// block under 4 bytes.
int32_t opcode_block_command(std::span<const uint8_t> block);
// The data bytes a command reads: 0 for commands that read none.
size_t command_data_bytes(int32_t command);

// A received 'opcf' block: the 348 bytes (code, file record) and the
// record's folder as a big-endian u16 length and UTF-8 path. A block that is
// short, cut off, or whose name or folder is refused by the codec is
// refused with kErrEventNotHandled. Otherwise the record's type becomes the
// first wanted type of the file dialogs' search and the command procedure
// gets 'ofsr' with the record.
int HandleOpcodeFileBlock(std::span<const uint8_t> block);
// The path of the file an 'opcf' block names, as HandleOpcodeFileBlock
// reads it; empty when it would refuse the block.
std::string opcode_file_block_path(std::span<const uint8_t> block);

// The blocks the senders put on the bus.
std::vector<uint8_t> encode_opcode_block(const void* data, size_t size);
std::vector<uint8_t> encode_opcode_file_block(OSType code, const frefinfos& file);

// Files handed to the program (its start-up command line, a second start,
// "Open With"): for each path, in single-document mode 501 first; then, when
// the path names an existing item, 'ofsr' with its record (type also the
// first wanted type). Missing or unnamed paths are skipped; the missing ones
// are then named in one alert. Returns 0.
int OpenDocumentPaths(const std::vector<std::string>& paths);
// One of them, as OpenDocumentPaths opens it; false when it is missing
// (nothing said: the caller says the missing ones together).
bool OpenDocumentPath(const std::string& path);

// 'quit' and 'pref' from outside: handed on only when the message carries
// no parameter of its own (a parameter nobody asked for means the sender
// wants something else). 0 when handled, else kErrEventNotHandled.
int HandleQuitMessage(bool hasParameter);
int HandlePreferencesMessage(bool hasParameter);

// The bus name of an outside program ('ZrAd', 'lmVx', 'VudI' ...) from the
// text of the resource that names them: lines "CODE bus.name", the code its
// four characters, '#' starting a comment. Empty when the code is not listed
// (the program counts as not installed).
std::string outside_program_bus_name(const std::string& text, OSType signature);
// The resource's path under a resources folder.
inline constexpr const char* kOutsideProgramsResource = "programs.txt";

// The launcher behind OpenApplication and OpenEfileSelection: whether a
// program runs, how to start it with a file, and the desktop's opener.
class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // 1 when a program with the signature runs (and now is presented).
    virtual bool present(OSType signature) = 0;
    // Starts the program with the file: 0, kErrNoProgram when it is not
    // installed, or another error code when it could not be started.
    virtual int launch(OSType signature, const std::string& path) = 0;
    // Hands the file to the desktop's default opener; 0 or an error code.
    virtual int open_default(const std::string& path) = 0;
    // Sends the 'opcf' block to the running program; 0 or an error code.
    virtual int send_file(OSType signature, const std::vector<uint8_t>& block) = 0;
    // Whether the program is known on this system at all (it could run or be
    // started); a launcher that cannot tell says yes.
    virtual bool installed(OSType signature) {
        (void)signature;
        return true;
    }
};
// Installs the launcher (null: none) and returns the one before.
ProgramLauncher* SetProgramLauncher(ProgramLauncher* launcher);

// Whether a program could be handed files at all: false when the launcher
// knows of no such program here (without a launcher nothing can tell: true).
bool OutsideProgramInstalled(OSType signature);

// Presents the running program: 0 when it runs, kErrNoProgram when not.
int OpenApplication(OSType signature);

// Hands a file to a program: to the running program as 'opcf'; else starts
// it with the file; else the desktop's opener gets it. A program that is
// installed but fails to start is reported in the alert with its error
// number before the desktop's opener is tried. kErrNoProgram when the file
// cannot be found (or no launcher is installed).
int OpenEfileSelection(const frefinfos* file, OSType signature);
