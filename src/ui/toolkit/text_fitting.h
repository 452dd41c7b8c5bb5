// A sentence shortened to the room it has: never cut inside a word.
#pragma once

#include <functional>
#include <string>

// The text whole when it fits; else the most leading words that fit with
// the ellipsis after them (the ellipsis alone when not even the first word
// does). Words are separated by spaces; `ellipsis` is in the text's own
// encoding (Mac Roman 0xC9, or UTF-8 "…").
std::string fit_between_words(const std::string& text, const std::string& ellipsis,
                              const std::function<bool(const std::string&)>& fits);

inline const std::string kMacRomanEllipsis = "\xC9";
inline const std::string kUtf8Ellipsis = "\xE2\x80\xA6";
