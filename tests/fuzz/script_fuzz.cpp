// Fuzz target: the script reader. A text it refuses gets a message of
// printable characters of bounded length; a text it takes is played to its
// end through the scripted devices, every pointer position on the screen and
// every dropped file named whole.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/devices.h"
#include "platform/script.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

using molvex::fuzz::require;

// The main screen's middles, as the script contract places them: title M at
// (56 M + 27, 7), item I of title M at (56 M + 33, 25 + 16 I), side-panel
// button I at (512, 42 + 20 I) up to 8 and (589, 42 + 20 (I - 6)) after.
molvex::ScriptMiddles screen_middles() {
    molvex::ScriptMiddles middles;
    for (int m = 0; m < 11; ++m) {
        middles.titles.push_back({56 * m + 27, 7});
        auto& items = middles.items.emplace_back();
        for (int i = 0; i < 13; ++i) items.push_back({56 * m + 33, 25 + 16 * i});
    }
    for (int i = 0; i < 15; ++i)
        middles.panel.push_back(i <= 8 ? molvex::PointerPosition{512, 42 + 20 * i}
                                       : molvex::PointerPosition{589, 42 + 20 * (i - 6)});
    return middles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const molvex::ScriptMiddles middles = screen_middles();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto events = molvex::parse_script(text, middles);
    if (!events) {
        const molvex::ScriptError& error = events.failure();
        require(error.line >= 1, "a refused script names a line");
        require(!error.message.empty() && error.message.size() < 200, "a message of bounded length");
        for (char c : error.message) require(c >= ' ' && c < 127, "a message of printable characters");
        return 0;
    }
    for (const molvex::ScriptEvent& event : *events) {
        require(event.kind != molvex::ScriptEvent::Kind::screenshot || !event.file.empty(),
                "a screenshot names a file");
        if (event.kind != molvex::ScriptEvent::Kind::drop) continue;
        require(!event.files.empty(), "a drop names a file");
        for (const std::string& file : event.files) require(!file.empty(), "a dropped name is not empty");
    }

    // Played with no screen, a screenshot line writes nothing.
    molvex::ScriptDevices devices(std::move(*events));
    try {
        for (int turn = 0;; ++turn) {
            const molvex::PointerPosition at = devices.pointer_position();
            require(at.x >= 0 && at.x < 640 && at.y >= 0 && at.y < 480, "the pointer stays on the screen");
            if (turn % 3 == 0) devices.read_key();
            else if (turn % 3 == 1) devices.poll_stroke();
            else devices.take_presses();
            for (const std::string& file : devices.take_dropped_files())
                require(!file.empty() && file.front() == '/', "a dropped file is named whole");
        }
    } catch (const molvex::ProgramExit& exit) {
        require(exit.code == 0, "the end of a script ends the program with code 0");
    }
    require(devices.finished(), "every event is played");
    return 0;
}
