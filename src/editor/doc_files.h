// Opening and saving the document from its window: the open dialog with its
// previews, Save in place, Save As, files handed over by other programs, and
// the message that tells two companion programs a document was saved.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/error_report.h"
#include "platform/file_refs.h"
#include "treefiles/sound_settings.h"

class IB_MainDoc;
struct sfuncSystem;

// What DoFileCommand answers for a command that is not one of its own.
inline constexpr long kNotAFileCommand = -0x7FFF;

// The message sent after a save: 'aefs', the name's length byte and at most
// 254 of its characters (a longer name is cut, its length byte then 254),
// zeros to 348 bytes.
inline constexpr size_t kSavedFileMessageBytes = 348;
std::array<uint8_t, kSavedFileMessageBytes> saved_file_message(const unsigned char* name);
// The programs told of every save.
inline constexpr OSType kSavedFileReceivers[2] = {fourcc("ZrAd"), fourcc("lmVx")};
// Sends a block to the running program with the creator (installed by the
// program; the tests record it). Null: nothing is sent.
// The alert saying what failed, followed by the reason the failure reported.
void alert_failure(const std::string& what);
// An alert with the warnings gathered since the last take, one a line; none
// when there are none.
void alert_warnings();

extern int (*gSendAppOpcode)(const void* data, long size, OSType creator);

// The sound-track settings of the preferences, and writing them back.
soundsettings prefs_sound_settings();
void set_prefs_sound_settings(const soundsettings& s);

// Where the sound file the settings name is read from: `chosen` when it was
// picked in this run under that name, else the name below the current
// document's folder, with `folder` set so that loading holds it to the rules
// of the document's inputs. False when no name is stored, or when the
// document has no folder and nothing was chosen (the name alone would be
// read from wherever the program was started).
bool stored_sound_file(const FSRef& chosen, FSRef* file, FSRef* folder);

// What reading a document asks of the sound side (installed with it): load
// the document's sound file into the audio graph, or empty its buffers.
struct DocumentSoundHooks {
    int (*load)(sfuncSystem* world, const FSRef* document) = nullptr;
    void (*clearBuffers)(sfuncSystem* world) = nullptr;
};
extern DocumentSoundHooks gDocumentSoundHooks;
// What the user is told once a document has opened (empty for nothing):
// each warning the reading left, one a line, and the reason the document's
// sound file was skipped (non-empty when it was) with the consequence.
std::string document_open_notice(const std::vector<KVWarning>& warnings, const std::string& soundSkipped);

// The preferences' switch that loads a document's sound file with it (the
// sound settings' play-with-document word, preferences byte 174).
bool prefs_load_sound_with_document();

// A file handed to the window during an export ('ofsr', 502) is opened,
// after the save question, once the export has ended.
void run_pending_file_command(IB_MainDoc* doc);
