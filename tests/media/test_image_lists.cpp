#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "media/image_lists.h"
#include "platform/pascal_string.h"

namespace {

std::string text_of(const unsigned char* name) { return std::string(reinterpret_cast<const char*>(name + 1), name[0]); }

struct ListFolder {
    std::filesystem::path dir;
    ListFolder() {
        dir = std::filesystem::temp_directory_path() /
              ("kv_ilist_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    ~ListFolder() { std::filesystem::remove_all(dir); }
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
