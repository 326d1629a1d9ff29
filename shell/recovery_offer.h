// The question at start about a scene that an earlier session left unsaved
// in its recovery copy.
#pragma once

#include <string>

namespace molvex {

struct App;

// The question for the copy (the path of its .CAD file), with the time it
// was last written.
std::string restore_question(const std::string& cad_path);

// True when the copy was made of the scene file (its kept name finds that
// file) and written after the file was: what a scene named on the command
// line is offered.
bool copy_is_newer_than_scene(const std::string& cad_path, const std::string& scene_file);

// Asks with the Yes/No box whether to restore the copy. Yes opens it as a
// scene not saved, with the file name it had and its world limits; either
// answer leaves the copy on disk and marks it, so that it is offered once.
void offer_recovery_copy(App& app, const std::string& cad_path);

}  // namespace molvex
