// Layers: each kind's steps through the recording back-end, the compositing
// vectors, and the targets a layer is read from and drawn into.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstring>
#include <vector>

#include "colour/cairo_probe.h"
#include "effect_test_helpers.h"
#include "effects/effect_drawing.h"
#include "effects/effects_startup.h"
#include "effects/layer_compositing.h"
#include "effects/step_recorder.h"

namespace {

// Value-initialises the layer first, so fields that are not arguments (picture, fit, relief,
// depth) stay zero or null unless a test sets them afterwards.
CIEffectLayer layer_of(int8_t kind, uint16_t code, int16_t transfer, int8_t blend, float opacity) {
    CIEffectLayer l{};
    l.kind = kind;
    l.code = code;
    l.transfer = transfer;
    l.blend = blend;
    l.opacity = opacity;
    // The parameters count up from 1, so a recorded step shows which slot fed which key:
    // c(1,2,3,4) is the first four and v(5,6,7,8) the next four. Two equal values here would hide
    // a swapped slot.
    for (int i = 0; i < kLayerParams; ++i) l.params[i] = float(i + 1);
    return l;
}

// Couples a recorder with a picture below. Registering that picture as the recorder's input makes
// it appear as "in" in the log, while other ready-made pictures appear as "img" and step results
// as o1, o2 and so on.
struct Recorded {
    StepRecorder rec;
    EffectImageRef below = std::make_shared<EffectImage>();
    Recorded() {
        // The picture is filled in through a pointer to a mutable object and only then handed to
        // below, whose type gives read-only access.
        auto b = std::make_shared<EffectImage>();
        b->kind = EffectImage::Kind::Pixels;
        b->extent = {{0, 0, 40, 30}, false};
        below = b;
        rec.input = below;
    }
    // The default rectangle (200 × 200) and the extent below (40 × 30) differ on purpose: a crop
    // in the log then tells which of the two was used.
    EffectImageRef run(const CIEffectLayer& l, EffectRectF rect = {0, 0, 200, 200}) {
        return filter_transfert_image_with(rec, l, below, rect, {0, 0, 40, 30}, 0.0);
    }
};

// Owns one cairo surface and releases it on destruction. Layers and targets get the bare pointer
// s, so the Surface must outlive them.
struct Surface {
    cairo_surface_t* s;
    Surface(int w, int h, uint32_t fill) {
        s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        // Cairo requires a flush before its pixels are touched directly and a mark_dirty after, or
        // it may work from stale contents.
        cairo_surface_flush(s);
        uint8_t* d = cairo_image_surface_get_data(s);
        // Rows are stepped by the stride, not by 4 × w, since cairo may pad them. The fill is a
        // native-endian premultiplied ARGB word, copied bytewise.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                std::memcpy(d + y * cairo_image_surface_get_stride(s) + 4 * x, &fill, 4);
        cairo_surface_mark_dirty(s);
    }
    ~Surface() { cairo_surface_destroy(s); }
};

}  // namespace

// Pins the vector that each transfer builds. Transfer 3 ignores the layer's blend (7 goes in, 3
// comes out) whereas 2 and 0 pass it on. Transfers 9 to 12 start the vector with 1, set
// isscrcpremul to 2 and hand over the complement of the opacity, 1 − 0.25 = 0.75. Transfer 13 sets
// no vector at all.
TEST(LayerCompositing, TransferModes) {
    struct Case {
        int16_t transfer;
        int8_t blend;
        float opacity;
        const char* steps;
    };
    const Case cases[] = {
        {3, 7, 0.5f, "K ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=img originalImage=in inputTransfert=v(0,3,3,0.5)}"},
        {2, 7, 0.5f, "K ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=img originalImage=in inputTransfert=v(0,7,2,0.5)}"},
        {0, 3, 0, "K ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=img originalImage=in inputTransfert=v(0,3,0,0)}"},
        {9, 0, 0.25f, "K ZRCI_Composeinstance{isscrcpremul=n2 filteredImage=img originalImage=in inputTransfert=v(1,0,2,0.75)}"},
        {10, 0, 0.25f, "K ZRCI_Composeinstance{isscrcpremul=n2 filteredImage=img originalImage=in inputTransfert=v(1,5,3,0.75)}"},
        {11, 0, 0.25f, "K ZRCI_Composeinstance{isscrcpremul=n2 filteredImage=img originalImage=in inputTransfert=v(1,3,0,0.75)}"},
        {12, 0, 0.25f, "K ZRCI_Composeinstance{isscrcpremul=n2 filteredImage=img originalImage=in inputTransfert=v(1,1,1,0.75)}"},
        {13, 0, 0.25f, "K ZRCI_Composeinstance{isscrcpremul=n2 filteredImage=img originalImage=in}"},
    };
    for (const Case& c : cases) {
        // A fresh recorder for each case keeps the log and its result numbering from running on
        // between cases.
        Recorded r;
        const EffectImageRef top = std::make_shared<EffectImage>();
        EXPECT_TRUE(transfert_image_with(r.rec, layer_of(1, 0, c.transfer, c.blend, c.opacity), top, r.below, c.blend));
        EXPECT_EQ(r.rec.log, c.steps) << c.transfer;
    }
    // Transfer 0, blend 1, opacity 0: the layer's picture itself.
    Recorded r;
    const EffectImageRef top = std::make_shared<EffectImage>();
    // Compares pointers, so a copy of the picture would fail. The empty log below shows that the
    // shortcut runs no step.
    EXPECT_EQ(transfert_image_with(r.rec, layer_of(1, 0, 0, 1, 0), top, r.below, 1), top);
    EXPECT_EQ(r.rec.log, "");
}

// Compares the whole log as one string, so the order of the steps, the keys they set and the
// numbers are all fixed. In each case the picture is built first, then cut to the rectangle, then
// composed with the picture below.
TEST(LayerCompositing, KindsBuildTheirPictures) {
    // 100 × 50 in a 200 × 200 rectangle needs factors 2 and 4. Cover takes the larger for both
    // axes: the width becomes 400, 200 too many, hence the shift of −100. Stretch uses each factor
    // on its own axis and needs no shift.
    Surface pic(100, 50, 0xFF808080u);
    struct Case {
        const char* what;
        CIEffectLayer layer;
        const char* steps;
    };
    CIEffectLayer cover = layer_of(4, 0, 3, 0, 1);
    // A borrowed pointer: the three picture layers copied from this one share the surface, which
    // pic keeps alive to the end of the test.
    cover.picture = pic.s;
    cover.fit = 1;
    CIEffectLayer stretch = cover;
    stretch.kind = 5;
    CIEffectLayer asIs = cover;
    // With fit clear the transform step drops out and the picture goes straight to the crop.
    asIs.fit = 0;
    // Code 15 lights a height field. The light's direction is parameters 1, 2, 3 divided by √14 ≈
    // 3.742, giving 0.267, 0.535 and 0.802, while the fourth value, 4, passes unscaled.
    CIEffectLayer relief = layer_of(1, 15, 3, 0, 1);
    // With relief set, a colour matrix first copies the alpha below into every channel, so the
    // height field is made from coverage. With it clear, as in flatRelief, the picture below feeds
    // the height field directly.
    relief.relief = 1;
    relief.depth = 0.5f;
    CIEffectLayer flatRelief = relief;
    flatRelief.relief = 0;
    // Code 13 shades with an environment map instead of a light. The expected null relies on no
    // map being loaded when this test runs.
    flatRelief.code = 13;
    CIEffectLayer effect = layer_of(3, 14, 3, 0, 1);
    CIEffectLayer generator = layer_of(1, 0, 3, 0, 1);
    // The copy is taken before fit is set on the next line, so overExtent keeps fit 0 and covers
    // the 40 × 30 extent below, while generator covers the 200 × 200 rectangle. Swapping the two
    // lines would make both cases the same.
    CIEffectLayer overExtent = generator;
    generator.fit = 1;
    const Case cases[] = {
        {"cover: scaled by 4, centred", cover,
         "F CIAffineTransform{inputImage=img inputTransform=t(4,0,0,4,-100,0)}; F CICrop{inputImage=o1 "
         "inputRectangle=v(0,0,200,200)}; K ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=o2 originalImage=in "
         "inputTransfert=v(0,3,3,1)}"},
        {"stretch: scaled by (2, 4) about the origin", stretch,
         "F CIAffineTransform{inputImage=img inputTransform=t(2,0,0,4,0,0)}; F CICrop{inputImage=o1 "
         "inputRectangle=v(0,0,200,200)}; K ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=o2 originalImage=in "
         "inputTransfert=v(0,3,3,1)}"},
        {"fit clear: as it comes, cut", asIs,
         "F CICrop{inputImage=img inputRectangle=v(0,0,200,200)}; K ZRCI_Composeinstance{isscrcpremul=n1 "
         "filteredImage=o1 originalImage=in inputTransfert=v(0,3,3,1)}"},
        {"relief from the alpha below, radius 0.25 h", relief,
         "F CIColorMatrix{inputImage=in inputRVector=v(0,0,0,1) inputGVector=v(0,0,0,1) inputBVector=v(0,0,0,1) "
         "inputAVector=v(0,0,0,1)}; F CIHeightFieldFromMask{inputImage=o1 inputRadius=n50}; K "
         "ZRCI_Illuminstance{inputImage=o2 inputLight=v(0.267261,0.534522,0.801784,4) inputColor=v(5,6,7,8) "
         "inputZlevel=n8.36}; F CICrop{inputImage=o3 inputRectangle=v(0,0,200,200)}; K "
         "ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=o4 originalImage=in inputTransfert=v(0,3,3,1)}"},
        {"relief from below as is, shaded with the map", flatRelief,
         "F CIHeightFieldFromMask{inputImage=in inputRadius=n50}; F CIShadedMaterial{inputImage=o1 "
         "inputShadingImage=null inputScale=n200}; F CICrop{inputImage=o2 inputRectangle=v(0,0,200,200)}; K "
         "ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=o3 originalImage=in inputTransfert=v(0,3,3,1)}"},
        {"effect on below", effect,
         "F CIExposureAdjust{inputImage=in inputEV=n1}; F CICrop{inputImage=o1 inputRectangle=v(0,0,200,200)}; K "
         "ZRCI_Composeinstance{isscrcpremul=n1 filteredImage=o2 originalImage=in inputTransfert=v(0,3,3,1)}"},
        {"generator over the rectangle", generator,
         "F CIConstantColorGenerator{inputColor=c(1,2,3,4)}; F CICrop{inputImage=o1 inputRectangle=v(0,0,200,200)}; F "
         "CICrop{inputImage=o2 inputRectangle=v(0,0,200,200)}; K ZRCI_Composeinstance{isscrcpremul=n1 "
         "filteredImage=o3 originalImage=in inputTransfert=v(0,3,3,1)}"},
        {"generator over the extent below", overExtent,
         "F CIConstantColorGenerator{inputColor=c(1,2,3,4)}; F CICrop{inputImage=o1 inputRectangle=v(0,0,40,30)}; F "
         "CICrop{inputImage=o2 inputRectangle=v(0,0,200,200)}; K ZRCI_Composeinstance{isscrcpremul=n1 "
         "filteredImage=o3 originalImage=in inputTransfert=v(0,3,3,1)}"},
    };
    for (const Case& c : cases) {
        Recorded r;
        EXPECT_TRUE(r.run(c.layer)) << c.what;
        EXPECT_EQ(r.rec.log, c.steps) << c.what;
    }
}

TEST(LayerCompositing, LayersThatAddNothingReturnTheirPictureBelow) {
    // Kinds 0, 2, 6 and −1 build no picture, and 4 and 5 have a null one because layer_of leaves
    // it unset. The same pointer must come back with no step run, so such a layer costs nothing
    // and changes nothing.
    for (int8_t kind : {0, 2, 6, -1, 4, 5}) {
        Recorded r;
        EXPECT_EQ(r.run(layer_of(kind, 0, 3, 0, 1)), r.below) << int(kind);  // 4 and 5 without a picture
        EXPECT_EQ(r.rec.log, "");
    }
}

// With a null picture below, a relief or an effect has nothing to read and the result is null. A
// generator makes its own pixels and still yields a picture.
TEST(LayerCompositing, WithoutSourceReliefsAndEffectsYieldNothingButGeneratorsDo) {
    StepRecorder rec;
    CIEffectLayer relief = layer_of(1, 15, 3, 0, 1);
    EXPECT_FALSE(filter_transfert_image_with(rec, relief, nullptr, {0, 0, 10, 10}, {0, 0, 0, 0}, 0));
    EXPECT_FALSE(filter_transfert_image_with(rec, layer_of(3, 14, 3, 0, 1), nullptr, {0, 0, 10, 10}, {0, 0, 0, 0}, 0));
    CIEffectLayer gen = layer_of(1, 0, 3, 0, 1);
    // With fit set the generator takes the rectangle, which matters here because the extent below
    // is empty (0 × 0).
    gen.fit = 1;
    EXPECT_TRUE(filter_transfert_image_with(rec, gen, nullptr, {0, 0, 10, 10}, {0, 0, 0, 0}, 0));
}

using LayerTargets = KeptInstancesTest;

// Runs the same layer twice and changes only the global map slot in between, which shows that the
// map is looked up when the layer is built. The first run needs the slot to be empty at the start
// of the test.
TEST_F(LayerTargets, ReliefThirteenShadesWithTheFirstMapOrWithNone) {
    StepRecorder rec;
    const EffectImageRef below = flat_picture({0, 0, 4, 4}, {1, 1, 1, 1});
    rec.input = below;
    CIEffectLayer l = layer_of(1, 13, 3, 0, 1);
    filter_transfert_image_with(rec, l, below, {0, 0, 4, 4}, {0, 0, 4, 4}, 0);
    EXPECT_NE(rec.log.find("inputShadingImage=null"), std::string::npos);
    gEnvMaps[0] = flat_picture({0, 0, 2, 2}, {0.5f, 0.5f, 0.5f, 1});
    // The log grows from call to call, so it is emptied to make the second search see only the
    // second run.
    rec.log.clear();
    filter_transfert_image_with(rec, l, below, {0, 0, 4, 4}, {0, 0, 4, 4}, 0);
    EXPECT_NE(rec.log.find("inputShadingImage=img"), std::string::npos) << rec.log;
}

TEST_F(LayerTargets, AGeneratorLayerDrawsIntoAPaddedPixelTarget) {
    // A 5 × 3 picture in rows of 7 pixels, exactly rowBytes × height bytes.
    const int W = 5, H = 3, rowBytes = 28;
    // 7 pixels × 3 rows = 21 words, without a spare one at the end. A read or write sized from the
    // claimed 50 × 40 would leave the vector.
    std::vector<uint32_t> px(size_t(rowBytes / 4) * H, 0xFF000000u);
    cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(px.data()),
                                                             CAIRO_FORMAT_ARGB32, W, H, rowBytes);
    cairo_t* cr = cairo_create(s);
    CIEffectTarget target{};
    target.width = 50;  // claims more than the buffer holds
    target.height = 40;
    target.context = cr;
    target.pixels.base = px.data();
    target.pixels.rowBytes = rowBytes;
    // The true number of rows. Together with rowBytes it bounds the memory, whatever width and
    // height say.
    target.pixels.height = H;
    CIEffectLayer gen = layer_of(1, 0, 0, 1, 0);  // transfer 0, blend 1, opacity 0: the picture itself
    gen.fit = 1;
    // Parameters 1, 0, 0, 1 are opaque red, which is 0xFFFF0000 in cairo's ARGB words.
    gen.params[0] = 1;
    gen.params[1] = 0;
    gen.params[2] = 0;
    gen.params[3] = 1;
    CIEffect_LayerIGenerate(target, gen, {0, 0, float(W), float(H)}, 0);
    // The context goes before the surface, and both before px is read and freed, because the
    // surface draws directly into the vector's memory.
    cairo_destroy(cr);
    cairo_surface_destroy(s);
    EXPECT_EQ(px[0], 0xFFFF0000u);
    // Index 2 · 7 + 4 = 18 is the last visible pixel: row 2, column 4. Index 5, checked next, is
    // the first padding pixel of row 0.
    EXPECT_EQ(px[size_t(2 * 7 + 4)], 0xFFFF0000u);
    EXPECT_EQ(px[5], 0xFF000000u) << "the padding stays";
}

// Here pixels.base stays null and only the layer surface is given, so the source has to be read
// from that surface, the same one the context draws into.
TEST_F(LayerTargets, AnEffectLayerReadsALayerTargetThroughItsSurface) {
    Surface layer(4, 4, 0xFF402010u);
    cairo_t* cr = cairo_create(layer.s);
    CIEffectTarget target{};
    target.width = 4;
    target.height = 4;
    target.context = cr;
    target.layer = layer.s;
    CIEffectLayer l = layer_of(3, 16, 0, 1, 0);  // colour matrix of P0 = 0.5: every channel the grey sum
    // Replaces the 1 from layer_of, with which the grey sum would come out twice as large.
    l.params[0] = 0.5f;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    CIEffect_LayerIGenerate(target, l, {0, 0, 4, 4}, 0);
    cairo_destroy(cr);
    // Finishes pending drawing before the bytes are read directly.
    cairo_surface_flush(layer.s);
    uint32_t v;
    std::memcpy(&v, cairo_image_surface_get_data(layer.s), 4);
    // (0x40 + 0x20 + 0x10) / 255 · 0.5 = 0.2196 → 56.
    EXPECT_EQ(v, 0xFF383838u);
}

TEST_F(LayerTargets, ContextsInErrorDrawNothing) {
    CairoProbe probe(4, 4, 0xFF000000u);
    // Given a null surface, cairo_create returns a context already in an error state rather than a
    // null pointer, and cairo_destroy accepts it. The two calls that follow only have to return
    // without harm.
    cairo_t* broken = cairo_create(nullptr);
    float P[4] = {1, 1, 1, 1};
    CIEffect_Generate(broken, 0, P, {0, 0, 4, 4}, {0, 0, 4, 4}, 0);
    CIEffect_Generate(broken, 14, P, {0, 0, 4, 4}, {0, 0, 4, 4}, 0);
    cairo_destroy(broken);
    // Reliefs 13 to 16 fill white; 17 draws nothing.
    CIEffect_Generate(probe.cr, 14, P, {0, 0, 4, 4}, {0, 0, 2, 2}, 0);
    // The second rectangle limits the drawing: (1, 1) lies in its 2 × 2 corner and turns white,
    // (3, 3) lies in the first rectangle only and stays black.
    EXPECT_EQ(probe.at(1, 1), 0xFFFFFFFFu);
    EXPECT_EQ(probe.at(3, 3), 0xFF000000u);
    // This time the limit covers (3, 3), so the pixel staying black shows that code 17 draws
    // nothing, not that it was cut away.
    CIEffect_Generate(probe.cr, 17, P, {0, 0, 4, 4}, {2, 2, 2, 2}, 0);
    EXPECT_EQ(probe.at(3, 3), 0xFF000000u);
}

// A rectangle reaching beyond the surface renders only what shows, and what
// shows is what a surface holding the whole rectangle gets there.
TEST_F(LayerTargets, RectanglesBeyondTheSurfaceDrawTheirVisiblePart) {
    const float P[8] = {1, 0.5f, 0.25f, 1, 0, 0.2f, 0.8f, 1};
    // Covers x from −100 to 200 and y from −50 to 150, so it overhangs the 64 × 64 surface on all
    // four sides.
    const EffectRectF rect{-100, -50, 300, 200};
    CairoProbe small(64, 64, 0xFF000000u), whole(400, 300, 0xFF000000u);
    CIEffect_Generate(small.cr, 12, P, rect, rect, 0);
    // Moves the rectangle's corner to (0, 0) of the larger surface, where it fits whole. Pixel (x,
    // y) of the small surface then corresponds to (x + 100, y + 50), which is how the loop pairs
    // them.
    cairo_translate(whole.cr, 100, 50);
    CIEffect_Generate(whole.cr, 12, P, rect, rect, 0);
    cairo_surface_flush(whole.surface);
    for (int y = 0; y < 64; y += 7)
        for (int x = 0; x < 64; x += 7) ASSERT_EQ(small.at(x, y), whole.at(x + 100, y + 50)) << x << ", " << y;
    // Far larger than any picture the effects render whole: still drawn.
    CairoProbe probe(64, 64, 0xFF000000u);
    // Runs from −20000 to 20064 on both axes, so its centre is (32, 32), the pixel checked. Only
    // the fact of drawing is tested here, not the colour.
    const EffectRectF huge{-20000, -20000, 40064, 40064};
    CIEffect_Generate(probe.cr, 12, P, huge, huge, 0);
    EXPECT_NE(probe.at(32, 32), 0xFF000000u);
}
