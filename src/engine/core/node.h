// The node record `gfunc`: one instance of a component in a tree, with its
// parameters, the links to the nodes that feed it and eight private
// evaluation slots (lanes), one per render band.
//
// Records are plain data: cleared to zero when allocated and copied whole
// (compiled trees, the sound runtime's own tree). The pointers inside are
// valid only in the copy whose preparation wrote them.
#pragma once

#include <cstdint>

struct gfunc;
struct smalltree;
struct sfuncSystem;
struct PMinput;

inline constexpr int kMaxNodes = 32;        // nodes in one tree
inline constexpr int kLanes = 8;            // evaluation lanes (render bands)
inline constexpr int kBlock = 8;            // samples per evaluation call
inline constexpr int kMaxInputs = 4;
inline constexpr int kMaxOutputs = 5;
inline constexpr int kParams = 3;
inline constexpr int kMaxKeys = 16;         // keyframes
// A component's private work area: large enough for the largest record a
// component keeps there (Disk Inverse Ring's 3 values and 14 centres);
// work_as checks each record against it. Files never hold it.
inline constexpr int kWorkAreaBytes = 256;
inline constexpr int kHolderId = 127;       // component id of a family's compiled-tree holder

// The empty sample: a value with no meaning, passed on by components.
// Deliberately not IEEE infinity: components test `value >= gINFINITY`.
inline constexpr double gINFINITY = 1e250;
// Output-row values at or above this are treated as empty when colouring.
inline constexpr double kEmptyThreshold = 800000.0;

// Shape code of a node's inputs or outputs.
using KindCode = uint16_t;

// Evaluates one block of samples of one lane.
using EvalProc = void (*)(gfunc* node, short lane);
// Answers one handler message; a, b and c carry values in or out.
using HandlerProc = void (*)(gfunc* node, short message, double* a, double* b, double* c);
// A kernel or basis procedure kept by a handler; cast to its real type.
using AnyProc = void (*)();

// Output selectors: what an input reads.
inline constexpr int16_t kSelectorUnset = 0;
inline constexpr int16_t kSelectorFirstOutput = 1;       // 1..5: output 1..5 of the father
inline constexpr int16_t kSelectorFirstMaster = 6;       // 6..13: master inputs X, Y, Z, W, then four more
inline constexpr int16_t kSelectorFirstHolderInput = 14; // 14..17: input 1..4 of the containing holder
inline constexpr int16_t kSelectorLast = 17;

// Input modes decided by the evaluation preparation.
enum InputMode : int16_t {
    kInputUniform = 0,  // all samples of the block are equal
    kInputVarying = 1,  // every sample read; an empty sample empties the outputs
    kInputPacked3 = 2,  // packed link of three channels
    kInputPacked4 = 3,  // packed link of four channels
};

// Evaluation flag values.
enum EvalFlag : uint8_t {
    kEvalNormal = 0,
    kEvalColourOnly = 1,   // skipped by height-only passes
    kEvalBySon = 2,        // evaluated by the son that uses it, never by the tree passes
};

// One lane's private storage. Lanes of one node are written by different
// threads, so each starts on its own cache line. The five output arrays are
// contiguous, 8 doubles apart: packed links read channel k at outputs[k].
struct alignas(64) LaneSlot {
    double* inputs[kMaxInputs];
    double outputs[kMaxOutputs][kBlock];
    uint16_t recursion;  // per-lane guard; also "block empty" after an infinity gate
};

// Evaluation order of a compiled tree's or looper's body. Node pointers do
// not fit the 224-byte work area on a 64-bit machine, so the list holds node
// indices into the tree that owns the listed nodes.
struct sfuncEvalList {
    int16_t count;
    int16_t index[kMaxNodes];
};

struct gfunc {
    int16_t type;            // family type code: 1..18 except 14
    int16_t id;              // component within the family; 127 = compiled-tree holder
    int16_t uid;             // unique id within the tree (the index after each file conversion)
    int16_t slot;            // picture/movie input slot, or the holder's compiled-tree index
    uint8_t componentFlag;   // per-component boolean set by handlers
    uint8_t optionMode;      // selected mode of components that have modes
    uint8_t optionKind;      // number of modes offered / option-menu kind
    uint8_t modeListKind;    // what the first option pop-up edits
    uint8_t rangeClass[kParams];  // slider range class of parameters 1..3
    double params[kParams];
    double keyParams[kMaxKeys][kParams];  // one parameter triple per keyframe
    gfunc* fathers[kMaxInputs];           // the node feeding each input, or null
    int16_t selectors[kMaxInputs];        // output selector of each input (see kSelector*)
    int16_t inputModes[kMaxInputs];       // InputMode of each input in the current preparation
    LaneSlot lanes[kLanes];
    EvalProc eval;
    HandlerProc handler;
    uint16_t lockMask;        // value 1, 2, 4 lock parameter 1, 2, 3; above 6 also the component
    uint8_t rareMutation;     // mutation should seldom pick this component
    uint8_t paramCount;       // 0..3
    KindCode inputKind;
    KindCode outputKind;
    uint8_t level;            // row in the tree layout; the output row is the highest
    int8_t column;            // place within its row (negative after balancing)
    uint8_t mainTree;         // 1 for a node of the world's main tree
    uint8_t evalFlag;         // EvalFlag
    uint8_t subtreeMark;      // set by the editor on the nodes of a selected subtree
    int16_t displayX;         // position in the tree view
    int16_t displayY;
    int16_t loopIndex;        // loop number of a loop-starting component, from 1
    uint32_t loopFlags;       // bit 0: inside or below a loop; bit k: member of loop k (k < 32)
    sfuncSystem* world;       // owning world
    smalltree* tree;          // the tree that holds the node
    smalltree* innerTree;     // a compiled-tree holder's tree
    PMinput* pictInput;       // a picture component's input record
    void* auxMemory;          // a block allocated by the component; freed by the tree services
    alignas(16) uint8_t work[kWorkAreaBytes];  // private to the component
    AnyProc procSlot;         // a kernel or basis procedure chosen by the handler
    double offsets[3];        // x, y, z translation inherited down the tree
};

// The node's work area seen as a record of the component's own type.
template <typename T>
inline T* work_as(gfunc* node) {
    static_assert(sizeof(T) <= kWorkAreaBytes, "work record larger than the work area");
    static_assert(alignof(T) <= 16, "work record needs more alignment than the work area has");
    return reinterpret_cast<T*>(node->work);
}
template <typename T>
inline const T* work_as(const gfunc* node) {
    static_assert(sizeof(T) <= kWorkAreaBytes, "work record larger than the work area");
    return reinterpret_cast<const T*>(node->work);
}
