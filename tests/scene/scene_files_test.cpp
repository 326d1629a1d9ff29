// Tests of the scene's three file formats: the exact bytes written, the
// reading rules on a table of file texts (line ends, quotes, a last line
// without a line end, lines and files too big for the scene), base names
// and the world limits.
#include "scene/scene_files.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/temp_dir.h"

namespace molvex::scene_files_test {
namespace {

// Runs a writer into an open_memstream stream and returns every byte it printed.
template <typename Write>
std::string written(Write write) {
    char* buffer = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buffer, &size);
    write(out);
    // The buffer and size are only final after fclose. The buffer is then freed, since the stream
    // allocated it.
    std::fclose(out);
    std::string bytes(buffer, size);
    std::free(buffer);
    return bytes;
}

TEST(SceneFiles, TheThreeFilesAreWrittenByteForByte) {
    SceneList scene;
    append_record(scene, "SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    EXPECT_TRUE(set_texture_name(scene, 1, "Jade"));
    append_record(scene, "PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1");
    // Each record is written inside double quotes and ends in CR LF.
    EXPECT_EQ(written([&](std::FILE* out) { write_cad_text(out, scene); }),
              "\"SPH 1 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n\"PLN X 0.0 0.0 0.0 0.0 0.0 0.0 1 1 1\"\r\n");
    // The TEX file has one line per record; the plane, which has no texture, gets an empty quoted
    // name.
    EXPECT_EQ(written([&](std::FILE* out) { write_tex_text(out, scene); }), "\"Jade\"\r\n\"\"\r\n");
    EXPECT_EQ(written([&](std::FILE* out) {
                  // WRL writes the four limits with six decimals, two to a line: the low corner,
                  // then the high one. For example, 1e6f prints as 1000000.000000.
                  write_wrl_text(out, {-1, -1, 1, 1});
              }),
              "-1.000000 -1.000000\r\n1.000000 1.000000\r\n");
    EXPECT_EQ(written([&](std::FILE* out) {
                  write_wrl_text(out, {-2.5f, 0, 1e6f, 0.125f});
              }),
              "-2.500000 0.000000\r\n1000000.000000 0.125000\r\n");
    EXPECT_EQ(written([&](std::FILE* out) { write_cad_text(out, SceneList{}); }), "") << "an empty scene";
}

TEST(SceneFiles, LinesAreReadWhateverTheirEndsAndQuotes) {
    // This is exactly the longest line allowed, as 99 is the line length passed to the parser
    // below.
    const std::string long_line(99, 'x');
    struct Case {
        const char* what;
        std::string text;
        // The most lines the reader takes; extra says whether a line beyond that makes the file
        // unfit or is skipped.
        std::size_t max_lines;
        ExtraLines extra;
        bool fits;
        std::vector<std::string> lines;
    };
    // The 100-character line fails against the limit of 99, while the quoted 99-character line
    // fits, since quotes are stripped first. With max_lines 2, a third line, even an empty one,
    // fails under refused. Ctrl-Z (0x1A) ends the text, so C is never read.
    const Case cases[] = {
        {"CR LF", "\"A 1\"\r\n\"B 2\"\r\n", 100, ExtraLines::refused, true, {"A 1", "B 2"}},
        {"LF", "\"A 1\"\n\"B 2\"\n", 100, ExtraLines::refused, true, {"A 1", "B 2"}},
        {"last line without a line end", "\"A 1\"\r\n\"B 2\"", 100, ExtraLines::refused, true, {"A 1", "B 2"}},
        {"no quotes", "A 1\r\n", 100, ExtraLines::refused, true, {"A 1"}},
        {"every quote dropped", "\"A \"1\"\"\r\n", 100, ExtraLines::refused, true, {"A 1"}},
        {"an empty name", "\"\"\r\n\"Jade\"", 100, ExtraLines::refused, true, {"", "Jade"}},
        {"blank lines are lines", "A\r\n\r\n\nB\n", 100, ExtraLines::refused, true, {"A", "", "", "B"}},
        {"an empty file", "", 100, ExtraLines::refused, true, {}},
        {"a CR inside a line stays", "A\rB\r\n", 100, ExtraLines::refused, true, {"A\rB"}},
        {"Ctrl-Z ends the file",
         "A\r\nB\r\n\x1a"
         "C\r\n",
         100,
         ExtraLines::refused,
         true,
         {"A", "B"}},
        {"a line of 99 characters", long_line + "\r\n", 100, ExtraLines::refused, true, {long_line}},
        {"a line of 100 characters", long_line + "y\r\n", 100, ExtraLines::refused, false, {}},
        {"quotes do not count", "\"" + long_line + "\"\r\n", 100, ExtraLines::refused, true, {long_line}},
        {"a NUL", std::string("A\0B\r\n", 5), 100, ExtraLines::refused, false, {}},
        {"one line too many", "A\r\nB\r\nC", 2, ExtraLines::refused, false, {"A", "B"}},
        {"an empty line too many", "A\r\nB\r\n\r\n", 2, ExtraLines::refused, false, {"A", "B"}},
        {"exactly as many lines", "A\r\nB\r\n", 2, ExtraLines::refused, true, {"A", "B"}},
        {"extra lines ignored", "A\r\nB\r\n" + long_line + "zz\r\n", 2, ExtraLines::ignored, true, {"A", "B"}},
        {"no line wanted", "A\r\n", 0, ExtraLines::ignored, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QuotedLines read = parse_quoted_lines(c.text, 99, c.max_lines, c.extra);
        EXPECT_EQ(read.fits, c.fits);
        // When the text does not fit, only fits is checked, not the partial lines.
        if (c.fits) {
            EXPECT_EQ(read.lines, c.lines);
        }
    }
}

TEST(SceneFiles, BaseNamesAndUsableNames) {
    struct Case {
        std::string name;
        std::string base;
        bool usable;
    };
    // The base is cut at the first dot of the last path component, so "a.b.cad" gives "a" and
    // "v1.2/scene.cad" gives "v1.2/scene". A 39-character base is usable and a 40-character one is
    // not. "n." plus 79 characters is refused though its base is one letter.
    const Case cases[] = {
        {"scene.old", "scene", true},
        {"scene", "scene", true},
        {"SCENE.CAD", "SCENE", true},
        {"a.b.cad", "a", true},
        {"v1.2/scene.cad", "v1.2/scene", true},
        {".cad", "", false},
        {"dir/.cad", "dir/", false},
        {std::string(39, 'n') + ".CAD", std::string(39, 'n'), true},
        {std::string(40, 'n') + ".CAD", std::string(40, 'n'), false},
        {"n." + std::string(79, 'x'), "n", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(base_name(c.name), c.base) << c.name;
        EXPECT_EQ(usable_scene_name(c.name), c.usable) << c.name;
    }
}

// Scenes whose names differ only in case, down to the case of the
// extension: a name that is there means its own file, though a twin comes
// before it in byte order; a name that is not there means the file of its
// base name exactly, then the first in byte order.
TEST(SceneFiles, ANameMeansItsOwnFileBesideItsTwins) {
    testing::TempDir dir;
    // Moves into the folder, so find_scene_file is given bare names.
    dir.enter();
    for (const char* name : {"Ball.Cad", "ball.CAD", "ball.cad"}) dir.write(name, name);
    // "ball.Cad" is not there, so the files with base exactly "ball" are tried: "ball.CAD" comes
    // before "ball.cad" since 'C' < 'c'. "BALL.CAD" matches no base exactly, so the first file in
    // byte order, "Ball.Cad", is taken.
    const std::pair<const char*, const char*> cases[] = {
        {"ball.cad", "ball.cad"}, {"ball.CAD", "ball.CAD"}, {"Ball.Cad", "Ball.Cad"},
        {"ball.Cad", "ball.CAD"}, {"Ball.CAD", "Ball.Cad"}, {"BALL.CAD", "Ball.Cad"},
    };
    for (const auto& [name, file] : cases) EXPECT_EQ(find_scene_file(name), file) << name;
}

TEST(SceneFiles, WorldLimitsReadAsFarAsTheFileGoes) {
    testing::TempDir dir;
    struct Case {
        const char* text;
        int read;
        WorldRect limits;
    };
    // read is how many limits were taken; a limit not taken keeps its value from {5, 6, 7, 8}. For
    // "-1 1e40 -inf 4", 1e40 overflows a float and -inf is not finite, so 2 are read and the
    // middle slots stay 6 and 7.
    const Case cases[] = {
        {"-1.000000 -2.000000\r\n3.000000 4.000000\r\n", 4, {-1, -2, 3, 4}},
        {"-1 -2 3 4", 4, {-1, -2, 3, 4}},
        {"-5\n\t-6", 2, {-5, -6, 7, 8}},
        {"none", 0, {5, 6, 7, 8}},
        {"", 0, {5, 6, 7, 8}},
        // A limit that is no finite float is passed over; the others apply.
        {"nan -2 3 4", 3, {5, -2, 3, 4}},
        {"-1 1e40 -inf 4", 2, {-1, 6, 7, 4}},
        {"-1 -2 3 -1e39", 3, {-1, -2, 3, 8}},
        {"NAN INF -NaN infinity", 0, {5, 6, 7, 8}},
        {"-1 1e38 3 4", 4, {-1, 1e38f, 3, 4}},
    };
    for (const Case& c : cases) {
        dir.write("s.wrl", c.text);
        WorldRect limits = {5, 6, 7, 8};
        // The file is written as s.wrl but named S.WRL here, so the lookup must match it whatever
        // its case.
        EXPECT_EQ(read_world_limits(dir.file("S.WRL"), limits), c.read) << c.text;
        EXPECT_EQ(limits, c.limits) << c.text;
    }
    WorldRect limits = {5, 6, 7, 8};
    // A missing file gives -1, told apart from 0 for a file holding no number.
    EXPECT_EQ(read_world_limits(dir.file("none.wrl"), limits), -1);
}

TEST(SceneFiles, FilesBeginningWithAByteOrderMarkLoseNoRecord) {
    testing::TempDir dir;
    // The UTF-8 byte order mark.
    const std::string mark = "\xEF\xBB\xBF";
    dir.write("m.cad", mark + "\"SPH 1\"\r\n\"BOX 2\"\r\n");
    dir.write("m.tex", mark + "\"Jade\"\r\n");
    dir.write("m.wrl", mark + "-3 -4\r\n3 4\r\n");
    // The mark must not stick to the first record and must not cost a line.
    EXPECT_EQ(read_quoted_lines(dir.file("m.cad"), 99, 100, ExtraLines::refused).lines,
              (std::vector<std::string>{"SPH 1", "BOX 2"}));
    // 49 is the name length limit here, and only the first line is wanted.
    EXPECT_EQ(read_quoted_lines(dir.file("m.tex"), 49, 1, ExtraLines::ignored).lines,
              std::vector<std::string>{"Jade"});
    WorldRect limits = {5, 6, 7, 8};
    EXPECT_EQ(read_world_limits(dir.file("m.wrl"), limits), 4);
    EXPECT_EQ(limits, (WorldRect{-3, -4, 3, 4}));
}

}  // namespace
}  // namespace molvex::scene_files_test
