// Korvane opening documents that name inputs it skips (a sound file missing,
// a pipe, a rate no sound file has; picture inputs linking out of the
// folder): the document opens under its own title, the program's alert says
// what was left out, whole, and the help line keeps saying it (a click on
// it shows it whole again).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "editor/document_items.h"
#include "editor_window_driver.h"
#include "test_paths.h"
#include "treefiles/document_settings.h"

namespace {

using namespace editor_gui;

const std::string kHostile = std::string(KORVANE_SOURCE_DIR) + "/tests/fixtures/hostile/";

const std::string kPicture = std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png";

struct EditorOpenNotice : EditorView {
    // Quit ends the program (else it is ended, so that the next start is not
    // handed to it).
    void quit() {
        EXPECT_TRUE(activate_action(kId, "quit", nullptr));
        const int status = wait_program_exit(pid);
        EXPECT_EQ(status, 0);
        if (status != 0) return;
        pid = 0;
        pump_until([] { return !program_running(kId); });
    }
    // The notice shown once the window has the document's title: the
    // program's alert, answered OK; the help line says it whole after.
    std::string notice_after_opening(const std::string& path, const std::string& title) {
        open(path, title);
        Probe p;
        pump_until([&] {
            p = probe();
            return !p.notice.empty();
        });
        EXPECT_EQ(alert_then_ok(), p.notice);
        // The line keeps a Mac Roman text: a longer notice's beginning.
        const std::string help = probe().help;
        if (p.notice.size() <= 255) EXPECT_EQ(help, p.notice);
        else EXPECT_EQ(help, p.notice.substr(0, 254) + "\u2026");
        return p.notice;
    }
};

TEST_F(EditorOpenNotice, ASkippedSoundFileIsToldOnceTheDocumentShows) {
    struct Case {
        const char* what;
        const char* document;  // below the hostile fixtures
        const char* sound;     // what the document's folder gets as tune.wav: "" nothing, "fifo", or a fixture
        const char* says;
    };
    const Case cases[] = {
        {"missing", "sound-fifo/doc.korv", "", "\"tune.wav\" cannot be found beside the document."},
        {"a pipe", "sound-fifo/doc.korv", "fifo", "\"tune.wav\" is not an ordinary file"},
        {"1 Hz", "sound-huge/doc.korv", "", "has a sample rate of 1 Hz"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::filesystem::path docs = dir.path() / ("docs" + std::to_string(n++));
        std::filesystem::create_directories(docs);
        const std::filesystem::path from = std::filesystem::path(kHostile + c.document).parent_path();
        std::filesystem::copy(from, docs);
        // The picture input the fixtures name is there: no question about it comes first.
        std::filesystem::copy_file(kPicture, docs / "picture.png");
        if (std::string(c.sound) == "fifo") {
            ASSERT_EQ(::mkfifo((docs / "tune.wav").c_str(), 0600), 0);
        }
        const std::string notice = notice_after_opening((docs / "doc.korv").string(), "doc.korv");
        EXPECT_NE(notice.find(c.says), std::string::npos) << notice;
        EXPECT_NE(notice.find("The document opens without its sound."), std::string::npos) << notice;
        EXPECT_TRUE(window_titled("doc.korv"));
        quit();
        if (pid) return;
    }
}

TEST_F(EditorOpenNotice, APictureInputLinkingOutOfTheFolderIsToldAndADocumentWithoutOneTellsNothing) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::filesystem::copy_file(kHostile + "linked-input/doc.korv", docs / "doc.korv");
    const std::string outside = dir.file("outside.png");
    std::filesystem::copy_file(kPicture, outside);
    std::filesystem::create_symlink(outside, docs / "link.png");
    const std::string notice = notice_after_opening((docs / "doc.korv").string(), "doc.korv");
    EXPECT_NE(notice.find("\"link.png\" links to a file outside the document's folder"), std::string::npos) << notice;
    quit();
    if (pid) return;

    // A plain document opens without a word.
    open(document("plain.korv"), "plain.korv");
    ASSERT_TRUE(pump_until([&] { return probe().pending == 0; }));
    EXPECT_EQ(probe().notice, "");
}

// Every picture input of the document links out of its folder: what the
// alert says runs far past what the help line keeps, and is shown whole,
// on opening and again on a click on the line.
TEST_F(EditorOpenNotice, ANoticeLongerThanTheHelpLineIsShownWholeAndAgainOnAClickOnTheLine) {
    const std::filesystem::path docs = dir.path() / "docs";
    std::filesystem::create_directories(docs);
    std::ifstream in(kHostile + "linked-input/doc.korv", std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    const std::string outside = dir.file("outside.png");
    std::filesystem::copy_file(kPicture, outside);
    for (int k = 0; k < 8; ++k) {
        const std::string name = "picture of the evening sky number " + std::to_string(k) + " beside the lake.png";
        const size_t at = docoff::kFileSpecs + docoff::kFileSpecBytes * size_t(k) + 6;
        ASSERT_LE(at + 64, bytes.size());
        std::fill(bytes.begin() + long(at), bytes.begin() + long(at) + 64, 0);
        bytes[at] = char(name.size());
        std::copy(name.begin(), name.end(), bytes.begin() + long(at) + 1);
        std::filesystem::create_symlink(outside, docs / name);
    }
    std::ofstream(docs / "doc.korv", std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));

    const std::string notice = notice_after_opening((docs / "doc.korv").string(), "doc.korv");
    EXPECT_GT(notice.size(), 600u);
    EXPECT_TRUE(notice.starts_with("The input \"picture of the evening sky number 0 beside the lake.png\"")) << notice;
    EXPECT_NE(notice.find("\"picture of the evening sky number 7 beside the lake.png\""), std::string::npos) << notice;
    const Probe p = probe();
    ASSERT_TRUE(p.items.count(kItemHelpLine));
    // The help line, clicked until the whole notice shows (a click given
    // again once it shows would land on the alert's text).
    const Box line = p.items.at(kItemHelpLine);
    EXPECT_TRUE(click_until_seen(window_of(p, Box{line.top, line.left + 30, line.bottom, line.left + 50}),
                                 [&] { return !probe().message.empty(); }));
    EXPECT_EQ(alert_then_ok(), notice);
    quit();
}

}  // namespace
