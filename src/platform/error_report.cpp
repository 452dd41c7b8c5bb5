#include "platform/error_report.h"

#include <utility>

namespace {
// One per thread, so a worker's failure never overwrites the main thread's.
thread_local std::string tLastError;
thread_local std::vector<KVWarning> tWarnings;
constexpr size_t kMaxWarnings = 64;
}  // namespace

void KV_report_error(std::string message) { tLastError = std::move(message); }

const std::string& KV_last_error() { return tLastError; }

void KV_clear_error() { tLastError.clear(); }

void KV_report_warning(std::string message) {
    tLastError = message;
    for (KVWarning& w : tWarnings)
        if (w.message == message) {
            ++w.count;
            return;
        }
    // A hostile file could make endless distinct lines; the first ones say enough.
    if (tWarnings.size() < kMaxWarnings) tWarnings.push_back({std::move(message), 1});
}

std::vector<KVWarning> KV_take_warnings() { return std::exchange(tWarnings, {}); }
