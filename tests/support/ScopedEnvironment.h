#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

// Sets or unsets environment variables for a test and puts back what was there when it goes.
class TScopedEnvironment {
public:
    TScopedEnvironment() = default;
    TScopedEnvironment(const TScopedEnvironment&) = delete;
    TScopedEnvironment& operator=(const TScopedEnvironment&) = delete;
    ~TScopedEnvironment();

    // No value unsets the variable.
    void Set(const char* Name, const std::optional<std::string>& Value);

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> Saved_;
};
