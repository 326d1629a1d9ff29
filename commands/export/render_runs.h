// The bands of a render run by the engines that users already have: GNU
// parallel on this machine's cores or on the hosts of an ssh login file,
// or a Slurm job array. Every name handed to them is one of the job
// folder's fixed names or a path given as an argument; no name from the
// scene reaches a shell on any machine. The progress is told on standard
// error while they run.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "commands/export/render_bands.h"
#include "platform/base/outcome.h"

namespace molvex {

struct BandRuns {
    // The job folder (absolute), holding the folder that travels (see
    // render_job.h); the bands' pictures come back beside it as
    // band-NNNN.png, NNNN the band's number.
    std::string job_folder;
    std::vector<Band> bands;
    int width = 0;
    // Bands run at once on each machine; 0: one for each of its cores.
    int jobs = 0;
    // GNU parallel's ssh login file; "" for this machine's cores.
    std::string hosts_file;
    bool slurm = false;
    std::string partition;  // Slurm's partition, "" for its default
};

// The name of a band's picture in the job folder.
std::string band_picture_name(int number);

// One line of an ssh login file: the login as GNU parallel names it (the
// line without its host groups and its count of cores) and that count (0
// when the line gives none).
struct HostLine {
    std::string line;
    std::string login;
    int cores = 0;
    int number = 0;  // its line in the file, from 1
};
// The logins of an ssh login file's text: blank lines and lines starting
// with "#" left out, as GNU parallel reads it.
std::vector<HostLine> read_host_lines(std::string_view text);

// Writes the scripts and the list of bands into the job folder and runs
// every band; a band that fails is run again (on another host where there
// is one). Success once every band's picture is back. A failure says in
// one line what failed and why. Ends every band, on every machine, and
// removes what the run left on other machines when the end of the program
// is asked (end_requested) or the run fails. The times of the POV-Ray runs
// that succeeded are noted where the machines could tell them.
struct BandTimes {
    double longest = 0;  // the longest POV-Ray run of a band, in seconds
    double total = 0;    // all of them added up
};
Outcome run_bands(const BandRuns& runs, BandTimes& times);

}  // namespace molvex
