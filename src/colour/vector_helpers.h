// Helpers on plain arrays of numbers: animation envelopes and keyframe
// curves, the multi-value interface items, and the general clear routine.
// Counts are signed; a count of 0 or less does nothing unless said otherwise.
#pragma once

#include <cstdint>

// Element-wise, in place.
void dvector_Set(double* v, int n, double value);
void dvector_Zero(double* v, int n);
void dvector_Scale(double* v, int n, double f);
void dvector_Add(double* v, int n, double k);
void dvector_MulAdd(double* v, int n, double a, double b);  // v = a·v + b
void dvector_MinMax(double* v, int n, double lo, double hi);  // clamp, hi tested first

// Conversions between stored arrays and normalised doubles.
void fVector_2_dvector(const float* src, double* dst, int n, double lo, double hi);   // (src − lo)/(hi − lo)
void dvector_2_fVector(const double* src, float* dst, int n, double lo, double hi);   // (hi − lo)·src + lo
void sVector_2_dvector(const short* src, double* dst, int n, double lo, double hi);   // (src − lo)/(hi − lo)
void dvector_2_sVector(const double* src, short* dst, int n, double lo, double hi);   // low 16 bits, truncated

// Clears n 16-bit words (2·n bytes) from p; p needs only 2-byte alignment.
void sVector_Zero(void* p, int n);

// Rotates n words forward by k places: the word at i moves to (i + k) mod n
// (a true modulo, so any k works). Unchanged when no temporary block can be had.
void sVector_Offset(short* v, int n, int k);

// Reverses n values; unchanged when no temporary block can be had.
void dvector_Reverse(double* v, int n);

// A new zero-filled block of n doubles, released with std::free; null when
// memory is short or n < 1.
double* dVector_ALLOCATE(int n);

// Smooths n values of src into dst (different arrays): a 1-2-1 filter for a
// radius below 2, else a Gaussian of radius min(radius, 64); with wrap the
// table is cyclic, without it the ends are held.
void smoothtable(const double* src, double* dst, int radius, int n, bool wrap);

// Spreads an envelope of m points linearly over n outputs, the first output
// taking the first point and the last the last (one output takes env[0]).
void dvector_Envelope(double* out, int n, const double* env, int m);

// Resamples nsrc values into ndst (src and dst may be the same array).
// Unchanged when a count is 0 or less, or when the copy needed for the
// in-place case cannot be had.
void dvector_resample(const double* src, double* dst, int nsrc, int ndst);
