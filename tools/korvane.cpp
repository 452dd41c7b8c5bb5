// Korvane, the editor.
#include "editor/gtk/editor_program.h"

int main(int argc, char** argv) { return editor_main(argc, argv); }
