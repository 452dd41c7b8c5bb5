// Helpers of the item-toolkit tests: an owner window over an image surface
// that records what the container asks of it, items that record the calls
// they get, and containers built from records without a file.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "colour/cairo_probe.h"
#include "ui/toolkit/item_container.h"
#include "ui/toolkit/layout_file.h"

struct FakeOwner : ItemOwner {
    explicit FakeOwner(int w = 200, int h = 200, bool withContext = true) : probe(w, h, 0xFF000000u), hasContext(withContext) {}
    cairo_t* context() override { return hasContext ? probe.cr : nullptr; }
    void invalidate(Rect r) override { invalidated.push_back(r); }
    void flush() override { ++flushes; }
    void Refresh() override { ++refreshes; }
    void resetTextFont() override { ++fontResets; }
    // The scripted mouse: each entry a pointer position while the button is down.
    bool ButtonTrue(Point* p) override {
        if (drag.empty()) return false;
        *p = drag.front();
        drag.erase(drag.begin());
        return true;
    }
    // A window whose deletion is pending.
    bool closing() override { return closingNow; }
    CairoProbe probe;
    bool hasContext;
    bool closingNow = false;
    std::vector<Rect> invalidated;
    int flushes = 0, refreshes = 0, fontResets = 0;
    std::vector<Point> drag;
};

// A record of the kind over the rectangle, in layer 0, state 1.
inline e_uiallinfos item_record(uint8_t kind, Rect r, uint8_t layer = 0) {
    e_uiallinfos rec;
    rec.info.kind = kind;
    rec.info.rect = r;
    rec.info.layer = layer;
    rec.info.colourScheme = 3;
    return rec;
}

// A container over the records: colours c0..c4 grey levels 10, 20, 30, 40, 50.
inline void fill_container(uiset* set, std::vector<e_uiallinfos> records, ItemOwner* owner = nullptr) {
    ParsedLayout layout;
    layout.header.count = int16_t(records.size());
    for (int k = 0; k < 5; ++k) {
        const uint8_t g = uint8_t(10 * (k + 1));
        layout.header.colours[k] = {255, g, g, g};
    }
    layout.records = std::move(records);
    set->Adopt(std::move(layout));
    set->owner = owner;
}

// Items that record the container's calls.
struct ProbeLog {
    std::vector<std::string> calls;
};
inline ProbeLog gProbeLog;

class ProbeItem : public uitem {
public:
    using uitem::uitem;
    void Draw(uiset*) override { log("Draw"); }
    void Act(uiset*, Point) override { log("Act"); }
    int Key(uiset*, signed char key) override {
        log("Key " + std::to_string(int(key)));
        return keyAnswer;
    }
    void Idle(uiset*, Point) override { log("Idle"); }
    void PreHilite(uiset*) override { log("PreHilite"); }
    void deselect(uiset* set) override {
        log("deselect");
        uitem::deselect(set);
    }
    void select(uiset* set) override {
        log("select");
        uitem::select(set);
    }
    bool isopaque() override { return opaque; }
    void SetEntries(short) override { log("SetEntries"); }
    void Setminmax(float, float) override { log("Setminmax"); }
    void SetResID(short r) override {
        log("SetResID");
        uitem::SetResID(r);
    }
    void SetDataPointer(char*) override { log("SetDataPointer"); }
    void SetOpcode(int32_t, char*) override { log("SetOpcode"); }
    void Killuitem() override { log("Killuitem"); }
    void log(const std::string& what) {
        gProbeLog.calls.push_back(std::to_string(number) + " " + what);
    }
    int number = 0;
    int keyAnswer = 1;
    bool opaque = true;
};

// Replaces every item of the container by a probe item with the same record.
inline void use_probe_items(uiset* set) {
    for (size_t n = 0; n < set->items.size(); ++n) {
        auto probe = std::make_unique<ProbeItem>(set->items[n]->record);
        probe->info = set->items[n]->info;
        probe->number = int(n);
        set->items[n] = std::move(probe);
    }
    gProbeLog.calls.clear();
}

inline ProbeItem* probe_at(uiset* set, int n) { return static_cast<ProbeItem*>(set->items[size_t(n)].get()); }

inline bool same_rect(Rect a, Rect b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// Red, green, blue of a probe pixel.
inline uint32_t rgb_at(CairoProbe& p, int x, int y) { return p.at(x, y) & 0xFFFFFFu; }
