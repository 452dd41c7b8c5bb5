// Pictures of the components of several outputs render the same bytes
// however the picture is split into bands: a colour master under the direct
// RGB shader, a colour-cycle component inside a holder's passes, a 2D
// derivative over a noise, relief and height maps over the components that
// know the height-only passes.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "components/band_split_render.h"
#include "one_input_tree_fixture.h"

namespace {

using band_split::Picture;
using band_split::render;

void expect_same_for_every_split(sfuncSystem* w, int depth, const char* what) {
    SCOPED_TRACE(what);
    const int bands = KV_RenderBands();
    KV_SetRenderBands(1);
    Picture reference(83, 19, depth);
    ASSERT_EQ(render(w, &reference.p), kRenderFinished);
    struct Split {
        int bands;
        std::vector<uint16_t> ends;
    } splits[] = {{2, {}}, {8, {}}, {0, {1, 2, 40, 41, 80, 83}}, {0, {30, 83}}};
    for (const Split& s : splits) {
        Picture pic(83, 19, depth);
        if (s.bands) KV_SetRenderBands(s.bands);
        EXPECT_EQ(render(w, &pic.p, s.ends), kRenderFinished);
        EXPECT_EQ(pic.bytes(), reference.bytes()) << "bands " << s.bands << " / " << s.ends.size();
    }
    KV_SetRenderBands(bands);
    const std::vector<uint8_t> b = reference.bytes();
    EXPECT_NE(std::count(b.begin(), b.end(), b[1]), std::ptrdiff_t(b.size())) << "a flat picture";
}

}  // namespace

TEST(F1nRender, PicturesAreBitIdenticalForEverySplit) {
    {
        // A Hue color master (the direct RGB shader), fed by a sine of x.
        OneInputTree t;
        gfunc* sine = t.add(kF11, 1, 0);
        t.add(kF13, 4, 1, sine);
        expect_same_for_every_split(t.world.get(), 32, "hue colour master");
    }
    {
        // An RGBa half plane inside an f14 holder with Iterations 3: each pass
        // takes the next colour of the cycle.
        OneInputTree t;
        auto inner = std::make_unique<smalltree>();
        gfunc* plane = t.add(kF14, 3, 0, nullptr, inner.get());
        t.set(plane, 2, 0.5, 0.3);
        gfunc* holder = t.add(kF14, kHolderId, 0);
        holder->innerTree = inner.get();
        t.set(holder, 0.75, 3, -1);
        expect_same_for_every_split(t.world.get(), 32, "half plane in a holder");
    }
    {
        // A 2D derivative over a fractal noise, both outputs summed.
        OneInputTree t;
        gfunc* noise = t.add(kF11, 35, 0);
        gfunc* d = t.add(kF12, 8, 1, noise);
        t.set(d, 2, 0.5, -1);
        gfunc* sum = t.add(kF21, 0, 2, d);
        sum->fathers[1] = d;
        sum->selectors[1] = 2;
        sum->optionMode = 0;
        t.set(sum, 1, 1, 0.5);
        expect_same_for_every_split(t.world.get(), 32, "2D derivative over a noise");
    }
    for (short id : {6, 11}) {
        for (int depth : {32, 16}) {
            // Relief (two passes, the second height-only) and height maps.
            OneInputTree t;
            gfunc* a = t.add(kF11, 0, 0);
            a->optionMode = 0;
            t.set(a, 3.5, 0.2, -1);
            t.add(kF14, id, 1, a);
            t.world->colorFuncIndex = depth == 32 ? 14 : 0;
            expect_same_for_every_split(t.world.get(), depth, id == 6 ? "Shifted Harmonics" : "Random Verticals");
        }
    }
}
