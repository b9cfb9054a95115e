#pragma once

#include <functional>

// Runs Body in a forked child and gives its wait status: the child exits with Body's result, 99 when
// Body throws, and dies by SIGALRM when it has not finished within ten seconds, so that a test of
// something that might block reports a failure instead of hanging.
int RunInChild(const std::function<int()>& Body);
