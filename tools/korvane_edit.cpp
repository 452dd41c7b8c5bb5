// korvane-edit: one structural edit on a document, from the command line.
#include "edit_tool.h"

int main(int argc, char** argv) { return edit_tool_main(argc, argv); }
