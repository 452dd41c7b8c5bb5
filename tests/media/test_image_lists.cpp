/*
 * Exercises the code that treats numbered pictures in a folder as one list: rewriting the number
 * in a Pascal-string name, recognising a list from one member, and counting its frames. The first
 * test works on names alone, while the others fill temporary folders through ListFolder and pass
 * the frefinfos that ref builds. There ILIST_haslistimages has to run first, because on success it
 * turns the record's name into picture 1, and ILIST_countImages then starts from that record. The
 * regular files hold just the letter x, so these results cannot depend on decoding a picture.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "hang_alarm.h"
#include "media/image_lists.h"
#include "platform/error_report.h"
#include "platform/pascal_string.h"

namespace {

// Byte 0 of a Pascal string is its length and the text starts at byte 1 with no terminator to rely
// on, so the length is passed explicitly.
std::string text_of(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

struct ListFolder {
    std::filesystem::path dir;
    // The path depends only on the random seed and the running test's name, so two ListFolders
    // built in one test start with the same dir. Clearing it first removes leftovers of an earlier
    // run, which would otherwise change the counts.
    ListFolder() {
        dir = std::filesystem::temp_directory_path() /
              ("kv_ilist_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ListFolder() { std::filesystem::remove_all(dir); }
    // Both ends are included, so make("a%04d.png", 1, 120) writes 120 files. The pattern must hold
    // exactly one int conversion.
    void make(const char* pattern, int first, int last) {
        char name[64];
        for (int i = first; i <= last; ++i) {
            std::snprintf(name, sizeof name, pattern, i);
            std::ofstream(dir / name) << "x";
        }
    }
    frefinfos ref(const char* name) {
        frefinfos f{};
        pstring_from_c(f.name, name);
        f.parent.path = dir.string();
        return f;
    }
};

}  // namespace

TEST(ImageLists, NumberRewrittenInPlace) {
    struct Case { const char* name; long n; const char* after; int result; };
    // The number keeps the width of the digit run it replaces: 27 in a run of three becomes 027. A
    // refused number returns 0 and leaves the name as it was.
    const Case cases[] = {
        {"img001.png", 27, "img027.png", 1},
        {"img0001.tiff", 27, "img0027.tiff", 1},
        {"img0001", 27, "img0027", 1},          // no extension: the run ends the name
        {"shot12.png", 3, "shot03.png", 1},
        {"img001.png", 1000, "img001.png", 0},  // wider than the run: refused
        {"img001.png", -1, "img001.png", 0},
        {"img.png", 5, "img.png", 0},
        {"1234.png", 7, "0007.png", 1},         // a run at the name's start stops there
        {"000001.png", 42, "000042.png", 1},    // long runs zero-filled like the others
    };
    for (const Case& c : cases) {
        unsigned char name[256];
        pstring_from_c(name, c.name);
        // The byte before the name (its length) must never be read as a digit.
        EXPECT_EQ(ILIST_setImageNumber(name, c.n), c.result) << c.name;
        EXPECT_EQ(text_of(name), c.after) << c.name;
    }
}

TEST(ImageLists, RecognisesAndCounts) {
    ListFolder folder;
    folder.make("a%04d.png", 1, 120);
    folder.make("b%03d.png", 0, 12);
    folder.make("c%03d.png", 1, 5);
    folder.make("d%02d.png", 1, 5);
    folder.make("e%03d.png", 2, 5);  // no picture 1
    folder.make("f%03d.png", 0, 999);
    // The count is the last picture's number plus one, whether or not picture 0 exists: a runs
    // from 1 to 120 and gives 121, b from 0 to 12 and gives 13. The two-digit run of d is not
    // taken for a list although pictures 1 to 5 are there.
    struct Case { const char* name; int has; const char* after; long count; };
    const Case cases[] = {
        {"a0057.png", 1, "a0001.png", 121},
        {"b007.png", 1, "b001.png", 13},
        {"c003.png", 1, "c001.png", 6},
        {"d03.png", 0, "d03.png", 0},
        {"e003.png", 0, "e003.png", 0},
        {"f003.png", 1, "f001.png", 1000},  // three digits: 1000 cannot be named
    };
    for (const Case& c : cases) {
        frefinfos f = folder.ref(c.name);
        EXPECT_EQ(ILIST_haslistimages(&f), c.has) << c.name;
        EXPECT_EQ(text_of(f.name), c.after) << c.name;
        if (c.has) {
            EXPECT_EQ(ILIST_countImages(&f), c.count) << c.name;
        }
        EXPECT_EQ(text_of(f.name), c.after) << "counting works on a copy";
    }
}

// A frame that is a pipe (whose open would wait for ever) or a link out of
// the list's folder ends the list like a missing frame, with a warning.
TEST(ImageLists, PipesAndLinksOutOfTheFolderAreNotFrames) {
    ListFolder folder;
    ListFolder elsewhere;
    // Both constructors chose the same path, so this one is moved before any file is made;
    // otherwise the "outside" picture would lie inside the list's folder. Each destructor then
    // removes its own dir.
    elsewhere.dir = folder.dir.string() + "-elsewhere";  // beside the list's folder, not in it
    std::filesystem::create_directories(elsewhere.dir);
    folder.make("g%03d.png", 1, 9);
    std::filesystem::remove(folder.dir / "g004.png");
    ASSERT_EQ(mkfifo((folder.dir / "g004.png").c_str(), 0600), 0);
    elsewhere.make("x%03d.png", 1, 1);
    folder.make("h%03d.png", 2, 4);
    std::filesystem::create_symlink(elsewhere.dir / "x001.png", folder.dir / "h001.png");
    folder.make("k%03d.png", 2, 4);
    std::filesystem::create_symlink("k002.png", folder.dir / "k001.png");  // inside: a frame like any other
    HangAlarm guard("listing a folder that holds a pipe");
    // With g004 a pipe, pictures 1 to 3 remain and the count is 3 + 1 = 4. For h the bad link is
    // picture 1 itself, so there is no list at all.
    struct Case {
        const char* name;
        int has;
        long count;
        const char* warning;
    } cases[] = {
        {"g002.png", 1, 4, "\"g004.png\" is not an ordinary file"},
        {"h003.png", 0, 0, "\"h001.png\" links to a file outside"},
        {"k003.png", 1, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frefinfos f = folder.ref(c.name);
        // Drops whatever warnings are already waiting, so those taken below belong to this case.
        KV_take_warnings();
        EXPECT_EQ(ILIST_haslistimages(&f), c.has);
        if (c.has) {
            EXPECT_EQ(ILIST_countImages(&f), c.count);
        }
        const std::vector<KVWarning> warnings = KV_take_warnings();
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        // Has to stop the test when nothing was reported, since the next line reads element 0.
        ASSERT_FALSE(warnings.empty());
        EXPECT_NE(warnings[0].message.find(c.warning), std::string::npos) << warnings[0].message;
    }
}
