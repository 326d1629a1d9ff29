// The molvex command line: options, the script, and running the program on
// the devices that the options choose.
#pragma once

#include <string>
#include <vector>

#include "commands/export/render_command.h"
#include "platform/base/outcome.h"

namespace molvex {

struct CommandLine {
    int scale = 0;  // 0: automatic
    bool fullscreen = false;
    bool headless = false;
    bool help = false;
    bool version = false;
    std::string script;  // "-" for standard input
    std::string screenshot;
    std::string scene;  // a scene file to open at start, "" for none
    std::string model;  // a model or triangle file to import at start, "" for none
    // --render and its options: "" for none.
    std::string render;
    RenderRequest render_options;
    bool render_option_seen = false;  // an option that only --render takes
};

// Fills options from the arguments (without the program name), or says in
// one line what is wrong.
Outcome parse_command_line(const std::vector<std::string>& args, CommandLine& options);

// The whole program: returns its exit code (0 after Exit, a closed window or
// the end of a script; 1 after a fatal start-up failure; 2 for a wrong
// command line).
int run_molvex(const std::vector<std::string>& args);

}  // namespace molvex
