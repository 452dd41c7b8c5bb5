#include "media/image_lists.h"

#include <cstdio>
#include <cstring>

#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/regular_file.h"

namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

// The digit run of a length-prefixed name: its first position (from 1) and
// its width; width 0 when the name has none.
struct DigitRun {
    int first;
    int width;
};

DigitRun find_digit_run(const unsigned char* name) {
    const int length = name[0];
    // The last digit lies before a 4- or 3-character extension, else at the end.
    int p = length;
    if (length >= 5 && name[length - 4] == '.') p = length - 5;
    else if (length >= 4 && name[length - 3] == '.') p = length - 4;
    int first = p + 1;
    // Never past the name's first character.
    while (first > 1 && is_digit(name[first - 1])) --first;
    return {first, p - first + 1};
}

}  // namespace

bool ILIST_frameReadable(const frefinfos* f) {
    std::string name;
    PSTRING_2_HFS(f->name, &name);
    FSRef found;
    if (!MakeFileFSRef(&f->parent, name, &found)) return false;
    // A frame that is a pipe would block its reader for ever, and one linked
    // out of the folder would read a file the document has no business with.
    const FileCheck check = check_file_in_folder(f->parent.path, found.path);
    if (check == FileCheck::kReadable) return true;
    if (check != FileCheck::kMissing) KV_report_warning(file_check_message(check, name));
    return false;
}

int ILIST_setImageNumber(unsigned char* name, long n) {
    const DigitRun run = find_digit_run(name);
    if (run.width <= 0 || n < 0) return 0;
    char digits[32];
    const int written = std::snprintf(digits, sizeof digits, "%0*ld", run.width < 30 ? run.width : 30, n);
    // A number wider than the run would overwrite the extension.
    if (written != run.width) return 0;
    std::memcpy(name + run.first, digits, size_t(run.width));
    return 1;
}

int ILIST_haslistimages(frefinfos* f) {
    const DigitRun run = find_digit_run(f->name);
    // A run of digits never reads as a negative number: only the width counts.
    if (run.width < 3) return 0;
    unsigned char saved[256];
    std::memcpy(saved, f->name, sizeof saved);
    ILIST_setImageNumber(f->name, 1);
    if (ILIST_frameReadable(f)) return 1;
    std::memcpy(f->name, saved, sizeof saved);
    return 0;
}

long ILIST_countImages(const frefinfos* f) {
    frefinfos probe = *f;
    auto exists = [&](long n) { return ILIST_setImageNumber(probe.name, n) && ILIST_frameReadable(&probe); };
    for (long p = 10; p <= 9998; p += 8) {
        if (exists(p)) continue;
        for (long q = p - 8; q < p; ++q)
            if (!exists(q)) return q;
        return p;
    }
    return 10002;
}
