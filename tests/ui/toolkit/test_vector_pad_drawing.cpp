// Pads on a probe surface with a scripted pointer: one bar's pixels, real
// bars tracked, the disk pad and the lit-sphere pad's parts.
#include <gtest/gtest.h>

#include <cmath>

#include "popup_fixture.h"
#include "ui/toolkit/vector_pad_drawing.h"

using namespace popup_fixture;

namespace {

const normalcolor kColours[4] = {{255, 40, 40, 40}, {255, 0, 0, 0}, {255, 0, 0, 0}, {255, 200, 100, 0}};

void blue_bars(Edoc*, float* rgba, short, double*) {
    rgba[0] = 0, rgba[1] = 0, rgba[2] = 1, rgba[3] = 1;
}

}  // namespace

TEST(VectorPadDrawing, OneBarOnPixels) {
    FakeOwner owner(200, 120);
    const Rect area{10, 0, 110, 160};
    Draw_VecGge_int(&owner, kColours, area, 512, 2, 8, nullptr, 0);
    EXPECT_EQ(rgb_at(owner.probe, 45, 20), 0x282828u);   // face above the bar
    EXPECT_EQ(rgb_at(owner.probe, 45, 100), 0xC86400u);  // the fourth colour below
    EXPECT_EQ(rgb_at(owner.probe, 59, 100), 0x000000u);  // the column's last pixel stays
    Draw_VecGge_int(&owner, kColours, area, 1024, 0, 8, blue_bars, 0);
    EXPECT_EQ(rgb_at(owner.probe, 5, 12), 0x0000FFu);  // the procedure's colour, to the top
    // Guide lines in face + 32 at each quarter for scheme 3.
    FakeOwner lined(200, 120);
    Draw_VecGge_int(&lined, kColours, area, 0, 0, 8, nullptr, 3);
    EXPECT_EQ(rgb_at(lined.probe, 150, 84), 0x484848u);
    EXPECT_EQ(rgb_at(lined.probe, 150, 80), 0x000000u);
}

TEST(VectorPadDrawing, RealBarsTrackAndFill) {
    FakeOwner owner(200, 120);
    const Rect area{0, 0, 100, 80};
    double v[4] = {0, 0, 0, 0};
    Point click{75, 5};
    owner.drag = {Point{0, 75}};
    EXPECT_EQ(Do_realvec(4, &owner, kColours, area, v, &click), 3);
    EXPECT_DOUBLE_EQ(v[0], 0.25);
    EXPECT_NEAR(v[1], 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(v[3], 1.0);
    double bad[2] = {NAN, 2.0};
    EXPECT_EQ(Do_realvec(NAN, &owner, kColours, area, bad, nullptr), 0);  // drawn, not written
    EXPECT_TRUE(std::isnan(bad[0]));
}

TEST(VectorPadDrawing, DiskPadTracking) {
    FakeOwner owner(200, 200);
    uiset set;
    set.owner = &owner;
    const Rect area{0, 0, 100, 100};
    float v[2] = {9, 9};
    owner.drag = {Point{50, 75}};
    uActDiskVec(&set, area, v, 1.0 / 50, 2.0, Point{50, 100});
    EXPECT_NEAR(v[0], 1.0, 1e-6);  // half the radius in x
    EXPECT_NEAR(v[1], 0.0, 1e-6);
    float w[2] = {9, 9};
    uActDiskVec(&set, Rect{0, 5, 100, 5}, w, INFINITY, 2.0, Point{10, 5});  // width 0: nothing
    EXPECT_EQ(w[0], 9);
}

TEST(VectorPadDrawing, LitSpherePadParts) {
    Scripted scripted;
    FakeOwner owner(120, 120);
    uiset set;
    set.owner = &owner;
    const Rect area{0, 0, 100, 100};
    float light[4] = {0.5f, 0.5f, 0.5f, 10};
    float colour[4] = {0.1f, 0.2f, 0.3f, 0.5f};
    uActLitSphereColor(&set, area, light, colour, 50, Point{50, 50});  // a press at the centre
    EXPECT_FLOAT_EQ(light[0], 0);
    EXPECT_FLOAT_EQ(light[1], 0);
    EXPECT_FLOAT_EQ(light[2], 1);
    // The brillance mark (right, below): up 32 pixels from 10 gives 20.
    owner.drag = {Point{80, 98}, Point{66, 98}};
    uActLitSphereColor(&set, area, light, colour, 50, Point{98, 98});
    EXPECT_FLOAT_EQ(light[3], 20);
    // The specular mark (left, above): down far clamps at 0.
    owner.drag = {Point{200, 2}};
    uActLitSphereColor(&set, area, light, colour, 50, Point{2, 2});
    EXPECT_FLOAT_EQ(colour[3], 0);
    // The colour mark (right, above): the pop-up's red column picked, specular kept.
    colour[3] = 0.5f;
    gPopUpScript = {red_column_top()};
    uActLitSphereColor(&set, area, light, colour, 50, Point{2, 98});
    EXPECT_FLOAT_EQ(colour[0], 1.0f);
    EXPECT_FLOAT_EQ(colour[3], 0.5f);
    // Below and left: nothing.
    const float before = light[3];
    owner.drag = {Point{0, 0}};
    uActLitSphereColor(&set, area, light, colour, 50, Point{98, 2});
    EXPECT_EQ(light[3], before);
}
