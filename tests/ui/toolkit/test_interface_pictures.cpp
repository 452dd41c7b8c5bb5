// Interface pictures from fixture sheets and "rim" pictures in a temporary
// resources folder. Every sheet cell and every picture is one flat colour,
// so a pixel names what was drawn where.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "colour/cairo_probe.h"
#include "platform/app_infos.h"
#include "platform/temp_folder.h"
#include "ui/toolkit/current_port.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/interface_startup.h"

namespace {

// Probes start as opaque black and rgb() drops the alpha, so a pixel that nothing was drawn on
// reads 0. A cell colour cannot be mistaken for it, since its blue part is 77.
constexpr uint32_t kUntouched = 0x000000;

// The colour of cell c of sheet k.
uint32_t cell_colour(int k, int c) { return uint32_t(16 * k + 10) << 16 | uint32_t(4 * c) << 8 | 77u; }

// Writes the surface's memory directly, one 32-bit word a pixel. The alpha is forced to full,
// where cairo's premultiplied colours equal the plain ones, so the values of rgb_at survive the
// trip through the PNG.
void write_png(const std::string& path, int w, int h, const std::function<uint32_t(int, int)>& rgb_at) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(data + y * stride)[x] = 0xFF000000u | rgb_at(x, y);
    // Cairo must be told that the pixels changed outside its own drawing calls, or it may go on
    // using what it knew before.
    cairo_surface_mark_dirty(s);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// Sheets 0, 1 and 15 whole, sheet 2 only 64 × 64; pictures rim500 (30 × 30,
// flat) and rim501 (not a picture).
constexpr uint32_t kRim500 = 0x2040A0;
// The member saved is filled when the fixture is constructed, before SetUp points the resources
// folder at the temporary one. The folder is a member too, so its files outlast TearDown.
struct PictureFolder : ::testing::Test {
    TempFolder folder;
    FSRef saved = gAppInfos.resourcesFolder;
    void SetUp() override {
        // A sheet has 256 / 32 = 8 cells a row, so pixel (200, 40) belongs to cell 1 * 8 + 6 = 14.
        for (int k : {0, 1, 15})
            write_png(folder.file("rlist" + sheet_name(k) + ".png"), 256, 256,
                      [k](int x, int y) { return cell_colour(k, (y / 32) * 8 + x / 32); });
        // Sheet 2 is named 128 = 2 * 64. With the same eight-a-row numbering its 64 × 64 pixels
        // hold just cells 0, 1, 8 and 9.
        write_png(folder.file("rlist128.png"), 64, 64, [](int x, int y) { return cell_colour(2, (y / 32) * 8 + x / 32); });
        write_png(folder.file("rim500.png"), 30, 30, [](int, int) { return kRim500; });
        std::ofstream(folder.file("rim501.png")) << "not a picture";
        gAppInfos.resourcesFolder = FSRef{folder.path().string()};
        load_interface_pictures(gAppInfos.resourcesFolder);
    }
    // The port is cleared because a test may have set it to an owner on its own stack, which is
    // gone by the time this runs.
    void TearDown() override {
        Kill_EUILIB();
        gAppInfos.resourcesFolder = saved;
        SetPort(nullptr);
    }
    // A sheet's file is numbered by its first icon, padded to three digits: sheet 0 is "000",
    // sheet 1 "064" and sheet 15 "960".
    static std::string sheet_name(int k) {
        char s[8];
        std::snprintf(s, sizeof s, "%03d", k * 64);
        return s;
    }
};

uint32_t rgb(CairoProbe& p, int x, int y) { return p.at(x, y) & 0xFFFFFFu; }

// Probes give x before y, while Point and Rect put the vertical value first (top, left, bottom,
// right).
struct Probe {
    int x, y;
    uint32_t colour;
};

}  // namespace

TEST_F(PictureFolder, PictureItemsDrawIconsAndPicturesByPlacement) {
    // An icon number n is the negated picture number: sheet n / 64, cell n mod 64. Icon 1100 gives
    // sheet 17, held at 15, and cell 12; icon 148 gives sheet 2, cell 20, whose corner (128, 64)
    // lies outside the small sheet. Mode 1 leaves a slack of 2 alone and otherwise moves by half
    // the slack, rounded down: 3 moves 1, 10 moves 5.
    const struct {
        const char* what;
        short picture;
        Rect r;
        short placement;
        std::vector<Probe> probes;
    } rows[] = {
        {"icon 70: sheet 1, (192, 0)", -70, Rect{0, 0, 32, 32}, 0, {{0, 0, cell_colour(1, 6)}, {31, 31, cell_colour(1, 6)}, {33, 5, kUntouched}}},
        {"icon 1100: sheet 15 (17 clamped), cell 12", -1100, Rect{0, 0, 32, 32}, 0, {{5, 5, cell_colour(15, 12)}}},
        {"icon 32768: sheet 15, cell 0", -32768, Rect{0, 0, 32, 32}, 0, {{5, 5, cell_colour(15, 0)}}},
        {"picture 0: icon 0", 0, Rect{0, 0, 32, 32}, 0, {{5, 5, cell_colour(0, 0)}}},
        {"an icon into 20 × 20, unclipped: its top-left 20 × 20", -9, Rect{10, 10, 30, 30}, 3,
         {{10, 10, cell_colour(0, 9)}, {29, 29, cell_colour(0, 9)}, {31, 31, kUntouched}, {30, 20, kUntouched}}},
        {"icon scaled into 64 × 64", -1, Rect{0, 0, 64, 64}, 2, {{60, 60, cell_colour(0, 1)}}},
        {"missing sheet 3", -200, Rect{0, 0, 32, 32}, 0, {{5, 5, kUntouched}}},
        {"sheet 2 holds cell 1", -129, Rect{0, 0, 32, 32}, 0, {{5, 5, cell_colour(2, 1)}}},
        {"sheet 2 too small for cell 2", -130, Rect{0, 0, 32, 32}, 0, {{5, 5, kUntouched}}},
        {"sheet 2 too small for cell 20", -148, Rect{0, 0, 32, 32}, 0, {{5, 5, kUntouched}}},
        {"empty rectangle", -70, Rect{0, 0, 32, 0}, 3, {{5, 5, kUntouched}}},
        {"inverted rectangle", 500, Rect{40, 40, 0, 0}, 3, {{5, 5, kUntouched}}},
        {"mode 0 clips", 500, Rect{10, 10, 20, 20}, 0, {{10, 10, kRim500}, {19, 19, kRim500}, {25, 25, kUntouched}}},
        {"mode 3 does not", 500, Rect{10, 10, 20, 20}, 3, {{25, 25, kRim500}, {39, 39, kRim500}, {40, 40, kUntouched}}},
        {"mode 1, slack 2: stays", 500, Rect{10, 10, 40, 42}, 1, {{10, 10, kRim500}, {39, 39, kRim500}}},
        {"mode 1, slack 3: moves 1", 500, Rect{10, 10, 40, 43}, 1, {{10, 10, kUntouched}, {11, 10, kRim500}, {40, 39, kRim500}}},
        {"mode 1, both ways", 500, Rect{0, 0, 40, 40}, 1, {{4, 4, kUntouched}, {5, 5, kRim500}, {34, 34, kRim500}, {35, 35, kUntouched}}},
        {"mode 2 fills", 500, Rect{0, 0, 60, 90}, 2, {{88, 58, kRim500}, {45, 30, kRim500}}},
        {"missing picture", 502, Rect{0, 0, 40, 40}, 0, {{5, 5, kUntouched}}},
        {"not a picture", 501, Rect{0, 0, 40, 40}, 0, {{5, 5, kUntouched}}},
    };
    for (const auto& r : rows) {
        // Every row gets a fresh black probe, so an untouched pixel cannot be a leftover of the
        // row before.
        CairoProbe probe(100, 100, 0xFF000000u);
        ContextOwner owner(probe.cr);
        EDraw_PictItem(&owner, r.r, r.picture, nullptr, r.placement);
        for (const Probe& p : r.probes) EXPECT_EQ(rgb(probe, p.x, p.y), p.colour) << r.what << " at " << p.x << "," << p.y;
    }
    EDraw_PictItem(nullptr, Rect{0, 0, 32, 32}, -70, nullptr, 0);  // no owner: nothing
}

TEST_F(PictureFolder, TheStyleReachesThePicture) {
    CairoProbe probe(40, 40, 0xFF000000u);
    ContextOwner owner(probe.cr);
    uiPictStyle inactive{};
    inactive.state = 1;  // at a third of its opacity
    EDraw_PictItem(&owner, Rect{0, 0, 40, 40}, 500, &inactive, 0);
    // Over black, a channel shows its value times the opacity: the blue of rim500 is 160, so about
    // 53 is left. The tolerance of 2 absorbs rounding.
    EXPECT_NEAR(int(rgb(probe, 5, 5) & 255), int(0xA0 * 0.333), 2);
    CairoProbe second(40, 40, 0xFF000000u);
    ContextOwner icons(second.cr);
    EDraw_PictItem(&icons, Rect{0, 0, 40, 40}, -70, &inactive, 0);
    // The red of sheet 1 is 16 * 1 + 10 = 26, which dims to about 8.
    EXPECT_NEAR(int(rgb(second, 5, 5) >> 16), int((16 + 10) * 0.333), 2);
}

// The caller owns the surface the first call returns and hands it back as the last argument of
// later calls, which then draw from it and return the same pointer.
TEST_F(PictureFolder, TheCachedPictureIsLoadedOnce) {
    write_png(folder.file("rim600.png"), 30, 30, [](int, int) { return 0x10E020u; });
    CairoProbe probe(80, 80, 0xFF000000u);
    cairo_surface_t* image = EDraw_MemPictItem(probe.cr, Rect{0, 0, 40, 40}, 600, nullptr, 0, nullptr);
    ASSERT_NE(image, nullptr);
    // With the file gone, the calls below can succeed only from the surface passed in.
    std::filesystem::remove(folder.file("rim600.png"));
    const struct {
        Rect r;
        short placement;
        std::vector<Probe> probes;
    } rows[] = {
        {Rect{40, 40, 50, 50}, 3, {{45, 45, 0x10E020}, {55, 55, kUntouched}}},  // mode 3 clips as 0
        {Rect{40, 40, 72, 73}, 1, {{40, 45, kUntouched}, {41, 45, 0x10E020}}},   // slack 3 moves 1, slack 2 stays
        {Rect{0, 40, 40, 80}, 2, {{78, 38, 0x10E020}}},
        {Rect{50, 0, 50, 40}, 0, {{5, 55, kUntouched}}},                         // empty: nothing
    };
    EXPECT_EQ(rgb(probe, 5, 5), 0x10E020u);  // the first call drew too
    for (const auto& r : rows) {
        CairoProbe fresh(80, 80, 0xFF000000u);
        EXPECT_EQ(EDraw_MemPictItem(fresh.cr, r.r, 600, nullptr, r.placement, image), image);
        for (const Probe& p : r.probes) EXPECT_EQ(rgb(fresh, p.x, p.y), p.colour) << r.placement << " " << p.x << "," << p.y;
    }
    cairo_surface_destroy(image);
    EXPECT_EQ(EDraw_MemPictItem(probe.cr, Rect{0, 0, 40, 40}, 600, nullptr, 0, nullptr), nullptr);  // gone
    // An icon (0 or less) comes from its sheet, as EDraw_PictItem draws it:
    // the icon buttons of dialogs show the sheets' OK and Cancel.
    cairo_surface_t* icon = EDraw_MemPictItem(probe.cr, Rect{0, 0, 40, 40}, -70, nullptr, 0, nullptr);
    cairo_surface_t* cut = sheet_icon(-70, 40, 40);
    // This compares whether the two calls yield a surface, not their pixels. Both results belong
    // to the caller.
    EXPECT_EQ(icon != nullptr, cut != nullptr);
    if (icon) cairo_surface_destroy(icon);
    if (cut) cairo_surface_destroy(cut);
}

TEST_F(PictureFolder, PicturesLoadAndDrawAtTheirSizeOrFitted) {
    cairo_surface_t* image = QZ_LoadUIImage(500);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(cairo_image_surface_get_width(image), 30);
    cairo_surface_destroy(image);
    // Picture 502 has no file, 501 has one that is no PNG, and 0 and -3 are icon numbers, which
    // this loader does not serve.
    for (short missing : {502, 501, 0, -3}) EXPECT_EQ(QZ_LoadUIImage(missing), nullptr) << missing;

    CairoProbe probe(100, 100, 0xFF000000u);
    const Point at{7, 5};
    Draw_UICGPict(probe.cr, &at, 500);
    // The point is v = 7, h = 5, so the 30 × 30 picture covers x 5 to 34 and y 7 to 36.
    EXPECT_EQ(rgb(probe, 5, 7), kRim500);
    EXPECT_EQ(rgb(probe, 34, 36), kRim500);
    EXPECT_EQ(rgb(probe, 35, 37), kUntouched);
    // A null position and a picture without a file must both return quietly.
    Draw_UICGPict(probe.cr, nullptr, 500);
    Draw_UICGPict(probe.cr, &at, 502);

    CairoProbe port(100, 100, 0xFF000000u);
    ContextOwner owner(port.cr);
    DrawUIPict(Rect{0, 0, 60, 90}, 500);  // no port: nothing
    EXPECT_EQ(rgb(port, 45, 30), kUntouched);
    SetPort(&owner);
    DrawUIPict(Rect{0, 0, 60, 90}, 500);
    EXPECT_EQ(rgb(port, 88, 58), kRim500);
    EXPECT_EQ(rgb(port, 92, 62), kUntouched);
    DrawUIPict(Rect{70, 0, 60, 90}, 500);  // inverted: nothing
    EXPECT_EQ(rgb(port, 5, 65), kUntouched);
}

// On a target of scale 2 a picture that has a version drawn for it ("@2x")
// is drawn from its pixels: the detail a picture blown up from scale 1 cannot
// have. Pictures and sheets without one are blown up from scale 1.
TEST_F(PictureFolder, AtScaleTwoThePicturesDrawnForItShowTheirDetail) {
    constexpr uint32_t kDark = 0x102030, kLight = 0xE0D0C0;
    // Neighbouring pixels always differ here, which no enlargement of a flat picture can imitate.
    const auto checker = [](int x, int y) { return (x + y) % 2 ? kLight : kDark; };
    write_png(folder.file("rim700.png"), 10, 10, [](int, int) { return kDark; });
    write_png(folder.file("rim700@2x.png"), 20, 20, checker);
    write_png(folder.file("rlist064@2x.png"), 512, 512, checker);
    // SetUp loaded the sheets before the "@2x" sheet was written, so they are loaded again.
    load_interface_pictures(gAppInfos.resourcesFolder);

    cairo_surface_t* image = QZ_LoadUIImage(700, 2);
    ASSERT_NE(image, nullptr);
    int w = 0, h = 0;
    QZ_imageUnits(image, &w, &h);
    EXPECT_EQ(w, 10);  // the same size in units
    EXPECT_EQ(h, 10);
    cairo_surface_destroy(image);

    // Picture 700 and sheet 1 (icon 64 is its cell 0) have a fine version in the folder; picture
    // 500 and sheet 0 have none.
    const struct {
        short picture;
        bool fine;
    } rows[] = {{700, true}, {500, false}, {-64, true}, {-1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.picture);
        CairoProbe probe(40, 40, 0xFF000000u);
        // From here on one unit is two pixels, so the 10 × 10 rectangle covers pixels 0 to 19 each
        // way.
        cairo_surface_set_device_scale(probe.surface, 2, 2);
        ContextOwner owner(probe.cr);
        EXPECT_EQ(QZ_targetScale(probe.cr), 2);
        EDraw_PictItem(&owner, Rect{0, 0, 10, 10}, row.picture, nullptr, 0);
        // Two neighbouring pixels of one unit: the same colour when blown up.
        EXPECT_EQ(rgb(probe, 2, 2) != rgb(probe, 3, 2), row.fine);
        if (row.fine) {
            EXPECT_EQ(rgb(probe, 2, 2), kDark);
            EXPECT_EQ(rgb(probe, 3, 2), kLight);
        }
    }
}
