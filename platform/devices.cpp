// What the two device backends share: the date.
#include "platform/devices.h"

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace molvex {

CalendarDate Devices::today() { return current_date(); }

CalendarDate current_date() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    bool fixed = false;
    if (epoch && *epoch) {
        char* end = nullptr;
        errno = 0;
        const long long seconds = std::strtoll(epoch, &end, 10);
        if (errno == 0 && end && *end == '\0' && seconds >= 0) {
            now = static_cast<std::time_t>(seconds);
            fixed = true;
        }
    }
    if (fixed) {
        gmtime_r(&now, &parts);
    } else {
        localtime_r(&now, &parts);
    }
    return {parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900};
}

}  // namespace molvex
