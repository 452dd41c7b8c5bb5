// The circle's constants: one definition that every file shares.
#pragma once

inline constexpr double kPi = 3.141592653589793;
inline constexpr double kHalfPi = kPi / 2;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kFourPi = 4 * kPi;
