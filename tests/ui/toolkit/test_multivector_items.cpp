// Multi-vector and gradation items through the container's records and the
// scripted pointer: bar drags with gap fill, clamps and the changed flag,
// colour bars, the disk and light pads, the busy flag, curves that a redraw
// leaves alone, and the gradation's squares and grid.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "popup_fixture.h"
#include "ui/toolkit/item_frames.h"

using namespace popup_fixture;

namespace {

uint32_t float_word(float f) {
    uint32_t w;
    std::memcpy(&w, &f, sizeof w);
    return w;
}

// An item whose vector area is (10, 10) to (170, 110): 160 wide, 100 high.
e_uiallinfos vector_record(int variant, float maximum, short entries) {
    e_uiallinfos rec = item_record(kItemMultiVector, Rect{9, 9, 111, 171});
    rec.info.displayVariant = uint8_t(variant);
    rec.info.frameStyle = 0;
    rec.entries = entries;
    rec.kindWord1 = float_word(0.0f);
    rec.kindWord2 = float_word(maximum);
    return rec;
}

}  // namespace

TEST(MultiVectorItem, BarsPaintedWithGapFill) {
    FakeOwner owner(300, 200);
    uiset set;
    fill_container(&set, {vector_record(0, 100, 8)}, &owner);
    int16_t v[8] = {};
    set.SetuitemDataPointer(0, reinterpret_cast<char*>(v));
    uitem* item = set.items[0].get();
    // A click at left + 45 edits element 2; a fast drag to element 6 fills 3 to 5.
    owner.drag = {Point{60, 10 + 125}};
    item->Act(&set, Point{100, 10 + 45});
    EXPECT_EQ(v[2], 10);
    EXPECT_EQ(v[6], 50);
    EXPECT_EQ(v[4], 30);
    EXPECT_EQ(item->info.classWord, 6);
    EXPECT_EQ(item->info.changed, 1);
    // The same value again: changed 0. Beyond the edges: clamped.
    owner.drag = {Point{300, 10 + 125}, Point{-50, 10 + 125}};
    item->Act(&set, Point{60, 10 + 125});
    EXPECT_EQ(v[6], 100);
    owner.drag.clear();
    item->Act(&set, Point{10, 10 + 125});
    EXPECT_EQ(item->info.changed, 0);
    // A click outside the area does nothing.
    v[0] = 7;
    item->Act(&set, Point{50, 5});
    EXPECT_EQ(v[0], 7);
}

TEST(MultiVectorItem, NothingForDegenerateRangesAndAreas) {
    FakeOwner owner(300, 200);
    uiset set;
    e_uiallinfos flat = vector_record(0, 100, 4);
    flat.info.rect = Rect{9, 9, 11, 171};  // no height
    fill_container(&set, {vector_record(0, 0.5f, 4), flat}, &owner);
    int16_t v[4] = {3, 3, 3, 3};
    set.SetuitemDataPointer(0, reinterpret_cast<char*>(v));
    set.SetuitemDataPointer(1, reinterpret_cast<char*>(v));
    set.items[0]->Act(&set, Point{50, 50});
    set.items[1]->Act(&set, Point{10, 50});
    for (int16_t x : v) EXPECT_EQ(x, 3);
}

TEST(MultiVectorItem, ColourBarsClampTheirBytes) {
    FakeOwner owner(300, 200);
    uiset set;
    fill_container(&set, {vector_record(6, 1020, 2)}, &owner);
    normalcolor c{9, 255, 10, 20};
    set.SetuitemDataPointer(0, reinterpret_cast<char*>(&c));
    uitem* item = set.items[0].get();
    item->Draw(&set);
    EXPECT_EQ(static_cast<uitem_multivector*>(item)->entries, 3);
    // The area ends 16 above the inner bottom: (10, 10) to (170, 94). Green to the top.
    item->Act(&set, Point{10, 10 + 80});
    EXPECT_EQ(c.green, 255);
    EXPECT_EQ(c.red, 255);
    EXPECT_EQ(c.alpha, 9);
    EXPECT_EQ(item->info.classWord, 1);
}

TEST(MultiVectorItem, DiskAndLightPads) {
    FakeOwner owner(300, 200);
    uiset set;
    e_uiallinfos disk = vector_record(7, 2, 2);
    disk.info.rect = Rect{9, 9, 111, 111};  // area (10, 10) to (110, 110), centre (60, 60)
    e_uiallinfos light = vector_record(8, 1, 2);
    light.info.rect = Rect{9, 9, 111, 111};
    fill_container(&set, {disk, light}, &owner);
    float v[2] = {0, 0};
    float l[3] = {0.3f, 0.3f, 0.3f};
    set.SetuitemDataPointer(0, reinterpret_cast<char*>(v));
    set.SetuitemDataPointer(1, reinterpret_cast<char*>(l));
    set.items[0]->Act(&set, Point{60, 110});
    EXPECT_NEAR(v[0], 2, 1e-5);
    EXPECT_NEAR(v[1], 0, 1e-5);
    set.items[1]->Act(&set, Point{60, 60});  // a press at the centre
    EXPECT_FLOAT_EQ(l[0], 0);
    EXPECT_FLOAT_EQ(l[2], 1);
}

TEST(MultiVectorItem, BusyItemsDrawNothingAndRedrawsLeaveCurvesAlone) {
    FakeOwner owner(300, 200);
    uiset set;
    e_uiallinfos curve = vector_record(2, 128, 4);
    curve.info.frameStyle = 1;
    fill_container(&set, {curve}, &owner);
    int16_t v[4] = {5, 77, 127, 1};
    set.SetuitemDataPointer(0, reinterpret_cast<char*>(v));
    auto* item = static_cast<uitem_multivector*>(set.items[0].get());
    fill_rect(owner.probe.cr, Rect{0, 0, 200, 300}, normalcolor{255, 1, 2, 3});
    item->spare = 1;
    item->Draw(&set);
    EXPECT_EQ(rgb_at(owner.probe, 50, 50), 0x010203u);
    item->spare = 0;
    for (int k = 0; k < 5; ++k) item->Draw(&set);
    EXPECT_EQ(v[0], 5);
    EXPECT_EQ(v[1], 77);
    EXPECT_EQ(v[2], 127);
}

TEST(GradationItem, GridSelectionAndSquares) {
    Scripted scripted;
    e_uiallinfos grid = item_record(kItemGradation, Rect{10, 10, 50, 210});
    grid.info.displayVariant = 2;
    grid.info.frameStyle = 0;
    grid.info.placement = 2;  // one row
    grid.entries = 4;
    OneItemWindow w(grid);
    normalcolor colours[4] = {{255, 1, 1, 1}, {255, 2, 2, 2}, {255, 3, 3, 3}, {255, 4, 4, 4}};
    w.set.SetuitemDataPointer(0, reinterpret_cast<char*>(colours));
    uitem* item = w.item();
    EXPECT_EQ(item->info.classWord, -1);
    // Cells 50 wide from x = 10: from cell 1 over 2 to 3.
    w.host()->drag = {Point{20, 120}, Point{20, 170}};
    item->Act(&w.set, Point{20, 70});
    EXPECT_EQ(item->info.classWord, 3);
    // A click on the selected cell keeps it, though the pointer moves on.
    w.host()->drag = {Point{20, 20}};
    item->Act(&w.set, Point{20, 170});
    EXPECT_EQ(item->info.classWord, 3);
    EXPECT_EQ(item->Key(&w.set, 'a'), 0);
}
