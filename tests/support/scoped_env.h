#pragma once
// Sets an environment variable for the life of a test and puts back what was there.
#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        if (const char* old = std::getenv(name)) before = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (before)
            setenv(name.c_str(), before->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name;
    std::optional<std::string> before;
};

// A device gone for good is given up on after this, not after 30 s.
inline constexpr const char* kShortReconnectMs = "300";
