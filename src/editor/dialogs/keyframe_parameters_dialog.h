// The keyframe parameters dialog (layout 1035): for one node, each of its
// parameters as an envelope over the keyframes, drawn as a smooth curve;
// key values dragged or typed, whole-envelope operations, keys inserted and
// deleted, the animation's duration and a preview. The key values are
// edited as copies and written into the node on OK (and before a preview).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "editor/dialogs/envelope_rules.h"
#include "engine/animation/animation_record.h"
#include "ui/toolkit/dialog_frame.h"

inline constexpr short kKeyframeParametersLayout = 1035;

struct gfunc;
struct sfuncSystem;

class KFParams_dlog : public IBbasedlog {
public:
    KFParams_dlog();

    sfuncSystem* world = nullptr;
    gfunc* node = nullptr;
    double values[3] = {};
    double envelopes[3][kMaxKeys] = {};
    dismatrix matrices[3] = {};
    EnvelopeAxis axis{};
    double position = 0;
    int16_t minutes = 0, seconds = 0;
    int32_t frames = 0;
    int16_t selected = 0;
    int16_t active = 0;

    void SetupUiset();
    void findranges();
    // The envelopes and values from the node, the selection kept on a key.
    void reload();
    void Envelop_Draw(Rect box, const double* envelope, const dismatrix* m);
    void Envelop_Edit(Rect box, Point where, double* envelope, const dismatrix* m, short item);
    // The interactive scale (7) or offset (8) of the active envelope.
    void dragActive(int32_t command);
    // Writes the envelopes into the node and shows frames first..last.
    void preview(double firstFrame, double lastFrame);
    int Run();
    void CallbackDraw() override;
    void Refresh() override;
    long mouse(Point where) override;
    void idle(Point where) override;

private:
    // The key store as it was at opening, put back by Cancel: keys inserted
    // or deleted and previews act on the world at once.
    int keyCountAtOpening = 0;
    Keyframe keysAtOpening[kMaxKeys] = {};
    std::vector<std::array<double, kMaxKeys * kParams>> triplesAtOpening;
    void storeTyped(short item);
};

int do_KFParams_dlog(gfunc* node, short activeEnvelope, double* position);
int16_t do_KFParams_Command(Edoc* dialog, int32_t command, char* data);
void EnvelopAproc(e_uiteminfos* item, char* dialog, short message, Point* where);
void EnvelopBproc(e_uiteminfos* item, char* dialog, short message, Point* where);
void EnvelopCproc(e_uiteminfos* item, char* dialog, short message, Point* where);
void myPreviewController(e_uiteminfos* item, char* dialog, short message, Point* where);

// Shows frames first..last of the world in rect (one still when equal), the
// node's key values taken from the envelopes first; until Escape, a click
// or the last frame. A rate the players cannot use is brought into 1..60 for
// the preview; no memory for the picture: one alert, nothing played.
void play_envelope_preview(void* context, sfuncSystem* world, gfunc* node, const double envelopes[3][kMaxKeys],
                           Rect rect, double firstFrame, double lastFrame);

void install_keyframe_parameters_dialog();
