// A component is one row of its family's constant table: its id, names,
// evaluation function, handler, parameters and what message 6 sets. One
// generic handler per family answers the common messages (name, labels,
// slider mapping, defaults) from the row; a component adds a hook only for
// what the row cannot say (work values, conversions, odd mappings).
//
// The registry looks a row up once, when a node is bound; evaluation then
// calls the node's own function pointer and never touches the table.
#pragma once

#include <cstdint>

#include "engine/core/family_shape.h"
#include "engine/core/node.h"

// One parameter of a component. A null label marks a parameter the component
// does not have: message 6 gives it −1 and the other messages leave it alone.
struct ParamSpec {
    const char* label = nullptr;  // ends with one blank; "" for no text
    double lo = 0.0;              // slider 0 maps to lo, slider 1 to hi, linearly
    double hi = 1.0;
    double def = 0.0;             // default set by message 6
    bool integer = false;         // truncated toward zero after mapping from the slider
};

// Message 6's writes besides the parameters. kLeave leaves the node's field
// as it is (binding has already cleared the option kind, the mode-list kind
// and the range classes).
inline constexpr int32_t kLeave = -1;
struct DefaultsSpec {
    int32_t inputKind = kLeave;    // KindCode replacing the family's
    int32_t outputKind = kLeave;
    int32_t optionKind = kLeave;   // number of option modes offered
    int32_t optionMode = kLeave;
    int32_t modeListKind = kLeave;
    int32_t componentFlag = kLeave;
    int32_t lockMask = kLeave;     // parameters random mutation leaves alone
    bool rareMutation = false;     // mutation should seldom pick the component
    // Range class of each parameter (4: an integer selector); 0 leaves it to
    // the classification that follows message 6.
    uint8_t rangeClass[kParams] = {0, 0, 0};
};

// What the engine must know of a component beyond evaluating it. The engine
// asks the bound row (component_has, below), never a list of (family, id).
enum ComponentFact : uint32_t {
    kFactLoopStarter = 1u << 0,          // runs a loop over the nodes between it and a memory component
    kFactLoopStarterOutside = 1u << 1,   // starts its loop only outside a compiled tree (inside it reads the counter)
    kFactLoopEnd = 1u << 2,              // a memory component: the marking of a loop body stops at it
    kFactPictureInput = 1u << 3,         // reads a picture or movie input slot
    kFactKeyframeFree1 = 1u << 4,        // keyframe limiting leaves parameter 1 (and 2, 3 below) as it is
    kFactKeyframeFree2 = 1u << 5,
    kFactKeyframeFree3 = 1u << 6,
    kFactKeyframeUnlimited = 1u << 7,    // keyframe limiting leaves every parameter
    kFactShiftsViewXY = 1u << 8,         // shifts the view by (p2, p3) in x and y, passed on to its sons
    kFactShiftsViewXYZ = 1u << 9,        // shifts the view by (p1, p2, p3)
    kFactShiftsSelectedAxis = 1u << 10,  // shifts the axis its input 1 reads by p1
    kFactOffsetsFromInput1 = 1u << 11,   // takes all three view offsets from input 1's father
    kFactPassesPacking = 1u << 12,       // a packed input passes through it to its sons
    kFactNoRandomMotion = 1u << 13,      // random motion never moves its parameters
    kFactRandomMotionP1 = 1u << 14,      // random motion moves its parameter 1 only
    kFactMutationKeepsP1 = 1u << 15,     // mutation keeps parameter 1 (it sets up a loop)
    kFactMutationKeepsP23 = 1u << 16,    // mutation keeps parameters 2 and 3
    kFactUnpacker = 1u << 17,            // splits a packed input into its channels
    kFactPackedInput = 1u << 18,         // reads a packed input
    kFactFieldOrDerivative = 1u << 19,   // a field or derivative of its input
};

// Memory a component allocates for itself, which the tree services free
// before the node is rebound or cleared.
enum ComponentMemory : uint8_t {
    kNoMemory = 0,
    kOwnsHeapBlock = 1,   // a heap block in the node's component memory
    kOwnsBlurBuffer = 2,  // a blurred-picture buffer; its cached blur parameter becomes −1 when freed
};

// Row flags: which halves of a component are still neutral stand-ins.
enum RowFlags : uint8_t {
    kRowStubEval = 1,     // evaluation writes 0.0 into every output of its lane
    kRowStubHandler = 2,  // handler: three unlabelled 0..1 parameters defaulting to 0
    kRowStub = kRowStubEval | kRowStubHandler,
};

struct ComponentRow {
    int16_t id = 0;
    const char* evalName = nullptr;     // the evaluation function's name, fNM_ and the component
    EvalProc eval = nullptr;
    const char* handlerName = nullptr;  // the handler's name as other code knows it
    HandlerProc handler = nullptr;      // stored in the node: the family's generic handler or a named one
    const char* name = nullptr;         // display name with its leading blank; null: a blank and evalName
    ParamSpec params[kParams] = {};
    DefaultsSpec defaults = {};
    HandlerProc hook = nullptr;         // called after the generic answer to every message
    uint8_t flags = 0;                  // RowFlags
    ComponentMemory memory = kNoMemory;
    uint32_t facts = 0;                 // ComponentFact bits
};

// A row names its evaluation function once: KV_EVAL(f11_Sine) gives the
// function's name, the function, and the handler name that follows from it,
// "f11_Sine_handler". Use it right after .id; .handler comes next.
#define KV_EVAL(fn) .evalName = #fn, .eval = fn, .handlerName = #fn "_handler"
// A component whose handler has a name of its own, and is that function.
#define KV_EVAL_HANDLER(fn, handlerFn) .evalName = #fn, .eval = fn, .handlerName = #handlerFn, .handler = handlerFn

struct MenuTable;

// One family: its shape, its rows (sorted by id) and its compiled-tree holder.
struct FamilyTable {
    const FamilyShape* shape;    // type code, name, input and output counts and kinds (family_shape.h)
    int16_t idCount;             // ids 0..idCount−1 (an id inside may name no component)
    int16_t defaultId;           // the row unknown ids bind
    bool unknownIdBecomesDefault;  // binding rewrites an unknown id to defaultId
    const ComponentRow* rows;
    int16_t rowCount;
    const ComponentRow* holder;  // id 127
    const MenuTable* menu;       // the editor's component menu
};

// The row that binding gives to id in the family: the component of that id,
// the holder for 127, the family default for anything else. Never null.
const ComponentRow& family_row(const FamilyTable& family, int16_t id);

// True when id names a row of the family itself (the holder included).
bool family_has_id(const FamilyTable& family, int16_t id);

// Answers the common messages from the row, then passes the message to the
// row's hook. Messages −1, 0..2 write the label buffer of the node's world.
void AnswerFromRow(const ComponentRow& row, gfunc* node, short message, double* a, double* b, double* c);

// The generic handler of a family: answers from the row of the node's id.
inline void AnswerForFamily(const FamilyTable& family, gfunc* node, short message, double* a, double* b,
                            double* c) {
    AnswerFromRow(family_row(family, node->id), node, message, a, b, c);
}

// Writes a C string into the label buffer of the node's world (or of the
// program's world when the node has none), as a length-prefixed string.
void SetLabel(gfunc* node, const char* text);

// The neutral evaluation: 0.0 into all five output arrays of the lane (scalar
// 0, black, transparent coverage). Lanes outside 0..7 are ignored.
void neutral_eval(gfunc* node, short lane);

// A handler that ignores every message: bound to nodes that name no family.
void ignore_messages(gfunc* node, short message, double* a, double* b, double* c);

// A row for a component whose own code is not there yet: its display name
// already, a neutral evaluation and three unlabelled parameters mapped
// slider = parameter, default 0.
constexpr ComponentRow stub_row(int16_t id, const char* evalName, const char* handlerName,
                                HandlerProc handler, const char* name) {
    ComponentRow row;
    row.id = id;
    row.evalName = evalName;
    row.eval = neutral_eval;
    row.handlerName = handlerName;
    row.handler = handler;
    row.name = name;
    for (ParamSpec& p : row.params) p = ParamSpec{"", 0.0, 1.0, 0.0, false};
    row.flags = kRowStub;
    return row;
}

// A stub row by its evaluation function's name, its handler named after it:
// KV_STUB(5, f11_random, f11_family_handler, " Random").
#define KV_STUB(id, fn, handler, name) stub_row(id, #fn, #fn "_handler", handler, name)
// A stub row whose handler has a name of its own, and is that function. A
// stub known by a handler name no function bears calls stub_row with both names.
#define KV_STUB_HANDLER(id, fn, handlerFn, name) stub_row(id, #fn, #handlerFn, handlerFn, name)

// The same row with message 6 setting the output KindCode.
constexpr ComponentRow with_output_kind(ComponentRow row, KindCode kind) {
    row.defaults.outputKind = kind;
    return row;
}

// The same row with further facts the engine asks of it.
constexpr ComponentRow with_facts(ComponentRow row, uint32_t facts) {
    row.facts |= facts;
    return row;
}

// The same row marked as owning component memory.
constexpr ComponentRow with_memory(ComponentRow row, ComponentMemory memory) {
    row.memory = memory;
    return row;
}
