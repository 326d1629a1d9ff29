// The program state that benchmarks start from: the tests' own session
// (tests/support/session.h) on a script with nothing to play, so a
// benchmark and a test start from the same state. Only the trace of what is
// drawn is left off: a test reads it, a user's redraw keeps none.
#pragma once

#include "tests/support/session.h"

namespace molvex::bench {

struct BenchSession : testing::Session {
    BenchSession() { app.view.trace = nullptr; }
};

}  // namespace molvex::bench
