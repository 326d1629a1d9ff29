// A scene received from someone else names files outside its folder: by a
// ".." step (with "/" or "\"), by an absolute name, through a link, and its
// own .TEX and .WRL files are links out of it. Nothing of those files is
// read until the user says Yes in the box that Open and Merge show; on No
// the records stay and their files count as missing, the companions are not
// read, and nothing written afterwards holds a byte of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/export/raytracer_box.h"
#include "commands/model/create.h"
#include "commands/scene/scene_file_commands.h"
#include "shell/command_line.h"
#include "tests/support/files.h"
#include "tests/support/notice.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "view/wireframes.h"

namespace molvex::outside_reads_test {
namespace {

namespace fs = std::filesystem;
using Session = testing::BasicSession<testing::ScreenAtEachPress>;

// The presses on the Yes/No box's buttons and on a notice.
const std::string yes = "click 207 207\n", no = "click 322 207\n", next = "click 340 250\n";

// The numbers and names that mark a secret wherever they would land.
constexpr const char* secret_number = "31337";
constexpr const char* secret_name = "SECRET_TEXTURE";

void write_text(const fs::path& name, const std::string& text) { std::ofstream(name, std::ios::binary) << text; }

// A home folder with secrets, and beside it the received folder, entered.
struct ReceivedFolder {
    testing::TempDir home;
    testing::TempDir folder;
    std::string up;  // "../<home>/": the home folder from the received one

    ReceivedFolder() {
        write_text(home.path() / "SECRET.RAW", "31337 1 2 3 4 5 6 7 8\r\n");
        write_text(home.path() / "SECRET.PTH", "31337 0 0\r\n1 1 1\r\n");
        write_text(home.path() / "SECRET.GIF", "GIF89a31337");
        write_text(home.path() / "secret.tex", "\"SECRET_TEXTURE\"\r\n\"SECRET_TEXTURE\"\r\n");
        write_text(home.path() / "secret.wrl", "-77 -77\r\n77 77\r\n");
        folder.enter();
        up = "../" + home.path().filename().string() + "/";
        fs::create_symlink(home.file("SECRET.RAW"), "LINKED.RAW");
        fs::create_symlink(home.file("secret.tex"), "SCENE.TEX");
        fs::create_symlink(home.file("secret.wrl"), "SCENE.WRL");
        const std::string rest = " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
        write_text("SCENE.CAD", "\"SPH 1" + rest + "\"\r\n" +                         //
                                    "\"RAW " + up + "SECRET.RAW" + rest + "\"\r\n" +  //
                                    "\"RAW " + home.file("SECRET.RAW") + rest + "\"\r\n" + "\"SWP ..\\" +
                                    home.path().filename().string() + "\\SECRET.RAW" + rest + "\"\r\n" +
                                    "\"RAW LINKED.RAW" + rest + "\"\r\n" +            //
                                    "\"PTH " + up + "SECRET.PTH" + rest + "\"\r\n" +  //
                                    "\"HFL " + home.file("SECRET.GIF") + rest + "\"\r\n");
    }
    // Every file of the home folder, as the test made it.
    std::vector<std::string> home_files() const { return home.entries(); }
};

bool holds_a_secret(const std::string& file) {
    const std::string text = testing::read_file(file);
    return text.find(secret_number) != std::string::npos || text.find(secret_name) != std::string::npos ||
           text.find("77.000000") != std::string::npos;
}

// The lines of the question, each read off the box as it stood: the rows
// with ink above the buttons, in bands parted by rows without any.
void expect_question(const std::vector<uint8_t>& screen, const std::vector<std::string>& lines) {
    Graphics g;
    std::copy(screen.begin(), screen.end(), const_cast<uint8_t*>(g.data()));
    const int left = drawing_left + 12, right = drawing_right - 12;
    std::vector<std::pair<int, int>> bands;
    bool in_band = false;
    for (int y = drawing_top + 1; y < 198; ++y) {
        // Only rows inside the panel, whose ground is light grey.
        bool ink = false;
        if (g.pixel(left - 1, y) != light_grey) {
            in_band = false;
            continue;
        }
        for (int x = left; x <= right && !ink; ++x) ink = g.pixel(x, y) == black;
        if (ink && !in_band) bands.push_back({y, y});
        if (ink) bands.back().second = y;
        in_band = ink;
    }
    ASSERT_EQ(bands.size(), lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(testing::shows_text(g, left, bands[i].first, right, bands[i].second, lines[i], black, light_grey,
                                        {small_font, horiz_dir, 4}))
            << lines[i];
}

TEST(OutsideReads, OnNoAReceivedSceneReadsNothingOutsideItsFolder) {
    const ReceivedFolder received;
    Session s(no + next + next + "answer\n" + next + "answer\n" + next + "answer MINE\n");
    s.devices.screen = &s.app.io.gfx;
    ASSERT_TRUE(open_scene_file(s.app, "SCENE.CAD"));

    ASSERT_EQ(s.devices.screens.size(), 3u);
    expect_question(s.devices.screens[0],
                    {"SCENE.CAD reads files outside its folder,", "such as SCENE.TEX.", "Read them?"});
    EXPECT_TRUE(testing::notice_reads(s.devices.screens[1], "SCENE.TEX lies outside the scene's folder: not read"));
    EXPECT_TRUE(testing::notice_reads(s.devices.screens[2], "SCENE.WRL lies outside the scene's folder: not read"));
    EXPECT_EQ(s.app.scene.count, 7) << "the records stay";
    for (const int i : s.app.scene.objects()) EXPECT_EQ(s.app.scene.texture(i), "");
    EXPECT_EQ(s.app.view.windows[0].world.xmax, 1) << "the limits as they were";
    EXPECT_EQ(s.app.scene.outside_reads, OutsideReads::refused);

    // Drawn as missing: no point of the path, no edge of the secret meshes.
    s.trace = {};
    redraw_scene(s.app.io, s.app.view, s.app.scene, s.app.meshes);
    EXPECT_TRUE(s.trace.markers.empty());

    ASSERT_TRUE(s.command(export_pov));
    EXPECT_TRUE(testing::notice_reads(s.devices.screens[3], "Missing file: " + received.up + "SECRET.RAW"));
    ASSERT_TRUE(s.command(export_polyray));
    ASSERT_TRUE(s.command(save_scene_as));
    EXPECT_TRUE(s.devices.finished());
    for (const char* file : {"MOLVEX.OUT", "MOLVEX_C.INC", "MOLVEX.PI", "MINE.CAD", "MINE.TEX", "MINE.WRL"}) {
        ASSERT_TRUE(fs::exists(file)) << file;
        EXPECT_FALSE(holds_a_secret(file)) << file;
    }
    EXPECT_EQ(testing::read_file("MINE.CAD"), testing::read_file("SCENE.CAD")) << "the records as they came";
    EXPECT_EQ(received.home_files(),
              (std::vector<std::string>{"SECRET.GIF", "SECRET.PTH", "SECRET.RAW", "secret.tex", "secret.wrl"}));
}

// The user's own scene that keeps its meshes in ../meshes works with one Yes.
TEST(OutsideReads, OneYesReadsEveryFileOfTheScene) {
    const ReceivedFolder received;
    Session s(yes + "answer\n");
    s.devices.screen = &s.app.io.gfx;
    ASSERT_TRUE(open_scene_file(s.app, "SCENE.CAD"));
    EXPECT_EQ(s.app.scene.outside_reads, OutsideReads::allowed);
    EXPECT_EQ(s.app.scene.texture(1), secret_name);
    EXPECT_EQ(s.app.view.windows[0].world.xmax, 77);
    s.trace = {};
    redraw_scene(s.app.io, s.app.view, s.app.scene, s.app.meshes);
    EXPECT_EQ(s.trace.markers.size(), 2u) << "the path's two points";

    ASSERT_TRUE(s.command(export_pov));
    EXPECT_TRUE(s.devices.finished()) << "one question, and no file missing";
    const std::string text = testing::read_file("MOLVEX.OUT");
    std::size_t meshes = 0;
    for (std::size_t at = text.find("<31337 1 2>"); at != std::string::npos; at = text.find("<31337 1 2>", at + 1))
        ++meshes;
    EXPECT_EQ(meshes, 4u) << "by \"..\", by its absolute name, with \"\\\", through the link";
    EXPECT_NE(text.find("SECRET.GIF"), std::string::npos);
}

// A scene whose own names all stay inside asks nothing.
TEST(OutsideReads, ASceneThatStaysInsideItsFolderAsksNothing) {
    testing::TempDir folder;
    folder.enter();
    fs::create_directory("meshes");
    write_text("meshes/IN.RAW", "1 2 3 4 5 6 7 8 9\r\n");
    fs::create_symlink("meshes/IN.RAW", "ALSO.RAW");
    write_text("OWN.CAD", "\"RAW meshes\\IN.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n"
                          "\"RAW sub/../ALSO.RAW 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    write_text("OWN.TEX", "\"Jade\"\r\n\"Gold\"\r\n");
    Session s;
    ASSERT_TRUE(open_scene_file(s.app, "OWN.CAD"));
    EXPECT_EQ(s.app.scene.texture(2), "Gold");
    EXPECT_EQ(s.app.scene.outside_reads, OutsideReads::refused);
    EXPECT_NE(read_mesh_file(s.app.meshes, "ALSO.RAW", s.app.scene.outside_reads), nullptr);
    EXPECT_TRUE(read_mesh_file(s.app.meshes, "ALSO.RAW", s.app.scene.outside_reads)->opened);
}

// Merge asks about the merged scene's files. One answer covers the whole
// scene afterwards: No takes back a Yes given before, as the merged records
// cannot be told from the others.
TEST(OutsideReads, MergeAsksAndItsAnswerCoversTheWholeScene) {
    const ReceivedFolder received;
    struct Case {
        const char* what;
        OutsideReads before;
        std::string answer;
        OutsideReads after;
        std::string texture;
    };
    const Case cases[] = {
        {"No", OutsideReads::refused, no + next, OutsideReads::refused, ""},
        {"No after an earlier Yes", OutsideReads::allowed, no + next, OutsideReads::refused, ""},
        {"Yes", OutsideReads::refused, yes, OutsideReads::allowed, secret_name},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s("click 270 141\n" + c.answer);
        ASSERT_TRUE(append_record(s.app.scene, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"));
        s.app.scene.outside_reads = c.before;
        ASSERT_TRUE(s.command(merge_scene));
        EXPECT_TRUE(s.devices.finished());
        EXPECT_EQ(s.app.scene.count, 8);
        EXPECT_EQ(s.app.scene.texture(2), c.texture);
        EXPECT_EQ(s.app.scene.outside_reads, c.after);
    }
}

// A .CAD file that is itself a link out of the folder is not read on No.
TEST(OutsideReads, ASceneFileThatLeadsOutIsNotReadOnNo) {
    const ReceivedFolder received;
    write_text(received.home.path() / "LIST.CAD", "\"SPH 31337 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    fs::create_symlink(received.home.file("LIST.CAD"), "LIST.CAD");
    Session s(no + next);
    s.devices.screen = &s.app.io.gfx;
    EXPECT_FALSE(open_scene_file(s.app, "LIST.CAD"));
    EXPECT_EQ(s.app.scene.count, 0);
    ASSERT_EQ(s.devices.screens.size(), 2u);
    EXPECT_TRUE(testing::notice_reads(s.devices.screens[1], "LIST.CAD lies outside the scene's folder: not read"));
}

// A name the user types for a new object that leads out of the folder asks
// the same question, the scene as the reader.
TEST(OutsideReads, ATypedNameThatLeadsOutAsks) {
    testing::TempDir root;
    write_text(root.path() / "S.RAW", "31337 1 2 3 4 5 6 7 8\r\n");
    fs::create_directory(root.path() / "recv");
    root.enter();
    fs::current_path("recv");
    for (const auto& [answer, reads] : {std::pair{no, OutsideReads::refused}, {yes, OutsideReads::allowed}}) {
        Session s("answer ../S.RAW\n" + answer);
        s.devices.screen = &s.app.io.gfx;
        ASSERT_TRUE(s.command(create_raw_object));
        EXPECT_TRUE(s.devices.finished());
        EXPECT_EQ(s.app.scene.count, 1);
        EXPECT_EQ(s.app.scene.outside_reads, reads);
        ASSERT_EQ(s.devices.screens.size(), 1u);
        expect_question(s.devices.screens[0],
                        {"The scene reads files outside its folder,", "such as ../S.RAW.", "Read them?"});
    }
}

// The whole program, the scene named on the command line and the box
// answered by a script's click, then File/Export to POV-Ray.
TEST(OutsideReads, TheCommandLineAsksTheSameWayAndAScriptAnswersByClicking) {
    const ReceivedFolder received;
    for (const bool allowed : {false, true}) {
        SCOPED_TRACE(allowed ? "Yes" : "No");
        const std::string script = "script.txt";
        write_text(script,
                   (allowed ? yes : no + next + next) + "menu 0 6\nclick 207 207\nanswer\n" + (allowed ? "" : next));
        fs::remove("MOLVEX.OUT");
        ASSERT_EQ(run_molvex({"--headless", "--script", script, "SCENE.CAD"}), 0);
        ASSERT_TRUE(fs::exists("MOLVEX.OUT"));
        EXPECT_EQ(testing::read_file("MOLVEX.OUT").find(secret_number) != std::string::npos, allowed);
    }
}

}  // namespace
}  // namespace molvex::outside_reads_test
