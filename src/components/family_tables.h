// The component tables of the seventeen families, and their generic
// handlers (each answers the common messages from the row of the node's id).
#pragma once

#include "engine/core/component_row.h"
#include "engine/core/menu_tables.h"

// Declares a family table, a menu of component ids, a MenuTable and a handler for each of
// seventeen families. The two digits in a family name run through the same pairs as the counts in
// the menu names, such as 23 and 2in3out. The definitions need these extern declarations in view,
// because a const object at namespace scope is otherwise private to its own source file and other
// files fail to link.
extern const FamilyTable kF11Family, kF12Family, kF13Family, kF14Family;  // one input
extern const FamilyTable kF21Family, kF22Family;                          // planar
extern const FamilyTable kF23Family, kF24Family, kF25Family;              // planar colour
extern const FamilyTable kF31Family, kF32Family, kF33Family;              // spatial
extern const FamilyTable kF34Family;                                      // spatial colour
extern const FamilyTable kF41Family, kF42Family, kF43Family, kF44Family;  // four inputs

// Each family's component menu (component ids in menu order), defined beside
// its table; the family table points at it.
extern const uint8_t gMap_1in1out[63], gMap_1in2out[12], gMap_1in3out[18], gMap_1in4out[18];
// The bound is part of an array's type, so adding or removing a menu entry means changing the
// number here and at the definition together.
extern const uint8_t gMap_2in1out[66], gMap_2in2out[63], gMap_2in3out[54], gMap_2in4out[66], gMap_2in5out[33];
// Entries are single bytes, so a menu can name only component ids from 0 to 255.
extern const uint8_t gMap_3in1out[69], gMap_3in2out[51], gMap_3in3out[66], gMap_3in4out[63];
extern const uint8_t gMap_4in1out[12], gMap_4in2out[39], gMap_4in3out[39], gMap_4in4out[21];
extern const MenuTable kMenu_1in1out, kMenu_1in2out, kMenu_1in3out, kMenu_1in4out, kMenu_2in1out,
    kMenu_2in2out, kMenu_2in3out, kMenu_2in4out, kMenu_2in5out, kMenu_3in1out, kMenu_3in2out,
    kMenu_3in3out, kMenu_3in4out, kMenu_4in1out, kMenu_4in2out, kMenu_4in3out, kMenu_4in4out;

// The handlers share one signature, so a single function-pointer type can hold any of them; a
// changed parameter has to be changed in all seventeen.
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
