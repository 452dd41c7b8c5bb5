// Frequency or wavelength (range class 2): in option mode 0 the frequency
// parameter P gives the frequency c·P with the component's factor c; in
// mode 1 P is a wavelength and the frequency is 1/(50·P), or 1000 when
// 50·P ≤ 0.001. When the user switches modes (message 10) P is rewritten
// from the frequency of the last preparation, so the picture stays.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

inline constexpr uint8_t kFrequencyModes = 2;  // the range class these components set (list 2124)

// The frequency of P in the mode (any non-zero mode is the wavelength mode).
double option_frequency(double p, uint8_t mode, double c);

// The P that gives frequency f in the mode. A frequency of 0 has no
// wavelength: P stays p, the parameter as it was (the largest finite
// wavelength would put the slider far past its end).
double option_frequency_parameter(double f, uint8_t mode, double c, double p);

// Message 6: a non-zero mode stays as 1.
inline void keep_frequency_mode(gfunc* node) { node->optionMode = node->optionMode != 0 ? 1 : 0; }

// The three messages of a frequency-or-wavelength component whose work area
// keeps the frequency in *freq: 6 keeps a non-zero mode as 1, 8 prepares the
// frequency from p3 with factor c, 10 rewrites p3 so the frequency stays.
void frequency_option_messages(gfunc* node, short message, double c, double* freq);

// Messages 4 and 5 of a component whose frequency slider runs 0..hi while P
// is a wavelength (the row's range holds in mode 0): p3 = hi·s and back.
void wavelength_slider(gfunc* node, short message, double* c, double hi);
