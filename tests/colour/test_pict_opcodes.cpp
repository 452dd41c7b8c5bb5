// The walk over a PICT's opcodes: crafted pictures, each a header and a few
// opcodes, accepted only when every pixmap's rows are there in the bytes and
// the pixmaps draw the whole frame.
#include <gtest/gtest.h>

#include <vector>

#include "colour/pict_opcodes.h"
#include "colour/picture_encoding.h"
#include "pict_builder.h"
#include "picture_fixture.h"

// Runs a table of hand-built PICT byte streams through walk_pict and checks the verdict it gives
// on each. One real file from encode_pict supplies the accepted baseline and, cut short, two of
// the refused cases; the rest are written opcode by opcode with Pict. Accepted cases must leave
// the refusal empty and report enough drawn pixels, while refused ones must name the expected
// cause. The byte vectors are built first, since the table copies them, and one loop then checks
// every row.
TEST(PictOpcodes, WalksWholePicturesAndRefusesWhatTheBytesCannotHold) {
    cairo_surface_t* image = test_image(40, 30, false);
    std::vector<uint8_t> ours;
    ASSERT_TRUE(encode_pict(image, &ours));
    cairo_surface_destroy(image);

    // The frame's height comes before its width, as in the rectangles, which run top, left,
    // bottom, right.
    auto build = [](auto&& fill, int fh = 4, int fw = 6, bool v2 = true) {
        Pict p(fh, fw, v2);
        fill(p);
        return p.end();
    };
    std::vector<uint8_t> padded = build([](Pict& p) { p.direct_unpacked(4, 6); });
    padded.insert(padded.end(), 6, 0);
    // Five zeros and then a 7: a single byte that isn't zero turns accepted padding into a
    // refusal.
    std::vector<uint8_t> trailing = padded;
    trailing.back() = 7;
    std::vector<uint8_t> cutButEnded = ours;  // cut inside the rows, the end opcode put back
    cutButEnded.resize(ours.size() / 2);
    cutButEnded.push_back(0x00);
    cutButEnded.push_back(0xFF);

    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
        const char* cause;  // a part of the refusal
    } cases[] = {
        {"our own file", ours, true, ""},
        {"unpacked direct rows", build([](Pict& p) { p.direct_unpacked(4, 6); }), true, ""},
        {"zero padding after the end", padded, true, ""},
        {"bytes after the end", trailing, false, "follow the end"},
        {"cut inside its rows, ending in FF", cutButEnded, false, ""},
        {"more rows than bytes", build([](Pict& p) { p.direct_unpacked(11267, 6, 4); }), false, "6 x 11267"},
        {"a frame its pixmaps do not fill", build([](Pict& p) { p.direct_unpacked(4, 6); }, 5792, 5792), false,
         "fewer pixels than its frame of 5792 x 5792"},
        {"no pixmap at all", build([](Pict&) {}), false, "fewer pixels"},
        {"two pixmaps side by side fill the frame",
         build(
             [](Pict& p) {
                 // Each pixmap draws 4 x 6 = 24 pixels, and only both together reach the frame's 4
                 // x 12 = 48.
                 p.direct_unpacked(4, 6);
                 p.op(0x9A);
                 p.w32(0xFF);
                 // The high bit marks a pixmap rather than a bitmap; the rest is the row length, 6
                 // pixels x 4 bytes = 24.
                 p.w16(0x8000 | 24);
                 p.rect(0, 0, 4, 6);
                 p.pixmap_fields(1, 16, 32, 3, 8);
                 p.rect(0, 0, 4, 6);
                 // The destination starts at column 6, just right of the first pixmap, while the
                 // source rectangle above stays at the origin.
                 p.rect(0, 6, 4, 12);
                 p.w16(0x40);
                 // 4 rows x 24 bytes = 96, with no count bytes because the rows are unpacked.
                 for (int k = 0; k < 96; ++k) p.w8(k);
             },
             4, 12),
         true, ""},
        {"rows narrower than the pixmap",
         build([](Pict& p) {
             p.op(0x9A);
             p.w32(0xFF);
             // At 4 bytes a pixel, 160 bytes hold 40 pixels, far short of 5792. No row data
             // follows, so the refusal has to come from these fields alone.
             p.w16(0x8000 | 160);
             p.rect(0, 0, 4, 5792);
             p.pixmap_fields(4, 16, 32, 3, 8);
         }),
         false, "rows of 160 bytes cannot hold its 5792 pixels"},
        // 128 unpacked bytes: one repeat (2 bytes) gives them, 1 byte cannot.
        {"a packed row its bytes can give", build([](Pict& p) { p.packed_indexed(4, 6, 128, 2); }), true, ""},
        {"a packed row its bytes cannot give", build([](Pict& p) { p.packed_indexed(4, 6, 128, 9, 1, -1, 1); }), false,
         "packed row of 1 bytes cannot give its 128"},
        {"two-byte row counts", build([](Pict& p) { p.packed_indexed(4, 6, 202, 5); }), true, ""},
        // The end opcode is then read as a row.
        {"packed rows missing", build([](Pict& p) { p.packed_indexed(4, 6, 128, 2, 1, 3); }), false,
         "packed row of 0 bytes"},
        {"a colour table of 300 colours", build([](Pict& p) { p.packed_indexed(4, 6, 8, 2, 299); }), false,
         "more than 256 colours"},
        {"comments, text and shapes before the pixels",
         build([](Pict& p) {
             p.op(0xA1);  // long comment
             p.w16(100);
             // Three data bytes are an odd count, and version 2 opcodes start on even offsets, so
             // stepping by the length alone would land one byte before the next opcode. The text
             // below, 4 + 1 + 2 = 7 bytes, is odd too.
             p.w16(3);
             p.w8(1);
             p.w8(2);
             p.w8(3);
             p.op(0x28);  // long text
             p.w32(0);
             p.w8(2);
             p.w8('h');
             p.w8('i');
             p.op(0x70);  // frame polygon
             // The polygon's size counts its own 2 bytes and the 8-byte rectangle, so there are no
             // points.
             p.w16(10);
             p.rect(0, 0, 1, 1);
             p.op(0x31);  // paint rectangle
             p.rect(0, 0, 2, 2);
             p.op(0x60);  // frame arc, then the same arc with new angles
             p.rect(0, 0, 2, 2);
             p.w16(0);
             p.w16(90);
             // This form carries only the two angles, 4 bytes against the 12 of the full arc;
             // taking the same length for both would lose the place.
             p.op(0x68);
             p.w16(90);
             p.w16(180);
             p.op(0x1A);  // foreground colour
             p.w16(1);
             p.w16(2);
             p.w16(3);
             // The pixels come last, so the frame is filled only if every opcode before them was
             // stepped over by its exact length.
             p.direct_unpacked(4, 6);
         }),
         true, ""},
        {"a QuickTime picture inside",
         build([](Pict& p) {
             p.op(0x8200);
             // The length matches the 4 bytes that follow, so the data is complete and the opcode
             // itself is what gets refused.
             p.w32(4);
             p.w32(0);
         }),
         false, "opcode 8200"},
        {"a reserved opcode", build([](Pict& p) { p.op(0x003F); }), false, "opcode 003F"},
        {"a version 1 bitmap",
         build(
             [](Pict& p) {
                 p.op(0x90);  // BitsRect, 1-bit, unpacked rows of 2 bytes
                 // With the high bit clear this is a bitmap, so no pixmap fields or colour table
                 // come before the rectangles. 4 rows x 2 bytes give the 8 bytes below.
                 p.w16(2);
                 p.rect(0, 0, 4, 6);
                 p.rect(0, 0, 4, 6);
                 p.rect(0, 0, 4, 6);
                 p.w16(0);
                 for (int k = 0; k < 8; ++k) p.w8(0xAA);
             },
             4, 6, false),
         true, ""},
        {"a header cut short", std::vector<uint8_t>(ours.begin(), ours.begin() + 530), false, "ends inside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const PictWalk walk = walk_pict(c.bytes);
        EXPECT_EQ(walk.ok, c.ok) << walk.refusal;
        if (c.ok) {
            EXPECT_TRUE(walk.refusal.empty());
            // At least, not exactly, because pixmaps may overlap or reach past the frame.
            EXPECT_GE(walk.drawnPixels, uint64_t(walk.frameWidth * walk.frameHeight));
        } else {
            // An empty cause is found in any string, so the cut file is checked only for being
            // refused, not for the reason.
            EXPECT_NE(walk.refusal.find(c.cause), std::string::npos) << walk.refusal;
        }
    }
}
