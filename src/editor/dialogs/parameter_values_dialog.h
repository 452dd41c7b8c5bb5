// The parameter values dialog (layout 1024): the node's component name, a
// field and a label for each of its one to three parameters. OK (its
// picture or Return) writes the three values into the node, limited to the
// component's ranges unless Option is held; Cancel, Escape and the close box
// leave the node as it was.
#pragma once

#include <cstdint>

#include "ui/toolkit/dialog_frame.h"

struct gfunc;

inline constexpr short kParameterValuesLayout = 1024;

class paramvalues_dlog : public IBbasedlog {
public:
    paramvalues_dlog();
    gfunc* node = nullptr;
    double values[3] = {};

    // Fills and runs the dialog: 1 when OK wrote the values, else 0.
    int Run();
    void CallbackDraw() override;
    long mouse(Point where) override;
    void idle(Point where) override;
};

// 1 when confirmed (the node then holds the values), else 0.
int do_paramvalues_dlog(gfunc* node);
// 0 for 'ok  ' and the close box (each ends the loop), −9874 otherwise.
int16_t do_paramvalues_Command(Edoc* dialog, int32_t command, char* data);

// The document window's parameter values hook runs this dialog.
void install_parameter_values_dialog();
