// korvane-layout: makes, prints and draws window-layout files.
#include <string>
#include <vector>

#include "layout_tool.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return run_layout_tool(args);
}
