// A document whose picture input is away, written again by each program
// that writes a document it has read: korvane-edit run as a user runs it,
// the browser's rewrite, and the editor's reader with its question where
// the picture is cancelled. Each keeps naming the picture, with the input's
// fields as the document had them, and the document read once the picture
// is back shows it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "browser/browser_world.h"
#include "edit_tool.h"
#include "engine/core/pm_input.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "platform/fake_file_dialogs.h"
#include "platform/file_refs.h"
#include "platform/mac_roman.h"
#include "platform/temp_folder.h"
#include "program_run_guard.h"
#include "test_paths.h"
#include "treefiles/document_file.h"
#include "treefiles/document_settings.h"

namespace {

namespace fs = std::filesystem;

std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The input fields of a document: each slot's options, start frame and file.
std::string input_fields(const std::string& document) {
    const std::string all = bytes_of(document);
    const size_t end = docoff::kFileSpecs + kPMInputs * docoff::kFileSpecBytes;
    return all.size() < end ? std::string() : all.substr(docoff::kSlotOptions, end - docoff::kSlotOptions);
}

// The name the document keeps for that slot's file.
std::string stored_name(const std::string& document, int slot) {
    const std::string all = bytes_of(document);
    const size_t at = docoff::kFileSpecs + size_t(slot) * docoff::kFileSpecBytes + 6;
    if (all.size() <= at) return {};
    return all.substr(at + 1, std::min<size_t>(uint8_t(all[at]), all.size() - at - 1));
}

// Runs korvane-edit; its exit code, what it printed on standard error in *err.
int run_edit(const std::string& args, std::string* err) {
    FILE* pipe = popen((guarded_run() + std::string(KORVANE_EDIT_BINARY) + " " + args + " 2>&1 >/dev/null").c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe)) *err += buffer;
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Row {
    const char* what;
    bool pictureThere;
    // Writes the document read from `in` to `out`.
    std::function<void(const std::string& in, const std::string& out, bool pictureThere)> write;
};

}  // namespace

TEST(MissingInputLinks, EveryWriterOfADocumentItReadKeepsTheNameOfAPictureThatIsAway) {
    const std::string fixture = std::string(KORVANE_TEST_FIXTURES) + "/hostile/linked-input/doc.korv";
    const std::string picture = std::string(KORVANE_SOURCE_RESOURCES) + "/DefaultPicture.png";
    constexpr int kSlot = 1;  // the slot the test document's picture node reads, naming "link.png"
    const std::string missing = "The input \"link.png\" is missing";

    const auto korvane_edit = [&](const std::string& in, const std::string& out, bool there) {
        std::string err;
        EXPECT_EQ(run_edit(in + " farb_AddSimilar --node 0 -o " + out, &err), kEditExitOk) << err;
        EXPECT_EQ(err.find(missing) != std::string::npos, !there) << err;
    };
    const auto browser_rewrite = [](const std::string& in, const std::string& out, bool) {
        sfuncSystem* world = Korvane_StartUp(ProgramKind::kBrowser, 0, nullptr);
        std::unique_ptr<sfuncSystem> second = browser::make_second_world(world);
        ASSERT_NE(second, nullptr);
        soundsettings sound{};
        std::string why;
        ASSERT_TRUE(browser::read_document(second.get(), in, &sound, &why)) << why;
        ASSERT_TRUE(browser::rewrite_document(second.get(), out, sound));
        browser::Korvane_kill(second.get());
    };
    const auto editor_reader = [&](const std::string& in, const std::string& out, bool there) {
        sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        FakeFileDialogs dialogs;  // the question where the picture is: cancelled
        const FSRef document{in};
        ASSERT_EQ(arb_READ(world, &document, 1, 1, nullptr), 1);
        EXPECT_EQ(dialogs.asked.size(), there ? 0u : 1u);
        if (!there) {
            EXPECT_EQ(world->inputs[kSlot].kind, kKindBorrowedPicture);  // the default picture in its place
        }
        frefinfos file{};
        file.parent = FSRef{fs::path(out).parent_path().string()};
        ASSERT_TRUE(HFS_2_PSTRING(fs::path(out).filename().string(), file.name));
        ASSERT_EQ(arb_WRITE(world, &file, nullptr), 1);
    };
    const Row rows[] = {
        {"korvane-edit, the picture away", false, korvane_edit},
        {"korvane-edit, the picture there", true, korvane_edit},
        {"the browser's rewrite, the picture away", false, browser_rewrite},
        {"the editor's reader, the question cancelled", false, editor_reader},
    };
    TempFolder folder;
    int n = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        const fs::path dir = folder.path() / std::to_string(n++);
        fs::create_directories(dir / "out");
        const std::string in = (dir / "doc.korv").string(), out = (dir / "out" / "edited.korv").string();
        fs::copy_file(fixture, in);
        if (r.pictureThere) fs::copy_file(picture, dir / "link.png");
        r.write(in, out, r.pictureThere);
        if (HasFatalFailure()) return;
        EXPECT_TRUE(input_fields(out) == input_fields(in))
            << "the input fields were not written back as they were: the slot names \"" << stored_name(out, kSlot) << '"';

        // The picture back beside the document written: it is its input again.
        fs::copy_file(picture, dir / "out" / "link.png");
        sfuncSystem* world = Korvane_StartUp(ProgramKind::kKorvane, 7778, nullptr);
        FakeFileDialogs dialogs;
        const FSRef written{out};
        ASSERT_EQ(arb_READ(world, &written, 1, 1, nullptr), 1);
        EXPECT_TRUE(dialogs.asked.empty());
        const PMinput& input = world->inputs[kSlot];
        std::string name;
        PSTRING_2_HFS(input.name, &name);
        EXPECT_EQ(input.kind, kKindOwnedPicture);
        EXPECT_EQ(name, "link.png");
        EXPECT_EQ(input.file.path(), (dir / "out" / "link.png").string());
        EXPECT_NE(input.pix.base, nullptr);
    }
}
