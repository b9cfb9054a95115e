#pragma once

#include <functional>

#include <sys/types.h>

// Runs Body in a forked child and gives its wait status: the child exits with Body's result, 99 when
// Body throws, and dies by SIGALRM when it has not finished within ten seconds, so that a test of
// something that might block reports a failure instead of hanging.
int RunInChild(const std::function<int()>& Body);

// The ordinary user tests drop to where root would pass every permission check.
constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

// RunInChild as User with the group Group and no others, when the test runs as root; as the test's own
// user otherwise. A child that cannot become User exits with 98.
int RunInChildAs(uid_t User, gid_t Group, const std::function<int()>& Body);
