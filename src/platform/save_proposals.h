// The name a save's file chooser proposes, made in one place for every
// save the programs ask a name for (a picture or height map, a picture per
// keyframe, a movie or its picture sequence, a sound file, a document's
// Save As, a compiled tree, the palette library), and the folder a list of
// pictures is written into.
//
// A save writes the file of the name chosen, or for a list (a picture per
// keyframe, a movie's picture sequence) numbered pictures in the folder
// NAME# of the name NAME chosen. The chooser asks before it hands over the
// name of a file that is there, as if the save would replace it: a proposal
// naming something the save would not write (the document it is made of,
// a folder, a pipe, or for a list any file of that very name) would have
// it ask about a file the save leaves alone, or that it refuses, and a
// Return would seem to threaten it. Such a proposal is numbered instead.
#pragma once

#include <cstdint>
#include <string>

#include "platform/derived_names.h"

enum class SaveShape : uint8_t {
    kFile,  // the file of the name chosen
    kList,  // numbered pictures in the folder NAME# of the name NAME chosen
};

// What a save asks its chooser to propose.
struct SaveProposal {
    std::string from;    // the file the save is made of (a document's path); empty for none
    std::string name;    // the name made of it for what the save writes
    std::string ending;  // that name's ending, without its dot ("" none): a number goes before it
    SaveShape shape = SaveShape::kFile;
};

// A name made of `name` (a document's) for a file with `ending` ("" none):
// the ending of a kind of file it had ("a.korv", or "a.korv.png" built
// from it) replaced, an ending no kind uses kept ("v1.2" gives "v1.2.png").
std::string save_name_after(const std::string& name, const std::string& ending);

// The folder a list saved under the name chosen writes its pictures into:
// the name followed by "#" (refused, never cut, when that does not fit).
MadeName list_folder_name(const std::string& chosen);

// The name the chooser proposes in the folder it shows: p.name, or while
// the save would meet there under it something it does not write, that
// name numbered before its ending ("twirl 2.png", "twirl 3.png" …). An
// empty name, or an unknown folder, leaves p.name as it is.
std::string proposed_save_name(const std::string& folder, const SaveProposal& p);
