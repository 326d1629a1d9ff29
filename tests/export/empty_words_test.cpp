// Records with empty and missing words, as a scene file written by another
// tool may hold them (a height field or a mesh without its file name, a
// plane without its axis, a record of its type word alone), go through every
// writer and every view of a record: both exports, the three scene files,
// the path save, the redraw, picking, the edit pop-up and the transform
// dialog. Nothing may read outside a word or hand a null text on; the
// sanitizer build turns any such slip into a failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/model/edit_menu.h"
#include "commands/model/pick.h"
#include "commands/model/transform_dialog.h"
#include "commands/path/path_commands.h"
#include "export/polyray_scene.h"
#include "export/pov_scene.h"
#include "scene/scene_files.h"
#include "tests/support/files.h"
#include "tests/support/session.h"
#include "tests/support/temp_dir.h"
#include "view/wireframes.h"

namespace molvex::empty_words_test {
namespace {

// Every type word of a record, and a word that is none.
const char* const type_words[] = {"BOX",   "LTS",   "PLN",   "SPH",   "HFL", "SWP",  "RAW",
                                  "PTH",   "CSG",   "CYL",   "CON",   "TOR", "ELI",  "POL",
                                  "UNION", "DIFFR", "INTRS", "COMPS", "END", "ENDF", "XYZ"};

// The records of one type word: the word alone, followed by one blank (an
// empty second word), by a run of blanks (a record of empty words), and
// with its second word empty before a transform.
std::vector<std::string> records_of_type(const std::string& type) {
    return {type, type + " ", type + std::string(17, ' '), type + "  0.0 0.0 0.0 1 2 3 1 1 1"};
}

TEST(EmptyWords, EveryWriterAndViewTakesRecordsWithEmptyAndMissingWords) {
    testing::TempDir folder;
    folder.enter();
    // A record alone in the scene, and then beside other records, so that
    // the walks of groups see it in both places.
    std::vector<std::vector<std::string>> scenes = {{""}, {" "}, {"", "UNION", " ", "ENDF"}};
    for (const char* type : type_words)
        for (const std::string& record : records_of_type(type))
            scenes.push_back({record, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1"});

    // The path save, a redraw in each view, then the transform dialog
    // changing a word and the edit pop-up's Move and Copy/Trans.
    const std::string script = "click 105 107\nanswer 30\nclick 405 107\n"
                               "click 115 107\n"
                               "click 358 107\nanswer 1\nanswer 2\nanswer 3\nanswer 2\n";
    for (const auto& records : scenes) {
        SCOPED_TRACE("records: '" + records.front() + "'");
        testing::Session s(script);
        for (const std::string& record : records) {
            ++s.app.scene.count;
            s.app.scene.records[s.app.scene.count] = record;
        }
        s.app.scene.current = 1;

        const std::string pov = testing::text_of([&](std::FILE* out) {
            write_pov_scene(out, s.app.scene, "T.POV", {1, 1, 2000});
        });
        const std::string pi = testing::text_of([&](std::FILE* out) {
            write_polyray_scene(out, s.app.scene, "T.PI", {1, 1, 2000});
        });
        EXPECT_NE(pov.find("GENERATED WITH MOLVEX"), std::string::npos);
        EXPECT_NE(pi.find("GENERATED WITH MOLVEX"), std::string::npos);
        const std::string cad = testing::text_of([&](std::FILE* out) { write_cad_text(out, s.app.scene); });
        EXPECT_EQ(cad.substr(0, records.front().size() + 3), "\"" + records.front() + "\"\r");
        testing::text_of([&](std::FILE* out) { write_tex_text(out, s.app.scene); });

        path_save(s.app);
        for (ViewCode view : {ViewCode::yx, ViewCode::yz, ViewCode::zx, ViewCode::iso}) {
            s.use_view(view);
            redraw_scene(s.app.io, s.app.view, s.app.scene, s.app.meshes);
            for (int x = 0; x < 477; x += 53) pick_object(s.app, x, x / 2);
        }
        s.app.scene.current = 1;
        s.command([](App& app) { transform_dialog(app); });
        s.command([](App& app) { edit_menu(app, 200, 200); });
        s.command([](App& app) { edit_menu(app, 100, 100); });
        EXPECT_TRUE(scene_invariants_hold(s.app.scene));
        for (int i = 1; i <= s.app.scene.count; ++i) EXPECT_TRUE(s.app.scene.records[i].size() <= record_chars) << i;
    }
}

}  // namespace
}  // namespace molvex::empty_words_test
