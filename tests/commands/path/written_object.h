// The commands of the Path and Object menus that write a file from the
// points entered in a view and append the record that names it: one played
// in a fresh current folder, and what every such command leaves. World
// coordinates.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/session.h"
#include "view/view_state.h"

namespace molvex::testing {

// The command played on an empty scene, the view's code set and the points
// entered as clicks in it would enter them, the script read whole; the
// file's bytes then ("\n" standing for CR LF), the record the one object
// and current, the entered points used up and point entry off.
template <typename Command>
void expect_written_object(std::string_view script, ViewCode view, const std::vector<Point3>& entered,
                           Command command, const std::string& file, std::string_view bytes,
                           const std::string& record) {
    Session s(script);
    s.use_view(view);
    s.enter_points(entered);
    ASSERT_TRUE(s.command(command));
    EXPECT_TRUE(s.devices.finished()) << "a prompt was not asked";
    EXPECT_EQ(read_file(file), with_crlf(bytes));
    ASSERT_EQ(s.app.scene.count, 1);
    EXPECT_EQ(s.app.scene.records[1], record);
    EXPECT_EQ(s.app.scene.current, 1);
    EXPECT_EQ(s.app.view.entered_count, 0) << "the entered points are used up";
    EXPECT_EQ(s.app.view.point_entry_flag, 0);
    EXPECT_EQ(s.devices.bells(), 0);
    EXPECT_FALSE(s.trace.segments.empty()) << "the scene is redrawn with the new object";
}

}  // namespace molvex::testing
