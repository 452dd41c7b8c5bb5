#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/atomic_save.h"
#include "platform/error_report.h"
#include "platform/file_dialog.h"
#include "temp_folder.h"
#include "fake_file_dialogs.h"

namespace {

size_t entries(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

}  // namespace

TEST(AtomicSave, ReplacesTheFileWithTheUmaskedPermissions) {
    TempFolder dir;
    dir.write("a.bin", {9, 9, 9, 9, 9, 9});
    const mode_t old = umask(027);
    const std::vector<uint8_t> bytes = {1, 2, 3};
    const bool saved = atomic_save(dir.file("a.bin"), bytes);
    umask(old);
    ASSERT_TRUE(saved);
    EXPECT_EQ(dir.read("a.bin"), bytes);
    struct stat st;
    ASSERT_EQ(stat(dir.file("a.bin").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(entries(dir.path()), 1u);  // no temporary file left
}

TEST(AtomicSave, FailureLeavesTheOldContentAndNoTemporaryFile) {
    TempFolder dir;
    // A folder in the way of the rename: the write succeeds, the replacement fails.
    std::filesystem::create_directory(dir.file("taken"));
    dir.write("taken/inside", {7});
    std::string error;
    EXPECT_FALSE(atomic_save(dir.file("taken"), std::vector<uint8_t>{1, 2}, &error));
    EXPECT_NE(error.find("taken"), std::string::npos);
    EXPECT_EQ(error, KV_last_error());
    EXPECT_EQ(dir.read("taken/inside"), std::vector<uint8_t>{7});
    EXPECT_EQ(entries(dir.path()), 1u);
    // A folder that does not exist: nothing can be created.
    EXPECT_FALSE(atomic_save(dir.file("missing/x.bin"), std::vector<uint8_t>{1}));
    EXPECT_EQ(entries(dir.path()), 1u);
}

TEST(FileDialog, CancelWithoutDialogsAndTheSaveExtension) {
    std::string path = "unchanged";
    EXPECT_EQ(xMASTER_FILE_GET("Open", {"ecpl"}, &path), 0);
    EXPECT_EQ(xMASTER_FILE_PUT("Save", "ecpl", "Palettes", &path), 0);
    EXPECT_EQ(path, "unchanged");

    FakeFileDialogs fake;
    struct Case { std::optional<std::string> chosen; int result; std::string path; } cases[] = {
        {"/tmp/lib", 1, "/tmp/lib.ecpl"},
        {"/tmp/lib.ecpl", 1, "/tmp/lib.ecpl"},
        {"/tmp/lib.ECPL", 1, "/tmp/lib.ECPL"},
        {"/tmp/libecpl", 1, "/tmp/libecpl.ecpl"},
        {std::nullopt, 0, "unchanged"},
    };
    for (const Case& c : cases) {
        path = "unchanged";
        fake.answer(c.chosen);
        EXPECT_EQ(xMASTER_FILE_PUT("Save palette lib as ...", "ecpl", "Palettes", &path), c.result);
        EXPECT_EQ(path, c.path);
    }
    ASSERT_EQ(fake.asked.size(), 5u);
    EXPECT_EQ(fake.asked[0].defaultName, "Palettes");
}
