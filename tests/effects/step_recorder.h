// A recording back-end for the effect catalogue: every step writes its
// filter, then each key with the kind and value it was given, in order.
#pragma once

#include <cstdio>
#include <map>
#include <set>
#include <string>

#include "effects/effect_catalogue.h"

// A step writes to the shared log as soon as it is made and closes its brace only in output(), so
// a caller must finish one step before asking for the next, or their texts interleave.
class StepRecorder : public EffectSteps {
public:
    std::string log;
    std::set<KeptSlot> missing;
    std::set<std::string> unknown;
    EffectImageRef input;  // printed as "in"
    double S = 1.0;

    std::unique_ptr<EffectStep> platform(const char* name) override {
        // Refusing before a Step exists keeps its head out of the log, so a test can tell a
        // refused filter from one that ran.
        if (unknown.count(name)) return nullptr;
        return std::make_unique<Step>(this, std::string("F ") + name);
    }
    std::unique_ptr<EffectStep> kept(KeptSlot slot) override {
        if (missing.count(slot)) return nullptr;
        return std::make_unique<Step>(this, std::string("K ") + kept_slot_name(slot));
    }
    bool has_kept(KeptSlot slot) override { return !missing.count(slot); }
    double scale() override { return S; }

    std::string image_name(const EffectImageRef& img) {
        // Null is tested first: while input is unset, a null image would equal it and print as
        // "in".
        if (!img) return "null";
        if (img == input) return "in";
        auto it = outputs_.find(img.get());
        return it == outputs_.end() ? "img" : "o" + std::to_string(it->second);
    }

private:
    struct Step : EffectStep {
        StepRecorder* r;
        Step(StepRecorder* rec, const std::string& head) : r(rec) {
            if (!r->log.empty()) r->log += "; ";
            r->log += head + "{";
            first = true;
        }
        bool first;
        bool noInput = false;  // a step on nothing yields nothing
        void set(const char* key, const EffectValue& v) override {
            if (std::string(key) == "inputImage" && v.is_null()) noInput = true;
            r->log += (first ? "" : " ") + std::string(key) + "=" + r->text(v);
            first = false;
        }
        EffectImageRef output() override {
            r->log += "}";
            if (noInput) return nullptr;
            auto img = std::make_shared<EffectImage>();
            img->kind = EffectImage::Kind::Pixels;
            img->extent = {{0, 0, 1, 1}, false};
            // Since C++17 the right side is evaluated before the map inserts the key, so the first
            // output is numbered 1 and printed as "o1".
            r->outputs_[img.get()] = int(r->outputs_.size()) + 1;
            // Holding each output keeps its address from being reused; a new image at an old
            // address would overwrite that entry, and two outputs could end up sharing a number.
            r->keep_.push_back(img);
            return img;
        }
    };
    std::string text(const EffectValue& v) {
        char b[32];
        std::string s;
        auto list = [&](int n) {
            for (int i = 0; i < n; ++i) {
                // %g keeps six significant digits, so 33554432 prints as 3.35544e+07 and expected
                // texts must be written that way.
                std::snprintf(b, sizeof b, "%s%g", i ? "," : "", double(v.v[i]));
                s += b;
            }
        };
        switch (v.kind) {
            case EffectValue::Kind::Null: return "null";
            case EffectValue::Kind::Image: return image_name(v.image);
            case EffectValue::Kind::Number: s = "n"; list(1); return s;
            case EffectValue::Kind::Vector: s = "v("; list(v.count); return s + ")";
            case EffectValue::Kind::Colour: s = "c("; list(4); return s + ")";
            case EffectValue::Kind::Transform: s = "t("; list(6); return s + ")";
        }
        return "?";
    }
    std::map<const EffectImage*, int> outputs_;
    std::vector<EffectImageRef> keep_;
};
