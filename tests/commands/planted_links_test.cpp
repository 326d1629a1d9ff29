// Every file the program writes, against a symbolic link planted where the
// file goes, as in a scene folder received from someone else: a link to a
// file inside the folder, one to a file outside it, one to a folder, and one
// that leads nowhere. No write goes through any of them: the file linked to
// keeps its bytes, nothing appears where a link points, the link stays, and
// the user hears the bell and reads which file is a link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "commands/export/raytracer_box.h"
#include "commands/path/path_commands.h"
#include "commands/scene/scene_file_commands.h"
#include "platform/rgb_picture.h"
#include "scene/recovery_copy.h"
#include "tests/support/files.h"
#include "tests/support/notice.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::planted_links_test {
namespace {

namespace fs = std::filesystem;
using LinkSession = testing::BasicSession<testing::ScreenAtEachPress>;

// One writer: the file it writes in the scene's folder, the script its
// command plays (a click ends the notice), and the command, which returns
// the reason the write was refused where no command tells it in a notice
// ("" when the command tells it itself).
struct Writer {
    const char* what;
    std::string target;
    std::string script;
    std::function<std::string(App&)> run;
    std::string notice;  // what the notice reads; "" for a writer without one
};

std::string command(void (*run)(App&), App& app) {
    run(app);
    return "";
}

const std::string sphere = "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";

void write_text(const std::string& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

std::vector<Writer> writers() {
    const auto save = [](App& app) {
        app.scene.scene_file_name = app.scene.scene_file_path = "SCENE.CAD";
        return command(save_scene, app);
    };
    const auto sweep = [](App& app) {
        app.view.entered_points[0] = {0, 0, 0};
        app.view.entered_points[1] = {1, 1, 0};
        app.view.entered_count = 2;
        return command(sweep_profile, app);
    };
    const auto freehand = [](App& app) {
        app.view.entered_points[0] = {0, 0, 0};
        app.view.entered_points[1] = {1, 1, 0};
        app.view.entered_count = 2;
        return command(path_freehand, app);
    };
    const auto path_save_of_source = [](App& app) {
        write_text("SRC.TXT", "1 2 3\r\n");
        EXPECT_TRUE(append_record(app.scene, "PTH SRC.TXT 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
        return command(path_save, app);
    };
    const auto preview_picture = [](App& app) {
        // A headless F5 shows its picture by writing it.
        return app.io.devices->show_picture(RgbPicture{1, 1, {255, 0, 0}}).why();
    };
    const auto recovery = [](App& app) {
        app.recovery.files = RecoveryCopy(fs::current_path().string(), "copy");
        return app.recovery.files.write(app.scene, WorldRect{}) ? std::string() : "not kept";
    };
    return {
        {"Save: the .CAD file", "SCENE.CAD", "click 340 250\n", save,
         "SCENE.CAD is a link: not written; use Save As"},
        {"Save: the .TEX file", "SCENE.TEX", "click 340 250\n", save,
         "SCENE.TEX is a link: not written; use Save As"},
        {"Save: the .WRL file", "SCENE.WRL", "click 340 250\n", save,
         "SCENE.WRL is a link: not written; use Save As"},
        {"POV-Ray export", "MOLVEX.OUT", "answer\nclick 340 250\n",
         [](App& app) { return command(export_pov, app); }, "MOLVEX.OUT is a link: not written"},
        {"the camera include", "MOLVEX_C.INC", "answer\nclick 340 250\n",
         [](App& app) { return command(export_pov, app); }, "MOLVEX_C.INC is a link: not written"},
        {"Polyray export", "MOLVEX.PI", "answer\nclick 340 250\n",
         [](App& app) { return command(export_polyray, app); }, "MOLVEX.PI is a link: not written"},
        {"Sweep's mesh", "VASE.SWP", "answer VASE.SWP\nanswer 90\nanswer 2\nclick 340 250\n", sweep,
         "VASE.SWP is a link: not written"},
        {"a path generator", "P.PTH", "answer P.PTH\nclick 340 250\n", freehand, "P.PTH is a link: not written"},
        {"Path Save", "SRC.pth", "click 340 250\n", path_save_of_source, "SRC.pth is a link: not written"},
        {"the preview picture", "preview.png", "", preview_picture, ""},
        {"the recovery copy", "copy.CAD", "", recovery, ""},
    };
}

// The four links, each planted at the target's name.
struct Plant {
    const char* what;
    std::function<void(const std::string& target, const testing::TempDir& outside)> make;
};
const Plant plants[] = {
    {"a link to a file inside the folder",
     [](const std::string& target, const testing::TempDir&) {
         write_text("OTHER.TXT", "inside\r\n");
         fs::create_symlink("OTHER.TXT", target);
     }},
    {"a link to a file outside the folder",
     [](const std::string& target, const testing::TempDir& outside) {
         fs::create_symlink(outside.write("victim", "precious\r\n"), target);
     }},
    {"a link to a folder",
     [](const std::string& target, const testing::TempDir& outside) {
         fs::create_directory(outside.path() / "dir");
         fs::create_symlink(outside.path() / "dir", target);
     }},
    {"a dangling link",
     [](const std::string& target, const testing::TempDir& outside) {
         fs::create_symlink(outside.path() / "gone", target);
     }},
};

TEST(PlantedLinks, NoWriterWritesThroughASymbolicLink) {
    for (const Writer& writer : writers()) {
        for (const Plant& plant : plants) {
            SCOPED_TRACE(std::string(writer.what) + " against " + plant.what);
            testing::TempDir outside;
            testing::TempDir folder;
            folder.enter();
            plant.make(writer.target, outside);
            const fs::path linked_to = fs::read_symlink(writer.target);
            const std::vector<std::string> outside_before = outside.entries();

            LinkSession session(writer.script);
            session.devices.screen = &session.app.io.gfx;
            ASSERT_TRUE(append_record(session.app.scene, sphere));
            std::string reason;
            EXPECT_TRUE(session.command([&](App& app) { reason = writer.run(app); }));

            EXPECT_TRUE(fs::is_symlink(writer.target)) << "the link stays";
            std::error_code no_link;
            EXPECT_EQ(fs::read_symlink(writer.target, no_link), linked_to);
            EXPECT_EQ(outside.entries(), outside_before) << "nothing appears where a link points";
            if (fs::exists(outside.path() / "victim")) {
                EXPECT_EQ(testing::read_file(outside.file("victim")), "precious\r\n");
            }
            if (fs::exists("OTHER.TXT")) {
                EXPECT_EQ(testing::read_file("OTHER.TXT"), "inside\r\n");
            }
            if (fs::is_directory(outside.path() / "dir")) {
                EXPECT_TRUE(fs::is_empty(outside.path() / "dir"));
            }
            if (writer.notice.empty()) {
                EXPECT_FALSE(reason.empty()) << "the write was refused";
                continue;
            }
            EXPECT_TRUE(session.devices.finished()) << "a notice waited for the click";
            EXPECT_EQ(session.devices.bells(), 1);
            EXPECT_EQ(session.devices.screens.size(), 1u);
            if (!session.devices.screens.empty()) {
                EXPECT_TRUE(testing::notice_reads(session.devices.screens[0], writer.notice));
            }
        }
    }
}

// The preview's picture names the link in its refusal, which F5 shows.
TEST(PlantedLinks, ThePreviewPictureNamesTheLink) {
    testing::TempDir folder;
    folder.enter();
    fs::create_symlink("elsewhere.png", "preview.png");
    testing::Session session;
    EXPECT_EQ(session.app.io.devices->show_picture(RgbPicture{1, 1, {0, 0, 0}}).why(),
              "preview.png is a link: not written");
    EXPECT_FALSE(fs::exists("elsewhere.png"));
}

// A name whose folder is a link is refused as well, the link named; the same
// name through a real folder is written, and so is a file that has a second
// hard link, which keeps both names on the one text.
TEST(PlantedLinks, AFolderThatIsALinkIsNamedAndRealFoldersAndHardLinksStillTakeWrites) {
    testing::TempDir outside;
    testing::TempDir folder;
    folder.enter();
    fs::create_directory("sub");
    fs::create_symlink(outside.path(), "away");
    const auto text = [](std::FILE* out) { std::fputs("new\r\n", out); };
    EXPECT_EQ(write_whole_file("away/MOLVEX.OUT", text).why(), "away/MOLVEX.OUT: away is a link: not written");
    EXPECT_TRUE(outside.entries().empty());
    EXPECT_TRUE(write_whole_file("sub/MOLVEX.OUT", text));
    EXPECT_EQ(testing::read_file("sub/MOLVEX.OUT"), "new\r\n");

    write_text("A.CAD", "old\r\n");
    fs::create_hard_link("A.CAD", "B.CAD");
    EXPECT_TRUE(write_whole_file("B.CAD", text));
    EXPECT_EQ(testing::read_file("A.CAD"), "new\r\n");
}

}  // namespace
}  // namespace molvex::planted_links_test
