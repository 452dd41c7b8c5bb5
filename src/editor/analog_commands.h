// The document window's commands that follow the mouse or the clock until
// the user lets go: panning and zooming the view, dragging the animation
// length and the palette. Each is a loop over an input source that the
// window feeds from its pointer tracking and the key table, and that tests
// script; what the loop shows goes to an output the window draws.
#pragma once

#include <cstdint>

#include "editor/drag_value.h"
#include "platform/app_infos.h"
#include "ui/toolkit/item_records.h"

struct sfuncSystem;

// Mac key codes the loops poll (Escape, Command and period with the key table).
inline constexpr short kKeySpace = 49, kKeyCapsLock = 57, kKeyDownArrow = 125, kKeyUpArrow = 126;

class AnalogInput {
public:
    virtual ~AnalogInput() = default;
    // Whether the button is still down; the latest pointer position (window
    // coordinates) in where.
    virtual bool button(Point* where) = 0;
    virtual bool key(short macKey) = 0;
    virtual double millis() = 0;
    // The modifiers as they are now: Option, and Shift or Caps Lock.
    virtual bool option() = 0;
    virtual bool shift() = 0;
    // Whether the button is down or was pressed since the last look (the
    // playing loops' stop test; they do not follow the pointer).
    virtual bool clicked() {
        Point p;
        return button(&p);
    }
    // Between two looks at a key being waited for.
    virtual void idle() {}
    // True once the loop was asked to end (Quit, its window closing): it
    // stops, and waits for a key or the button to go up end at once.
    virtual bool ended() const { return false; }
};

class AnalogOutput {
public:
    virtual ~AnalogOutput() = default;
    // A reduced render of the view as it is now.
    virtual void preview() = 0;
    virtual void beep() = 0;
    // The help line (length-prefixed Mac Roman).
    virtual void helpText(const unsigned char* text) = 0;
    // The animation time 0..1 on the help line.
    virtual void showTime(double t) { (void)t; }
};

// The master-input sources the play loops run (the animation commands
// install them; without them the loops play without master inputs).
struct MasterInputHooks {
    void (*start)(sfuncSystem* world) = nullptr;
    void (*stop)(sfuncSystem* world) = nullptr;
    void (*read)(sfuncSystem* world, double seconds) = nullptr;
};
extern MasterInputHooks gMasterInputHooks;

// The help line's time text: "Key Time " with the key position (4
// decimals), " Time " and the time code of frame trunc(frame count × t).
void time_text(const sfuncSystem* world, double t, unsigned char out[256]);
// The time code alone, as the time field under the view shows it.
void time_code_text(const sfuncSystem* world, double t, unsigned char out[256]);

// Escape, Command with '.', the space bar or the mouse button.
bool stop_key(AnalogInput& in);
// Returns once the key is up.
void wait_key_up(AnalogInput& in, short macKey);
// Returns once the mouse button and the space bar are up.
void wait_release(AnalogInput& in);

struct ViewBounds {
    double x0, x1, y0, y1;
};
ViewBounds world_view(const sfuncSystem* world);
void set_world_view(sfuncSystem* world, const ViewBounds& v);
// Finite, and not empty on either axis.
bool view_usable(const ViewBounds& v);

// The view after moving the mouse from start to now: 512 pixels move it by
// one view width (height).
ViewBounds pan_view(const ViewBounds& start, Point startMouse, Point now);
// The view scaled about its centre by e^((xs − x)·0.01).
ViewBounds zoom_drag_view(const ViewBounds& start, int xs, int x);
// One step of the continuous zoom: the half sizes times 0.964 (in) or
// divided by it (out); 0.99 when fine.
ViewBounds zoom_step_view(const ViewBounds& v, bool zoomIn, bool fine);
// The mouse wheel away from the sliders: delta notches move the view by
// delta/128 of its width (horizontal) or height (vertical, upwards).
ViewBounds wheel_view(const ViewBounds& v, bool horizontal, long delta);

// The loops. Each stores its undo record first and answers whether the
// world changed; a step that would make the view unusable is skipped with
// one beep per loop.
// Mode 0: pan with the mouse from start.
bool analog_pan(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, Point start);
// Mode 1: zoom by dragging from start.
bool analog_zoom_drag(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, Point start);
// Modes 3 (in) and 4 (out): zoom while the button or the arrow is held,
// then wait for Command to be released.
bool analog_zoom_continuous(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, bool zoomIn);
// Mode 2: the animation length, at least one second of frames; the help
// line shows "Duration " and its time code.
bool analog_length(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, Point start);
// 'kply': plays the keyframe animation until a stop key; with audio master
// inputs it loops, else it ends at the last frame. animPosition receives
// where it stopped. Without frames or rate it stops at once.
bool analog_play_keys(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, double* animPosition);
// 'rply': plays the random path one frame per preview until a stop key.
bool analog_play_random(sfuncSystem* world, AnalogInput& in, AnalogOutput& out);
// 'k112': scrubs the keyframe animation with the mouse.
bool analog_scrub_keys(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, Point start, double* animPosition);
// 'r117': scrubs the random-path time (at least 0) with the mouse.
bool analog_scrub_random(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, Point start);
// 'sndG': the animation of the given mode beside its sound, the frame
// taken from the clock, until a stop key or the last frame; animPosition
// receives where it stopped. Without frames or rate it does nothing.
bool analog_play_beside_sound(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, short playMode,
                              double* animPosition);
// 'o121' (hue, Option saturation) and 'o120' (contrast, Option blur): each
// step transforms the palette kept at the start.
bool analog_palette(sfuncSystem* world, AnalogInput& in, AnalogOutput& out, Point start, bool hueDrag);
