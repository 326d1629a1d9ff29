// molvex --render: the scene named on the command line rendered with
// POV-Ray into one picture, its rows cut into bands that run at once on
// this machine's cores, on other machines over ssh, or on a Slurm cluster.
#pragma once

#include <string>

#include "commands/export/render_job.h"

namespace molvex {

struct RenderRequest {
    std::string picture;  // the PNG to write (absolute)
    RenderLook look;
    int bands = 0;           // 0: a few for each job slot
    int jobs = 0;            // bands at once on each machine; 0: one for each core
    std::string hosts_file;  // GNU parallel's ssh login file (absolute), or ""
    bool slurm = false;
    std::string partition;
};

// The largest picture side and the most pixels a render makes: the stitch
// holds the whole picture in memory.
inline constexpr int max_picture_side = 65535;
inline constexpr long long max_picture_pixels = 1LL << 28;

// Renders the scene file (a name in the current folder, the scene's) as the
// request says and returns the program's exit code: 0 when the picture is
// written whole, 1 when the render failed (the reason on standard error in
// one line), 2 when the command line asks for what cannot be (more bands
// than rows). The picture is written whole or not at all; the job folders
// are removed whatever happens, and the end of the program asked meanwhile
// (Ctrl-C) ends every band.
int render_from_command_line(const std::string& scene_file, const RenderRequest& request);

}  // namespace molvex
