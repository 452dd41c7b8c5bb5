// The component registry: binds a node to the component named by its family
// type code and component id, sets the family's shape codes, and by mode the
// component's defaults, keyframe copies and parameter range classes. Also
// the family sizes and the two conversions between input links and the
// unique ids of the file form.
#pragma once

#include <cstdint>

#include "engine/core/component_row.h"
#include "engine/core/node.h"

struct smalltree;

// Binds the node to component (type, id). Mode 0 (or any positive mode but
// 1) sets the defaults and copies them into all 16 keyframe triples; mode 1
// sets the defaults and keeps the keyframes; a negative mode binds only and
// keeps the parameters. An unknown id binds the family default and keeps the
// id (f25 rewrites it to 8). A type that names no family gets a neutral pair
// (evaluates to 0.0, ignores messages), no message is sent, and the result
// is 0; 1 otherwise.
short setFunc(gfunc* node, short type, short id, short mode);

// The binding step alone (family fields and function pointers) for f11; for
// the two-output families f12, f22, f32, f42; the three-output families f13,
// f23, f33, f43; the four-output families f14, f24, f34, f44. A type outside
// the entry's group gets the neutral pair and the result 0.
short setFunc11(gfunc* node, short id);
short setFunc2o(gfunc* node, short type, short id);
short setFunc3o(gfunc* node, short type, short id);
short setFunc4o(gfunc* node, short type, short id);

// setFunc over a given family table (the node's type becomes the table's).
// setFunc runs the same steps over the program's tables.
short setFunc_table(gfunc* node, const FamilyTable& family, short id, short mode);

// Number of component ids of a family (the holder not counted); 1 for a
// type that names no family.
short getTypedFuncEntries(short type);

// The table of a family, or null for a type that names none.
const FamilyTable* family_table(short type);

// The row that binding (type, id) uses, or null for a type that names no
// family. bound_row gives the row of a bound node.
const ComponentRow* registry_row(short type, short id);
inline const ComponentRow* bound_row(const gfunc* node) { return registry_row(node->type, node->id); }

// The facts (ComponentFact bits) of component (type, id): 0 for a type that
// names no family and for an id that names no row of it (such an id binds the
// family default, but is not that component).
uint32_t component_facts(short type, short id);
inline bool component_has(short type, short id, uint32_t fact) { return (component_facts(type, id) & fact) != 0; }
inline bool component_has(const gfunc* node, uint32_t fact) { return component_has(node->type, node->id, fact); }

// The component memory a node of (type, id) owns, for the free rule of the
// tree services. Holders and ids that name no component own none.
ComponentMemory component_memory(short type, short id);

// The file form of the node's links: the unique id of each input's father,
// −1 for an unconnected input and for every input the family lacks.
void func_convertfatherRef(gfunc* node, short ids[kMaxInputs]);

// The inverse: each of the four links becomes the node of the tree with that
// unique id (null when none has it), or null for a negative id.
void func_getfathers(smalltree* tree, gfunc* node, const short ids[kMaxInputs]);
