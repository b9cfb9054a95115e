/*
 * Before Set changes a variable, its previous value (or its absence) is saved. The destructor
 * restores the saved values in reverse order, so a variable set twice ends with the value it had
 * first.
 */
#include "support/ScopedEnvironment.h"

#include <cstdlib>

namespace {

void Put(const std::string& Name, const std::optional<std::string>& Value) {
    if (Value) {
        setenv(Name.c_str(), Value->c_str(), 1);
    } else {
        unsetenv(Name.c_str());
    }
}

} // namespace

TScopedEnvironment::~TScopedEnvironment() {
    for (auto saved = Saved_.rbegin(); saved != Saved_.rend(); ++saved) {
        Put(saved->first, saved->second);
    }
}

void TScopedEnvironment::Set(const char* Name, const std::optional<std::string>& Value) {
    const char* old = std::getenv(Name);
    Saved_.emplace_back(Name, old ? std::optional<std::string>(old) : std::nullopt);
    Put(Name, Value);
}
