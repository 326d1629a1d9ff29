// The text printed by --help.
#pragma once

#include <string_view>

namespace molvex {

// The usage line, every option, a line for each script line, the exit codes
// and where the manual is. Nothing in it depends on the machine.
std::string_view help_text();

}  // namespace molvex
