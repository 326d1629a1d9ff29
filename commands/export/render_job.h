// The job folder of a render on many machines: the scene named on the
// command line exported as File/Export writes it, with the camera include
// that File/Export writes for the scene as it opens, and the files the
// export names, under names of the job's own.
#pragma once

#include <string>
#include <vector>

#include "export/pov_camera.h"
#include "platform/base/outcome.h"

namespace molvex {

// The names inside a job folder, fixed, so that no name from the scene or
// its folder is ever handed to a shell or to POV-Ray's command line. The
// folder "job" is what travels to the machines; POV-Ray runs in it, reads
// RENDER.INI and writes each band as ../band-NNNN.png.
inline constexpr const char* job_sent_folder = "job";
inline constexpr const char* job_export_name = pov_export_name;
inline constexpr const char* job_ini_name = "RENDER.INI";

// What the render asks of POV-Ray beyond the scene: the picture's size
// (0 x 0: the size of the drawing area, as the camera include frames it)
// and the antialiasing threshold (below 0: none).
struct RenderLook {
    int width = 0, height = 0;
    double antialias = 0.3;
};

// What preparing the job made.
struct PreparedJob {
    int width = 0, height = 0;  // the picture's size, chosen when the look left it open
    // One line each: a file the scene names that is left out (missing, or
    // outside the scene's folder), and what the export left out.
    std::vector<std::string> warnings;
};

// Opens the scene file (a name in the current folder, the scene's, as the
// command line enters it) as File/Open opens it at start, and fills
// job_folder (made and empty): the folder job_sent_folder with the export,
// its camera include, RENDER.INI and a copy of every height-field picture
// it names. A record whose file is missing or lies outside the scene's
// folder is left out of the render, as the export leaves out a mesh whose
// file is missing: no file outside the scene's folder is read. Band rows
// are not in the INI: each run gives its own.
Result<PreparedJob> prepare_render_job(const std::string& scene_file, const std::string& job_folder,
                                       const RenderLook& look);

}  // namespace molvex
