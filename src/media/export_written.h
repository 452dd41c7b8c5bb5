// What an export has left written, told file by file by the code that
// writes and removes the files, and what a cancelled export says from it:
// one sentence for every export (pictures, height maps, movies, picture
// sequences, sound files), so that none says "nothing was written" while a
// file it wrote stays.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

class ExportWritten {
public:
    // A whole file put in place at path; `over` when it replaced a file of
    // that name (what was there is gone).
    void placed(const std::string& path, bool over);
    // A file this export made, removed again: a cancel takes back what it
    // made where there was no file.
    void removed(const std::string& path);

    struct File {
        std::string path;
        bool over = false;
        bool gone = false;  // removed again
    };
    // Every file placed, in the order written, those removed marked gone:
    // a sequence may write thousands, and a removal costs one look-up.
    const std::vector<File>& placedFiles() const { return files_; }
    // The paths of the files that stay; of those it made where there was no file.
    std::vector<std::string> staying() const;
    std::vector<std::string> made() const;
    size_t removedCount() const { return removed_; }

private:
    std::vector<File> files_;
    std::unordered_map<std::string, size_t> at_;
    size_t removed_ = 0;
};

enum class ExportKind { kPicture, kMovie, kPictureSequence, kSound };

// The alert of a cancelled export of that kind: "nothing was written" when
// nothing stays and nothing went, "the pictures it had written were
// removed" (frames for a sequence) when all it wrote went, else the files
// that stay by name (the first few, then how many more), those written
// over files of their names said apart, and what went.
std::string cancelled_export_message(ExportKind kind, const ExportWritten& written);
