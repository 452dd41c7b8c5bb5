// Numbers in names and typed text: numbered names ("UI_" and 128 make
// "UI_128") and decimal text read as a value. Length-prefixed Mac Roman
// strings of at most 255 characters.
#pragma once

#include <cstdint>

// An optional sign and decimal digits as an integer, saturated to the int32
// range; reading stops at the first character that is not a digit. The
// empty text gives 0.
int32_t StringToNum(const unsigned char* text);

// Drops up to four trailing decimal digits of the name, then appends n in
// decimal (a number below 0 appends its sign and digits). The name stays
// within 255 characters.
void ConcatNumber(unsigned char name[256], int32_t n);

// Numbered names with leading zeros: ConcatNumber10 drops up to four
// trailing digits like ConcatNumber and writes at least 2 digits (7 as
// "07"); ConcatNumber100, 1000 and 10000 keep the name's digits, keep at
// most its first 59 characters and write at least 3, 4 and 5 digits. A
// longer number is written whole; the name stays within 255 characters.
void ConcatNumber10(unsigned char name[256], int32_t n);
void ConcatNumber100(unsigned char name[256], int32_t n);
void ConcatNumber1000(unsigned char name[256], int32_t n);
void ConcatNumber10000(unsigned char name[256], int32_t n);

// Drops the trailing zeros of a decimal fraction, and the dot when nothing
// is left after it: "2.500" gives "2.5", "3.000" gives "3", ".0" the empty
// text; a text without a dot is unchanged.
void RemoveDecZeros(unsigned char* text);

// The value as decimal text with `decimals` digits after the dot (0..9;
// fewer than 1 writes the single fraction digit "0"). The value is moved
// 1e-7 away from zero and then truncated, not rounded: 1.999 with 2 gives
// "1.99", -0.001 with 2 gives "-0.00". The integer part saturates in int32
// and a value that is not a number writes 0.
void CExToStr(const double* value, short decimals, unsigned char out[256]);

// Decimal text with "." or "," as separator as a value: "−0,25" gives −0.25,
// "12." gives 12, ".5" gives 0.5, the empty text 0. The integer and fraction
// parts each saturate in int32.
double StrToEx(const unsigned char* text);
