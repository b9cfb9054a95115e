/*
 * Runs test bodies in forked children, optionally as another user, and returns the raw wait status
 * rather than the exit code.
 */
#include "support/ChildProcess.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

int RunInChild(const std::function<int()>& Body) {
    const pid_t child = fork();
    if (child == 0) {
        alarm(10);
        int code = 99;
        try {
            code = Body();
        } catch (...) {
        }
        // _exit keeps the child from running the parent's atexit handlers or flushing its copied
        // stdio buffers.
        _exit(code);
    }
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        return -1;
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

int RunInChildAs(uid_t User, gid_t Group, const std::function<int()>& Body) {
    return RunInChild([&] {
        // The order is groups, then group ids, then user id, because once the user id is dropped
        // the others can no longer be changed.
        if (geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setresgid(Group, Group, Group) != 0 || setresuid(User, User, User) != 0)) {
            return 98;
        }
        return Body();
    });
}
