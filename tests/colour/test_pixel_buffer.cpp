/*
 * Exercises pixel buffers from allocation, through commands run on a clipped rectangle, to drawing
 * on a small cairo probe whose pixels are read back. A scoped wrapper disposes the buffers that
 * the tests allocate or convert into, even when an assertion leaves early. The clipping test
 * passes a callback that records its arguments in globals, which are reset before each run; the
 * deinterlace test sends the real filter down the same path.
 */
#include <gtest/gtest.h>

#include <vector>

#include "colour/cairo_probe.h"
#include "colour/pixel_buffer.h"

namespace {

// Starts zeroed and is disposed at scope end, also when the allocation was refused. Don't copy it:
// both copies would dispose the same base.
struct Buffer {
    AccessPix p{};
    ~Buffer() { QZ_DisposeAccessPix(&p); }
};

// An opaque pixel with v in all three colours; v must stay within 0 to 255 or it spills into the
// next channel.
uint32_t grey(uint32_t v) { return 0xFF000000u | v << 16 | v << 8 | v; }

}  // namespace

TEST(PixelBuffer, AllocationLimits) {
    struct Case { unsigned w, h; int depth; bool allocates; int32_t rowBytes; OSType format; uint8_t alpha; };
    // One side above 16,000 is accepted, both are not. The descriptor is filled in even on
    // refusal, and rowBytes comes from the width asked for: 70000 × 4 = 280000, though the stored
    // width is held at 65535.
    const Case cases[] = {
        {20000, 100, 32, true, 80000, kFormatARGB, 2},
        {16001, 16001, 32, false, 64004, kFormatARGB, 2},  // both sides above 16,000
        {10, 3, 16, true, 20, kFormatGR16, 0},
        {10, 3, 8, true, 10, 0, 0},
        {0, 10, 32, false, 0, kFormatARGB, 2},             // a zero side
        {10, 0, 32, false, 40, kFormatARGB, 2},
        {70000, 2, 32, false, 280000, kFormatARGB, 2},     // beyond the u16 fields
    };
    for (const Case& c : cases) {
        Buffer b;
        void* r = QZ_AllocateRenderBuffer(&b.p, c.w, c.h, c.depth);
        EXPECT_EQ(r, b.p.base);
        EXPECT_EQ(b.p.base != nullptr, c.allocates) << c.w << "x" << c.h;
        EXPECT_EQ(b.p.rowBytes, c.rowBytes);
        EXPECT_EQ(b.p.format, c.format);
        EXPECT_EQ(b.p.alpha, c.alpha);
        EXPECT_EQ(b.p.depth, c.depth);
        EXPECT_EQ(b.p.width, c.w > 65535 ? 65535 : c.w);
        EXPECT_EQ(b.p.context, nullptr);
    }
}

namespace {
struct Call { int w, h; ptrdiff_t offset; };
std::vector<Call> gCalls;
const uint8_t* gBase;
// Keeps the start as a byte distance from gBase, so gBase must be set to the buffer's base before
// the command runs.
void record(int w, int h, void* first, int32_t, long, int) {
    gCalls.push_back({w, h, static_cast<uint8_t*>(first) - gBase});
}
}  // namespace

TEST(PixelBuffer, AccessCommandesClipsAndOffsetsByDepth) {
    struct Case { int depth; Rect r; bool called; Call expect; };
    // A Rect is top, left, bottom, right. In the 10 by 8 buffer, {2, 3, 50, 50} is cut to 10 − 3 =
    // 7 columns and 8 − 2 = 6 rows, starting at byte 92.
    const Case cases[] = {
        {32, {2, 3, 50, 50}, true, {7, 6, 2 * 40 + 3 * 4}},   // reaches past the buffer: clipped
        {32, {0, -9, 5, 0}, false, {}},                       // left of the buffer
        {16, {1, 1, 2, 2}, true, {1, 1, 20 + 2}},             // offset by depth/8 at 16 bits too
        {8, {1, 4, 3, 6}, true, {2, 2, 10 + 4}},
    };
    for (const Case& c : cases) {
        Buffer b;
        ASSERT_TRUE(QZ_AllocateRenderBuffer(&b.p, 10, 8, c.depth));
        gCalls.clear();
        gBase = static_cast<uint8_t*>(b.p.base);
        QZ_AccessCommandes(&b.p, &c.r, 0, record);
        ASSERT_EQ(gCalls.size(), c.called ? 1u : 0u);
        // A rectangle wholly outside makes no call, so there is no entry to read.
        if (!c.called) continue;
        EXPECT_EQ(gCalls[0].w, c.expect.w);
        EXPECT_EQ(gCalls[0].h, c.expect.h);
        EXPECT_EQ(gCalls[0].offset, c.expect.offset);
    }
}

TEST(PixelBuffer, DeinterlaceModesAndFilterEnds) {
    const uint32_t column[5] = {0, 100, 50, 51, 200};
    struct Case { long mode; int height; uint32_t expect[5]; };
    // Mode 1 averages pairs of rows and truncates: (50 + 51)/2 gives 50, and the unpaired last row
    // stays. In mode 2 row 3 is then (50 + 2·50 + 200)/4 = 87, and the last row, used as its own
    // missing neighbour, is (50 + 2·200 + 200)/4 = 162. Mode 3 repeats the first row of a pair,
    // modes 4 and 0 the second.
    const Case cases[] = {
        {1, 5, {50, 50, 50, 50, 200}},
        {2, 5, {50, 50, 50, 87, 162}},  // mode 1, then 1-2-1 over the whole column
        {3, 5, {0, 0, 50, 50, 200}},
        {4, 5, {100, 100, 51, 51, 200}},
        {0, 5, {100, 100, 51, 51, 200}},
        {1, 1, {0, 100, 50, 51, 200}},  // one row: nothing to pair
    };
    for (const Case& c : cases) {
        Buffer b;
        ASSERT_TRUE(QZ_AllocateRenderBuffer(&b.p, 2, 5, 32));
        auto* px = static_cast<uint32_t*>(b.p.base);
        // The value is repeated in all four bytes, so a filter that let one channel carry into
        // another would show.
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 2; ++x) px[y * 2 + x] = column[y] * 0x01010101u;
        const Rect r{0, 0, int16_t(c.height), 2};
        QZ_AccessCommandes(&b.p, &r, c.mode, gw_deinterlace);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 2; ++x)
                EXPECT_EQ(px[y * 2 + x], c.expect[y] * 0x01010101u) << "mode " << c.mode << " row " << y;
    }
}

TEST(PixelBuffer, SixteenBitGreyIsSaturated) {
    // The height is divided by 255: 25500 gives 100, while 65535 would give 257 and is held at
    // 255. Drawing below must agree.
    EXPECT_EQ(grey_of_height(25500), 100);
    EXPECT_EQ(grey_of_height(65535), 255);
    EXPECT_EQ(grey_of_height(0), 0);
    Buffer b;
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&b.p, 2, 1, 16));
    static_cast<uint16_t*>(b.p.base)[0] = 25500;
    static_cast<uint16_t*>(b.p.base)[1] = 65535;
    CairoProbe probe(2, 1);
    // The target here is given across first, 2 wide and 1 high, unlike the top-first Rect.
    QZ_DrawAccessPix(&b.p, probe.cr, {0, 0, 2, 1});
    EXPECT_EQ(probe.at(0, 0), grey(100));
    EXPECT_EQ(probe.at(1, 0), grey(255));
}

TEST(PixelBuffer, CopyBitsFlipsAndEnlargesWithHardPixels) {
    Buffer b;
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&b.p, 1, 2, 8));
    static_cast<uint8_t*>(b.p.base)[0] = 10;
    static_cast<uint8_t*>(b.p.base)[1] = 200;
    b.p.flip = 1;
    CairoProbe probe(4, 4);
    QZ_CopyBitsToContext(probe.cr, &b.p, nullptr, Rect{0, 0, 4, 4});
    // Flipped, the second row fills the upper half. Rows 1 and 2 touch the boundary between the
    // halves, so any interpolation would show there as a blend of 10 and 200.
    EXPECT_EQ(probe.at(0, 0), grey(200));
    EXPECT_EQ(probe.at(3, 1), grey(200));
    EXPECT_EQ(probe.at(0, 2), grey(10));
}

TEST(PixelBuffer, MissingBufferShowsFailureColour) {
    AccessPix none{};
    CairoProbe probe(3, 3);
    // With no base the area is still painted, in a fixed colour.
    QZ_DrawAccessPix(&none, probe.cr, {0, 0, 3, 3});
    EXPECT_EQ(probe.at(1, 1), 0xFFB34C4Cu);
}

TEST(PixelBuffer, AlphaPixelsDrawOverTheCheckerboard) {
    Buffer b;
    ASSERT_TRUE(QZ_AllocateRenderBuffer(&b.p, 40, 1, 32));
    auto* px = static_cast<uint32_t*>(b.p.base);
    // Clear white tells straight alpha from premultiplied: added as it stands, it would turn the
    // checkerboard white.
    for (int x = 0; x < 40; ++x) px[x] = 0x00FFFFFFu;  // fully transparent white
    px[39] = 0xFF00FF00u;                              // opaque green
    b.p.alpha = kAlphaFirst;
    CairoProbe probe(40, 1);
    QZ_DrawAccessPix(&b.p, probe.cr, {0, 0, 40, 1});
    EXPECT_EQ(probe.at(0, 0), grey(64));   // 0.25
    EXPECT_EQ(probe.at(16, 0), grey(84));  // 0.33
    EXPECT_EQ(probe.at(39, 0), 0xFF00FF00u);
}

TEST(PixelBuffer, ImageToAccessPixColourAndGrey) {
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 3, 2);
    cairo_t* cr = cairo_create(image);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    Buffer colour, grey8;
    QZ_ImageToAccessPix(image, &colour.p, false);
    QZ_ImageToAccessPix(image, &grey8.p, true);
    // The image goes before the buffers are read, so they must not depend on the caller's
    // reference to it.
    cairo_surface_destroy(image);
    ASSERT_TRUE(colour.p.base);
    EXPECT_EQ(colour.p.depth, 32);
    EXPECT_EQ(colour.p.alpha, 0);
    EXPECT_NE(colour.p.context, nullptr);
    // Index 5 is the last pixel of the 3 by 2 picture; the top byte is masked off, as only the
    // colours matter here.
    EXPECT_EQ(static_cast<uint32_t*>(colour.p.base)[5] & 0xFFFFFFu, 0xFFFFFFu);
    ASSERT_TRUE(grey8.p.base);
    EXPECT_EQ(grey8.p.depth, 8);
    // Grey rows are packed without padding, which the index 5 below relies on.
    EXPECT_EQ(grey8.p.rowBytes, 3);
    EXPECT_EQ(static_cast<uint8_t*>(grey8.p.base)[5], 255);
}
