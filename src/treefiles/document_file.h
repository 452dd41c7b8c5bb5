// The document file ('zrKv'): the document record (main tree and settings,
// 29,256 bytes; 28,956 before version 18), then one tree block of 14,264
// bytes for every compiled-tree holder of the main tree, in node order.
// Also the references to the picture and movie files its inputs use.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/file_refs.h"
#include "treefiles/document_settings.h"
#include "treefiles/sound_settings.h"

inline constexpr OSType kDocumentType = fourcc("zrKv");
inline constexpr OSType kDocumentCreator = fourcc("Reru");
inline constexpr short kLastDocumentVersion = 23;

// Opening movies and numbered picture lists belongs to the movie layer,
// which installs these; without them every input file is read as a picture.
struct MovieInputHooks {
    // 1 for a movie, 2 for a numbered picture list, 0 for anything else.
    int (*kindOf)(const frefinfos* file) = nullptr;
    // Opens the file into the slot (QZ_installMovie); for a picture list also
    // sets the frame count from the world's frame rate. 0 on success.
    int (*install)(sfuncSystem* world, PMinput* slot, const frefinfos* file) = nullptr;
};
extern MovieInputHooks gMovieInputHooks;

// The whole file for the world: record, then a block per holder (a holder
// without an inner tree gets a block of 0 nodes). sound may be null; the
// world's unique ids are renumbered and its flags recounted.
std::vector<uint8_t> arb_write_bytes(sfuncSystem* world, const soundsettings* sound);

// Saves the document atomically (the old file stays whole when the save
// fails). Returns 1 when written; 0 after one beep and a reported reason.
int arb_WRITE(sfuncSystem* world, frefinfos* file, const soundsettings* sound);

// Reads a document's bytes into the world. documentFolder is where input
// files are looked for first. Returns 1 when read; 0, with the world
// unchanged and the reason reported, when the version is outside 15..23,
// the record is short or the main tree is refused.
int arb_read_bytes(sfuncSystem* world, std::span<const uint8_t> bytes, const FSRef* documentFolder,
                   short keysMode, short readPermutation, soundsettings* sound);

// Reads the document file: −1 when it cannot be opened, else as arb_read_bytes.
int arb_READ(sfuncSystem* world, const FSRef* file, short keysMode, short readPermutation, soundsettings* sound);

// The master-input and input-slot fields of the record. Input files are
// stored by name only (volume and folder id 0): they are found again by name.
// A slot standing in for a file that could not be had keeps that name.
void arb_setInputRefs(sfuncSystem* world, ByteWriter& record);

// Reopens the input files the record names, looking in documentFolder;
// `document` is the file read (empty when the bytes came from no file).
// While a run over several documents lasts (RunInputFiles), a document read
// again takes what its first read found. A file that cannot be had leaves
// its slot the document's name and settings for it, so that the document
// written from the world still names it.
void arb_inputread(sfuncSystem* world, const FSRef* documentFolder, const std::string& document,
                   std::span<const uint8_t> record, short version);

// Opens a picture, movie or picture list into slot 0..7. 0 on success, −1
// on failure (the slot is then empty).
int arb_opendirectinput(sfuncSystem* world, const frefinfos* file, short slot);

// Attaches the embedded compiled trees: the k-th holder of the main tree
// reads the block at offset + 14,264 × k. A holder whose block is missing,
// has 0 nodes or is refused, or that comes after the 16th compiled tree,
// gets none (with a warning for the faults).
void smalltree_GetInFile(sfuncSystem* world, std::span<const uint8_t> bytes, size_t offset, short version);

// What is said of a picture or movie input whose name is longer than a
// document keeps (63 bytes): the document keeps its beginning and finds the
// file again by it. Empty for a name that fits.
std::string input_name_not_kept(const unsigned char* name);

// How far App_resolveSFile looks for a file that is not in the folder: not
// at all (a reader off the main thread: the searches share the dialogs'
// record), by searching without asking, or searching and then asking.
inline constexpr short kResolveInFolderOnly = -1;
inline constexpr short kResolveAsk = 0;
inline constexpr short kResolveNeverAsk = 2;
// The world's askMissingInputs: 0 a moved input is looked for in the
// document's folder only, 1 it is searched for and then asked for (the
// editor), this: searched for and never asked for (a batch, which must not
// stand waiting for an answer). With 1 and this, an input not found takes
// the default picture and is told; with any, its name stays the document's.
inline constexpr uint8_t kMissingInputsNeverAsked = 2;

// What kind of file an input is, for finding it again by the beginning of a
// name the document could not keep whole: only a file of one of these types
// (as its name gives it) is taken, never the document being read.
struct InputFileKind {
    std::span<const OSType> types;
    std::string document;  // the document read, when it is a file
};

// Finds an input file by its stored name in the folder: the name is one path
// component ('/' reads as ':'), never "." or "..", and must name a regular
// file whose resolved path stays inside the folder (a pipe, device or link
// out of the folder is refused with a warning naming it). A file missing
// there is looked for by name and type in the folder's sub-folders, then in
// the program's folder (a file found there must stay inside the folder
// searched), then, with kResolveAsk, the user is asked where it is (a file
// the user chooses has only to be regular). A stored name that fills its
// field may be the beginning of a longer name: before that search, the one
// file of the input's kind whose name begins with it, in the folder (with
// kResolveInFolderOnly) or where the search looks, is taken, with a warning
// saying so and in which folder. 1 with out filled, else 0.
int App_resolveSFile(const FSRef* folder, const unsigned char* name, const InputFileKind& kind, frefinfos* out,
                     short askMode = kResolveInFolderOnly);
