// The scripted devices of a test's script, for tests and benchmarks that
// play a script of their own.
#pragma once

#include <gtest/gtest.h>

#include <string_view>
#include <utility>

#include "platform/script.h"

namespace molvex::testing {

// The devices that play the script; a malformed script fails the test,
// naming its line, and plays nothing.
inline ScriptDevices script_devices(std::string_view script, const ScriptMiddles& middles = {}) {
    auto devices = ScriptDevices::from_text(script, middles);
    if (devices) return std::move(*devices);
    ADD_FAILURE() << "script line " << devices.failure().line << ": " << devices.failure().message;
    return ScriptDevices({});
}

}  // namespace molvex::testing
