// The still life of examples/: its script, played through the menus as a
// user would, must still end with the scene it is meant to build, the one
// the README's pictures show. The expected scene files stand beside the
// script; when a change of the program rightly changes the scene, they are
// made again from build/example (make example) with the change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::still_life_test {
namespace {

namespace fs = std::filesystem;

const fs::path examples = fs::path(MOLVEX_SOURCE_DIR) / "examples";

// The expected files are kept as plain text with LF line ends; the program
// writes DOS text.
std::string expected_dos_text(const std::string& name) {
    std::string text = testing::read_file((examples / "expected" / name).string());
    std::erase(text, '\r');
    return testing::with_crlf(text);
}

TEST(StillLifeExample, ScriptStillBuildsTheSceneItIsMeantFor) {
    testing::TempDir dir;
    dir.enter();
    testing::Session session(testing::read_file((examples / "still_life.script").string()));
    session.run();
    EXPECT_TRUE(session.devices.finished());
    EXPECT_EQ(session.devices.bells(), 0) << "a step of the script was refused";

    for (const char* name : {"STILLIFE.CAD", "STILLIFE.TEX", "STILLIFE.WRL"})
        EXPECT_EQ(testing::read_file(dir.file(name)), expected_dos_text(name)) << name;
    // The exports and the screenshots are written last: the script ran to
    // its end.
    for (const char* name : {"VASE.SWP", "MOLVEX.OUT", "MOLVEX.PI", "still_life_yx.png", "still_life_iso.png"})
        EXPECT_TRUE(fs::exists(dir.file(name)) && fs::file_size(dir.file(name)) > 0) << name;

    // The README's render is made from the export with the example's camera
    // read as POV-Ray's include header; a small picture shows it still parses.
    MOLVEX_NEEDS_POVRAY();
    fs::copy_file(examples / "still_life_camera.inc", dir.path() / "still_life_camera.inc");
    const int status = std::system(
        "povray +MV1.0 +HIstill_life_camera.inc +IMOLVEX.OUT +OSTILLIFE.png +W64 +H48 -D >povray.log 2>&1");
    const std::string log = testing::read_file(dir.file("povray.log"));
    EXPECT_EQ(status, 0) << log;
    EXPECT_EQ(log.find("Parse Error"), std::string::npos) << log;
    EXPECT_TRUE(fs::exists(dir.file("STILLIFE.png"))) << log;
}

}  // namespace
}  // namespace molvex::still_life_test
