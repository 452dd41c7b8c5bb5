// The connection chooser (layout 1032): which inlet of the son is linked
// (item 2, its inlets then "All inputs") to what (item 1: an outlet of the
// father, a master input or an input of the compiled tree under edit). The
// port picture (item 6) shows son, father, links and the master-input
// matrix: a click on an outlet or a cell chooses the selector, a click on
// an inlet of the son connects it at once. Connect (3) and disconnect (7)
// change the son's file record in place; the caller applies it on OK.
#pragma once

#include <cstdint>

#include "engine/core/tree_file_record.h"
#include "ui/toolkit/dialog_frame.h"

inline constexpr short kConnectLayout = 1032;

class connect_dlog : public IBbasedlog {
public:
    connect_dlog();

    filegfunc* son = nullptr;
    filegfunc* father = nullptr;
    int16_t selector = 0;
    int16_t inputIndex = 0;
    int32_t inCompiledTree = 0;
    int16_t inputCount = 8;

    void SetupUiset();
    // True when the dialog ended with OK.
    bool Run();
    // Command 3 and a click on an inlet: the choice applied to the son.
    void Connect();
    void Disconnect();
    void CallbackDraw() override;
    void Refresh() override {}
    long mouse(Point where) override;
    void idle(Point where) override;
};

// 1 when confirmed, else 0 (the record may have changed either way).
short do_connect_dialog(filegfunc* son, filegfunc* father, short inCompiledTree, short inputCount);
// Commands 3, 7 and 'ok  '; −9874 for others and without a dialog.
int16_t do_connect_Command(Edoc* dialog, int32_t command, char* data);
// The port picture's procedure (item 6).
void showiconproc(e_uiteminfos* item, char* data, short message, Point* p);

// Installs the chooser behind the structural edits' connect hook.
void install_connect_dialog();
