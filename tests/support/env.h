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

// Whether povray can be run from the PATH; tests that render skip without it.
inline bool povray_installed() { return std::system("command -v povray >/dev/null 2>&1") == 0; }

}  // namespace molvex::testing
