// The parameter panel's logic, without the window: the text of a parameter,
// slider values to and from a node with the edit option's snapping, the
// lists and values of the two pop-ups and how a choice is written back, the
// mouse wheel over the sliders.
#pragma once

#include <cstdint>

struct gfunc;

// The name (n = 0) or the label and value of parameter n (1..3) of the node
// into its world's label buffer (length-prefixed, at most 255 characters);
// returns the buffer, null without a world.
unsigned char* GetFullParamString(short n, gfunc* node);

// Slider positions of the node's parameters (0..1; −1.0 where it has none
// or without a node).
void arb_getLasthitparams(gfunc* node, double* p1, double* p2, double* p3);
// Sets the parameters from slider positions and snaps parameter `which`
// (1..3) by the edit option `snap` (0 free, 1 whole, 2 a grid by range
// class, 3 45°, 4 30°); no snapping while `free` (Option held) or for a
// parameter 1 or 2 of range class 4. Then prepares the node; the three
// components whose parameters reach the world set its parameters-changed flag.
void arb_setLasthitparams(gfunc* node, double* p1, double* p2, double* p3, short which, short snap, bool free);
// The snapped value of one parameter of that range class.
double snap_parameter(double p, short snap, int rangeClass);

// A slider value as the panel keeps it: NaN becomes −1.0 (no parameter),
// anything else is clamped to 0..1.
double settle_slider_value(double v);
// The panel's three slider values of a node: its parameters' positions
// settled as above, −1.0 for the parameters it lacks (all without a node).
void read_slider_values(gfunc* node, double values[3]);

// What items 72 and 73 show for a node.
enum class ParamSplit : uint8_t { kNone, kTwo, kThree };  // parameter 1 = k·mode + option
struct PopUpSetup {
    bool modeShown = false;
    int16_t modeList = 0;
    bool optionShown = false;
    int16_t optionList = 0;
    ParamSplit split = ParamSplit::kNone;
    int16_t mode = 0;    // modeValue
    int16_t option = 0;  // optionValue
};
// The mode list of a component (1101 for any other).
int16_t mode_list_of(int16_t family, int16_t id);
// Whether the list is one of the mode lists.
bool is_mode_list(int16_t list);
// Whether the list is one the panel's mode or option pop-up shows.
bool is_panel_list(int16_t list);
// UpdateAlgoPop's lists and values; `mode` and `option` are the window's
// values before (kept where the node gives none).
PopUpSetup popup_setup(const gfunc& node, int16_t mode, int16_t option);
// Writes the choice of item 72 or 73 back into the node (item 73 also sends
// the option-changed message); false for another item.
bool write_popup(gfunc* node, short item, int16_t mode, int16_t option);

// The slider after the horizontal wheel (delta notches) over slider 0 or 1:
// value − delta / 1024 within 0..1.
double wheel_slider_value(double value, long delta);
