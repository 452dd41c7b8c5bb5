// The document window's sound on the fake audio hardware: a sound tree
// played beside its animation or written to a file, and the audio graph
// behind reading a document: its sound file, a new mix, or empty buffers.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <string>

#include "document_window_fixture.h"
#include "editor/doc_files.h"
#include "editor/editor_prefs.h"
#include "media/fake_audio_backend.h"
#include "media/sound_file_dialogs.h"
#include "media/sound_fixtures.h"
#include "media/tree_sound.h"
#include "platform/file_dialog.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/rename_environments.h"
#include "platform/temp_folder.h"
#include "treefiles/document_file.h"
#include "ui/toolkit/export_progress.h"
#include "engine/evaluation/render_job.h"

namespace {

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

struct SoundWindow : LaidOutWindow {
    FakeAudioBackend fake;
    RecordingMessageBoxes boxes;
    TempFolder dir;
    IBAUgraph rt;
    FSRef keptApplicationFolder;

    void SetUp() override {
        LaidOutWindow::SetUp();
        gAppInfos.sampleRate = 44100;
        sound_runtime_init(&rt, doc, nullptr);
        gKorvaneWorld->soundRuntime = &rt;
        gKorvaneWorld->audioGraph = &rt;
        // A fifth of a second of sound.
        gKorvaneWorld->anim.frameCount = 5;
        gKorvaneWorld->anim.frameRate = 25;
        keptApplicationFolder = gAppInfos.applicationFolder;
        install_document_sound();
    }
    void TearDown() override {
        rt.StopPlay();
        gKorvaneWorld->soundRuntime = nullptr;
        gKorvaneWorld->audioGraph = nullptr;
        gKorvaneWorld->soundMode = 0;
        gKorvaneWorld->masterInputMode = 0;
        gAppInfos.keys[kKeyEscape] = 0;
        gAppInfos.optionKey = 0;
        gAppInfos.applicationFolder = keptApplicationFolder;
        gPrefs = default_prefs();
        gDocumentSoundHooks = {};
        LaidOutWindow::TearDown();
    }
};

}  // namespace

TEST_F(SoundWindow, PlayingASoundTreeRunsItsSoundBesideTheAnimationOfThePlayMode) {
    const struct {
        int32_t command;
        int16_t mode;
    } rows[] = {{cmd("kply"), 1}, {cmd("rply"), 0}};
    for (const auto& r : rows) {
        gKorvaneWorld->soundMode = 1;
        gAppInfos.keys[kKeyEscape] = 1;  // the animation stops at its first look
        gUndofilled = 0;
        doc->DoDocCommand(r.command, nullptr);
        ASSERT_NE(fake.output(), nullptr) << r.mode;
        EXPECT_FALSE(fake.output()->started) << r.mode;  // stopped again
        EXPECT_EQ(rt.playing.load(), 0) << r.mode;
        EXPECT_NE(rt.memLeft, nullptr) << r.mode;        // the tree's sound was mixed
        EXPECT_EQ(rt.sourceMode, 1) << r.mode;
        ASSERT_NE(rt.privateWorld, nullptr);
        EXPECT_EQ(rt.privateWorld->anim.mode, r.mode);
        EXPECT_EQ(gKorvaneWorld->anim.mode, r.mode);
        EXPECT_EQ(gUndofilled, 0) << r.mode;  // beside the sound, the play keeps no undo record
    }
    // Without a sound tree the same command plays the animation alone.
    gKorvaneWorld->soundMode = 0;
    fake.outputs.clear();
    gKorvaneWorld->anim.frameCount = 600;
    doc->DoDocCommand(cmd("kply"), nullptr);
    EXPECT_EQ(gUndofilled, 2);
}

TEST_F(SoundWindow, WritingASoundTreesSoundMakesASoundFileNamedAfterTheDocument) {
    gAppInfos.applicationFolder = FSRef{dir.path().string()};
    HFS_2_PSTRING("Song.korv", doc->file.name);
    gKorvaneWorld->soundMode = 1;
    doc->Play_Sound(1, 2, false);
    std::string written;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) written = e.path().filename().string();
    EXPECT_EQ(written.rfind("Song", 0), 0u) << written;
    SF_INFO info{};
    SNDFILE* f = sf_open(dir.file(written).c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr) << written;
    // 5 frames at 25 a second, in whole blocks of 1024.
    EXPECT_GE(info.frames, 8820);
    EXPECT_LT(info.frames, 8820 + 1024);
    sf_close(f);
    EXPECT_EQ(rt.playing.load(), 0);
}

// A sound file cancelled while it is written leaves nothing and says so;
// its band counted the seconds of the sound.
TEST_F(SoundWindow, ACancelledSoundFileLeavesNothingAndSaysSo) {
    gAppInfos.applicationFolder = FSRef{dir.path().string()};
    HFS_2_PSTRING("Song.korv", doc->file.name);
    gKorvaneWorld->soundMode = 1;
    gKorvaneWorld->anim.frameCount = 50;  // two seconds
    static int blocks;
    static std::string band;
    blocks = 0;
    band.clear();
    gFetchEventsHook = [] {
        band = export_progress_shown().text;
        if (++blocks == 4) gAppInfos.keys[kKeyEscape] = 1;
    };
    gAppInfos.appActive = 1;
    doc->Play_Sound(1, 2, false);
    gFetchEventsHook = nullptr;
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, "The sound export was cancelled: nothing was written.");
    EXPECT_EQ(band.rfind("Rendering Audio: ", 0), 0u) << band;
    EXPECT_NE(band.find(" s of 2.0 s"), std::string::npos) << band;
}

TEST_F(SoundWindow, WithoutASoundRuntimeTheSoundCannotPlay) {
    gKorvaneWorld->soundRuntime = nullptr;
    gKorvaneWorld->soundMode = 1;
    doc->Play_Sound(1, 0, false);
    EXPECT_EQ(fake.output(), nullptr);
}

TEST_F(SoundWindow, AReadDocumentBringsItsSoundFileOnlyWhenTheMasterInputsListenToAudio) {
    ASSERT_TRUE(soundfix::write_sound(dir.file("tone.wav"), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 4410,
                                      [](long i, int) { return double(i % 100) * 100; }));
    soundsettings sound = prefs_sound_settings();
    HFS_2_PSTRING("tone.wav", sound.name);
    const struct {
        const char* what;
        int16_t masterInputs;
        uint16_t withDocument, soundTree;
        int16_t sourceMode;  // after the read
        bool mixKept, remixDue;  // after the read (a loaded file is mixed at once)
    } rows[] = {
        {"audio inputs and the switch: the file is loaded", 1, 1, 0, 2, true, false},
        {"the switch off, a sound tree: mixed again", 1, 0, 1, 0, true, true},
        {"no audio inputs, no sound tree: buffers freed", 0, 1, 0, 0, false, false},
    };
    for (const auto& r : rows) {
        rt.StopPlay();
        rt.clearbuffers();
        rt.memLeft.reset(new float[4]());
        rt.sourceMode = 0;
        rt.reRender.store(0);
        sound.playWithDocument = r.withDocument;
        gKorvaneWorld->masterInputMode = r.masterInputs;
        gKorvaneWorld->soundMode = r.soundTree;
        frefinfos f{};
        HFS_2_PSTRING("with sound.korv", f.name);
        f.parent = FSRef{dir.path().string()};
        f.type = kDocumentType;
        ASSERT_EQ(arb_WRITE(gKorvaneWorld, &f, &sound), 1);
        gPrefs = default_prefs();
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{dir.file("with sound.korv")}, nullptr, false, 0), 1) << r.what;
        rt.waitTask();
        EXPECT_EQ(prefs_sound_settings().playWithDocument, r.withDocument) << r.what;  // the document's settings
        EXPECT_EQ(rt.sourceMode, r.sourceMode) << r.what;
        EXPECT_EQ(rt.memLeft != nullptr, r.mixKept) << r.what;
        EXPECT_EQ(rt.reRender.load() != 0, r.remixDue) << r.what;
    }
}

// A sound file of a few kilobytes claiming minutes, beside a
// document whose animation lasts two seconds: opening it mixes those two
// seconds and says which file was cut.
namespace {
std::string gOpenNotice;
}  // namespace

TEST_F(SoundWindow, OpeningADocumentMixesOnlyWhatItsAnimationPlaysOfALongSoundFile) {
    ASSERT_TRUE(soundfix::write_sound(dir.file("s.flac"), SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 1, 4000, 2L * 60 * 4000,
                                      [](long, int) { return 0.0; }));
    soundsettings sound = prefs_sound_settings();
    HFS_2_PSTRING("s.flac", sound.name);
    sound.playWithDocument = 1;
    gKorvaneWorld->masterInputMode = 1;
    gKorvaneWorld->anim.frameCount = 50;
    frefinfos f{};
    HFS_2_PSTRING("long sound.korv", f.name);
    f.parent = FSRef{dir.path().string()};
    f.type = kDocumentType;
    ASSERT_EQ(arb_WRITE(gKorvaneWorld, &f, &sound), 1);
    gOpenNotice.clear();
    gDocumentHooks.openNotice = [](IB_MainDoc*, const std::string& text) { gOpenNotice = text; };
    ASSERT_EQ(doc->DoOpenDirectST(FSRef{dir.file("long sound.korv")}, nullptr, false, 0), 1);
    rt.waitTask();
    EXPECT_EQ(rt.sourceMode, 2);
    EXPECT_GE(rt.memSize, 2 * 44100u);
    EXPECT_LE(rt.memSize, 2 * 44100u + 2 * 1024);
    EXPECT_NE(gOpenNotice.find("\"s.flac\" lasts 2 min: only its first 2 s are used"), std::string::npos)
        << gOpenNotice;
}

namespace {

// The save dialog as the user works it: Sound Designer II chosen in the
// area's format box, then Save in `folder` under the name the area gave.
struct SoundDesignerSaveDialog : FileDialogs, RecentPopUp {
    std::string folder;
    std::string written;
    int16_t choose(const std::vector<std::string>&) override { return 1; }  // Sound Designer II
    std::optional<std::string> askOpen(const std::string&, const std::vector<std::string>&) override { return {}; }
    std::optional<std::string> askSave(const std::string&, const std::string&, const std::string& name) override {
        const Rect area{0, 0, 64, 256};
        const Rect box = sound_put_format_box(area);
        gIOdata.clickX = int16_t(box.left + 5);
        gIOdata.clickY = int16_t(box.top + 5);
        FSRef typed{name};
        gIOdata.preview(0, &typed, area, 1);
        written = gIOdata.selection.path;
        return folder + "/" + written;
    }
};

}  // namespace

// A Sound Designer II export whose "._" side file cannot follow it (here a
// link to a file on another file system): the editor says it could not
// export only when nothing was saved, the old files left as they were; where
// the file system cannot exchange, the sound is saved and the alert says
// what became of its side file.
TEST_F(SoundWindow, ASoundDesignerExportWhoseSideFileCannotFollowSaysWhatHappened) {
    gAppInfos.applicationFolder = FSRef{dir.path().string()};
    HFS_2_PSTRING("Song.korv", doc->file.name);
    gKorvaneWorld->soundMode = 1;
    const TempFolder other("/dev/shm");
    if (!other.apart_from(dir.path())) GTEST_SKIP() << "no second file system";
    other.write("resources", {'r'});
    // The tree's two outputs make a stereo file: "Song.LR".
    std::filesystem::create_symlink(other.file("resources"), dir.file("._Song.LR"));
    SoundDesignerSaveDialog dialog;
    dialog.folder = dir.path().string();
    FileDialogs* dialogsBefore = SetFileDialogs(&dialog);
    RecentPopUp* popUpBefore = SetRecentPopUp(&dialog);
    for (const RenameEnvironment& environment : {kRenameEnvironments[0], kRenameEnvironments[1]}) {
        SCOPED_TRACE(environment.what);
        in_rename_environment(environment, [&] {
            boxes.shown.clear();
            doc->Play_Sound(1, 2, true);
            EXPECT_EQ(dialog.written, "Song.LR");
            ASSERT_EQ(boxes.shown.size(), 1u);
            const std::string& said = boxes.shown[0].text;
            EXPECT_NE(said.find(other.file("resources") + "\" could not be put in place"), std::string::npos) << said;
            if (environment.refusal == 0) {
                EXPECT_EQ(said.rfind("The sound could not be exported. Could not save \"" + dir.file("Song.LR") + "\"", 0), 0u)
                    << said;
                EXPECT_FALSE(std::filesystem::exists(dir.file("Song.LR")));
            } else {
                EXPECT_EQ(said.rfind("\"" + dir.file("Song.LR") + "\" was saved, but not its side file", 0), 0u) << said;
                EXPECT_TRUE(std::filesystem::is_regular_file(dir.file("Song.LR")));
            }
            EXPECT_TRUE(std::filesystem::is_symlink(dir.file("._Song.LR")));
            EXPECT_EQ(other.read("resources"), std::vector<uint8_t>{'r'});
        });
    }
    SetRecentPopUp(popUpBefore);
    SetFileDialogs(dialogsBefore);
}
