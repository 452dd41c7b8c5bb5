// Starting the interface library without a display: the answer for files on
// the command line, the screen-depth refusal, and the interface pictures.
#include <gtest/gtest.h>

#include <cairo.h>

#include "effects/effects_startup.h"
#include "platform/app_infos.h"
#include "platform/message_boxes.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/interface_startup.h"

namespace {

int32_t no_command(int32_t, void*) { return 0; }
int gDepth = 24;
int depth() { return gDepth; }

struct DepthHook {
    DepthHook(int d) {
        gDepth = d;
        gScreenDepthHook = depth;
    }
    ~DepthHook() { gScreenDepthHook = nullptr; }
};

void write_png(const std::filesystem::path& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

TEST(InterfaceStartup, AnswersWhetherFilesAreComingAndRefusesShallowScreens) {
    const uint8_t colour[4] = {255, 10, 20, 30};
    const struct {
        int depth;
        bool files;
        int want;
        size_t alerts;
    } rows[] = {{24, false, 0, 0}, {24, true, 1, 0}, {32, true, 1, 0}, {16, false, kStartCannotShow, 1}};
    for (const auto& r : rows) {
        RecordingMessageBoxes boxes;
        DepthHook hook(r.depth);
        forget_effects_startup();
        EXPECT_EQ(init_EUILIB(no_command, fourcc("Reru"), colour, 0, r.files), r.want) << r.depth;
        // The effects' filters are ready for the items that draw with them.
        EXPECT_NE(ZRCI_Noiseinstance, nullptr);
        forget_effects_startup();
        EXPECT_EQ(boxes.shown.size(), r.alerts);
        if (r.alerts) {
            EXPECT_EQ(boxes.shown[0].text, message_text(7));
        }
        EXPECT_EQ(gAppInfos.uiColour[1], 10);
        EXPECT_EQ(gAppInfos.signature, fourcc("Reru"));
        // Only the first sheet ships; a refused start releases it.
        for (int k = 0; k < kPictureSheets; ++k)
            EXPECT_EQ(gAppInfos.pictureSheets[k] != nullptr, k == 0 && r.want != kStartCannotShow) << k;
        Kill_EUILIB();
    }
}

TEST(InterfaceStartup, MissingPicturesLeaveNullSlotsAndKillKeepsTheHighlight) {
    TempFolder dir;
    write_png(dir.path() / "rlist064.png");
    write_png(dir.path() / "rlist960.png");
    write_png(dir.path() / "rimhilit.png");  // found through the ending fallback
    cairo_surface_t* before = gAppInfos.highlightTexture;
    gAppInfos.highlightTexture = nullptr;
    load_interface_pictures(FSRef{dir.path().string()});
    for (int k = 0; k < kPictureSheets; ++k)
        EXPECT_EQ(gAppInfos.pictureSheets[k] != nullptr, k == 1 || k == 15) << k;
    ASSERT_NE(gAppInfos.highlightTexture, nullptr);
    cairo_surface_t* highlight = gAppInfos.highlightTexture;
    Kill_EUILIB();
    for (auto* sheet : gAppInfos.pictureSheets) EXPECT_EQ(sheet, nullptr);
    EXPECT_EQ(gAppInfos.highlightTexture, highlight);
    cairo_surface_destroy(highlight);
    gAppInfos.highlightTexture = before;
}

}  // namespace
