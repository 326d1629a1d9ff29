// A fresh program state for the view tests: scripted devices, the view reset
// as File/New leaves it, and a trace of what the view library draws in local
// pixels of the drawing area. Helpers convert between those pixels, world
// coordinates and whole-screen pixels.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "platform/script.h"
#include "shell/app.h"
#include "view/view_state.h"

namespace molvex::testing {

inline constexpr int view_iso_code = 0, view_yx_code = 1, view_yz_code = 2, view_zx_code = 3;

// One program state: the devices play the given script, the view is reset as
// File/New leaves it, the cursor is shown as in the main loop, and every
// segment and marker of the view library is traced.
class ViewSession {
public:
    explicit ViewSession(std::string_view script = "")
        : devices(ScriptDevices::from_text(script)), app(devices) {
        devices.open(app.io.gfx);
        mouse_cursor(app.io, 1);
        reset_view_for_new(app);
        app.view.trace = &trace;
    }
    ViewSession(const ViewSession&) = delete;
    ViewSession& operator=(const ViewSession&) = delete;

    // Sets the view's code and angles as the view selections do, without drawing.
    void use_view(int code) {
        app.view.view_code = static_cast<int16_t>(code);
        const float right_angle = static_cast<float>(deg_to_rad(90));
        switch (code) {
        case view_yx_code: set_view_angles(app.view, 0, 0, 0, 0); break;
        case view_yz_code: set_view_angles(app.view, 0, 0, right_angle, 0); break;
        case view_zx_code: set_view_angles(app.view, 0, right_angle, 0, 0); break;
        default: set_view_angles(app.view, 0, 0.4f, 0.4f, 0); break;
        }
    }

    // Colour of a pixel of the drawing area, by its local coordinates.
    int area_pixel(int x, int y) const {
        return app.io.gfx.pixel(drawing_left + x, drawing_top + y);
    }

    ScriptDevices devices;
    App app;
    DrawTrace trace;
};

class ViewFixture : public ::testing::Test, public ViewSession {};

// A folder of its own under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        static int serial = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("molvex_view_test_" + std::to_string(::getpid()) + "_" + std::to_string(serial++));
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    std::string file(std::string_view name) const { return (path_ / std::string(name)).string(); }

    // Writes the bytes exactly as given.
    std::string write(std::string_view name, std::string_view bytes) const {
        const std::string path = file(name);
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out) {
            std::fwrite(bytes.data(), 1, bytes.size(), out);
            std::fclose(out);
        }
        return path;
    }

private:
    std::filesystem::path path_;
};

}  // namespace molvex::testing
