// The watcher of SIGTERM and SIGHUP: a thread blocked in sigwait, so the
// work done for a signal runs in an ordinary thread, never in a handler, and
// needs no async-signal-safe care.
#include "shell/end_signals.h"

#include <atomic>
#include <ctime>

#include "platform/sdl_window.h"

namespace molvex {

namespace {

std::atomic<bool> stopping{false};

void* watch(void* watched) {
    const sigset_t* set = static_cast<const sigset_t*>(watched);
    for (;;) {
        int signal_number = 0;
        if (sigwait(set, &signal_number) != 0) continue;
        if (stopping.load()) return nullptr;
        request_end();
        push_window_quit_event();
    }
}

// A signal that the process ignores stays ignored (a program started with
// nohup keeps running when its terminal goes): it is not watched.
bool ignored(int signal_number) {
    struct sigaction action {};
    return sigaction(signal_number, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

}  // namespace

EndSignals::EndSignals(bool with_interrupt) {
    clear_end_request();
    stopping.store(false);
    sigemptyset(&watched_);
    for (int signal_number : {SIGTERM, SIGHUP, SIGINT})
        if (!ignored(signal_number) && (signal_number != SIGINT || with_interrupt))
            sigaddset(&watched_, signal_number);
    pthread_sigmask(SIG_BLOCK, &watched_, &previous_mask_);
    if (sigismember(&watched_, SIGTERM) == 1 || sigismember(&watched_, SIGHUP) == 1 ||
        sigismember(&watched_, SIGINT) == 1)
        started_ = pthread_create(&watcher_, nullptr, watch, &watched_) == 0;
    // Without a watcher the signals keep their default action: they end the
    // program at once, leaving the recovery copy as a crash does.
    if (!started_) {
        pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
        sigemptyset(&watched_);
    }
}

EndSignals::~EndSignals() {
    if (started_) {
        // One of the watched signals, sent to the watcher alone, ends its wait.
        stopping.store(true);
        const int wake = sigismember(&watched_, SIGTERM) == 1  ? SIGTERM
                         : sigismember(&watched_, SIGHUP) == 1 ? SIGHUP
                                                               : SIGINT;
        pthread_kill(watcher_, wake);
        pthread_join(watcher_, nullptr);
    }
    // A signal that came after the watcher stopped finds the program ending
    // anyway; it is taken here rather than ending it by its default action.
    const timespec no_wait{};
    while (sigtimedwait(&watched_, nullptr, &no_wait) > 0) {
    }
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
}

}  // namespace molvex
