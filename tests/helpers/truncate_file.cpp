// A small program for the confinement tests: cuts a file to nothing, the
// way a program run by this one could try, by its name (truncate) or
// through a descriptor opened for writing (ftruncate).
//   truncate_file name|descriptor FILE
// Exits 0 when the file was cut, 1 when the system refused, 2 on a wrong call.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    const std::string_view way = argv[1];
    const char* file = argv[2];
    int result = -1;
    if (way == "name") {
        result = ::truncate(file, 0);
    } else if (way == "descriptor") {
        const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
        result = fd < 0 ? -1 : ::ftruncate(fd, 0);
        if (fd >= 0) ::close(fd);
    } else {
        return 2;
    }
    if (result != 0) std::fprintf(stderr, "%s %s: %s\n", argv[1], file, std::strerror(errno));
    return result == 0 ? 0 : 1;
}
