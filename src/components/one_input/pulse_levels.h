// The pulse procedures of " Tech Waves #" and " Variable Steps #": each gives
// the level of a whole cell i (only TW_pulsRStepB also reads the position
// x), and the two components blend from one cell's level to the next.
#pragma once

#include <cstdint>

#include "noise/kv_tables.h"

using PulseProc = double (*)(const KVtables* tables, int32_t i, double x);

double TW_pulsA(const KVtables* t, int32_t i, double x);
double TW_pulsB(const KVtables* t, int32_t i, double x);
double TW_pulsSaw(const KVtables* t, int32_t i, double x);
double TW_pulsC(const KVtables* t, int32_t i, double x);
double TW_pulsSP(const KVtables* t, int32_t i, double x);
double TW_pulsAlt(const KVtables* t, int32_t i, double x);
double TW_pulsRPeriodic8(const KVtables* t, int32_t i, double x);
double TW_pulsRPeriodic16(const KVtables* t, int32_t i, double x);
double TW_pulsRnd(const KVtables* t, int32_t i, double x);
double TW_pulsRStep(const KVtables* t, int32_t i, double x);
double TW_pulsRStepB(const KVtables* t, int32_t i, double x);
double TW_pulsRStepC(const KVtables* t, int32_t i, double x);

// The next cell, i + 1, wrapping from the top cell to the bottom one instead
// of overflowing (the bits below the top are those of i + 1).
inline int32_t next_cell(int32_t i, int32_t by = 1) {
    return static_cast<int32_t>(static_cast<uint32_t>(i) + static_cast<uint32_t>(by));
}

// The blend of the two components: u = x·frequency split into cell i and
// fraction; the level moves from P(i) to P(i + 1) within the first 1/S of
// the cell with a smoothstep, the result scaled by A.
double interpolated_pulse(const KVtables* tables, PulseProc P, double u, double A, double S);
