// The mutations dialog (layout 1100): the world's tree large, 34 mutants of
// it in a 7 × 5 grid, a click makes one current (and, with automatic
// mutation, breeds again from it), a strip of keyframes to add, overwrite,
// select and delete keys while evolving. It works on the world's tree
// directly; the document window undoes when it returns 0.
#pragma once

#include <cstdint>
#include <memory>

#include "colour/access_pix.h"
#include "editor/dialogs/mutation_breeding.h"
#include "ui/toolkit/dialog_frame.h"

inline constexpr short kMutationsLayout = 1100;

class IB_MainDoc;

// Kept between runs, written only on OK.
extern double gMutationRate;
extern int32_t gAutoMutate;
extern int32_t gColorMutate;

class Mutations_dlog : public IBbasedlog {
public:
    Mutations_dlog();
    ~Mutations_dlog() override;

    IB_MainDoc* document = nullptr;
    sfuncSystem* world = nullptr;
    MutationSettings rec{};
    std::unique_ptr<MutantGrid> grid;
    AccessPix pictures[kMutantCells] = {};  // what each cell shows, kept for redrawing
    int16_t x0 = kMutantGridOrigin, y0 = kMutantGridOrigin;
    int16_t newGenerationPending = 0;
    bool breeding = false;
    int32_t generations = 0;  // bred since the dialog opened

    void SetupUiset();
    // Shows the current tree and, with mutate, breeds a generation.
    void searchevolve_dicedraw(MutationSettings* settings, short x, short y, bool mutate);
    // A click on the grid (window coordinates).
    void searchevolve_select(MutationSettings* settings, Point where, short x, short y);
    int Run();
    void CallbackDraw() override;
    void Draw() override;
    long key(signed char c, int16_t* answerOut) override;
    long mouse(Point where) override;
    void idle(Point where) override;

    // Draws cell 0..34 from its picture (grey when it has none).
    void drawCell(int cell);
};

int do_Mutations_dlog(IB_MainDoc* document);
int16_t do_Mutations_Command(Edoc* dialog, int32_t command, char* data);
void ekeysCustomproc(e_uiteminfos* item, char* dialog, short message, Point* where);

void install_mutations_dialog();
