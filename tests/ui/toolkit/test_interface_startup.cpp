// Starting the interface library without a display: the answer for files on
// the command line, the screen-depth refusal, and the interface pictures.
#include <gtest/gtest.h>

#include <cairo.h>

#include "effects/effects_startup.h"
#include "platform/app_infos.h"
#include "platform/message_boxes.h"
#include "platform/recording_message_boxes.h"
#include "platform/temp_folder.h"
#include "editor/tree_view.h"
#include "engine/core/component_row.h"
#include "engine/core/registry.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/interface_startup.h"
#include "ui/toolkit/sound_open_dialog.h"

namespace {

int32_t no_command(int32_t, void*) { return 0; }
// The hook takes no argument, so the depth it reports travels through this variable.
int gDepth = 24;
int depth() { return gDepth; }

// Installs the false screen depth for a scope. The destructor sets the hook to null rather than to
// an earlier one, so two of these must not overlap.
struct DepthHook {
    DepthHook(int d) {
        gDepth = d;
        gScreenDepthHook = depth;
    }
    ~DepthHook() { gScreenDepthHook = nullptr; }
};

// Cairo clears a new ARGB32 surface, so this writes a fully transparent picture: enough to be
// loaded, but without ink. The function returns void because ASSERT_EQ needs that, and a failed
// assertion leaves this helper, not the calling test.
void write_png(const std::filesystem::path& path) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
    ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(s);
}

// The start returns 0 when no files are coming, 1 when they are, and kStartCannotShow on a screen
// of depth 16, which also raises one alert. Depths 24 and 32 are accepted.
TEST(InterfaceStartup, AnswersWhetherFilesAreComingAndRefusesShallowScreens) {
    const uint8_t colour[4] = {255, 10, 20, 30};
    const struct {
        int depth;
        bool files;
        int want;
        size_t alerts;
    } rows[] = {{24, false, 0, 0}, {24, true, 1, 0}, {32, true, 1, 0}, {16, false, kStartCannotShow, 1}};
    for (const auto& r : rows) {
        // This has to exist before the start, so that the alert of the refused row is recorded in
        // it.
        RecordingMessageBoxes boxes;
        DepthHook hook(r.depth);
        // Forgetting the effects first makes the check of the noise filter depend on this start
        // and not on one made by an earlier row or test.
        forget_effects_startup();
        EXPECT_EQ(init_EUILIB(no_command, fourcc("Reru"), colour, 0, r.files), r.want) << r.depth;
        // The effects' filters are ready for the items that draw with them.
        EXPECT_NE(ZRCI_Noiseinstance, nullptr);
        forget_effects_startup();
        EXPECT_EQ(boxes.shown.size(), r.alerts);
        if (r.alerts) {
            EXPECT_EQ(boxes.shown[0].text, message_text(7));
        }
        // These two checks run for the refused row as well: the colour and the signature are
        // stored even when the start fails. The colour is alpha first, so index 1 is red.
        EXPECT_EQ(gAppInfos.uiColour[1], 10);
        EXPECT_EQ(gAppInfos.signature, fourcc("Reru"));
        // Every sheet ships; a refused start releases them.
        for (int k = 0; k < kPictureSheets; ++k)
            EXPECT_EQ(gAppInfos.pictureSheets[k] != nullptr, r.want != kStartCannotShow) << k;
        // Empties the sheet slots between rows, so that the next row's sheets come from its own
        // start. After the refused row the slots are already null, and the call must cope with
        // that.
        Kill_EUILIB();
    }
}

// Files 064 and 960 fill slots 1 and 15, as 64 / 64 = 1 and 960 / 64 = 15. The other slots must be
// null rather than stop the loading.
TEST(InterfaceStartup, MissingPicturesLeaveNullSlotsAndKillKeepsTheHighlight) {
    TempFolder dir;
    write_png(dir.path() / "rlist064.png");
    write_png(dir.path() / "rlist960.png");
    write_png(dir.path() / "rimhilit.png");  // found through the ending fallback
    cairo_surface_t* before = gAppInfos.highlightTexture;
    // The earlier highlight is set aside, so a picture found below must come from the temporary
    // folder.
    gAppInfos.highlightTexture = nullptr;
    load_interface_pictures(FSRef{dir.path().string()});
    for (int k = 0; k < kPictureSheets; ++k)
        EXPECT_EQ(gAppInfos.pictureSheets[k] != nullptr, k == 1 || k == 15) << k;
    ASSERT_NE(gAppInfos.highlightTexture, nullptr);
    cairo_surface_t* highlight = gAppInfos.highlightTexture;
    Kill_EUILIB();
    for (auto* sheet : gAppInfos.pictureSheets) EXPECT_EQ(sheet, nullptr);
    EXPECT_EQ(gAppInfos.highlightTexture, highlight);
    // Since Kill_EUILIB leaves the highlight alone, the test frees the one it loaded and then puts
    // the earlier pointer back, so that no later code meets a freed surface.
    cairo_surface_destroy(highlight);
    gAppInfos.highlightTexture = before;
}

// Whether any pixel of the image is not fully transparent.
bool has_ink(cairo_surface_t* image) {
    // Finishes pending drawing before the memory is read. The image must not be null; the callers
    // check that first. In an ARGB32 word the alpha is the top byte, hence the shift by 24 below.
    cairo_surface_flush(image);
    const int w = cairo_image_surface_get_width(image), h = cairo_image_surface_get_height(image);
    const int stride = cairo_image_surface_get_stride(image);
    const uint8_t* data = cairo_image_surface_get_data(image);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (reinterpret_cast<const uint32_t*>(data + size_t(y) * size_t(stride))[x] >> 24) return true;
    return false;
}

// What the interface loads from the shipped resources: the sixteen picture
// sheets, the highlight picture, an icon for every component of every
// family and for the compiled-tree holder, the dialogs' icons, the
// structure icons and every "rim" picture the windows draw.
TEST(InterfaceStartup, EveryShippedPictureLoadsWithNoEmptySlot) {
    const uint8_t colour[4] = {255, 10, 20, 30};
    RecordingMessageBoxes boxes;
    DepthHook hook(24);
    cairo_surface_t* before = gAppInfos.highlightTexture;
    // Cleared so that the highlight checked below is the one loaded by this start. The old pointer
    // comes back at the end.
    gAppInfos.highlightTexture = nullptr;
    ASSERT_EQ(init_EUILIB(no_command, fourcc("Reru"), colour, 0, false), 0);
    forget_effects_startup();
    for (int k = 0; k < kPictureSheets; ++k) {
        cairo_surface_t* sheet = gAppInfos.pictureSheets[k];
        // The assertion stops the test at a null sheet, before its size is asked for.
        ASSERT_NE(sheet, nullptr) << "sheet " << k;
        EXPECT_EQ(cairo_image_surface_get_width(sheet), kSheetSide) << k;
        EXPECT_EQ(cairo_image_surface_get_height(sheet), kSheetSide) << k;
    }
    ASSERT_NE(gAppInfos.highlightTexture, nullptr);
    EXPECT_TRUE(has_ink(gAppInfos.highlightTexture));

    // The tree view and the pop-ups show the top-left 23 × 19 of a cell.
    auto icon_shows = [](short picture) {
        // The icon is a surface of its own that must be freed here. A null one counts as showing
        // nothing, so an absent sheet fails the expectation instead of crashing has_ink.
        cairo_surface_t* icon = sheet_icon(picture, 23, 19);
        const bool ink = icon && has_ink(icon);
        if (icon) cairo_surface_destroy(icon);
        return ink;
    };
    // Counts the icons looked at. Types without a table are skipped, so without the lower bound of
    // 500 after the loop, empty tables would let the test pass having checked nothing.
    int components = 0;
    for (short type = 1; type <= 18; ++type) {
        const FamilyTable* family = family_table(type);
        if (!family) continue;
        for (int i = 0; i < family->rowCount; ++i, ++components)
            EXPECT_TRUE(icon_shows(getTileIcon(type, family->rows[i].id)))
                << family->shape->name << " id " << family->rows[i].id;
        EXPECT_TRUE(icon_shows(getTileIcon(type, kHolderId))) << family->shape->name;
    }
    EXPECT_GT(components, 500);
    for (short dialogIcon : {-4, -5, -6, -7}) EXPECT_TRUE(icon_shows(dialogIcon)) << dialogIcon;
    // The shading icons: the sound options, the colour functions, the main-out ones.
    for (short k = 30; k <= 52; ++k) {
        // Number 47 is left out of the range, so what its cell holds does not matter here.
        if (k == 47) continue;  // between the colour functions and the main-out ones
        EXPECT_TRUE(icon_shows(short(-k))) << "shading icon " << k;
    }

    for (short family = 1; family <= 18; ++family) {
        if (!family_table(family)) continue;
        // Every loaded structure icon belongs to the caller and is freed in the same round.
        cairo_surface_t* shape = LoadStructImage(family);
        ASSERT_NE(shape, nullptr) << family;
        EXPECT_TRUE(has_ink(shape)) << family;
        cairo_surface_destroy(shape);
    }
    const short pictures[] = {753, 754, 755, 756, 757, 758, 759, 1056, 1100, 1101, 1102, 1103, 1104,
                              1105, 1106, 1107, 1108, 1109, kPlayPicture, kPlayingPicture};
    for (short number : pictures) {
        cairo_surface_t* image = QZ_LoadUIImage(number);
        ASSERT_NE(image, nullptr) << "rim" << number;
        EXPECT_TRUE(has_ink(image)) << "rim" << number;
        cairo_surface_destroy(image);
    }
    Kill_EUILIB();
    // Kill_EUILIB does not release the highlight, so it is freed by hand before the earlier
    // pointer returns.
    cairo_surface_destroy(gAppInfos.highlightTexture);
    gAppInfos.highlightTexture = before;
}

// Screens of scale 2 draw the shipped pictures from their versions at twice
// the size: every sheet, the structure icons and every "rim" picture has
// one, of the same size in units (twice the pixels), with a device scale of 2.
TEST(InterfaceStartup, EveryShippedPictureHasItsVersionForScaleTwo) {
    const uint8_t colour[4] = {255, 10, 20, 30};
    RecordingMessageBoxes boxes;
    DepthHook hook(24);
    cairo_surface_t* before = gAppInfos.highlightTexture;
    gAppInfos.highlightTexture = nullptr;
    ASSERT_EQ(init_EUILIB(no_command, fourcc("Reru"), colour, 0, false), 0);
    forget_effects_startup();
    for (int k = 0; k < kPictureSheets; ++k) {
        // The cairo width and height are in pixels whatever the device scale, so a fine sheet
        // measures twice kSheetSide although it covers the same units.
        cairo_surface_t* sheet = gFinePictureSheets[k];
        ASSERT_NE(sheet, nullptr) << "sheet " << k;
        EXPECT_EQ(cairo_image_surface_get_width(sheet), 2 * kSheetSide) << k;
        EXPECT_EQ(cairo_image_surface_get_height(sheet), 2 * kSheetSide) << k;
    }
    // Returns the horizontal device scale and passes the size in units out through w and h.
    const auto units_and_scale = [](cairo_surface_t* image, int* w, int* h) {
        double sx = 0, sy = 0;
        cairo_surface_get_device_scale(image, &sx, &sy);
        QZ_imageUnits(image, w, h);
        return sx;
    };
    // These icons come from three sheets: 1 and 4 from sheet 0, 64 from sheet 1 and 130 from sheet
    // 2.
    for (short picture : {short(-1), short(-4), short(-64), short(-130)}) {
        // The size asked for is in units; at a scale of 2 the 23 × 19 piece has 46 × 38 pixels.
        cairo_surface_t* icon = sheet_icon(picture, 23, 19, 2);
        ASSERT_NE(icon, nullptr) << picture;
        int w = 0, h = 0;
        EXPECT_EQ(units_and_scale(icon, &w, &h), 2.0) << picture;
        EXPECT_EQ(w, 23);
        EXPECT_EQ(h, 19);
        EXPECT_TRUE(has_ink(icon)) << picture;
        cairo_surface_destroy(icon);
    }
    for (short family = 1; family <= 18; ++family) {
        if (!family_table(family)) continue;
        cairo_surface_t* shape = LoadStructImage(family, 2);
        ASSERT_NE(shape, nullptr) << family;
        int w = 0, h = 0;
        EXPECT_EQ(units_and_scale(shape, &w, &h), 2.0) << family;
        EXPECT_EQ(w, kStructIcon);
        EXPECT_TRUE(has_ink(shape)) << family;
        cairo_surface_destroy(shape);
    }
    const short pictures[] = {753, 754, 755, 756, 757, 758, 759, 1056, 1100, 1101, 1102, 1103, 1104,
                              1105, 1106, 1107, 1108, 1109, kPlayPicture, kPlayingPicture};
    for (short number : pictures) {
        // The plain picture has one pixel a unit, so its pixel size is what the fine one must
        // report in units: a plain width of 30 needs a fine picture 60 pixels wide.
        cairo_surface_t* plain = QZ_LoadUIImage(number);
        cairo_surface_t* fine = QZ_LoadUIImage(number, 2);
        ASSERT_NE(plain, nullptr) << "rim" << number;
        ASSERT_NE(fine, nullptr) << "rim" << number;
        int w = 0, h = 0;
        EXPECT_EQ(units_and_scale(fine, &w, &h), 2.0) << "rim" << number;
        EXPECT_EQ(w, cairo_image_surface_get_width(plain)) << "rim" << number;
        EXPECT_EQ(h, cairo_image_surface_get_height(plain)) << "rim" << number;
        EXPECT_TRUE(has_ink(fine)) << "rim" << number;
        cairo_surface_destroy(plain);
        cairo_surface_destroy(fine);
    }
    Kill_EUILIB();
    cairo_surface_destroy(gAppInfos.highlightTexture);
    gAppInfos.highlightTexture = before;
}

}  // namespace
