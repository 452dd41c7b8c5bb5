// Saves into a folder of look-alike names (see LookAlikeFolder), as every
// save and export of the program meets them: one killed mid-way, whose
// leftover the next save clears, and saves that cannot be made at all.
// Either way every look-alike stays as it was.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/held_to_folder_modes.h"
#include "platform/look_alike_temp_names.h"
#include "platform/save_in_child.h"
#include "platform/temp_folder.h"

// A folder of look-alikes beside which a save of `name` was killed mid-way,
// leaving its temporary file.
class KilledSaveAmongLookAlikes {
public:
    TempFolder folder;

    explicit KilledSaveAmongLookAlikes(const std::string& name) : alike_(folder.path()), killed_(folder.file(name)) {
        killed_.kill_now();
    }

    // False when the killed save could not even begin.
    bool began() const { return !killed_.temp().empty(); }

    // Once `saved` was saved into the folder: the leftover is gone, every
    // look-alike is as it was and `saved` is all that was added.
    void expect_only_the_leftover_cleared(const std::string& saved) const {
        EXPECT_FALSE(std::filesystem::exists(killed_.temp()));
        EXPECT_EQ(alike_.changes(), "");
        EXPECT_EQ(alike_.added(), std::vector<std::string>{saved});
    }

private:
    LookAlikeFolder alike_;
    SaveInChild killed_;
};

enum class SaveRefusal { kFolderNotWritable, kNameTooLong, kDiskFull };

struct SaveThatCannotBeMade {
    const char* what;
    SaveRefusal why;
    std::string name;
    const char* reason;  // as the system says it
};

// Each test provokes these its own way and may say them in its own words.
inline std::vector<SaveThatCannotBeMade> saves_that_cannot_be_made() {
    return {
        {"a folder the user cannot write", SaveRefusal::kFolderNotWritable, "x.png", "Permission denied"},
        {"a name longer than the folder takes", SaveRefusal::kNameTooLong, std::string(252, 'n') + ".png",
         "File name too long"},
        {"the disk fills mid-way", SaveRefusal::kDiskFull, "x.png", "File too large"},
    };
}

// A fresh folder of look-alikes for one save that cannot be made: read-only
// when the user may not write it, until the save was tried.
class LookAlikesForARefusedSave {
public:
    TempFolder folder;

    explicit LookAlikesForARefusedSave(const SaveThatCannotBeMade& save) : alike_(folder.path()) {
        if (save.why == SaveRefusal::kFolderNotWritable) ready_ = chmod(folder.path().c_str(), 0555) == 0;
    }
    ~LookAlikesForARefusedSave() { chmod(folder.path().c_str(), 0700); }
    LookAlikesForARefusedSave(const LookAlikesForARefusedSave&) = delete;
    LookAlikesForARefusedSave& operator=(const LookAlikesForARefusedSave&) = delete;

    // False when the folder could not be made read-only.
    bool ready() const { return ready_; }

    // Once the save was tried: what it said names `name` and gives
    // `reason`, and the folder, writable again, has every look-alike as it
    // was and nothing added.
    void expect_untouched(const std::string& said, const std::string& name, const char* reason) const {
        chmod(folder.path().c_str(), 0700);
        EXPECT_NE(said.find(reason), std::string::npos) << said;
        EXPECT_NE(said.find(name), std::string::npos) << said;
        EXPECT_EQ(alike_.changes(), "");
        EXPECT_EQ(alike_.added(), std::vector<std::string>{});
    }

private:
    LookAlikeFolder alike_;
    bool ready_ = true;
};
