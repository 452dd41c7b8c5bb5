// The f24 shapes, random meshes and region noises in one tree, summed by a
// chain of " Packed Add" nodes, rendered at one band and at eight, in a
// colour render and in one with the relief (height-only) pass, over a view
// about the origin, one of negative coordinates and one whose cells leave
// the 32-bit range.
#include <gtest/gtest.h>

#include "colour_render.h"
#include "components/family_tables.h"
#include "engine/lifecycle_fixture.h"

using colourrender::expect_same_at_one_and_eight_bands;
using colourrender::prepare_world;

TEST(F24ShapesRender, AllShapesMeshesAndRegionsInOneTreeAtOneAndEightBands) {
    constexpr short kIds[] = {21, 22, 23, 24, 28, 43, 49, 50, 51, 19, 20, 36, 37, 38};
    struct View {
        double x0, x1, y0, y1;
    } views[] = {{-4.0, 4.0, -3.0, 3.0}, {-57.3, -41.9, -33.2, -29.7}, {-3e9, 3e9, -2.5e9, 2.5e9}};
    for (const View& v : views) {
        for (int relief : {0, 1}) {
            SCOPED_TRACE(testing::Message() << "view " << v.x0 << ".." << v.x1 << (relief ? ", relief pass" : ""));
            TestWorld w;
            prepare_world(w.get());
            w->viewX0 = v.x0;
            w->viewX1 = v.x1;
            w->viewY0 = v.y0;
            w->viewY1 = v.y1;
            gfunc* sum = nullptr;
            uint8_t level = 1;
            for (short id : kIds) {
                gfunc* shape = lifefix::bind(w.get(), kF24, id, 0);
                shape->outputKind = 3;  // delivered as a packed four-channel link
                if (!sum) {
                    sum = shape;
                    continue;
                }
                sum = lifefix::bind(w.get(), kF24, 44, level++, sum, shape);
                sum->outputKind = 3;
            }
            ASSERT_EQ(w->count, 2 * int(std::size(kIds)) - 1);
            if (relief) w->colorFuncIndex = 15;
            expect_same_at_one_and_eight_bands(w.get(), "shapes");
        }
    }
}
