// Fuzzes the movie opener and the frame fetcher: any file is either refused
// (an error, an empty record) or opens with a box inside the limits, and
// every frame fetch, forward and back, keeps the record's pixels in place.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/movie_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/tmp/kv_fuzz_movie_" + std::to_string(getpid()) + ".mov";
    static bool ready = (InitMovieToolbox(), true);
    (void)ready;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    MovieInfosRecord m;
    const FSRef ref{path};
    const int err = QZ_installMovie(&m, &ref, nullptr, true, true);
    if (err != 0) {
        if (m.kind != 0 || m.movie || m.pix.base) std::abort();
    } else if (m.visualtrack) {
        const int64_t w = m.box.right, h = m.box.bottom;
        if (w <= 0 || h <= 0 || w * h > kMaxMoviePixels || !m.pix.base || m.pix.rowBytes % 16) std::abort();
        void* base = m.pix.base;
        for (int k : {0, 2, 1, 5, 0}) QZ_getMovieFrame(&m, k, 1, nullptr);
        if (m.pix.base != base) std::abort();
    }
    QZ_releaseMovie(&m);
    std::remove(path.c_str());
    return 0;
}
