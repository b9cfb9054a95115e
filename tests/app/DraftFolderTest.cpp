// The drafts folder against another local user: what is in it is never reached through a link, never
// readable by others, and a folder another user could change is not used at all.

#include "app/Draft.h"

#include "platform/AtomicFile.h"
#include "platform/QtText.h"
#include "support/ChildProcess.h"
#include "support/FileFixture.h"
#include "support/ModalDriver.h"
#include "support/ScopedEnvironment.h"
#include "support/SheetFixture.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DraftFolderTest : public FileFixture {
protected:
    std::string Folder() const { return PathOf("drafts"); }
    QStringList InFolder() const {
        return QDir(QString::fromStdString(Folder())).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    }
    // The id of a draft a copy that then died left behind, with Bytes in it.
    std::string LeaveDraft(const std::string& Bytes) {
        std::string path;
        const int status = RunInChild([&] {
            TDraft draft(Folder());
            return draft.Write(Bytes) ? 0 : 1;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        const QStringList drafts = InFolder().filter(QStringLiteral(".tsv"));
        return drafts.isEmpty() ? std::string() : drafts.constFirst().chopped(4).toStdString();
    }
    // A file only root may read, as what a planted link would lead to.
    std::string Secret() {
        const std::string path = PathOf("secret");
        WriteBytes(path, "secret\n");
        EXPECT_EQ(chmod(path.c_str(), 0600), 0);
        return path;
    }
};

// A folder another user may change, or one that is a link, is not used: no draft is kept, and the
// program can say why.
TEST_F(DraftFolderTest, AFolderThatIsNotTheUsersOwnKeepsNoDraft) {
    const struct {
        const char* Name;
        mode_t Mode;
        bool OwnedByAnother;
        bool Link;
    } cases[] = {
        {"another user's folder", 0700, true, false},
        {"a folder others may write", 0777, false, false},
        {"a folder its group may write", 0770, false, false},
        {"a sticky folder others may write", 01777, false, false},
        {"a link to a folder of the user's own", 0700, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string real = PathOf("real");
        ASSERT_EQ(mkdir(real.c_str(), 0700), 0);
        ASSERT_EQ(chmod(real.c_str(), c.Mode), 0);
        if (c.OwnedByAnother) {
            ASSERT_EQ(chown(real.c_str(), geteuid() == 0 ? Nobody : 0, static_cast<gid_t>(-1)), 0)
                << "giving a folder away takes root";
        }
        ASSERT_EQ(c.Link ? symlink(real.c_str(), Folder().c_str()) : rename(real.c_str(), Folder().c_str()), 0);
        TDraft draft(Folder());
        EXPECT_FALSE(draft.Ready());
        EXPECT_EQ(draft.Refusal(), TFolderRefusal::NotOwn);
        EXPECT_EQ(draft.FolderFd(), -1);
        EXPECT_FALSE(draft.Write("rows"));
        EXPECT_FALSE(draft.ClaimLeft());
        EXPECT_TRUE(QDir(QString::fromStdString(c.Link ? real : Folder())).isEmpty());
        ASSERT_EQ(c.Link ? unlink(Folder().c_str()) : rename(Folder().c_str(), real.c_str()), 0);
        ASSERT_EQ(rmdir(real.c_str()), 0);
    }
}

// Whatever the umask, the folder is made for the user alone and every draft can be read by its user only.
TEST_F(DraftFolderTest, TheFolderAndItsDraftsAreTheUsersAlone) {
    const mode_t mask = umask(0);
    TDraft draft(Folder());
    const bool written = draft.Write("rows");
    umask(mask);
    ASSERT_TRUE(written);
    EXPECT_EQ(ModeOf(Folder()), 0700u);
    EXPECT_EQ(ModeOf(draft.Path()), 0600u);
    EXPECT_EQ(draft.Refusal(), TFolderRefusal::None);
}

// A link or a FIFO under a left draft's name is never read nor followed: it is set aside as an unreadable
// draft is, and the file it leads to keeps its bytes. A lock that is a link is set aside too, and its
// draft taken as one without a lock.
TEST_F(DraftFolderTest, ALinkOrFifoInADraftsPlaceIsSetAsideNeverFollowed) {
    const std::string secret = Secret();
    const struct {
        const char* Name;
        int (*Plant)(const std::string& Secret, const std::string& Path);
    } cases[] = {
        {"a link to a file",
         [](const std::string& Secret, const std::string& Path) { return symlink(Secret.c_str(), Path.c_str()); }},
        {"a dangling link", [](const std::string& Secret,
                               const std::string& Path) { return symlink((Secret + ".new").c_str(), Path.c_str()); }},
        {"a FIFO", [](const std::string&, const std::string& Path) { return mkfifo(Path.c_str(), 0600); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string id = LeaveDraft("left");
        const std::string draftPath = Folder() + "/" + id + ".tsv";
        ASSERT_EQ(unlink(draftPath.c_str()), 0);
        ASSERT_EQ(c.Plant(secret, draftPath), 0);

        TDraft draft(Folder());
        const std::optional<TLeftDraft> left = draft.ClaimLeft();
        ASSERT_TRUE(left);
        EXPECT_EQ(left->Path, draftPath);
        EXPECT_FALSE(left->Bytes);
        EXPECT_EQ(draft.SetClaimedAside(), Folder() + "/" + id + ".unreadable");
        struct stat aside {};
        ASSERT_EQ(lstat((Folder() + "/" + id + ".unreadable").c_str(), &aside), 0);
        EXPECT_FALSE(S_ISREG(aside.st_mode));
        draft.Discard();
        ASSERT_TRUE(QFile::remove(QString::fromStdString(Folder() + "/" + id + ".unreadable")));
    }
    EXPECT_EQ(ReadBytes(secret), "secret\n");
    EXPECT_EQ(ModeOf(secret), 0600u);
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(secret + ".new")));

    const std::string id = LeaveDraft("left");
    const std::string lock = Folder() + "/" + id + ".lock";
    ASSERT_EQ(unlink(lock.c_str()), 0);
    ASSERT_EQ(symlink(secret.c_str(), lock.c_str()), 0);
    TDraft draft(Folder());
    const std::optional<TLeftDraft> left = draft.ClaimLeft();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->Bytes, "left");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(lock + ".unreadable")).isSymLink());
    EXPECT_EQ(ReadBytes(secret), "secret\n");
}

// The copy's own draft replaced by a link, by whatever means: the next draft replaces the link and never
// writes through it.
TEST_F(DraftFolderTest, ALinkInTheOwnDraftsPlaceIsReplacedNotWrittenThrough) {
    const std::string secret = Secret();
    TDraft draft(Folder());
    ASSERT_TRUE(draft.Write("first"));
    ASSERT_EQ(unlink(draft.Path().c_str()), 0);
    ASSERT_EQ(symlink(secret.c_str(), draft.Path().c_str()), 0);
    ASSERT_TRUE(draft.Write("second"));
    EXPECT_FALSE(QFileInfo(QString::fromStdString(draft.Path())).isSymLink());
    EXPECT_EQ(ReadBytes(draft.Path()), "second");
    EXPECT_EQ(ModeOf(draft.Path()), 0600u);
    EXPECT_EQ(ReadBytes(secret), "secret\n");
}

// What killed draft writes left (a new id at every start) goes at the next start, fresh or not, with or
// without its lock; a running copy's writes stay, as they may be under way.
TEST_F(DraftFolderTest, KilledDraftWritesOfCopiesThatAreGoneAreRemoved) {
    const std::string crashed = LeaveDraft("crashed");
    const std::string lockless = "abcdefabcdef";
    TDraft running(Folder());
    ASSERT_TRUE(running.Write("running"));
    const std::string runningId = QFileInfo(QString::fromStdString(running.Path())).completeBaseName().toStdString();
    for (const std::string& id : {crashed, lockless, runningId}) {
        WriteBytes(Folder() + "/" + id + ".tsv.saving-Ab12Cd", "half a dra");
    }
    // A file of the user's with a name of the kind stays: it is no save of ours.
    WriteBytes(Folder() + "/" + crashed + ".tsv.saving-toolong", "the user's");

    TDraft next(Folder());
    ASSERT_TRUE(next.Ready());
    next.Tidy();
    QStringList expected{QString::fromStdString(crashed + ".lock"),
                         QString::fromStdString(crashed + ".tsv"),
                         QString::fromStdString(crashed + ".tsv.saving-toolong"),
                         QString::fromStdString(runningId + ".lock"),
                         QString::fromStdString(runningId + ".tsv"),
                         QString::fromStdString(runningId + ".tsv.saving-Ab12Cd")};
    const std::string nextId = QFileInfo(QString::fromStdString(next.Path())).completeBaseName().toStdString();
    expected.append(QString::fromStdString(nextId + ".lock"));
    expected.sort();
    EXPECT_EQ(InFolder(), expected);

    // Claimed, its draft and what went with it go once this copy's own draft is written.
    WriteBytes(Folder() + "/" + crashed + ".tsv.saving-Xy34Zw", "half a dra");
    const std::optional<TLeftDraft> left = next.ClaimLeft();
    ASSERT_TRUE(left);
    EXPECT_EQ(left->Bytes, "crashed");
    next.RemoveClaimed();
    EXPECT_FALSE(InFolder().contains(QString::fromStdString(crashed + ".tsv.saving-Xy34Zw")));
    EXPECT_FALSE(InFolder().contains(QString::fromStdString(crashed + ".tsv")));
}

// Copies killed again and again in the middle of their draft writes, each starting as the program does,
// by tidying the folder: at the end it holds drafts and locks only, and the killed writes are gone.
TEST_F(DraftFolderTest, TwoHundredKillsInsideDraftWritesLeaveOnlyDraftsAndLocks) {
    const std::string big(std::size_t{4} << 20, 'r');
    int caught = 0;
    for (int kill = 0; kill < 200; ++kill) {
        int started[2];
        ASSERT_EQ(pipe(started), 0);
        const pid_t copy = fork();
        ASSERT_GE(copy, 0);
        if (copy == 0) {
            close(started[0]);
            TDraft draft(Folder());
            draft.Tidy();
            const char ready = draft.Ready() ? 1 : 0;
            if (write(started[1], &ready, 1) != 1 || !ready) {
                _exit(1);
            }
            for (;;) {
                draft.Write(big);
            }
        }
        close(started[1]);
        char ready = 0;
        ASSERT_EQ(read(started[0], &ready, 1), 1);
        close(started[0]);
        ASSERT_EQ(ready, 1);
        usleep(static_cast<useconds_t>(1000 + (kill * 7919) % 20000));
        ::kill(copy, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(copy, &status, 0), copy);
        caught += InFolder().filter(QStringLiteral(".saving-")).isEmpty() ? 0 : 1;
    }
    TDraft last(Folder());
    last.Tidy();
    for (const QString& name : InFolder()) {
        EXPECT_TRUE(name.endsWith(QStringLiteral(".tsv")) || name.endsWith(QStringLiteral(".lock")))
            << name.toStdString();
    }
    EXPECT_GT(caught, 20) << "kills that left a write behind";
    std::printf("%d of 200 kills left a draft write behind\n", caught);
}

// The window: a folder that is not the user's own is said in the status bar, and the sheet works as ever.
class DraftFolderKeepingTest : public SheetTest {
protected:
    void SetUp() override {
        Environment.Set("XDG_STATE_HOME", Dir.filePath(QStringLiteral("state")).toStdString());
        Environment.Set("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("config")).toStdString());
        SheetTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("config"))));
    }
    QString Folder() const { return Dir.filePath(QStringLiteral("state/kalnor")); }
    // Opens the file dialog and cancels it, which has Qt write what its dialogs remember.
    void OpenAndCancelTheFileDialog() {
        bool opened = false;
        AnswerNextModal([&opened](QWidget* modal) {
            opened = qobject_cast<QFileDialog*>(modal) != nullptr;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        Press(Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(opened);
    }

    TScopedEnvironment Environment;
};

TEST_F(DraftFolderKeepingTest, AFolderOthersMayWriteIsSaidAndTheSheetWorks) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    ASSERT_EQ(chmod(Folder().toLocal8Bit().constData(), 0777), 0);
    Form->StartDraft(true);
    EXPECT_EQ(StatusMessage(),
              ToQString("作業中の見積を残せません（%1 はほかのユーザーも変更できるフォルダーです）").arg(Folder()));
    OpenAndCancelTheFileDialog();
    Enter(1, 1, QStringLiteral("1200"));
    Enter(2, 1, QStringLiteral("3"));
    EXPECT_EQ(Cell(3, 1), "3600");
    QTest::qWait(1200);
    EXPECT_TRUE(QDir(Folder()).isEmpty());
    EXPECT_TRUE(QDir(Dir.filePath(QStringLiteral("config"))).isEmpty());
}

// What Qt's dialogs remember goes to the drafts folder, the user's own, and never through a link planted
// in the configuration folder.
TEST_F(DraftFolderKeepingTest, QtsOwnStateIsKeptBesideTheDraftsNeverThroughALink) {
    const std::string secret = Dir.filePath(QStringLiteral("secret")).toStdString();
    FileFixture::WriteBytes(secret, "secret\n");
    const QString planted = Dir.filePath(QStringLiteral("config/QtProject.conf"));
    ASSERT_EQ(symlink(secret.c_str(), planted.toLocal8Bit().constData()), 0);
    Form->StartDraft(true);
    OpenAndCancelTheFileDialog();
    EXPECT_EQ(FileFixture::ReadBytes(secret), "secret\n");
    EXPECT_TRUE(QFileInfo(planted).isSymLink());
    const QString kept = Folder() + QStringLiteral("/QtProject.conf");
    ASSERT_TRUE(QFileInfo::exists(kept));
    EXPECT_NE(FileFixture::ReadBytes(kept.toStdString()).find("[FileDialog]"), std::string::npos);
}

} // namespace
