// A small animated world for the keyframe and animation tests: a main tree
// of test components with linear slider mappings (parameter 2 labelled as a
// phase), an optional compiled-tree holder with an inner tree, and a fake
// movie layer that records the frames asked of it.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "engine/animation/animation_time.h"
#include "engine/animation/camera_path.h"
#include "engine/core/component_row.h"
#include "engine/eval_fixture.h"
#include "engine/animation/keyframe_store.h"
#include "engine/core/shared_labels.h"
#include "engine/core/movie_frames.h"

namespace animfix {

// Parameter 1 maps sliders 0..1 to 0..10, parameter 2 (a phase) to 0..2π,
// parameter 3 to −1..1; defaults 5, 1, 0.
inline const ComponentRow& test_row() {
    static const ComponentRow row = [] {
        ComponentRow r;
        r.id = 5;
        r.evalName = "f11_animtest";
        r.params[0] = {"Amount ", 0.0, 10.0, 5.0};
        r.params[1] = {kPhaseString.c_str(), 0.0, 2 * M_PI, 1.0};
        r.params[2] = {"Scale ", -1.0, 1.0, 0.0};
        return r;
    }();
    return row;
}

inline void test_handler(gfunc* n, short m, double* a, double* b, double* c) { AnswerFromRow(test_row(), n, m, a, b, c); }

// Makes node n a test component with parameters p.
inline void make_test_node(gfunc* n, sfuncSystem* w, smalltree* t, double p1, double p2, double p3) {
    n->handler = test_handler;
    n->paramCount = 3;
    n->params[0] = p1;
    n->params[1] = p2;
    n->params[2] = p3;
    n->world = w;
    n->tree = t;
}

// A world with three main-tree nodes: two test components (f11, then f21 as
// master) and between them an f11 node without parameters.
struct AnimWorld {
    TestWorld w;
    gfunc* a;
    gfunc* bare;
    gfunc* b;
    AnimWorld() {
        evalfix::init_world(w.get());
        Anim_Init(&w->anim);
        w->pictureNodeCount = 0;
        a = evalfix::add(w.get(), kF11, 5, 0, evalfix::eval_constant);
        bare = evalfix::add(w.get(), kF11, 6, 0, evalfix::eval_constant);
        b = evalfix::add(w.get(), kF21, 5, 1, evalfix::eval_constant, 1, a, bare);
        make_test_node(a, w.get(), w.get(), 2, 1, 0);
        make_test_node(b, w.get(), w.get(), 4, 2, 0.5);
        bare->world = w.get();
        bare->tree = w.get();
    }
    sfuncSystem* get() { return w.get(); }
    sfuncSystem* operator->() { return w.get(); }

    // Sets the view from a camera and both nodes' parameters, then adds a key.
    void add_key(double cx, double cy, double hw, double pa, double pb) {
        set_view_from_camera(get(), {cx, cy, hw});
        a->params[0] = pa;
        b->params[0] = pb;
        Anim_Add_KeyFrame(get());
    }
};

// A compiled-tree holder appended to a tree, with an inner tree of one test node.
struct Holder {
    std::unique_ptr<smalltree> inner = std::make_unique<smalltree>();
    gfunc* holder;
    gfunc* innerNode;
    Holder(sfuncSystem* w, smalltree* outer) {
        holder = &outer->nodes[outer->count++];
        holder->type = kF11;
        holder->id = kHolderId;
        holder->innerTree = inner.get();
        holder->world = w;
        innerNode = &inner->nodes[0];
        inner->count = 1;
        make_test_node(innerNode, w, inner.get(), 7, 1, 0);
    }
};

// The fake movie layer: records (movie, frame, de-interlace mode) for the life of the object.
struct FrameRequest {
    MovieInfosRecord* movie;
    int32_t frame;
    short deinterlace;
};
struct FakeMovies {
    static inline std::vector<FrameRequest>* log = nullptr;
    std::vector<FrameRequest> requests;
    GetFrameProc previous;
    static int record(MovieInfosRecord* m, int32_t frame, short deinterlace, QZImage**) {
        if (log) log->push_back({m, frame, deinterlace});
        return 0;
    }
    FakeMovies() {
        log = &requests;
        previous = QZ_setFrameSource(record);
    }
    ~FakeMovies() {
        QZ_setFrameSource(previous);
        log = nullptr;
    }
};

// A movie part to hand out: any distinct address serves the fake.
inline MovieInfosRecord* movie_tag(int i) {
    static char tags[kPMInputs];
    return reinterpret_cast<MovieInfosRecord*>(&tags[i]);
}

// Makes input slot i a used movie.
inline PMinput& movie_input(sfuncSystem* w, int i, int32_t frames, int32_t scale, double rate, uint8_t mode) {
    PMinput& in = w->inputs[i];
    in.used = 1;
    in.kind = fourcc("vide");
    in.frameCount = frames;
    in.timeScale = scale;
    in.frameRate = rate;
    in.playMode = mode;
    in.movie = movie_tag(i);
    w->pictureNodeCount = 1;
    return in;
}

}  // namespace animfix
