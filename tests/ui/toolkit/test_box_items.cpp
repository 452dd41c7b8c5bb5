// Boxes: the pixels of each display variant, the texture call's arguments,
// the cached picture's life, and gradients wider than 16 bits.
#include <gtest/gtest.h>

#include <cstring>

#include "item_pictures_fixture.h"
#include "toolkit_fixture.h"
#include "ui/toolkit/shared_item_drawing.h"

namespace {

constexpr uint32_t kBackground = 0x000000;
constexpr normalcolor kColour1 = {255, 200, 100, 40};
constexpr normalcolor kColour2 = {255, 20, 60, 230};
constexpr uint32_t kRgb1 = 0xC86428, kRgb2 = 0x143CE6;

struct BoxFixture {
    ItemPictures pictures;
    FakeOwner owner{120, 120};
    uiset set;
    explicit BoxFixture(uint8_t variant, Rect r = Rect{10, 10, 60, 60}, short resource = 0) {
        e_uiallinfos rec = item_record(kItemBox, r);
        rec.info.frameStyle = 0;  // no frame: the inner rectangle is the item's
        rec.info.colourScheme = 3;
        rec.info.displayVariant = variant;
        rec.info.resourceNumber = resource;
        rec.info.colour1 = kColour1;
        rec.info.colour2 = kColour2;
        fill_container(&set, {rec}, &owner);
    }
    uitem_Box* box() { return static_cast<uitem_Box*>(set.items[0].get()); }
    uint32_t at(int x, int y) { return rgb_at(owner.probe, x, y); }
};

// Colour 2 plus the fraction of the way to colour 1, truncated, per channel.
uint32_t towards(int k, int w) {
    auto ch = [&](int a, int b) { return uint32_t(a + int(double(k) / w * (b - a))); };
    return ch(20, 200) << 16 | ch(60, 100) << 8 | ch(230, 40);
}

}  // namespace

TEST(BoxItem, PixelsByVariant) {
    struct Probe {
        int x, y;
        uint32_t colour;
    };
    struct Row {
        uint8_t variant;
        short resource;
        std::vector<Probe> probes;
    };
    const Row rows[] = {
        {0, 0, {{35, 35, kBackground}}},
        {3, 0, {{10, 10, kRgb1}, {59, 59, kRgb1}, {60, 60, kBackground}, {9, 9, kBackground}}},
        {4, 0, {{10, 30, kRgb2}, {59, 30, towards(49, 50)}, {59, 10, towards(49, 50)}, {60, 30, kBackground}}},
        {5, 0, {{30, 10, kRgb2}, {30, 59, towards(49, 50)}, {10, 59, towards(49, 50)}, {30, 60, kBackground}}},
        {6, 0, {{35, 35, kRgb1}, {10, 10, kRgb2}, {59, 59, kRgb2}, {9, 9, kBackground}}},
        {7, 0, {{35, 35, kBackground}}},
        {9, 0, {{35, 35, kBackground}}},
        // the 30 × 30 picture at the corner, clipped; fitted to all 50 × 50
        {1, 500, {{10, 10, rim_colour(500)}, {38, 38, rim_colour(500)}, {45, 45, kBackground}}},
        {2, 500, {{35, 35, rim_colour(500)}, {55, 55, rim_colour(500)}}},
        {1, -3, {{10, 10, icon_colour(3)}, {41, 41, icon_colour(3)}, {50, 50, kBackground}}},
        {1, 900, {{35, 35, kBackground}}},  // a missing picture: nothing, silently
        {10, 0, {{35, 35, kBackground}}},  // no image reference
    };
    for (const Row& row : rows) {
        BoxFixture f(row.variant, Rect{10, 10, 60, 60}, row.resource);
        f.pictures.picture(500);
        f.box()->Draw(&f.set);
        for (const Probe& p : row.probes)
            EXPECT_EQ(f.at(p.x, p.y), p.colour) << "variant " << int(row.variant) << " at " << p.x << "," << p.y;
        f.set.Killuiset();
    }
}

TEST(BoxItem, ImageReferenceIsFittedWhenSet) {
    BoxFixture f(12);
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 5);
    cairo_t* c = cairo_create(image);
    cairo_set_source_rgb(c, 0, 1, 0);
    cairo_paint(c);
    cairo_destroy(c);
    cairo_surface_t* reference = nullptr;
    f.box()->imageReference = &reference;
    f.box()->Draw(&f.set);
    EXPECT_EQ(f.at(35, 35), kBackground);
    reference = image;
    f.box()->Draw(&f.set);
    EXPECT_EQ(f.at(35, 35), 0x00FF00u);
    // The box does not own it: killing the item leaves it alive.
    f.set.Killuiset();
    EXPECT_EQ(cairo_surface_get_reference_count(image), 1u);
    cairo_surface_destroy(image);
}

TEST(BoxItem, TextureTakesPresetAndAmountFromTheResourceNumber) {
    struct Row {
        short resource;
        int preset;
        double amount;
    };
    const Row rows[] = {{70, 2, 6.0 / 31}, {31, 0, 1.0}, {0, 0, 0.0}, {-40, 0, 0.0}};
    for (const Row& row : rows) {
        BoxFixture f(8, Rect{10, 10, 60, 60}, row.resource);
        record_drawing_helpers(true);
        f.box()->Draw(&f.set);
        const auto calls = drawing_helper_calls();
        record_drawing_helpers(false);
        ASSERT_FALSE(calls.empty()) << row.resource;
        const DrawingHelperCall& call = calls.back();
        EXPECT_EQ(call.helper, "texture preset");
        EXPECT_EQ(call.values[0], row.preset) << row.resource;
        EXPECT_NEAR(call.alpha, row.amount, 1e-6) << row.resource;
        EXPECT_TRUE(same_rect(call.r, Rect{10, 10, 60, 60}));
        // Bounded by the box.
        EXPECT_EQ(f.at(35, 35), kRgb1);
        EXPECT_EQ(f.at(5, 5), kBackground);
    }
}

TEST(BoxItem, GradientWiderThanSixteenBitsDrawsWhole) {
    // 40,000 pixels from x = −30,000: the probe's 120 columns are columns 30,000 on.
    BoxFixture f(4, Rect{10, -30000, 60, 10000});
    f.box()->Draw(&f.set);
    for (const int x : {0, 60, 119}) EXPECT_EQ(f.at(x, 30), towards(30000 + x, 40000)) << x;
    BoxFixture v(5, Rect{-30000, 10, 10000, 60});
    v.box()->Draw(&v.set);
    for (const int y : {0, 119}) EXPECT_EQ(v.at(30, y), towards(30000 + y, 40000)) << y;
}

TEST(BoxItem, EmptyOrInvertedRectanglesDrawNothing) {
    for (const Rect r : {Rect{10, 10, 10, 60}, Rect{60, 60, 10, 10}}) {
        for (const uint8_t variant : {3, 4, 5, 6, 8}) {
            BoxFixture f(variant, r);
            f.box()->Draw(&f.set);
            for (const int x : {5, 10, 35, 59}) EXPECT_EQ(f.at(x, 35), kBackground) << int(variant);
        }
    }
}

TEST(BoxItem, CachedPictureLife) {
    struct Row {
        uint8_t variant;
        bool releasedByKill;
    };
    for (const Row row : {Row{1, true}, Row{2, true}, Row{10, false}, Row{11, false}}) {
        BoxFixture f(row.variant);
        cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 4, 4);
        cairo_surface_reference(picture);  // the test's own hold
        f.box()->info.cachedPicture = picture;
        f.box()->Killuitem();
        EXPECT_EQ(f.box()->info.cachedPicture, nullptr);
        EXPECT_EQ(cairo_surface_get_reference_count(picture), row.releasedByKill ? 1u : 2u) << int(row.variant);
        // Idempotent, and the container's own end releases nothing twice.
        f.box()->Killuitem();
        f.set.Killuiset();
        EXPECT_EQ(cairo_surface_get_reference_count(picture), row.releasedByKill ? 1u : 2u) << int(row.variant);
        cairo_surface_destroy(picture);
        if (!row.releasedByKill) cairo_surface_destroy(picture);
    }
}

TEST(BoxItem, NewResourceNumberDropsTheCachedPicture) {
    BoxFixture f(2, Rect{10, 10, 60, 60}, 500);
    f.pictures.picture(500);
    f.pictures.picture(501);
    f.box()->Draw(&f.set);
    ASSERT_NE(f.box()->info.cachedPicture, nullptr);
    f.set.SetuitemResID(0, 501);
    EXPECT_EQ(f.box()->info.cachedPicture, nullptr);
    EXPECT_EQ(f.box()->info.resourceNumber, 501);
    f.box()->Draw(&f.set);
    EXPECT_EQ(f.at(35, 35), rim_colour(501));
}
