// Program entry: hands the arguments to the command line.
#include <string>
#include <vector>

#include "shell/command_line.h"

int main(int argc, char** argv) { return molvex::run_molvex(std::vector<std::string>(argv + 1, argv + argc)); }
