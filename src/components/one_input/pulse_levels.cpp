/*
 * Computes pulse and staircase levels for whole cells and blends between neighbouring cells. The
 * fixed patterns and the periodic random ones mask the low bits of the cell number, which keeps
 * them periodic through negative cells too. The other random procedures hash the cell or its group
 * through the permutation table, so a cell gives the same level on every call with the same
 * tables.
 */
#include "components/one_input/pulse_levels.h"

#include "components/one_input/cell_hash.h"

namespace {

const uint32_t* perm(const KVtables* t) { return t->perm; }

// The random choice of the step procedures, shared by groups of eight cells.
int32_t step_choice(const KVtables* t, int32_t i) {
    // Dropping three bits gives cells 0..7 one choice; the bits from 11 up vary groups whose
    // masked index is equal. The unsigned sum cannot overflow for negative cells.
    return static_cast<int32_t>(perm(t)[(static_cast<uint32_t>(i >> 11) + perm(t)[(i >> 3) & 1023]) & 1023] & 7);
}

}  // namespace

double TW_pulsA(const KVtables*, int32_t i, double) { return (i & 1) ? 1.0 : -1.0; }

double TW_pulsB(const KVtables*, int32_t i, double) {
    switch (i & 3) {
        case 1: return 1.0;
        case 3: return -1.0;
        default: return 0.0;
    }
}

double TW_pulsSaw(const KVtables*, int32_t i, double) {
    switch (i & 3) {
        case 0: return -1.0;
        case 1: return -0.33333333;
        case 2: return 0.33333333;
        default: return 1.0;
    }
}

double TW_pulsC(const KVtables*, int32_t i, double) {
    const int32_t r = i & 7;
    return r == 0 ? 1.0 : (r == 4 ? -1.0 : 0.0);
}

// The low level is -1/15, so the sixteen cells average to zero.
double TW_pulsSP(const KVtables*, int32_t i, double) { return (i & 15) == 0 ? 1.0 : -0.06666666666666667; }

double TW_pulsAlt(const KVtables*, int32_t i, double) {
    const int32_t r = i & 15;
    if (r == 8 || r == 9 || r == 10) return 1.0;
    return (i & 3) == 1 ? -0.25 : -0.5;
}

double TW_pulsRPeriodic8(const KVtables* t, int32_t i, double) {
    return perm(t)[perm(t)[i & 7] & 1023] / 512.0 - 1.0;
}

double TW_pulsRPeriodic16(const KVtables* t, int32_t i, double) {
    return perm(t)[perm(t)[i & 15] & 1023] / 512.0 - 1.0;
}

double TW_pulsRnd(const KVtables* t, int32_t i, double) { return cell_hash(t, i) / 512.0 - 1.0; }

double TW_pulsRStep(const KVtables* t, int32_t i, double) {
    switch (step_choice(t, i)) {
        case 0: return i;
        case 1:
        case 2: return i & ~1;
        case 3:
        case 4:
        // Clearing low bits rounds down, also below zero: 13 becomes 12 and -3 becomes -4.
        case 5: return i & ~3;
        default: return i & ~7;
    }
}

double TW_pulsRStepB(const KVtables* t, int32_t i, double x) {
    switch (step_choice(t, i)) {
        case 0: return i;
        case 1: return i & ~7;
        case 2: return i & ~1;
        case 3: return (i & ~1) + 0.37;
        case 4: return (i & ~3) - 1.15;
        case 5: return i & ~3;
        case 6: return (i & ~3) + 1.37;
        // Returning the position itself makes a ramp here instead of a flat step.
        default: return x;
    }
}

double TW_pulsRStepC(const KVtables* t, int32_t i, double) {
    const uint32_t a = perm(t)[(i >> 2) & 1023];
    const int32_t v = static_cast<int32_t>(perm(t)[(static_cast<uint32_t>(i >> 10) + a) & 1023]);
    const double c = (i & ~3) + (v - 512) / 256.0;
    if ((v & 1) == 0) return c;
    // An odd v may split the four cells into pairs: v = 769 gives c ≈ 13.004 for cells 12..15,
    // while d ≈ 12.502 for 12 and 13 is lower and wins; for 14 and 15 d ≈ 14.502, so c stays.
    const double d = (i & ~1) + 0.5 * (v - 512) / 256.0;
    return d < c ? d : c;
}

double interpolated_pulse(const KVtables* tables, PulseProc P, double u, double A, double S) {
    const int32_t i = cell_index(u);
    const double a = P(tables, i, u);
    const double b = P(tables, next_cell(i), u);
    if (a == b) return A * a;
    const double t = clamped_fraction(u, i) * S;
    // Smoothstep, held at 0 and 1 outside the transition: fraction 0.25 with S = 2 gives t = 0.5
    // and w = 0.5, halfway between the levels.
    const double w = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t * t * (3.0 - 2.0 * t));
    return A * (a + w * (b - a));
}
