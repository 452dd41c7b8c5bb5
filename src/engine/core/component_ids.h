// The few components the engine names itself: the ids a node takes when its
// family changes under it, which no row can say because they are about a
// pair of families. Everything else the engine knows of a component is a
// fact of its row (ComponentRow::facts).
#pragma once

#include <cstdint>

inline constexpr int16_t kF31PackId = 27;        // " Pack" of f31, the spatial packer
inline constexpr int16_t kF41PackId = 0;         // f41's packer, the twin of f31's
inline constexpr int16_t kF41MixId = 1;          // what any other f31 component becomes in f41
inline constexpr int16_t kF23PackedLerpId = 6;   // what an f23 node reading packed inputs becomes
inline constexpr int16_t kF33PackedLerpId = 9;   // the same in f33
inline constexpr int16_t kSplitterId = 5;        // the id f13 and f14 nodes take on a family change
inline constexpr int16_t kF25MirrorId = 8;       // the id every node takes on becoming f25
