// SIGTERM and SIGHUP (and, where asked, SIGINT) end the program the way File/Exit does, so that the
// recovery copy is left as a clean end leaves it. No signal handler runs:
// both signals are blocked in every thread, and one small thread waits for
// them with sigwait, which makes the work it then does safe in any context.
// It raises a flag that the main loop reads, and asks the window to quit,
// which wakes a wait for the window's events.
#pragma once

#include <pthread.h>
#include <signal.h>

// end_requested(): true once SIGTERM or SIGHUP arrived while an EndSignals
// scope stood.
#include "platform/end_request.h"

namespace molvex {

// Watches the two signals for the life of the scope. Made before any other
// thread starts (the window system's threads inherit the blocked signals);
// at its end the signals are unblocked again, any that arrived meanwhile
// having been taken.
class EndSignals {
public:
    // with_interrupt: SIGINT (Ctrl-C) is watched too, for work without a
    // window that the terminal's user ends (a render from the command line).
    explicit EndSignals(bool with_interrupt = false);
    ~EndSignals();
    EndSignals(const EndSignals&) = delete;
    EndSignals& operator=(const EndSignals&) = delete;

private:
    sigset_t watched_{};
    sigset_t previous_mask_{};
    pthread_t watcher_{};
    bool started_ = false;
};

}  // namespace molvex
