#include "ui/toolkit/text_fitting.h"

std::string fit_between_words(const std::string& text, const std::string& ellipsis,
                              const std::function<bool(const std::string&)>& fits) {
    if (fits(text)) return text;
    // Cut at each space from the last one back: the first cut that fits
    // keeps the most words.
    for (size_t end = text.rfind(' '); end != std::string::npos && end > 0; end = text.rfind(' ', end - 1)) {
        size_t kept = end;
        while (kept > 0 && text[kept - 1] == ' ') --kept;
        if (kept == 0) break;
        const std::string shortened = text.substr(0, kept) + ellipsis;
        if (fits(shortened)) return shortened;
        end = kept;
    }
    return ellipsis;
}
