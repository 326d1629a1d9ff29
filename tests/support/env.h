// What a test finds around it: environment variables set for the life of a
// scope, and whether the raytracer that renders the exports is installed.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace molvex::testing {

// Sets an environment variable for the life of the scope; the value it had
// before, or its absence, comes back at the end.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_) ::setenv(name_.c_str(), old_->c_str(), 1);
        else ::unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Whether povray can be run from the PATH.
inline bool povray_installed() { return std::system("command -v povray >/dev/null 2>&1") == 0; }

// Whether this run must render: `make test` installs povray and says so in
// MOLVEX_REQUIRE_POVRAY, so there a missing renderer is a fault, never a
// quiet skip. A build run by hand without it skips the renders.
inline bool povray_required() {
    const char* value = std::getenv("MOLVEX_REQUIRE_POVRAY");
    return value != nullptr && *value != '\0' && std::string(value) != "0";
}

}  // namespace molvex::testing

// The first line of a test that renders with povray: a skip where povray is
// missing and not required, a failure where it is required.
#define MOLVEX_NEEDS_POVRAY()                                                                               \
    do {                                                                                                    \
        if (!::molvex::testing::povray_installed()) {                                                       \
            if (::molvex::testing::povray_required())                                                       \
                GTEST_FAIL() << "povray is not installed, and MOLVEX_REQUIRE_POVRAY says this run renders"; \
            GTEST_SKIP() << "povray is not installed";                                                      \
        }                                                                                                   \
    } while (false)
