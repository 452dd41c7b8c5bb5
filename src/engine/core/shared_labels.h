// Parameter labels shared by the handlers of every component family. Each
// ends with one blank, like every parameter label.
#pragma once

#include "platform/pascal_string.h"

inline constexpr PString kAmpString{"Amplitude "};
inline constexpr PString kFreqString{"Frequency "};
inline constexpr PString kScaleString{"Scale "};
inline constexpr PString kPhaseString{"Phase "};
inline constexpr PString kOffsetString{"Offset "};
inline constexpr PString kOffsetXString{"Offset x "};
inline constexpr PString kOffsetYString{"Offset y "};
inline constexpr PString kOffsetZString{"Offset z "};
inline constexpr PString kSizeString{"Size "};
inline constexpr PString kAmountString{"Amount "};
inline constexpr PString kRadiusString{"Radius "};
inline constexpr PString kRecurseString{"Recursion "};
inline constexpr PString kRotateAngle{"Rotation "};
inline constexpr PString kColorCycle{"Color Cycle "};
inline constexpr PString kRoughness{"Roughness "};
