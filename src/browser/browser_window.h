// The browser's one window: folder buttons, a page of thumbnails, the
// preview of the selected document and its status line, over the thumbnail
// pager, and what the window does with the selected document (play, full
// screen, hand-off to the other programs).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "browser/thumbnail_pager.h"
#include "engine/evaluation/render_job.h"
#include "ui/toolkit/full_screen_render.h"
#include "ui/toolkit/twindow.h"

namespace browser {

inline constexpr short kBrowserLayout = 128;
// Items of the layout.
inline constexpr short kItemPrevious = 1, kItemPreview = 2, kItemNext = 3, kItemFirstSlot = 4, kItemPlay = 36,
                       kItemOpen = 37, kItemFirstFolder = 38, kItemParent = 60, kItemStatus = 61, kItemProgress = 62;
// Their commands.
inline constexpr int32_t kCmdFirstSlot = 51, kCmdLastSlot = 89, kCmdPlay = 90, kCmdParent = 92, kCmdNext = 93,
                         kCmdPrevious = 94, kCmdFirstFolder = 95, kCmdLastFolder = 116, kCmdOpenItem = 199;
inline constexpr int32_t kEventNotHandledResult = -9874;
// Mac key codes of Page Up and Page Down.
inline constexpr int16_t kPageUpKey = 116, kPageDownKey = 121;
// The question before older documents are written in the current format.
inline constexpr short kMessageRewriteOlder = 20;

// Set by the program: wakes the main loop from the worker (thread-safe);
// null in tests, which take the results themselves.
extern void (*gWakeMainLoop)();
// Set by the program: sends an 'opcd' block to a running program (0 sent).
extern int (*gSendOpcode)(const void* data, long size, OSType signature);
// Called once the last browser window has closed.
extern void (*gLastBrowserClosed)();

class IB_MainDoc : public TWindow {
public:
    IB_MainDoc(uint32_t windowClass, uint32_t attributes, Rect bounds, short layout, bool fullScreen);
    ~IB_MainDoc() override;

    std::unique_ptr<ThumbnailPager> pager;
    Rect thumbnailRects[kPageSlots] = {};
    Rect previewRect = {};
    int16_t highlightedFolder = -1;
    bool redraw = false;
    int renderedShown = 0;  // the progress last drawn
    // Counted for the tests: renders done on the main thread (play, full screen).
    int mainRenders = 0;
    // Counted for the tests too: clicks on thumbnails taken (a double click
    // is two), and documents handed to another program. A test tells from
    // them whether its double click was taken as one.
    unsigned slotClicks = 0, handedOff = 0;
    // While the selection plays in the preview area.
    bool playing = false;
    // The full-screen window: its state and how many were opened.
    FullScreenShow fullScreen;

    void Draw() override;
    void ResizeUI(Rect r) override;
    long Act(Point where) override;
    long Key(signed char c) override;
    void Idle(Point where) override;
    int32_t HandleEvent(WindowEvent& e) override;

    // The folder model with what the window shows of it.
    void Browser_Init(bool ask);
    void Browser_SetDir();
    void Browser_SetFolder(bool descend);

    long DoDocCommand(int32_t command, char* data);
    // Takes the worker's results and draws what they changed.
    void TakeResults();

    // 15.103: the selected document.
    void SelectSlot(int slot);
    void play_kv_anim(bool loaded);
    // Whether Render to Screen can render the selected document: the one
    // test that the menu item's enabling and the command both follow. Any
    // document does, whatever its preview became (drawn, still rendering,
    // given up as too slow): the command reads it when the preview did not,
    // and says why when it cannot be read or rendered.
    bool CanRenderToScreen() const;
    void ScreenRender();
    void HandOff(int32_t command);

    // Ends the window: the preferences keep its place and folder; another
    // browser window becomes the current one; deleted at idle.
    void CloseWindow();

    // What the items draw: only pictures the worker delivered, never a render.
    void DrawSlot(int slot);
    // The ring that marks the selected slot, or the ground where it was.
    void DrawSelectionRing(int slot);
    // Why a slot's document (or the preview) shows no picture, whole within the box.
    void DrawSlotLabel(const std::string& label, Rect r);
    void DrawPreview();
    void DrawProgress();

    // The status line's text, as shown.
    std::string status;
    // An Option-click asked to play once the preview is read.
    bool playAfterPreview = false;

private:
    // Returns once the mouse button (and with space, the space bar) is up:
    // the click or key that started a play must not end it at once.
    void WaitRelease(bool space);
    void SetupUiset();
    void AfterListing();
    void ShowStatus(const std::string& text);
    bool SelectedDocument(std::string* path) const;
};

// The window's command procedure.
int16_t IB_MainDoc_Command(Edoc* window, int32_t command, char* data);

// Takes the results of every browser window (the main loop's wake-up).
void take_all_results();

}  // namespace browser
