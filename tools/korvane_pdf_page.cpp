// Draws the first page of the PDF open on descriptor 3 for the program that
// started it (colour/pdf_page_drawing.h): its one argument is the most
// pixels the page may have.
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

#include "colour/pdf_page_drawing.h"

int main(int argc, char** argv) {
    // A reading program that ends without killing it (a crash) ends it too.
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc != 2) return 2;
    char* end = nullptr;
    const unsigned long long maxPixels = std::strtoull(argv[1], &end, 10);
    if (!end || *end || maxPixels == 0) return 2;
    // Ended at once: nothing is left for the exit to tidy or a sanitizer to count.
    ::_exit(draw_pdf_page(3, STDOUT_FILENO, uint64_t(maxPixels)));
}
