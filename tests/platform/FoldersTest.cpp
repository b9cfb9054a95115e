/*
 * Checks the platform's folder lookup and creation. UserConfigDir is compared against a table of
 * XDG_CONFIG_HOME and HOME settings, falling back on the password database's home for the
 * effective user; SystemConfigDirs against XDG_CONFIG_DIRS lists. Each case sets its variables
 * through a TScopedEnvironment scoped to one loop pass. ForceDirectories runs in a child process
 * as each user, and under root also as Nobody.
 */
#include "platform/Folders.h"

#include "support/ChildProcess.h"
#include "support/FileFixture.h"
#include "support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using TValue = std::optional<std::string>;

// Home of the effective user from the password database, or empty when there is no entry; the test
// asserts it is not empty.
std::string PasswordHome() {
    const passwd* entry = getpwuid(geteuid());
    return entry ? entry->pw_dir : "";
}

// Relative values would make the folder depend on where the program was started; an empty or unset
// HOME would put it at the root.
TEST(UserConfigDir, CountsOnlyAbsoluteValuesAndElseTheHomeInThePasswordDatabase) {
    const std::string home = PasswordHome();
    ASSERT_FALSE(home.empty());
    const struct {
        TValue ConfigHome;
        TValue Home;
        std::string Expected;
    } cases[] = {
        {"/srv/config", "/home/taro", "/srv/config"},
        {"config", "/home/taro", "/home/taro/.config"},
        {"./config", "/home/taro", "/home/taro/.config"},
        {"", "/home/taro", "/home/taro/.config"},
        {std::nullopt, "/home/taro", "/home/taro/.config"},
        {std::nullopt, "/", "/.config"},
        {std::nullopt, std::nullopt, home + "/.config"},
        {std::nullopt, "", home + "/.config"},
        {"config", "taro", home + "/.config"},
    };
    // A nullopt value stands for an unset variable, as the trace's "unset" label shows; both
    // relative values in the last case fall back to the password home.
    for (const auto& c : cases) {
        SCOPED_TRACE("XDG_CONFIG_HOME " + c.ConfigHome.value_or("unset") + ", HOME " + c.Home.value_or("unset"));
        TScopedEnvironment environment;
        environment.Set("XDG_CONFIG_HOME", c.ConfigHome);
        environment.Set("HOME", c.Home);
        EXPECT_EQ(UserConfigDir(), c.Expected);
    }
}

TEST(SystemConfigDirs, AreTheAbsoluteEntriesInOrderOrElseEtcXdg) {
    const struct {
        TValue Dirs;
        std::vector<AnsiString> Expected;
    } cases[] = {
        {std::nullopt, {"/etc/xdg"}},
        {"", {"/etc/xdg"}},
        {"/opt/a:/etc/b", {"/opt/a", "/etc/b"}},
        {"/opt/a:relative::./b:/etc/b:", {"/opt/a", "/etc/b"}},
        {"relative:also", {"/etc/xdg"}},
    };
    // "/opt/a:relative::./b:/etc/b:" keeps only /opt/a and /etc/b, in order; a list with no
    // absolute entry gives /etc/xdg.
    for (const auto& c : cases) {
        SCOPED_TRACE("XDG_CONFIG_DIRS " + c.Dirs.value_or("unset"));
        TScopedEnvironment environment;
        environment.Set("XDG_CONFIG_DIRS", c.Dirs);
        EXPECT_EQ(SystemConfigDirs(), c.Expected);
    }
}

class ForceDirectoriesTest : public FileFixture {};

// The missing folders are made for their user alone; inside a folder no one may write, none is made,
// not even by root.
TEST_F(ForceDirectoriesTest, MakesTheMissingFoldersButNoneWhereNoOneMayWrite) {
    // Under root the check also runs as Nobody and NoGroup, so the unprivileged case is covered
    // too.
    std::vector<std::pair<uid_t, gid_t>> users{{geteuid(), getegid()}};
    if (geteuid() == 0) {
        users.emplace_back(Nobody, NoGroup);
    }
    for (const auto& [user, group] : users) {
        SCOPED_TRACE(user);
        const std::string folder = PathOf(std::to_string(user).c_str());
        ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
        ASSERT_EQ(chown(folder.c_str(), user, group), 0);
        const std::string closed = folder + "/closed";
        // The closed folder belongs to the user but has no write bit, mode 0555.
        ASSERT_EQ(mkdir(closed.c_str(), 0555), 0);
        ASSERT_EQ(chown(closed.c_str(), user, group), 0);
        // The child exits 0 on success, 1 when ForceDirectories answers wrongly, 2 when the
        // folders made are wrong; the parent checks that exit status.
        const int status = RunInChildAs(user, group, [&folder, &closed] {
            if (!ForceDirectories(folder + "/a/b/c") || ForceDirectories(closed + "/a/b")) {
                return 1;
            }
            struct stat made {};
            // The mode bits must be exactly 0700, and nothing may exist under closed.
            return stat((folder + "/a/b/c").c_str(), &made) == 0 && (made.st_mode & 07777) == 0700 &&
                           stat((closed + "/a").c_str(), &made) != 0
                       ? 0
                       : 2;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the wrong answer, 2: the wrong folders";
    }
}

} // namespace
