// The editor's document window: the render view of the world, the
// document's state word and file, and the command procedure through which
// every document command goes. At most one exists at a time in practice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "colour/access_pix.h"
#include "engine/evaluation/render_job.h"
#include "ui/toolkit/full_screen_render.h"
#include "ui/toolkit/twindow.h"

class RunNames;
struct MovieRender;
struct gfunc;
struct sfuncSystem;
struct smalltree;

// The render view's size for a movie size: width from 512 × aspect within
// 384..1024 rounded to 32, height from the width, at most 720. A movie size
// that is not usable (a side ≤ 0 or above 16,000) counts as 1280 × 720.
// Given the width of the window it is shown in, the view takes no more than
// the window has beside the panels (its width rounded down to 32, at least
// 384), so that a movie wider than the default's never widens the window:
// the view keeps the movie's shape at the width the window has for it.
struct MainViewSize {
    int16_t width;
    int16_t height;
    bool square;  // the aspect is exactly 1: the window keeps its own minimum
};
MainViewSize main_view_size(int movieWidth, int movieHeight, int windowWidth = 0);
// The narrowest window that shows the view and the panels beside it.
inline int16_t main_view_min_width(const MainViewSize& v) { return int16_t(v.width + 386); }
// The tree view's height for a tree of that many levels.
int16_t tree_view_height(int levels);
// The tree the window's edits act on: the compiled tree in edit, else the
// world's main tree (null without a world).
smalltree* current_edit_tree();

// The pixel of a view not rendered yet: a grey darker than the window's,
// an empty view rather than a picture.
inline constexpr uint32_t kBlankViewPixel = 0xFF242424u;

// The states of the document's file reference.
inline constexpr int16_t kDocNew = 1, kDocNewChanged = 2, kDocSaved = 3, kDocSavedChanged = 4, kDocUnreadable = -1;
// 2 and 4 or above have changes that a save would keep.
inline bool document_modified(int16_t state) { return state == kDocNewChanged || state >= kDocSavedChanged; }
// The state after a change: 2 below a save, else 4.
inline int16_t state_after_change(int16_t state) { return state < kDocSaved ? kDocNewChanged : kDocSavedChanged; }
// The window's title for a document of that name (UTF-8) and state: the
// name, marked with a leading "*" while it has changes a save would keep.
std::string document_window_title(const std::string& name, int16_t state);

// The answer to "save the changes?": Escape and the close box answer Cancel.
enum class SaveAnswer : uint8_t { kSave, kDontSave, kCancel };
using SaveQuestionProc = SaveAnswer (*)(const std::string& documentName);
// Installed by the program (a message box); null answers Don't Save.
extern SaveQuestionProc gSaveQuestion;
// Called once the last document window has closed (the program ends).
extern void (*gLastWindowClosed)();

class IB_MainDoc : public TWindow {
public:
    IB_MainDoc(uint32_t windowClass, uint32_t attributes, Rect bounds, short layout, bool fullScreen);
    ~IB_MainDoc() override;

    AccessPix viewPix = {};
    AccessPix previewPix = {};
    Rect viewRect = {};
    // The render view's top-left corner as the layout gives it: every
    // placement starts from there, so a window resized any number of times
    // is laid out as a new one of its size.
    Point layoutViewCorner = {};
    // The scrub slider's width in the layout, which a view too narrow for
    // the transport row's controls takes from.
    int16_t layoutScrubWidth = 0;
    int32_t needsRender = 0;
    int32_t busy = 0;
    int32_t previewShown = 0;
    int32_t treeTouched = 0;
    int16_t editOption = 0;
    // The item under the mouse at the last idle (the wheel acts on it).
    int16_t hoverItem = -1;
    double animPosition = 0.0;
    // The parameter panel's values: parameters 1..3 of the selected node
    // within 0..1 (−1 where it has none), the lock boxes, the two pop-ups.
    double sliderValue[3] = {-1.0, -1.0, -1.0};
    int16_t lockValue[3] = {};
    int16_t modeValue = 0;
    int16_t optionValue = 0;
    // Where the last click in the window began.
    Point clickPoint = {};
    // The node selected when the last click in the window began.
    gfunc* clickSelection = nullptr;
    // Asked by the view's renders whether to stop (Escape, tests).
    AbortCheckProc renderAbortCheck = nullptr;
    // The full-screen window: 1 while its render runs, 2 while it waits
    // for the click that closes it, else 0; and how many were shown.
    FullScreenShow fullScreen;
    // While a click is being followed (a slider or a view drag): the view
    // drawn meanwhile shows what it holds, its full render waits.
    bool followingClick = false;

    void Draw() override;
    void ResizeUI(Rect r) override;
    long Act(Point where) override;
    void Idle(Point where) override;
    // Reacts to the item the user just changed (the container's last-acted item).
    void Refresh() override;

    // Gives the layout's items their commands, procedures and variables.
    void SetupUiset();
    // Brings the items up to date after a change: 2 the selection, 3 the
    // tree replaced, 4 keyframes, 5 the palette, 6 parameters, 7 a compiled
    // tree entered or left, 8 everything.
    void UpdateUiset(short code);
    // After a change of the tree: the items as UpdateUiset(code); with
    // render, the document is modified and the view rendered again.
    void TreeChanged(short code, bool render);
    // After an edit of the tree's structure: TreeChanged(3, true) and the
    // node icons drawn again.
    void TreeEdited();
    // Parameters 1 to 3 of every node of the current tree locked or
    // unlocked, the lock boxes showing it. The locks are saved with the
    // document: the command or click that asked for it marks it modified.
    void LockAllParameters(bool lock);

    // Places the render view for the preferences' movie size, then every
    // item around it, and centres the whole in the window.
    void UIGrow();
    void resizeMainView();
    // Places the panels beside and under the render view.
    void UIalignToMainview();
    // Places the tree view for the current tree's levels; its right edge.
    short updateArbreLayout();
    // The view buffer follows the view's size; the preview is dropped.
    void CreateAccess();
    // Renders the world into the view buffer when it must be; the render's
    // result (kRenderFinished when nothing was due). An aborted render
    // leaves needsRender set.
    int RenderView();

    void MarkModified();
    // Counts the documents the window has held: each new one, one read or
    // saved moves it on (a change is only a change within one document).
    uint32_t documentGeneration = 0;
    // Counts the documents the window has shown: a new one, one read, a
    // preset, one given back by Undo (a save keeps its document).
    uint32_t documentNumber = 0;
    // Another document takes the window: its changes are counted anew, the
    // help line drops the last one's message and the view its picture.
    void DocumentReplaced();
    // A message about the document on the help line. It stands there (but
    // under the texts of the items the pointer is over) until another
    // replaces it or another document takes the window. One said while a
    // file is read stands for the read alone: what the read left out then
    // becomes the message of the document read. With untilRender it goes at
    // the next render of the view.
    void ShowMessage(const unsigned char* text, bool untilRender = false);
    // The same for a UTF-8 message of any length: the line shows what it
    // holds of it, a click on the line the whole message.
    void ShowMessageText(const std::string& utf8, bool untilRender = false);
    // A message about the program rather than a document (sound is off):
    // the help line says it while the document has none of its own.
    void ShowProgramMessage(const unsigned char* text);
    // The help line back to the document's message, or blank.
    void ShowDocumentMessage();
    // The document's message (UTF-8, whole), else the program's; empty for none.
    std::string DocumentMessage() const;

    // Asks whether to save a modified document: 0 go on, 2 stop (also when
    // the save the user asked for failed).
    int32_t CheckSave();

    // Files (doc_files.cpp). Save: in place for a saved document, else Save
    // As. Save As: the save dialog, then the write; only a written file
    // changes the name, state, title and recent files. 1 when written.
    int32_t DoSave();
    int32_t DoSaveAs();
    // The open dialog, then the chosen file read as the document.
    void DoOpen();
    // The file commands of the window; kNotAFileCommand for any other.
    long DoFileCommand(int32_t command, char* data);
    // The document's name could not be kept as it is: Save asks for one.
    bool nameNeedsAsking = false;

    // Pictures (doc_pictures.cpp): one picture, or one per keyframe; a
    // picture of every saved recent document.
    void SaveStill();
    void BatchSaveStill();
    // Movies (doc_movies.cpp).
    void SaveMovie();
    long MovieSetup(bool ask, MovieRender* movie);
    long MakeMovie(MovieRender* movie, frefinfos* file, renderjob* job);
    void SaveBatchMovies();
    // Compiled trees (doc_compiled_trees.cpp): a compiled-tree file opened
    // as the document; the tree in edit (or the main tree) saved as one.
    void DoOpenCompiled();
    void DoSaveCompiledAs();
    // The file a picture or movie is written to, and the job that renders it.
    frefinfos outFile = {};
    renderjob screenJob[kRenderJobs] = {};
    AccessPix jobPix = {};
    // Replaces the document by a fresh untitled one.
    void NewDocument();
    // Replaces the document by a structure preset (one at random when the
    // path is empty), a new untitled document: the changes are asked about
    // first, as for New and Open, and Undo gives the replaced document back
    // under its own name. 1 when the preset was opened.
    int ReplaceByPreset(const std::string& preset);
    // Undo of kind 7 read the undo file back: the document it replaced, if
    // any, takes back its name and state.
    void GiveBackReplacedDocument();
    // Ends the window: the preferences keep its rectangle; deleted at idle.
    void CloseWindow();
    void SetTitleFromFile();
    // The title last given to the window.
    const std::string& shownTitle() const { return shownTitle_; }
    // Sets the title again when the document's name or state changed since.
    void KeepTitle();
    int32_t HandleEvent(WindowEvent& event) override;

    // The window's command procedure.
    long DoDocCommand(int32_t command, char* data);

    // The commands that edit the tree, the view, the palette and the
    // keyframes, and those that open the document's dialogs
    // (doc_commands.cpp); kEventNotHandled for any other.
    long DoDocTableCommand(int32_t command, char* data);

    // The parameter panel: reloads sliders, lock boxes and pop-ups from the
    // selected node; sets up pop-ups 72 and 73 for a node; reacts to a
    // released slider 0..2; writes pop-up 72 or 73 back.
    void UpdateUiscroller();
    void UpdateAlgoPop(gfunc* node);
    void DoContentScroller(short n);
    void WritePopUp(short item);
    // The parameters-options choice 1..7 (1..5 the edit option 0..4, 7
    // resets the node's parameters).
    void ApplyParameterOption(short choice);
    // Mouse-wheel commands 'MWdx' and 'MWdy' with their notches.
    void DoWheelCommand(int32_t command, long delta);
    // Commands 1185..1187: parameter n (0..2) of the node.
    void EditParameter(gfunc* node, short n);
    // Command 'pcur': the node's parameters over the keyframes.
    void EditParameterCurves(gfunc* node);
    // The Edit menu's 'undo', 'cut ' (copy parameters), 'copy' (the view
    // picture) and 'past'.
    long DoEditMsg(int32_t command);
    // Reads a document into the world: mode 0 a file chosen or handed
    // over (named `name`, else by its path), 1 the document's own file again, 2 the undo file, 3 and 4 a preset as a new
    // untitled document (4 randomised). 1 when read; 0 or −1 (after an
    // alert) when not, the document shown then keeping its state.
    int DoOpenDirectST(const FSRef& file, const unsigned char* name, bool keepWindow, short mode);
    // Reads a document of a batch, keeping the window, as mode 0 does, but
    // asks nothing: a moved input not found takes the default picture, and
    // what the read left out (or why the file could not be read) comes back
    // in leftOut instead of being told, as one line naming the document, for
    // the batch to list at its end. 1 when read.
    int ReadForBatch(const std::string& path, std::string* leftOut);
    // Before a batch writes anything: its documents and what each one reads,
    // read as ReadForBatch reads them but aside (run_reads_batch), under a
    // band with a Cancel; what those reads show on the help line goes with
    // them. False when the user stopped it.
    bool GatherBatchReads(RunNames* names, const std::vector<std::string>& documents);
    // Compiled trees are saved by default under the document's name.
    void OfferCompiledTreeName();
    // The mouse- and clock-driven commands (modes 0..4, 'o120', 'o121').
    void DoAnalogCommand(int32_t mode);
    // A reduced render of the view drawn over it, while something is dragged.
    void PreviewRender();
    // Follows a slider being dragged: the node, the help line, a preview.
    void CallbackDraw() override;
    // The items' drag tracking: the window follows the drag first, as the
    // port's button callback does.
    using Edoc::ButtonTrue;
    bool ButtonTrue(Point* where) override;
    // The keys: zoom keys, space plays, arrows zoom, then the items, then
    // the key as a command. Nothing while busy.
    long Key(signed char c) override;
    // The animation time 0..1 with its time code on the help line, or on
    // the message line of another window.
    void ShowTimeSMPT(double t);
    void ShowTimeSMPT(Edoc* target, double t);
    // The time field under the view: the time code of the time 0..1 (it
    // counts while the animation plays or is scrubbed).
    void ShowTimeField(double t);
    // The help line's text (length-prefixed Mac Roman), drawn at once.
    void ShowHelpText(const unsigned char* text);
    // A message for the help line, or for another window's message line
    // while the message-line mode is 2.
    void DoDisplayMessage(Edoc* target, const unsigned char* text);

    // Commands 'v', 'rndS', 'a', 'flpl', 'kply', 'rply', 'h', 1175, and 'x'
    // or 'rndM' with Option on a sound tree; kEventNotHandled for any other.
    long DoPlaybackCommand(int32_t command);
    // The animation played once in a 256 × 256 square in the middle of the
    // blackened render view, at the movie settings' format, until a stop key.
    void MoviePreview();
    // The world rendered in full, antialiased, on a black window over the
    // work area of the window's monitor, until a click (Escape stops the
    // render and closes it at once).
    void ScreenRender();
    // The keyframe animation played on such a window at the view's size
    // until a stop key (or its end, without audio master inputs).
    void ScreenAnimPlay();
    // The sound of a sound tree: action 2 writes it to a sound file (asking
    // for one when askFile), any other plays it with the animation of the
    // play mode until a stop key or its end.
    void Play_Sound(short playMode, short action, bool askFile);

private:
    void MarkNeedsRender();
    void Remix();
    std::string shownTitle_;  // the title last given to the window
    struct HelpMessage {
        std::string text;  // UTF-8, whole
        uint32_t document = 0;
        bool untilRender = false;
    };
    HelpMessage message_;
    std::string programMessage_;  // UTF-8
    bool reading_ = false;  // a document is being read
    std::string readName_;  // the name of the file being read (UTF-8), empty for the undo file
    std::string* batchLeftOut_ = nullptr;  // while a batch reads: where what a read left out goes
    std::string wantedTitle() const;
    // The view buffer made blank (kBlankViewPixel).
    void BlankView();
};

// Puts the picture on the system clipboard (installed by the program; the
// tests record it). 1 when the clipboard took it.
extern int (*gCopyPictureToClipboard)(const AccessPix* picture);
// The parameter-values dialog of a node: true on OK (installed when it exists).
extern bool (*gParameterValuesDialog)(gfunc* node);
// The keyframe-parameters dialog of a node: true on OK (installed when it exists).
extern bool (*gKeyframeParametersDialog)(gfunc* node, double* animPosition);
// The parameters-options pop-up: the chosen item 1..7 with the current
// option checked, 0 for none (installed with the pop-up menus).
extern short (*gParameterOptionsMenu)(IB_MainDoc* window, short checked);

// Installs the audio graph behind reading a document and changing it: the
// document's sound file (found by name beside it), emptying the graph's
// buffers, and mixing the sound again.
void install_document_sound();

// Installs the window's own parameter panel into the document hooks.
void install_parameter_panel();

// The render view's item procedure: message 1 draws the view buffer,
// rendering it first when it must be; message 0 (a click) pans, or zooms
// in with Command and out with Command and Option.
void myMainViewProc(e_uiteminfos* item, char* data, short message, Point* where);

// The window's command procedure (its Edoc callback).
int16_t IB_MainDoc_Command(Edoc* window, int32_t command, char* data);
