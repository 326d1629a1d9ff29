// Running the bands: GNU parallel (with --sshloginfile for other machines)
// or sbatch, each a child process started from an argument vector and
// watched a little at a time; what they report is read from the files they
// write (parallel's job log and output, the bands' markers) for the
// progress line. Standard error gets the progress: one line rewritten in
// place on a terminal, else a line whenever a band is done.
#include "commands/export/render_runs.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "platform/child_process.h"
#include "platform/end_request.h"
#include "platform/files/reading.h"
#include "platform/files/writing.h"
#include "platform/script.h"

namespace molvex {

namespace {

using Clock = std::chrono::steady_clock;

// The script that renders one band, in the folder that travels, run in the
// folder above it on whatever machine the band goes to. It is POSIX sh,
// whatever the login shell there, and takes only numbers.
constexpr const char* band_script_name = "job/BAND.SH";
constexpr const char* band_script =
    "#!/bin/sh\n"
    "# One band of a MOLVEX render: its number, the first row rendered and\n"
    "# the last. Run in the folder that holds \"job\"; leaves band-NUMBER.png\n"
    "# beside it, and band-NUMBER.done once the picture is whole; says where\n"
    "# it runs and how long POV-Ray took.\n"
    "echo \"molvex-start ${PARALLEL_SSHLOGIN:-${SLURMD_NODENAME:-}}\"\n"
    "cd job || exit 2\n"
    "start=$(date +%s.%N 2>/dev/null)\n"
    "# POV-Ray runs as a child of its own that an ending script takes along,\n"
    "# and waits for: a scheduler that stops the script may not find it\n"
    "# otherwise, and takes the band for ended once the script is.\n"
    "povray RENDER.INI \"+SR$2\" \"+ER$3\" \"+O../band-$1.png\" >\"../band-$1.log\" 2>&1 &\n"
    "pid=$!\n"
    "trap 'kill $pid 2>/dev/null; wait $pid; exit 143' HUP INT TERM\n"
    "wait $pid\n"
    "status=$?\n"
    "echo \"molvex-seconds $start $(date +%s.%N 2>/dev/null)\"\n"
    "if [ \"$status\" -ne 0 ] || [ ! -s \"../band-$1.png\" ]; then\n"
    "    grep -m 1 Error \"../band-$1.log\" >&2 || tail -n 1 \"../band-$1.log\" >&2\n"
    "    [ \"$status\" -ne 0 ] || status=1\n"
    "    exit \"$status\"\n"
    "fi\n"
    ": >\"../band-$1.done\"\n";

// A task of the Slurm job array: the band on its line of the list.
constexpr const char* slurm_script_name = "SLURM.SH";
constexpr const char* slurm_script = "#!/bin/sh\n"
                                     "# One task of a MOLVEX render's job array: the band on line\n"
                                     "# SLURM_ARRAY_TASK_ID + 1 of bands.txt, run in the job's folder.\n"
                                     "set -- $(sed -n \"$((SLURM_ARRAY_TASK_ID + 1))p\" bands.txt)\n"
                                     "exec sh job/BAND.SH \"$@\"\n";

const std::string band_list_name = "bands.txt";
constexpr int render_poll_ms = 100;
// A failed band runs again this often more.
constexpr int retries = 2;

std::string two_digits(long n) { return (n < 10 ? "0" : "") + std::to_string(n); }

std::string clock_text(double seconds) {
    const long s = std::lround(seconds);
    if (s >= 3600) return std::to_string(s / 3600) + ":" + two_digits(s / 60 % 60) + ":" + two_digits(s % 60);
    return std::to_string(s / 60) + ":" + two_digits(s % 60);
}

std::string band_tag(int number) {
    char tag[16];
    std::snprintf(tag, sizeof tag, "%04d", number);
    return tag;
}

// The progress on standard error.
class Progress {
public:
    explicit Progress(const std::vector<Band>& bands) : bands_(bands), start_(Clock::now()) {
        terminal_ = ::isatty(STDERR_FILENO) == 1;
    }
    ~Progress() { end_line(); }
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;

    void started(int band, const std::string& where) { working_[band] = where; }
    void done(int band) {
        working_.erase(band);
        done_.insert(band);
    }
    void stopped(int band) { working_.erase(band); }
    // A line of its own (a host that failed), above the progress line.
    void tell(const std::string& line) {
        end_line();
        std::fprintf(stderr, "molvex: %s\n", line.c_str());
        shown_.clear();
    }
    void show() {
        long rows = 0;
        for (const Band& band : bands_)
            if (done_.contains(band.number)) rows += band.last_row - band.first_row + 1;
        long all_rows = 0;
        for (const Band& band : bands_) all_rows += band.last_row - band.first_row + 1;
        const double elapsed = std::chrono::duration<double>(Clock::now() - start_).count();
        std::string line = std::to_string(done_.size()) + " of " + std::to_string(bands_.size()) + " bands";
        if (elapsed > 0.5 && rows > 0) {
            const double rate = static_cast<double>(rows) / elapsed;
            char text[32];
            std::snprintf(text, sizeof text, "%.1f", rate);
            line += ", " + std::string(text) + " rows/s";
        }
        line += ", " + clock_text(elapsed) + " elapsed";
        if (rows > 0 && rows < all_rows)
            line += ", about " +
                    clock_text(elapsed * static_cast<double>(all_rows - rows) / static_cast<double>(rows)) + " left";
        std::map<std::string, std::string> by_place;
        for (const auto& [band, where] : working_) {
            std::string& list = by_place[where];
            if (!list.empty()) list += ' ';
            list += std::to_string(band);
        }
        for (const auto& [where, list] : by_place) {
            line += "; ";
            line += where;
            line += ": band ";
            line += list;
        }
        if (line == shown_) return;
        const bool count_changed = done_.size() != shown_count_;
        shown_ = line;
        shown_count_ = done_.size();
        if (terminal_) {
            std::fprintf(stderr, "\rmolvex: %s\x1b[K", line.c_str());
            open_line_ = true;
        } else if (count_changed) {
            std::fprintf(stderr, "molvex: %s\n", line.c_str());
        }
        std::fflush(stderr);
    }
    std::size_t done_count() const { return done_.size(); }
    // A line "molvex-seconds START END" of a band's output: the time its
    // POV-Ray run took.
    void note_seconds(const std::string& line, BandTimes& times) {
        double start = 0, end = 0;
        if (std::sscanf(line.c_str(), "molvex-seconds %lf %lf", &start, &end) != 2 || end < start) return;
        times.longest = std::max(times.longest, end - start);
        times.total += end - start;
    }
    bool is_done(int band) const { return done_.contains(band); }

private:
    void end_line() {
        if (open_line_) std::fputc('\n', stderr);
        open_line_ = false;
    }
    const std::vector<Band>& bands_;
    Clock::time_point start_;
    bool terminal_ = false, open_line_ = false;
    std::map<int, std::string> working_;
    std::set<int> done_;
    std::string shown_;
    std::size_t shown_count_ = static_cast<std::size_t>(-1);
};

// A file another program appends to, read a line at a time as it grows.
class GrowingFile {
public:
    explicit GrowingFile(std::string path) : path_(std::move(path)) {}
    // The whole lines written since the last call.
    std::vector<std::string> new_lines() {
        std::vector<std::string> lines;
        InputFile file = open_input_file(path_);
        if (!file.is_open()) return lines;
        std::string text;
        char buffer[1 << 14];
        std::size_t got = 0;
        while ((got = file.read_at(buffer, sizeof buffer, offset_ + text.size())) > 0) text.append(buffer, got);
        std::size_t start = 0;
        for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
            std::string line = text.substr(start, end - start);
            std::erase(line, '\r');
            lines.push_back(line);
        }
        offset_ += start;
        return lines;
    }

private:
    std::string path_;
    std::uint64_t offset_ = 0;
};

std::vector<std::string> split_tabs(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t')) ++start;
    return text.substr(start);
}

// A host's name as the progress shows it: the last word of its login.
std::string host_name(const std::string& login) {
    const std::size_t blank = login.find_last_of(' ');
    const std::string name = blank == std::string::npos ? login : login.substr(blank + 1);
    return name == ":" || name.empty() ? "this machine" : visible_text(name, 60);
}

// The names the progress gives the hosts: each login's host name, with its
// line of the hosts file where several lines name the same host.
std::map<std::string, std::string> shown_names(const std::vector<HostLine>& hosts) {
    std::map<std::string, int> uses;
    for (const HostLine& host : hosts) ++uses[host_name(host.login)];
    std::map<std::string, std::string> names;
    for (const HostLine& host : hosts) {
        const std::string name = host_name(host.login);
        names[host.login] = uses[name] > 1 ? name + " (line " + std::to_string(host.number) + ")" : name;
    }
    return names;
}

// Writes a small text file of the job through the program's file writer.
bool write_job_file(const std::string& path, const std::string& text) {
    return write_whole_file(path, [&](std::FILE* out) { std::fputs(text.c_str(), out); }).ok();
}

// Waits for a short child (a probe, a clean-up, squeue) at most timeout_ms;
// false when it did not end in time (it is then ended) or, unless it is
// part of the ending itself, the end of the program was asked meanwhile.
enum class WhenEnding { stop, go_on };
[[nodiscard]] bool wait_briefly(ChildProcess& child, int timeout_ms, WhenEnding ending = WhenEnding::stop) {
    const auto until = Clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!child.wait_for_end(render_poll_ms)) {
        if (Clock::now() >= until || (ending == WhenEnding::stop && end_requested())) {
            child.send_signal(SIGINT);
            if (!child.wait_for_end(2000)) child.kill();
            return false;
        }
    }
    return true;
}

std::string read_text(const std::string& path, std::size_t most = 1 << 20) {
    std::string text;
    read_named_text(path, most, text);
    return text;
}

// The first line of a text that says something, for a reason in one line.
std::string first_line_of(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        std::erase(line, '\r');
        line = trimmed(line);
        if (!line.empty()) return visible_text(line, 160);
        start = end + 1;
    }
    return "";
}

// ---- GNU parallel ----

// The hosts of the login file that answer and have POV-Ray. A host that
// does not answer is told and left out; none answering fails; a host
// without POV-Ray fails, named.
Outcome probe_hosts(const std::string& parallel, const BandRuns& runs, const std::vector<HostLine>& hosts,
                    std::vector<HostLine>& answering, Progress& progress) {
    const std::string log = runs.job_folder + "/probe.out", joblog = runs.job_folder + "/probe.log";
    ChildProcess child;
    ChildProcess::Setting setting;
    setting.folder = runs.job_folder;
    const std::vector<std::string> arguments = {parallel,
                                                "--will-cite",
                                                "--nonall",
                                                "--slf",
                                                runs.hosts_file,
                                                "--joblog",
                                                joblog,
                                                "--tag",
                                                "--timeout",
                                                "60",
                                                "povray --version >/dev/null 2>&1"};
    if (const Outcome started = child.start(arguments, log, setting); !started)
        return Outcome::failure("GNU parallel could not start: " + started.why());
    if (!wait_briefly(child, 120000)) {
        if (end_requested()) return Outcome::failure("ended before the render began");
        return Outcome::failure("the hosts did not all answer within two minutes");
    }
    std::map<std::string, int> exit_of;
    for (const std::string& line : GrowingFile(joblog).new_lines()) {
        const std::vector<std::string> fields = split_tabs(line);
        if (fields.size() < 9 || fields[0] == "Seq") continue;
        exit_of[fields[1]] = std::atoi(fields[6].c_str());
    }
    // What ssh said of a host that failed, tagged with its login.
    std::map<std::string, std::string> said;
    for (const std::string& line : GrowingFile(log).new_lines()) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        const std::string login = line.substr(0, tab);
        std::string what = line.substr(tab + 1);
        // A message without its line end runs into the next tagged line.
        if (const std::size_t next = what.find(login); next != std::string::npos) what.resize(next);
        what = trimmed(what);
        if (!what.empty() && said[login].empty()) said[login] = what;
    }
    const std::map<std::string, std::string> names = shown_names(hosts);
    for (const HostLine& host : hosts) {
        const auto found = exit_of.find(host.login);
        const std::string& name = names.at(host.login);
        if (found == exit_of.end() || found->second == 255) {
            std::string why = said[host.login];
            if (why.empty()) why = "no answer";
            progress.tell("host " + name + " does not answer (" + visible_text(why, 160) +
                          "): its bands go to the other hosts");
            continue;
        }
        if (found->second != 0) return Outcome::failure("host " + name + " has no POV-Ray (no povray on its PATH)");
        answering.push_back(host);
    }
    if (answering.empty())
        return Outcome::failure("no host of '" + visible_text(runs.hosts_file, max_name_chars) + "' answers");
    return Outcome::success();
}

// Removes what the run left on the hosts: the job's working folder there.
void clean_hosts(const std::string& parallel, const BandRuns& runs, const std::string& workdir) {
    ChildProcess child;
    ChildProcess::Setting setting;
    setting.folder = runs.job_folder;
    const std::vector<std::string> arguments = {
        parallel,    "--will-cite", "--nonall",         "--slf", runs.job_folder + "/hosts",
        "--timeout", "60",          "rm -rf " + workdir};
    if (!child.start(arguments, runs.job_folder + "/clean.out", setting)) return;
    // A clean-up that does not end in time is ended: what it did not remove
    // stays on the hosts, and the render is told as it went all the same.
    [[maybe_unused]] const bool ended = wait_briefly(child, 90000, WhenEnding::go_on);
}

// The list of bands for a run: number, first and last row rendered.
std::string band_list(const std::vector<Band>& bands) {
    std::string list;
    for (const Band& band : bands)
        list += band_tag(band.number) + " " + std::to_string(band.render_from) + " " +
                std::to_string(band.render_to) + "\n";
    return list;
}

// The words of a job log's command, "sh job/BAND.SH NUMBER FIRST LAST".
int band_of_command(const std::string& command) {
    const std::size_t number = command.find("BAND.SH ");
    return number == std::string::npos ? 0 : std::atoi(command.c_str() + number + 8);
}

// parallel's --retries would run a failed band again without a word of
// where or why: each round here runs the bands still to do once, says
// which failed where, and the next round runs them on the hosts whose
// connection held.
Outcome run_with_parallel(const BandRuns& runs, BandTimes& times) {
    Progress progress(runs.bands);
    const std::string parallel = find_on_path("parallel");
    if (parallel.empty()) return Outcome::failure("GNU parallel is not installed: no parallel on the PATH");
    const bool remote = !runs.hosts_file.empty();
    if (!remote && find_on_path("povray").empty())
        return Outcome::failure("POV-Ray is not installed: no povray on the PATH");

    // The working folder on the hosts: the job folder's own name, made of
    // letters, digits and dashes only, in the login folder there.
    const std::string workdir = runs.job_folder.substr(runs.job_folder.find_last_of('/') + 1);
    std::map<std::string, std::string> name_of_login;
    std::vector<HostLine> hosts;
    if (remote) {
        std::string text;
        switch (read_named_text(runs.hosts_file, 1 << 20, text)) {
        case TextRead::done: break;
        case TextRead::too_long: return Outcome::failure("the hosts file is longer than 1 MiB");
        case TextRead::missing:
        case TextRead::not_a_file:
        case TextRead::failed: return Outcome::failure("cannot read the hosts file");
        }
        const std::vector<HostLine> listed = read_host_lines(text);
        if (listed.empty()) return Outcome::failure("the hosts file names no host");
        if (const Outcome probed = probe_hosts(parallel, runs, listed, hosts, progress); !probed) return probed;
        name_of_login = shown_names(listed);
        // A line ":" is this machine, where parallel goes into the working
        // folder too: there it is the job folder itself.
        std::error_code ignored;
        std::filesystem::create_directory_symlink(".", runs.job_folder + "/" + workdir, ignored);
    }
    auto shown = [&](const std::string& login) {
        const auto named = name_of_login.find(login);
        return named != name_of_login.end() ? named->second : host_name(login);
    };
    // Every host that was sent the job folder is cleaned, whatever happens.
    std::string cleaned_hosts;
    for (const HostLine& host : hosts) cleaned_hosts += host.line + "\n";
    auto clean = [&] {
        if (remote && write_job_file(runs.job_folder + "/hosts", cleaned_hosts))
            clean_hosts(parallel, runs, workdir);
    };

    std::string last_failure;
    for (int round = 0; round <= (remote ? retries : 0); ++round) {
        std::vector<Band> left;
        for (const Band& band : runs.bands)
            if (!progress.is_done(band.number)) left.push_back(band);
        if (left.empty()) break;
        const std::string suffix = "-" + std::to_string(round);
        const std::string list = band_list_name + suffix;
        std::string kept;
        for (const HostLine& host : hosts) kept += host.line + "\n";
        if (!write_job_file(runs.job_folder + "/" + list, band_list(left)) ||
            (remote && !write_job_file(runs.job_folder + "/hosts" + suffix, kept)))
            return Outcome::failure("cannot write the bands into the render's folder");

        const std::string joblog = runs.job_folder + "/joblog" + suffix,
                          log = runs.job_folder + "/parallel" + suffix + ".out";
        std::vector<std::string> arguments = {parallel, "--will-cite",   "--joblog",    joblog, "--colsep",
                                              " ",      "--line-buffer", "--tagstring", "{1}"};
        if (runs.jobs > 0) arguments.insert(arguments.end(), {"--jobs", std::to_string(runs.jobs)});
        // An interrupted parallel gives each band's script time to stop its
        // POV-Ray and wait for it (the script's trap) before it kills the
        // script: its own sequence kills within a third of a second, and a
        // POV-Ray slower to end on a busy machine was left behind, at work.
        arguments.insert(arguments.end(), {"--termseq", "TERM,5000,KILL,25"});
        if (remote) {
            // The working folder on each host goes whole at the end (clean):
            // parallel's own --cleanup would cost one more ssh login per band.
            arguments.insert(arguments.end(), {"--slf", runs.job_folder + "/hosts" + suffix, "--workdir", workdir,
                                               "--basefile", "job", "--return", "band-{1}.png"});
        }
        arguments.insert(arguments.end(), {"sh job/BAND.SH {1} {2} {3}", "::::", list});

        ChildProcess child;
        ChildProcess::Setting setting;
        setting.folder = runs.job_folder;
        if (!remote) {
            // On this machine POV-Ray and parallel run with a home and a
            // temporary folder of their own in the job folder, so that no
            // settings of the user's own POV-Ray files change the picture.
            // The export holds nothing that writes (texture names are
            // identifiers only), and parallel's shell needs /dev/null: no
            // write confinement.
            const std::string home = runs.job_folder + "/home";
            std::error_code ignored;
            std::filesystem::create_directory(home, ignored);
            setting.environment = {"HOME=" + home, "TMPDIR=" + runs.job_folder, "POVINI"};
        }
        if (const Outcome started = child.start(arguments, log, setting); !started) {
            clean();
            return Outcome::failure("GNU parallel could not start: " + started.why());
        }

        GrowingFile joblog_lines(joblog), output(log);
        std::map<int, std::string> first_said;  // a band's first line of errors
        std::set<std::string> gone;             // hosts whose connection failed
        auto take_news = [&] {
            for (const std::string& line : output.new_lines()) {
                const std::size_t tab = line.find('\t');
                if (tab == std::string::npos) continue;
                const int band = std::atoi(line.c_str());
                const std::string what = trimmed(line.substr(tab + 1));
                if (what.rfind("molvex-start", 0) == 0) {
                    progress.started(band, shown(trimmed(what.substr(12))));
                } else if (what.rfind("molvex-seconds", 0) == 0) {
                    progress.note_seconds(what, times);
                } else if (!what.empty() && first_said[band].empty()) {
                    first_said[band] = what;
                }
            }
            for (const std::string& line : joblog_lines.new_lines()) {
                const std::vector<std::string> fields = split_tabs(line);
                if (fields.size() < 9 || fields[0] == "Seq") continue;
                const int band = band_of_command(fields[8]);
                const int status = std::atoi(fields[6].c_str()), signal_number = std::atoi(fields[7].c_str());
                if (status == 0 && signal_number == 0) {
                    progress.done(band);
                    continue;
                }
                progress.stopped(band);
                // ssh itself fails with 255: the host, not the band.
                if (status == 255) gone.insert(fields[1]);
                std::string why = first_said[band];
                if (why.empty())
                    why = status == 255 ? "its connection failed" : "exit code " + std::to_string(status);
                last_failure = "band " + std::to_string(band) + " failed on " + shown(fields[1]) + ": " + why;
                progress.tell(last_failure + (remote && round < retries ? "; it runs again on another host" : ""));
            }
            progress.show();
        };

        while (!child.wait_for_end(render_poll_ms)) {
            if (end_requested()) {
                // parallel ends its jobs on every host when interrupted. A
                // job it was starting just then may not be among them, nor
                // are the jobs of a parallel that had to be killed: what is
                // left of them here ends before the folder goes.
                child.send_signal(SIGINT);
                if (!child.wait_for_end(10000)) child.kill();
                end_descendants();
                clean();
                return Outcome::failure("ended: every band stopped");
            }
            take_news();
        }
        take_news();
        if (progress.done_count() == runs.bands.size()) break;
        if (last_failure.empty()) {
            clean();
            return Outcome::failure("GNU parallel failed: " + first_line_of(read_text(log)));
        }
        // The next round goes to the hosts whose connection held.
        std::erase_if(hosts, [&](const HostLine& host) { return gone.contains(host.login); });
        if (hosts.empty()) break;
    }
    clean();
    if (progress.done_count() == runs.bands.size()) return Outcome::success();
    return Outcome::failure(last_failure.empty() ? "not every band was rendered" : last_failure);
}

// ---- Slurm ----

// The array's tasks on their nodes, from squeue: task index and node.
std::map<int, std::string> running_tasks(const std::string& squeue, const std::string& folder,
                                         const std::string& job_id) {
    std::map<int, std::string> running;
    ChildProcess child;
    ChildProcess::Setting setting;
    setting.folder = folder;
    const std::string log = folder + "/squeue.out";
    if (!child.start({squeue, "--noheader", "--jobs", job_id, "--states", "RUNNING", "--format", "%K %N"}, log,
                     setting))
        return running;
    if (!wait_briefly(child, 10000)) return running;
    std::string text = read_text(log);
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = trimmed(text.substr(start, end - start));
        const std::size_t blank = line.find(' ');
        if (blank == std::string::npos) continue;
        running[std::atoi(line.c_str())] = visible_text(trimmed(line.substr(blank + 1)), 60);
    }
    return running;
}

// Whether the job still has tasks in the queue (pending, running or
// ending); nullopt when squeue gave no answer.
std::optional<bool> job_in_queue(const std::string& squeue, const std::string& folder, const std::string& job_id) {
    ChildProcess child;
    ChildProcess::Setting setting;
    setting.folder = folder;
    const std::string log = folder + "/queue.out";
    if (!child.start({squeue, "--noheader", "--jobs", job_id, "--format", "%i"}, log, setting)) return std::nullopt;
    if (!wait_briefly(child, 10000, WhenEnding::go_on) || child.exit_code() != 0) return std::nullopt;
    return !first_line_of(read_text(log)).empty();
}

// Waits (a while at most) until the job has left the queue.
void wait_until_gone(const std::string& squeue, const std::string& folder, const std::string& job_id) {
    const auto until = Clock::now() + std::chrono::seconds(60);
    while (Clock::now() < until && job_in_queue(squeue, folder, job_id).value_or(true))
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// Cancels the job array and waits until its tasks have left the nodes, so
// that none writes into the folder about to be removed.
void cancel_job(const std::string& squeue, const std::string& folder, const std::string& job_id) {
    const std::string scancel = find_on_path("scancel");
    if (scancel.empty() || job_id.empty()) return;
    ChildProcess child;
    ChildProcess::Setting setting;
    setting.folder = folder;
    if (!child.start({scancel, job_id}, folder + "/scancel.out", setting)) return;
    // An scancel that hangs is ended; the queue is watched all the same.
    [[maybe_unused]] const bool ended = wait_briefly(child, 20000, WhenEnding::go_on);
    wait_until_gone(squeue, folder, job_id);
}

// Submits the array of the bands not done yet and watches it until it has
// left the queue. The job's id, or the reason sbatch gave for refusing it.
Result<std::string> submit_array(const std::string& sbatch, const BandRuns& runs, const std::string& array,
                                 int round) {
    std::vector<std::string> arguments = {sbatch,
                                          "--parsable",
                                          "--requeue",
                                          "--job-name=molvex-render",
                                          "--ntasks=1",
                                          "--cpus-per-task=1",
                                          "--array=" + array,
                                          "--chdir=" + runs.job_folder,
                                          "--output=slurm-%a.log"};
    if (!runs.partition.empty()) arguments.push_back("--partition=" + runs.partition);
    arguments.push_back(runs.job_folder + "/" + slurm_script_name);
    const std::string log = runs.job_folder + "/sbatch-" + std::to_string(round) + ".out";
    ChildProcess child;
    ChildProcess::Setting setting;
    setting.folder = runs.job_folder;
    if (const Outcome started = child.start(arguments, log, setting); !started)
        return Result<std::string>::failed("sbatch could not start: " + started.why());
    if (!wait_briefly(child, 120000)) {
        // sbatch may have submitted the job before it was ended.
        return Result<std::string>::failed(end_requested() ? "ended before the job array was submitted"
                                                           : "sbatch did not answer within two minutes");
    }
    const std::string said = first_line_of(read_text(log, 1 << 16));
    if (child.exit_code() != 0 || said.empty() || !std::isdigit(static_cast<unsigned char>(said[0])))
        return Result<std::string>::failed("sbatch refused the job: " + (said.empty() ? "no reason given" : said));
    return said.substr(0, said.find_first_not_of("0123456789"));
}

Outcome run_with_slurm(const BandRuns& runs, BandTimes& times) {
    Progress progress(runs.bands);
    const std::string sbatch = find_on_path("sbatch"), squeue = find_on_path("squeue");
    if (sbatch.empty()) return Outcome::failure("Slurm is not installed: no sbatch on the PATH");
    if (squeue.empty()) return Outcome::failure("Slurm is not installed: no squeue on the PATH");
    if (!write_job_file(runs.job_folder + "/" + slurm_script_name, slurm_script))
        return Outcome::failure("cannot write the job script into the render's folder");

    auto band_done = [&](int number) {
        return ::access((runs.job_folder + "/band-" + band_tag(number) + ".done").c_str(), F_OK) == 0;
    };
    std::map<int, std::string> node_of;  // a band's last node
    for (int round = 0; round <= retries; ++round) {
        std::vector<int> tasks;
        for (std::size_t i = 0; i < runs.bands.size(); ++i)
            if (!band_done(runs.bands[i].number)) tasks.push_back(static_cast<int>(i));
        if (tasks.empty()) break;
        std::string array;
        for (const int task : tasks) array += (array.empty() ? "" : ",") + std::to_string(task);
        const Result<std::string> job = submit_array(sbatch, runs, array, round);
        if (!job) return Outcome::failure(job.failure());
        const std::string& job_id = *job;
        // Watched until the job has left the queue: the bands' markers
        // tell what is done, squeue where each task runs.
        for (;;) {
            if (end_requested()) {
                cancel_job(squeue, runs.job_folder, job_id);
                return Outcome::failure("ended: the job array is cancelled");
            }
            for (std::size_t i = 0; i < runs.bands.size(); ++i) {
                const int number = runs.bands[i].number;
                if (progress.is_done(number) || !band_done(number)) continue;
                progress.done(number);
                const std::string log = read_text(runs.job_folder + "/slurm-" + std::to_string(i) + ".log", 4096);
                const std::size_t at = log.find("molvex-seconds");
                if (at != std::string::npos) progress.note_seconds(log.substr(at, log.find('\n', at) - at), times);
            }
            for (const auto& [task, node] : running_tasks(squeue, runs.job_folder, job_id)) {
                if (task < 0 || task >= static_cast<int>(runs.bands.size())) continue;
                const int number = runs.bands[static_cast<std::size_t>(task)].number;
                node_of[number] = node;
                if (!progress.is_done(number)) progress.started(number, node);
            }
            progress.show();
            if (!job_in_queue(squeue, runs.job_folder, job_id).value_or(true)) break;
            for (int wait = 0; wait < 5 && !end_requested(); ++wait)
                std::this_thread::sleep_for(std::chrono::milliseconds(render_poll_ms));
        }
        for (const Band& band : runs.bands)
            if (!progress.is_done(band.number) && band_done(band.number)) progress.done(band.number);
        progress.show();
        for (const int task : tasks) {
            const int number = runs.bands[static_cast<std::size_t>(task)].number;
            if (band_done(number)) continue;
            // The task's output: the line saying where it started, then
            // the reason it failed.
            const std::string all = read_text(runs.job_folder + "/slurm-" + std::to_string(task) + ".log");
            const std::size_t second = all.find('\n');
            std::string why = second == std::string::npos ? "" : first_line_of(all.substr(second + 1));
            if (why.empty()) why = "no reason given";
            const std::string node = node_of.contains(number) ? node_of[number] : "its node";
            std::string failure = "band " + std::to_string(number) + " failed on ";
            failure += node;
            failure += ": ";
            failure += why;
            if (round == retries) return Outcome::failure(failure);
            progress.tell(failure + "; it runs again");
        }
    }
    for (const Band& band : runs.bands)
        if (!band_done(band.number)) return Outcome::failure("band " + std::to_string(band.number) + " did not end");
    return Outcome::success();
}

}  // namespace

std::string band_picture_name(int number) { return "band-" + band_tag(number) + ".png"; }

std::vector<HostLine> read_host_lines(std::string_view text) {
    std::vector<HostLine> hosts;
    std::size_t start = 0;
    int number = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string line(text.substr(start, end - start));
        start = end + 1;
        ++number;
        std::erase(line, '\r');
        line = trimmed(line);
        if (line.empty() || line[0] == '#') continue;
        HostLine host;
        host.line = line;
        host.number = number;
        std::string login = line;
        // "@group+group/" first, then the count of cores and its "/".
        if (login[0] == '@') {
            const std::size_t slash = login.find('/');
            login = slash == std::string::npos ? "" : login.substr(slash + 1);
        }
        std::size_t digits = 0;
        while (digits < login.size() && std::isdigit(static_cast<unsigned char>(login[digits]))) ++digits;
        if (digits > 0 && digits < login.size() && login[digits] == '/') {
            host.cores = std::atoi(login.substr(0, digits).c_str());
            login = login.substr(digits + 1);
        }
        host.login = login;
        if (!login.empty()) hosts.push_back(host);
    }
    return hosts;
}

Outcome run_bands(const BandRuns& runs, BandTimes& times) {
    if (!write_job_file(runs.job_folder + "/" + band_list_name, band_list(runs.bands)) ||
        !write_job_file(runs.job_folder + "/" + band_script_name, band_script))
        return Outcome::failure("cannot write the bands into the render's folder");
    return runs.slurm ? run_with_slurm(runs, times) : run_with_parallel(runs, times);
}

}  // namespace molvex
