// korvane-layout: window-layout files made from a readable text source, the
// source printed back from a file, and a file drawn through the item
// container into a PNG.
//
// The source, one statement a line ("#" starts a comment):
//   layout "name" version V size W H bounds T L B R layered F texture P first X
//   mask S b0 b1 b2 b3          (S 0..3: the layer bytes of state S)
//   colour N a r g b            (N 0..4: the window's UI colours)
//   item kind K layer Y frame F scheme S rule R variant V transparent T placement P
//        type Y resource N colour1 a r g b colour2 a r g b rect T L B R
//        style size font face align command C entries E bytes b1 b2 words w1 w2 text "..."
// An item statement names any of its fields, in any order (the rest are 0);
// words are 32-bit hexadecimal, or a float when written with a point; a
// command is a number or four characters in single quotes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "ui/toolkit/layout_file.h"

// One item as the file holds it, before any conversion.
struct LayoutSourceItem {
    int layer = 0, kind = 0, frame = 0, scheme = 0, rule = 0, variant = 0, transparent = 0, placement = 0;
    int valueType = 0, resource = 0;
    uint8_t colour1[4] = {}, colour2[4] = {};
    int rect[4] = {};
    int style[4] = {};
    int32_t command = 0;
    int entries = 0;
    int bytes[2] = {};
    uint32_t words[2] = {};
    std::string text;  // Mac Roman bytes, at most 255
};

struct LayoutSource {
    std::string name;
    int version = 2, width = 0, height = 0, layered = 0, texture = 0, first = 0;
    int bounds[4] = {};
    uint8_t masks[4][4] = {};
    uint8_t colours[5][4] = {};  // alpha, red, green, blue as the file holds them
    std::vector<LayoutSourceItem> items;
};

inline constexpr int kLayoutExitOk = 0;
inline constexpr int kLayoutExitBadFile = 1;
inline constexpr int kLayoutExitUsage = 2;

bool parse_layout_source(const std::string& text, LayoutSource* out, std::string* error);
std::string print_layout_source(const LayoutSource& source);
std::vector<uint8_t> write_layout_file(const LayoutSource& source);
// The file's fields as they are, for printing; false when it is not a whole layout.
bool read_layout_source(const std::vector<uint8_t>& file, LayoutSource* out, std::string* error);

// Draws the layout file into a PNG of its content size; the exit code.
int draw_layout_file(const std::string& layoutPath, const std::string& pngPath, std::string* error);

// The whole command line; the exit code, messages on stdout and stderr.
int run_layout_tool(const std::vector<std::string>& args);
