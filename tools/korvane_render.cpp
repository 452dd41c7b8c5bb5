// korvane-render: renders the default world to a picture or height-map file.
#include "render_tool.h"

int main(int argc, char** argv) { return render_tool_main(argc, argv); }
