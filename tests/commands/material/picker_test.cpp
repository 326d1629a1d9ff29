// Tests of the texture and colour picker: the words of a definition file,
// where the file is found, what the commands do with the name pressed, and
// the definition files shipped with the program.
#include "commands/material/picker.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"

namespace molvex::picker_test {
namespace {

namespace fs = std::filesystem;

// Row k of the picker's list (x 100 to 340): its band k. Band 0 is the
// strip above the first row, y 118 to 122.
std::string picker_row(int k) { return "click 200 " + std::to_string(k == 0 ? 120 : 117 + 12 * k) + "\n"; }

TEST(DefinitionNames, AreTheWordsOfTheFile) {
    std::string two_hundred;
    std::vector<std::string> first_150;
    for (int i = 1; i <= 200; ++i) {
        two_hundred += "Name" + std::to_string(i) + "\r\n";
        if (i <= 150) first_150.push_back("Name" + std::to_string(i));
    }
    const std::string word_19(19, 'a'), word_20(20, 'b');
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"one a line", "Jade\r\nRuby\r\nGold", {"Jade", "Ruby", "Gold"}},
        {"a final line end", "Jade\nRuby\nGold\n", {"Jade", "Ruby", "Gold"}},
        {"blank lines", "\r\nJade\r\n\r\n\r\nRuby\r\n  \t\r\nGold\r\n\r\n", {"Jade", "Ruby", "Gold"}},
        {"two on a line", "Jade Ruby\r\n", {"Jade", "Ruby"}},
        {"tabs and duplicates", "Jade\tJade\t\tRuby", {"Jade", "Jade", "Ruby"}},
        {"200 names", two_hundred, first_150},
        {"a word of 20 characters is skipped", "Jade " + word_20 + " " + word_19 + "\r\n", {"Jade", word_19}},
        {"any character but white space", "\"Jade\" T_Stone1", {"\"Jade\"", "T_Stone1"}},
        {"Ctrl-Z ends the file", "Jade\r\n\x1aRuby\r\n", {"Jade"}},
        {"an empty file", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(read_definition_names(c.text), c.names) << c.what;
}

// A definition file from anywhere costs a bounded read: a huge file, sparse
// or not, is read no further than the list can use. The position of the
// file after reading says how many bytes were taken.
TEST(DefinitionNames, AFileIsReadNoFurtherThanTheListNeeds) {
    testing::TempDir dir;
    std::string full_list;
    for (int i = 1; i <= 150; ++i) full_list += "Name" + std::to_string(i) + "\r\n";
    struct Case {
        const char* what;
        std::string head;  // the text at the start; the rest of the file is zeros
        std::size_t names;
        long most_bytes_read;
    };
    const Case cases[] = {
        {"zeros only: one endless word", "", 0, static_cast<long>(max_definition_bytes)},
        {"a full list, then zeros", full_list, 150, static_cast<long>(full_list.size())},
        {"a name, a long run of blanks, a name too far", "Jade" + std::string(max_definition_bytes, ' ') + "Ruby", 1,
         static_cast<long>(max_definition_bytes)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir.write("HUGE.DEF", c.head);
        // 64 MiB that take no room: a hole after the text.
        ASSERT_EQ(::truncate(name.c_str(), 64L << 20), 0);
        const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
        ASSERT_TRUE(file);
        EXPECT_EQ(read_definition_names(file.get()).size(), c.names);
        EXPECT_LE(std::ftell(file.get()), c.most_bytes_read);
    }
}

class Picker : public ::testing::Test {
protected:
    Picker() {
        here_.enter();
        shipped_folders_ = {shipped_.path().string()};
    }
    // Runs choose_texture on a scene of two objects, the second current,
    // with the given shipped folders.
    void pick(const std::string& script, int objects = 2) {
        session_ = std::make_unique<testing::Session>(script);
        for (int i = 0; i < objects; ++i) append_record(scene(), "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
        if (objects > 1) {
            EXPECT_TRUE(set_texture_name(scene(), 2, "Old"));
        }
        ASSERT_TRUE(session_->command([&](App& app) {
            const std::string name = pick_name(app, "TEXTURES.DEF", shipped_folders_);
            if (!name.empty()) {
                EXPECT_TRUE(set_texture_name(app.scene, app.scene.current, name));
            }
        }));
    }
    SceneList& scene() { return session_->app.scene; }

    testing::TempDir here_, shipped_;
    std::vector<std::string> shipped_folders_;
    std::unique_ptr<testing::Session> session_;
};

TEST_F(Picker, ThePressedNameBecomesTheCurrentObjectsTexture) {
    here_.write("textures.def", "Jade\r\nRuby\r\nGold\r\n");
    shipped_.write("TEXTURES.DEF", "Shipped\r\n");
    struct Case {
        const char* what;
        std::string presses;
        std::string texture;
    };
    const Case cases[] = {
        {"the second name", picker_row(2), "Ruby"},
        {"Exit", "click 200 108\n", "Old"},
        {"an empty row", picker_row(4), "Old"},
        {"the strip above the first row", picker_row(0), "Old"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pick(c.presses);
        EXPECT_EQ(scene().textures[2], c.texture);
        EXPECT_EQ(scene().textures[1], "");
        EXPECT_EQ(session_->devices.bells(), 0);
    }
}

// The menu commands name the current object, wherever it stands in the
// list, and no other.
TEST_F(Picker, TheCommandsNameTheCurrentObjectWhereverItStands) {
    here_.write("TEXTURES.DEF", "Jade\r\nRuby\r\n");
    here_.write("COLORS.DEF", "Red\r\nGreen\r\n");
    struct Case {
        const char* what;
        void (*command)(App&);
        std::string name;
    };
    const Case cases[] = {{"Texture", choose_texture, "Ruby"}, {"Colors", choose_colour, "Green"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::Session session(picker_row(2));
        for (int i = 0; i < 3; ++i) append_record(session.app.scene, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
        session.app.scene.current = 2;
        ASSERT_TRUE(session.command(c.command));
        EXPECT_EQ(session.app.scene.textures[1], "");
        EXPECT_EQ(session.app.scene.textures[2], c.name);
        EXPECT_EQ(session.app.scene.textures[3], "");
    }
}

// A name the file holds between double quotes would come back from a saved
// scene without them: it names nothing and rings the bell.
TEST_F(Picker, ANameWithADoubleQuoteRingsTheBell) {
    here_.write("TEXTURES.DEF", "\"Jade\"\r\nRuby\r\n");
    testing::Session session(picker_row(1));
    for (int i = 0; i < 2; ++i) append_record(session.app.scene, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    ASSERT_TRUE(set_texture_name(session.app.scene, 2, "Old"));
    ASSERT_TRUE(session.command(choose_texture));
    EXPECT_EQ(session.app.scene.textures[2], "Old");
    EXPECT_EQ(session.devices.bells(), 1);
}

TEST_F(Picker, TheShippedFileServesWhenTheFolderHasNone) {
    shipped_.write("TEXTURES.DEF", "Shipped\r\n");
    pick(picker_row(1));
    EXPECT_EQ(scene().textures[2], "Shipped");
}

// A folder's file that is a link out of the folder is not read: its lines
// would be another file's, offered as names.
TEST_F(Picker, AFolderFileThatLeadsOutOfTheFolderIsPassedOver) {
    testing::TempDir outside;
    shipped_.write("TEXTURES.DEF", "Shipped\r\n");
    fs::create_symlink(outside.write("secret", "Secret\r\n"), "TEXTURES.DEF");
    pick(picker_row(1));
    EXPECT_EQ(scene().textures[2], "Shipped");
}

TEST_F(Picker, NoFileAnywhereRingsTheBellAndAnEmptySceneDoesNothing) {
    pick(picker_row(1));
    EXPECT_EQ(session_->devices.bells(), 1);
    EXPECT_FALSE(session_->devices.finished()) << "no list was shown";
    EXPECT_EQ(scene().textures[2], "Old");

    pick(picker_row(1), 0);
    EXPECT_EQ(session_->devices.bells(), 0);
    EXPECT_FALSE(session_->devices.finished());
}

TEST(ShippedDefinitionFiles, FitThePickerWholeAndAreFoundBesideTheProgram) {
    testing::TempDir elsewhere;
    elsewhere.enter();
    for (const char* name : {"TEXTURES.DEF", "COLORS.DEF"}) {
        SCOPED_TRACE(name);
        const std::string file = find_definition_file(name, shipped_definition_folders());
        ASSERT_EQ(fs::path(file).parent_path(), fs::path(MOLVEX_BINARY).parent_path());
        const std::string text = testing::read_file(file);
        const std::vector<std::string> names = read_definition_names(text);
        std::size_t lines = 0, crlf = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            lines += text[i] == '\n';
            crlf += text.compare(i, 2, "\r\n") == 0;
        }
        EXPECT_EQ(crlf, lines) << "DOS text";
        EXPECT_EQ(names.size(), lines) << "every name is read, none skipped";
        EXPECT_LE(names.size(), max_definition_names);
    }
}

}  // namespace
}  // namespace molvex::picker_test
