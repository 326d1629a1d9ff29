// The step for undo that a RecordedChange scope takes around a change: one
// step when the scene changed, none when it did not, and none when the scope
// is left by an exception, which ends the program.
#include "app/history.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/session.h"

namespace molvex::history_test {
namespace {

using testing::Session;

constexpr const char* sphere = "SPH 0.5 0.0 0.0 0.0 0.2 0.1 0.0 1 1 1";

TEST(RecordedChange, RecordsOneStepOnlyForAChangeThatRanToItsEnd) {
    Session s("");
    { const RecordedChange change(s.app); }
    EXPECT_TRUE(s.app.history.undo_steps.empty()) << "a scope that changed nothing";

    {
        const RecordedChange change(s.app);
        append_record(s.app.scene, sphere);
    }
    ASSERT_EQ(s.app.history.undo_steps.size(), 1u);
    EXPECT_EQ(s.app.history.undo_steps.back().scene.count, 0) << "the step holds the scene before the change";

    s.app.history.redo_steps.push_back(take_snapshot(s.app));
    EXPECT_THROW(
        {
            const RecordedChange change(s.app);
            append_record(s.app.scene, sphere);
            throw std::runtime_error("ends the program");
        },
        std::runtime_error);
    EXPECT_EQ(s.app.history.undo_steps.size(), 1u) << "a scope left by an exception";
    EXPECT_EQ(s.app.history.redo_steps.size(), 1u);
}

}  // namespace
}  // namespace molvex::history_test
