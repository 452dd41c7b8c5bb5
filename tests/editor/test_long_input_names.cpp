// A picture input whose name is longer than a document keeps (63 bytes), as
// the window meets it: said when it is chosen and at the save; opened again,
// the document takes the one file near it that a picture or movie input can
// be whose name begins with what it kept, without asking, and says so and
// in which folder; never the document itself, named like its picture. The
// document keeps the name's first 63 bytes, as it always did.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document_window_fixture.h"
#include "editor/picture_inputs.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/registry.h"
#include "platform/fake_file_dialogs.h"
#include "platform/four_char_code.h"
#include "platform/mac_roman.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "treefiles/document_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }

frefinfos gChosen{};
int chosen_input(frefinfos* out) {
    *out = gChosen;
    return 1;
}

std::string gNotice;

std::string repeated(int n, const std::string& letter) {
    std::string s;
    for (int k = 0; k < n; ++k) s += letter;
    return s;
}

struct LongInputNames : LaidOutWindow {
    TempFolder folder;
    FakeFileDialogs dialogs;
    RecordingMessageBoxes boxes;
    int (*savedDialog)(frefinfos*) = gPictureInputDialog;

    void SetUp() override {
        LaidOutWindow::SetUp();
        gPictureInputDialog = chosen_input;
        gDocumentHooks.openNotice = [](IB_MainDoc*, const std::string& text) { gNotice = text; };
        setFunc(&gKorvaneWorld->nodes[0], kF21, 30, 0);
        gKorvaneWorld->nodes[0].slot = 0;
        gKorvaneWorld->structureChanged = 1;
    }
    void TearDown() override {
        gPictureInputDialog = savedDialog;
        for (PMinput& in : gKorvaneWorld->inputs) clear_PMinput(&in);
        LaidOutWindow::TearDown();
    }
    void picture(const std::string& name) const {
        fs::create_directories(fs::path(folder.file(name)).parent_path());
        fs::copy_file(std::string(test_paths::kFixtures) + "/hostile/fifo-list/pic005.png", folder.file(name),
                      fs::copy_options::overwrite_existing);
    }
    // The picture of that name chosen into slot 0 and the document saved
    // under `document` beside it: what each said.
    std::vector<std::string> choose_and_save(const std::string& name, const std::string& document) {
        picture(name);
        gChosen = frefinfos{};
        gChosen.parent = FSRef{folder.path().string()};
        EXPECT_EQ(HFS_2_PSTRING(name, gChosen.name), 1);
        std::vector<std::string> said;
        boxes.shown.clear();
        EXPECT_EQ(open_externalinput(gKorvaneWorld, &gKorvaneWorld->nodes[0], 0), 1);
        EXPECT_EQ(gKorvaneWorld->inputs[0].kind, kKindOwnedPicture);
        said.push_back(boxes.shown.empty() ? "" : boxes.shown.back().text);
        boxes.shown.clear();
        dialogs.answer(folder.file(document));
        IB_MainDoc_Command(doc, cmd("sava"), nullptr);
        EXPECT_TRUE(fs::exists(folder.file(document)));
        said.push_back(boxes.shown.empty() ? "" : boxes.shown.back().text);
        return said;
    }
    // The document opened again by the window, which asks for a missing
    // input: the input's name, or "" when it is not open.
    std::string reopened(const std::string& document) {
        for (PMinput& in : gKorvaneWorld->inputs) clear_PMinput(&in);
        gNotice.clear();
        dialogs.asked.clear();
        gKorvaneWorld->askMissingInputs = 1;
        EXPECT_EQ(doc->DoOpenDirectST(FSRef{folder.file(document)}, nullptr, false, 0), 1);
        const PMinput& in = gKorvaneWorld->inputs[0];
        if (in.kind != kKindOwnedPicture) return "";
        std::string name;
        PSTRING_2_HFS(in.name, &name);
        return name;
    }
};

TEST_F(LongInputNames, AreSaidWhenChosenAndAtSaveAndFoundAgainByTheirBeginning) {
    const std::string roman = repeated(70, "a") + ".png";            // kept as its first 63 letters
    const std::string wide = repeated(40, "\xD0\x96") + ".png";      // kept as 31 letters of 2 bytes behind the mark
    const std::string fits = repeated(50, "f") + ".png";             // kept whole
    const std::string namedLikeIt = repeated(70, "a") + " notes.korv";  // begins as the picture does
    struct Row {
        const char* what;
        std::string chosen;
        std::vector<std::string> thenThere;  // the files near the document when it is opened again
        std::string found;                   // the input opened, "" none
        size_t questions;                    // "Where is" asked
        std::string notice;                  // in the notice of the document opened
        std::string document = "doc.korv";
        std::string renamed = "";  // the name the user gives the document after the save
    };
    const std::string oneFile = "\", the one file whose name begins so";
    const Row rows[] = {
        {"the one file beginning so", roman, {roman}, roman, 0, roman + oneFile},
        {"a name Mac Roman cannot hold", wide, {wide}, wide, 0, wide + oneFile},
        {"one folder down", roman, {"sub/" + roman}, roman, 0,
         roman + "\" in the folder \"sub\" of the document's folder, the one file whose name begins so"},
        {"two files begin so: asked", roman, {roman, repeated(70, "a") + "-2.png"}, "", 1, ""},
        {"a name kept whole is never taken for a longer one", fits, {fits + ".old.png"}, "", 1, ""},
        {"the document named like its picture: the picture is the one", roman, {roman}, roman, 0, roman + oneFile,
         namedLikeIt},
        {"the document named like its picture, the picture gone: never the document", roman, {}, "", 1, "",
         namedLikeIt},
        {"the document renamed like its picture, with a picture's ending, the picture gone: never the document",
         roman, {}, "", 1, "", namedLikeIt, repeated(70, "a") + " notes.png"},
        {"a file no picture input can be is never taken", roman, {repeated(70, "a") + ".txt"}, "", 1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        for (const auto& e : fs::directory_iterator(folder.path())) fs::remove_all(e.path());
        const std::vector<std::string> said = choose_and_save(r.chosen, r.document);
        const bool longer = r.chosen.size() > 63;
        for (const std::string& s : said) {
            if (longer) {
                EXPECT_NE(s.find("bytes, more than a document keeps (63)"), std::string::npos) << s;
            } else {
                EXPECT_EQ(s, "");
            }
        }
        // Only the files of the row stay beside the document.
        fs::remove(folder.file(r.chosen));
        for (const std::string& name : r.thenThere) picture(name);
        if (!r.renamed.empty()) fs::rename(folder.file(r.document), folder.file(r.renamed));
        EXPECT_EQ(reopened(r.renamed.empty() ? r.document : r.renamed), r.found);
        EXPECT_EQ(dialogs.asked.size(), r.questions);
        if (r.notice.empty()) {
            EXPECT_EQ(gNotice.find("begins so"), std::string::npos) << gNotice;
        } else {
            EXPECT_NE(gNotice.find("is \"" + r.notice), std::string::npos) << gNotice;
        }
    }
}

}  // namespace
