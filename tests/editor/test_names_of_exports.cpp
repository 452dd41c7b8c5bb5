// Every writer that names a file after another name, run as the window runs
// it: the name written, or the refusal said before anything renders. The
// documents and inputs of each row are kept byte for byte, and nothing but
// the names listed is made.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "editor/doc_files.h"
#include "editor/doc_movies.h"
#include "editor/doc_pictures.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/compiled_tree_shape.h"
#include "engine/core/pm_input.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/world_init.h"
#include "engine/evaluation/render_settings.h"
#include "engine/evaluation/video_format.h"
#include "media/codec_settings.h"
#include "media/movie_input.h"
#include "media/sound_file_writing.h"
#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_refs.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recent_files.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "treefiles/compiled_tree_files.h"
#include "treefiles/document_file.h"

namespace {

namespace fs = std::filesystem;

// Runs a table of naming cases against a live document window. For a row, the loop makes an empty
// folder, reopens the default document, lets the row prepare its files, takes a snapshot of the
// folder, runs the writer, and compares a second snapshot and the text said with what the row
// expects. The world, the preferences and the recent list are globals shared by the rows, so a row
// has to set what its writer reads. The fixture's helpers resolve names against the current row's
// folder, which the loop must set first.
constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }
constexpr int32_t kBatchPictures = 1191;

// What is under a folder, by its path in it: each file with its bytes, each
// folder with a "/" after its name.
std::map<std::string, std::string> files_under(const fs::path& folder) {
    // Paths are relative to the folder, so a nested file appears as "Skypng#/Skypng1.png" and its
    // folder as the separate entry "Skypng#/" with empty bytes. A row that makes a folder
    // therefore has to list the folder as well as its files.
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(e.path(), folder).string();
        if (e.is_directory()) {
            out[name + "/"] = "";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        out[name] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

struct NamesOfExports : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;
    // Empty until the loop in the test sets it. file() and record() build on it, so a helper
    // called earlier would work outside the row's folder.
    std::string dir;  // the row's own folder
    std::string fresh;  // the default document, each row's start

    void SetUp() override {
        LaidOutWindow::SetUp();
        InitMovieToolbox();
        gAppInfos.abortWord.store(0);
        pictures(0);
        small_png_movies(16, 12);
        // Every row starts from the default document of two frames.
        gKorvaneWorld->anim.frameCount = 2;
        // Written once, after the frame count is set, so that the file holds two frames. It lies
        // beside the row folders and not in one, which keeps it out of the snapshots.
        fresh = folder.file("fresh.korv");
        frefinfos start{};
        start.parent = FSRef{folder.path().string()};
        HFS_2_PSTRING("fresh.korv", start.name);
        ASSERT_EQ(arb_WRITE(gKorvaneWorld, &start, nullptr), 1);
    }
    void TearDown() override {
        gSaveQuestion = nullptr;
        LaidOutWindow::TearDown();
    }
    std::string file(const std::string& name) const { return (fs::path(dir) / name).string(); }
    // Gives the record a writer or the recent list takes for a name in the row's folder; nothing
    // is created on disk. The conversion is checked with EXPECT because an ASSERT can't be used in
    // a function that returns a value.
    frefinfos record(const std::string& name) const {
        frefinfos f{};
        f.parent = FSRef{dir};
        EXPECT_EQ(HFS_2_PSTRING(name, f.name), 1) << name;
        f.type = kDocumentType;
        f.state = kFileFound;
        return f;
    }
    void pictures(short format, bool perKey = false) {
        // The size is kept at 16 by 12 so that the many renders stay short. Since perKey defaults
        // to false, a plain pictures(format) also undoes the per-keyframe setting an earlier row
        // left in the preferences.
        set_picture_settings(gPrefs.renderSettings, PictureSettings{format, 16, 12, int16_t(perKey ? 1 : 0)});
    }
    void sequences(int16_t outputKind) {
        // The stored record is read first and then changed in three fields, so its other settings
        // survive the write. The end frame is exclusive: 0 to 2 gives frames 0 and 1, which the
        // sequence row sees as files ending in 0000 and 0001.
        VideoFormatRecord f = render_settings_video_format(gPrefs.renderSettings);
        f.outputKind = outputKind;
        f.firstFrame = 0;
        f.endFrame = 2;
        write_video_format(gPrefs.renderSettings + kRenderSettingsVideoFormat, f);
    }
    // A document of that name in the row's folder, now the window's.
    void document(const std::string& name) {
        frefinfos f = record(name);
        ASSERT_EQ(arb_WRITE(gKorvaneWorld, &f, nullptr), 1);
        // The window's own record has to name the file just written, because rows such as "Export
        // Movie over its document" compare the output with it. A failed ASSERT above leaves this
        // helper but not the row that called it.
        doc->file = f;
        doc->file.state = kDocSaved;
    }
    // The documents in the recent list, the last given the latest.
    void recent(const std::vector<std::string>& names) {
        // Writes the current world under each name, so documents made here have the same content.
        // The last one written is also the window's document when the row's writer runs.
        for (const std::string& n : names) document(n);
        listed(names);
    }
    // The same of documents there already.
    void listed(const std::vector<std::string>& names) {
        // The list is started anew before the names go in, so that a batch goes over this row's
        // documents and not those of an earlier row.
        App_Initfrefinfos();
        for (const std::string& n : names) {
            frefinfos f = record(n);
            App_setupfrefinfos(nullptr, &f);
        }
    }
    // The test document with a picture input "link.png", under that name.
    void document_reading_link_png(const std::string& name) {
        // The picture must be named "link.png", since that is the input name stored in the copied
        // document. copy_file throws if the target exists, so neither file may be in the row's
        // folder yet.
        fs::copy_file(std::string(test_paths::kFixtures) + "/hostile/linked-input/doc.korv", file(name));
        fs::copy_file(std::string(test_paths::kFixtures) + "/hostile/fifo-list/pic005.png", file("link.png"));
        frefinfos f = record(name);
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{file(name)}, nullptr, false, 0), 1);
        doc->file = f;
        doc->file.state = kDocSaved;
        // Drops whatever opening the document said, so that said() later returns the writer's
        // words alone.
        boxes.shown.clear();
    }
    // A document of that name whose picture input is `input`, a file of the
    // row's folder there already (the test document's input pointed at it);
    // the window then holds the default document again.
    void document_reading(const std::string& name, const std::string& input) {
        document_reading_link_png(name);
        sfuncSystem* w = gKorvaneWorld;
        // Takes the first slot in use that holds an input of the document's own; empty slots and
        // borrowed pictures are passed over.
        const auto slot = std::find_if(std::begin(w->inputs), std::end(w->inputs), [](const PMinput& in) {
            return in.kind != 0 && in.kind != kKindBorrowedPicture;
        });
        ASSERT_NE(slot, std::end(w->inputs));
        frefinfos in = record(input);
        in.type = file_type_of_name(input);
        // Name and type are put in the slot before the input is opened, and the document is then
        // written again over its first copy. That second write is what makes the file on disk
        // refer to `input` instead of "link.png".
        std::memcpy(slot->name, in.name, sizeof in.name);
        slot->fileType = in.type;
        // The slot number is the distance from the start of the array. Success is 0 here, unlike
        // arb_WRITE and DoOpenDirectST, where the tests expect 1.
        ASSERT_EQ(arb_opendirectinput(w, &in, short(slot - w->inputs)), 0) << input;
        frefinfos f = record(name);
        ASSERT_EQ(arb_WRITE(w, &f, nullptr), 1);
        // The document no longer reads this picture, so it is taken away before the row's
        // snapshot.
        fs::remove(file("link.png"));
        // A document without picture nodes leaves the slots as they were:
        // the next ones written must not name the input.
        clear_PMinput(slot);
        Korvane_UseXInput(slot, &w->defaultPicture, nullptr);
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{fresh}, nullptr, false, 0), 1);
        boxes.shown.clear();
    }
    std::string said() const {
        // Joins all the messages since the boxes were last cleared, one to a line. What a prepare
        // step left there counts too, unless the step clears it as the two linked-input helpers
        // do.
        std::string text;
        for (const auto& s : boxes.shown) text += (text.empty() ? "" : "\n") + s.text;
        return text;
    }
    // A window command; what it said.
    std::string command(int32_t c, const std::string& answer) {
        // The answer is queued before the command runs, because the command asks for the file name
        // while it is being carried out.
        dialogs.answer(answer);
        IB_MainDoc_Command(doc, c, nullptr);
        return said();
    }
};

// One case of the table. The two functions take the fixture as an argument, as they run later,
// once the row's folder exists. Paths in `made` are written as files_under() gives them, with "/"
// after a folder, and must not exist after prepare.
struct Row {
    const char* caller;
    std::function<void(NamesOfExports&)> prepare;
    std::function<std::string(NamesOfExports&)> act;  // what was said
    std::vector<std::string> made;                    // the files made, in the row's folder
    const char* said;                                 // in what was said; empty: nothing
};

// The lengths are chosen around the limit of 255 bytes. Here 252 and ".png" make 256, one too
// many, and 252 and ".cp21" make 257.
const std::string k252(252, 'p');
// With "#" for the list folder this is 252 bytes and fits, but a one-digit number and ".png" bring
// the picture's name to 256. The refusal thus comes from the picture and not from its folder.
const std::string k251(251, 'k');
// Just fits as a document's name. The "#" of a list folder makes it 256, and a batch picture's
// ".png" makes it 259.
const std::string k255(255, 'd');
// Seventy letters of three bytes each: 211 bytes as a stored name.
std::string seventy_wide() {
    std::string s;
    for (int k = 0; k < 70; ++k) s += "\xE5\xAD\x97";
    return s;
}
// Cuts at 177 bytes, a multiple of three, so no letter is split. The sequence row expects the
// folder to keep all seventy letters and the numbered pictures to keep these 59.
std::string fifty_nine_wide() { return seventy_wide().substr(0, 59 * 3); }

TEST_F(NamesOfExports, EachWriterNamesItsFileAfterAnotherOrRefusesBeforeRendering) {
    const auto picture = [](short format, const std::string& typed) {
        // The inner function captures by value, because it runs after the outer call and its
        // arguments are gone. The builders below do the same.
        return [format, typed](NamesOfExports& t) {
            t.pictures(format);
            return t.command(cmd("rndr"), t.file(typed));
        };
    };
    // The batch asks no name: a chooser shown would be cancelled.
    const auto batch = [](short format) {
        return [format](NamesOfExports& t) {
            t.pictures(format);
            IB_MainDoc_Command(t.doc, kBatchPictures, nullptr);
            return t.said();
        };
    };
    const auto keys = [](NamesOfExports& t) {
        t.document("Skypng");
        // Two keyframes give the two pictures the row expects, numbered from 1.
        for (int k = 0; k < 2; ++k) Anim_Add_KeyFrame(gKorvaneWorld);
    };
    const auto perKey = [](const std::string& typed) {
        return [typed](NamesOfExports& t) {
            t.pictures(0, true);
            return t.command(cmd("rndr"), t.file(typed));
        };
    };
    const auto movie = [](int32_t c, int16_t kind, const std::string& typed) {
        return [c, kind, typed](NamesOfExports& t) {
            // Kind 0 makes a movie file in the rows below and kind 1 a folder of numbered
            // pictures. The command code is separate, so the same kind serves a single export and
            // a batch.
            t.sequences(kind);
            return t.command(c, t.file(typed));
        };
    };
    const auto sound = [](OSType type, int16_t channels, const std::string& typed) {
        return [type, channels, typed](NamesOfExports& t) {
            sdDocInfos s{};
            s.file.type = type;
            s.file.parent = FSRef{t.dir};
            s.sampleSize = 2;
            s.channels = channels;
            s.rate = 44100;
            t.dialogs.answer(t.file(typed));
            // Sound files are opened directly and not by a window command, so the refusal is read
            // from the last error and not from the message boxes. Clearing it first keeps an
            // earlier row's error out of this result.
            KV_clear_error();
            SoundWriter* w = xCreateAccess_SoundFile(&s, true);
            // A null writer means the file was refused, and there is nothing to close. Otherwise
            // the file is closed without any samples, since the row checks just its name.
            if (w) xCloseAccess_SoundFile(&s, w);
            return KV_last_error();
        };
    };
    const auto compiled = [](const std::string& typed) {
        return [typed](NamesOfExports& t) { return t.command(cmd("svCT"), t.file(typed)); };
    };
    // Makes the window's document but leaves the recent list alone, which suits the single
    // exports; the batch rows use docs(), which fills the list too.
    const auto one = [](const std::string& name) { return [name](NamesOfExports& t) { t.document(name); }; };
    const auto docs = [](std::vector<std::string> names) { return [names](NamesOfExports& t) { t.recent(names); }; };
    const std::string wide = seventy_wide(), wide59 = fifty_nine_wide();
    const Row rows[] = {
        // An ending goes after a dot, unless the name ends with that dot and ending.
        {"Save Picture", one("Sky.korv"), picture(0, "Skypng"), {"Skypng.png"}, ""},
        {"Save Picture, typed ending", one("Sky.korv"), picture(0, "Sky.PNG"), {"Sky.PNG"}, ""},
        {"Save Picture, height map", one("Sky.korv"), picture(4, "Skyraw"), {"Skyraw.raw"}, ""},
        {"Save Picture, a name the ending does not fit", one("Sky.korv"), picture(0, k252), {},
         "its name is too long: it has 256 bytes; a file name may have 255"},
        {"per-keyframe pictures", keys, perKey("Skypng"), {"Skypng#/", "Skypng#/Skypng1.png", "Skypng#/Skypng2.png"}, ""},
        {"per-keyframe pictures, a number and ending that do not fit", keys, perKey(k251), {},
         "it has 256 bytes; a file name may have 255"},
        {"per-keyframe pictures, a list folder that does not fit", keys, perKey(k255), {},
         "it has 256 bytes; a file name may have 255"},
        {"Batch Save Picture, PNG", docs({"Skypng"}), batch(0), {"Skypng.png"}, ""},
        {"Batch Save Picture, TIFF", docs({"Motif"}), batch(1), {"Motif.tif"}, ""},
        {"Batch Save Picture, JPEG", docs({"Logojpg"}), batch(6), {"Logojpg.jpg"}, ""},
        {"Batch Save Picture, a 255-byte document", docs({"Skypng", k255}), batch(0), {},
         "it has 259 bytes; a file name may have 255. Nothing was rendered."},
        {"Batch Save Picture, a document named as a picture", docs({"Sky.png"}), batch(0), {},
         "it would replace the document \"Sky.png\". Nothing was rendered."},
        {"Batch Save Picture, two documents of one name", docs({"a.korv", "a.elev"}), batch(0), {},
         "another file this run writes has that name. Nothing was rendered."},
        {"Batch Save Picture, a picture that is an input", [](NamesOfExports& t) {
             // The picture of "link.korv" would be "link.png", the very file that document reads.
             // The list is filled from a record and the document isn't written again.
             t.document_reading_link_png("link.korv");
             App_Initfrefinfos();
             frefinfos f = t.record("link.korv");
             App_setupfrefinfos(nullptr, &f);
         }, batch(0), {}, "it would replace the input \"link.png\" of the document \"link.korv\". Nothing was rendered."},
        // A picture or movie made for one document of a batch is never
        // written over what a later one reads.
        {"Batch Save Picture, a picture that a later document reads", [](NamesOfExports& t) {
             // The picture must be there before a document can be pointed at it. listed() is used
             // and not recent(), which would write "b.korv" again from the default world and lose
             // its input. The batch then meets "a.korv", whose picture "a.png" is what "b.korv"
             // reads.
             fs::copy_file(std::string(test_paths::kFixtures) + "/hostile/fifo-list/pic005.png", t.file("a.png"));
             t.document_reading("b.korv", "a.png");
             t.document("a.korv");
             t.listed({"b.korv", "a.korv"});
         }, batch(0), {}, "The picture \"a.png\" cannot be written: it would replace the input \"a.png\" of the "
                          "document \"b.korv\". Nothing was rendered."},
        {"batch movies, a movie that a later document reads", [](NamesOfExports& t) {
             // The movie is first made by a real export, so that "b.korv" has something to open.
             // The typed "first.mov" names the output of the window's document, while "a.korv"
             // gets "a.mov" from its own name, and that is the clash.
             t.document("a.korv");
             t.sequences(0);
             t.command('x', t.file("a.mov"));
             t.document_reading("b.korv", "a.mov");
             t.document("first.korv");
             t.listed({"b.korv", "a.korv", "first.korv"});
         }, movie(cmd("an63"), 0, "first.mov"), {}, "The movie \"a.mov\" cannot be written: it would replace the "
                                                    "input \"a.mov\" of the document \"b.korv\". Nothing was rendered."},
        {"Save Picture over an input", [](NamesOfExports& t) { t.document_reading_link_png("link.korv"); },
         picture(0, "link.png"), {}, "it would replace the input \"link.png\" of the document. Nothing was rendered."},
        {"Export Movie", one("Sky.korv"), movie('x', 0, "Skymov"), {"Skymov.mov"}, ""},
        {"Export Movie over its document", one("Sky.mov"), movie('x', 0, "Sky.mov"), {},
         "it would replace the document \"Sky.mov\". Nothing was rendered."},
        {"picture sequence, a long name of wide letters", one("Sky.korv"), movie(cmd("rndM"), 1, wide),
         {wide + "#/", wide + "#/" + wide59 + "0000.png", wide + "#/" + wide59 + "0001.png"}, ""},
        {"batch movies", docs({"Cloudmov", "Skymov"}), movie(cmd("an63"), 0, "first.mov"),
         {"first.mov", "Cloudmov.mov"}, ""},
        {"batch movies, two documents of one name", docs({"a.elev", "a.korv", "b.korv"}),
         movie(cmd("an63"), 0, "first.mov"), {}, "another file this run writes has that name. Nothing was rendered."},
        {"sound file", one("Sky.korv"), sound(kSoundTypeAiff, 2, "Skyaif"), {"Skyaif.aif"}, ""},
        {"sound file, stereo Sound Designer II", one("Sky.korv"), sound(kSoundTypeSd2, 2, "MixLR"),
         {"MixLR.LR", "._MixLR.LR"}, ""},
        {"sound file, a Sound Designer II side file that does not fit", one("Sky.korv"),
         sound(kSoundTypeSd2, 1, std::string(254, 's')), {}, "it has 256 bytes; a file name may have 255"},
        {"Export Compiled", one("Skycp21.korv"), compiled("Skycp21"), {"Skycp21.cp21"}, ""},
        {"Export Compiled, a name the ending does not fit", one("Sky.korv"), compiled(k252), {},
         "it has 257 bytes; a file name may have 255"},
    };
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.caller);
        // A numbered folder for each row keeps equal names, such as the many "Sky.korv", from
        // meeting each other.
        dir = folder.file(std::to_string(n++));
        fs::create_directories(dir);
        // Replaces the world the row before left, with its keyframes or inputs. As this ASSERT
        // stands in the test itself, a failure ends the whole table.
        ASSERT_EQ(doc->DoOpenDirectST(FSRef{fresh}, nullptr, false, 0), 1);
        boxes.shown.clear();
        dialogs.asked.clear();
        r.prepare(*this);
        // Taken after prepare, so that the documents and inputs the row made count as files to be
        // kept and not as output.
        const std::map<std::string, std::string> before = files_under(dir);
        const std::string saidText = r.act(*this);
        std::map<std::string, std::string> after = files_under(dir);
        for (const std::string& m : r.made) {
            EXPECT_EQ(before.count(m), 0u) << m;
            EXPECT_NE(after.count(m), 0u) << m << " was not made";
            // Expected files are struck out once found, so what remains should equal the first
            // snapshot. With "Sky.korv" before and "Skypng.png" made, one entry is left on both
            // sides.
            after.erase(m);
        }
        // Nothing else made, and nothing there before changed.
        EXPECT_EQ(after.size(), before.size());
        // Equal counts alone would miss one file replaced by another, or a file overwritten in
        // place. Comparing the bytes by name catches both.
        for (const auto& [name, bytes] : before) {
            const auto kept = after.find(name);
            EXPECT_TRUE(kept != after.end() && kept->second == bytes) << name << " was not kept as it was";
        }
        // A refusal is matched as a part of the text, so the words around it may differ. An empty
        // expectation is strict: the writer must have said nothing at all.
        if (*r.said) {
            EXPECT_NE(saidText.find(r.said), std::string::npos) << saidText;
        } else {
            EXPECT_EQ(saidText, "");
        }
    }
}

}  // namespace
