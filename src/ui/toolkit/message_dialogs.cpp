#include "ui/toolkit/message_dialogs.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/app_infos.h"
#include "platform/file_names.h"
#include "platform/four_char_code.h"
#include "platform/inner_loops.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "ui/toolkit/cursors.h"
#include "ui/toolkit/item_frames.h"
#include "ui/toolkit/screen_devices.h"
#include "ui/toolkit/text_drawing.h"

namespace {

constexpr short kModalClass = 3;
constexpr short kMessageItem = 2;
constexpr int32_t kDontSaveCommand = 4;
// What a box grown to its message leaves of the screen's height: its title
// bar and a little of the screen around it.
constexpr int kScreenLeftAround = 64;
std::string gMessageShown;

int32_t cmd(const char (&code)[5]) { return int32_t(fourcc(code)); }


// The item numbers of a box's buttons and their commands.
struct Button {
    short item;
    int32_t command;
};

void give_commands(uiset* items, Edoc* box, std::initializer_list<Button> buttons) {
    for (const Button& b : buttons) items->SetOpcodeNptr(b.item, b.command, reinterpret_cast<char*>(box));
}

// The message's font, as FitMessage measures it and Draw draws it.
fontspec message_font(uitem* item) {
    fontspec spec;
    atsu_tinfos2fontspec(item->GetTinf(), nullptr, &spec);
    return spec;
}

// The message's item and everything below it move down by `extra`, the
// items it stands on (the background, the band beside it) grow with it.
void grow_message_item(uiset* items, int extra) {
    const int messageBottom = items->GetuitemBox(kMessageItem).bottom;
    for (short n = 0; n < items->count; ++n) {
        Rect r = items->GetuitemBox(n);
        if (n != kMessageItem && r.top >= messageBottom) {
            r.top = int16_t(r.top + extra);
            r.bottom = int16_t(r.bottom + extra);
        } else if (r.bottom >= messageBottom) {
            r.bottom = int16_t(r.bottom + extra);
        } else {
            continue;
        }
        items->SetuitemBox(n, r);
    }
    items->bounds.bottom = int16_t(items->bounds.bottom + extra);
}

}  // namespace

MessageBox_dlog::MessageBox_dlog(short layout, ItemCommandProc command) : IBbasedlog(layout, kModalClass, 0, 0) {
    if (!items) return;
    items->SetCallBackCmdptr(command, reinterpret_cast<char*>(this));
    callback = command;
    if (host) host->setTitle("Korvane");
}

void MessageBox_dlog::SetMessage(const unsigned char* text) {
    if (!text) return SetMessageText(nullptr);
    // The program's own sentence, often naming a file, comes in the form of
    // a file name, so that a name Mac Roman lacks letters for keeps them.
    std::string utf8;
    PSTRING_2_HFS(text, &utf8);
    SetMessageText(&utf8);
}

void MessageBox_dlog::SetMessageText(const std::string* utf8) {
    ownMessage = utf8 != nullptr;
    if (ownMessage) {
        messageText = box_message(*utf8);
        // The item's own text is at most 63 characters: the box draws the
        // whole message over an item left empty.
        const unsigned char none[1] = {0};
        if (items) items->SetuitemNameNR(kMessageItem, none);
        FitMessage();
    }
    ShowCenterDialog(true);
    openContext();
}

void MessageBox_dlog::FitMessage() {
    uitem* item = items ? items->Getuitem(kMessageItem) : nullptr;
    openContext();
    if (!item || !ctx) return;
    const Rect inner = items->getuibounds(&item->info, item->info.rect, item->info.frameStyle);
    const float width = float(inner.right - inner.left);
    const int room = inner.bottom - inner.top;
    if (width <= 0 || room <= 0) return;
    const fontspec spec = message_font(item);
    // The height its lines take as Draw lays them out.
    const auto height = [&](const std::string& text) {
        const TextBoxLines m = atsu_measure_utf8(ctx, &spec, text, width);
        return int(std::ceil(m.count * (m.ascent + m.descent)));
    };
    const Rect screen = MainDisplayRect();
    const int most = room + std::max(0, screen.bottom - screen.top - kScreenLeftAround - portHeight());
    int needed = height(messageText);
    if (needed > most) {
        // Even the whole screen cannot hold it: the most letters that fit,
        // its beginning and its end kept.
        size_t fits = 0, past = utf8_character_count(messageText);
        while (past - fits > 1) {
            const size_t mid = fits + (past - fits) / 2;
            (height(text_cut_in_middle(messageText, mid)) <= most ? fits : past) = mid;
        }
        messageText = text_cut_in_middle(messageText, fits);
        needed = height(messageText);
    }
    if (needed <= room) return;
    const int extra = needed - room;
    grow_message_item(items, extra);
    resizePort(portWidth(), short(portHeight() + extra));
}

const std::string& message_box_shown() { return gMessageShown; }

int MessageBox_dlog::RunBox() {
    if (!items || !host) return -1;
    DChangeCursor(0);
    choice = -1;
    InstallHandler();
    invalidate(portBounds);
    const std::string before = gMessageShown;
    if (ownMessage) gMessageShown = messageText;
    {
        // A Quit from outside answers it as its close box would: a notice
        // OK, a question Cancel (the loops' rule decides whether it does).
        const InnerLoopScope loop(onlyOk() ? InnerLoop::kNotice : InnerLoop::kMessageBox, this, [this] {
            WindowEvent e;
            e.kind = WindowEventKind::CloseBox;
            FrameEvent(e);
        });
        RunAppModalLoopForWindow();
    }
    gMessageShown = before;
    return answer;
}

void MessageBox_dlog::Choose(int16_t answerOfButton) {
    choice = answerOfButton;
    QuitAppModalLoopForWindow();
}

void MessageBox_dlog::Draw() {
    IBbasedlog::Draw();
    uitem* item = items ? items->Getuitem(kMessageItem) : nullptr;
    if (!ownMessage || !ctx || !item || item->info.state == 2) return;
    const Rect inner = items->getuibounds(&item->info, item->info.rect, item->info.frameStyle);
    if (inner.bottom <= inner.top || inner.right <= inner.left) return;
    normalcolor colour;
    GetTextColor(&colour, items, &item->info);
    const float fill[4] = {colour.red / 255.0f, colour.green / 255.0f, colour.blue / 255.0f, 1.0f};
    fontspec spec = message_font(item);
    spec.fillColor = fill;
    const FloatRect box = {float(inner.left), float(inner.top), float(inner.right - inner.left),
                           float(inner.bottom - inner.top)};
    // Wrapped lines that do not fit are cut at the item's edge.
    cairo_save(ctx);
    cairo_rectangle(ctx, box.x, box.y, box.width, box.height);
    cairo_clip(ctx);
    atsu_draw_utf8(ctx, &spec, messageText, &box);
    cairo_restore(ctx);
    flush();
}

long MessageBox_dlog::mouse(Point where) { return Act(where, &answer); }

void MessageBox_dlog::idle(Point where) {
    if (items) items->PreHilite(where);
    DChangeCursor(0);
}

AlertUser_dlog::AlertUser_dlog(short layout) : MessageBox_dlog(layout, do_AlertUser_Command) {
    if (items) give_commands(items, this, {{3, cmd("ok  ")}});
}

IB_warning_dlog::IB_warning_dlog(short layout, bool cancel) : MessageBox_dlog(layout, do_warning_Command) {
    withCancel = cancel ? 1 : 0;
    if (!items) return;
    give_commands(items, this, {{3, cmd("canc")}, {4, cmd("ok  ")}});
    if (!withCancel) items->Hideuitem(3, false);
}

IB_saveask_dlog::IB_saveask_dlog(short layout) : MessageBox_dlog(layout, do_saveask_Command) {
    if (items) give_commands(items, this, {{3, cmd("canc")}, {4, kDontSaveCommand}, {5, cmd("ok  ")}});
}

long IB_saveask_dlog::key(signed char c, int16_t* answerOut) {
    if (gAppInfos.optionKey && (c == 'n' || c == 'N') && host && host->isFront()) {
        Choose(0);
        return 1;
    }
    return MessageBox_dlog::key(c, answerOut);
}

int16_t do_AlertUser_Command(Edoc* dialog, int32_t command, char*) {
    auto* box = dynamic_cast<AlertUser_dlog*>(dialog);
    if (!box || (command != cmd("ok  ") && command != cmd("clos"))) return int16_t(kEventNotHandled);
    box->Choose(1);
    return 0;
}

int16_t do_warning_Command(Edoc* dialog, int32_t command, char*) {
    auto* box = dynamic_cast<IB_warning_dlog*>(dialog);
    if (!box) return int16_t(kEventNotHandled);
    if (command == cmd("ok  ")) box->Choose(1);
    else if (command == cmd("canc") || command == cmd("clos")) box->Choose(box->withCancel ? 0 : 1);
    else return int16_t(kEventNotHandled);
    return 0;
}

int16_t do_saveask_Command(Edoc* dialog, int32_t command, char*) {
    auto* box = dynamic_cast<IB_saveask_dlog*>(dialog);
    if (!box) return int16_t(kEventNotHandled);
    if (command == kDontSaveCommand) box->Choose(0);
    else if (command == cmd("ok  ")) box->Choose(1);
    else if (command == cmd("canc") || command == cmd("clos")) box->Choose(2);
    else return int16_t(kEventNotHandled);
    return 0;
}

int run_alert_box(short layout, const std::string* text) {
    AlertUser_dlog box(layout);
    if (!box.items) return -1;
    box.SetMessageText(text);
    return box.RunBox() < 0 ? -1 : 1;
}

int run_warning_box(short layout, const std::string* text, bool withCancel) {
    IB_warning_dlog box(layout, withCancel);
    if (!box.items) return -1;
    box.SetMessageText(text);
    const int frame = box.RunBox();
    if (frame < 0) return -1;
    if (box.choice >= 0) return box.choice;
    // Return is OK; Escape, or a window gone, is Cancel where Cancel is offered.
    return frame == 1 || !box.withCancel ? 1 : 0;
}

int run_saveask_box(short layout, const std::string* text) {
    IB_saveask_dlog box(layout);
    if (!box.items) return -1;
    box.SetMessageText(text);
    const int frame = box.RunBox();
    if (frame < 0) return -1;
    if (box.choice >= 0) return box.choice;
    // Return is Save; Escape, or a window gone, is Cancel: never Don't Save.
    return frame == 1 ? 1 : 2;
}
