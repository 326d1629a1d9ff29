// Program entry: the signals every run ignores, then the arguments handed
// to the command line.
#include <signal.h>

#include <string>
#include <vector>

#include "shell/command_line.h"

int main(int argc, char** argv) {
    // A limit on the size of files would end the program in the middle of
    // a write; ignored, it makes the write fail, which every writer reports.
    ::signal(SIGXFSZ, SIG_IGN);
    return molvex::run_molvex(std::vector<std::string>(argv + 1, argv + argc));
}
