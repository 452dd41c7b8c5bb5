// Boxes: the pixels of each display variant, the effects' pictures and how
// long they are kept, the cached picture's life, and gradients wider than
// 16 bits.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "item_pictures_fixture.h"
#include "toolkit_fixture.h"
#include "effects/decoration.h"
#include "effects/effect_drawing.h"
#include "effects/effects_startup.h"

namespace {

constexpr uint32_t kBackground = 0x000000;
constexpr normalcolor kColour1 = {255, 200, 100, 40};
constexpr normalcolor kColour2 = {255, 20, 60, 230};
constexpr uint32_t kRgb1 = 0xC86428, kRgb2 = 0x143CE6;
constexpr normalcolor kTranslucent = {128, 20, 60, 230};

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

namespace {

// The effects' kept filter instances, as the program's start-up makes them.
struct EffectBoxes : ::testing::Test {
    void SetUp() override {
        forget_effects_startup();
        CIEffect_PreloadFiltersFrom("/nonexistent-folder");
    }
    void TearDown() override { forget_effects_startup(); }
};

// The effects' own picture over the box's rectangle (10, 10, 60, 60) on a
// probe like the box's.
struct EffectReference {
    CairoProbe probe{120, 120, 0xFF000000u};
    const EffectRectF area{10, 10, 50, 50};
    float colour(uint8_t c) { return float(c) / 255.0f; }
    void texture(int preset, float amount) {
        const float tint[4] = {colour(kColour1.red), colour(kColour1.green), colour(kColour1.blue),
                               colour(kColour1.alpha)};
        CIEffect_DrawtexturesPresets(probe.cr, preset, 0, tint, 0, area, area, amount);
    }
    void radial() {
        const float colours[8] = {colour(kColour1.red), colour(kColour1.green), colour(kColour1.blue),
                                  colour(kColour1.alpha), colour(kColour2.red), colour(kColour2.green),
                                  colour(kColour2.blue), colour(kColour2.alpha)};
        CIEffect_Generate(probe.cr, 12, colours, area, area, 0);
    }
};

// Pixels of the whole probe that differ between the box and the reference.
int differing(BoxFixture& f, EffectReference& ref) {
    int n = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) n += f.owner.probe.at(x, y) != ref.probe.at(x, y);
    return n;
}

}  // namespace

TEST_F(EffectBoxes, DrawTheEffectsPicture) {
    // Variant 8: preset resource / 32, amount (resource mod 32) / 31, tint
    // colour 1; a negative resource number is preset 0, amount 0. Variant 6:
    // the radial generator from colour 1 to colour 2.
    struct Row {
        uint8_t variant;
        short resource;
        int preset;
        float amount;
    };
    const Row rows[] = {{8, 70, 2, 6.0f / 31}, {8, 31, 0, 1.0f}, {8, 96, 3, 0.0f}, {8, -40, 0, 0.0f}, {6, 0, 0, 0}};
    for (const Row& row : rows) {
        BoxFixture f(row.variant, Rect{10, 10, 60, 60}, row.resource);
        f.box()->Draw(&f.set);
        EffectReference ref;
        if (row.variant == 8) ref.texture(row.preset, row.amount);
        else ref.radial();
        EXPECT_EQ(differing(f, ref), 0) << int(row.variant) << " " << row.resource;
        // Something was drawn, within the box only.
        EXPECT_NE(f.at(35, 35), kBackground) << row.resource;
        EXPECT_EQ(f.at(9, 35), kBackground) << row.resource;
        EXPECT_EQ(f.at(60, 35), kBackground) << row.resource;
    }
}

TEST_F(EffectBoxes, PictureIsKeptUntilWhatItShowsChanges) {
    // The kept picture is painted over in green: a redraw that shows green
    // painted the kept picture, one that does not rendered it again.
    auto mark_kept = [](uitem_Box* box) {
        // An opaque picture is kept packed: a green one of its size takes its place.
        cairo_surface_t* green = box->effect.surface ? cairo_surface_reference(box->effect.surface)
                                                    : cairo_image_surface_create(CAIRO_FORMAT_ARGB32,
                                                                                 box->effect.packed.width(),
                                                                                 box->effect.packed.height());
        cairo_t* c = cairo_create(green);
        cairo_set_source_rgb(c, 0, 1, 0);
        cairo_paint(c);
        cairo_destroy(c);
        cairo_surface_mark_dirty(green);
        if (!box->effect.surface) {
            ASSERT_TRUE(box->effect.packed.pack(green));
        }
        cairo_surface_destroy(green);
    };
    const normalcolor otherColour{255, 10, 10, 10};
    struct Row {
        const char* change;
        uint8_t variant;
        std::function<void(uiset&)> apply;
        bool kept;
        Point probe;
        bool translucent = false;  // colour 2 half transparent
    };
    const Row rows[] = {
        {"none (a hover's redraw)", 8, [](uiset&) {}, true, {35, 35}},
        {"moved, same size", 8, [](uiset& s) { s.SetuitemBox(0, Rect{20, 20, 70, 70}); }, true, {65, 65}},
        {"resource number", 8, [](uiset& s) { s.SetuitemResID(0, 71); }, false, {35, 35}},
        {"colour 1", 8, [&](uiset& s) { s.SetuitemColors(0, &otherColour, nullptr); }, false, {35, 35}},
        {"size", 8, [](uiset& s) { s.SetuitemBox(0, Rect{10, 10, 60, 61}); }, false, {35, 35}},
        {"none, radial", 6, [](uiset&) {}, true, {35, 35}},
        {"colour 2, radial", 6, [&](uiset& s) { s.SetuitemColors(0, nullptr, &otherColour); }, false, {35, 35}},
        {"none, translucent radial", 6, [](uiset&) {}, true, {35, 35}, true},
    };
    for (const Row& row : rows) {
        BoxFixture f(row.variant, Rect{10, 10, 60, 60}, 70);
        if (row.translucent) f.set.SetuitemColors(0, nullptr, &kTranslucent);
        f.box()->Draw(&f.set);
        ASSERT_FALSE(f.box()->effect.empty()) << row.change;
        // Opaque pictures are kept packed, the others as their surface.
        EXPECT_EQ(f.box()->effect.surface != nullptr, row.translucent) << row.change;
        mark_kept(f.box());
        row.apply(f.set);
        f.set.Drawuitem(0);
        EXPECT_EQ(f.at(row.probe.h, row.probe.v) == 0x00FF00u, row.kept) << row.change;
    }
}

TEST_F(EffectBoxes, PictureIsReleasedOnceByKillAndTheContainer) {
    // A translucent picture is kept as its surface; an opaque one packed.
    BoxFixture opaque(8, Rect{10, 10, 60, 60}, 70);
    opaque.box()->Draw(&opaque.set);
    ASSERT_FALSE(opaque.box()->effect.packed.empty());
    opaque.box()->Killuitem();
    EXPECT_TRUE(opaque.box()->effect.empty());
    BoxFixture f(6, Rect{10, 10, 60, 60}, 70);
    f.set.SetuitemColors(0, nullptr, &kTranslucent);
    f.box()->Draw(&f.set);
    cairo_surface_t* picture = f.box()->effect.surface;
    ASSERT_NE(picture, nullptr);
    cairo_surface_reference(picture);  // the test's own hold
    f.box()->Killuitem();
    EXPECT_EQ(f.box()->effect.surface, nullptr);
    EXPECT_EQ(cairo_surface_get_reference_count(picture), 1u);
    f.box()->Draw(&f.set);  // rendered again, then released with the container
    f.set.Killuiset();
    EXPECT_EQ(cairo_surface_get_reference_count(picture), 1u);
    cairo_surface_destroy(picture);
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
