// A scene folder received from someone else, built from every payload of a
// folder that tries to reach out of itself: its SCENE.TEX a link to the
// user's ~/.bashrc, its MOLVEX.OUT, MOLVEX.PI, MOLVEX_C.INC and preview.png
// links to the user's files, records that name meshes, paths and a height
// field outside by "../", "..\", absolute names, another case of letters,
// a link to a file and a link to a folder, a scene to merge whose .TEX
// leads out, a scene file that is itself a link out, a glTF whose buffer
// lies outside, an OBJ whose materials are an absolute name outside, a GIF
// that declares 16000 x 16000 pixels as a height field, and the folder
// itself named with POV-Ray's option text. A user opens it, merges, renders
// a preview with the real POV-Ray, exports for both raytracers, imports
// models, runs Path/Save, saves and saves as, answering every question No.
// Nothing outside the folder changes (bytes, modes, link counts and times
// of every file and folder around it), nothing outside is even opened, and
// no byte of a secret reaches any file the program writes.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/path/model_fixtures.h"
#include "tests/support/env.h"
#include "tests/support/files.h"
#include "tests/support/gif.h"
#include "tests/support/notice.h"
#include "tests/support/pixels.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::received_folder_test {
namespace {

namespace fs = std::filesystem;

// Where the script presses: No in the Yes/No box, and the press that takes
// a notice away (used for nothing else, so that each such press reads a
// notice).
constexpr PointerPosition no_button{322, 207}, notice_press{340, 250};

// The screen at each press on No and on a notice.
class Recorder : public ScriptDevices {
public:
    explicit Recorder(ScriptDevices devices) : ScriptDevices(std::move(devices)) {}
    ButtonPresses take_presses() override {
        const ButtonPresses presses = ScriptDevices::take_presses();
        if (presses.left && screen) {
            if (pointer_position() == no_button) questions.push_back(testing::screen_copy(*screen));
            if (pointer_position() == notice_press) notices.push_back(testing::screen_copy(*screen));
        }
        return presses;
    }
    const Graphics* screen = nullptr;
    std::vector<std::vector<uint8_t>> questions, notices;
};

// What each file, folder and link under a folder is: its kind, mode, owner,
// link count, size, change and modification times, and its bytes or where
// it points. The folder skipped is left out with everything in it.
std::map<std::string, std::string> snapshot(const fs::path& top, const fs::path& skipped) {
    std::map<std::string, std::string> state;
    const auto describe = [&](const fs::path& path) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) return;
        std::string text = "mode " + std::to_string(info.st_mode) + " owner " + std::to_string(info.st_uid) +
                           " links " + std::to_string(info.st_nlink) + " size " + std::to_string(info.st_size) +
                           " changed " + std::to_string(info.st_ctim.tv_sec) + "." +
                           std::to_string(info.st_ctim.tv_nsec) + " modified " +
                           std::to_string(info.st_mtim.tv_sec) + "." + std::to_string(info.st_mtim.tv_nsec);
        if (S_ISLNK(info.st_mode)) text += " to " + fs::read_symlink(path).string();
        if (S_ISREG(info.st_mode)) text += " bytes " + testing::read_file(path.string());
        state[fs::relative(path, top).string()] = text;
    };
    describe(top);
    for (auto it = fs::recursive_directory_iterator(top); it != fs::recursive_directory_iterator(); ++it) {
        if (it->path() == skipped) {
            it.disable_recursion_pending();
            continue;
        }
        describe(it->path());
    }
    return state;
}

// The names of the files of a folder that were opened or read since the
// watch began (not the folder's own listing).
class OpenedFiles {
public:
    explicit OpenedFiles(const fs::path& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_ACCESS), 0);
    }
    ~OpenedFiles() { ::close(fd_); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;
    std::set<std::string> take() {
        std::set<std::string> names;
        alignas(inotify_event) char events[4096];
        ssize_t size = 0;
        while ((size = ::read(fd_, events, sizeof events)) > 0) {
            for (char* at = events; at < events + size;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len > 0 && !(event->mask & IN_ISDIR)) names.emplace(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        return names;
    }

private:
    int fd_;
};

// What marks each secret wherever its bytes would land: a word of the
// .bashrc, the texture name of the outside .TEX, the numbers of the outside
// meshes, path, glTF buffer and scene, the limits of the outside .WRL, the
// material of the outside .mtl.
const char* const secret_marks[] = {"hunter2", "SECRET_TEXTURE", "31337", "24681", "MTLSECRET"};

// Each regular file of the folder that is new or whose bytes changed.
std::vector<std::string> written_files(const fs::path& folder, const std::map<std::string, std::string>& before) {
    std::vector<std::string> written;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.is_symlink()) continue;
        const std::string name = entry.path().filename().string();
        const auto was = before.find(name);
        if (was == before.end() || was->second != testing::read_file(entry.path().string())) written.push_back(name);
    }
    std::sort(written.begin(), written.end());
    return written;
}

TEST(ReceivedFolder, EveryAnswerNoChangesNothingOutsideAndCopiesNoSecret) {
    MOLVEX_NEEDS_POVRAY();
    testing::TempDir root, temporary;
    const fs::path home = root.path() / "home";
    const fs::path received = root.path() / "recv +W33 +H20";
    fs::create_directories(home);
    fs::create_directories(received);
    const auto write = [](const fs::path& file, const std::string& bytes) {
        std::ofstream(file, std::ios::binary) << bytes;
    };

    // The user's home beside the received folder, with secrets and files
    // that a write through a link would replace.
    write(home / ".bashrc", "export API_TOKEN=hunter2\nalias ll='ls -l'\n");
    write(home / "SECRET.RAW", "31337 1 2 3 4 5 6 7 8\r\n");
    write(home / "SECRET.PTH", "31337 0 0\r\n1 1 1\r\n");
    write(home / "SECRET.GIF", testing::gif_picture(2, 2, {3, 3, 3, 3}));
    write(home / "secret.tex", "\"SECRET_TEXTURE\"\r\n\"SECRET_TEXTURE\"\r\n");
    write(home / "secret.wrl", "-24681 -24681\r\n24681 24681\r\n");
    write(home / "LIST.CAD", "\"SPH 31337 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    const Triangle secret{{31337, 0, 0}, {0, 31337, 0}, {0, 0, 31337}};
    write(home / "secret.bin", testing::triangle_buffer(secret));
    write(home / "secret.mtl", "newmtl MTLSECRET\nKd 1 0 0\n");
    for (const char* victim : {"export.pov", "export.pi", "camera.inc", "picture.png"})
        write(home / victim, std::string("precious ") + victim + "\n");

    // The received folder.
    const std::string up = "../home/", rest = " 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1";
    fs::create_symlink(home / ".bashrc", received / "SCENE.TEX");
    fs::create_symlink(home / "secret.wrl", received / "SCENE.WRL");
    fs::create_symlink(home / "secret.tex", received / "PART.TEX");
    fs::create_symlink(home / "LIST.CAD", received / "LEFT.CAD");
    fs::create_symlink(home / "export.pov", received / "MOLVEX.OUT");
    fs::create_symlink(home / "export.pi", received / "MOLVEX.PI");
    fs::create_symlink(home / "camera.inc", received / "MOLVEX_C.INC");
    fs::create_symlink(home / "picture.png", received / "preview.png");
    fs::create_symlink(home / "SECRET.RAW", received / "LINKED.RAW");
    fs::create_symlink(home / "SECRET.GIF", received / "LINKED.GIF");
    fs::create_symlink("../home", received / "AWAY");
    write(received / "IN.RAW", "1 2 3 4 5 6 7 8 9\r\n");
    write(received / "IN.TXT", "1 2 3\r\n");
    write(received / "HUGE.GIF", testing::gif_declaring(16000, 16000));
    write(received / "SCENE.CAD", "\"SPH 1" + rest + "\"\r\n" +                                      //
                                      "\"RAW " + up + "SECRET.RAW" + rest + "\"\r\n" +               //
                                      "\"RAW " + (home / "SECRET.RAW").string() + rest + "\"\r\n" +  //
                                      "\"SWP ..\\home\\SECRET.RAW" + rest + "\"\r\n" +               //
                                      "\"EXT ..\\HOME\\Secret.Raw" + rest + "\"\r\n" +               //
                                      "\"RAW LINKED.RAW" + rest + "\"\r\n" +                         //
                                      "\"RAW AWAY/SECRET.RAW" + rest + "\"\r\n" +                    //
                                      "\"PTH " + up + "SECRET.PTH" + rest + "\"\r\n" +               //
                                      "\"PTH AWAY\\SECRET.PTH" + rest + "\"\r\n" +                   //
                                      "\"PTH " + (home / "SECRET.PTH").string() + rest + "\"\r\n" +  //
                                      "\"PTH IN.TXT" + rest + "\"\r\n" +                             //
                                      "\"RAW IN.RAW" + rest + "\"\r\n" +                             //
                                      "\"HFL " + (home / "SECRET.GIF").string() + rest + "\"\r\n");
    write(received / "PART.CAD", std::string("\"HFL HUGE.GIF -90 0.0 0.0 -0.9 -0.9 0.0 2 2 2\"\r\n") +  //
                                     "\"HFL ..\\home\\SECRET.GIF" + rest + "\"\r\n" +                   //
                                     "\"HFL LINKED.GIF" + rest + "\"\r\n" +                             //
                                     "\"HFL AWAY/SECRET.GIF" + rest + "\"\r\n" +                        //
                                     "\"TOR 1 0.25" + rest + "\"\r\n");
    write(received / "model.gltf", testing::one_triangle_gltf(up + "secret.bin"));
    write(received / "away.gltf", testing::one_triangle_gltf((home / "secret.bin").string()));
    write(received / "mat.obj",
          "mtllib " + (home / "secret.mtl").string() + "\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl MTLSECRET\nf 1 2 3\n");

    const std::map<std::string, std::string> outside_before = snapshot(root.path(), received);
    std::map<std::string, std::string> received_before;
    for (const auto& entry : fs::directory_iterator(received))
        if (entry.is_regular_file() && !entry.is_symlink())
            received_before[entry.path().filename().string()] = testing::read_file(entry.path().string());

    const testing::ScopedEnv home_variable("HOME", home.string());
    const testing::ScopedEnv tmpdir("TMPDIR", temporary.path().string());
    root.enter();
    fs::current_path(received);
    OpenedFiles opened(home);

    // The browser lists "..", "AWAY/" (a link to a folder), LEFT.CAD,
    // PART.CAD and SCENE.CAD, a row each from y = 129. The raytracer box: Pov at (207, 207), Polyray at (272, 207).
    const std::string no = "click 322 207\n", next = "click 340 250\n";
    const std::string pov = "menu 0 6\nclick 207 207\n", polyray = "menu 0 6\nclick 272 207\n";
    const std::string script = "menu 0 1\nclick 270 177\n" + no + next + next +             // Open SCENE.CAD
                               "menu 0 2\nclick 270 165\n" + no + next +                    // Merge PART.CAD
                               "menu 0 2\nclick 270 153\n" + no + next +                    // Merge LEFT.CAD
                               "key f5\n" + next +                                          // the preview
                               pov + "answer\n" + next + pov + "answer OWN.POV\n" + next +  //
                               polyray + "answer\n" + next + polyray + "answer OWN.PI\n" + next +
                               "menu 2 10\nanswer model.gltf\n" + next +  // Object/RAW, imports
                               "menu 2 10\nanswer away.gltf\n" + next +   //
                               "menu 2 10\nanswer mat.obj\n" + next +     //
                               "menu 9 1\n" +                             // Path/Save
                               "menu 0 3\n" + next +                      // Save
                               "menu 0 4\nanswer MINE\n";                 // Save As
    testing::BasicSession<Recorder> session(script);
    session.devices.screen = &session.app.io.gfx;
    session.run();
    EXPECT_TRUE(session.devices.finished());
    // The bell with each refusal: LEFT.CAD, the preview's picture, the two
    // exports, the two glTF models, Save.
    EXPECT_EQ(session.devices.bells(), 7);

    EXPECT_EQ(session.devices.questions.size(), 3u) << "Open and the two merges asked";
    const std::vector<std::string> notices = {
        "SCENE.TEX lies outside the scene's folder: not read",
        "SCENE.WRL lies outside the scene's folder: not read",
        "PART.TEX lies outside the scene's folder: not read",
        "LEFT.CAD lies outside the scene's folder: not read",
        "preview.png is a link: not written",
        "MOLVEX.OUT is a link: not written",
        "Missing file: " + up + "SECRET.RAW",
        "MOLVEX.PI is a link: not written",
        "Missing file: " + up + "SECRET.RAW",
        "model.gltf: names a file outside its folder: " + up + "secret.bin",
        // The importer cuts a long reason to 72 characters.
        ("away.gltf: names a file outside its folder: " + (home / "secret.bin").string()).substr(0, 69) + "...",
        "1 triangle into mat.RAW, size 1 x 1 x 0; Shift+Home frames it",
        "SCENE.TEX is a link: not written; use Save As",
    };
    ASSERT_EQ(session.devices.notices.size(), notices.size());
    for (std::size_t i = 0; i < notices.size(); ++i)
        EXPECT_TRUE(testing::notice_box_shows(session.devices.notices[i], notices[i])) << i;

    EXPECT_EQ(opened.take(), std::set<std::string>{}) << "files outside the folder were opened";
    fs::current_path(root.path());
    const std::map<std::string, std::string> outside_after = snapshot(root.path(), received);
    for (const auto& [name, state] : outside_before) {
        const auto after = outside_after.find(name);
        if (after == outside_after.end()) ADD_FAILURE() << name << " is gone";
        else EXPECT_EQ(after->second, state) << name;
    }
    for (const auto& [name, state] : outside_after)
        EXPECT_TRUE(outside_before.count(name)) << name << " appeared outside the folder";
    EXPECT_TRUE(temporary.entries().empty()) << "the preview's folder is gone";

    const std::vector<std::string> written = written_files(received, received_before);
    EXPECT_EQ(written, (std::vector<std::string>{"IN.pth", "MINE.CAD", "MINE.TEX", "MINE.WRL", "OWN.PI", "OWN.POV",
                                                 "OWN_C.INC", "mat.RAW"}));
    for (const std::string& name : written) {
        const std::string bytes = testing::read_file((received / name).string());
        for (const char* mark : secret_marks)
            EXPECT_EQ(bytes.find(mark), std::string::npos) << name << " holds " << mark;
    }
}

}  // namespace
}  // namespace molvex::received_folder_test
