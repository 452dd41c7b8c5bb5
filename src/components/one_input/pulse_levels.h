// The pulse procedures of " Tech Waves #" and " Variable Steps #": each gives
// the level of a whole cell i (only TW_pulsRStepB also reads the position
// x), and the two components blend from one cell's level to the next.
#pragma once

#include <cstdint>

#include "components/one_input/cell_hash.h"
#include "noise/kv_tables.h"

using PulseProc = double (*)(const KVtables* tables, int32_t i, double x);

// The next cell, i + 1, wrapping from the top cell to the bottom one instead
// of overflowing (the bits below the top are those of i + 1).
inline int32_t next_cell(int32_t i, int32_t by = 1) {
    return static_cast<int32_t>(static_cast<uint32_t>(i) + static_cast<uint32_t>(by));
}

namespace pulse_detail {

inline const uint32_t* perm(const KVtables* t) { return t->perm; }

// The random choice of the step procedures, shared by groups of eight cells.
inline int32_t step_choice(const KVtables* t, int32_t i) {
    return static_cast<int32_t>(perm(t)[(static_cast<uint32_t>(i >> 11) + perm(t)[(i >> 3) & 1023]) & 1023] & 7);
}

}  // namespace pulse_detail


inline double TW_pulsA(const KVtables*, int32_t i, double) { return (i & 1) ? 1.0 : -1.0; }

inline double TW_pulsB(const KVtables*, int32_t i, double) {
    switch (i & 3) {
        case 1: return 1.0;
        case 3: return -1.0;
        default: return 0.0;
    }
}

inline double TW_pulsSaw(const KVtables*, int32_t i, double) {
    switch (i & 3) {
        case 0: return -1.0;
        case 1: return -0.33333333;
        case 2: return 0.33333333;
        default: return 1.0;
    }
}

inline double TW_pulsC(const KVtables*, int32_t i, double) {
    const int32_t r = i & 7;
    return r == 0 ? 1.0 : (r == 4 ? -1.0 : 0.0);
}

inline double TW_pulsSP(const KVtables*, int32_t i, double) { return (i & 15) == 0 ? 1.0 : -0.06666666666666667; }

inline double TW_pulsAlt(const KVtables*, int32_t i, double) {
    const int32_t r = i & 15;
    if (r == 8 || r == 9 || r == 10) return 1.0;
    return (i & 3) == 1 ? -0.25 : -0.5;
}

inline double TW_pulsRPeriodic8(const KVtables* t, int32_t i, double) {
    return pulse_detail::perm(t)[pulse_detail::perm(t)[i & 7] & 1023] / 512.0 - 1.0;
}

inline double TW_pulsRPeriodic16(const KVtables* t, int32_t i, double) {
    return pulse_detail::perm(t)[pulse_detail::perm(t)[i & 15] & 1023] / 512.0 - 1.0;
}

inline double TW_pulsRnd(const KVtables* t, int32_t i, double) { return cell_hash(t, i) / 512.0 - 1.0; }

inline double TW_pulsRStep(const KVtables* t, int32_t i, double) {
    switch (pulse_detail::step_choice(t, i)) {
        case 0: return i;
        case 1:
        case 2: return i & ~1;
        case 3:
        case 4:
        case 5: return i & ~3;
        default: return i & ~7;
    }
}

inline double TW_pulsRStepB(const KVtables* t, int32_t i, double x) {
    switch (pulse_detail::step_choice(t, i)) {
        case 0: return i;
        case 1: return i & ~7;
        case 2: return i & ~1;
        case 3: return (i & ~1) + 0.37;
        case 4: return (i & ~3) - 1.15;
        case 5: return i & ~3;
        case 6: return (i & ~3) + 1.37;
        default: return x;
    }
}

inline double TW_pulsRStepC(const KVtables* t, int32_t i, double) {
    const uint32_t a = pulse_detail::perm(t)[(i >> 2) & 1023];
    const int32_t v = static_cast<int32_t>(pulse_detail::perm(t)[(static_cast<uint32_t>(i >> 10) + a) & 1023]);
    const double c = (i & ~3) + (v - 512) / 256.0;
    if ((v & 1) == 0) return c;
    const double d = (i & ~1) + 0.5 * (v - 512) / 256.0;
    return d < c ? d : c;
}

// The blend of the two components: u = x·frequency split into cell i and
// fraction; the level moves from P(i) to P(i + 1) within the first 1/S of
// the cell with a smoothstep, the result scaled by A. The procedure is a
// template argument so that the evaluation loop calls it directly.
template <PulseProc P>
inline double interpolated_pulse(const KVtables* tables, double u, double A, double S) {
    const int32_t i = cell_index(u);
    const double a = P(tables, i, u);
    const double b = P(tables, next_cell(i), u);
    if (a == b) return A * a;
    const double t = clamped_fraction(u, i) * S;
    const double w = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t * t * (3.0 - 2.0 * t));
    return A * (a + w * (b - a));
}
