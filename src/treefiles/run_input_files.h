// Which file each picture or movie input of a document stands for, decided
// once for a run over several documents (a batch of pictures or movies).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/file_refs.h"

// While one lives, the document reader takes its answers: the first read of
// a document looks each input name up as any read does (in the document's
// folder, the folders under it, the program's folder, the user when the
// read may ask) and what it found, or that it found nothing, is kept; every
// later read of that document takes that, and looks no name up on the disk
// again. A picture or movie the run writes meanwhile, named as an input
// that was missing when the run read it first, therefore never becomes that
// input: the document renders as it did alone, and the window is not left
// reading the run's output. The run's reads are made on the thread that
// made it; the latest made answers while it lives.
class RunInputFiles {
public:
    RunInputFiles();
    ~RunInputFiles();
    RunInputFiles(const RunInputFiles&) = delete;
    RunInputFiles& operator=(const RunInputFiles&) = delete;

    // What the run decided for the stored name of the document at that path:
    // true with *file (state kFileFound, or cleared for nothing found) when
    // a run is under way and has read the document before.
    static bool decided(const std::string& document, const std::string& storedName, frefinfos* file);
    // Keeps what a read found for it, when a run is under way.
    static void decide(const std::string& document, const std::string& storedName, const frefinfos& file);

private:
    RunInputFiles* outer_;
    std::map<std::pair<std::string, std::string>, frefinfos> files_;
};
