// The octave settings a component may change on its lane for one block:
// the shift multiplier, the rotation, the lacunarity, the band-limit
// divisor and the two host pointers. The guard keeps them when it is made
// and puts them back when it goes out of scope, on every return path, so a
// component never leaves its lane with settings the next node did not ask
// for. The octave count is not among them: components only read it.
#pragma once

#include "noise/fractals_info.h"

class LaneSettingsGuard {
public:
    explicit LaneSettingsGuard(fractalsinfos& lane)
        : lane_(lane),
          shiftmul_(lane.shiftmul),
          rotsin_(lane.rotsin),
          rotcos_(lane.rotcos),
          lacunarity_(lane.lacunarity),
          bandlimit_(lane.bandlimit),
          colors_(lane.colors),
          extra_(lane.extra) {}
    ~LaneSettingsGuard() {
        lane_.shiftmul = shiftmul_;
        lane_.rotsin = rotsin_;
        lane_.rotcos = rotcos_;
        lane_.lacunarity = lacunarity_;
        lane_.bandlimit = bandlimit_;
        lane_.colors = colors_;
        lane_.extra = extra_;
    }
    LaneSettingsGuard(const LaneSettingsGuard&) = delete;
    LaneSettingsGuard& operator=(const LaneSettingsGuard&) = delete;

private:
    fractalsinfos& lane_;
    double shiftmul_, rotsin_, rotcos_, lacunarity_, bandlimit_;
    void* colors_;
    const double* extra_;
};

// The same for a component that also runs a driver with an octave count of
// its own: the lane's count is put back too.
class LaneOctaveSettingsGuard : public LaneSettingsGuard {
public:
    explicit LaneOctaveSettingsGuard(fractalsinfos& lane) : LaneSettingsGuard(lane), lane_(lane), octaves_(lane.octaves) {}
    ~LaneOctaveSettingsGuard() { lane_.octaves = octaves_; }

private:
    fractalsinfos& lane_;
    int16_t octaves_;
};
