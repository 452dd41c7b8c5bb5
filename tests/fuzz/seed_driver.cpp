// Runs a fuzz target over its seeds without libFuzzer: each file of the
// folders and files named is handed to LLVMFuzzerTestOneInput once. The
// sanitizer build links every target with this, so the suite checks each
// reader on its seeds under the sanitizers without compiling the library a
// second time; `make test-fuzz` and `make fuzz` still fuzz them.
//
//   fuzz_NAME [-rss_limit_mb=N] [-timeout=S] SEED_FOLDER_OR_FILE...
//
// As libFuzzer's options of the same names (the last of each wins), an
// input that makes the process's peak memory pass N megabytes, or runs
// longer than S seconds of processor time, fails the run; the input is
// named. The time limit is a processor-time timer that ends the run from
// inside the input's own work, so an input that never ends fails too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/time.h>
#include <unistd.h>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

long peak_megabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

// The input the timer's signal names: set before each input's run.
char gRunning[4096];
long gTimeout = 1200;  // libFuzzer's default

void timed_out(int) {
    // Only async-signal-safe calls here.
    const char head[] = "an input ran longer than its processor-time limit: ";
    (void)!write(2, head, sizeof head - 1);
    (void)!write(2, gRunning, strnlen(gRunning, sizeof gRunning));
    (void)!write(2, "\n", 1);
    _exit(1);
}

// The timer counts the whole process's processor time, every thread's.
void start_timer() {
    itimerval limit{};
    limit.it_value.tv_sec = gTimeout;
    setitimer(ITIMER_PROF, &limit, nullptr);
}

void stop_timer() {
    itimerval none{};
    setitimer(ITIMER_PROF, &none, nullptr);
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
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("-rss_limit_mb=", 0) == 0)
            rssLimit = std::atol(arg.c_str() + 14);
        else if (arg.rfind("-timeout=", 0) == 0)
            gTimeout = std::max(1L, std::atol(arg.c_str() + 9));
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
    std::signal(SIGPROF, timed_out);
    std::vector<uint8_t> bytes;
    for (const auto& path : inputs) {
        if (!read_whole(path, bytes)) {
            std::fprintf(stderr, "cannot read %s\n", path.c_str());
            return 2;
        }
        // libFuzzer never hands over a null pointer, even for no bytes.
        static const uint8_t none = 0;
        std::snprintf(gRunning, sizeof gRunning, "%s", path.c_str());
        start_timer();
        LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
        stop_timer();
        if (peak_megabytes() > rssLimit) {
            std::fprintf(stderr, "%s took the process to %ld MB, over the limit of %ld MB\n", path.c_str(),
                         peak_megabytes(), rssLimit);
            return 1;
        }
    }
    std::printf("%zu seeds run\n", inputs.size());
    return 0;
}
