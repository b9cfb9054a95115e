#include "app/Draft.h"

#include "app/DraftContent.h"
#include "app/DraftWriter.h"
#include "platform/AtomicFile.h"

#include "platform/QtText.h"
#include "support/ChildProcess.h"
#include "support/FileFixture.h"
#include "support/ModalDriver.h"
#include "support/ScopedEnvironment.h"
#include "support/SheetFixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <atomic>
#include <chrono>
#include <string>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class DraftFilesTest : public FileFixture {
protected:
    // A draft that a copy which then died left behind, written Age seconds ago.
    void LeaveDraft(const std::string& Bytes, int Age = 0) {
        const std::string folder = PathOf("drafts");
        const int status = RunInChild([&] {
            TDraft draft(folder);
            if (!draft.Write(Bytes)) {
                return 1;
            }
            timespec times[2] = {{0, UTIME_OMIT}, {}};
            clock_gettime(CLOCK_REALTIME, &times[1]);
            times[1].tv_sec -= Age;
            return utimensat(AT_FDCWD, draft.Path().c_str(), times, 0) == 0 ? 0 : 2;
        });
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    QStringList InFolder() const {
        return QDir(Dir.filePath(QStringLiteral("drafts"))).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

// Of the drafts no running copy holds, each start takes the newest that no other start has taken; a
// running copy's draft is never taken.
TEST_F(DraftFilesTest, EachStartClaimsTheNewestDraftThatNoRunningCopyHolds) {
    const std::string folder = PathOf("drafts");
    LeaveDraft("older", 120);
    LeaveDraft("newest", 10);
    TDraft running(folder);
    ASSERT_TRUE(running.Ready());
    ASSERT_TRUE(running.Write("running"));

    TDraft first(folder);
    const std::optional<TLeftDraft> newest = first.ClaimLeft();
    ASSERT_TRUE(newest);
    EXPECT_EQ(newest->Bytes, "newest");
    TDraft second(folder);
    const std::optional<TLeftDraft> older = second.ClaimLeft();
    ASSERT_TRUE(older);
    EXPECT_EQ(older->Bytes, "older");
    TDraft third(folder);
    EXPECT_FALSE(third.ClaimLeft()) << "the running copy's draft and the claimed ones stay theirs";

    first.RemoveClaimed();
    second.RemoveClaimed();
    EXPECT_FALSE(QFile::exists(QString::fromStdString(newest->Path)));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(older->Path)));
    EXPECT_EQ(FileFixture::ReadBytes(running.Path()), "running");
}

// A normal end takes the draft and its lock away; a copy that just goes (as in a crash) leaves both,
// and an empty sheet keeps no draft.
TEST_F(DraftFilesTest, ANormalEndLeavesNothingAndACrashLeavesTheDraft) {
    const std::string folder = PathOf("drafts");
    {
        TDraft crashed(folder);
        ASSERT_TRUE(crashed.Write("rows"));
    }
    EXPECT_EQ(InFolder().size(), 2);
    TDraft draft(folder);
    ASSERT_TRUE(draft.ClaimLeft());
    draft.RemoveClaimed();
    ASSERT_TRUE(draft.Write("rows"));
    ASSERT_TRUE(draft.Write(""));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(draft.Path()))) << "an empty sheet has no draft";
    ASSERT_TRUE(draft.Write("rows"));
    draft.Discard();
    EXPECT_TRUE(InFolder().isEmpty()) << InFolder().join(u' ').toStdString();
}

// A draft that cannot be read is renamed, never removed, and no start takes it again; a lock that no one
// holds and that has no draft is taken away.
TEST_F(DraftFilesTest, AnUnreadableDraftIsSetAsideAndStaleLocksGo) {
    const std::string folder = PathOf("drafts");
    LeaveDraft("kept");
    const std::string draftPath = folder + "/" + InFolder().filter(QStringLiteral(".tsv")).constFirst().toStdString();
    ASSERT_EQ(truncate(draftPath.c_str(), static_cast<off_t>(MaxSettingsFileSize) + 1), 0);
    std::string staleLock;
    {
        TDraft emptySheet(folder); // a crashed copy whose sheet was empty leaves a lock only
        staleLock = emptySheet.Path().substr(0, emptySheet.Path().size() - 4) + ".lock";
    }
    ASSERT_TRUE(QFile::exists(QString::fromStdString(staleLock)));
    TDraft draft(folder);
    const std::optional<TLeftDraft> left = draft.ClaimLeft();
    ASSERT_TRUE(left);
    EXPECT_FALSE(left->Bytes);
    const AnsiString aside = draft.SetClaimedAside();
    struct stat status {};
    ASSERT_EQ(stat(aside.c_str(), &status), 0) << aside;
    EXPECT_EQ(status.st_size, static_cast<off_t>(MaxSettingsFileSize) + 1);
    EXPECT_FALSE(TDraft(folder).ClaimLeft());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(staleLock)));
}

// Copies starting at the same moment, each looking for what crashed copies left while the others take
// their own locks: every one gets a draft of its own.
TEST_F(DraftFilesTest, CopiesStartingTogetherEachGetADraftOfTheirOwn) {
    const std::string folder = PathOf("drafts");
    std::vector<pid_t> copies;
    for (int copy = 0; copy < 6; ++copy) {
        copies.push_back(fork());
        ASSERT_GE(copies.back(), 0);
        if (copies.back() == 0) {
            for (int start = 0; start < 300; ++start) {
                TDraft draft(folder);
                if (!draft.Ready() || !draft.Write("rows")) {
                    _exit(1);
                }
                draft.ClaimLeft();
                draft.RemoveClaimed();
                draft.Discard();
            }
            _exit(0);
        }
    }
    for (const pid_t copy : copies) {
        int status = 0;
        ASSERT_EQ(waitpid(copy, &status, 0), copy);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_TRUE(InFolder().isEmpty()) << InFolder().join(u' ').toStdString();
}

TEST_F(DraftFilesTest, NoDraftWhereNoFolderCanBeMade) {
    ASSERT_EQ(chmod(Dir.path().toLocal8Bit().constData(), 0555), 0);
    TDraft draft(PathOf("drafts"));
    chmod(Dir.path().toLocal8Bit().constData(), 0755);
    EXPECT_FALSE(draft.Ready());
    EXPECT_FALSE(draft.Write("rows"));
    EXPECT_FALSE(draft.ClaimLeft());
}

// The file line carries any name a file may have, and its stamp; a draft without it, as earlier versions
// wrote them, or with a line that is not whole, is all quotation.
TEST(DraftContent, TheFileAndItsStampComeBackAsWritten) {
    const TFileStamp stamp{2049, 1234567, 512, {1700000000, 999999999}};
    const struct {
        const char* Name;
        AnsiString FileName;
        std::optional<TFileStamp> Stamp;
    } cases[] = {
        {"no file", "", std::nullopt},
        {"a Japanese name", "/home/山田/見積 A.tsv", stamp},
        {"tabs, line ends and percent signs", "/tmp/a\tb\nc\r%41%.tsv", stamp},
        {"bytes that are no UTF-8", "/tmp/\xFF\x81\\.tsv", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const std::string bytes = DraftBytes({c.FileName, c.Stamp, "\xEF\xBB\xBFrows\r\n"});
        EXPECT_EQ(bytes.find('\n'), bytes.find("\n\xEF\xBB\xBF")) << "one line before the quotation";
        const TDraftContent read = ReadDraftContent(bytes);
        EXPECT_EQ(read.FileName, c.FileName);
        EXPECT_EQ(read.Stamp, c.Stamp);
        EXPECT_EQ(read.Quotation, "\xEF\xBB\xBFrows\r\n");
    }
    for (const std::string old : {"\xEF\xBB\xBF番号\t単価\r\n", "Kalnor draft\t%2Fa\t1\t2\r\nrows",
                                  "Kalnor draft\t%2Fa\t1\t2\t3\t4\tx\nrows", "Kalnor draft\t%2Fa"}) {
        SCOPED_TRACE(old);
        const TDraftContent read = ReadDraftContent(old);
        EXPECT_EQ(read.FileName, "");
        EXPECT_EQ(read.Quotation, old);
    }
}

// The writer keeps the newest bytes, writes them off the caller's thread, and writes what still waits
// before it goes.
TEST_F(DraftFilesTest, TheWriterWritesTheNewestAndWhatWaitsBeforeItGoes) {
    TDraft draft(PathOf("drafts"));
    ASSERT_TRUE(draft.Ready());
    std::atomic<int> writes = 0;
    {
        TDraftWriter writer(draft, [&writes](bool Written) { writes += Written ? 1 : 1000; });
        for (int i = 1; i <= 500; ++i) {
            writer.Put("version " + std::to_string(i));
        }
        EXPECT_TRUE(writer.Finish());
        EXPECT_EQ(FileFixture::ReadBytes(draft.Path()), "version 500");
        EXPECT_LT(writes, 500) << "what waits is replaced, not queued";
        writer.Put("the last");
    }
    EXPECT_EQ(FileFixture::ReadBytes(draft.Path()), "the last");
}

// A file put in the place of a draft, by whatever means, is not the draft machinery's to remove.
TEST_F(DraftFilesTest, OnlyWhatThisCopyWroteOrClaimedIsRemoved) {
    const std::string folder = PathOf("drafts");
    LeaveDraft("left");
    TDraft draft(folder);
    const std::optional<TLeftDraft> left = draft.ClaimLeft();
    ASSERT_TRUE(left);
    ASSERT_TRUE(draft.Write("own"));
    FileFixture::WriteBytes(PathOf("users.tsv"), "a user's quotation");
    ASSERT_EQ(rename(PathOf("users.tsv").c_str(), left->Path.c_str()), 0);
    FileFixture::WriteBytes(PathOf("users.tsv"), "another quotation");
    ASSERT_EQ(rename(PathOf("users.tsv").c_str(), draft.Path().c_str()), 0);
    draft.RemoveClaimed();
    draft.Discard();
    EXPECT_EQ(FileFixture::ReadBytes(left->Path), "a user's quotation");
    EXPECT_EQ(FileFixture::ReadBytes(draft.Path()), "another quotation");
}

// The window keeps its sheet in a draft, as the program does from its start.
class DraftKeepingTest : public SheetTest {
protected:
    void SetUp() override {
        Environment.Set("XDG_STATE_HOME", Dir.filePath(QStringLiteral("state")).toStdString());
        SheetTest::SetUp();
    }
    QString Folder() const { return Dir.filePath(QStringLiteral("state/kalnor")); }
    QStringList Drafts() const { return QDir(Folder()).entryList({QStringLiteral("*.tsv")}, QDir::Files); }
    std::string Draft() const {
        const QStringList drafts = Drafts();
        return drafts.size() == 1 ? FileFixture::ReadBytes((Folder() + u'/' + drafts[0]).toStdString()) : "";
    }
    // With On, no file can grow past 16 bytes, so that no draft can be written, as on a full disk.
    static void FileSizeLimit(bool On) {
        static const rlimit unlimited = [] {
            rlimit limit{};
            getrlimit(RLIMIT_FSIZE, &limit);
            return limit;
        }();
        const rlimit full{16, unlimited.rlim_max};
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, On ? &full : &unlimited), 0);
    }
    // Ends the copy as a crash would: its lock goes, its files stay. The writer goes first, as it
    // writes through the draft.
    void Crash() {
        Form->FDraftWriter.reset();
        Form->FDraft.reset();
        Reopen("[TAX]\r\nRATE=0.05\r\n");
    }

    TScopedEnvironment Environment;
};

TEST_F(DraftKeepingTest, AChangeIsInTheDraftWithinASecondAndANormalEndTakesItAway) {
    Form->StartDraft(true);
    EXPECT_TRUE(Drafts().isEmpty()) << "an empty sheet has no draft";
    Enter(1, 3, QStringLiteral("1200"));
    Enter(2, 3, QStringLiteral("3"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Draft().find("3\t1200\t3\t3600\t\r\n") != std::string::npos; }, 3000));
    AnswerClear("Yes");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Drafts().isEmpty(); }, 3000));
    Enter(1, 4, QStringLiteral("5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Drafts().isEmpty(); }, 3000));
    Form->EndDraft();
    EXPECT_TRUE(QDir(Folder()).isEmpty()) << QDir(Folder()).entryList().join(u' ').toStdString();
}

// What a copy that did not end normally left comes back whole: rows, marks, rates and fields; and it is
// gone once the new copy's own draft holds it.
TEST_F(DraftKeepingTest, TheSheetOfACrashedCopyComesBackAtTheNextStart) {
    Form->StartDraft(true);
    Enter(1, 1, QStringLiteral("1200"));
    Enter(2, 1, QStringLiteral("3"));
    Enter(1, 2, QStringLiteral("250"));
    Enter(2, 2, QStringLiteral("4"));
    Press(Qt::Key_T, Qt::ControlModifier);
    Press(Qt::Key_R, Qt::ControlModifier);
    const std::vector<AnsiString> rows = ItemRows();
    const std::array<AnsiString, 4> fields = Fields();
    ASSERT_EQ(fields, (std::array<AnsiString, 4>{"4,600", "260", "4,860", "1,000"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Draft().find("2\t250\t4\t1000\t*\t※\r\n") != std::string::npos; }, 3000));
    Crash();
    Form->StartDraft(true);
    EXPECT_EQ(ItemRows(), rows);
    EXPECT_EQ(Fields(), fields);
    EXPECT_EQ(Form->FReducedRows[2], true);
    EXPECT_EQ(StatusMessage(), ToQString("前回終了できなかった見積を復元しました"));
    // The old draft goes once the new one is written, off the window's thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Drafts().size() == 1; }, 3000));
    Form->EndDraft();
    EXPECT_TRUE(QDir(Folder()).isEmpty());
}

// The news of a recovery stays past the other messages' five seconds, until the first change.
TEST_F(DraftKeepingTest, TheRecoveryMessageStaysUntilTheFirstChange) {
    Form->StartDraft(true);
    Enter(1, 1, QStringLiteral("1200"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Draft().find("1\t1200\t") != std::string::npos; }, 3000));
    Crash();
    Form->StartDraft(true);
    const QString recovered = ToQString("前回終了できなかった見積を復元しました");
    QTest::qWait(6000);
    EXPECT_EQ(StatusMessage(), recovered);
    Enter(2, 1, QStringLiteral("3"));
    EXPECT_EQ(StatusMessage(), QString());
}

// A killed copy's file sheet comes back with its file, shown as changed, as where the session starts:
// undo cannot empty it, closing asks, and saving writes the file without a question unless someone else
// changed it since.
TEST_F(DraftKeepingTest, AKilledFileSheetComesBackWithItsFileAsChanged) {
    const std::string a = Dir.filePath(QStringLiteral("a.tsv")).toStdString();
    for (const bool changedElsewhere : {false, true}) {
        SCOPED_TRACE(changedElsewhere ? "the file changed since" : "the file as it was");
        FileFixture::WriteBytes(a, "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n5\t10\t2\t20\t\r\n");
        Form->StartDraft(true);
        ASSERT_TRUE(Form->OpenQuotationFile(a));
        Enter(1, 6, QStringLiteral("30"));
        const std::vector<AnsiString> rows = ItemRows();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Draft().find("6\t30\t\t\t\r\n") != std::string::npos; }, 3000));
        Crash();
        if (changedElsewhere) {
            FileFixture::WriteBytes(a, "theirs");
        }
        Form->StartDraft(true);
        EXPECT_EQ(ItemRows(), rows);
        EXPECT_EQ(FromQString(Form->windowTitle()), "a.tsv* - Kalnor");
        EXPECT_FALSE(Form->MnuUndo->isEnabled());
        QString asked;
        AnswerNextModal([&asked](QWidget* modal) {
            asked = modal->findChild<QLabel*>(QStringLiteral("Message"))->text().trimmed();
            QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Cancel")), Qt::LeftButton);
        });
        Form->close();
        EXPECT_EQ(asked, ToQString("a.tsv への変更を保存しますか？"));
        EXPECT_TRUE(Form->isVisible());
        if (changedElsewhere) {
            AnswerNextModal([&asked](QWidget* modal) {
                asked = modal->findChild<QLabel*>(QStringLiteral("Message"))->text().trimmed();
                QTest::mouseClick(modal->findChild<QPushButton*>(QStringLiteral("Yes")), Qt::LeftButton);
            });
        }
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_FALSE(ModalIsUp());
        if (changedElsewhere) {
            EXPECT_EQ(asked, ToQString("'a.tsv' はほかで変更されています。上書きしますか？"));
        }
        EXPECT_NE(FileFixture::ReadBytes(a).find("6\t30\t\t\t\r\n"), std::string::npos);
        EXPECT_EQ(FromQString(Form->windowTitle()), "a.tsv - Kalnor");
        Form->EndDraft();
        Reopen("[TAX]\r\nRATE=0.05\r\n");
    }
}

// The recovery says how many more sheets are left for later starts.
TEST_F(DraftKeepingTest, TheRecoverySaysHowManyMoreDraftsRemain) {
    for (int i = 0; i < 3; ++i) {
        TDraft crashed(Folder().toStdString());
        ASSERT_TRUE(crashed.Write("\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n5\t10\t2\t20\t\r\n"));
    }
    Form->StartDraft(true);
    EXPECT_EQ(StatusMessage(), ToQString("前回終了できなかった見積を復元しました。ほかに 2 件の見積が残っています"));
}

// When no draft after a recovery can be written, the recovered draft still goes at a normal end, so that
// the next start does not bring the old sheet back.
TEST_F(DraftKeepingTest, ANormalEndRemovesTheRecoveredDraftWhateverFailed) {
    {
        TDraft crashed(Folder().toStdString());
        ASSERT_TRUE(crashed.Write("\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n5\t10\t2\t20\t\r\n"));
    }
    FileSizeLimit(true);
    Form->StartDraft(true);
    EXPECT_EQ(Cell(3, 5), "20");
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusMessage().startsWith(ToQString("作業中の見積を ")); }, 3000));
    Form->EndDraft();
    FileSizeLimit(false);
    EXPECT_TRUE(QDir(Folder()).isEmpty()) << QDir(Folder()).entryList().join(u' ').toStdString();
}

// The warning that a draft cannot be written goes as soon as one is written again, before its time.
TEST_F(DraftKeepingTest, TheDraftWarningGoesOnceADraftIsWrittenAgain) {
    Form->StartDraft(true);
    FileSizeLimit(true);
    Enter(1, 6, QStringLiteral("7"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusMessage().startsWith(ToQString("作業中の見積を ")); }, 3000));
    FileSizeLimit(false);
    Enter(1, 7, QStringLiteral("8"));
    // Well before the five seconds after which the message would go anyway.
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusMessage().isEmpty(); }, 3000));
    EXPECT_NE(Draft().find("7\t8\t\t\t\r\n"), std::string::npos);
}

TEST_F(DraftKeepingTest, AnUnreadableDraftIsKeptAsideAndTheSheetStartsEmpty) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const std::string bad = (Folder() + QStringLiteral("/abcdefghijkl.tsv")).toStdString();
    FileFixture::WriteBytes(bad, "[TAX]\r\nRATE=0.08\r\n");
    const std::vector<AnsiString> empty = ItemRows();
    Form->StartDraft(true);
    EXPECT_EQ(ItemRows(), empty);
    const std::string aside = (Folder() + QStringLiteral("/abcdefghijkl.unreadable")).toStdString();
    EXPECT_EQ(FileFixture::ReadBytes(aside), "[TAX]\r\nRATE=0.08\r\n");
    EXPECT_EQ(StatusMessage(),
              ToQString("前回の見積を読めませんでした（%1 に残しました）").arg(QString::fromStdString(aside)));
}

// Typing fast writes the draft about once a second, not with every entry: counted as the renames that
// put a new draft in place. The kernel merges like events that wait unread, so they are read as they come.
TEST_F(DraftKeepingTest, TypingManyRowsWritesTheDraftAboutOnceASecond) {
    Form->StartDraft(true);
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, Folder().toLocal8Bit().constData(), IN_MOVED_TO), 0);
    long writes = 0;
    const auto countWrites = [watch, &writes] {
        alignas(inotify_event) char events[4096];
        for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;) {
            for (char* at = events; at < events + got;) {
                const auto* event = reinterpret_cast<inotify_event*>(at);
                writes += event->len > 0 && std::string(event->name).ends_with(".tsv");
                at += sizeof(inotify_event) + event->len;
            }
        }
    };
    QElapsedTimer typing;
    typing.start();
    for (int row = 1; row <= 100; ++row) {
        Enter(1, row, QString::number(row));
        QTest::qWait(30); // as fast as a quick typist, so that the typing takes seconds
        countWrites();
    }
    const double seconds = typing.elapsed() / 1000.0;
    QTest::qWait(1200); // the last change reaches the draft
    countWrites();
    close(watch);
    std::printf("100 rows typed in %.2f s wrote the draft %ld times\n", seconds, writes);
    EXPECT_GE(writes, 2) << "written while the typing goes on";
    EXPECT_LE(writes, static_cast<long>(seconds) + 2);
    EXPECT_NE(Draft().find("100\t100\t\t\t\r\n"), std::string::npos);
}

// Where the draft cannot be kept, the program says so once and goes on with its sheet.
TEST_F(DraftKeepingTest, AFolderThatCannotBeWrittenOrAFullDiskNeverStopsTheProgram) {
    ASSERT_TRUE(QDir().mkpath(Dir.filePath(QStringLiteral("state"))));
    ASSERT_EQ(chmod(Dir.filePath(QStringLiteral("state")).toLocal8Bit().constData(), 0555), 0);
    Form->StartDraft(true);
    chmod(Dir.filePath(QStringLiteral("state")).toLocal8Bit().constData(), 0755);
    EXPECT_EQ(StatusMessage(), ToQString("作業中の見積を残せません（%1）").arg(Folder()));
    Enter(1, 1, QStringLiteral("1200"));
    Enter(2, 1, QStringLiteral("3"));
    EXPECT_EQ(Cell(3, 1), "3600");

    Reopen("[TAX]\r\nRATE=0.05\r\n");
    Form->StartDraft(true);
    FileSizeLimit(true);
    Enter(1, 1, QStringLiteral("1200"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return StatusMessage().startsWith(ToQString("作業中の見積を ")); }, 3000));
    Enter(2, 1, QStringLiteral("3"));
    QTest::qWait(1200);
    FileSizeLimit(false);
    EXPECT_EQ(Cell(3, 1), "3600");
    EXPECT_TRUE(Drafts().isEmpty());
    Enter(1, 2, QStringLiteral("5"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Draft().find("2\t5\t\t\t\r\n") != std::string::npos; }, 3000));
}

} // namespace
