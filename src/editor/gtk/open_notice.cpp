#include "editor/gtk/open_notice.h"

#include <utility>

#include "editor/document_hooks.h"
#include "editor/document_window.h"
#include "platform/message_boxes.h"
#include "ui/toolkit/event_loop_hooks.h"

namespace {

std::string gShown, gWaiting;
IB_MainDoc* gWaitingFor = nullptr;

void show_waiting_notice() {
    std::string text = std::exchange(gWaiting, {});
    IB_MainDoc* doc = std::exchange(gWaitingFor, nullptr);
    // The document may have been closed or replaced since.
    if (text.empty() || !doc || doc != dynamic_cast<IB_MainDoc*>(gCurDoc)) return;
    // Told whole in the program's own alert, as every other message is.
    gShown = std::move(text);
    alert_user_text(gShown);
    gShown.clear();
}

}  // namespace

void install_open_notice() {
    gDocumentHooks.openNotice = [](IB_MainDoc* window, const std::string& text) {
        // Told once the event loop is back at its top level: the window then
        // shows the document, its title already the document's.
        const bool scheduled = !gWaiting.empty();
        gWaiting = text;
        gWaitingFor = window;
        if (!scheduled && gTopLevelIdleHook) gTopLevelIdleHook(show_waiting_notice);
    };
}

const std::string& open_notice_shown() { return gShown; }
