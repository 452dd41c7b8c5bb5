#include "media/sound_file_dialogs.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/sound_file_writing.h"
#include "media/sound_runtime.h"
#include "platform/file_access.h"
#include "platform/file_dialog.h"
#include "platform/file_search.h"
#include "platform/error_report.h"
#include "platform/mac_roman.h"
#include "platform/message_boxes.h"
#include "platform/recent_files.h"
#include "platform/string_list.h"

namespace {

// The record the save dialog's area works on while the dialog runs.
sdDocInfos* gSoundPutRecord = nullptr;

bool inside(Rect r, int x, int y) { return x >= r.left && x < r.right && y >= r.top && y < r.bottom; }

// The small pop-up arrow at the right end of a box.
void down_arrow(cairo_t* cr, Rect r) {
    const double cx = r.right - 9, cy = (r.top + r.bottom) / 2.0;
    cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
    cairo_move_to(cr, cx - 4, cy - 2);
    cairo_line_to(cr, cx + 4, cy - 2);
    cairo_line_to(cr, cx, cy + 3);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// Items first .. first + count − 1 of a string list (item 1 names the list).
std::vector<std::string> menu_items(short list, short count) {
    std::vector<std::string> out;
    for (short k = 2; k < count + 2; ++k) {
        unsigned char text[256];
        GetIndString(text, list, k);
        std::string item;
        mac_roman_to_utf8(text, &item);
        out.push_back(item);
    }
    return out;
}

}  // namespace

void sound_dialog_box(cairo_t* cr, Rect r) {
    cairo_set_source_rgb(cr, 0.85, 0.85, 0.85);
    cairo_rectangle(cr, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_fill(cr);
}

void sound_dialog_text(cairo_t* cr, double x, double y, const std::string& text) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_select_font_face(cr, "Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 11);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, text.c_str());
}

Rect sound_put_format_box(Rect area) {
    return Rect{int16_t(area.top + 6), int16_t(area.left + 4), int16_t(area.top + 26), int16_t(area.right - 4)};
}

Rect sound_put_size_box(Rect area) {
    return Rect{int16_t(area.top + 32), int16_t(area.left + 4), int16_t(area.top + 52), int16_t(area.right - 4)};
}

void sound_put_draw(cairo_t* cr, Rect area, const sdDocInfos* s) {
    for (Rect box : {sound_put_format_box(area), sound_put_size_box(area)}) {
        sound_dialog_box(cr, box);
        down_arrow(cr, box);
    }
    sound_dialog_text(cr, area.left + 10, area.top + 20, sound_put_format_text(s));
    sound_dialog_text(cr, area.left + 10, area.top + 46, sound_bits_text(s));
}

void sound_put_click(sdDocInfos* s, Rect area, int x, int y) {
    if (inside(sound_put_format_box(area), x, y)) {
        const int16_t item = recent_popup_choose(menu_items(1137, 4));
        if (item > 0) sound_put_format_item(s, item);
    } else if (inside(sound_put_size_box(area), x, y)) {
        short list = 0, count = 0;
        sound_put_size_menu(s, &list, &count);
        const int16_t item = recent_popup_choose(menu_items(list, count));
        if (item > 0) sound_put_size_item(s, item);
    }
}

int32_t mySoundPutHookProc(OSType, const FSRef* item, Rect area, int16_t mode) {
    sdDocInfos* s = gSoundPutRecord;
    if (!s) return 0;
    if (mode == 0) {
        if (auto* cr = reinterpret_cast<cairo_t*>(gIOdata.previewContext)) sound_put_draw(cr, area, s);
        return 0;
    }
    // The dialog's name, as the user may have typed it, gets the new ending.
    if (item && !item->path.empty()) HFS_2_PSTRING(item->path, s->file.name);
    sound_put_click(s, area, gIOdata.clickX, gIOdata.clickY);
    if (item) {
        std::string name;
        PSTRING_2_HFS(s->file.name, &name);
        gIOdata.selection = FSRef{name};
    }
    return 0;
}

int sound_save_dialog(sdDocInfos* s) {
    SetUpNavUserDatas(s->file.type);
    GetSupportedCoreAudioTypes();
    // The dialog opens in the folder, where its proposal is made: an item of
    // the sound's name there (a folder too) is not where it opens.
    if (!s->file.parent.path.empty()) xSetDefaultLoc(&s->file.parent, nullptr, false);
    gIOdata.prompt = "Save Sound as...";
    gIOdata.preview = mySoundPutHookProc;
    gIOdata.saveFlag = true;
    gIOdata.selectionCount = 0;
    gSoundPutRecord = s;
    std::string name, chosen;
    PSTRING_2_HFS(s->file.name, &name);
    // No ending is forced: the area chooses the kind and its ending. The
    // proposal is the sound's name, numbered before its kind's ending when
    // it names the document the sound is made of.
    const size_t endingDot = name.rfind('.');
    const std::string ending = endingDot == std::string::npos ? std::string() : name.substr(endingDot + 1);
    const bool kinds = file_type_of_name(name) == s->file.type || (s->file.type == kSoundTypeSd2 && ending == "LR");
    const SaveProposal proposal{
        .from = s->madeOf, .name = name, .ending = kinds ? ending : "", .shape = SaveShape::kFile};
    const int answered = xMASTER_FILE_PUT(gIOdata.prompt, "", proposal, &chosen);
    gIOdata.saveFlag = false;
    gIOdata.preview = nullptr;
    gSoundPutRecord = nullptr;
    if (!answered) return 0;
    const std::filesystem::path path(chosen);
    const std::string typed = path.filename().string();
    unsigned char pname[256];
    if (!HFS_2_PSTRING(typed, pname)) {
        KV_report_error(name_not_kept_message(typed));
        return 0;
    }
    std::memcpy(s->file.name, pname, sizeof pname);
    s->file.parent.path = path.parent_path().string();
    // A typed ending of a format the list offers picks that format, as a
    // picture's does; otherwise the chosen format decides the ending, and a
    // typed ending it replaces is said.
    if (const OSType asked = typed_save_type(s->file.type, typed); asked && asked != s->file.type) {
        for (short item = 1; item <= 4; ++item)
            if (kSoundTypes[item - 1] == asked) sound_put_format_item(s, item);
    }
    // A name the ending does not fit is refused, saying why, never cut.
    std::string current;
    PSTRING_2_HFS(s->file.name, &current);
    if (const MadeName made = sound_file_name(current, s->file.type, s->channels > 1 ? 2 : 0); !made.made()) {
        KV_report_error(made_name_message("The sound", made));
        return 0;
    }
    SetSoundEfileExtension(s, s->channels > 1 ? 2 : 0);
    std::string written;
    PSTRING_2_HFS(s->file.name, &written);
    const size_t dot = typed.rfind('.');
    if (!written.starts_with(typed) && dot != std::string::npos && dot > 0) {
        alert_user_text("The sound is saved as \"" + visible_name(written) + "\": \"" +
                        visible_name(typed.substr(dot)) + "\" is not an ending of the chosen format.");
    }
    return 1;
}
