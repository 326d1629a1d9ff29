// The --help text checked against the parsers it describes: every option it
// lists is one the command line takes, every script line it shows parses,
// and every key name it lists is a key a script can press.
#include "shell/help.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/main_screen.h"
#include "platform/script.h"
#include "shell/command_line.h"

namespace molvex::help_test {
namespace {

// Splits the help text at newlines with getline, so a final newline adds no empty line; element 0
// is the usage line that the first test reads.
std::vector<std::string> help_lines() {
    std::vector<std::string> lines;
    std::istringstream in{std::string(help_text())};
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The lines of the section whose heading starts with heading, without it.
std::vector<std::string> section(const std::string& heading) {
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& line : help_lines()) {
        // rfind at position 0 is a prefix test. A heading that never appears leaves the result
        // empty, and the first empty line after it ends the section.
        if (line.rfind(heading, 0) == 0) {
            inside = true;
        } else if (inside && line.empty()) {
            break;
        } else if (inside) {
            out.push_back(line);
        }
    }
    return out;
}

std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string word; in >> word;) out.push_back(word);
    return out;
}

TEST(Help, OptionsOfTheUsageLineAreDescribedAndAccepted) {
    std::vector<std::string> in_usage;
    for (const std::string& word : words(help_lines().at(0))) {
        // Each word of the usage line that holds "--" gives one option name from the dashes on.
        // The cut stops at a closing bracket: the word "[--script" yields "--script", and "FILE]"
        // has no dashes and is skipped.
        const size_t dashes = word.find("--");
        if (dashes != std::string::npos)
            in_usage.push_back(word.substr(dashes, word.find_first_of(" ]", dashes) - dashes));
    }
    std::vector<std::string> described;
    for (const std::string& line : section("Options:")) {
        const std::vector<std::string> w = words(line);
        // Only lines that start with two spaces and "--" introduce an option; the other lines of
        // the section are not checked.
        if (line.rfind("  --", 0) != 0) continue;
        described.push_back(w[0]);
        // A value in capitals follows an option that takes one.
        std::vector<std::string> args = {"--script", "s.txt", w[0]};
        if (w.size() > 1 && w[1] == "N") args.push_back("2");
        if (w.size() > 1 && w[1] == "FILE") args.push_back("f.png");
        CommandLine options;
        EXPECT_EQ(parse_command_line(args, options).why(), "") << line;
    }
    ASSERT_FALSE(in_usage.empty());
    // Both the order and the count must match, so an option described but missing from the usage
    // line fails here too.
    EXPECT_EQ(described, in_usage);
}

// The render's options, each with a sample value, parse in a render's
// command line (the partition beside --slurm, which it needs).
TEST(Help, RenderOptionsAreAccepted) {
    const std::vector<std::pair<std::string, std::string>> values = {
        {"PICTURE.png", "p.png"}, {"WxH", "64x48"}, {"T", "0.5"}, {"N", "2"}, {"FILE", "hosts"}, {"P", "main"}};
    const std::vector<std::string> lines = section("Rendering without a window");
    ASSERT_FALSE(lines.empty());
    int options = 0;
    for (const std::string& line : lines) {
        if (line.rfind("  --", 0) != 0) continue;
        // Each option line becomes "--render p.png OPTION [value] s.cad". The "--render" line
        // itself adds nothing, since p.png already fills its placeholder.
        std::vector<std::string> args = {"--render", "p.png"};
        const std::vector<std::string> w = words(line);
        if (w[0] != "--render") args.push_back(w[0]);
        for (const auto& [placeholder, value] : values)
            if (w.size() > 1 && w[1] == placeholder && w[0] != "--render") args.push_back(value);
        if (w[0] == "--partition") args.push_back("--slurm");
        args.push_back("s.cad");
        CommandLine options_read;
        EXPECT_EQ(parse_command_line(args, options_read).why(), "") << line;
        ++options;
    }
    // Counts every option line, the "--render" line included, so a line added to or dropped from
    // the section changes this number.
    EXPECT_EQ(options, 8);
}

TEST(Help, ScriptLinesAndKeyNamesParse) {
    // Sample values for the placeholders of the script lines.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"X", "10"},       {"Y", "20"},     {"M", "1"},        {"[I]", "2"},      {"I", "3"},
        {"[TEXT]", "abc"}, {"TEXT", "abc"}, {"NAME", "enter"}, {"FILE", "s.png"}, {"N", "2"},
        {"X1", "10"},      {"Y1", "20"},    {"X2", "30"},      {"Y2", "40"}};
    // A line indented by 19 spaces continues the previous entry. It is kept only while that entry
    // is the key list, and it is never taken as a script line.
    const std::string continued(19, ' ');
    std::vector<std::string> samples;
    std::string key_list;  // the names after "one key:", over as many lines as they take
    bool in_key_list = false;
    for (const std::string& line : section("Script lines")) {
        if (line.rfind(continued, 0) == 0) {
            if (in_key_list) key_list += line;
            continue;
        }
        if (line.rfind("  ", 0) != 0) continue;
        std::string sample;
        // The sample is the text from column 2 up to the first double space, with placeholders
        // swapped whole-word. For example, "click X Y" followed by two spaces and a description
        // becomes "click 10 20".
        for (const std::string& word : words(line.substr(2, line.find("  ", 2) - 2))) {
            std::string value = word;
            for (const auto& [placeholder, given] : values) {
                if (word == placeholder) value = given;
            }
            sample += (sample.empty() ? "" : " ") + value;
        }
        samples.push_back(sample);
        const size_t at = line.find("one key:");
        in_key_list = at != std::string::npos;
        // Skips the 8 characters of "one key:". The trailing comma keeps the last name on this
        // line apart from the first name of a continuation line.
        if (in_key_list) key_list = line.substr(at + 8) + ",";
    }
    std::vector<std::string> key_names;
    std::istringstream names(key_list);
    for (std::string name; std::getline(names, name, ',');) {
        for (const std::string& word : words(name)) {
            // "f1" expands to f1 through f10. The remaining words of that comma-separated item are
            // dropped, so only the ten names are tried.
            if (word == "f1") {
                for (int f = 1; f <= 10; ++f) key_names.push_back("f" + std::to_string(f));
                break;
            }
            key_names.push_back(word);
        }
    }
    ASSERT_FALSE(samples.empty());
    ASSERT_FALSE(key_names.empty());
    for (const std::string& sample : samples) {
        // Each sample is parsed as a one-line script against the main screen's middles; the
        // failure message is shown only when parsing fails.
        const auto parsed = parse_script(sample + "\n", main_screen_middles());
        EXPECT_TRUE(parsed) << sample << ": " << parsed.failure().message;
    }
    for (const std::string& name : key_names) {
        const auto parsed = parse_script("key " + name + "\n", main_screen_middles());
        EXPECT_TRUE(parsed) << name << ": " << parsed.failure().message;
    }
}

TEST(Help, FitsEightyColumnsBelowTheUsageLineAndNamesTheManual) {
    const std::vector<std::string> lines = help_lines();
    // Starts at index 1, so only the usage line may be wider than 80 columns.
    for (size_t i = 1; i < lines.size(); ++i) EXPECT_LE(lines[i].size(), 80u) << lines[i];
    EXPECT_NE(help_text().find("man molvex"), std::string::npos);
}

}  // namespace
}  // namespace molvex::help_test
