// The request to end the program and the check of it during long work.
#include "platform/end_request.h"

#include <atomic>
#include <ctime>

#include "platform/devices.h"

namespace molvex {

namespace {

std::atomic<bool> requested{false};
bool (*window_check)() = nullptr;
// When the window was last asked, in milliseconds of the coarse monotonic
// clock, which costs no system call to read.
long long window_asked_ms = 0;
constexpr long long window_interval_ms = 40;

long long now_ms() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

}  // namespace

void request_end() { requested.store(true); }

void clear_end_request() { requested.store(false); }

bool end_requested() { return requested.load(); }

void set_window_end_check(bool (*check)()) {
    window_check = check;
    window_asked_ms = 0;
}

void end_if_requested() {
    if (requested.load()) throw ProgramExit{0};
    if (window_check == nullptr) return;
    const long long now = now_ms();
    if (now - window_asked_ms < window_interval_ms) return;
    window_asked_ms = now;
    if (window_check()) throw ProgramExit{0};
}

}  // namespace molvex
