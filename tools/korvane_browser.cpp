// Korvane Browser: folders of documents as pages of thumbnails.
#include "browser/gtk/browser_program.h"

int main(int argc, char** argv) { return browser_main(argc, argv); }
