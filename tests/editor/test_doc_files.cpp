// Opening and saving from the document window without a display: Save and
// Save As write one way and change the window only once the file is there;
// open reads every mode and refuses bad files without touching the document.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "sent_messages.h"
#include "editor/doc_files.h"
#include "editor/parameter_clipboard.h"
#include "editor/undo_store.h"
#include "engine/world_fixture.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_dialog.h"
#include "platform/file_name_table.h"
#include "platform/four_char_code.h"
#include "platform/held_to_folder_modes.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "treefiles/compiled_tree_packing.h"
#include "treefiles/document_file.h"

namespace {

// The window's open and save commands run here on real files in a temporary folder, while dialogs,
// message boxes, messages to other programs and sound hooks are replaced by recorders. Tests
// mostly write a document with write_document, send a command or call DoOpenDirectST, then compare
// the window's file record, the recent files, the world and the bytes on disk. The recorders keep
// what they saw until cleared, so counts within a test add up. Failing saves run in a forked
// child, so that limits on the process do not reach the other tests.
constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }


// Turns a name stored with its length in front back into a file name, so that expectations can be
// plain strings.
std::string name_of(const unsigned char* p) {
    std::string s;
    PSTRING_2_HFS(p, &s);
    return s;
}

// Lists the top level only. A set is used because a directory is read in no fixed order, and two
// listings can then be compared directly.
std::set<std::string> entries(const TempFolder& folder) {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path())) names.insert(e.path().filename().string());
    return names;
}

// The file records, sent messages, undo state and sound hooks are globals that outlive a test, so
// SetUp starts them afresh and TearDown lets go of the hooks.
struct FileWindow : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;

    void SetUp() override {
        LaidOutWindow::SetUp();
        App_Initfrefinfos();
        record_sent_messages();
        gUndofilled = 0;
        // The undo store shares the folder with the documents, so anything it writes there shows
        // up in entries() too.
        set_undo_file_folder(folder.path().string());
    }
    void TearDown() override {
        gSendAppOpcode = nullptr;
        // One test installs hooks that count calls; they must not run in later tests.
        gDocumentSoundHooks = {};
        set_undo_file_folder("");
        LaidOutWindow::TearDown();
    }
    // A document of the world as it stands, written beside the others.
    std::string write_document(const std::string& name, const soundsettings* sound = nullptr) {
        frefinfos f{};
        f.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING("written.korv", f.name);
        EXPECT_EQ(arb_WRITE(gKorvaneWorld, &f, sound), 1);
        // The file is written under a short name and renamed, so it can have a name that f.name
        // could not keep, such as the 255-byte one below. A file already there is replaced, which
        // lets a test write the same name again.
        std::filesystem::rename(folder.file("written.korv"), folder.file(name));
        return folder.file(name);
    }
    std::string recent_name(int k) const { return name_of(gAppInfos.recent[k].name); }
};

TEST_F(FileWindow, SaveAsWritesTheWorldNamesTheWindowAndTellsTheCompanions) {
    dialogs.answer(folder.file("a.korv"));
    IB_MainDoc_Command(doc, cmd("sava"), nullptr);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].prompt, "Save Korvane system as...");
    EXPECT_EQ(dialogs.asked[0].extensions, std::vector<std::string>{"korv"});
    EXPECT_EQ(doc->file.state, kDocSaved);
    EXPECT_EQ(name_of(doc->file.name), "a.korv");
    EXPECT_EQ(recent_name(0), "a.korv");
    // Read back into a fresh world, the file is the world it was written from.
    const std::vector<uint8_t> saved = folder.read("a.korv");
    // While fresh exists, fresh.previous is the world that was in use before it, here the
    // window's.
    TestWorld fresh;
    const FSRef where{folder.file("a.korv")};
    ASSERT_EQ(arb_READ(fresh.get(), &where, 1, 1, nullptr), 1);
    // Both worlds are compared as the bytes they would be written as, so addresses in memory play
    // no part.
    EXPECT_EQ(arb_write_bytes(fresh.get(), nullptr), arb_write_bytes(fresh.previous, nullptr));
    EXPECT_EQ(saved.size(), arb_write_bytes(fresh.get(), nullptr).size());
    // Both companion programs get the 348-byte message with the name.
    ASSERT_EQ(gSent.size(), 2u);
    EXPECT_EQ(gSent[0].creator, fourcc("ZrAd"));
    EXPECT_EQ(gSent[1].creator, fourcc("lmVx"));
    ASSERT_EQ(gSent[0].bytes.size(), 348u);
    EXPECT_EQ(std::string(gSent[0].bytes.begin(), gSent[0].bytes.begin() + 4), "aefs");
    // The message has a four-byte tag, the name's length in byte 4 and the name from byte 5 on: 6,
    // then a.korv in bytes 5 to 10.
    EXPECT_EQ(gSent[0].bytes[4], 6);
    EXPECT_EQ(std::string(gSent[0].bytes.begin() + 5, gSent[0].bytes.begin() + 11), "a.korv");
}

TEST_F(FileWindow, SaveWritesInPlaceOnceTheDocumentHasAFile) {
    // A new document: Save asks for a name once ...
    dialogs.answer(folder.file("b.korv"));
    // The new document has no file yet, so this takes the same path through the dialog as Save As.
    IB_MainDoc_Command(doc, cmd("save"), nullptr);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    const std::vector<uint8_t> first = folder.read("b.korv");
    // ... then a change of view is saved in place without a dialog.
    IB_MainDoc_Command(doc, 'k', nullptr);
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    IB_MainDoc_Command(doc, cmd("save"), nullptr);
    EXPECT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(doc->file.state, kDocSaved);
    // Different bytes prove that the second save reached the disk and did not only change the
    // state.
    EXPECT_NE(folder.read("b.korv"), first);
    TestWorld fresh;
    const FSRef where{folder.file("b.korv")};
    ASSERT_EQ(arb_READ(fresh.get(), &where, 1, 1, nullptr), 1);
    EXPECT_DOUBLE_EQ(fresh->viewX1, fresh.previous->viewX1);
    // A cancelled Save As changes nothing.
    IB_MainDoc_Command(doc, cmd("sava"), nullptr);
    EXPECT_EQ(name_of(doc->file.name), "b.korv");
    // Two saves with two companions each make 4 messages; the cancelled one adds none.
    EXPECT_EQ(gSent.size(), 4u);
}

TEST_F(FileWindow, AFailedSaveKeepsTheOldFileTheWindowAndSendsNothing) {
    // Three bytes that are no document, so even a partial write over the file would show.
    const std::vector<uint8_t> old = {'o', 'l', 'd'};
    // Each save is made in a child editor, which alone gets the limit or is
    // held to the read-only folder's modes.
    struct Row {
        const char* what;
        bool sizeLimit;  // its files may not grow past 1,000 bytes
        bool readOnly;   // the folder cannot be written
    };
    const Row rows[] = {{"size limit", true, false}, {"read-only folder", false, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        folder.write("c.korv", old);
        doc->file = frefinfos{};
        doc->file.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING("c.korv", doc->file.name);
        // A document with a file and unsaved changes, so DoSave writes in place and asks nothing.
        doc->file.state = kDocSavedChanged;
        gSent.clear();
        boxes.shown.clear();
        // Without write permission on the folder no file can be created or renamed in it. The mode
        // is set before the fork and put back by the parent.
        if (r.readOnly) chmod(folder.path().c_str(), 0555);
        int status = 0;
        // A lowered hard limit cannot be raised again by an ordinary process, so it is set only in
        // a child that ends right after.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (r.sizeLimit) {
                // By default this signal ends the process when a file grows past the limit.
                // Ignored, the write returns an error instead, and that error is what the save has
                // to handle.
                std::signal(SIGXFSZ, SIG_IGN);
                const rlimit limit{1000, 1000};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // The superuser is not bound by folder modes, so the save could succeed there. Exit
            // code 2 tells a failed setup from a failed expectation, which gives 1.
            if (r.readOnly && !hold_to_folder_modes()) _exit(2);
            // Expectations that fail in the child would be recorded in its own memory and never
            // reach the parent, so the results are gathered in one value and passed on as the exit
            // code.
            const bool kept = doc->DoSave() == 0 && doc->file.state == kDocSavedChanged &&
                              name_of(doc->file.name) == "c.korv" && gSent.empty() && boxes.shown.size() == 1 &&
                              boxes.shown[0].text.find("could not be saved") != std::string::npos &&
                              gAppInfos.recentCount == 0;
            // _exit skips exit handlers and static destructors and does not flush output buffers
            // copied from the parent, so nothing is cleaned up or printed twice.
            _exit(kept ? 0 : 1);
        }
        waitpid(child, &status, 0);
        // The exit code has a meaning only if the child ended by itself, so that is tested first;
        // death by a signal fails too.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        // The next row writes c.korv again, which needs the folder writable.
        chmod(folder.path().c_str(), 0755);
        EXPECT_EQ(folder.read("c.korv"), old);
        EXPECT_EQ(entries(folder), (std::set<std::string>{"c.korv"})) << "no temporary file is left";
    }
    // Save As into a folder that went away: said, and nothing else follows.
    boxes.shown.clear();
    // The folder "gone" is never created, so there is no place for the file to go.
    dialogs.answer(folder.file("gone/d.korv"));
    EXPECT_EQ(IB_MainDoc_Command(doc, cmd("sava"), nullptr), 0);
    EXPECT_EQ(boxes.shown.size(), 1u);
    // The children changed only their own copies, so this is still the state set in the last row.
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
    EXPECT_EQ(name_of(doc->file.name), "c.korv");
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(gAppInfos.recentCount, 0);
    EXPECT_EQ(entries(folder), (std::set<std::string>{"c.korv"}));
}

TEST_F(FileWindow, CheckSaveStopsWhenTheSaveAskedForFails) {
    doc->MarkModified();
    // Answers the question about unsaved changes without showing it. It is a global, so it is
    // reset at the end.
    gSaveQuestion = [](const std::string&) { return SaveAnswer::kSave; };
    // No file and the dialog cancelled: the caller stops.
    EXPECT_EQ(doc->CheckSave(), 2);
    dialogs.answer(folder.file("d.korv"));
    // The cancelled attempt left the document modified, so the question comes again. 0 lets the
    // caller go on, where 2 stops it.
    EXPECT_EQ(doc->CheckSave(), 0);
    EXPECT_EQ(doc->file.state, kDocSaved);
    gSaveQuestion = nullptr;
}

TEST(SavedFileMessage, NamesAreCutTo254Characters) {
    struct Row {
        size_t length;
        // The length byte expected in the message; only a name of 255 characters is shortened.
        uint8_t sent;
    };
    for (const Row& r : {Row{0, 0}, Row{6, 6}, Row{254, 254}, Row{255, 254}}) {
        // Byte 0 is the length and the text follows, so 255 characters fill the 256 bytes exactly.
        unsigned char name[256] = {uint8_t(r.length)};
        std::memset(name + 1, 'n', r.length);
        const auto m = saved_file_message(name);
        EXPECT_EQ(m.size(), 348u);
        EXPECT_EQ(m[4], r.sent) << r.length;
        // Checks the name and the zeros behind it. For length 255, the letters are in bytes 5 to
        // 258 and zeros run from 259 to 347.
        for (size_t k = 5; k < m.size(); ++k) ASSERT_EQ(m[k], k < 5u + r.sent ? 'n' : 0) << r.length << " at " << k;
    }
}

TEST_F(FileWindow, OpenReadsTheChosenDocumentAndStartsThereNextTime) {
    gKorvaneWorld->nodes[0].params[0] = 0.75;
    const std::string a = write_document("a.korv");
    // The file holds 0.75 and the world now 0.25, so 0.75 after the open can only have come from
    // the file.
    gKorvaneWorld->nodes[0].params[0] = 0.25;
    dialogs.answer(a);
    IB_MainDoc_Command(doc, cmd("open"), nullptr);
    ASSERT_EQ(dialogs.asked.size(), 1u);
    EXPECT_EQ(dialogs.asked[0].prompt, "Open ...");
    EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], 0.75);
    EXPECT_EQ(doc->file.state, kDocSaved);
    EXPECT_EQ(name_of(doc->file.name), "a.korv");
    EXPECT_EQ(recent_name(0), "a.korv");
    EXPECT_EQ(name_of(gSmalltreefspec.name), "a.cp");
    // The next open dialog starts at the document, its name selected;
    // cancelling it changes nothing.
    IB_MainDoc_Command(doc, cmd("open"), nullptr);
    EXPECT_TRUE(gIOdata.hasDefaultLocation);
    // The location handed to the dialog stays in gIOdata, so it can be checked although the dialog
    // was cancelled.
    EXPECT_EQ(gIOdata.defaultLocation.path, a);
    EXPECT_EQ(name_of(doc->file.name), "a.korv");
    EXPECT_EQ(gAppInfos.recentCount, 1);
}

TEST_F(FileWindow, BadDocumentsChangeNothingButSayWhy) {
    write_document("good.korv");
    // The cut and wrong-version files are made from this good document, so each is bad in one way
    // only.
    std::vector<uint8_t> bytes = folder.read("good.korv");
    folder.write("empty.korv", {});
    folder.write("cut.korv", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 1000));
    std::filesystem::create_directory(folder.file("folder.korv"));
    // Opening a pipe for reading normally waits until something writes to it. If the kind of file
    // were not checked first, this row would hang instead of fail.
    mkfifo(folder.file("fifo.korv").c_str(), 0644);
    // The two versions get different answers: 14 is called an early version, 24 no Korvane
    // document at all. Only the first two bytes change, high byte first.
    for (int16_t version : {int16_t(14), int16_t(24)}) {
        std::vector<uint8_t> v = bytes;
        v[0] = uint8_t(version >> 8);
        v[1] = uint8_t(version);
        folder.write("v" + std::to_string(version) + ".korv", v);
    }
    doc->file.parent = FSRef{folder.path().string()};
    HFS_2_PSTRING("mine.korv", doc->file.name);
    doc->file.state = kDocSavedChanged;
    // Parameter, undo and clipboard get values of their own (0.5, 4 and 3), so an open that
    // touches one of them before failing is noticed.
    gKorvaneWorld->nodes[0].params[0] = 0.5;
    KVarb_storeUndo(gKorvaneWorld, 4);
    parameter_clipboard().count = 3;
    // The alert names the file and the real cause.
    const struct {
        const char* name;
        // Looked for as a part of the alert. The 1000 in the second row is the number of bytes the
        // cut file keeps.
        const char* cause;
    } rows[] = {
        {"empty.korv", "it is not a Korvane document"},
        {"cut.korv", "it is damaged: it is cut short at byte 1000"},
        {"folder.korv", "it is a folder"},
        {"fifo.korv", "it is not an ordinary file"},
        {"v14.korv", "early version of Korvane"},
        {"v24.korv", "it is not a Korvane document"},
        {"missing.korv", "it does not exist"},
    };
    for (const auto& row : rows) {
        const char* name = row.name;
        SCOPED_TRACE(name);
        boxes.shown.clear();
        dialogs.answer(folder.file(name));
        IB_MainDoc_Command(doc, cmd("open"), nullptr);
        ASSERT_EQ(boxes.shown.size(), 1u);
        EXPECT_NE(boxes.shown[0].text.find(std::string("\"") + name + "\" cannot be opened: "), std::string::npos)
            << boxes.shown[0].text;
        EXPECT_NE(boxes.shown[0].text.find(row.cause), std::string::npos) << boxes.shown[0].text;
        EXPECT_EQ(doc->file.state, kDocSavedChanged);
        EXPECT_EQ(name_of(doc->file.name), "mine.korv");
        EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], 0.5);
        EXPECT_EQ(gUndofilled, 4);
        EXPECT_EQ(parameter_clipboard().count, 3);
        EXPECT_EQ(gAppInfos.recentCount, 0);
    }
}

// Any name the file system allows opens, names the window and the recent
// files, and saves in place under the same name.
TEST_F(FileWindow, EveryKindOfNameOpensAndSavesInPlace) {
    for (const TestFileName& row : every_kind_of_file_name("korv")) {
        SCOPED_TRACE(row.kind);
        gKorvaneWorld->nodes[0].params[0] = 0.75;
        const std::string path = write_document(row.name);
        // Moves the world away from the value in the file, so that the open has to bring 0.75
        // back.
        gKorvaneWorld->nodes[0].params[0] = 0.25;
        boxes.shown.clear();
        dialogs.answer(path);
        IB_MainDoc_Command(doc, cmd("open"), nullptr);
        EXPECT_TRUE(boxes.shown.empty()) << (boxes.shown.empty() ? "" : boxes.shown[0].text);
        EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], 0.75);
        EXPECT_EQ(name_of(doc->file.name), row.name);
        EXPECT_FALSE(doc->nameNeedsAsking);
        EXPECT_EQ(recent_name(0), row.name);
        // The log of questions grows over all rows, so the save is checked against the count just
        // before it.
        const size_t asked = dialogs.asked.size();
        gKorvaneWorld->nodes[0].params[0] = 0.5;
        IB_MainDoc_Command(doc, cmd("save"), nullptr);
        EXPECT_EQ(dialogs.asked.size(), asked);  // in place, no question
        TestWorld back;
        const FSRef where{path};
        // Reads by the path the file was written to. Finding 0.5 there shows that the save hit
        // that very file and not one with a changed name.
        ASSERT_EQ(arb_READ(back.get(), &where, 1, 1, nullptr), 1);
        EXPECT_EQ(back.get()->nodes[0].params[0], 0.5);
        // Keeps the names of later rows from meeting a file of this one.
        std::filesystem::remove(path);
    }
}

// Save As with a name longer than the file system allows writes nothing,
// above all not the file a cut name would hit, and the alert says why in
// full: the name shown by its ends, the reason after it.
TEST_F(FileWindow, SaveAsRefusesANamePastTheLimitAndWritesNothing) {
    dialogs.answer(folder.file("kept.korv"));
    IB_MainDoc_Command(doc, cmd("sava"), nullptr);
    ASSERT_EQ(name_of(doc->file.name), "kept.korv");
    const std::vector<uint8_t> mine = {'m', 'i', 'n', 'e'};
    for (const TooLongFileName& row : file_names_past_the_limit("korv")) {
        SCOPED_TRACE(row.kind);
        // Puts a file where a shortened name would land, for the rows that have such a name. Its
        // bytes must be the same after the refused save.
        if (!row.atTheCut.empty()) folder.write(row.atTheCut, mine);
        // Taken after that file is written, so the comparison covers only what the save itself
        // does.
        const std::set<std::string> before = entries(folder);
        boxes.shown.clear();
        gSent.clear();
        dialogs.answer(folder.file(row.name));
        IB_MainDoc_Command(doc, cmd("sava"), nullptr);
        EXPECT_EQ(entries(folder), before);
        if (!row.atTheCut.empty()) {
            EXPECT_EQ(folder.read(row.atTheCut), mine);
        }
        EXPECT_EQ(name_of(doc->file.name), "kept.korv");
        EXPECT_TRUE(gSent.empty());
        ASSERT_EQ(boxes.shown.size(), 1u);
        const std::string& said = boxes.shown[0].text;
        EXPECT_TRUE(said.starts_with("The document was not saved. The name \"")) << said;
        // The count is of bytes in the full name with its ending, not of letters.
        EXPECT_NE(said.find("it has " + std::to_string(row.name.size()) + " bytes"), std::string::npos) << said;
        EXPECT_TRUE(said.ends_with("Choose a shorter name.")) << said;
        EXPECT_EQ(said.find('?'), std::string::npos) << said;
    }
}

TEST_F(FileWindow, ANameThatCannotBeKeptOpensAndSaveAsksForAName) {
    // 83 CJK letters, an x and the ending: 255 bytes, one over what a name
    // with letters beyond Mac Roman keeps.
    std::string tooLong;
    // Three bytes each, 249 in all. The x makes 250, which whole letters of this size cannot
    // reach, and the ending adds 5.
    for (int k = 0; k < 83; ++k) tooLong += "\xE6\x97\xA5";
    tooLong += "x";
    const std::string odd = write_document(tooLong + ".korv");
    boxes.shown.clear();
    dialogs.answer(odd);
    IB_MainDoc_Command(doc, cmd("open"), nullptr);
    // The document itself is read and counts as saved; only its name needs the message.
    EXPECT_EQ(doc->file.state, kDocSaved);
    EXPECT_EQ(boxes.shown.size(), 1u);
    EXPECT_TRUE(doc->nameNeedsAsking);
    // Save asks rather than write under the changed name.
    dialogs.answer(folder.file("snow.korv"));
    IB_MainDoc_Command(doc, cmd("save"), nullptr);
    // One question from the open and one from this save, although the state alone would allow
    // saving in place.
    EXPECT_EQ(dialogs.asked.size(), 2u);
    EXPECT_EQ(name_of(doc->file.name), "snow.korv");
    EXPECT_FALSE(doc->nameNeedsAsking);
}

TEST_F(FileWindow, ReadingModesSetNameStateUndoAndAnimationPosition) {
    sfuncSystem* w = gKorvaneWorld;
    struct Row {
        short mode;
        int16_t state;        // the state after
        const char* name;     // the name after
        // When false, the undo state is not checked for that mode.
        bool undoEmptied;
    };
    // Mode 1 makes the file the document. Mode 2 takes the contents but keeps the name and counts
    // as a change. Modes 3 and 4 start a new untitled document from the file.
    const Row rows[] = {{1, kDocSaved, "m.korv", true},
                        {2, kDocSavedChanged, "kept.korv", true},
                        {3, kDocNew, "Untitled", false},
                        {4, kDocNew, "Untitled", false}};
    const std::string m = write_document("m.korv");
    for (const Row& r : rows) {
        SCOPED_TRACE(r.mode);
        // Empties the recent files for each row, so the count after the read is 1 for mode 1 and 0
        // for the others.
        App_Initfrefinfos();
        doc->file = frefinfos{};
        doc->file.parent = FSRef{folder.path().string()};
        // For mode 1 the record already has the file's name before the call. The other modes start
        // from kept.korv, which mode 2 must keep and modes 3 and 4 must replace.
        HFS_2_PSTRING(r.mode == 1 ? "m.korv" : "kept.korv", doc->file.name);
        doc->file.state = kDocSavedChanged;
        KVarb_storeUndo(w, 4);
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{m}, nullptr, false, r.mode), 1);
        EXPECT_EQ(doc->file.state, r.state);
        EXPECT_EQ(name_of(doc->file.name), r.name);
        if (r.undoEmptied) {
            EXPECT_EQ(gUndofilled, 0);
        }
        // A new untitled document gets its frame rate from the preferences.
        if (r.mode >= 3) {
            EXPECT_EQ(w->anim.frameRate, render_settings_video_format(gPrefs.renderSettings).frameRate);
        }
        EXPECT_EQ(gAppInfos.recentCount, r.mode == 1 ? 1 : 0);
        if (r.mode != 2) {
            EXPECT_EQ(name_of(gSmalltreefspec.name), r.mode == 1 ? "m.cp" : "Untitled.cp");
        }
    }
    // The animation position follows the current key.
    struct Keys {
        int16_t count, current;
        double position;
    };
    // The position is the current key divided by the number of keys less one: key 2 of 3 gives 2/2
    // = 1.0 and key 1 gives 1/2 = 0.5. With no key or a single one it is 0, where that division
    // has no use.
    for (const Keys& k : {Keys{0, 0, 0.0}, Keys{1, 0, 0.0}, Keys{3, 2, 1.0}, Keys{3, 1, 0.5}}) {
        w->anim.keyCount = k.count;
        for (int n = 0; n < k.count; ++n) w->anim.keys[n].used = 1;
        w->anim.currentKey = k.current;
        const std::string keyed = write_document("keys.korv");
        // Lies outside 0 to 1, so a position that was not set is noticed.
        doc->animPosition = -1;
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{keyed}, nullptr, false, 0), 1);
        EXPECT_DOUBLE_EQ(doc->animPosition, k.position) << k.count << " keys";
    }
}

TEST_F(FileWindow, ReadingADocumentLoadsItsSoundOrMixesOrEmpties) {
    // Static, so that the hooks below can count without capturing anything.
    static int loads, clears;
    // Statics keep their values if the test is repeated in the same process.
    loads = clears = 0;
    gDocumentSoundHooks.load = [](sfuncSystem*, const FSRef*) { return ++loads; };
    gDocumentSoundHooks.clearBuffers = [](sfuncSystem*) { ++clears; };
    sfuncSystem* w = gKorvaneWorld;
    struct Row {
        int16_t inputMode;
        uint8_t loadSwitch;
        uint16_t soundTree;
        int loads, remixes, clears;
    };
    // The sound is loaded when the input mode is 1 and the document's switch is on. In the rows
    // where that does not hold, a sound tree causes a remix, and without one the buffers are
    // emptied. Exactly one of the three happens per row.
    const Row rows[] = {{1, 1, 0, 1, 0, 0}, {1, 0, 1, 0, 1, 0}, {0, 1, 0, 0, 0, 1}, {0, 0, 1, 0, 1, 0}};
    for (const Row& r : rows) {
        loads = clears = 0;
        gHookCalls.remix = 0;
        // Set before write_document, so the file is written from a world that has these values.
        w->masterInputMode = r.inputMode;
        w->soundMode = r.soundTree;
        soundsettings sound{};
        sound.playWithDocument = r.loadSwitch;
        const std::string f = write_document("s.korv", &sound);
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{f}, nullptr, false, 0), 1);
        EXPECT_EQ(loads, r.loads);
        EXPECT_EQ(gHookCalls.remix, r.remixes);
        EXPECT_EQ(clears, r.clears);
    }
    w->masterInputMode = 0;
    w->soundMode = 0;
}

TEST_F(FileWindow, FilesHandedOverOpenAfterTheSaveQuestionAndWaitForAnExport) {
    const std::string a = write_document("a.korv");
    // Files are handed over as such a record, passed through the command's pointer argument, with
    // folder, name and a state saying it was found.
    frefinfos record{};
    record.parent = FSRef{folder.path().string()};
    HFS_2_PSTRING("a.korv", record.name);
    record.state = kFileFound;
    // While an export runs the file waits; it opens when the export ends.
    doc->busy = 1;
    IB_MainDoc_Command(doc, cmd("ofsr"), reinterpret_cast<char*>(&record));
    EXPECT_EQ(doc->file.state, kDocNew);
    // Meanwhile the window cannot be closed and other commands are dropped.
    EXPECT_EQ(IB_MainDoc_Command(doc, cmd("clos"), nullptr), 2);
    // Unlike the file, this command is not kept for later: 'k' changes a document's state when it
    // runs, and here the state stays new.
    IB_MainDoc_Command(doc, 'k', nullptr);
    EXPECT_EQ(doc->file.state, kDocNew);
    // The busy mark has to go first; the waiting command is then run by the call below.
    doc->busy = 0;
    run_pending_file_command(doc);
    EXPECT_EQ(name_of(doc->file.name), "a.korv");
    EXPECT_EQ(doc->file.state, kDocSaved);
    // 502 asks about a modified document first: Cancel keeps it.
    doc->MarkModified();
    gSaveQuestion = [](const std::string&) { return SaveAnswer::kCancel; };
    const double p = gKorvaneWorld->nodes[0].params[0];
    // Differs from the value in a.korv, so an open in spite of Cancel would show.
    gKorvaneWorld->nodes[0].params[0] = p + 1;
    IB_MainDoc_Command(doc, 502, reinterpret_cast<char*>(&record));
    EXPECT_EQ(gKorvaneWorld->nodes[0].params[0], p + 1);
    gSaveQuestion = nullptr;
    // A missing file keeps the document, its name and state.
    frefinfos missing = record;
    HFS_2_PSTRING("missing.korv", missing.name);
    IB_MainDoc_Command(doc, cmd("ofsr"), reinterpret_cast<char*>(&missing));
    EXPECT_EQ(name_of(doc->file.name), "a.korv");
    // Still the change marked before the cancelled open; neither attempt cleared it.
    EXPECT_EQ(doc->file.state, kDocSavedChanged);
}

}  // namespace
