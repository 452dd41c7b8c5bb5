// The connection chooser's rules on records made from the input: any family
// code, unique id, links and selectors for the son and the father (or none),
// any selector and inlet index. Nothing is written past the four inlets, a
// refusal leaves the son byte for byte, and a link is only ever the father's
// id (for an outlet) or −1.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "editor/dialogs/connect_rules.h"

namespace {

int16_t take16(const uint8_t*& p, const uint8_t* end) {
    if (end - p < 2) return 0;
    const int16_t v = int16_t(uint16_t(p[0] << 8 | p[1]));
    p += 2;
    return v;
}

void fill(filegfunc* r, const uint8_t*& p, const uint8_t* end) {
    r->type = take16(p, end);
    r->uid = take16(p, end);
    for (int k = 0; k < 4; ++k) r->fathers[k] = take16(p, end);
    for (int k = 0; k < 4; ++k) r->selectors[k] = take16(p, end);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    struct {
        filegfunc son;
    } g{};
    fill(&g.son, p, end);
    filegfunc father{};
    fill(&father, p, end);
    const bool withFather = p < end && (*p++ & 1);
    const int16_t selector = take16(p, end);
    const int16_t index = take16(p, end);
    const bool disconnect = p < end && (*p++ & 1);
    const bool compiled = p < end && (*p++ & 1);
    const int16_t inputs = take16(p, end);

    const filegfunc before = g.son;
    const filegfunc* f = withFather ? &father : nullptr;
    (void)connect_opening_choice(g.son, f);
    (void)connect_disabled_mask(f, compiled, inputs);
    const ConnectOutcome o = disconnect ? disconnect_inlet(&g.son, index) : connect_inlet(&g.son, f, selector, index);
    // Only the links and selectors of the inlets may change.
    if (g.son.type != before.type || g.son.uid != before.uid || g.son.id != before.id || g.son.slot != before.slot)
        std::abort();
    if (o != ConnectOutcome::kLinked &&
        (std::memcmp(before.fathers, g.son.fathers, sizeof before.fathers) != 0 ||
         std::memcmp(before.selectors, g.son.selectors, sizeof before.selectors) != 0))
        std::abort();
    if (o == ConnectOutcome::kLinked && !disconnect)
        for (int k = 0; k < 4; ++k) {
            if (g.son.selectors[k] == before.selectors[k] && g.son.fathers[k] == before.fathers[k]) continue;
            const bool outlet = g.son.selectors[k] >= 1 && g.son.selectors[k] <= 5;
            if (g.son.fathers[k] != (outlet ? father.uid : int16_t(-1))) std::abort();
        }
    return 0;
}
