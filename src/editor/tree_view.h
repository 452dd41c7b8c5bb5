// The tree view: the edited tree drawn as structure icons joined by links,
// with the row of master-input cells along its top, and what lies under a
// point (inlets, outlets, matrix cells, their help texts). Everything here
// draws on a cairo context and reads the tree, so the view and the
// connection dialog draw the same pixels with or without a window.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>

#include "colour/palette.h"
#include "platform/geometry.h"
#include "ui/toolkit/item_records.h"

struct gfunc;
struct smalltree;
struct e_uiteminfos;

// Cells of the master-input row: 8 in the main tree, 12 in a compiled tree
// under edit (its four holder inputs first).
inline constexpr short kMainMatrixCells = 8;
inline constexpr short kCompiledMatrixCells = 12;
inline constexpr short kMatrixPitch = 17;
// A node's box in the view (the structure icon is 44 × 44 on its 48 grid).
inline constexpr short kNodeBox = 30;
inline constexpr short kStructIcon = 44;
inline constexpr short kStructGrid = 48;

// Inlets and outlets as the view counts them: a family code that names no
// family counts two inputs and five outputs.
int view_inputs(short type);
int view_outputs(short type);

// Where inlet or outlet k (1-based) of n lies from the node's centre line;
// 0 for a k outside 1..n.
int port_offset(int n, int k);
// Which of n zones (1..n) the offset d from the centre line falls in.
short port_zone(int n, int d);
// The inlet (1..4) or outlet (1..5) of the node under the horizontal position x.
short getsoninletHit(const gfunc* node, short x);
short getfatheroutletHit(const gfunc* node, short x);

// The selector of matrix cell `cell`: cell + 6 in the main tree; in a
// compiled tree cell + 14 for cells 0..3 and cell + 2 for the others.
short getinmatrixvalue(bool isCompiled, short cell);
// Whether the cell can be hit: compiled-tree input cells beyond the holder's
// input count cannot.
bool matrix_cell_enabled(bool isCompiled, short cell, short inputCount);
// The hit test of a free-standing matrix at origin (also the view's row,
// whose origin is (top + 1, centre − 42)): the cell index, or −1. The item
// is not read.
short KVui_Hit_inmatrix(e_uiteminfos* item, Point where, Point origin, bool isCompiled, short inputCount);
// The view's matrix origin for the view rectangle.
Point tree_matrix_origin(Rect view);

// The help text of a selector in a master-input mode (Mac Roman); empty
// where the selector says nothing in that mode.
std::string matrix_comment(bool isCompiled, short selector, short mode);
// Writes matrix_comment for the world's master-input mode into the
// application's shared text buffer (emptied first).
void getinmatrixcomment(bool isCompiled, short selector);

// Nodes that draw no matrix row: the f11 "Iterations" and the three
// "Set Constant" components (f11, f12, f13). The connection chooser asks the same.
bool node_shows_matrix(const gfunc* node);

// The negated interface icon of a component: −(family base + id), −127 for
// the holder and any id above 126.
short getTileIcon(short family, short id);

// The family's 44 × 44 structure icon cut from "structlist.png" (loaded on
// first use and kept; a failed load is tried again next time), as a new
// image the caller releases; null without the sheet. At a scale of 2 or
// more it comes from "structlist@2x.png" where there is one (device scale 2).
cairo_surface_t* LoadStructImage(short family, int scale = 1);
// Drops the kept sheet (tests that move the resources folder).
void forget_struct_sheet();

// One matrix cell: label 0..3 "i1".."i4", 4..7 "X".."W", 8..11 "A1".."A4".
void drawmatrixitem(cairo_t* ctx, Rect cell, short label, bool highlighted, bool enabled);
// A free-standing matrix at origin, the cell `selected` highlighted.
void KVui_Draw_inmatrix(cairo_t* ctx, Point origin, short selected, bool isCompiled, short inputCount);
// The links of a node's inlets to its fathers' outlets, in the colour.
void KVui_Drawlink(cairo_t* ctx, const gfunc* node, normalcolor colour);
// The links of a node's inlets to the matrix cells of its selectors.
void drawinmatrix_link(cairo_t* ctx, const gfunc* node, Point origin, bool isCompiled, bool selected);
// One node's icons: mode 0 plain, 1 selected (green), 2 second selection (red).
void KVui_DrawFuncIcon(cairo_t* ctx, const gfunc* node, short mode);
// The shading markers of a node of the world's main tree.
void KVarb_DrawSShaderIcon(cairo_t* ctx, smalltree* tree, const gfunc* node);
// The whole tree, laid out in the view rectangle first.
void KVui_DrawTree(cairo_t* ctx, smalltree* tree, Rect view, bool isCompiled, short inputCount);

// The node whose 30 × 30 box holds the point, the later node winning; −1.
short tree_node_at(const smalltree* tree, Point p);
