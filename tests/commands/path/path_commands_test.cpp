// The Path menu driven by scripted answers: the exact bytes each generator
// writes in each view, the record it appends, the checks that end it, the
// full scene, Load, and Save's baking with its guards for the files it
// writes. World coordinates; files in a fresh current folder.
#include "commands/path/path_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "path/path_geometry.h"
#include "scene/records.h"
#include "tests/commands/path/written_object.h"
#include "tests/support/files.h"
#include "tests/support/notice.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "view/view_state.h"

namespace molvex::path_commands_test {
namespace {

namespace fs = std::filesystem;
using Command = std::function<void(App&)>;
using testing::Session;

// These are the nine transform words of a record at the origin, unturned and at scale 1, with a
// leading space. "PTH " + file + identity is then the whole record a generator appends.
constexpr const char* identity = " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";

// Each case enters its points in its view and runs the generator on scripted answers.
// expect_written_object then checks the file's exact bytes and the record appended.
TEST(PathGenerators, WriteTheirPointsAndAppendTheirRecord) {
    struct Case {
        const char* what;
        ViewCode view;
        std::vector<Point3> entered;
        Command command;
        std::string script;
        std::string file;
        std::string bytes;  // "\n" stands for CR LF; no line end after the last point
    };
    // Radius 1, height 2 and 4 segments give two turns in four steps, so each step is half a turn.
    // x alternates 1 and -1 while z climbs 0.5 a step, and the tiny y values are the double sines
    // of pi, 2 pi, 3 pi and 4 pi.
    const std::string helix_yx =
        "1  0  0\n-1  1.22465e-16  0.5\n1  -2.44929e-16  1\n-1  3.67394e-16  1.5\n1  -4.89859e-16  2";
    // Linear divides the line from (0,0,0) to (2,4,0) into 4 steps of (0.5,1,0), giving 5 points;
    // the third entered point is ignored. A 90-degree arc in 2 segments ends at the double cosine
    // of a right angle, 6.12323e-17. An answer of "1e1" is read as the integer 1, so it gives one
    // segment and two points.
    const Case cases[] = {
        {"Linear: the first two points in four segments",
         ViewCode::yx,
         {{0, 0, 0}, {2, 4, 0}, {9, 9, 9}},
         path_linear,
         "answer LINE.TXT\nanswer 4\n",
         "LINE.TXT",
         "0  0  0\n0.5  1  0\n1  2  0\n1.5  3  0\n2  4  0"},
        {"FreeHand: every entered point",
         ViewCode::yz,
         {{0, -1, 0.5f}, {0, 2, 1}, {0, 0, 0}},
         path_freehand,
         "answer HAND\n",
         "HAND",
         "0  -1  0.5\n0  2  1\n0  0  0"},
        {"Circular in YX: cos 90 degrees is not quite 0",
         ViewCode::yx,
         {{1, 1, 0}},
         path_circular,
         "answer ARC\nanswer 1\nanswer 90\nanswer 2\n",
         "ARC",
         "1  0  0\n0.707107  0.707107  0\n6.12323e-17  1  0"},
        {"Circular in YZ: the horizontal axis is z",
         ViewCode::yz,
         {},
         path_circular,
         "answer ARC\nanswer 1\nanswer 90\nanswer 2\n",
         "ARC",
         "0  0  1\n0  0.707107  0.707107\n0  1  6.12323e-17"},
        {"Circular in ZX: the vertical axis is z",
         ViewCode::zx,
         {},
         path_circular,
         "answer ARC\nanswer 1\nanswer 90\nanswer 2\n",
         "ARC",
         "1  0  0\n0.707107  0  0.707107\n6.12323e-17  0  1"},
        {"Circular with one segment",
         ViewCode::iso,
         {},
         path_circular,
         "answer ARC\nanswer 1\nanswer 90\nanswer 1\n",
         "ARC",
         "1  0  0\n6.12323e-17  1  0"},
        {"Parabol",
         ViewCode::yx,
         {},
         path_parabola,
         "answer PARA\nanswer 1\nanswer 4\nanswer 2\n",
         "PARA",
         "0  0  0\n1  1  0\n2  4  0"},
        {"Helix: height 2 makes two turns",
         ViewCode::yx,
         {},
         path_helix,
         "answer COIL\nanswer 1\nanswer 2\nanswer 4\n",
         "COIL",
         helix_yx},
        {"Helix in ZX rises along y",
         ViewCode::zx,
         {},
         path_helix,
         "answer COIL\nanswer 1\nanswer 2\nanswer 2\n",
         "COIL",
         "1  0  0\n1  1  -2.44929e-16\n1  2  -4.89859e-16"},
        {"Segments are cut to a whole number",
         ViewCode::yx,
         {},
         path_parabola,
         "answer PARA\nanswer 1\nanswer 4\nanswer 2.9\n",
         "PARA",
         "0  0  0\n1  1  0\n2  4  0"},
        {"Segments are the answer's integer value: 1e1 is 1",
         ViewCode::yx,
         {},
         path_parabola,
         "answer PARA\nanswer 1\nanswer 4\nanswer 1e1\n",
         "PARA",
         "0  0  0\n2  4  0"},
    };
    // Each case runs in its own fresh folder, so file names may repeat across cases without one
    // case seeing another's file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        folder.enter();
        testing::expect_written_object(c.script, c.view, c.entered, c.command, c.file, c.bytes,
                                       "PTH " + c.file + identity);
    }
}

// Each script stops at the answer that fails. The command must end there without asking more,
// writing no file, appending no record and ringing no bell, and the entered points must stay.
TEST(PathGenerators, FailedChecksEndBeforeAnythingIsAdded) {
    struct Case {
        const char* what;
        int entered;
        Command command;
        std::string script;  // the answers up to the one that fails
    };
    // "0.3e1" and "0.5e1" are read as the integer 0 and fail like 0. Sweep's "1e1" is 1, below the
    // more-than-one that its question asks for. 32768 and 40000 are above the largest count taken,
    // 32767.
    const Case cases[] = {
        {"FreeHand without points asks nothing", 0, path_freehand, ""},
        {"Linear with one point asks nothing", 1, path_linear, ""},
        {"Linear, empty name", 2, path_linear, "answer\n"},
        {"Linear, 0 segments", 2, path_linear, "answer L\nanswer 0\n"},
        {"Circular, empty name", 0, path_circular, "answer\n"},
        {"Circular, radius -1", 0, path_circular, "answer C\nanswer -1\n"},
        {"Circular, empty radius", 0, path_circular, "answer C\nanswer\n"},
        {"Circular, empty arc", 0, path_circular, "answer C\nanswer 1\nanswer\n"},
        {"Circular, arc 0.0004", 0, path_circular, "answer C\nanswer 1\nanswer 0.0004\n"},
        {"Circular, 0 segments", 0, path_circular, "answer C\nanswer 1\nanswer 90\nanswer 0\n"},
        {"Circular, empty segments", 0, path_circular, "answer C\nanswer 1\nanswer 90\nanswer\n"},
        {"Circular, 40000 segments", 0, path_circular, "answer C\nanswer 1\nanswer 90\nanswer 40000\n"},
        {"Linear, 32768 segments", 2, path_linear, "answer L\nanswer 32768\n"},
        {"Linear, -1 segments", 2, path_linear, "answer L\nanswer -1\n"},
        {"Parabol, coefficient 0.0004", 0, path_parabola, "answer P\nanswer 0.0004\n"},
        {"Parabol, empty height", 0, path_parabola, "answer P\nanswer 1\nanswer\n"},
        {"Helix, radius -1", 0, path_helix, "answer H\nanswer -1\n"},
        {"Helix, height -2", 0, path_helix, "answer H\nanswer 1\nanswer -2\n"},
        {"Helix, segments 0.5", 0, path_helix, "answer H\nanswer 1\nanswer 2\nanswer 0.5\n"},
        {"Helix, segments 0.3e1: the integer value is 0", 0, path_helix,
         "answer H\nanswer 1\nanswer 2\nanswer 0.3e1\n"},
        {"Linear, segments 0.5e1", 2, path_linear, "answer L\nanswer 0.5e1\n"},
        {"Sweep without points asks nothing", 0, sweep_profile, ""},
        {"Sweep, empty name", 2, sweep_profile, "answer\n"},
        {"Sweep, empty angle", 2, sweep_profile, "answer S\nanswer\n"},
        {"Sweep, angle 0", 2, sweep_profile, "answer S\nanswer 0\n"},
        {"Sweep, 1 segment", 2, sweep_profile, "answer S\nanswer 90\nanswer 1\n"},
        {"Sweep, segments 1e1: the integer value is 1", 2, sweep_profile, "answer S\nanswer 90\nanswer 1e1\n"},
        {"Sweep, empty segments", 2, sweep_profile, "answer S\nanswer 90\nanswer\n"},
        {"Sweep, 32768 segments", 2, sweep_profile, "answer S\nanswer 90\nanswer 32768\n"},
        {"Extrude with one point asks nothing", 1, extrude_profile, ""},
        {"Extrude, empty name", 2, extrude_profile, "answer\n"},
        {"Extrude, empty length", 2, extrude_profile, "answer E\nanswer\n"},
        {"Extrude, length -1", 2, extrude_profile, "answer E\nanswer -1\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        folder.enter();
        Session s(c.script);
        // Only the number of entered points matters to these checks, so every point is the same
        // (1,1,0).
        s.enter_points(std::vector<Point3>(static_cast<std::size_t>(c.entered), Point3{1, 1, 0}));
        ASSERT_TRUE(s.command(c.command)) << "the command asked for more answers";
        // The script was used up, so the failing answer really was asked, not skipped.
        EXPECT_TRUE(s.devices.finished()) << "a prompt was not asked";
        EXPECT_EQ(s.app.scene.count, 0);
        EXPECT_TRUE(folder.entries().empty());
        EXPECT_EQ(s.app.view.entered_count, c.entered) << "the entered points stay";
        EXPECT_EQ(s.app.view.point_entry_flag, 1);
        EXPECT_EQ(s.devices.bells(), 0);
    }
}

// The bytes of the file a command writes with the answers after the file
// name, from two entered points; empty when it writes none.
std::string file_made(const Command& command, const std::string& answers) {
    // The fresh folder makes fs::exists("OUT") see only this call's output. An empty result then
    // means no file was written.
    testing::TempDir folder;
    folder.enter();
    Session s("answer OUT\n" + answers);
    s.enter_points({{0, 0, 0}, {2, 4, 0}});
    EXPECT_TRUE(s.command(command));
    return fs::exists("OUT") ? testing::read_file("OUT") : "";
}

// A count is read in decimal whatever zeros lead it: "010" is ten, not
// eight, and "08" is eight, not nothing.
TEST(PathGenerators, CountsAreDecimalWhateverZerosLeadThem) {
    struct Case {
        const char* what;
        Command command;
        std::string before_count;  // the answers between the file name and the count
    };
    const Case cases[] = {
        {"Linear", path_linear, ""},
        {"Circular", path_circular, "answer 1\nanswer 90\n"},
        {"Parabol", path_parabola, "answer 1\nanswer 4\n"},
        {"Helix", path_helix, "answer 1\nanswer 2\n"},
        {"Sweep", sweep_profile, "answer 90\n"},
    };
    // Each typed count is paired with the same count without leading zeros. The two files must
    // match byte for byte.
    const std::pair<std::string, std::string> counts[] = {{"010", "10"}, {"08", "8"}, {"0009", "9"}};
    for (const Case& c : cases) {
        for (const auto& [typed, plain] : counts) {
            SCOPED_TRACE(std::string(c.what) + ", " + typed);
            const std::string expected = file_made(c.command, c.before_count + "answer " + plain + "\n");
            // A plain count that wrote nothing would let two empty results agree, so the reference
            // file must not be empty.
            EXPECT_FALSE(expected.empty());
            EXPECT_EQ(file_made(c.command, c.before_count + "answer " + typed + "\n"), expected);
        }
    }
}

// Counts are 16-bit: 32767 is the most a command takes.
TEST(PathGenerators, TheLargestCountIs32767) {
    // From two entered points, 32767 segments give 32768 points. Line ends sit only between
    // points, so the file holds 32767 of them.
    const std::string file = file_made(path_linear, "answer 32767\n");
    // 32768 points, a line end between each two.
    EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 32767);
    // One more than the largest count is refused, and no file is written.
    EXPECT_EQ(file_made(path_linear, "answer 32768\n"), "");
}

// `answers` passes every check that follows the file name, so tests built on this table can vary
// the name alone.
struct WritingCommand {
    const char* what;
    Command command;
    std::string answers;  // after the file name
};
const WritingCommand writing_commands[] = {
    {"FreeHand", path_freehand, ""},
    {"Linear", path_linear, "answer 2\n"},
    {"Circular", path_circular, "answer 1\nanswer 90\nanswer 2\n"},
    {"Parabol", path_parabola, "answer 1\nanswer 4\nanswer 2\n"},
    {"Helix", path_helix, "answer 1\nanswer 2\nanswer 4\n"},
    {"Sweep", sweep_profile, "answer 90\nanswer 2\n"},
    {"Extrude", extrude_profile, "answer 2\n"},
};

// The generators, Sweep and Extrude with every check passed: on a full
// scene, or with a name holding a double quote (which a saved scene would
// lose), each rings the bell, appends nothing and writes no file. A file
// that cannot be written is reported and leaves no record naming it; the
// entered points stay.
TEST(PathGenerators, ARecordThatCannotBeAddedRingsTheBellAndWritesNoFile) {
    // For each command, two refusals are tried: a scene already holding max_objects records, and a
    // name holding a double quote. Each must ring once, append nothing and leave the folder empty.
    for (const WritingCommand& c : writing_commands) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        folder.enter();
        const struct {
            const char* what;
            const char* name;
            int objects;
        } refusals[] = {{"a full scene", "OUT", max_objects}, {"a double quote", "O\"UT", 0}};
        for (const auto& refusal : refusals) {
            SCOPED_TRACE(refusal.what);
            const int objects = refusal.objects;
            Session s("answer " + std::string(refusal.name) + "\n" + c.answers);
            // UNION records fill the scene without naming any file that the folder check could
            // see.
            for (int i = 0; i < objects; ++i) append_record(s.app.scene, "UNION");
            s.enter_points({{0, 0, 0}, {1, 1, 0}});
            ASSERT_TRUE(s.command(c.command));
            EXPECT_EQ(s.devices.bells(), 1);
            EXPECT_EQ(s.app.scene.count, objects);
            EXPECT_TRUE(folder.entries().empty());
            EXPECT_EQ(s.app.view.entered_count, 2);
        }
        {
            // A folder that is not there: the bell, a notice until the next
            // press, no record, the points kept.
            testing::BasicSession<testing::ScreenAtEachPress> s("answer nowhere/OUT\n" + c.answers +
                                                                "click 340 250\n");
            // ScreenAtEachPress keeps a copy of the screen at each press and needs the graphics
            // pointer before the command runs. The scripted click at the end both captures the
            // notice and dismisses it.
            s.devices.screen = &s.app.io.gfx;
            s.enter_points({{0, 0, 0}, {1, 1, 0}});
            ASSERT_TRUE(s.command(c.command));
            EXPECT_TRUE(s.devices.finished()) << "the notice waits for the press";
            EXPECT_EQ(s.devices.bells(), 1);
            // Exactly one press was read, so the notice is the one screen captured.
            ASSERT_EQ(s.devices.screens.size(), 1u);
            EXPECT_TRUE(testing::notice_reads(s.devices.screens.back(), "Could not write nowhere/OUT"));
            EXPECT_EQ(s.app.scene.count, 0);
            EXPECT_TRUE(folder.entries().empty());
            EXPECT_EQ(s.app.view.entered_count, 2);
        }
    }
}

// A name typed or read from a record that leads out of the current folder,
// through "..", an absolute name or a symbolic link, writes nothing there;
// nor does one through a link to a folder that stays inside, which would put
// the file elsewhere than the name says.
TEST(PathGenerators, WriteOnlyIntoTheCurrentFolderOrBelow) {
    // Every refused name must leave the outside file's bytes unchanged and the outside folder
    // holding only that file.
    testing::TempDir outside;
    const std::string victim = outside.write("victim.txt", "precious\r\n");
    for (const WritingCommand& c : writing_commands) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        folder.enter();
        // evil.raw links to the outside file, away to the outside folder, and inside to sub.
        // inside stays within the current folder but is still refused.
        fs::create_symlink(victim, "evil.raw");
        fs::create_symlink(outside.path(), "away");
        fs::create_directory("sub");
        fs::create_symlink("sub", "inside");
        for (const std::string& name :
             {std::string("evil.raw"), std::string("away/new.raw"), std::string("../new.raw"),
              outside.file("new.raw"), std::string("sub/../../new.raw"), std::string("inside/new.raw")}) {
            SCOPED_TRACE(name);
            // The trailing click answers a notice if the refusal shows one. The loop does not
            // require it to be read.
            Session s("answer " + name + "\n" + c.answers + "click 340 250\n");
            s.enter_points({{0, 0, 0}, {1, 1, 0}});
            ASSERT_TRUE(s.command(c.command));
            EXPECT_EQ(s.devices.bells(), 1);
            EXPECT_EQ(s.app.scene.count, 0);
            EXPECT_EQ(testing::read_file(victim), "precious\r\n");
            EXPECT_EQ(outside.entries(), std::vector<std::string>{"victim.txt"});
        }
        // The refused inside/new.raw must not have reached sub through the link.
        EXPECT_FALSE(fs::exists("sub/new.raw"));
        // Below the current folder is allowed.
        Session s("answer sub/new.raw\n" + c.answers);
        s.enter_points({{0, 0, 0}, {1, 1, 0}});
        ASSERT_TRUE(s.command(c.command));
        EXPECT_EQ(s.devices.bells(), 0);
        EXPECT_EQ(s.app.scene.count, 1);
        EXPECT_TRUE(fs::exists("sub/new.raw"));
    }
}

// Scripted devices that note the question standing in the prompt box each
// time a key is read, once for each question in a row.
struct QuestionSpy : ScriptDevices {
    using Ink = std::set<std::pair<int, int>>;
    explicit QuestionSpy(ScriptDevices script) : ScriptDevices(std::move(script)) {}
    // On each key read, the spy captures the black pixels of the prompt box's question line. A new
    // entry is added only when that ink differs from the last one, so several keys typed to one
    // question count once.
    KeyStroke read_stroke() override {
        // The question's line inside the prompt box (200, 200)-(500, 300),
        // above the input field.
        const Ink ink = testing::ink_of(*screen, 201, 201, 499, question_bottom(), black);
        if (questions.empty() || questions.back() != ink) questions.push_back(ink);
        return ScriptDevices::read_stroke();
    }
    // The question line's lowest row is 295 less two line heights in the prompt's font (small_font
    // at size 5), less one, which leaves the input field below it out.
    static int question_bottom() {
        Graphics probe;
        probe.settextstyle(small_font, horiz_dir, 5);
        return 295 - 2 * probe.textheight("W") - 1;
    }
    // The expected ink is the question drawn in the same font on a blank screen. It is compared
    // with the screen's ink in the form testing::ink_of returns it.
    static Ink ink_of_question(std::string_view question) {
        Graphics written;
        written.settextstyle(small_font, horiz_dir, 5);
        written.setcolor(white);
        written.outtextxy(20, 20, question);
        return testing::ink_of(written, 0, 0, screen_width - 1, screen_height - 1, white);
    }
    // This must be set before the command runs, because read_stroke reads through it.
    const Graphics* screen = nullptr;
    std::vector<Ink> questions;
};

// The questions' exact texts differ by command: FreeHand, Load, Sweep and Extrude ask "filename:"
// in lower case, while the other generators ask "Filename:".
TEST(PathAndMeshCommands, AskTheirQuestionsInOrder) {
    struct Case {
        const char* what;
        Command command;
        std::string script;
        std::vector<std::string> questions;
    };
    const Case cases[] = {
        {"FreeHand", path_freehand, "answer F\n", {"filename:"}},
        {"Linear", path_linear, "answer L\nanswer 2\n", {"Filename:", "# of segments"}},
        {"Circular",
         path_circular,
         "answer C\nanswer 1\nanswer 90\nanswer 2\n",
         {"Filename:", "Enter radius", "Enter arc angle", "# of segments (>1)"}},
        {"Parabol",
         path_parabola,
         "answer P\nanswer 1\nanswer 4\nanswer 2\n",
         {"Filename:", "Enter parabola coefficient", "Enter height", "# of segments (>1)"}},
        {"Helix",
         path_helix,
         "answer H\nanswer 1\nanswer 2\nanswer 4\n",
         {"Filename:", "Enter radius", "Enter height", "# of segments (>1)"}},
        {"Load", path_load, "answer P\n", {"filename:"}},
        {"Sweep",
         sweep_profile,
         "answer S\nanswer 90\nanswer 2\n",
         {"filename:", "Sweep Angle (deg)", "# of segments (>1)"}},
        {"Extrude", extrude_profile, "answer E\nanswer 2\n", {"filename:", "Extrude length:"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        folder.enter();
        testing::BasicSession<QuestionSpy> s(c.script);
        s.devices.screen = &s.app.io.gfx;
        s.enter_points({{0, 0, 0}, {1, 1, 0}});
        ASSERT_TRUE(s.command(c.command));
        std::vector<QuestionSpy::Ink> expected;
        for (const std::string& question : c.questions) expected.push_back(QuestionSpy::ink_of_question(question));
        // The comparison is on the whole sequence, so a question that is missing, extra or out of
        // order fails.
        EXPECT_TRUE(s.devices.questions == expected) << s.devices.questions.size() << " questions seen";
    }
}

// The answer DOS.PTH finds the file dos.pth, and the record keeps the name as typed. An empty name
// then ends Load with no record. A name holding a double quote is refused with the bell even
// though that file exists.
TEST(PathLoad, AppendsTheRecordAndDrawsTheFile) {
    testing::TempDir folder;
    folder.enter();
    // The last point has no line end after it, and it is still read: three points, three markers.
    folder.write("dos.pth", "0 0 0\r\n0.5 0.5 0\r\n1 0 0");
    Session s("answer DOS.PTH\nanswer\nanswer a\"b.pth\n");
    s.enter_points({{0, 1, 0}});
    ASSERT_TRUE(s.command(path_load));
    ASSERT_EQ(s.app.scene.count, 1);
    EXPECT_EQ(s.app.scene.records[1], std::string("PTH DOS.PTH") + identity);
    // Three markers for the file's points, one for the entered point, which stays.
    EXPECT_EQ(s.trace.markers.size(), 4u);
    EXPECT_EQ(s.app.view.entered_count, 1);

    ASSERT_TRUE(s.command(path_load)) << "an empty name ends the command";
    EXPECT_EQ(s.app.scene.count, 1);

    // A saved scene would lose the double quote and name another file.
    folder.write("a\"b.pth", "0 0 0\r\n1 0 0");
    ASSERT_TRUE(s.command(path_load));
    EXPECT_EQ(s.app.scene.count, 1);
    EXPECT_EQ(s.devices.bells(), 1);
}

// Save writes each PTH record's points, transformed by the record, to a .pth file named after the
// record. The SPH record and the missing source write nothing and ring no bell.
TEST(PathSave, BakesEveryPathAsTheViewsPlaceIt) {
    testing::TempDir folder;
    folder.enter();
    // DOS-era files: CR LF, without a final line end.
    const std::string spiral = "1 0 0\r\n0 1 0.5\r\n-1 0 1";
    // TURN is turned 90 degrees about x, then 90 about y, scaled by (2,3,4) and moved by (1,1,1).
    // Its point (1,0,0) goes to (1,0,0), then (0,0,-1), then (0,0,-4), then (1,1,-3).
    const std::string turn = "1 0 0\r\n0 1 0\r\n";
    folder.write("SPIRAL.TXT", spiral);
    folder.write("turn.txt", turn);
    Session s;
    for (const char* record :
         {"PTH SPIRAL.TXT 0.0 0.0 90 1 2 3 1 1 1",  // about Z, then moved
          "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1", "PTH MISSING.TXT 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1",
          // x before y, then the scale, then the move
          "PTH TURN.TXT 90 90 0.0 1 1 1 2 3 4"}) {
        append_record(s.app.scene, record);
    }
    s.enter_points({{1, 1, 0}});
    const SceneList before = s.app.scene;
    ASSERT_TRUE(s.command(path_save));

    // The outputs end every line with CR LF, the last line too, unlike their sources.
    EXPECT_EQ(testing::read_file("SPIRAL.pth"), "1  3  3\r\n0  2  3.5\r\n1  1  4\r\n");
    // The record names TURN.TXT while the disk holds turn.txt. The source is found anyway, and the
    // output takes the record's spelling.
    EXPECT_EQ(testing::read_file("TURN.pth"), "1  1  -3\r\n3  1  1\r\n");
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"SPIRAL.TXT", "SPIRAL.pth", "TURN.pth", "turn.txt"}));
    EXPECT_EQ(testing::read_file("SPIRAL.TXT"), spiral);
    EXPECT_EQ(s.app.scene.records, before.records) << "the records keep naming their sources";
    EXPECT_EQ(s.app.view.entered_count, 1);
    EXPECT_EQ(s.devices.bells(), 0);
}

// When the output name is the source itself, in any case, the whole source must be read before the
// output is written over it. The folder then holds only the source's name on disk, carrying the
// transformed points.
TEST(PathSave, ASourceThatIsItsOwnOutputIsReadWholeFirst) {
    struct Case {
        const char* what;
        const char* on_disk;
        const char* named;
    };
    const Case cases[] = {
        {"the same name", "spiral.pth", "spiral.pth"},
        {"the extension in capitals", "SPIRAL.PTH", "SPIRAL.PTH"},
        {"the record in another case", "spiral.pth", "Spiral.PTH"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir folder;
        folder.enter();
        folder.write(c.on_disk, "1 0 0\r\n0 1 0.5\r\n-1 0 1");
        Session s;
        append_record(s.app.scene, std::string("PTH ") + c.named + " 0.0 0.0 90 1 2 3 1 1 1");
        ASSERT_TRUE(s.command(path_save));
        EXPECT_EQ(folder.entries(), std::vector<std::string>{c.on_disk});
        EXPECT_EQ(testing::read_file(c.on_disk), "1  3  3\r\n0  2  3.5\r\n1  1  4\r\n");
    }
}

// The absolute source outside is read, but its output beside it is refused with the bell.
// sub\INNER.TXT is taken as being in folder sub. C:\DRIVE.TXT is refused as a drive name even
// though a folder "C:" exists here.
TEST(PathSave, WritesOnlyIntoTheCurrentFolderOrBelow) {
    testing::TempDir outside;
    const std::string absolute_source = outside.write("FAR.TXT", "1 2 3");
    testing::TempDir folder;
    folder.enter();
    fs::create_directories("sub");
    fs::create_directories("C:");
    folder.write("sub/INNER.TXT", "1 2 3\r\n");
    folder.write("C:/DRIVE.TXT", "1 2 3\r\n");
    Session s;
    // The source outside is read (the user said yes to that), the output
    // beside it is still not written.
    s.app.scene.outside_reads = OutsideReads::allowed;
    // Filled in directly: a record from someone else's scene file may hold
    // a name longer than the system itself would store.
    for (const std::string& name : {absolute_source, std::string("sub\\INNER.TXT"), std::string("C:\\DRIVE.TXT")}) {
        SceneList& scene = s.app.scene;
        // Records are counted from 1, so the pre-increment puts each new record at index count.
        scene.records[static_cast<std::size_t>(++scene.count)] = "PTH " + name + identity;
    }
    ASSERT_TRUE(s.command(path_save));

    EXPECT_EQ(s.devices.bells(), 2) << "the absolute name and the drive";
    EXPECT_EQ(outside.entries(), std::vector<std::string>{"FAR.TXT"});
    EXPECT_EQ(testing::read_file("sub/INNER.pth"), "1  2  3\r\n") << "\"\\\" separates folders";
    EXPECT_EQ(folder.entries(), (std::vector<std::string>{"C:", "sub"}));
    EXPECT_FALSE(fs::exists("C:/DRIVE.pth"));
}

// evil.pth is a link to the outside file, and up is a link to the outside folder. Each output is
// refused with a bell and a notice naming the link, and each notice takes one scripted click.
TEST(PathSave, NeverWritesThroughASymbolicLink) {
    testing::TempDir outside;
    const std::string victim = outside.write("victim.txt", "precious\r\n");
    testing::TempDir folder;
    folder.enter();
    folder.write("evil.txt", "1 2 3\r\n");
    folder.write("far.txt", "4 5 6\r\n");
    fs::create_symlink(victim, "evil.pth");
    fs::create_symlink(outside.path(), "up");
    testing::BasicSession<testing::ScreenAtEachPress> s("click 340 250\nclick 340 250\n");
    s.devices.screen = &s.app.io.gfx;
    for (const std::string& name : {std::string("evil.txt"), std::string("up/far.txt")}) {
        SceneList& scene = s.app.scene;
        scene.records[static_cast<std::size_t>(++scene.count)] = "PTH " + name + identity;
    }
    // The copy makes up/far.txt a real source, so the refusal of up/far.pth comes from the link
    // alone.
    fs::copy_file("far.txt", outside.file("far.txt"));
    s.app.scene.outside_reads = OutsideReads::allowed;
    ASSERT_TRUE(s.command(path_save));
    EXPECT_TRUE(s.devices.finished());
    EXPECT_EQ(s.devices.bells(), 2);
    ASSERT_EQ(s.devices.screens.size(), 2u);
    EXPECT_TRUE(testing::notice_reads(s.devices.screens[0], "evil.pth is a link: not written"));
    EXPECT_TRUE(testing::notice_reads(s.devices.screens[1], "up/far.pth: up is a link: not written"));
    EXPECT_EQ(testing::read_file(victim), "precious\r\n");
    EXPECT_EQ(outside.entries(), (std::vector<std::string>{"far.txt", "victim.txt"}));
}

// The output name is cut at the first dot anywhere, even one in a folder's name ("dir.x/p.txt"
// gives dir.pth). A name with no dot takes .pth added, and backslashes become slashes. For the
// folder guard, only a whole ".." step, a leading slash or backslash, or a drive with a colon
// leads out; "a..b" and "..." stay below.
TEST(PathSave, OutputNamesAndTheFolderGuard) {
    struct Name {
        const char* source;
        const char* output;
    };
    for (const Name& n : {Name{"SPIRAL.TXT", "SPIRAL.pth"}, Name{"SPIRAL", "SPIRAL.pth"}, Name{"a.b.c", "a.pth"},
                          Name{"dir.x/p.txt", "dir.pth"}, Name{"sub\\p.txt", "sub/p.pth"}}) {
        EXPECT_EQ(baked_path_name(n.source), n.output) << n.source;
    }
    struct Guard {
        const char* name;
        bool below;
    };
    for (const Guard& g :
         {Guard{"a.pth", true}, Guard{"sub/a.pth", true}, Guard{"sub\\a.pth", true}, Guard{".pth", true},
          Guard{"a..b.pth", true}, Guard{".../a", true}, Guard{"/a.pth", false}, Guard{"\\a.pth", false},
          Guard{"../a.pth", false}, Guard{"..\\a.pth", false}, Guard{"sub/../../a", false}, Guard{"sub/..", false},
          Guard{"C:a.pth", false}, Guard{"c:\\a.pth", false}}) {
        EXPECT_EQ(stays_below_current_folder(g.name), g.below) << g.name;
    }
}

}  // namespace
}  // namespace molvex::path_commands_test
