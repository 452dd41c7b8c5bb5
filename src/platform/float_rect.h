// A drawing rectangle in a context's own coordinates: origin and size, as
// the drawing services take it by value.
#pragma once

struct FloatRect {
    float x;
    float y;
    float width;
    float height;
};
