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

// Decimal text with "." or "," as separator as a value: "−0,25" gives −0.25,
// "12." gives 12, ".5" gives 0.5, the empty text 0. The integer and fraction
// parts each saturate in int32.
double StrToEx(const unsigned char* text);
