#pragma once

// Instruction counts under valgrind's callgrind, run with --collect-atstart=no, for
// scripts/count-instructions; outside valgrind these do nothing.

#include <valgrind/callgrind.h>

#include <string>

// Counts what op does, and only that.
template <typename Op> void Counted(Op op) {
    CALLGRIND_TOGGLE_COLLECT;
    op();
    CALLGRIND_TOGGLE_COLLECT;
}

// Forgets what was counted so far, as after warming up.
inline void ForgetCounted() {
    CALLGRIND_ZERO_STATS;
}

// What was counted since the last case or forgetting makes a dump of its own, named "<name>/<times>", from
// which the script takes the count of one time.
inline void EndCountedCase(const std::string& name, int times) {
    const std::string dump = name + "/" + std::to_string(times);
    CALLGRIND_DUMP_STATS_AT(dump.c_str());
}
