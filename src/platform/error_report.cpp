#include "platform/error_report.h"

#include <utility>

namespace {
// One per thread, so a worker's failure never overwrites the main thread's.
thread_local std::string tLastError;
}  // namespace

void KV_report_error(std::string message) { tLastError = std::move(message); }

const std::string& KV_last_error() { return tLastError; }

void KV_clear_error() { tLastError.clear(); }
