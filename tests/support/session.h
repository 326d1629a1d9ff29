// The one program state that tests start from: scripted devices playing a
// script whose menu and panel lines click the main screen's controls, a
// fresh App on them with the display opened, the cursor shown as in the main
// loop, the normal text style, the view as File/New leaves it, and a trace of
// what the view library draws in local pixels of the drawing area.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "app/app.h"
#include "app/main_screen.h"
#include "platform/script.h"
#include "shell/main_loop.h"
#include "tests/support/pixels.h"
#include "tests/support/script_devices.h"
#include "ui/services.h"
#include "view/view_state.h"

namespace molvex::testing {

// Devices is ScriptDevices or a test's own kind of it, constructible from
// the parsed ScriptDevices.
template <typename Devices>
class BasicSession {
public:
    explicit BasicSession(std::string_view script = "")
        : devices(script_devices(script, main_screen_middles())), app(devices) {
        (void)devices.open(app.io.gfx);  // scripted devices always open
        mouse_cursor(app.io, 1);
        set_normal_text_style(app.io);
        reset_view_for_new(app.view, app.io);
        app.view.trace = &trace;
    }
    BasicSession(const BasicSession&) = delete;
    BasicSession& operator=(const BasicSession&) = delete;

    // Sets the view's code and angles as the view selections do, without drawing.
    void use_view(ViewCode code) {
        app.view.view_code = code;
        const float right_angle = static_cast<float>(deg_to_rad(90));
        switch (code) {
        case ViewCode::yx: set_view_angles(app.view, 0, 0, 0); break;
        case ViewCode::yz: set_view_angles(app.view, 0, right_angle, 0); break;
        case ViewCode::zx: set_view_angles(app.view, right_angle, 0, 0); break;
        default: set_view_angles(app.view, 0.4f, 0.4f, 0); break;
        }
    }

    // Adds the points to those entered, as clicks in the views do, and
    // marks that points are being entered.
    void enter_points(const std::vector<Point3>& points) {
        for (const Point3& p : points)
            app.view.entered_points[static_cast<std::size_t>(app.view.entered_count++)] = p;
        app.view.point_entry_flag = true;
    }

    // Colour of a pixel of the drawing area, by its local coordinates.
    int area_pixel(int x, int y) const { return app.io.gfx.pixel(drawing_left + x, drawing_top + y); }

    // Start-up, then setup (a change of state), then the main loop until the
    // script ends; the end of the script must be a clean exit.
    template <typename Setup>
    void run(Setup setup) {
        try {
            start_up(app);
            setup(app);
            for (;;) main_loop_pass(app);
        } catch (const ProgramExit& exit) {
            EXPECT_EQ(exit.code, 0);
        }
    }
    void run() {
        run([](App&) {});
    }

    // Runs one command on the state; returns false when the script ran out
    // while the command waited for input.
    template <typename Command>
    bool command(Command command) {
        try {
            command(app);
            return true;
        } catch (const ProgramExit&) {
            return false;
        }
    }

    Devices devices;
    App app;
    DrawTrace trace;
};

using Session = BasicSession<ScriptDevices>;

// Script devices that keep a copy of the screen as it stands when each
// press of a mouse button is taken: BasicSession<ScreenAtEachPress>, with
// screen pointed at the session's graphics.
class ScreenAtEachPress : public ScriptDevices {
public:
    explicit ScreenAtEachPress(ScriptDevices devices) : ScriptDevices(std::move(devices)) {}
    ButtonPresses take_presses() override {
        const ButtonPresses presses = ScriptDevices::take_presses();
        if ((presses.left || presses.right) && screen) screens.push_back(screen_copy(*screen));
        return presses;
    }
    const Graphics* screen = nullptr;
    std::vector<std::vector<uint8_t>> screens;
};

// A test fixture that is a Session on an empty script.
class SessionTest : public ::testing::Test, public Session {};

}  // namespace molvex::testing
