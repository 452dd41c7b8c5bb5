/*
 * Fills a palette record from a constant table of small recipes, or with random colours when the
 * number lies outside the table. Each recipe entry is either a fixed colour, a fresh random one or
 * a repeat of colour 0, and is resolved in ascending slot order. That order matters, since a
 * repeat reads a slot already written and each random colour advances the shared generator by
 * three draws.
 */
#include "colour/palette_builtins.h"

#include <cstdint>

#include "platform/c_random.h"

namespace {

enum Kind : uint8_t { kFixed, kRandom, kFirstAgain };

struct Entry {
    Kind kind;
    uint8_t red, green, blue;
};

constexpr Entry B = {kFixed, 0, 0, 0};        // black
constexpr Entry W = {kFixed, 255, 255, 255};  // white
constexpr Entry R = {kRandom, 0, 0, 0};       // an opaque random colour
constexpr Entry A = {kFirstAgain, 0, 0, 0};   // colour 0 once more
constexpr Entry C(uint8_t r, uint8_t g, uint8_t b) { return {kFixed, r, g, b}; }

struct Builtin {
    int count;
    Entry colours[10];
};

constexpr Builtin kBuiltins[10] = {
    {2, {B, W}},
    {3, {B, C(0, 0, 255), W}},
    {4, {B, C(255, 0, 0), C(255, 200, 0), W}},
    {5, {B, C(255, 50, 0), C(200, 100, 100), C(150, 180, 200), C(50, 150, 100)}},
    {6, {B, C(0, 50, 0), C(255, 255, 50), C(0, 180, 100), C(255, 150, 250), C(0, 20, 200)}},
    {7, {B, C(250, 50, 0), C(255, 255, 50), C(150, 180, 100), C(50, 150, 250), C(0, 20, 200), B}},
    {8, {B, C(120, 0, 0), C(255, 255, 0), B, B, B, R, B}},
    {9, {R, C(255, 255, 0), R, C(255, 0, 100), R, R, R, R, A}},
    {10, {B, R, R, W, R, R, B, B, R, B}},
    {10, {C(255, 0, 0), C(255, 0, 100), C(255, 0, 200), C(250, 20, 200), C(200, 80, 100), C(150, 100, 200),
          C(100, 200, 255), C(0, 250, 150), C(100, 250, 0), C(255, 0, 0)}},
};

normalcolor random_colour() {
    const uint8_t r = static_cast<uint8_t>(KV_random());
    const uint8_t g = static_cast<uint8_t>(KV_random());
    const uint8_t b = static_cast<uint8_t>(KV_random());
    return {255, r, g, b};
}

}  // namespace

void define_cpalette(cpalette* p, short n) {
    p->colours[0] = gBlack;
    // As unsigned, a negative n becomes large (-1 is 65535), so one comparison keeps it out of the
    // table.
    const uint16_t index = static_cast<uint16_t>(n);
    if (index < 10) {
        const Builtin& b = kBuiltins[index];
        p->count = b.count;
        for (int i = 0; i < b.count; ++i) {
            const Entry& e = b.colours[i];
            switch (e.kind) {
                case kFixed: p->colours[i] = {255, e.red, e.green, e.blue}; break;
                case kRandom: p->colours[i] = random_colour(); break;
                case kFirstAgain: p->colours[i] = p->colours[0]; break;
            }
        }
        return;
    }
    // The remainder keeps the sign of n: 70 gives 6, 64 gives 0 and -70 gives -6, which returns
    // below with only slot 0 written.
    const int16_t count = static_cast<int16_t>(n % 64);
    p->count = count;
    if (count < 0) return;
    // The count is at most 63 here, so the extra colour lands in slot 63 at the furthest, the last
    // of the record.
    for (int i = 0; i <= count; ++i) p->colours[i] = random_colour();  // one beyond the count too
}
