// The typed entry points of the file dialogs over the shared record, with a
// scripted dialog: what each asks (prompt, proposed name, ending), what a
// chosen path becomes in the caller's record, and where the next dialog opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "platform/app_infos.h"
#include "platform/error_report.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_dialog.h"
#include "platform/file_search.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"

namespace {

// The state steers where a save dialog opens: in these tests 3 goes with a record that refers to a
// file on disk and 1 with a document not saved yet. The parent is a plain path and need not exist,
// which several tests use to show that a record was left alone.
frefinfos record_named(const std::string& name, const std::string& folder, int16_t state = 0) {
    frefinfos f{};
    HFS_2_PSTRING(name, f.name);
    f.parent = FSRef{folder};
    f.state = state;
    return f;
}

std::string name_of(const frefinfos& f) {
    std::string s;
    PSTRING_2_HFS(f.name, &s);
    return s;
}

class FileDialogRecord : public ::testing::Test {
protected:
    // gAppInfos and gIOdata are globals that outlive a test, so what an earlier test left in them
    // is overwritten here. The members are built before SetUp runs, so dir can already supply
    // paths.
    void SetUp() override {
        // The program's own folder, where no dialog opens, is beside the test's.
        gAppInfos.applicationFolder = FSRef{dir.file("program")};
        SetUpNavUserDatas(fourcc("TEXT"));
        gIOdata.hasDefaultLocation = false;
    }
    TempFolder dir;
    FakeFileDialogs dialogs;
};

// The scripted answer is the proposed path itself, as if the person had accepted the name. The
// record must then hold that name, its folder and the requested type. For "perlin-test.korv.png"
// both endings come off before ".png" is added once, while "v1.2" keeps ".2" because that is no
// known ending.
TEST_F(FileDialogRecord, GraphicSaveProposesTheTypesNameAndPrompt) {
    const struct {
        OSType type;
        const char* name;
        const char* proposed;
        const char* prompt;
        bool packages;
    } rows[] = {
        {fourcc("PNGf"), "sketch", "sketch.png", "Save PNG Picture as...", false},
        {fourcc("PNGf"), "sketch.png", "sketch.png", "Save PNG Picture as...", false},
        {fourcc("TIFF"), "sketch", "sketch.tif", "Save Tiff Picture as...", false},
        {fourcc("RAW "), "relief", "relief.raw", "Save HeightMap as...", false},
        {fourcc("MooV"), "movie", "movie.mov", "Save Movie as...", false},
        {fourcc("zrKv"), "world", "world.korv", "Save Korvane system as...", true},
        // The document's own ending gives way to the new one, whether or
        // not the new one was already appended; unknown endings stay.
        {fourcc("PNGf"), "perlin-test.korv", "perlin-test.png", "Save PNG Picture as...", false},
        {fourcc("PNGf"), "perlin-test.korv.png", "perlin-test.png", "Save PNG Picture as...", false},
        {fourcc("MooV"), "perlin-test.KORV", "perlin-test.mov", "Save Movie as...", false},
        {fourcc("JPEG"), "v1.2", "v1.2.jpg", "Save JPEG Picture as...", false},
        {fourcc("zrKv"), "shot.tif", "shot.korv", "Save Korvane system as...", true},
        {fourcc("abcd"), "other", "other", "Kept prompt", false},  // the prompt stays as it was
    };
    for (const auto& r : rows) {
        // Set again for each row, since a known type replaces the prompt. Otherwise the row with
        // the unknown type would see the text of the row before it.
        gIOdata.prompt = "Kept prompt";
        frefinfos f = record_named(r.name, dir.path().string());
        dialogs.answer(dir.file(r.proposed));
        ASSERT_EQ(xGRAPHIC_FILE_PUT(&f, r.type, nullptr), 1) << r.name;
        const auto& q = dialogs.asked.back();
        EXPECT_EQ(q.defaultName, r.proposed) << r.name;
        EXPECT_EQ(q.prompt, r.prompt) << r.name;
        EXPECT_EQ(gIOdata.packagesFlag, r.packages) << r.name;
        EXPECT_EQ(name_of(f), r.proposed);
        EXPECT_EQ(f.parent.path, dir.path().string());
        EXPECT_EQ(f.type, r.type);
    }
}

// What the person types is the file's name: an ending of the kind's stays
// (a picture's picks the format), any other gets the kind's own.
TEST_F(FileDialogRecord, ATypedEndingOfTheKindIsKeptAndPicksThePictureFormat) {
    // A picture kind accepts the endings of other picture formats and changes the record's type:
    // PICT with "hex.jpg" becomes JPEG. A movie keeps its own type whichever of its endings is
    // typed, so "x.M4V" stays MooV. A height map does not count as a picture here, so "relief.png"
    // gains ".raw" rather than turning into a PNG.
    const struct {
        OSType kind;
        const char* typed;
        const char* written;
        OSType type;
    } rows[] = {
        {fourcc("PICT"), "hex.pict", "hex.pict", fourcc("PICT")},
        {fourcc("PICT"), "hex", "hex.pct", fourcc("PICT")},
        {fourcc("PICT"), "hex.jpg", "hex.jpg", fourcc("JPEG")},
        {fourcc("PNGf"), "a.TIFF", "a.TIFF", fourcc("TIFF")},
        {fourcc("PNGf"), "a.jpeg", "a.jpeg", fourcc("JPEG")},
        {fourcc("JPEG"), "a.pdf", "a.pdf", fourcc("PDF ")},
        {fourcc("PNGf"), "v1.2", "v1.2.png", fourcc("PNGf")},
        {fourcc("PNGf"), ".png", ".png.png", fourcc("PNGf")},  // a name, not an ending
        {fourcc("MooV"), "x.mp4", "x.mp4", fourcc("MooV")},
        {fourcc("MooV"), "x.M4V", "x.M4V", fourcc("MooV")},
        {fourcc("MooV"), "x.png", "x.png.mov", fourcc("MooV")},
        {fourcc("RAW "), "relief.png", "relief.png.raw", fourcc("RAW ")},
        {fourcc("zrKv"), "world.mov", "world.mov.korv", fourcc("zrKv")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        // The record starts with a different name, so the name read back must come from the typed
        // path.
        frefinfos f = record_named("doc", dir.path().string());
        dialogs.answer(dir.file(r.typed));
        ASSERT_EQ(xGRAPHIC_FILE_PUT(&f, r.kind, nullptr), 1);
        EXPECT_EQ(name_of(f), r.written);
        EXPECT_EQ(f.type, r.type);
    }
    // The first ending in the list is the one added when none was typed: "hex" becomes "hex.pct",
    // although ".pict" is accepted as well. An unknown type has an empty list.
    EXPECT_EQ(save_endings(fourcc("MooV")), (std::vector<std::string>{"mov", "mp4", "m4v"}));
    EXPECT_EQ(save_endings(fourcc("PICT")).front(), "pct");
    EXPECT_EQ(save_endings(fourcc("abcd")), std::vector<std::string>{});
}

// Each open dialog lists the files of the kinds it wants, every ending read
// as one of them included, under a name that says the kind (short enough
// for the dialog's file-type button).
TEST_F(FileDialogRecord, EachOpenDialogListsItsKindUnderItsName) {
    // The function in each row sets the wanted types in the shared search record, in the way its
    // caller does. The dialog takes no type list as an argument, so it must find the types there.
    const struct {
        const char* caller;
        std::function<void()> wanted;
        std::vector<std::string> among;  // endings it must list
        const char* name;
    } rows[] = {
        {"Open", [] { SetUpNavUserDatas(fourcc("zrKv")); }, {"korv"}, "Korvane documents"},
        {"Open Sound",
         [] { gFileSearch.wantedTypes = {fourcc("Sd2f"), fourcc("AIFF"), fourcc("WAVE"), fourcc("caff")}; },
         {"aif", "aiff", "wav", "caf"}, "Sounds"},
        {"Import Compiled",
         [] {
             gFileSearch.wantedTypes.clear();
             gFileSearch.wantedTypes = {fourcc("st11"), fourcc("st21"), fourcc("st44"), fourcc("st14")};
         },
         {"cp11", "cp21", "cp44", "cp14"}, "Compiled trees"},
        {"Picture input", [] { SetGraphicTypeList(); }, {"png", "jpg", "jpeg", "tif", "tiff", "mov"}, "Pictures and movies"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.caller);
        r.wanted();
        // Cancelling is enough, because the question is recorded whatever the answer is, and no
        // file has to exist.
        dialogs.answer(std::nullopt);
        FSRef chosen;
        EXPECT_EQ(xMASTER_FILE_GET(&chosen, 0), 0);
        ASSERT_FALSE(dialogs.asked.empty());
        const std::vector<std::string>& listed = dialogs.asked.back().extensions;
        // The expected endings are a subset, so a kind may list more. The filter's name is worked
        // out from the listed endings alone, without the types, so adding an ending to a kind can
        // also change the name shown.
        for (const std::string& e : r.among)
            EXPECT_NE(std::find(listed.begin(), listed.end(), e), listed.end()) << e;
        EXPECT_EQ(open_filter_name(listed), r.name);
    }
    // Endings of no one kind are named by themselves.
    EXPECT_EQ(open_filter_name({"txt", "scl"}), ".txt, .scl");
}

// The one rule every save follows for a typed ending: a picture's and a
// sound's pick their format, a movie's container is kept, anything else
// picks nothing (the kind's own ending is then added).
TEST(TypedSaveType, ATypedEndingPicksWhatItsKindOffers) {
    // Sounds switch between their formats as pictures do: AIFF with "s.wav" gives WAVE. A result
    // of 0 covers a missing ending, one from another kind, and a name such as ".png" whose dot
    // comes first. Case is ignored, so "s.WAV" counts like "s.wav".
    const struct {
        OSType kind;
        const char* typed;
        OSType type;
    } rows[] = {
        {fourcc("PNGf"), "a.jpg", fourcc("JPEG")},   {fourcc("PICT"), "a.TIFF", fourcc("TIFF")},
        {fourcc("PNGf"), "a.wav", 0},                {fourcc("PNGf"), ".png", 0},
        {fourcc("MooV"), "m.mp4", fourcc("MooV")},   {fourcc("MooV"), "m.png", 0},
        {fourcc("RAW "), "r.raw", fourcc("RAW ")},   {fourcc("RAW "), "r.png", 0},
        {fourcc("zrKv"), "d.korv", fourcc("zrKv")},  {fourcc("zrKv"), "d.wav", 0},
        {fourcc("AIFF"), "s.wav", fourcc("WAVE")},   {fourcc("AIFF"), "s.WAV", fourcc("WAVE")},
        {fourcc("AIFF"), "s.aiff", fourcc("AIFF")},  {fourcc("WAVE"), "s.caf", fourcc("caff")},
        {fourcc("Sd2f"), "s.aif", fourcc("AIFF")},   {fourcc("caff"), "s.mp3", 0},
        {fourcc("AIFF"), "s", 0},                    {fourcc("AIFF"), "s.png", 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.typed);
        EXPECT_EQ(typed_save_type(r.kind, r.typed), r.type);
    }
    EXPECT_EQ(save_endings(fourcc("WAVE")).front(), "wav");
    // A Sd2f sound has no ending of its own in this list. Its default is "aif", and a typed
    // "s.aif" is accordingly saved as AIFF.
    EXPECT_EQ(save_endings(fourcc("Sd2f")), (std::vector<std::string>{"aif", "aiff", "wav", "caf"}));
}

TEST(DialogStartFolder, TheFirstFolderOfTheOrderThatIsNotTheProgramsOwn) {
    TempFolder dir;
    for (const char* f : {"program/sub", "doc", "last", "Pictures", "home"})
        std::filesystem::create_directories(dir.file(f));
    // This test has no fixture to set the global, so the old value is kept here and put back at
    // the end for the tests that follow.
    const FSRef program = gAppInfos.applicationFolder;
    gAppInfos.applicationFolder = FSRef{dir.file("program")};
    const std::string doc = dir.file("doc"), last = dir.file("last"), pictures = dir.file("Pictures"),
                      home = dir.file("home"), gone = dir.file("gone");
    // The candidates are tried in the order document, last used, pictures, home. One is passed
    // over when it is empty, does not exist, or is the program's folder or lies inside it. With
    // "program/sub" as the document's folder and nothing last used, the choice therefore falls to
    // pictures. If none is left, the result is empty.
    const struct {
        StartFolders candidates;
        std::string start;
    } rows[] = {
        {{doc, last, pictures, home}, doc},
        {{"", last, pictures, home}, last},
        {{dir.file("program"), last, pictures, home}, last},
        {{dir.file("program/sub"), "", pictures, home}, pictures},
        {{gone, gone, pictures, home}, pictures},
        {{"", "", gone, home}, home},
        {{"", "", "", ""}, ""},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.candidates.document + " | " + r.candidates.lastUsed + " | " + r.candidates.pictures);
        EXPECT_EQ(choose_start_folder(r.candidates), r.start);
    }
    gAppInfos.applicationFolder = program;
}

// An untitled document's folder is the program's: its first Open and Save
// As start in the folder last used, later ones in the document's folder.
TEST_F(FileDialogRecord, DialogsOfAnUntitledDocumentStartWhereTheLastOneChose) {
    // The folders must really exist, because a missing candidate is passed over and the dialogs
    // would start somewhere else.
    std::filesystem::create_directories(dir.file("program"));
    std::filesystem::create_directories(dir.file("last"));
    std::filesystem::create_directories(dir.file("docs"));
    // The parent is the program's folder, which must be rejected as a starting place even though
    // the record names it.
    frefinfos untitled = record_named("Untitled 1", dir.file("program"), 1);
    // Before this test's dialogs choose anywhere, the start is the order's
    // without a document: a folder an earlier dialog of the run chose, the
    // Pictures folder or the home folder, none on an account with none of
    // them (a build server's), never the program's folder.
    const std::string start = dialog_start_folder("");
    dialogs.answer(std::nullopt);
    xGRAPHIC_FILE_PUT(&untitled, fourcc("zrKv"), nullptr);
    EXPECT_EQ(gIOdata.hasDefaultLocation, !start.empty());
    EXPECT_EQ(gIOdata.defaultLocation.path, start);
    // Searching backwards from position 0 can match only at the start of the string, so npos means
    // that the path does not begin with the program's folder.
    EXPECT_EQ(gIOdata.defaultLocation.path.rfind(dir.file("program"), 0), std::string::npos)
        << gIOdata.defaultLocation.path;

    std::string chosen;
    dialogs.answer(dir.file("last/lib.kpal"));
    // The folder is remembered through a different entry point, one that returns a plain path and
    // fills no record. The record-based dialogs below must still start there, so the memory is
    // shared between them.
    ASSERT_EQ(xMASTER_FILE_PUT("Save palette lib as ...", "kpal", "lib", &chosen), 1);
    // The rows share one record and one remembered folder. This works because they are cancelled:
    // a cancelled dialog changes neither, so "save as" still starts in "last" after "open" has
    // run. The final row passes a real document folder, which takes precedence over the remembered
    // one.
    const struct {
        const char* what;
        std::function<void()> ask;
        std::string start;
    } rows[] = {
        {"open", [&] { xSetDefaultLoc(&untitled.parent, untitled.name, false); FSRef out; xMASTER_FILE_GET(&out, 0); },
         dir.file("last")},
        {"save as", [&] { xGRAPHIC_FILE_PUT(&untitled, fourcc("zrKv"), nullptr); }, dir.file("last")},
        {"open beside a document", [&] { const FSRef docs{dir.file("docs")}; xSetDefaultLoc(&docs, nullptr, false); FSRef out; xMASTER_FILE_GET(&out, 0); },
         dir.file("docs")},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        dialogs.answer(std::nullopt);
        r.ask();
        EXPECT_TRUE(gIOdata.hasDefaultLocation);
        EXPECT_EQ(gIOdata.defaultLocation.path, r.start);
    }
}

TEST_F(FileDialogRecord, CancelLeavesTheRecordAsItWas) {
    frefinfos f = record_named("sketch", "/somewhere", 3);
    // A non-zero flag is set beforehand, so that a dialog clearing it before the answer is known
    // would be noticed.
    f.folderFlag = 1;
    const frefinfos before = f;
    dialogs.answer(std::nullopt);
    EXPECT_EQ(xGRAPHIC_FILE_PUT(&f, fourcc("PNGf"), nullptr), 0);
    // The whole array is compared, including the bytes after the name, so even a rewritten tail
    // counts as a change. The paths are compared separately because they are strings and not plain
    // bytes.
    EXPECT_EQ(std::memcmp(f.name, before.name, sizeof f.name), 0);
    EXPECT_EQ(f.parent.path, before.parent.path);
    EXPECT_EQ(f.type, before.type);
    EXPECT_EQ(f.folderFlag, 1);
}

TEST_F(FileDialogRecord, GraphicSaveOpensAtTheRecordsFileOrFolder) {
    // The file has to be on disk: with state 3 and an existing file, the dialog opens at the file
    // itself. With the same state but no such file, as in the next case, it falls back to the
    // folder.
    std::ofstream(dir.file("old.png")) << "x";
    frefinfos found = record_named("old.png", dir.path().string(), 3);
    dialogs.answer(std::nullopt);
    xGRAPHIC_FILE_PUT(&found, fourcc("PNGf"), nullptr);
    EXPECT_TRUE(gIOdata.hasDefaultLocation);
    EXPECT_EQ(gIOdata.defaultLocation.path, dir.file("old.png"));

    frefinfos gone = record_named("gone.png", dir.path().string(), 3);
    dialogs.answer(std::nullopt);
    xGRAPHIC_FILE_PUT(&gone, fourcc("PNGf"), nullptr);
    EXPECT_EQ(gIOdata.defaultLocation.path, dir.path().string());

    // A document not saved yet: its folder.
    frefinfos fresh = record_named("new", dir.path().string(), 1);
    dialogs.answer(std::nullopt);
    xGRAPHIC_FILE_PUT(&fresh, fourcc("PNGf"), nullptr);
    EXPECT_TRUE(gIOdata.hasDefaultLocation);
    EXPECT_EQ(gIOdata.defaultLocation.path, dir.path().string());
}

TEST_F(FileDialogRecord, AFileWithoutAFolderIsOfferedWhereItsKindWasLastSaved) {
    std::filesystem::create_directory(dir.file("movies"));
    std::filesystem::create_directory(dir.file("pictures"));
    // An empty parent means that the record offers no place, which makes the dialog use the folder
    // remembered for the kind.
    frefinfos movie = record_named("a", "");
    dialogs.answer(dir.file("movies/a.mov"));
    ASSERT_EQ(xGRAPHIC_FILE_PUT(&movie, fourcc("MooV"), nullptr), 1);
    frefinfos picture = record_named("a", "");
    dialogs.answer(dir.file("pictures/a.png"));
    ASSERT_EQ(xGRAPHIC_FILE_PUT(&picture, fourcc("PNGf"), nullptr), 1);
    // The picture was saved last, so a single remembered folder would send the movie to "pictures"
    // as well. Getting "movies" back shows that the kinds are remembered apart. Cancelling in the
    // loop leaves both memories as they are.
    const struct {
        OSType type;
        std::string folder;
    } rows[] = {{fourcc("MooV"), dir.file("movies")}, {fourcc("PNGf"), dir.file("pictures")}};
    for (const auto& r : rows) {
        frefinfos next = record_named("b", "");
        dialogs.answer(std::nullopt);
        xGRAPHIC_FILE_PUT(&next, r.type, nullptr);
        EXPECT_TRUE(gIOdata.hasDefaultLocation);
        EXPECT_EQ(gIOdata.defaultLocation.path, r.folder);
    }
}

TEST_F(FileDialogRecord, PictureListGoesIntoItsNumberedFolder) {
    // Made the first time, reused the second; the record keeps the plain name.
    for (int pass = 0; pass < 2; ++pass) {
        frefinfos f = record_named("frames", "/elsewhere");
        dialogs.answer(dir.file("frames"));
        ASSERT_EQ(xGRAPHIC_FILE_PUT(&f, fourcc("list"), nullptr), 1);
        EXPECT_EQ(dialogs.asked.back().prompt, "Save list into...");
        EXPECT_EQ(name_of(f), "frames");
        // The person picks "frames", but the record's parent becomes the folder "frames#", which
        // the call creates beside the chosen path. Files of the list can then be named from the
        // plain name inside that folder.
        EXPECT_EQ(f.parent.path, dir.file("frames#"));
        EXPECT_TRUE(std::filesystem::is_directory(dir.file("frames#")));
    }
    // A plain file where the folder would go: no list, the record unchanged.
    std::ofstream(dir.file("clips#")) << "x";
    // The parent is a path the dialog would not produce, so finding it again after the refusal
    // shows that the record was not half updated.
    frefinfos f = record_named("clips", "/elsewhere");
    dialogs.answer(dir.file("clips"));
    EXPECT_EQ(xGRAPHIC_FILE_PUT(&f, fourcc("list"), nullptr), 0);
    EXPECT_EQ(f.parent.path, "/elsewhere");
    // A name that leaves "#" no room is refused, saying why, never cut; one
    // byte shorter, its folder's name fills the 255 bytes.
    frefinfos longName = record_named("x", "/elsewhere");
    // 255 bytes plus "#" make 256, one too many for a file name.
    dialogs.answer(dir.file(std::string(255, 'n')));
    // Cleared first, so that the message checked below can come only from this call and not from
    // the earlier refusal.
    KV_clear_error();
    EXPECT_EQ(xGRAPHIC_FILE_PUT(&longName, fourcc("list"), nullptr), 0);
    EXPECT_EQ(longName.parent.path, "/elsewhere");
    EXPECT_NE(KV_last_error().find("256 bytes; a file name may have 255"), std::string::npos) << KV_last_error();
    // This is the name that would result from cutting one letter to make room, so its absence
    // shows that nothing was shortened.
    EXPECT_FALSE(std::filesystem::exists(dir.file(std::string(254, 'n') + "#")));
    // 254 bytes plus "#" make exactly 255. The same record is used again, as the refusal left it
    // untouched, and its length byte must then hold 254 without the "#".
    dialogs.answer(dir.file(std::string(254, 'n')));
    ASSERT_EQ(xGRAPHIC_FILE_PUT(&longName, fourcc("list"), nullptr), 1);
    EXPECT_EQ(longName.name[0], 254);
    EXPECT_EQ(longName.parent.path, dir.file(std::string(254, 'n') + "#"));
}

TEST_F(FileDialogRecord, AChosenFolderStandsForItsFirstWantedFile) {
    std::filesystem::create_directory(dir.file("shots"));
    std::ofstream(dir.file("shots/b.tif")) << "x";
    // Created after "b.tif" yet expected first, so the choice goes by name and not by creation
    // order. "0.png" sorts before both but is not of the wanted type.
    std::ofstream(dir.file("shots/a.tif")) << "x";
    std::ofstream(dir.file("shots/0.png")) << "x";
    gFileSearch.wantedTypes = {fourcc("TIFF")};
    dialogs.answer(dir.file("shots"));
    FSRef out;
    ASSERT_EQ(xMASTER_FILE_GET(&out, 0), 1);
    EXPECT_EQ(out.path, dir.file("shots/a.tif"));
    // Resolving a folder to a file overwrites the first wanted type with the folder type and sets
    // parentFlag. A caller that opens another dialog must therefore set its wanted types again, as
    // this test does before the next one.
    EXPECT_EQ(gFileSearch.wantedTypes[0], fourcc("fold"));
    EXPECT_TRUE(gIOdata.parentFlag);
    EXPECT_TRUE(gIOdata.packagesFlag);
    EXPECT_EQ(gFileSearch.resultName, "a.tif");
    // Nothing is renamed on opening.
    EXPECT_TRUE(std::filesystem::exists(dir.file("shots/a.tif")));
    // Every ending read as the wanted type is listed.
    EXPECT_EQ(dialogs.asked.back().extensions, (std::vector<std::string>{"tif", "tiff"}));

    // A folder without one is the result itself; a plain file too.
    std::filesystem::create_directory(dir.file("empty"));
    SetUpNavUserDatas(fourcc("TIFF"));
    dialogs.answer(dir.file("empty"));
    ASSERT_EQ(xMASTER_FILE_GET(&out, 0), 1);
    EXPECT_EQ(out.path, dir.file("empty"));
    // The flag was true after the previous dialog, so it has to be switched off again when no file
    // inside the folder was chosen.
    EXPECT_FALSE(gIOdata.parentFlag);
    dialogs.answer(dir.file("shots/b.tif"));
    ASSERT_EQ(xMASTER_FILE_GET(&out, 0), 1);
    EXPECT_EQ(out.path, dir.file("shots/b.tif"));
    // Neither the empty folder nor the plain file replaced the wanted type, so no new setup is
    // needed between these two dialogs.
    EXPECT_EQ(gFileSearch.wantedTypes[0], fourcc("TIFF"));
    dialogs.answer(std::nullopt);
    EXPECT_EQ(xMASTER_FILE_GET(&out, 0), 0);
}

TEST_F(FileDialogRecord, DefaultLocations) {
    std::ofstream(dir.file("a.korv")) << "x";
    const FSRef folder{dir.path().string()};
    const FSRef file{dir.file("a.korv")};
    // The last argument asks for the containing folder instead of the item. A missing path clears
    // the location, but a missing name inside an existing folder falls back to that folder. In the
    // Pascal names the length is a separate literal because "a" is a hex digit: written as one
    // literal, "\x06a" would be read as a single escape.
    const struct {
        const char* what;
        std::function<void()> set;
        bool has;
        std::string where;
    } rows[] = {
        {"item", [&] { xSetDefaultLocfSS(&file, false); }, true, file.path},
        {"its folder", [&] { xSetDefaultLocfSS(&file, true); }, true, folder.path},
        {"empty name", [&] { FSRef none{""}; xSetDefaultLocfSS(&none, false); }, false, ""},
        {"missing", [&] { FSRef gone{dir.file("gone")}; xSetDefaultLocfSS(&gone, false); }, false, ""},
        {"named item", [&] { xSetDefaultLoc(&folder, reinterpret_cast<const unsigned char*>("\x06" "a.korv"), false); }, true, file.path},
        {"name, parent", [&] { xSetDefaultLoc(&folder, reinterpret_cast<const unsigned char*>("\x06" "a.korv"), true); }, true, folder.path},
        {"no such item", [&] { xSetDefaultLoc(&folder, reinterpret_cast<const unsigned char*>("\x01" "b"), false); }, true, folder.path},
    };
    for (const auto& r : rows) {
        // Stale values are planted before each row, so a call that returns without touching the
        // location is caught, both when it should set one and when it should clear it.
        gIOdata.hasDefaultLocation = true;
        gIOdata.defaultLocation = FSRef{"/stale"};
        r.set();
        EXPECT_EQ(gIOdata.hasDefaultLocation, r.has) << r.what;
        // Without a default location the path has no meaning, so it is not compared and may keep
        // its old value.
        if (r.has) {
            EXPECT_EQ(gIOdata.defaultLocation.path, r.where) << r.what;
        }
    }
}

TEST(FileDialogCustomArea, NegotiationAsksFor256By64) {
    // The agreed size is kept in these globals between calls, so they must start at zero for the
    // first row to count as the first offer.
    gIOdata.customRight = gIOdata.customBottom = 0;
    // The rows are one conversation and their order matters. Each side is handled on its own: an
    // offer below 256 by 64 is raised to that size, and a larger one is accepted. An offer of 300
    // by 40 thus becomes 300 by 64, keeping the width while the height is asked for again.
    const struct {
        int16_t offerRight, offerBottom, right, bottom;
    } rows[] = {
        {0, 0, 256, 64},      // first: the wanted size
        {200, 64, 256, 64},   // narrower: asked again
        {300, 64, 300, 64},   // wider: kept
        {300, 40, 300, 64},   // lower: asked again
        {300, 64, 300, 64},   // unchanged
    };
    for (const auto& r : rows) {
        // Both values go in as the offer and come back as the answer, hence the copies.
        int16_t right = r.offerRight, bottom = r.offerBottom;
        NavCustomizeArea(&right, &bottom);
        EXPECT_EQ(right, r.right) << r.offerRight << "x" << r.offerBottom;
        EXPECT_EQ(bottom, r.bottom) << r.offerRight << "x" << r.offerBottom;
    }
    // A Rect is given as top, left, bottom, right, so this area is 256 wide and 64 high. Both
    // buttons are 32 by 24; the recent one ends 4 before the right edge, at 252, and the favourite
    // one ends 4 before it, at 216.
    const Rect area{0, 0, 64, 256};
    const Rect fav = favourite_button_rect(area), rec = recent_button_rect(area);
    EXPECT_EQ((std::vector<int>{fav.top, fav.left, fav.bottom, fav.right}), (std::vector<int>{12, 184, 36, 216}));
    EXPECT_EQ((std::vector<int>{rec.top, rec.left, rec.bottom, rec.right}), (std::vector<int>{12, 220, 36, 252}));
}

TEST(FileDialogCustomArea, FavouriteAndRecentEntriesNameFolders) {
    gAppInfos.applicationFolder = FSRef{"/opt/korvane"};
    SetUpNavUserDatas(fourcc("TEXT"));
    // Entry 1 is the program's own folder, so the folder added here becomes entry 2. Entries count
    // from 1, which is why 0 is refused as well as 3, the first number past the end.
    gIOdata.favourites.push_back(FSRef{"/data/Presets"});
    FSRef folder;
    ASSERT_TRUE(favourite_location(1, &folder));
    EXPECT_EQ(folder.path, "/opt/korvane");
    ASSERT_TRUE(favourite_location(2, &folder));
    EXPECT_EQ(folder.path, "/data/Presets");
    EXPECT_FALSE(favourite_location(0, &folder));
    EXPECT_FALSE(favourite_location(3, &folder));

    // Entry 2 is read from index 1, and the folder returned is the parent of that recent file. The
    // count, not the array's size, decides what is valid, so entry 3 is refused.
    gAppInfos.recentCount = 2;
    gAppInfos.recent[1] = frefinfos{};
    gAppInfos.recent[1].parent = FSRef{"/work/pictures"};
    ASSERT_TRUE(recent_entry_location(2, &folder));
    EXPECT_EQ(folder.path, "/work/pictures");
    EXPECT_FALSE(recent_entry_location(3, &folder));
    EXPECT_FALSE(recent_entry_location(0, &folder));
    // The list is global, so it is emptied again to keep the made-up entry from later tests.
    gAppInfos.recentCount = 0;
}

}  // namespace
