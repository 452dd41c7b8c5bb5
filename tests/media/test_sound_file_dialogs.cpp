#include <cairo.h>
#include <gtest/gtest.h>
#include <sndfile.h>

#include "export_fixtures.h"
#include "media/sound_file_dialogs.h"
#include "ui/toolkit/sound_open_dialog.h"
#include "media/sound_file_writing.h"
#include "media/sound_runtime.h"
#include "platform/app_infos.h"
#include "platform/file_dialog.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "sound_fixtures.h"

using namespace exportfix;

namespace {

struct ScriptedPopUp : RecentPopUp {
    // Items count from 1; 0 stands for a menu dismissed without a choice.
    int16_t answer = 0;
    std::vector<std::string> shown;
    int calls = 0;
    int16_t choose(const std::vector<std::string>& names) override {
        ++calls;
        shown = names;
        return answer;
    }
};

// Installs the scripted menu for the life of the scope and puts the former one back in the
// destructor, so a test that returns early does not leave a pointer to a dead object installed.
struct PopUpScope {
    ScriptedPopUp popUp;
    RecentPopUp* before;
    PopUpScope() : before(SetRecentPopUp(&popUp)) {}
    ~PopUpScope() { SetRecentPopUp(before); }
};

// Top, left, bottom, right: 256 wide and 64 high, the size of the surfaces the drawing checks
// create.
const Rect kArea{0, 0, 64, 256};

sdDocInfos record(OSType type, int16_t size, const char* name) {
    sdDocInfos s{};
    s.file.type = type;
    s.sampleSize = size;
    s.channels = 2;
    s.rate = 44100;
    s.file.name[0] = uint8_t(std::strlen(name));
    std::memcpy(s.file.name + 1, name, s.file.name[0]);
    return s;
}

std::string name_of(const sdDocInfos& s) { return std::string(reinterpret_cast<const char*>(s.file.name + 1), s.file.name[0]); }

// The save dialog as the user works it: a click in the format box choosing
// WAVE, then Save in the scratch folder under the name the area gave.
struct ClickingSaveDialog : FileDialogs {
    std::string folder;
    std::string shownName;
    std::optional<std::string> askOpen(const std::string&, const std::vector<std::string>&) override {
        return folder + "/in.aif";
    }
    std::optional<std::string> askSave(const std::string&, const std::string& extension,
                                       const std::string& defaultName) override {
        EXPECT_EQ(extension, "");
        shownName = defaultName;
        const Rect box = sound_put_format_box(kArea);
        // Five pixels in from the corner lies inside the box, so the hook takes this as a click on
        // the format menu.
        gIOdata.clickX = int16_t(box.left + 5);
        gIOdata.clickY = int16_t(box.top + 5);
        FSRef typed{defaultName};
        // The hook must run before the selection is read, because choosing a format renames the
        // file: "Song.aif" goes in and, with WAVE picked, "Song.wav" comes out.
        gIOdata.preview(0, &typed, kArea, 1);
        return folder + "/" + gIOdata.selection.path;
    }
};

}  // namespace

TEST(SoundFileDialogs, ClicksInTheSaveArea) {
    PopUpScope scope;
    sdDocInfos s = record(kSoundTypeAiff, 4, "Song.aif");
    // The format box: the four kinds; WAVE lowers 32 bits to 24 and renames.
    scope.popUp.answer = 3;
    const Rect format = sound_put_format_box(kArea), size = sound_put_size_box(kArea);
    sound_put_click(&s, kArea, format.left + 2, format.top + 2);
    EXPECT_EQ(scope.popUp.shown, (std::vector<std::string>{"Sound Designer II", "AIFF", "WAVE", "CAF"}));
    EXPECT_EQ(s.file.type, kSoundTypeWave);
    EXPECT_EQ(s.sampleSize, 3);
    EXPECT_EQ(name_of(s), "Song.wav");
    // The size box of a CAF file: five items, the fifth floats.
    scope.popUp.answer = 4;
    sound_put_click(&s, kArea, format.left + 2, format.top + 2);
    // The size menu depends on the kind, so CAF has to be chosen first; item 5 is then the float
    // size.
    scope.popUp.answer = 5;
    sound_put_click(&s, kArea, size.left + 2, size.top + 2);
    EXPECT_EQ(scope.popUp.shown.size(), 5u);
    EXPECT_EQ(s.sampleSize, kSampleFloat);
    // Dismissed menus and clicks outside the boxes change nothing.
    scope.popUp.answer = 0;
    sound_put_click(&s, kArea, format.left + 2, format.top + 2);
    // The count is taken after the dismissed menu, which did open; the click at (2, 60) must not
    // open another.
    const int calls = scope.popUp.calls;
    sound_put_click(&s, kArea, 2, 60);
    EXPECT_EQ(scope.popUp.calls, calls);
    EXPECT_EQ(s.file.type, kSoundTypeCaf);
    EXPECT_EQ(s.sampleSize, kSampleFloat);
    // Drawing the area draws into the context.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 64);
    cairo_t* cr = cairo_create(surface);
    sound_put_draw(cr, kArea, &s);
    cairo_surface_flush(surface);
    // Row 10, column 8, counted in 32-bit pixels. A new cairo image surface is fully transparent,
    // so a value other than zero means something was drawn there.
    EXPECT_NE(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface))[10 * 256 + 8], 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

TEST(SoundFileDialogs, MixToFileWithTheSaveDialogWritesTheChosenKind) {
    Scratch s;
    PopUpScope scope;
    scope.popUp.answer = 3;  // WAVE
    ClickingSaveDialog dialog;
    dialog.folder = s.dir.string();
    // The dialog is a local object, so the former one must be back before the test ends. The
    // checks in between are EXPECT, which carry on after a failure, so the restoring line is still
    // reached.
    FileDialogs* before = SetFileDialogs(&dialog);
    gAppInfos.sampleRate = 44100;
    gAppInfos.applicationFolder.path = s.dir.string();
    IBAUgraph rt;
    rt.render = ramp_until_end;
    rt.endSample.store(1500);
    // A length byte followed by the text. The hex escape ends after 04 because S is not a hex
    // digit.
    const unsigned char name[] = "\x04Song";
    EXPECT_EQ(rt.MixToFile(0, name, true), 1);
    SetFileDialogs(before);
    EXPECT_EQ(dialog.shownName, "Song.aif");
    EXPECT_EQ(s.names(), std::vector<std::string>{"Song.wav"});
    SF_INFO info{};
    SNDFILE* f = sf_open(s.path("Song.wav").c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    // The test sets no sample size on the graph; the file comes out with 16 bits.
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    EXPECT_EQ(info.frames, 1500);
    sf_close(f);
}

namespace {

// The save dialog answered with a typed name, the format box left as it was.
struct TypingSaveDialog : FileDialogs {
    std::string answer;
    std::optional<std::string> askOpen(const std::string&, const std::vector<std::string>&) override { return {}; }
    std::optional<std::string> askSave(const std::string&, const std::string&, const std::string&) override {
        return answer;
    }
};

}  // namespace

// A typed ending of a format the list offers picks that format, as a typed
// picture ending does; another ending gets the chosen format's, and is said.
TEST(SoundFileDialogs, ATypedEndingOfAnOfferedFormatPicksIt) {
    // An accepted ending keeps its spelling, as "snd.WAV" does. A name without an ending gets
    // ".aif" silently, while "snd.mp3" loses its own ending and raises one alert.
    const struct {
        const char* typed;
        const char* written;
        int format;  // libsndfile's major format of the file written
        size_t alerts;
    } rows[] = {
        {"snd.wav", "snd.wav", SF_FORMAT_WAV, 0},
        {"snd.WAV", "snd.WAV", SF_FORMAT_WAV, 0},
        {"snd.caf", "snd.caf", SF_FORMAT_CAF, 0},
        {"snd.aiff", "snd.aiff", SF_FORMAT_AIFF, 0},
        {"snd", "snd.aif", SF_FORMAT_AIFF, 0},
        {"snd.mp3", "snd.aif", SF_FORMAT_AIFF, 1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        // A new folder and a new message recorder for each row keep files and alerts from adding
        // up across rows.
        Scratch s;
        RecordingMessageBoxes boxes;
        TypingSaveDialog dialog;
        dialog.answer = s.path(r.typed);
        FileDialogs* before = SetFileDialogs(&dialog);
        gAppInfos.sampleRate = 44100;
        gAppInfos.applicationFolder.path = s.dir.string();
        IBAUgraph rt;
        rt.render = ramp_until_end;
        rt.endSample.store(100);
        rt.outputInfos.file.type = kSoundTypeAiff;  // AIFF picked in the list
        const unsigned char name[] = "\x04Song";
        EXPECT_EQ(rt.MixToFile(0, name, true), 1);
        SetFileDialogs(before);
        EXPECT_EQ(s.names(), std::vector<std::string>{r.written});
        SF_INFO info{};
        SNDFILE* f = sf_open(s.path(r.written).c_str(), SFM_READ, &info);
        ASSERT_NE(f, nullptr);
        // The mask drops the sample encoding, so only the container format is compared.
        EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, r.format);
        sf_close(f);
        EXPECT_EQ(boxes.shown.size(), r.alerts);
    }
}

// Save Sound of a document with a folder opens there, not among the
// program's files (the record's folder used to be replaced by the program's).
TEST(SoundFileDialogs, SaveSoundOpensInTheDocumentsFolder) {
    Scratch s;
    PopUpScope scope;
    scope.popUp.answer = 3;
    // Both folders exist, so a sound saved in the wrong one would not fail by itself; the checks
    // on the location below have to notice it.
    std::filesystem::create_directories(s.dir / "program");
    std::filesystem::create_directories(s.dir / "docs");
    ClickingSaveDialog dialog;
    dialog.folder = (s.dir / "docs").string();
    FileDialogs* before = SetFileDialogs(&dialog);
    gAppInfos.sampleRate = 44100;
    gAppInfos.applicationFolder.path = (s.dir / "program").string();
    IBAUgraph rt;
    rt.render = ramp_until_end;
    rt.endSample.store(100);
    // The record's parent folder is what marks the document as having a place of its own.
    rt.outputInfos.file.parent = FSRef{(s.dir / "docs").string()};
    const unsigned char name[] = "\x04Song";
    EXPECT_EQ(rt.MixToFile(0, name, true), 1);
    SetFileDialogs(before);
    EXPECT_TRUE(gIOdata.hasDefaultLocation);
    EXPECT_EQ(gIOdata.defaultLocation.path, (s.dir / "docs").string());
    EXPECT_TRUE(std::filesystem::exists(s.dir / "docs" / "Song.wav"));
}

TEST(SoundFileDialogs, OpenDialogAndPreview) {
    Scratch s;
    ASSERT_TRUE(soundfix::write_sound(s.path("in.aif"), SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 2, 44100, 100,
                                      [](long, int) { return 0.0; }));
    ClickingSaveDialog dialog;
    dialog.folder = s.dir.string();
    FileDialogs* before = SetFileDialogs(&dialog);
    // Starts as another path, so the comparison below can only pass if the dialog's answer
    // replaced it.
    FSRef chosen{s.path("elsewhere.wav")};
    EXPECT_EQ(MASTER_SOUNDFILE_GET(&chosen), 1);
    SetFileDialogs(before);
    EXPECT_EQ(chosen.path, s.path("in.aif"));
    // The open dialog must not leave its hook installed, or a later dialog could call it.
    EXPECT_EQ(gIOdata.preview, nullptr);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 256, 64);
    cairo_t* cr = cairo_create(surface);
    // The drawing hook finds its context in gIOdata. It is set back to null afterwards because the
    // context is destroyed below.
    gIOdata.previewContext = reinterpret_cast<_cairo*>(cr);
    mySoundDrawPreviewHookProc(kSoundTypeAiff, &chosen, kArea, 0);
    gIOdata.previewContext = nullptr;
    cairo_surface_flush(surface);
    // The last pixel of the last row, so the drawing must reach the bottom right corner of the
    // area.
    EXPECT_NE(reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(surface))[63 * 256 + 255], 0u);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
