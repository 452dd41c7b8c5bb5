// A folder of documents for the browser's tests, with the program's world
// started as the browser starts it and a scratch world to make documents in.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "browser/browser_world.h"
#include "engine/core/program_startup.h"
#include "engine/core/world.h"
#include "platform/temp_folder.h"
#include "sample_documents.h"

namespace browser_test {

using Bytes = std::vector<uint8_t>;

// Stores the low 16 bits of v with the high byte first, so 0x1234 becomes 12 34. The caller makes
// sure that at + 1 is inside the buffer, since operator[] does not grow it.
inline void put_u16(Bytes& b, size_t at, int v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
}

struct BrowserFolder : ::testing::Test {
    TempFolder folder;
    sfuncSystem* world = nullptr;
    std::unique_ptr<sfuncSystem> scratch;

    void SetUp() override {
        world = Korvane_StartUp(ProgramKind::kBrowser, 0, nullptr);
        // The scratch world is derived from the started one, so the start-up has to come first.
        scratch = browser::make_second_world(world);
        ASSERT_NE(scratch, nullptr);
    }

    std::string path(const std::string& relative) const { return folder.file(relative); }

    void file(const std::string& relative, const Bytes& bytes) const {
        // Creates the parent folders first, so a relative path may name folders that do not exist
        // yet.
        std::filesystem::create_directories(std::filesystem::path(path(relative)).parent_path());
        folder.write(relative, bytes);
    }
    void dir(const std::string& relative) const { std::filesystem::create_directories(path(relative)); }

    Bytes document(int colour, bool compiled = false) { return sample_document_bytes(scratch.get(), {colour, compiled}); }

    // Documents "name 01.korv" … in the folder.
    void documents(const std::string& relative, int count, int first = 0) {
        char name[64];
        for (int k = 0; k < count; ++k) {
            // Numbers start at first + 1: first = 10 and count = 3 give doc 11 to doc 13.
            std::snprintf(name, sizeof name, "/doc %02d.korv", first + k + 1);
            // Compiled documents are picked by k, not by the printed number: the fourth of each
            // ten made by one call.
            file(relative + name, document(first + k, k % 10 == 3));
        }
    }
};

// Lets a test wait for the worker's wake-ups.
struct WakeCounter {
    // Guards wakes: a waiting test holds it while reading the count and waits on cv with it.
    std::mutex m;
    std::condition_variable cv;
    int wakes = 0;
    void operator()() {
        std::lock_guard lock(m);
        ++wakes;
        cv.notify_all();
    }
};

// Compares width × 4 bytes of each row, so the pictures may differ in rowBytes and in what their
// row padding holds. A missing base on either side counts as different, even when both are
// missing.
inline bool same_pixels(const AccessPix& a, const AccessPix& b) {
    if (!a.base || !b.base || a.width != b.width || a.height != b.height) return false;
    for (int y = 0; y < a.height; ++y)
        if (std::memcmp(static_cast<const uint8_t*>(a.base) + size_t(y) * size_t(a.rowBytes),
                        static_cast<const uint8_t*>(b.base) + size_t(y) * size_t(b.rowBytes), size_t(a.width) * 4))
            return false;
    return true;
}

}  // namespace browser_test
