// The tree record `smalltree`: up to 32 nodes in evaluation order (by level,
// the output row last) and a header that the tree services and the
// evaluation preparation fill.
#pragma once

#include <cstdint>

#include "engine/core/node.h"

inline constexpr int kMaxChannels = 16;    // output channels of a tree
inline constexpr int kMaxOutputRow = 8;    // output-row kinds kept
inline constexpr int16_t kTreeVersion = 23;
inline constexpr int kTreeNameMax = 31;   // characters of a tree's name

struct smalltree {
    gfunc nodes[kMaxNodes];

    int16_t count;             // nodes in use, 0..32
    int16_t outputLevel;       // level of the output row
    int16_t version;           // 23, written by each preparation
    int16_t keyCount;          // keyframes in use, 0..16
    int16_t keptIdA;           // unique id of the depth-cue node, −1 for none
    int8_t keptIdB;            // unique id of the global-shade node, −1 for none
    uint8_t hasLoops;          // the preparation found a loop
    double* channels[kLanes][kMaxChannels];  // per lane, the output arrays of the tree's channels
    uint8_t channelKinds[kMaxChannels];      // output KindCode of the node supplying each channel
    int16_t loopCounters[kLanes];            // per lane, iteration of the loop being run (0 = reset)
    uint8_t redirectMarks[kLanes];           // per lane, 1 while a looper redirects first-row inputs
    uint8_t outputRowKinds[kMaxOutputRow];   // output KindCode (low byte) of each output-row node
    int16_t masterOutputCount;  // outputs of the master node, 1..5
    int16_t channelCount;       // 0..16
    int16_t holderFeedFlag;     // flag of the tree's last preparation as a compiled tree
    int16_t selected;           // index of the node selected in the editor
    int16_t outputRowCount;     // nodes in the output row
    int16_t masterIndex;        // index of the first output-row node, the master
    uint8_t masterOutputId;     // low byte of the master's unique id
    uint8_t layoutChanged;      // a rebuild changed the output level: lay the view out again
    int16_t secondMarked;       // index of the editor's second marked node, −1 for none
    int16_t soundPathMode;      // the path a tree sound follows: 0 a circle, else a line across the view
    unsigned char name[kTreeNameMax + 1];  // length-prefixed: "Main", or a compiled tree's own name
};
