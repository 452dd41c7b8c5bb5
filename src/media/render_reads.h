// The files a render of the world reads, for the names an export makes: a
// picture, movie or sequence is never written over one of them.
#pragma once

#include <string>

struct sfuncSystem;
class RunNames;

// Adds to the run every file the world's render reads: each input slot's
// picture or movie, every picture of a numbered list, and the sound file a
// movie of the document mixes in. A refusal says they are the document's;
// given its file name (a batch, which reads several), which document's.
void run_reads_render_inputs(RunNames* names, const sfuncSystem* world, const std::string& documentName = {});

// The document file at that path, then what its render reads as above.
void run_reads_document(RunNames* names, const std::string& document, const sfuncSystem* world);

// The sound file of that name a document plays: it is looked for beside
// the document, nowhere else.
std::string document_sound_path(const std::string& document, const std::string& soundName);

// That sound file, as a file the run reads.
void run_reads_document_sound(RunNames* names, const std::string& document, const std::string& soundName);
