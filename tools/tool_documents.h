// What the development tools share: starting the engine as a program does,
// and reading the document a command line names, with the same refusals,
// warnings and reasons in every tool.
#pragma once

#include <string>

struct sfuncSystem;

// Prints "TOOL: MESSAGE" on standard error, on one line, escaped as names
// are shown (visible_name): a message names what the command line or a
// document gave, whatever bytes it holds (an escape sequence there would
// reach the terminal). Every message that may name something goes
// through it.
void tool_say(const char* tool, const std::string& message);

// Prints the path of the file written on standard output: as it is for a
// script that reads it, escaped when a terminal shows it.
void print_written_path(const std::string& path);

// False for a file whose first field is no document version (an empty or
// one-byte file too): a file of another kind would otherwise be named by
// its first bytes as a document of some unreadable version. A file that
// cannot be read is left to the reader, which says why.
bool looks_like_document(const std::string& path);

// Messages go to standard error, the movie layer is installed and the
// program's world is started with the seed.
sfuncSystem* start_tool_world(int seed);

// Reads the document into the world for the tool named `tool`: refuses a
// file that is not a document, prints the reader's warnings (the picture or
// edit goes on after repairs, but the user must know) and says why a read
// failed. True when the document was read.
bool read_tool_document(sfuncSystem* world, const std::string& path, const char* tool);
