// The component tables of the seventeen families, and their generic
// handlers (each answers the common messages from the row of the node's id).
#pragma once

#include "engine/core/component_row.h"

extern const FamilyTable kF11Family, kF12Family, kF13Family, kF14Family;  // one input
extern const FamilyTable kF21Family, kF22Family;                          // planar
extern const FamilyTable kF23Family, kF24Family, kF25Family;              // planar colour
extern const FamilyTable kF31Family, kF32Family, kF33Family;              // spatial
extern const FamilyTable kF34Family;                                      // spatial colour
extern const FamilyTable kF41Family, kF42Family, kF43Family, kF44Family;  // four inputs

void f11_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f12_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f13_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f14_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f21_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f22_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f23_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f24_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f25_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f31_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f32_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f33_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f34_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f41_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f42_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f43_family_handler(gfunc* node, short message, double* a, double* b, double* c);
void f44_family_handler(gfunc* node, short message, double* a, double* b, double* c);
