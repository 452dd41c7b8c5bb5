// The keyframe store: up to 16 keyframes in the world's animation record
// (camera and palette) with one parameter triple per key in every node, and
// the operations that add, write, insert, delete, extrapolate and resample
// them. Every operation refuses (returns 0 and changes nothing) a key index
// outside its range and a key count outside 0..16; 1 is success.
#pragma once

#include <cstdint>

#include "engine/animation/animation_record.h"
#include "engine/core/node.h"

struct smalltree;
struct sfuncSystem;

// True for a key count that indexes the store safely.
inline bool valid_key_count(int count) { return count >= 0 && count <= kMaxKeys; }

// Mode 1, 600 frames at 25 per second, the option bytes and the strip's
// first visible key 0, no keys, every key unused, no icons. The current key
// is kept.
void Anim_Init(AnimationRecord* anim);

// Writes keyframe [key count] from the current state and counts it; the
// main tree's key count follows.
short Anim_Add_KeyFrame(sfuncSystem* world);

// Keyframe k := the view's camera and the current palette; every node
// (inner trees included) stores its parameters as triple k.
short Anim_Write_KeyFrame(sfuncSystem* world, short k);

// Keyframe k := the view's camera and the current palette; triples unchanged.
short Anim_Write_KeyFrameView(sfuncSystem* world, short k);

// Makes room at k (0..count): keyframes and triples k..count−1 move up one,
// keyframe k and triples k keep copies of their old content until written.
// The triples move in the main tree only, or in every tree when descend is set.
short Anim_insert_KeyFrame(sfuncSystem* world, short k, short descend);

// Removes keyframe k (0..count−1); the later ones and their triples move
// down one; the old last keyframe becomes unused.
short Anim_delete_KeyFrame(sfuncSystem* world, short k);

// Appends a keyframe from the current state; when three keys or more were
// there before, the new key is extrapolated from the two before it
// (parameters kept in their slider ranges by func_limitparam).
short Anim_GuessNext_KeyFrame(sfuncSystem* world);

// Reconciles the key counts of the world and of a tree brought into it:
// the world gains copies of its last keyframe up to the tree's count, or the
// tree's nodes resample their triples to the world's count. The current key
// is then limited to the keys there are.
short Anim_ResampleKey(sfuncSystem* world, smalltree* tree);

// Keeps candidate values p1..p3 inside the component's slider range, except
// for phase parameters and the components that take any value. The node is
// not changed.
void func_limitparam(gfunc* node, double* p1, double* p2, double* p3);

// Visitor data.
struct KeyIndexData {
    int16_t k;        // the key
    int16_t counter;  // nodes visited that have parameters
};
struct KeyShiftData {
    int16_t index;    // first triple that moves
    int16_t count;    // key count before the move
};
struct KeyResampleData {
    int16_t oldCount;
    int16_t newCount;
};
struct GuessNextData {
    int16_t first;    // key n−3
    int16_t second;   // key n−2; key n−1 is written
};

// Tree visitors; each acts only on nodes whose parameter count is not 0.
int Anim_TP_setkeyparam(smalltree* tree, gfunc* node, void* data);     // KeyIndexData
int Anim_TP_getkeyparam(smalltree* tree, gfunc* node, void* data);     // KeyIndexData; locked parameters kept
int Anim_TP_insertKFparam(smalltree* tree, gfunc* node, void* data);   // KeyShiftData
int Anim_TP_deleteKFparam(smalltree* tree, gfunc* node, void* data);   // KeyShiftData
int Anim_TP_resampleKFparam(smalltree* tree, gfunc* node, void* data); // KeyResampleData
int Anim_TP_GuessNext(smalltree* tree, gfunc* node, void* data);       // GuessNextData
