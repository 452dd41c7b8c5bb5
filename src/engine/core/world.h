// The world `sfuncSystem`: one per program, holding the document's main tree
// and everything evaluation needs. It begins with the main tree, so a world
// pointer serves wherever a tree is expected.
#pragma once

#include <cstdint>

#include "colour/access_pix.h"
#include "colour/palette.h"
#include "engine/animation/animation_record.h"
#include "engine/core/file_ref.h"
#include "engine/core/node.h"
#include "engine/core/pm_input.h"
#include "engine/core/tree.h"
#include "noise/fractals_info.h"
#include "noise/kv_tables.h"

inline constexpr int kMaxCompiledTrees = 16;
inline constexpr int kMasterInputs = 8;     // selectors 6..13
inline constexpr int kMasterSettings = 6;
inline constexpr int kGeoColours = 48;
inline constexpr int kLabelBufferBytes = 256;
inline constexpr int kFileScratchBytes = 29264;

// Turns one block of the master's lane outputs into 32-bit pixels 0xAARRGGBB.
using ColorFuncProc = void (*)(gfunc* master, short lane, sfuncSystem* world, uint32_t* pixels);

// One lane's evaluation state, written only by the render band of that lane.
struct alignas(64) LaneRecord {
    double masterInputs[kMasterInputs][kBlock];  // X, Y, Z, W and four more
    double pixelScale;     // pixels per unit of the view's height: the frequency limit
    fractalsinfos fractal; // the lane's octave settings
};

struct sfuncSystem : smalltree {
    uint8_t paramsChanged;      // parameter values were edited since the last preparation
    uint8_t structureChanged;   // the tree's structure changed since the last preparation
    int16_t paletteIndex;       // library slot last chosen by the colour mutation
    int16_t colorFuncIndex;
    double viewX0, viewX1, viewY0, viewY1;  // view rectangle
    int16_t depthCueMode;       // 0 off, 1..3
    uint8_t globalShading;
    int16_t alphaOutput;        // the master has four outputs and the colour function is 12 or 13
    int16_t holderCount;        // compiled-tree holders in the main tree
    ColorFuncProc colorFunc;
    int16_t timeCyclePeriod;    // frames of one time cycle of the master inputs
    double timeOffset;
    uint16_t soundMode;         // 1 when the tree makes sound
    uint16_t soundModeInput;    // sound-mode input option, 0 or 1
    uint8_t keptByte;           // only stored and restored by the document
    int16_t pictureNodeCount;   // picture and movie nodes in the main tree
    gfunc* shadeNode;
    gfunc* depthNode;
    normalcolor shadingColours[3];  // colour 1 is the background colour of empty samples
    int32_t compiledCount;
    smalltree* compiled[kMaxCompiledTrees];  // each a separate allocation owned here
    PMinput inputs[kPMInputs];
    AnimationRecord anim;
    double randomPathTime;      // the random-path animation's clock, 0..800
    gfunc* firstOffsetNode;
    double firstOffsetZ;
    int16_t masterInputMode;    // 0 constant, 1 audio, 2 time cycles, 3 companion program
    double masterSettings[kMasterSettings];
    LaneRecord lanes[kLanes];
    double pixelAspect;         // 1.0 except while rendering for a video format
    KVtables tables;
    uint8_t labelBuffer[kLabelBufferBytes];  // length-prefixed names and labels from handlers
    int32_t samplesPerCall;     // 8
    uint8_t askMissingInputs;   // start-up byte: 1 in the editor
    uint8_t programFlag;
    double soundBands[4];       // live sound levels, master inputs 10..13 in audio mode
    void* audioGraph;
    void* soundRuntime;
    int32_t geoColourCount;
    normalcolor geoColours[kGeoColours];
    cpalettelib* paletteLib;
    FileRef structuresPresets;
    FileRef palettesFile;
    AccessPix defaultPicture;
    uint8_t fileScratch[kFileScratchBytes];
};

// The program's world.
extern sfuncSystem* gKorvaneWorld;
