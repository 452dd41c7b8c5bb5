/*
 * Binds nodes to components and compares the result with separately written expectations. Most
 * tests start from a zeroed node, call setFunc with a type, an id and a mode, then look at the
 * evaluation and handler pointers, the family fields and the parameters it left. A small fixture
 * family goes through the same generic binding and records the messages it receives in the node's
 * work area, which exposes their order. The remaining tests cover father links, menus and family
 * groups, which depend on the same type codes and ids.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/family_tables.h"
#include "components/four_input/f43_components.h"
#include "components/four_input/f44_colorshift.h"
#include "components/four_input/f44_components.h"
#include "components/one_input/f11_components.h"
#include "components/one_input/f1n_components.h"
#include "components/one_input/f1n_shared_handlers.h"
#include "components/planar/f22_components.h"
#include "components/planar_colour/f24_components.h"
#include "components/planar_colour/f25_components.h"
#include "components/spatial/f33_components.h"
#include "components/spatial_colour/f34_random_verticals.h"
#include "platform/app_infos.h"
#include "engine/core/handler_messages.h"
#include "engine/core/menu_tables.h"
#include "engine/core/registry.h"
#include "engine/core/family_groups.h"
#include "engine/core/family_shape.h"
#include "engine/registry_expected_tables.h"
#include "engine/core/tree_traversal.h"
#include "engine/world_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

// Splits on whitespace, so runs of blanks or line breaks give no empty words and the position of a
// word can serve as a component id.
std::vector<std::string> words(const char* text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

// make_unique value-initialises the node, so its pointers and counters start at zero. The one
// world pointer fills both links because a world is also its main tree; the node must not outlive
// that world.
std::unique_ptr<gfunc> fresh_node(sfuncSystem* world) {
    auto node = std::make_unique<gfunc>();
    node->world = world;
    node->tree = world;
    return node;
}

// Sets the Control-key flag for one test and puts it back.
struct ControlKey {
    // The member initialiser runs before the constructor body, so this holds the old flag when the
    // body overwrites it. The destructor restores it even when a failed ASSERT leaves the test
    // early.
    uint32_t kept = gAppInfos.controlKey;
    explicit ControlKey(uint32_t down) { gAppInfos.controlKey = down; }
    ~ControlKey() { gAppInfos.controlKey = kept; }
};

// Handlers that other code calls by name: one function each, whatever family binds them.
const std::map<std::string, HandlerProc> kNamedHandlers = {
    {"f1n_randomcolor_handler", f1n_randomcolor_handler}, {"f1n_shadecolor_handler", f1n_shadecolor_handler},
    {"f1n_huecolor_handler", f1n_huecolor_handler},       {"f1n_gammacolor_handler", f1n_gammacolor_handler},
    {"f1n_KVgrad_handler", f1n_KVgrad_handler},           {"f1n_indexgrad_handler", f1n_indexgrad_handler},
    {"f44_colorshift_handler", f44_colorshift_handler},   {"f34_RndVLines_handler", f34_RndVLines_handler},
    {"f11_memadd_handler", f11_memadd_handler},           {"f33_memadd_handler", f33_memadd_handler},
    {"f11_memdif_handler", f11_memdif_handler},
    {"f11_memfractadd_handler", f11_memfractadd_handler}, {"f11_Vsteps_handler", f11_Vsteps_handler},
    {"f13_Constant_handler", f13_Constant_handler},       {"f14_Constant_handler", f14_Constant_handler},
    {"f14_RndVLines_handler", f14_RndVLines_handler},     {"f22_multiperlin_handler", f22_multiperlin_handler},
    {"f43_memadd_handler", f43_memadd_handler},           {"f44_memfractadd_handler", f44_memfractadd_handler},
    {"f44_memdif_handler", f44_memdif_handler},           {"f24_packedMIN_handler", f24_packedMIN_handler},
    {"f25_disperlin_handler", f25_disperlin_handler},     {"f33_packedRndMix_handler", f33_packedRndMix_handler},
};

// Handler names that differ from the evaluation function's name plus "_handler".
const std::map<std::pair<int, int>, std::string> kHandlerExceptions = {
    {{2, 4}, "f21_grid_handler"},         {{5, 7}, "f32_complexinvert_handler"},
    {{8, 54}, "f44_colorshift_handler"},  {{17, 2}, "f1n_randomcolor_handler"},
    {{17, 3}, "f1n_shadecolor_handler"},  {{17, 4}, "f1n_huecolor_handler"},
    {{17, 5}, "f1n_gammacolor_handler"},  {{17, 6}, "f1n_KVgrad_handler"},
    {{17, 7}, "f1n_indexgrad_handler"},   {{18, 2}, "f1n_randomcolor_handler"},
    {{18, 7}, "f1n_KVgrad_handler"},      {{18, 8}, "f1n_shadecolor_handler"},
    {{18, 9}, "f1n_huecolor_handler"},    {{18, 12}, "f1n_indexgrad_handler"},
    {{18, 13}, "f1n_gammacolor_handler"}, {{11, 47}, "f33_packedRndMix_handler"},
    {{11, 48}, "f24_packedMIN_handler"},
};

// Written out by hand rather than read from the family tables, so that a table naming the wrong
// family's handler is caught. Code 14 has no case and gives null, like the codes outside 1 to 18.
HandlerProc family_handler(short type) {
    switch (type) {
        case 1: return f11_family_handler;
        case 2: return f21_family_handler;
        case 3: return f22_family_handler;
        case 4: return f31_family_handler;
        case 5: return f32_family_handler;
        case 6: return f42_family_handler;
        case 7: return f23_family_handler;
        case 8: return f33_family_handler;
        case 9: return f43_family_handler;
        case 10: return f24_family_handler;
        case 11: return f34_family_handler;
        case 12: return f44_family_handler;
        case 13: return f25_family_handler;
        case 15: return f41_family_handler;
        case 16: return f12_family_handler;
        case 17: return f13_family_handler;
        case 18: return f14_family_handler;
        default: return nullptr;
    }
}

}  // namespace

TEST(Registry, EveryComponentOfTheTableBindsItsNamedPair) {
    TestWorld world;
    for (const ExpectedFamily& f : kExpectedFamilies) {
        const std::vector<std::string> names = words(f.components);
        // The loop below indexes names by id, so a list of the wrong length has to stop the test
        // here, before an access past its end.
        ASSERT_EQ(static_cast<int>(names.size()), f.idCount) << f.prefix;
        for (short id = 0; id < f.idCount; ++id) {
            // A "-" marks an id without a component of its own, which is expected to bind the
            // family default. Otherwise the names are composed: prefix f34 and word mondrian give
            // f34_mondrian, with f34_mondrian_handler unless the exception map lists the pair.
            const std::string eval = names[id] == "-" ? f.defaultEval : std::string(f.prefix) + "_" + names[id];
            const auto exception = kHandlerExceptions.find({f.type, id});
            const std::string handler = exception != kHandlerExceptions.end() ? exception->second : eval + "_handler";
            auto node = fresh_node(world.get());
            EXPECT_EQ(setFunc(node.get(), f.type, id, 0), 1);
            const ComponentRow* row = bound_row(node.get());
            // The row is dereferenced from here on, so a null one must end the test instead of
            // only being recorded.
            ASSERT_NE(row, nullptr);
            SCOPED_TRACE(std::string(f.prefix) + " id " + std::to_string(id));
            EXPECT_EQ(row->evalName, eval);
            EXPECT_EQ(row->handlerName, handler);
            EXPECT_EQ(node->eval, row->eval);
            EXPECT_EQ(node->handler, row->handler);
            // By pointer: a named handler is that one function; every other
            // handler is still the family's generic one; stub evaluations are neutral.
            const auto named = kNamedHandlers.find(handler);
            EXPECT_EQ(node->handler, named != kNamedHandlers.end() ? named->second : family_handler(f.type));
            if (row->flags & kRowStubEval) {
                EXPECT_EQ(node->eval, neutral_eval);
            }
        }
    }
}

TEST(Registry, EveryFamilyBindsItsHolderAndLocksParameter2) {
    TestWorld world;
    for (const ExpectedFamily& f : kExpectedFamilies) {
        // The masks cover bit 2 both clear and already set: 5 becomes 7, and 7 stays 7. Binding
        // the holder has to add its bit without disturbing the other locks.
        for (uint16_t mask : {0, 1, 5, 7}) {
            auto node = fresh_node(world.get());
            node->lockMask = mask;
            setFunc(node.get(), f.type, kHolderId, 0);
            EXPECT_EQ(bound_row(node.get())->evalName, std::string(f.prefix) + "_recurtree");
            EXPECT_EQ(bound_row(node.get())->handlerName, std::string(f.prefix) + "_recurtree_handler");
            EXPECT_EQ(node->id, kHolderId);
            EXPECT_EQ(node->lockMask, mask | 2) << f.prefix;
        }
        // Other ids leave the lock mask alone.
        auto node = fresh_node(world.get());
        // 5 has bit 2 clear, so a holder lock applied by mistake to component 0 would show up as
        // 7.
        node->lockMask = 5;
        setFunc(node.get(), f.type, 0, 0);
        EXPECT_EQ(node->lockMask, 5);
    }
}

TEST(Registry, FamilyFieldsComeFromTheFamilyTable) {
    TestWorld world;
    for (const ExpectedFamily& f : kExpectedFamilies) {
        auto node = fresh_node(world.get());
        // The 9 tells a kept selector from a cleared one. A two-input family must end with 9, 9,
        // 0, 0: the inputs it has keep their selection and those beyond it are reset.
        for (int16_t& s : node->selectors) s = 9;
        setFunc(node.get(), f.type, 1, -1);  // without message 6, which may change a kind
        SCOPED_TRACE(f.prefix);
        EXPECT_EQ(node->type, f.type);
        EXPECT_EQ(node->inputKind, f.inputKind);
        EXPECT_EQ(node->outputKind, f.outputKind);
        for (int i = 0; i < kMaxInputs; ++i) EXPECT_EQ(node->selectors[i], i < f.inputs ? 9 : 0) << "input " << i;
    }
}

TEST(Registry, AKindCodeSetOnMessage6Stays) {
    TestWorld world;
    // The codes listed are those in force after a binding in mode 0, where the component's answer
    // to message 6 can replace the family's output kind.
    struct Case { short type, id; KindCode output; } cases[] = {
        {kF31, 27, 2},   // Pack: a packed three-channel link
        {kF24, 0, 11},   // the xyza components: x, y, z and alpha
        {kF24, 57, 11},
        {kF23, 44, 9},   // the iterator: x, y and a uniform z
        {kF31, 26, 1},   // a plain component keeps the family's
    };
    for (const Case& c : cases) {
        auto node = fresh_node(world.get());
        setFunc(node.get(), c.type, c.id, 0);
        EXPECT_EQ(node->outputKind, c.output) << c.type << " " << c.id;
        // Reuses the node that still carries the component's own code, which shows that each
        // binding writes the family's code first and an earlier override does not linger.
        setFunc(node.get(), c.type, c.id, -1);  // no message 6: the family's code
        EXPECT_EQ(node->outputKind, family_table(c.type)->shape->outputKind);
    }
}

TEST(Registry, UnknownIdsBindTheFamilyDefaultAndKeepTheirId) {
    TestWorld world;
    for (const ExpectedFamily& f : kExpectedFamilies) {
        // The list includes both limits of short and f.idCount, the first id past the family's own
        // components.
        const short ids[] = {-32768, -1, static_cast<short>(f.idCount), 126, 128, 255, 32767};
        for (short id : ids) {
            auto node = fresh_node(world.get());
            EXPECT_EQ(setFunc(node.get(), f.type, id, 0), 1);
            EXPECT_EQ(bound_row(node.get())->evalName, std::string(f.defaultEval)) << f.prefix << " id " << id;
            // f25 replaces an unknown id with that of its default, 8. The other families bind
            // their default but keep the id they were given, so reading node->id back does not
            // reveal that a fallback took place.
            EXPECT_EQ(node->id, f.type == kF25 ? 8 : id) << f.prefix << " id " << id;
        }
    }
    // f25 id 18 names no component: the default, and the id reads 8.
    auto node = fresh_node(world.get());
    // The loop above misses this case because 18 lies inside f25's range of 30 ids: it is a hole
    // in the table, not an id past its end.
    setFunc(node.get(), kF25, 18, 0);
    EXPECT_STREQ(bound_row(node.get())->evalName, "f25_mirror");
    EXPECT_EQ(node->id, 8);
}

TEST(Registry, IdsOfTheDefaultsGiveExactlyTheListedComponent) {
    TestWorld world;
    struct Case { short type, id; const char* eval; } cases[] = {
        {kF13, 2, "f13_randomcolor"}, {kF14, 0, "f14_unpack"}, {kF12, 3, "f12_circularmotion"},
        {kF41, 4, "f41_RndMix"},      {kF24, 4, "f24_mondrian"}, {kF34, 7, "f34_mondrian"},
    };
    for (const Case& c : cases) {
        auto node = fresh_node(world.get());
        setFunc(node.get(), c.type, c.id, 0);
        EXPECT_STREQ(bound_row(node.get())->evalName, c.eval);
        EXPECT_EQ(node->id, c.id);
    }
}

// Modes 0 and 2 set the parameters and copy them into every keyframe, 1 sets the parameters alone,
// and the negative modes leave both untouched.
TEST(Registry, ModesDecideDefaultsAndKeyframes) {
    TestWorld world;
    const double defaults[3] = {0.5, 0.5, 1.0};  // " Random Verticals" (f34 id 4)
    struct Case { short mode; bool defaultsSet, keysCopied; } cases[] = {
        {0, true, true}, {1, true, false}, {2, true, true}, {-1, false, false}, {-32768, false, false},
    };
    for (const Case& c : cases) {
        auto node = fresh_node(world.get());
        // Gives each key and parameter its own value, for instance 21.25 for key 2, parameter 1.
        // None equals the default for its parameter, so a key that was skipped or wrongly
        // overwritten is noticed.
        for (int k = 0; k < kMaxKeys; ++k)
            for (int p = 0; p < kParams; ++p) node->keyParams[k][p] = k * 10 + p + 0.25;
        node->params[0] = 7;
        node->params[1] = -3;
        node->params[2] = 1e300;
        // A whole-node copy taken just before binding; the modes that must not write are compared
        // against it.
        gfunc before = *node;
        setFunc(node.get(), kF34, 4, c.mode);
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        for (int p = 0; p < kParams; ++p) EXPECT_EQ(node->params[p], c.defaultsSet ? defaults[p] : before.params[p]);
        if (c.keysCopied) {
            for (auto& key : node->keyParams)
                for (int p = 0; p < kParams; ++p) EXPECT_EQ(key[p], defaults[p]);
        } else {
            EXPECT_EQ(std::memcmp(node->keyParams, before.keyParams, sizeof before.keyParams), 0);
        }
    }
}

TEST(Registry, Step1ClearsTheParameterCountOnlyWithoutControl) {
    TestWorld world;
    for (uint32_t control : {0u, 1u}) {
        // Has to be in place before setFunc, which reads the flag while binding, and it lasts
        // until the end of this loop pass.
        ControlKey key(control);
        auto node = fresh_node(world.get());
        node->paramCount = 3;
        node->optionKind = 4;
        node->modeListKind = 2;
        node->rangeClass[0] = node->rangeClass[1] = node->rangeClass[2] = 3;
        node->evalFlag = 2;
        node->optionMode = 1;
        // Mode -1 sends no messages, so no component can refill these fields afterwards and what
        // is read below is the state that the clearing step left.
        setFunc(node.get(), kF21, 5, -1);
        // With Control held the old count of 3 survives. The fields checked next are cleared in
        // both cases.
        EXPECT_EQ(node->paramCount, control ? 3 : 0);
        EXPECT_EQ(node->optionKind, 0);
        EXPECT_EQ(node->modeListKind, 0);
        EXPECT_EQ(node->rangeClass[0] + node->rangeClass[1] + node->rangeClass[2], 0);
        EXPECT_EQ(node->evalFlag, 0);
        EXPECT_EQ(node->optionMode, 1);  // not binding's to clear
    }
}

// A small family bound through the same generic code, whose rows log the
// messages they receive and give the range classes their cases.
namespace {

// Overlays the node's work area, which is zero in a fresh node, so count starts at 0 without any
// set-up. The eight slots leave room beyond the three messages that a binding sends.
struct MessageLog {
    int count;
    short messages[8];
    double sliders[8][3];
};

// Reads the slider pointers for kMsgSetFromSliders alone; for other messages it stores just the
// number. Once eight entries are used it drops further messages, so count stays within the arrays.
void log_hook(gfunc* node, short message, double* a, double* b, double* c) {
    MessageLog* log = work_as<MessageLog>(node);
    if (log->count >= 8) return;
    log->messages[log->count] = message;
    if (message == kMsgSetFromSliders) {
        log->sliders[log->count][0] = *a;
        log->sliders[log->count][1] = *b;
        log->sliders[log->count][2] = *c;
    }
    ++log->count;
}

// Puts class 4 on parameter 2 while the defaults are being set, which is before the ranges are
// classified. fixture_row can seed parameter 1 only. This hook replaces log_hook, so its row logs
// nothing.
void class4_on_parameter2_hook(gfunc* node, short message, double*, double*, double*) {
    if (message == kMsgDefaults) node->rangeClass[1] = 4;
}

// Declared ahead because the three depend on each other in a circle: the rows hold this handler's
// address, the family table holds the rows, and the handler body needs the table.
void fixture_handler(gfunc* node, short message, double* a, double* b, double* c);

// class1 seeds the range class of parameter 1 before classification. The option kind 2 and mode
// list kind 5 are non-zero so that a classification step that cleared or changed them would be
// visible in the test.
constexpr ComponentRow fixture_row(int16_t id, ParamSpec p1, ParamSpec p2, ParamSpec p3, uint8_t class1 = 0,
                                   HandlerProc hook = log_hook) {
    ComponentRow row;
    row.id = id;
    row.evalName = "fixture";
    row.eval = neutral_eval;
    row.handlerName = "fixture_handler";
    row.handler = fixture_handler;
    row.params[0] = p1;
    row.params[1] = p2;
    row.params[2] = p3;
    row.defaults.rangeClass[0] = class1;
    row.defaults.optionKind = 2;
    row.defaults.modeListKind = 5;
    row.hook = hook;
    return row;
}

constexpr ParamSpec range(double lo, double hi, double def = 0.0) { return ParamSpec{"p ", lo, hi, def, false}; }
// A default-constructed spec stands for a parameter the component does not have; its range class
// is expected to stay 0.
constexpr ParamSpec kAbsent{};

// Row n carries id n. The maxima lie on or just beside the limits 1, π, 2π and 16: 15.99 and
// 15.999999 fall short of 16, and 6.28318 falls short of 2π.
constexpr ComponentRow kFixtureRows[] = {
    fixture_row(0, range(0, 1, 0.3), range(0, 2 * kPi, 1.1), range(-3, kPi, 0.7)),
    fixture_row(1, range(0, 16, 2), range(-1, 1, 0.1), range(0, 100, 3)),
    fixture_row(2, range(0, 16, 2), range(0, 32, 1), range(0, 15.99, 1), 4, class4_on_parameter2_hook),
    fixture_row(3, range(0, 1, 0.5), kAbsent, kAbsent, 4),
    fixture_row(4, range(-1, 1), range(0, 15.999999), range(1, 16)),
    fixture_row(5, range(0, 64, 3), range(0, kPi), range(0, 6.28318)),
};
// Kept outside the row array, since kHolderId is not one of the ids 0 to 5; the family table
// points to it separately.
constexpr ComponentRow kFixtureHolder = fixture_row(kHolderId, range(0, 1), range(0, 1), range(0, 1));
constexpr FamilyShape kFixtureShape = {2, "fixture", 2, 1, 8, 1};
// No type code leads to this table, so the tests hand it to setFunc_table directly. Its idCount
// and rowCount must both match the six rows above.
const FamilyTable kFixture = {
    .shape = &kFixtureShape,
    .idCount = 6, .defaultId = 0, .unknownIdBecomesDefault = false,
    .rows = kFixtureRows, .rowCount = 6, .holder = &kFixtureHolder, .menu = nullptr,
};

// Takes the same generic route as a family's own handler, which passes each message on to the hook
// of the bound row.
void fixture_handler(gfunc* node, short message, double* a, double* b, double* c) {
    AnswerForFamily(kFixture, node, message, a, b, c);
}

}  // namespace

// Class 1 needs the full range 0..1: row 1 has -1..1 with the same maximum and stays 0. Classes 2
// and 3 go by the maximum alone, as -3..π gives 2 and 1..16 gives 3.
TEST(Registry, RangeClassesFollowTheSliderRange) {
    TestWorld world;
    struct Case { short id; uint8_t classes[3]; } cases[] = {
        {0, {1, 2, 2}},  // 0..1; maximum 2π; maximum π (from below 0)
        {1, {3, 0, 3}},  // maximum 16; −1..1 stays; maximum 100
        {2, {4, 3, 0}},  // class 4 on parameter 1 stays; on parameter 2 it becomes 3; just below 16
        {3, {1, 0, 0}},  // 0..1 is tested before the class-4 exception; absent parameters stay 0
        {4, {0, 0, 3}},  // −1..1; 15.999999; 1..16
        {5, {3, 2, 0}},  // maximum π; 6.28318 is not 2π
    };
    for (const Case& c : cases) {
        auto node = fresh_node(world.get());
        setFunc_table(node.get(), kFixture, c.id, 0);
        for (int k = 0; k < kParams; ++k) EXPECT_EQ(node->rangeClass[k], c.classes[k]) << "id " << c.id << " p" << k + 1;
        // The classification writes only the range classes.
        EXPECT_EQ(node->optionKind, 2);
        EXPECT_EQ(node->modeListKind, 5);
    }
}

TEST(Registry, BindingSendsDefaultsThenTheRangeProbe) {
    TestWorld world;
    for (short mode : {0, 1, -1}) {
        auto node = fresh_node(world.get());
        setFunc_table(node.get(), kFixture, 0, mode);
        const MessageLog* log = work_as<MessageLog>(node.get());
        // A negative mode binds without messages, so the log still has the zero count of the fresh
        // node.
        if (mode < 0) {
            EXPECT_EQ(log->count, 0);
            continue;
        }
        // The entries are read by index next, so a log of another length must stop the test here.
        ASSERT_EQ(log->count, 3) << "mode " << mode;
        EXPECT_EQ(log->messages[0], kMsgDefaults);
        EXPECT_EQ(log->messages[1], kMsgSetFromSliders);
        EXPECT_EQ(log->messages[2], kMsgSetFromSliders);
        // The first slider message has all three sliders at 0 and the second all at 1, which takes
        // each parameter to both ends of its range.
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(log->sliders[1][k], 0.0);
            EXPECT_EQ(log->sliders[2][k], 1.0);
        }
        // The probe leaves the defaults bit for bit.
        const double defaults[3] = {0.3, 1.1, 0.7};
        // The probe overwrites the parameters, so they have to be put back from a copy.
        // Recomputing 0.7 from a slider position between -3 and π could change its last bits,
        // which the byte comparison would catch.
        EXPECT_EQ(std::memcmp(node->params, defaults, sizeof defaults), 0);
    }
}

TEST(Registry, TypesThatNameNoFamilyBindANeutralPairAndSendNothing) {
    TestWorld world;
    // Static so that the lambda can count without capturing: only a lambda with no captures
    // converts to a plain handler pointer. The reset on the next line matters when the test is
    // repeated in one process.
    static int calls;
    calls = 0;
    auto counting = [](gfunc*, short, double*, double*, double*) { ++calls; };
    for (short type : {0, 14, 19, 100, -1, -32768, 32767}) {
        // Runs once with a handler left from an earlier binding and once with none. Neither the
        // old handler may be called nor a null one followed.
        for (bool stale : {true, false}) {
            auto node = fresh_node(world.get());
            // The unary plus turns the lambda into a function pointer, which gives both branches
            // of the conditional a common type with nullptr.
            node->handler = stale ? +counting : nullptr;
            node->params[0] = 4.5;
            node->paramCount = 1;
            // The result 0 reports that no family was found, yet the type and id are stored as
            // given, so a node can carry a type that has no components.
            EXPECT_EQ(setFunc(node.get(), type, 3, 0), 0) << type;
            EXPECT_EQ(calls, 0);
            EXPECT_EQ(node->type, type);
            EXPECT_EQ(node->id, 3);
            EXPECT_EQ(node->params[0], 4.5);
            // The neutral pair: every message ignored, evaluation 0.0.
            double a = 1, b = 2, c = 3;
            // Sweeps past both ends of the message numbers. The sum 6.0 afterwards shows that none
            // of the calls wrote through the slider pointers.
            for (short m = -1; m <= 10; ++m) SendHandlerMessage(node.get(), m, &a, &b, &c);
            EXPECT_EQ(node->params[0], 4.5);
            EXPECT_EQ(a + b + c, 6.0);
            // Marks the eighth sample of the fifth output, far from the first one, so an
            // evaluation that cleared only the first output or first sample would leave the 9
            // behind.
            node->lanes[3].outputs[4][7] = 9;
            node->eval(node.get(), 3);
            EXPECT_EQ(node->lanes[3].outputs[4][7], 0.0);
            EXPECT_EQ(calls, 0);
        }
    }
}

TEST(Registry, NamedBindingStepsWriteOnlyFamilyFieldsAndPointers) {
    TestWorld world;
    auto node = fresh_node(world.get());
    node->type = 99;
    node->params[0] = 42;
    // Unlike setFunc, this step stores neither type nor id and touches no parameters. Type 99 and
    // the value 42 must therefore survive, while the pointers and the output kind become those of
    // f22.
    EXPECT_EQ(setFunc2o(node.get(), kF22, 5), 1);
    EXPECT_EQ(node->eval, kF22Family.rows[5].eval);
    EXPECT_EQ(node->handler, f22_family_handler);
    EXPECT_EQ(node->outputKind, 8);
    EXPECT_EQ(node->type, 99);
    EXPECT_EQ(node->params[0], 42);
    // Each step accepts only families with its own number of outputs. setFunc2o takes f12, f32 and
    // f42, but refuses f21, which has one output, and 14, which names no family.
    struct Case { short (*bind)(gfunc*, short, short); short type; short result; } cases[] = {
        {setFunc2o, kF12, 1}, {setFunc2o, kF32, 1}, {setFunc2o, kF42, 1}, {setFunc2o, kF21, 0}, {setFunc2o, 14, 0},
        {setFunc3o, kF13, 1}, {setFunc3o, kF23, 1}, {setFunc3o, kF33, 1}, {setFunc3o, kF43, 1}, {setFunc3o, kF25, 0},
        {setFunc4o, kF14, 1}, {setFunc4o, kF24, 1}, {setFunc4o, kF34, 1}, {setFunc4o, kF44, 1}, {setFunc4o, kF41, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.bind(node.get(), c.type, 0), c.result) << c.type;
        // A refused type still changes the node: it gets the neutral handler, so the pair from the
        // previous case in this loop does not stay bound.
        if (!c.result) {
            EXPECT_EQ(node->handler, ignore_messages);
        }
    }
    // This step takes an id alone because its family is fixed.
    EXPECT_EQ(setFunc11(node.get(), 1), 1);
    EXPECT_EQ(node->handler, f11_family_handler);
}

TEST(Registry, AnyTypeAndIdReachADefinedResult) {
    TestWorld world;
    auto node = fresh_node(world.get());
    // The counter is an int because a short could not pass 32767 to end the loop. The same value
    // serves as type and as id, and mode -1 keeps messages out of the sweep.
    for (int type = -32768; type <= 32767; ++type) {
        const bool family = family_table(static_cast<short>(type)) != nullptr;
        ASSERT_EQ(setFunc(node.get(), static_cast<short>(type), static_cast<short>(type), -1), family ? 1 : 0);
        ASSERT_NE(node->eval, nullptr);
        ASSERT_NE(node->handler, nullptr);
        // A code without a family reports one entry, not zero.
        ASSERT_EQ(getTypedFuncEntries(static_cast<short>(type)), family ? family_table(type)->idCount : 1);
    }
    for (const ExpectedFamily& f : kExpectedFamilies) {
        for (int id = -32768; id <= 32767; ++id) {
            // Ids from -300 to 300 and multiples of 997 get a full binding with defaults and
            // messages. The rest of the 65,536 ids per family only have their row and pointers
            // bound.
            const short mode = (id >= -300 && id <= 300) || id % 997 == 0 ? 0 : -1;
            ASSERT_EQ(setFunc(node.get(), f.type, static_cast<short>(id), mode), 1);
            ASSERT_NE(bound_row(node.get()), nullptr);
            ASSERT_NE(node->eval, nullptr);
            ASSERT_NE(node->handler, nullptr);
            (void)component_memory(f.type, static_cast<short>(id));
        }
    }
}

TEST(Registry, RebindingLeavesComponentMemoryToTheTreeServices) {
    TestWorld world;
    auto node = fresh_node(world.get());
    int block = 0;
    // Points at a local variable, so a binding that tried to free the block would fail at once and
    // one that cleared the pointer would fail the check below. Whoever rebinds a node must release
    // its memory separately.
    node->auxMemory = &block;
    setFunc(node.get(), kF25, 3, 0);
    // f21 id 34 is a component that owns a blur buffer, and the next binding leaves it for a type
    // without a family, where a release might be expected.
    setFunc(node.get(), kF21, 34, 0);
    setFunc(node.get(), 14, 0, 0);
    EXPECT_EQ(node->auxMemory, &block);
}

TEST(Registry, FamilySizes) {
    // Entry type - 1 belongs to type. The 1 in fourteenth place is the answer for code 14, which
    // has no family.
    const short expected[] = {59, 64, 59, 58, 44, 32, 47, 58, 33, 61, 55, 19, 30, 1, 10, 10, 13, 14};
    for (short type = 1; type <= 18; ++type) EXPECT_EQ(getTypedFuncEntries(type), expected[type - 1]) << type;
    for (short type : {0, 19, -1, -32768, 32767}) EXPECT_EQ(getTypedFuncEntries(type), 1);
}

TEST(Registry, ComponentMemoryMarks) {
    // f25 id 18 is marked as owning a block because it falls back to the default, id 8, which owns
    // one. The holder owns nothing, even in f25.
    struct Case { short type, id; ComponentMemory memory; } cases[] = {
        {kF25, 0, kOwnsHeapBlock},    {kF25, 29, kOwnsHeapBlock}, {kF25, 8, kOwnsHeapBlock},
        {kF25, 18, kOwnsHeapBlock},   {kF25, kHolderId, kNoMemory}, {kF21, 34, kOwnsBlurBuffer},
        {kF24, 59, kOwnsBlurBuffer},  {kF24, 58, kNoMemory},      {kF21, 33, kNoMemory},
        {kF11, 0, kNoMemory},         {14, 0, kNoMemory},          {kF24, kHolderId, kNoMemory},
    };
    for (const Case& c : cases) EXPECT_EQ(component_memory(c.type, c.id), c.memory) << c.type << " " << c.id;
}

TEST(Registry, FatherLinksToUniqueIdsAndBack) {
    TestWorld world;
    smalltree* tree = world.get();
    tree->count = 5;
    // The ids run from 10 to 14 so that they differ from the array positions: node 2 has id 12,
    // and mixing up the two would show.
    for (int i = 0; i < 5; ++i) tree->nodes[i].uid = static_cast<int16_t>(10 + i);
    gfunc* a = &tree->nodes[0];
    gfunc* b = &tree->nodes[2];
    struct Case { short type; gfunc* fathers[4]; short ids[4]; } cases[] = {
        {kF21, {a, nullptr, b, b}, {10, -1, -1, -1}},  // inputs 3 and 4 lie beyond the family
        {kF41, {a, nullptr, b, a}, {10, -1, 12, 10}},
        {kF31, {b, b, b, b}, {12, 12, 12, -1}},
        {kF13, {nullptr, a, a, a}, {-1, -1, -1, -1}},
        {14, {a, a, a, a}, {-1, -1, -1, -1}},  // no family: no inputs
    };
    for (const Case& c : cases) {
        gfunc node{};
        node.type = c.type;
        std::memcpy(node.fathers, c.fathers, sizeof node.fathers);
        // Starts at 7, which no case expects, so all four slots must be written: with the father's
        // unique id, or with -1 where the link is null or the family has no such input.
        short ids[4] = {7, 7, 7, 7};
        func_convertfatherRef(&node, ids);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(ids[i], c.ids[i]) << "type " << c.type << " input " << i;
    }
    // This node's type stays 0, which names no family, yet all four links are expected to be
    // resolved: going from ids to pointers does not depend on the number of inputs.
    gfunc node{};
    // Filled beforehand so that an unresolved id has to clear its link. Id 12 finds node 2 and 14
    // finds node 4, while -1 and the unknown 99 must both give null.
    for (gfunc*& f : node.fathers) f = a;
    const short ids[4] = {12, -1, 99, 14};
    func_getfathers(tree, &node, ids);
    EXPECT_EQ(node.fathers[0], b);
    EXPECT_EQ(node.fathers[1], nullptr);
    EXPECT_EQ(node.fathers[2], nullptr);
    EXPECT_EQ(node.fathers[3], &tree->nodes[4]);
}

namespace {

// Turns the readable form into menu bytes, with 255 for the separator "|": the text "3 | 12"
// becomes 3, 255, 12.
std::vector<uint8_t> menu_bytes(const char* text) {
    std::vector<uint8_t> out;
    for (const std::string& w : words(text)) out.push_back(w == "|" ? 255 : static_cast<uint8_t>(std::stoi(w)));
    return out;
}

}  // namespace

TEST(MenuTables, EqualTheLibraryMenusByteForByte) {
    const std::vector<uint8_t> types = menu_bytes(kExpectedFamilyMenu);
    // The sizes must agree before memcmp runs, as it would otherwise read past the end of the
    // shorter array.
    ASSERT_EQ(types.size(), std::size(gMap_Types));
    EXPECT_EQ(std::memcmp(types.data(), gMap_Types, types.size()), 0);
    // Compares addresses, not contents: the menu must refer to this very array.
    EXPECT_EQ(kFamilyMenu.entries, gMap_Types);
    for (const ExpectedFamily& f : kExpectedFamilies) {
        const std::vector<uint8_t> expected = menu_bytes(f.menu);
        const MenuTable* menu = family_table(f.type)->menu;
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->length, static_cast<int>(expected.size())) << f.prefix;
        EXPECT_EQ(std::memcmp(menu->entries, expected.data(), expected.size()), 0) << f.prefix;
        // Every id of the family once, except the two the menus leave out.
        std::map<int, int> seen;
        for (uint8_t e : expected)
            if (e != 255) ++seen[e];
        // Taken before the loop below, because seen[id] inserts a zero entry for an id that is
        // absent and would raise the size.
        const int distinct = static_cast<int>(seen.size());
        for (int id = 0; id < f.idCount; ++id) {
            const bool leftOut = (f.type == kF25 || f.type == kF44) && id == 18;
            EXPECT_EQ(seen[id], leftOut ? 0 : 1) << f.prefix << " id " << id;
        }
        // For f44, 19 ids less the one left out make 18 distinct entries; its menu of 21 bytes
        // therefore holds 3 separators.
        EXPECT_EQ(distinct, f.idCount - ((f.type == kF25 || f.type == kF44) ? 1 : 0));
    }
    // Keyed by the address of each array, so lookup with at() throws if a family's menu points to
    // an array that is not in this list.
    const std::map<const uint8_t*, int> lengths = {
        {gMap_1in1out, 63}, {gMap_2in2out, 63}, {gMap_3in4out, 63}, {gMap_2in1out, 66}, {gMap_2in4out, 66},
        {gMap_3in3out, 66}, {gMap_3in1out, 69}, {gMap_3in2out, 51}, {gMap_2in3out, 54}, {gMap_4in2out, 39},
        {gMap_4in3out, 39}, {gMap_2in5out, 33}, {gMap_4in4out, 21}, {gMap_1in2out, 12}, {gMap_4in1out, 12},
        {gMap_1in3out, 18}, {gMap_1in4out, 18},
    };
    for (const ExpectedFamily& f : kExpectedFamilies) EXPECT_EQ(family_table(f.type)->menu->length, lengths.at(family_table(f.type)->menu->entries));
}

TEST(MenuTables, PositionsOutsideOrOnASeparatorChooseNothing) {
    // The one-input, one-output menu has 63 bytes: position 62 is its last and still chooses 50,
    // while 63 is past the end. Position 20 of the four-in, four-out menu is inside its 21 bytes
    // but holds a separator.
    struct Case { const MenuTable* menu; int position; int16_t choice; } cases[] = {
        {&kFamilyMenu, 0, 1},      {&kFamilyMenu, 4, -1},     {&kFamilyMenu, 19, -1},   {&kFamilyMenu, 20, -1},
        {&kFamilyMenu, -1, -1},    {&kFamilyMenu, 18, 12},    {&kMenu_1in1out, 0, 58},  {&kMenu_1in1out, 26, -1},
        {&kMenu_1in1out, 62, 50},  {&kMenu_1in1out, 63, -1},  {&kMenu_4in4out, 20, -1}, {&kMenu_4in4out, 19, 17},
        {&kMenu_2in5out, -32768, -1}, {&kMenu_2in5out, 2147483647, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(menu_choice(*c.menu, c.position), c.choice) << c.position;
}

// Each family table is the one of its own type code.
TEST(Registry, FamilyTablesAreFoundByTheirOwnTypeCodes) {
    for (short type = 1; type <= 18; ++type) {
        const FamilyTable* family = family_table(type);
        // The only gap in the codes 1 to 18. Callers that walk this range must expect null here.
        if (type == 14) {
            EXPECT_EQ(family, nullptr);
            continue;
        }
        ASSERT_NE(family, nullptr) << type;
        EXPECT_EQ(family->shape->type, type);
    }
}

// The groups the shaders choose by are derived from the family shapes; these
// are the families each must name.
TEST(FamilyGroups, DerivedGroupsNameTheirFamilies) {
    EXPECT_EQ(kOneOutputGroup, family_bits({kF11, kF21, kF31, kF41}));
    EXPECT_EQ(kTwoOutputGroup, family_bits({kF12, kF22, kF32, kF42}));
    EXPECT_EQ(kFourOutputGroup, family_bits({kF24, kF34, kF44, kF14}));
    EXPECT_EQ(kOneInputGroup, family_bits({kF11, kF12, kF13, kF14}));
    // f25 counts here by its two inputs, but with five outputs it is in none of the one-, two- or
    // four-output groups above.
    EXPECT_EQ(kTwoInputGroup, family_bits({kF21, kF22, kF23, kF24, kF25}));
    EXPECT_EQ(kThreeInputGroup, family_bits({kF31, kF32, kF33, kF34}));
    // Holds the families with three, four and five outputs, and also code 14, although
    // family_table gives null for it.
    EXPECT_EQ(kColourMasterGroup, family_bits({kF23, kF33, kF43, kF13, kF24, kF34, kF44, kF14, kF25, 14}));
}
