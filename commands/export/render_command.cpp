// The render from the command line: job folder, export, bands, stitch.
#include "commands/export/render_command.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "commands/export/render_bands.h"
#include "commands/export/render_runs.h"
#include "platform/child_process.h"
#include "platform/end_request.h"
#include "platform/files/reading.h"
#include "platform/script.h"

namespace molvex {

namespace {

constexpr std::string_view render_folder_prefix = "molvex-render-";
// Bands for each job slot when the command line gives no count: enough
// that a slow machine or a slow part of the picture holds up little.
constexpr int bands_per_slot = 3;

int fail(const std::string& why, int code = 1) {
    std::fprintf(stderr, "molvex: %s\n", why.c_str());
    return code;
}

// The job slots the bands are shared among, as far as this machine can
// tell: the cores (or --jobs) of each host line.
int job_slots(const RenderRequest& request) {
    const int here =
        request.jobs > 0 ? request.jobs : std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
    if (request.hosts_file.empty()) return here;
    std::string text;
    if (read_named_text(request.hosts_file, 1 << 20, text) != TextRead::done) return here;
    int slots = 0;
    for (const HostLine& host : read_host_lines(text))
        slots += request.jobs > 0 ? request.jobs : host.cores > 0 ? host.cores : here;
    return std::max(slots, 1);
}

}  // namespace

int render_from_command_line(const std::string& scene_file, const RenderRequest& request) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    auto seconds_since = [](Clock::time_point from) {
        return std::chrono::duration<double>(Clock::now() - from).count();
    };
    // Folders of renders whose program was killed.
    remove_abandoned_folders(render_folder_prefix);
    // A Slurm job's folder must be seen by every node: it is made beside
    // the picture rather than in this machine's temporary folder.
    const std::string picture_folder = std::filesystem::path(request.picture).parent_path().string();
    const TemporaryFolder folder = request.slurm
                                       ? TemporaryFolder("." + std::string(render_folder_prefix), picture_folder)
                                       : TemporaryFolder(render_folder_prefix);
    if (folder.path().empty()) return fail("no folder for the render: " + folder.failure());

    const Result<PreparedJob> job = prepare_render_job(scene_file, folder.path(), request.look);
    if (!job) return fail(job.failure());
    const double export_seconds = seconds_since(started);
    for (const std::string& warning : job->warnings) std::fprintf(stderr, "molvex: warning: %s\n", warning.c_str());
    if (request.bands > job->height)
        return fail("--bands " + std::to_string(request.bands) + " is more than the picture's " +
                        std::to_string(job->height) + " rows",
                    2);

    // By default no band renders rows that are not its own: at most one a block.
    const int blocks = (job->height + render_block_rows - 1) / render_block_rows;
    const int count = request.bands > 0 ? request.bands : std::min(blocks, bands_per_slot * job_slots(request));
    BandRuns runs;
    runs.job_folder = folder.path();
    runs.bands = cut_into_bands(job->height, count);
    runs.width = job->width;
    runs.jobs = request.jobs;
    runs.hosts_file = request.hosts_file;
    runs.slurm = request.slurm;
    runs.partition = request.partition;
    if (end_requested()) return fail("ended before the render began");
    BandTimes times;
    const auto bands_started = Clock::now();
    if (const Outcome ran = run_bands(runs, times); !ran) return fail(ran.why());
    if (end_requested()) return fail("ended: every band stopped");
    const double band_seconds = seconds_since(bands_started);
    const auto stitch_started = Clock::now();

    std::vector<std::string> pictures;
    for (const Band& band : runs.bands) pictures.push_back(folder.file(band_picture_name(band.number)));
    if (const Outcome stitched = stitch_bands(runs.bands, job->width, job->height, pictures, request.picture);
        !stitched)
        return fail(stitched.why());
    // Where the time went: what is not POV-Ray's is the cost of the bands.
    std::fprintf(stderr,
                 "molvex: %s written in %.2f s: export %.2f s, %zu bands %.2f s (the longest POV-Ray run %.2f s, "
                 "all runs %.2f s), stitch %.2f s\n",
                 visible_text(request.picture, max_name_chars).c_str(), seconds_since(started), export_seconds,
                 runs.bands.size(), band_seconds, times.longest, times.total, seconds_since(stitch_started));
    return 0;
}

}  // namespace molvex
