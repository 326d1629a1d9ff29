// Cleaning up after saves that did not end: the temporary file that the
// writer keeps beside a target while it makes the text is named
// ".molvex-PID-HOST-XXXXXX", so that one left by a process that was killed
// can be told from one still being written, and such files are removed.
#pragma once

#include <filesystem>
#include <string>

namespace molvex {

// The template (for mkstemp) of a temporary file of this process beside a
// target in the folder.
std::string temporary_file_template(const std::filesystem::path& folder);

// Removes the temporary files of this machine's processes that no longer
// run: a session killed during a save leaves its file, and the next write
// in that folder takes it away. A file of a process that still runs, or of
// another machine sharing the folder, is left alone.
void remove_abandoned_temporaries(const std::filesystem::path& folder);

}  // namespace molvex
