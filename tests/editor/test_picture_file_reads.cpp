// Every place that reads a picture file looks at its first bytes and its
// size first, and its decoder then reads the file only as far as what shows
// its form: a large file that is no picture, a picture file larger than one
// is read, or a file that only begins as a picture, is refused at the cost
// of those bytes, and the user is told why.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "colour/picture_files.h"
#include "colour/pixel_buffer.h"
#include "editor/picture_inputs.h"
#include "effects/effects_startup.h"
#include "effects/filter_classes.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/world.h"
#include "engine/editing/tree_lifecycle.h"
#include "engine/world_fixture.h"
#include "media/movie_document_inputs.h"
#include "platform/error_report.h"
#include "platform/message_boxes.h"
#include "platform/pascal_string.h"
#include "platform/temp_folder.h"
#include "test_paths.h"
#include "treefiles/document_file.h"

namespace {

// The bytes this thread has read from files so far.
uint64_t bytes_read() {
    std::ifstream io("/proc/thread-self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:") return value;
    ADD_FAILURE() << "no rchar in /proc/thread-self/io";
    return 0;
}

// A file of `size` bytes that begins with `head`; the rest is a hole, which
// costs no disk and reads as zeros.
void sparse_file(const std::string& path, uint64_t size, const std::string& head) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(::write(fd, head.data(), head.size()), ssize_t(head.size()));
    ASSERT_EQ(::ftruncate(fd, off_t(size)), 0) << path;
    ::close(fd);
}

frefinfos file_in(const TempFolder& folder, const char* name) {
    frefinfos f{};
    pstring_from_c(f.name, name);
    f.parent = FSRef{folder.path().string()};
    return f;
}

std::string warnings_said() {
    std::string said;
    for (const KVWarning& w : KV_take_warnings()) said += w.message + "\n";
    return said;
}

// A file opened into a document's slot, as the document reader opens its
// inputs: a picture, or (by its numbered name) a picture list.
std::string open_into_slot(const TempFolder& folder, const char* name) {
    TestWorld w;
    const frefinfos f = file_in(folder, name);
    EXPECT_EQ(arb_opendirectinput(w.get(), &f, 0), -1);
    clear_PMinput(&w->inputs[0]);
    return warnings_said();
}

struct LastAlert : MessageBoxes {
    std::string text;
    void alert(short, const std::string& t) override { text = t; }
    bool warning(short, const std::string&, bool) override { return true; }
};

frefinfos gChosen{};
int choose(frefinfos* chosen) {
    *chosen = gChosen;
    return 1;
}

// One place that reads a picture file: the name it reads the file under,
// and what it tells the user (empty where it tells nothing).
struct Reader {
    const char* what;
    const char* name;
    std::function<std::string(const TempFolder&)> read;
};

}  // namespace

TEST(PictureFileReads, EveryReaderRefusesWhatNoDecoderReadsAtTheCostOfItsFirstBytes) {
    const MovieInputHooks keptHooks = gMovieInputHooks;
    install_movie_document_inputs();
    const Reader readers[] = {
        {"a picture loaded into a buffer (inputs, the default picture, a list's frames)", "input.png",
         [](const TempFolder& folder) {
             AccessPix p{};
             const frefinfos f = file_in(folder, "input.png");
             EXPECT_EQ(QZ_LoadImageToAccessPix(&p, &f, false), 0);
             EXPECT_EQ(p.base, nullptr);
             return warnings_said();
         }},
        {"a picture looked for by its name and the endings", "found.png",
         [](const TempFolder& folder) {
             frefinfos f = file_in(folder, "found");
             EXPECT_EQ(QZ_lookforImageFile(&f, false), nullptr);
             return warnings_said();
         }},
        {"a picture opened into a document's slot", "slot.png",
         [](const TempFolder& folder) { return open_into_slot(folder, "slot.png"); }},
        {"the first picture of a numbered list", "list001.png",
         [](const TempFolder& folder) { return open_into_slot(folder, "list001.png"); }},
        {"a document's input, as the render tool and the browser read documents", "link.png",
         [](const TempFolder& folder) {
             TestWorld w;
             arb_Init(w.get());
             const FSRef doc{folder.file("doc.korv")};
             EXPECT_EQ(arb_READ(w.get(), &doc, 1, 1, nullptr), 1);
             arb_ClearAuxMemory(w.get(), 1);
             return warnings_said();
         }},
        {"the editor's Open of a picture input", "chosen.png",
         [](const TempFolder& folder) {
             TestWorld w;
             LastAlert boxes;
             MessageBoxes* keptBoxes = SetMessageBoxes(&boxes);
             int (*keptDialog)(frefinfos*) = gPictureInputDialog;
             gPictureInputDialog = choose;
             gChosen = file_in(folder, "chosen.png");
             open_externalinput(w.get(), nullptr, 0);
             gPictureInputDialog = keptDialog;
             SetMessageBoxes(keptBoxes);
             for (PMinput& in : w->inputs) clear_PMinput(&in);
             return boxes.text;
         }},
        {"the effects' environment maps", "SphereMapB.tif",
         [](const TempFolder& folder) {
             forget_effects_startup();
             CIEffect_PreloadFiltersFrom(folder.path().string());
             EXPECT_EQ(gEnvMaps[0], nullptr);
             forget_effects_startup();
             reset_filter_kernel_slots();
             return std::string();
         }},
    };
    // A refusal reads the file's first bytes, and the document that names it
    // (29 KB): 30 KB at the most, measured; the files are 900 MB and 2 GB. A
    // JPEG's decoder reads on until 1 MB has brought it no further (1.1 MB,
    // in chunks), a PICT's until its no-ops pass what a small frame allows
    // (400 KB, in chunks).
    constexpr uint64_t kMostRead = uint64_t(1) << 20, kMostJpegRead = uint64_t(3) << 19;
    const uint64_t k900MB = uint64_t(900) << 20;
    const struct {
        const char* what;
        uint64_t size;
        std::string head;
        const char* cause;
        uint64_t mostRead;
    } files[] = {
        // Under the largest picture file: it was read whole before its first bytes were looked at.
        {"900 MB of zeros", k900MB, "", "it is not a PNG, JPEG, TIFF, PDF, PSD or PICT picture", kMostRead},
        {"a PNG's first bytes and 2 GB of zeros", uint64_t(2) << 30, "\x89PNG\r\n\x1a\n",
         "the file is 2048 MB, more than the 1024 MB a picture file is read up to", kMostRead},
        // Each was read whole before its decoder looked at it.
        {"a PNG's signature and 900 MB of zeros", k900MB, "\x89PNG\r\n\x1a\n",
         "its PNG data cannot be decoded ([00][00][00][00]: invalid chunk type)", kMostRead},
        {"a JPEG's start and 900 MB of zeros", k900MB, "\xFF\xD8\xFF",
         "its JPEG header breaks off: more than 1 MB follows without the picture's start", kMostJpegRead},
        {"a TIFF's header and 900 MB of zeros", k900MB, std::string("II*\0", 4),
         "its TIFF header leads to no picture directory", kMostRead},
        {"a PDF's first line and 900 MB of zeros", k900MB, "%PDF-1.4",
         "it has no PDF trailer: its last 1024 bytes hold no \"startxref\"", kMostRead},
        {"a PSD's signature and 900 MB of zeros", k900MB, "8BPS", "its PSD version is 0, where only 1 is read",
         kMostRead},
        {"a PICT's header with a frame of 1 x 1 and 900 MB of zeros", k900MB,
         std::string(514, '\0') + std::string("\0\0\0\0\0\1\0\1\0\x11\x02\xFF", 12),
         "its opcodes that draw nothing take more than 1048576 bytes for its frame of 1 x 1", kMostRead},
    };
    for (const auto& file : files) {
        for (const Reader& reader : readers) {
            SCOPED_TRACE(std::string(file.what) + ", " + reader.what);
            TempFolder folder;
            std::filesystem::copy_file(std::string(test_paths::kFixtures) + "/hostile/linked-input/doc.korv",
                                       folder.file("doc.korv"));
            sparse_file(folder.file(reader.name), file.size, file.head);
            KV_take_warnings();
            const uint64_t before = bytes_read();
            const std::string said = reader.read(folder);
            const uint64_t read = bytes_read() - before;
            EXPECT_GT(read, 0u) << "the file was not read at all";
            EXPECT_LT(read, file.mostRead);
            if (std::string(reader.name) == "SphereMapB.tif") continue;  // the program's own files: nothing is said
            EXPECT_NE(said.find("\"" + std::string(reader.name) + "\" cannot be read: " + file.cause + "."),
                      std::string::npos)
                << said;
        }
    }
    gMovieInputHooks = keptHooks;
}
