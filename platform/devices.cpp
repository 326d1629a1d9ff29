// What the two device backends share: the date, and the DOS keyboard
// stream made from their key strokes.
#include "platform/devices.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace molvex {

CalendarDate Devices::today() { return current_date(); }

// Turns one stroke into one or two stream values. An extended key returns 0 and keeps its scan
// code, which the next call returns without reading a stroke: Up gives 0, then 72.
int Devices::read_key() {
    if (pending_scan_code_) {
        const int scan = *pending_scan_code_;
        pending_scan_code_.reset();
        return scan;
    }
    const KeyStroke stroke = read_stroke();
    if (stroke.extended) {
        pending_scan_code_ = stroke.code;
        return key::extended;
    }
    // A Ctrl letter becomes its control character: Ctrl+C, code 'c', gives 3.
    if (stroke.ctrl && stroke.code >= 'a' && stroke.code <= 'z') return stroke.code - 'a' + 1;
    return stroke.code;
}

void write_bell() {
    std::fputc('\a', stdout);
    std::fflush(stdout);
}

CalendarDate current_date() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    const char* epoch = std::getenv("SOURCE_DATE_EPOCH");
    bool fixed = false;
    if (epoch && *epoch) {
        char* end = nullptr;
        errno = 0;
        const long long seconds = std::strtoll(epoch, &end, 10);
        // Only a whole, non-negative decimal number fixes the date; "12x", "-5" or an overflowing
        // value leaves the local clock in use.
        if (errno == 0 && end && *end == '\0' && seconds >= 0) {
            now = static_cast<std::time_t>(seconds);
            fixed = true;
        }
    }
    // A fixed epoch is read as UTC, so its date does not depend on the time zone.
    if (fixed) {
        gmtime_r(&now, &parts);
    } else {
        localtime_r(&now, &parts);
    }
    // tm counts months from 0 and years from 1900.
    return {parts.tm_mon + 1, parts.tm_mday, parts.tm_year + 1900};
}

}  // namespace molvex
