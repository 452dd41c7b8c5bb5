// Small node services: binding picture components to their input record,
// presetting outputs, and the editor's son lookup, relinking and
// colour-only marking.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

struct smalltree;

inline constexpr uint32_t kPictGuard = 268435455;  // 0x0FFFFFFF

// A picture component's descriptor of its picture, kept in its work area.
struct pictinfos {
    void* base;          // null when there is no picture
    uint32_t rowBytes;
    uint16_t width;
    uint16_t height;
    uint32_t guardA;     // both kPictGuard
    uint32_t guardB;
    double scaleA;       // both height / 2π × parameter 1
    double scaleB;
    uint8_t grey8;       // the picture is 8-bit grey
    uint8_t borrowed;    // 'xsrc'
    uint8_t alpha;       // the picture's alpha mode
    uint8_t movie;       // the record holds a movie
};

// The evaluation list and the picture descriptor each fit the work area
// with room to spare for the component's own fields after them.
static_assert(sizeof(sfuncEvalList) + sizeof(double) <= kWorkAreaBytes);
static_assert(sizeof(pictinfos) + sizeof(double) <= kWorkAreaBytes);

// Clamps the node's slot to 0..7, points the node at that input record of
// its world and describes the record's picture in info.
void prepare_pictmovie_input(gfunc* node, pictinfos* info);

// Outputs 1 to 3 := value and outputs 4 and 5 := −value, every lane and sample.
void KV_assignoutputvalues(gfunc* node, double value);

// The nodes (at most 6, in array order) that take node as a father; the
// flag has no effect. Returns their number.
int arb_findSons(smalltree* tree, gfunc* node, int flag, gfunc** sons);

// Nodes after from that take from as a father take to instead.
void arb_reconnect(smalltree* tree, gfunc* from, gfunc* to);

// Writes value into the evaluation flag of the nodes below node; a
// four-input son ends the marking of the remaining sons.
void propagateEvalflag(smalltree* tree, gfunc* node, unsigned char value);
