// Writing sound files: the name ending of each kind, the description of
// the samples handed to the writer, the choices of the save dialog's
// custom area (kind and sample size) and of the open dialog's preview, and
// the writer itself: the document's sound rendered offline in blocks of
// 1,024 16-bit stereo frames, converted by libsndfile to the chosen kind
// and sample size.
//
// A file is written under a temporary name beside the destination and
// renamed into place when complete: a write error or a cancel removes it
// and leaves an old file of that name as it was.
#pragma once

#include <cstdint>
#include <string>

#include "media/sound_files.h"
#include "platform/derived_names.h"

class ExportFeedback;
class ExportWritten;
class IBAUgraph;
struct SoundWriter;

// The name of a sound file of type t: the name's ending replaced by the
// kind's (.aif, .wav, .caf, and .LR for a stereo Sound Designer II file; a
// mono one keeps the bare name) unless it already names that kind
// ("aiff"); refused when it would not fit.
MadeName sound_file_name(const std::string& name, OSType t, short stereo);

// The record's name as sound_file_name makes it (left as it is when refused).
void SetSoundEfileExtension(sdDocInfos* s, short stereo);

// The description of the samples for the record's kind and size.
void sound_client_description(const sdDocInfos* s, AudioStreamDescription* d);

// The save dialog's custom area: a click on item `item` of the format menu
// (1 Sound Designer II, 2 AIFF, 3 WAVE, any other CAF) clamps the sample
// size to what the kind takes and renames; of the size menu, items 1, 2, 3
// and 5 choose 16, 24, 32 bits and floats (others change nothing).
void sound_put_format_item(sdDocInfos* s, short item);
void sound_put_size_item(sdDocInfos* s, short item);
// The size menu for the record's kind: string list and item count (a WAVE
// size above 3 bytes becomes 3 first).
void sound_put_size_menu(sdDocInfos* s, short* list, short* count);
// The texts of the two boxes: "Format : " with the kind's name from string
// list 1137, "Bits per sample : 16" or "Bits per sample : Float32".
std::string sound_put_format_text(const sdDocInfos* s);
std::string sound_bits_text(const sdDocInfos* s);

// The open dialog's preview of a file's description: "Format : AIFF Stereo",
// "Sample rate : 44100", "Bits per sample : 16" (or Float32).
struct SoundPreviewText {
    std::string format, rate, bits;
};
SoundPreviewText sound_preview_text(const sdDocInfos* s);

// Makes the record a kind of the four (others become 'AIFF'), gives the name
// the kind's ending and, with ask, runs the save dialog, which stores the
// chosen folder and name. 1 when there is a destination, 0 when cancelled.
int AUfile_Put(sdDocInfos* s, bool ask);

// AUfile_Put, then the client description, then the file (temporary until
// closed). Null when cancelled or when the file cannot be made (reported).
SoundWriter* xCreateAccess_SoundFile(sdDocInfos* s, bool ask);

// Writes frames 16-bit stereo frames in the client description's byte
// order; adds the bytes to *count. False on a write error.
bool xWriteAccess_16IT(SoundWriter* file, const int16_t* data, long frames, long* count);

// Finishes the file: with keep, puts it in place (and writes the record's
// loop as two cue points where the kind holds them); without keep, or after
// a write error, removes it. Frees the writer. True when the file is in place.
bool xCloseAccess_SoundFile(sdDocInfos* s, SoundWriter* file, bool keep = true);

// Writes the record's loop into the file as the cue points of its start and
// end (AIFF and WAVE), rewriting the file through a temporary copy. 0 when
// written, else an error code (−1: the kind holds no loops).
int AUfile_SaveLoops(sdDocInfos* s);

// The runtime's sound from sample 0 into a new file of the output record
// (see IBAUgraph::MixToFile).
int mix_sound_to_file(IBAUgraph* rt, const unsigned char* name, bool ask, ExportFeedback* feedback,
                      ExportWritten* written = nullptr);
