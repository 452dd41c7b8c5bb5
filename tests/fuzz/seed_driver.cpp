// Runs a fuzz target over its seeds without libFuzzer: each file of the
// folders and files named is handed to LLVMFuzzerTestOneInput once. The
// sanitizer build links every target with this, so the suite checks each
// reader on its seeds under the sanitizers without compiling the library a
// second time; `make test-fuzz` and `make fuzz` still fuzz them.
//
//   fuzz_NAME [--rss-limit-mb=N] [--timeout=S] SEED_FOLDER_OR_FILE...
//
// As libFuzzer's limits of the same names, an input that makes the process's
// peak memory pass N megabytes, or costs more than S seconds of processor
// time, fails the run; the input is named.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

long peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

double processor_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

bool read_whole(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace

int main(int argc, char** argv) {
    long rssLimit = 2048;  // libFuzzer's default
    double timeout = 1200;
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--rss-limit-mb=", 0) == 0)
            rssLimit = std::atol(arg.c_str() + 15);
        else if (arg.rfind("--timeout=", 0) == 0)
            timeout = std::atof(arg.c_str() + 10);
        else if (std::filesystem::is_directory(arg))
            for (const auto& entry : std::filesystem::recursive_directory_iterator(arg)) {
                if (entry.is_regular_file()) inputs.push_back(entry.path());
            }
        else
            inputs.emplace_back(arg);
    }
    // The same order on every machine.
    std::sort(inputs.begin(), inputs.end());
    if (inputs.empty()) {
        std::fprintf(stderr, "no seed to run\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    for (const auto& path : inputs) {
        if (!read_whole(path, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        // libFuzzer never hands over a null pointer, even for no bytes.
        static const uint8_t none = 0;
        const double start = processor_seconds();
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
        const double took = processor_seconds() - start;
        if (took > timeout) {
            std::fprintf(stderr, "%s took %.1f s of processor time, over the limit of %.0f s\n", path.c_str(), took,
                         timeout);
            return 1;
        }
        if (peak_megabytes() > rssLimit) {
            std::fprintf(stderr, "%s took the process to %ld MB, over the limit of %ld MB\n", path.c_str(),
                         peak_megabytes(), rssLimit);
            return 1;
        }
    }
    std::printf("%zu seeds run\n", inputs.size());
    return 0;
}
