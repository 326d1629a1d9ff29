// Measures the program's window as a user meets it, from outside the
// program, on the X display it is given (make bench runs it under a virtual
// X server):
//   - the time from exec to the first drawn frame, seen by reading the
//     window's pixels until the menu bar's grey and the drawing area's black
//     are there;
//   - processor time and voluntary context switches (wake-ups) while the
//     window sits idle with the pointer outside it;
//   - processor time while the pointer moves over the drawing area at a
//     steady rate (the server's pointer is warped, so the program receives
//     ordinary motion events);
//   - the peak resident memory (VmHWM).
// Processor time and switches are summed over all of the program's threads.
// Each run starts the program afresh and closes its window at the end as a
// window manager would; the figures printed are the medians of the runs.
//   molvex_measure_window [--runs N] [--seconds S] [--rate MOVES_PER_S] [--scale N] [--name NAME] MOLVEX
// Window coordinates: picture pixels times the scale, from the window's
// top-left corner; root coordinates for the pointer.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/table.h"
#include "tests/support/x_window.h"

namespace {

using molvex::testing::ask_window_to_close;
using molvex::testing::find_window;
using molvex::testing::ignore_x_error;

struct Options {
    int runs = 3;
    double seconds = 10;
    double rate = 200;
    int scale = 1;
    std::string name = "BM_WindowAsTheUserMeetsIt";
    std::string program;
};

struct RunFigures {
    double first_frame_ms = 0;
    double idle_cpu_percent = 0;
    double idle_wakeups_per_s = 0;
    double motion_cpu_percent = 0;
    double motion_cpu_us_per_move = 0;
    // The machine's 1-minute load average as the motion starts: motion CPU
    // grows with it, so the figure means little without it.
    double motion_load = 0;
    double moves_per_s = 0;
    double peak_memory_mb = 0;
};

double now_s() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void sleep_until(double when_s) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(when_s);
    t.tv_nsec = static_cast<long>((when_s - double(t.tv_sec)) * 1e9);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
    }
}

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The value after "key:" in a /proc status file, or -1.
long long status_value(const std::string& text, const std::string& key) {
    const size_t at = text.find(key + ":");
    if (at == std::string::npos) return -1;
    return std::atoll(text.c_str() + at + key.size() + 1);
}

std::vector<std::string> threads_of(pid_t pid) {
    std::vector<std::string> tasks;
    const std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* entry = readdir(d)) {
            if (entry->d_name[0] != '.') tasks.push_back(dir + "/" + entry->d_name);
        }
        closedir(d);
    }
    return tasks;
}

// Processor time used so far by every thread of the process, in seconds:
// from schedstat (nanoseconds) where the kernel keeps it, else from the
// clock ticks of stat.
double cpu_seconds(pid_t pid) {
    double total = 0;
    for (const std::string& task : threads_of(pid)) {
        const std::string schedstat = read_file(task + "/schedstat");
        if (!schedstat.empty()) {
            total += std::atof(schedstat.c_str()) * 1e-9;
            continue;
        }
        const std::string stat = read_file(task + "/stat");
        const size_t end_of_name = stat.rfind(')');
        if (end_of_name == std::string::npos) continue;
        std::istringstream fields(stat.substr(end_of_name + 2));
        std::string field;
        double ticks = 0;
        // After the name: state is field 3; utime and stime are fields 14 and 15.
        for (int n = 3; n <= 15 && fields >> field; ++n) {
            if (n >= 14) ticks += std::atof(field.c_str());
        }
        total += ticks / double(sysconf(_SC_CLK_TCK));
    }
    return total;
}

long long voluntary_switches(pid_t pid) {
    long long total = 0;
    for (const std::string& task : threads_of(pid)) {
        total += std::max(0LL, status_value(read_file(task + "/status"), "voluntary_ctxt_switches"));
    }
    return total;
}

double peak_memory_mb(pid_t pid) {
    return double(status_value(read_file("/proc/" + std::to_string(pid) + "/status"), "VmHWM")) / 1024.0;
}

// The colour of one window pixel as 0xRRGGBB, or -1 when it cannot be read.
long window_pixel(Display* display, Window window, int x, int y) {
    XImage* image = XGetImage(display, window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return -1;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return static_cast<long>(pixel & 0xFFFFFF);
}

// The start screen stands: two menu titles' grey faces and the drawing
// area's black. Before the first frame the window shows the server's
// background, which has no grey.
bool start_screen_drawn(Display* display, Window window, int scale) {
    constexpr long grey = 0xAAAAAA, black = 0x000000;
    return window_pixel(display, window, 45 * scale, 10 * scale) == grey &&
           window_pixel(display, window, 605 * scale, 10 * scale) == grey &&
           window_pixel(display, window, 100 * scale, 400 * scale) == black;
}

// Waits up to the given time for the child to end; returns its exit status
// or -1 when it is still running.
int wait_for_exit(pid_t pid, double seconds) {
    const double end = now_s() + seconds;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        if (now_s() > end) return -1;
        sleep_until(now_s() + 0.01);
    }
}

struct Failure {
    std::string what;
};

RunFigures measure_once(Display* display, const Options& options) {
    const Window root = DefaultRootWindow(display);
    // The pointer starts in the root's corner, away from where the window opens.
    XWarpPointer(display, None, root, 0, 0, 0, 0, 1, 1);
    XSync(display, False);

    RunFigures figures;
    const std::string scale = std::to_string(options.scale);
    const double start = now_s();
    const pid_t pid = fork();
    if (pid < 0) throw Failure{"cannot fork"};
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execl(options.program.c_str(), options.program.c_str(), "--scale", scale.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    auto fail = [&](const std::string& what) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        throw Failure{what};
    };

    // The window may be made more than once while the program starts (a
    // renderer can ask for a window of another kind), so it is looked up
    // again while its pixels cannot be read.
    Window window = 0;
    for (;;) {
        if (!window) window = find_window(display, root, "MOLVEX");
        if (window && start_screen_drawn(display, window, options.scale)) break;
        if (window && window_pixel(display, window, 0, 0) < 0) window = 0;
        if (now_s() - start > 20) fail("no start screen within 20 s");
        if (waitpid(pid, nullptr, WNOHANG) == pid) throw Failure{"the program ended before its first frame"};
        sleep_until(now_s() + 0.0005);
    }
    figures.first_frame_ms = (now_s() - start) * 1e3;

    // Idle: nothing happens to the window.
    sleep_until(now_s() + 0.5);
    double cpu = cpu_seconds(pid);
    long long switches = voluntary_switches(pid);
    double from = now_s();
    sleep_until(from + options.seconds);
    double span = now_s() - from;
    figures.idle_cpu_percent = (cpu_seconds(pid) - cpu) / span * 100;
    figures.idle_wakeups_per_s = double(voluntary_switches(pid) - switches) / span;

    // Motion: a steady circle over the drawing area, one warp per tick.
    int window_x = 0, window_y = 0;
    Window child = 0;
    XTranslateCoordinates(display, window, root, 0, 0, &window_x, &window_y, &child);
    const double centre_x = 240, centre_y = 248, radius = 200;
    const double tick = 1.0 / options.rate;
    getloadavg(&figures.motion_load, 1);
    cpu = cpu_seconds(pid);
    from = now_s();
    long moves = 0;
    for (double next = from; next - from < options.seconds; next += tick) {
        sleep_until(next);
        const double angle = double(moves) * 0.05;
        const int x = static_cast<int>(std::lround(centre_x + radius * std::cos(angle))) * options.scale;
        const int y = static_cast<int>(std::lround(centre_y + radius * std::sin(angle))) * options.scale;
        XWarpPointer(display, None, root, 0, 0, 0, 0, window_x + x, window_y + y);
        XFlush(display);
        ++moves;
    }
    XSync(display, False);
    span = now_s() - from;
    figures.motion_cpu_percent = (cpu_seconds(pid) - cpu) / span * 100;
    figures.motion_cpu_us_per_move = (cpu_seconds(pid) - cpu) / double(moves) * 1e6;
    figures.moves_per_s = double(moves) / span;
    figures.peak_memory_mb = peak_memory_mb(pid);

    XWarpPointer(display, None, root, 0, 0, 0, 0, 1, 1);
    ask_window_to_close(display, window);
    const int code = wait_for_exit(pid, 10);
    if (code < 0) fail("the window did not close within 10 s");
    if (code != 0) throw Failure{"closing the window ended the program with exit code " + std::to_string(code)};
    return figures;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool parse_number(const char* text, double& value) {
    char* end = nullptr;
    value = std::strtod(text, &end);
    return end != text && *end == '\0' && value > 0;
}

bool parse_options(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        double value = 0;
        if (i + 1 < argc && (arg == "--runs" || arg == "--seconds" || arg == "--rate" || arg == "--scale")) {
            if (!parse_number(argv[++i], value)) return false;
            if (arg == "--runs") options.runs = static_cast<int>(value);
            if (arg == "--seconds") options.seconds = value;
            if (arg == "--rate") options.rate = value;
            if (arg == "--scale") options.scale = static_cast<int>(value);
        } else if (i + 1 < argc && arg == "--name") {
            options.name = argv[++i];
        } else if (options.program.empty() && arg[0] != '-') {
            options.program = arg;
        } else {
            return false;
        }
    }
    return !options.program.empty() && options.runs >= 1 && options.scale >= 1;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse_options(argc, argv, options)) {
        std::fprintf(stderr,
                     "usage: molvex_measure_window [--runs N] [--seconds S] [--rate MOVES_PER_S] [--scale N] "
                     "[--name NAME] MOLVEX\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "molvex_measure_window: no X display\n");
        return 1;
    }
    XSetErrorHandler(ignore_x_error);

    double load[1] = {0};
    getloadavg(load, 1);
    std::vector<RunFigures> runs;
    try {
        for (int run = 0; run < options.runs; ++run) runs.push_back(measure_once(display, options));
    } catch (const Failure& failure) {
        std::fprintf(stderr, "molvex_measure_window: %s\n", failure.what.c_str());
        XCloseDisplay(display);
        return 1;
    }
    XCloseDisplay(display);

    auto row = [&](const char* what, double RunFigures::*field, const char* unit) {
        std::vector<double> values;
        for (const RunFigures& run : runs) values.push_back(run.*field);
        molvex::bench::print_table_row(options.name + "." + what, median(values), unit);
    };
    const std::string scale = " (scale " + std::to_string(options.scale) + ")";
    row("first_frame", &RunFigures::first_frame_ms, ("ms from exec" + scale).c_str());
    row("idle_cpu", &RunFigures::idle_cpu_percent, "% of a core");
    row("idle_wakeups", &RunFigures::idle_wakeups_per_s, "/s");
    row("motion_cpu", &RunFigures::motion_cpu_percent, "% of a core");
    row("motion_cpu_per_move", &RunFigures::motion_cpu_us_per_move, "us");
    row("motion_moves", &RunFigures::moves_per_s, "/s sent");
    row("motion_machine_load", &RunFigures::motion_load,
        ("1-min load average as the motion starts, " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores")
            .c_str());
    row("peak_memory", &RunFigures::peak_memory_mb, ("MB VmHWM" + scale).c_str());
    molvex::bench::print_table_row(
        options.name + ".machine_load", load[0],
        "1-min load average at start, " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)) + " cores");
    return 0;
}
