// The pop-ups the document window runs itself: the structure presets'
// names in two columns, each behind the interface icon, the
// parameters-options menu of string list 151, and the lists the mode
// pop-up reads.
#include "editor/document_popups.h"

#include <algorithm>
#include <utility>

#include "colour/palette.h"
#include "editor/document_window.h"
#include "editor/parameter_panel.h"
#include "editor/structure_presets.h"
#include "platform/app_infos.h"
#include "platform/mac_roman.h"
#include "ui/toolkit/edoc.h"
#include "ui/toolkit/interface_pictures.h"
#include "ui/toolkit/popup_menus.h"
#include "ui/toolkit/uitem.h"

namespace {

// The names the list procedure draws while the pop-up runs.
const std::vector<std::string>* gPresetNamesShown = nullptr;

constexpr short kEntryWidth = 192, kEntryHeight = 18;
constexpr short kIconWidth = 28, kTextIndent = 30;
constexpr short kIcon = -24, kIconUnderMouse = -25;
// Two columns, filled down the first one first.
constexpr int8_t kTwoColumnsDown = -3;
constexpr normalcolor kNameColour = {255, 136, 136, 136};
constexpr normalcolor kUnderMouseBackground = {255, 0, 0, 64};
constexpr short kParameterOptionsList = 151, kParameterOptionsCount = 7;

}  // namespace

void myPresetsPop(Edoc* window, uitem* item, Rect* r, short index, short message, void*) {
    if (message == 7) {
        if (r) *r = Rect{r->top, r->left, int16_t(r->top + kEntryHeight), int16_t(r->left + kEntryWidth)};
        if (item) item->info.placement = uint8_t(kTwoColumnsDown);
        return;
    }
    if ((message != 1 && message != 6) || !window || !r || !gPresetNamesShown) return;
    if (index < 0 || size_t(index) >= gPresetNamesShown->size()) return;
    const bool under = message == 6;
    unsigned char name[256];
    utf8_to_mac_roman(visible_name((*gPresetNamesShown)[size_t(index)]), name);
    const Rect text{int16_t(r->top + 1), int16_t(r->left + kTextIndent), r->bottom, r->right};
    const normalcolor ui{255, gAppInfos.uiColour[1], gAppInfos.uiColour[2], gAppInfos.uiColour[3]};
    window->DrawText(name, &text, &window->textStyle, under ? &kUnderMouseBackground : &gBlack,
                     under ? ui : kNameColour);
    EDraw_PictItem(window, Rect{r->top, r->left, r->bottom, int16_t(r->left + kIconWidth)},
                   under ? kIconUnderMouse : kIcon, nullptr, 0);
}

int presets_popup(const std::vector<std::string>& names, Point where) {
    auto* doc = dynamic_cast<IB_MainDoc*>(gCurDoc);
    if (!doc || !doc->items || names.empty()) return -1;
    gPresetNamesShown = &names;
    e_uiallinfos record{};
    record.entries = int16_t(std::min<size_t>(names.size(), kMaxPresets));
    record.info.displayVariant = 4;  // a list drawn by its procedure
    int16_t chosen = -1;             // no entry marked
    const Rect at{where.v, where.h, int16_t(where.v + 8), int16_t(where.h + 8)};
    DirectPopUp(doc->items, &record, 0, kTwoColumnsDown, at, where, &chosen, myPresetsPop);
    gPresetNamesShown = nullptr;
    return chosen;
}

short parameter_options_menu(IB_MainDoc*, short checked) {
    const short answer =
        DoPopUpDirectMenu(kParameterOptionsList, kParameterOptionsCount, nullptr, popup_check_mask(checked), 0);
    // The top menu's answers are its item numbers.
    return answer >= 1 && answer <= kParameterOptionsCount ? answer : 0;
}

StringListReader mode_lists_counted(StringListReader lists) {
    return [lists = std::move(lists)](short list, short index, std::string* out) {
        if (index != 1 || !is_panel_list(list)) return lists(list, index, out);
        std::string first;
        if (!lists(list, 1, &first)) return false;
        const StringListReader firstAlone = [&first](short, short, std::string* o) {
            *o = first;
            return true;
        };
        if (popup_list_count(firstAlone, list) > 0) {
            *out = first;
            return true;
        }
        // The name of the family of modes stands where the count would:
        // every entry after it is a mode.
        short count = 0;
        std::string entry;
        while (count < INT16_MAX - 1 && lists(list, short(count + 2), &entry)) ++count;
        *out = std::to_string(count);
        return true;
    };
}

void install_document_popups() {
    gPresetsPopUp = presets_popup;
    gParameterOptionsMenu = parameter_options_menu;
    StringListReader& lists = popup_string_lists();
    lists = mode_lists_counted(lists);
}
