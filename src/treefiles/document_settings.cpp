/*
 * Turns the world's settings into bytes of the document record and back, seeking to fixed offsets
 * and then moving through runs of adjacent fields. The writer and reader must agree on the order
 * and width of each run, since one field of the wrong size shifts all that follow until the next
 * seek. The writer stores most values as they stand, so the reader does most of the range
 * checking. It changes the world as it goes, and only the permutation is checked as a whole before
 * it replaces the old one.
 */
#include "treefiles/document_settings.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <numbers>
#include <string>

#include "colour/palette_io.h"
#include "engine/animation/camera_path.h"
#include "engine/shading/colour_functions.h"
#include "engine/animation/keyframe_image.h"
#include "engine/core/world_tables.h"
#include "platform/error_report.h"
#include "platform/numeric.h"

namespace {

constexpr double kNtscRate = 29.97;

// One axis of the view: a pair that is (0, 0) or not finite is the default;
// so is a pair the render cannot map pixels onto (equal bounds, or bounds
// whose distance overflows), which is said. All but a pair of zeros (the
// default of old documents) count as repairs.
int read_view_pair(ByteReader& r, double* lo, double* hi) {
    const double a = r.f64();
    const double b = r.f64();
    const bool unset = !std::isfinite(a) || !std::isfinite(b) || (a == 0.0 && b == 0.0);
    // Two finite bounds can still fail here: −1e308 and 1e308 lie 2e308 apart, which overflows to
    // infinity.
    if (unset || a == b || !std::isfinite(b - a)) {
        if (!unset) KV_report_warning("The document's view had no usable size and was reset to the default view.");
        *lo = -std::numbers::pi;
        *hi = std::numbers::pi;
        return a == 0.0 && b == 0.0 ? 0 : 1;
    }
    *lo = a;
    *hi = b;
    return 0;
}

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

bool permutation_is_valid(std::span<const uint32_t> perm) {
    if (perm.size() != static_cast<size_t>(kPermSize)) return false;
    std::bitset<kPermSize> seen;
    for (uint32_t v : perm) {
        // The range test must come first, because the bitset's [] does not check its index. With
        // exactly kPermSize entries, all in range and none repeated, no value can be missing, so
        // no final count is needed.
        if (v >= static_cast<uint32_t>(kPermSize) || seen[v]) return false;
        seen[v] = true;
    }
    return true;
}

void arb_writeArbreMisc(sfuncSystem* world, ByteWriter& w) {
    const AnimationRecord& a = world->anim;
    w.seek(docoff::kView);
    w.f64(world->viewX0);
    w.f64(world->viewX1);
    w.f64(world->viewY0);
    w.f64(world->viewY1);
    // The clamp keeps the loop inside the key array and makes the stored count match the keys
    // written.
    const int keyCount = std::clamp<int>(a.keyCount, 0, kMaxKeys);
    w.i16(a.currentKey);
    w.i16(static_cast<int16_t>(keyCount));
    for (int k = 0; k < keyCount; ++k) write_keyframe(w, a.keys[k]);
    // Fewer keys than the maximum end short of this offset, so the position has to be set again.
    w.seek(docoff::kWidth);
    w.u32(720);
    w.u32(480);
    w.u32(static_cast<uint32_t>(a.frameCount));
    // The rate is stored as its whole part, with a flag for NTSC's 29.97.
    const bool ntsc = std::fabs(a.frameRate - kNtscRate) < 0.005;
    // 29.97 is stored as 29 with flag 1, and 30 as 30 with flag 0.
    w.i16(static_cast<int16_t>(std::clamp(sat_trunc_i32(a.frameRate), -32768, 32767)));
    w.u16(ntsc ? 1 : 0);
    w.u8(a.straightPath);
    w.u8(a.constantSpeed);
    w.u8(a.easing);
    w.u8(static_cast<uint8_t>(a.mode & 0xFF));
    w.u8(a.follow);
    w.seek(docoff::kFreeTimeStep);
    w.u16(static_cast<uint16_t>(world->timeCyclePeriod));
    // Fills the old play mode field, so that the time offset lands at 18964.
    w.u16(0);
    w.f64(world->timeOffset);
    write_cpalette(w, world->tables.palette);
    w.u16(static_cast<uint16_t>(world->paletteIndex));
    w.u16(static_cast<uint16_t>(world->colorFuncIndex));
    w.u16(static_cast<uint16_t>(world->depthCueMode));
    w.i16(world->keptIdA);
    w.i16(world->keptIdB);
    w.u8(world->keptByte);
    w.u8(world->globalShading);
    for (const normalcolor& c : world->shadingColours) write_normalcolor(w, c);
    w.u16(world->soundMode);
    w.u16(static_cast<uint16_t>(world->lanes[0].fractal.octaves));
    w.seek(docoff::kOutputKinds);
    for (int k = 0; k < 4; ++k) w.u16(world->outputRowKinds[k]);
    w.seek(docoff::kPermutation);
    for (int k = 0; k < kPermSize; ++k) w.u32(world->tables.perm[k]);
}

// Returns how many repairs were made, counting only the two view pairs and the octaves; other
// values are brought into range without being counted.
int arb_readArbreMisc(std::span<const uint8_t> record, sfuncSystem* world, short keysMode,
                      short readPermutation) {
    int repairs = 0;
    ByteReader r(record);
    r.seek(docoff::kView);
    repairs += read_view_pair(r, &world->viewX0, &world->viewX1);
    repairs += read_view_pair(r, &world->viewY0, &world->viewY1);

    r.seek(docoff::kPaletteIndex);
    // The comparison is unsigned, so a stored −1 reads as 65535 and becomes the last library
    // palette.
    world->paletteIndex = static_cast<int16_t>(std::min<uint16_t>(r.u16(), kLibraryPalettes - 1));
    const auto colourFunction = static_cast<short>(r.u16());
    r.seek(docoff::kPalette);
    read_cpalette(r, &world->tables.palette);
    // Called once the document's palette is in the world, which is why the number was read ahead
    // and held.
    arb_setColorfunc(world, colourFunction, true);
    r.seek(docoff::kDepthCueMode);
    world->depthCueMode = static_cast<int16_t>(std::min<uint16_t>(r.u16(), 3));
    world->keptIdA = r.i16();
    world->keptIdB = static_cast<int8_t>(r.i16());
    world->keptByte = r.u8();
    world->globalShading = r.u8() != 0 ? 1 : 0;
    for (normalcolor& c : world->shadingColours) c = read_normalcolor(r);
    world->soundMode = r.u16() == 1 ? 1 : 0;
    const uint16_t octaves = r.u16();
    world->lanes[0].fractal.octaves = lane_octave_setting(octaves);
    if (octaves != uint16_t(world->lanes[0].fractal.octaves)) ++repairs;

    r.seek(docoff::kFreeTimeStep);
    const uint16_t step = r.u16();
    // Capped to stay positive in 16 signed bits: 40000 becomes 32767.
    world->timeCyclePeriod = static_cast<int16_t>(step == 0 ? kDefaultFreeTimeStep : std::min<uint16_t>(step, 32767));
    r.skip(2);
    world->timeOffset = finite_or(r.f64(), 0.0);

    AnimationRecord& a = world->anim;
    if (keysMode != 0) {
        a.firstVisibleKey = 0;
        r.seek(docoff::kCurrentKey);
        const int16_t current = r.i16();
        a.keyCount = static_cast<int16_t>(std::clamp<int>(r.i16(), 0, kMaxKeys));
        // With no keys the upper bound is 0 rather than −1, which would be an invalid range for
        // clamp. With 5 keys, a stored 9 becomes 4.
        a.currentKey = static_cast<int16_t>(std::clamp<int>(current, 0, std::max(0, a.keyCount - 1)));
        int raised = 0;
        for (int k = 0; k < a.keyCount; ++k) {
            read_keyframe(r, &a.keys[k]);
            // A camera narrower than the floor gives a view the render cannot
            // map; 0 is a camera never set, which the floor serves silently.
            if (a.keys[k].halfWidth != 0.0 && a.keys[k].halfWidth < kMinHalfWidth) {
                a.keys[k].halfWidth = kMinHalfWidth;
                ++raised;
            }
        }
        if (raised > 0)
            KV_report_warning(std::to_string(raised) + " keyframe cameras were narrower than the smallest view and were widened.");
        // The key loop stops at a place that depends on the key count, hence the seek.
        r.seek(docoff::kFrameRate);
        const int16_t whole = r.i16();
        const uint16_t ntsc = r.u16();
        const uint8_t straight = r.u8();
        const uint8_t constant = r.u8();
        const uint8_t easing = r.u8();
        const uint8_t mode = r.u8();
        const uint8_t follow = r.u8();
        if (keysMode == 1) {
            // The flag counts only from 29 up: 29 with the flag gives 29.97, while 25 with it
            // stays 25.
            a.frameRate = (whole >= 29 && ntsc) ? kNtscRate : static_cast<double>(whole);
            a.mode = mode;
        }
        a.straightPath = straight;
        a.constantSpeed = constant;
        a.easing = easing;
        a.follow = follow;
    }
    r.seek(docoff::kFrameCount);
    // Clamped while still unsigned, so a count above INT32_MAX becomes INT32_MAX instead of
    // turning negative; 3 becomes 10.
    a.frameCount = static_cast<int32_t>(std::clamp<uint32_t>(r.u32(), kMinFrameCount, INT32_MAX));
    if (!(a.frameRate >= 1.0)) a.frameRate = 1.0;  // also catches NaN

    if (readPermutation) {
        r.seek(docoff::kPermutation);
        uint32_t perm[kPermSize];
        // Read into a local array, so a damaged or short table leaves the world's own untouched.
        for (uint32_t& v : perm) v = r.u32();
        if (r.ok() && permutation_is_valid(perm)) {
            std::copy(std::begin(perm), std::end(perm), world->tables.perm);
            // The extra last entry repeats the first, so a lookup at index kPermSize wraps round
            // to entry 0. It is not stored in the record and must be set again here.
            world->tables.perm[kPermSize] = perm[0];
            arb_compRndVecTable(world);
        } else {
            KV_report_warning("The document's noise table is damaged; the current one is kept.");
        }
    }
    return repairs;
}
