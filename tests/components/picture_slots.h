// Small in-memory pictures in a world's picture/movie input slots, for the
// tests of the picture components. A SlotPictures guard empties the slots
// and frees the component memory of the world's trees (blurred copies) when
// it goes, so the tests leak nothing.
#pragma once

#include <cstdint>

#include "colour/pixel_buffer.h"
#include "engine/core/component_memory.h"
#include "engine/core/pm_input.h"
#include "engine/core/pm_input_services.h"
#include "engine/core/tree_traversal.h"
#include "engine/core/world.h"

// 0xAARRGGBB of pixel (c, r) of the fixture pictures: opaque, every column
// and row different, red, green and blue different from one another.
inline uint32_t fixture_pixel(int c, int r) {
    return 0xFF000000u | uint32_t((20 + 50 * c + 3 * r) & 0xFF) << 16 | uint32_t((40 + 30 * c + 7 * r) & 0xFF) << 8 |
           uint32_t((90 + 11 * c + r) & 0xFF);
}

// Puts a width × height picture in the slot: 32-bit words pixel(c, r) with the
// alpha code given, or (depth 8) the red byte of each as grey.
template <typename F>
inline PMinput* put_picture(sfuncSystem* w, int slot, unsigned width, unsigned height, int depth, uint8_t alphaCode,
                            F&& pixel) {
    PMinput& in = w->inputs[slot];
    clear_PMinput(&in);
    if (!QZ_AllocateRenderBuffer(&in.pix, width, height, depth)) return nullptr;
    in.pix.alpha = depth == 8 ? 0 : alphaCode;
    in.kind = kKindOwnedPicture;
    in.frameCount = 0;
    auto* base = static_cast<uint8_t*>(in.pix.base);
    for (unsigned r = 0; r < height; ++r)
        for (unsigned c = 0; c < width; ++c) {
            const uint32_t v = pixel(int(c), int(r));
            if (depth == 8) {
                base[size_t(r) * in.pix.rowBytes + c] = uint8_t(v >> 16);
            } else {
                reinterpret_cast<uint32_t*>(base + size_t(r) * in.pix.rowBytes)[c] = v;
            }
        }
    return &in;
}

inline PMinput* put_fixture_picture(sfuncSystem* w, int slot, unsigned width, unsigned height, int depth = 32,
                                    uint8_t alphaCode = 2) {
    return put_picture(w, slot, width, height, depth, alphaCode, fixture_pixel);
}

// The 32-bit word of pixel (c, r) of a slot's picture.
inline uint32_t slot_word(const PMinput& in, int c, int r) {
    const auto* row = static_cast<const uint8_t*>(in.pix.base) + size_t(r) * in.pix.rowBytes;
    if (in.pix.depth == 8) return 0xFF000000u | uint32_t(row[c]) * 0x010101u;
    return reinterpret_cast<const uint32_t*>(row)[c];
}

struct SlotPictures {
    sfuncSystem* world;
    explicit SlotPictures(sfuncSystem* w) : world(w) {}
    // A small picture in every slot (alternately 32-bit and grey).
    SlotPictures(sfuncSystem* w, unsigned width, unsigned height) : world(w) {
        for (int s = 0; s < kPMInputs; ++s) put_fixture_picture(w, s, width + unsigned(s), height, s % 2 ? 8 : 32);
    }
    ~SlotPictures() {
        arb_TraverseAll(world, arb_TP_deletegfuncauxmem, nullptr);
        for (PMinput& in : world->inputs) clear_PMinput(&in);
    }
    SlotPictures(const SlotPictures&) = delete;
    SlotPictures& operator=(const SlotPictures&) = delete;
};
