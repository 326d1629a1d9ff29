// The whole program played from a script in a test's folder, as
// `molvex --headless --script` plays it, on the day every scripted session
// of the tests runs on: SOURCE_DATE_EPOCH 1700000000, 14 November 2023
// (UTC), the date the export headers then name (export_headers.h).
#pragma once

#include <string>
#include <string_view>

#include "shell/command_line.h"
#include "tests/support/env.h"
#include "tests/support/temp_dir.h"

namespace molvex::testing {

// Writes the script into the folder as session.txt, makes the folder the
// current one and plays the script there; the program's exit code.
inline int play_session(TempDir& dir, std::string_view script) {
    const std::string file = dir.write("session.txt", script);
    dir.enter();
    const ScopedEnv epoch("SOURCE_DATE_EPOCH", "1700000000");
    return run_molvex({"--headless", "--script", file});
}

}  // namespace molvex::testing
