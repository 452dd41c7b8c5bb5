/*
 * Checks the global application record and the helpers around it: start-up values, user folders,
 * the memory pool, the window registry, the abort test, text building and the search for
 * resources. The AppRecord tests share gAppInfos and gAppShellHooks, so the fixture initialises
 * the record before and after each test and clears the hooks afterwards. The pool and resources
 * tests work on local objects and temporary folders instead. Most cases sit on a boundary, with
 * the expected value written out rather than computed.
 */
#include "platform/app_infos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/mem_pool.h"
#include "platform/pascal_string.h"
#include "platform/string_list.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"

namespace {

// Byte 0 holds the length and the characters follow it, so no terminating zero is needed.
std::string text_of(const unsigned char* p) { return std::string(reinterpret_cast<const char*>(p + 1), p[0]); }

// Takes at most 255 characters: with the length byte they fill the 256-byte buffer exactly.
std::vector<unsigned char> pstring_of(const std::string& s) {
    std::vector<unsigned char> p(256, 0);
    p[0] = static_cast<unsigned char>(s.size());
    std::memcpy(p.data() + 1, s.data(), s.size());
    return p;
}

// The result is only an identity to compare and must never be dereferenced. Numbers start at 1
// because a null pointer marks an empty slot.
Edoc* fake_doc(intptr_t n) { return reinterpret_cast<Edoc*>(n); }

class AppRecord : public testing::Test {
protected:
    void SetUp() override { initAppGlobals(nullptr, 0, fourcc("Reru")); }
    void TearDown() override {
        gAppShellHooks = AppShellHooks{};
        initAppGlobals(nullptr, 0, fourcc("Reru"));
    }
};

}  // namespace

TEST_F(AppRecord, StartsWithTheProgramsNamesFoldersAndDefaults) {
    struct Case {
        OSType signature;
        int32_t single;
        const char* name;
        const char* prefs;
    };
    for (const Case& c : {Case{fourcc("Reru"), 0, "Korvane", "Korvane.prefs"},
                          Case{fourcc("Zrpr"), 1, "Korvane Browser", "Korvane Browser.prefs"}}) {
        // Spoils these fields first, so that the values expected below can only come from the
        // initialisation and not from an earlier round.
        gAppInfos.abortWord.store(1);
        gAppInfos.appActive = 0;
        gAppInfos.recentCount = 5;
        initAppGlobals(nullptr, c.single, c.signature);
        EXPECT_EQ(text_of(gAppInfos.appName), c.name);
        EXPECT_EQ(text_of(gAppInfos.prefsName), c.prefs);
        EXPECT_EQ(gAppInfos.signature, c.signature);
        EXPECT_EQ(gAppInfos.singleDocument, c.single);
        EXPECT_EQ(gAppInfos.sampleRate, 44100.0);
        EXPECT_EQ(gAppInfos.systemLevel, 8);
        EXPECT_EQ(gAppInfos.appActive, 1);  // the Escape abort works from the start
        EXPECT_EQ(gAppInfos.abortWord.load(), 0);
        EXPECT_EQ(gAppInfos.recentCount, 0);
        EXPECT_FALSE(gAppInfos.applicationFolder.path.empty());
        EXPECT_EQ(gAppInfos.resourcesFolder.path, resources_folder());
    }
}

TEST_F(AppRecord, UserFoldersLieUnderTheXdgFoldersAndAreMadePrivate) {
    for (UserFolder which : {UserFolder::kConfig, UserFolder::kData, UserFolder::kState}) {
        const FSRef folder = app_user_folder(which);
        // "/korvane" is 8 characters long, hence the 8.
        EXPECT_EQ(folder.path.substr(folder.path.size() - 8), "/korvane");
    }
    TempFolder temp;
    // Neither a nor a/b exists yet, so the parents have to be made as well.
    const FSRef folder{temp.file("a/b/korvane")};
    ASSERT_EQ(ensure_user_folder(folder), 1);
    struct stat st{};
    ASSERT_EQ(stat(folder.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(ensure_user_folder(folder), 1);  // already there
    temp.write("file", {1});
    // An ordinary file under the name is not accepted as a folder.
    EXPECT_EQ(ensure_user_folder(FSRef{temp.file("file")}), 0);
}

TEST(MemPool, OpensWithTheSizeRoundedAsTheProgramsExpect) {
    struct Case {
        size_t size, capacity;
    };
    // The capacity is the next multiple of 16 strictly above the size: 33 and 47 give 48, but 32
    // also gives 48 and 0 gives 16.
    for (const Case& c : {Case{1089064, 1089072}, Case{32, 48}, Case{33, 48}, Case{47, 48}, Case{0, 16}}) {
        MemPool pool{};
        finit(&pool, c.size);
        EXPECT_EQ(pool.capacity, c.capacity) << c.size;
        EXPECT_EQ(pool.used, 0u);
        ASSERT_NE(pool.block, nullptr);
        // The pool has no destructor at work here, so each test releases the block itself.
        std::free(pool.block);
    }
}

TEST(MemPool, HandsOutSixteenByteStepsAndZeroBlocksCostNothing) {
    MemPool pool{};
    finit(&pool, 100);  // capacity 112
    uint8_t* a = static_cast<uint8_t*>(AddMemObject(&pool, 1));
    EXPECT_EQ(a, pool.block);
    EXPECT_EQ(pool.used, 16u);
    // A zero-sized request returns the current top without moving it, so the next block gets the
    // same address.
    EXPECT_EQ(AddMemObject(&pool, 0), pool.block + 16);
    EXPECT_EQ(pool.used, 16u);
    // Block sizes round up to 16 only when needed: 80 stays 80 and the top goes from 16 to 96,
    // whereas 1 took 16.
    EXPECT_EQ(AddMemObject(&pool, 80), pool.block + 16);  // top 96 of 112
    EXPECT_EQ(pool.used, 96u);
    std::free(pool.block);
}

// The top must stay below the capacity: 16 + 32 = 48 equals it and ends the process. The pool is
// built inside the statement because that runs in a child process.
TEST(MemPoolDeathTest, ABlockThatWouldFillThePoolExactlyIsRefused) {
    EXPECT_EXIT(
        {
            MemPool pool{};
            finit(&pool, 32);  // capacity 48
            AddMemObject(&pool, 16);
            AddMemObject(&pool, 32);  // would bring the top to 48
        },
        testing::ExitedWithCode(EXIT_FAILURE), "Static Mem block too small=\"0\"");
}

TEST_F(AppRecord, RegistryHoldsThirtyTwoWindowsOrOneInSingleDocumentMode) {
    for (intptr_t k = 1; k <= 33; ++k) App_RegisterDoc(fake_doc(k));
    EXPECT_EQ(gAppInfos.documents[0], fake_doc(1));
    EXPECT_EQ(gAppInfos.documents[31], fake_doc(32));  // the 33rd is not registered
    App_UnRegisterDoc(fake_doc(5));
    EXPECT_EQ(gAppInfos.documents[4], nullptr);
    App_UnRegisterDoc(fake_doc(99));  // not there: nothing changes
    // Slot 4 is the only gap among the 32, so the new window lands there.
    App_RegisterDoc(fake_doc(40));
    EXPECT_EQ(gAppInfos.documents[4], fake_doc(40));

    initAppGlobals(nullptr, 1, fourcc("Zrpr"));
    App_RegisterDoc(fake_doc(1));
    // In single-document mode a second window replaces the first in slot 0 instead of taking slot
    // 1.
    App_RegisterDoc(fake_doc(2));
    EXPECT_EQ(gAppInfos.documents[0], fake_doc(2));
    EXPECT_EQ(gAppInfos.documents[1], nullptr);
    App_UnRegisterDoc(fake_doc(7));  // single mode empties slot 0 whatever the window
    EXPECT_EQ(gAppInfos.documents[0], nullptr);
}

TEST_F(AppRecord, CloseAllStopsAtTheFirstWindowThatRefuses) {
    // Static, so the lambda can use it without a capture; it is cleared because it would outlive a
    // repeated run of the test.
    static std::vector<intptr_t> asked;
    asked.clear();
    gAppShellHooks.windowCommand = [](Edoc* doc, int32_t command, char*) -> int16_t {
        EXPECT_EQ(command, int32_t(fourcc("clos")));
        asked.push_back(reinterpret_cast<intptr_t>(doc));
        // A non-zero answer is a refusal, given here by window 3 only. Windows 1 and 2 are gone by
        // then, and window 4 is never asked.
        return reinterpret_cast<intptr_t>(doc) == 3 ? 1 : 0;
    };
    for (intptr_t k = 1; k <= 4; ++k) App_RegisterDoc(fake_doc(k));
    EXPECT_EQ(App_CloseAllDoc(), 2);
    EXPECT_EQ(asked, (std::vector<intptr_t>{1, 2, 3}));
    EXPECT_EQ(gAppInfos.documents[0], nullptr);
    EXPECT_EQ(gAppInfos.documents[1], nullptr);
    EXPECT_EQ(gAppInfos.documents[2], fake_doc(3));
    EXPECT_EQ(gAppInfos.documents[3], fake_doc(4));

    App_UnRegisterDoc(fake_doc(3));
    // Slots 0 to 2 are empty now, so the walk must pass over gaps to reach window 4 in slot 3. The
    // result is 0 although a window was closed: it does not count closed windows.
    EXPECT_EQ(App_CloseAllDoc(), 0);
    EXPECT_EQ(gAppInfos.documents[3], nullptr);
}

TEST_F(AppRecord, AbortTestReadsEscapeInFrontAndThePointerAtTheTop) {
    static int flushes;
    static int pointerY;
    struct Case {
        const char* name;
        int32_t active;
        bool escape;
        int32_t watchMouse;
        int y;
        int wordBefore;
        int result;
        int wordAfter;
        int flushed;
    };
    // Escape counts only while the program is in front, and only then are key presses flushed. The
    // pointer counts only when watched and above y 20, so 19 aborts and 20 does not. A word
    // already set gives 1 whatever else holds.
    const Case cases[] = {
        {"escape in front", 1, true, 0, 500, 0, 1, 1, 1},
        {"escape in the background", 0, true, 0, 500, 0, 0, 0, 0},
        {"escape in the background keeps a set word", 0, true, 1, 5, 1, 1, 1, 0},
        {"nothing held", 1, false, 0, 5, 0, 0, 0, 0},
        {"pointer at y 19", 1, false, 1, 19, 0, 1, 1, 0},
        {"pointer at y 20", 1, false, 1, 20, 0, 0, 0, 0},
        {"pointer at the top, mouse not watched", 1, false, 0, 0, 0, 0, 0, 0},
    };
    gAppShellHooks.flushKeyDowns = [] { ++flushes; };
    gAppShellHooks.pointerPosition = [](int* x, int* y) {
        *x = 100;
        *y = pointerY;
        return true;
    };
    for (const Case& c : cases) {
        flushes = 0;
        pointerY = c.y;
        gAppInfos.appActive = c.active;
        gAppInfos.keys[kKeyEscape] = c.escape ? 1 : 0;
        // Set afresh for each row, since an abort leaves the word at 1 and would decide the next
        // row.
        gAppInfos.abortWord.store(c.wordBefore);
        EXPECT_EQ(App_ProcessAborted(c.watchMouse), c.result) << c.name;
        EXPECT_EQ(gAppInfos.abortWord.load(), c.wordAfter) << c.name;
        EXPECT_EQ(flushes, c.flushed) << c.name;
    }
}

TEST_F(AppRecord, PercentLabelAndReportStopAt255Characters) {
    struct Case {
        size_t length;
        int32_t value;
        std::string expected;
    };
    const std::string long253(253, 'a');
    // The suffix is cut where the 255 characters end: 253 letters leave room for two of the four
    // in " 42%", and 255 leave none.
    for (const Case& c : {Case{5, 42, "aaaaa 42%"}, Case{253, 42, long253 + " 4"}, Case{255, -7, std::string(255, 'a')}}) {
        const auto text = pstring_of(std::string(c.length, 'a'));
        SetParamString_percent(text.data(), c.value);
        EXPECT_EQ(text_of(gAppInfos.textBuffer), c.expected) << c.length;
    }

    RecordingMessageBoxes boxes;
    reportText(pstring_of("Static Mem block too small").data(), 0);
    // 250 letters leave five places, which take the equals sign, the quote and 123; the 4 and the
    // closing quote are dropped.
    reportText(pstring_of(std::string(250, 'b')).data(), 1234);
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, "Static Mem block too small=\"0\"");
    EXPECT_EQ(boxes.shown[1].text, std::string(250, 'b') + "=\"123");
}

TEST(ResourcesFolder, BesideTheProgramElseTheInstalledCopy) {
    TempFolder temp;
    std::filesystem::create_directories(temp.file("prefix/bin"));
    std::filesystem::create_directories(temp.file("prefix/share/korvane/resources"));
    // Only the installed copy exists at this point, found through the parent of bin. Once
    // bin/resources is made below, it takes precedence, so the order of these steps matters.
    EXPECT_EQ(resources_folder_beside(temp.file("prefix/bin")), temp.file("prefix/share/korvane/resources"));
    std::filesystem::create_directories(temp.file("prefix/bin/resources"));
    EXPECT_EQ(resources_folder_beside(temp.file("prefix/bin")), temp.file("prefix/bin/resources"));
    // With neither folder present the answer is an empty string.
    EXPECT_EQ(resources_folder_beside(temp.file("nowhere")), "");
}
