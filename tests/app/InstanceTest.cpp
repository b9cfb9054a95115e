#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <utility>

namespace {

// The real executable, headless, in a process of its own; with StateHome, its drafts go there.
std::unique_ptr<QProcess> Start(const char* executable, const QStringList& arguments = {},
                                const QString& stateHome = {}) {
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!stateHome.isEmpty()) {
        environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome);
    }
    process->setProcessEnvironment(environment);
    process->start(QString::fromUtf8(executable), arguments);
    EXPECT_TRUE(process->waitForStarted(5000));
    return process;
}

// The name and content of the one draft in Folder, or nothing.
std::pair<QString, QByteArray> DraftIn(const QString& folder) {
    const QStringList drafts = QDir(folder).entryList({QStringLiteral("*.tsv")}, QDir::Files);
    QFile draft(drafts.size() == 1 ? folder + u'/' + drafts[0] : QString());
    return {drafts.size() == 1 ? drafts[0] : QString(),
            draft.open(QIODevice::ReadOnly) ? draft.readAll() : QByteArray()};
}

// 見積A.tsv in Dir, a quotation of one marked row: 3  1200 x 3.
QString QuotationIn(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("見積A.tsv"));
    QFile quotation(path);
    EXPECT_TRUE(quotation.open(QIODevice::WriteOnly));
    quotation.write(QStringLiteral("\uFEFF番号\t単価\t数量\t金額\t小計対象\r\n3\t1200\t3\t3600\t*\r\n").toUtf8());
    return path;
}

// Still running after a while: it reached its message loop and stays there.
bool KeepsRunning(QProcess& process) {
    return !process.waitForFinished(1500);
}

void Stop(QProcess& process) {
    process.kill();
    process.waitForFinished(5000);
}

TEST(Instances, WithoutAMutexNameTwoRunSideBySide) {
    auto first = Start(KALNOR_EXECUTABLE);
    auto second = Start(KALNOR_EXECUTABLE);
    EXPECT_TRUE(KeepsRunning(*first));
    EXPECT_TRUE(KeepsRunning(*second));
    Stop(*first);
    Stop(*second);
}

// State: one guarded instance running. Action: start another, then kill the first and start again.
// Expected: the second ends at once with 0; once the first is gone, a new one runs.
TEST(Instances, WithAMutexNameASecondEndsAtOnceWithZero) {
    auto first = Start(KALNOR_SINGLE_INSTANCE_EXECUTABLE);
    ASSERT_TRUE(KeepsRunning(*first));
    auto second = Start(KALNOR_SINGLE_INSTANCE_EXECUTABLE);
    ASSERT_TRUE(second->waitForFinished(5000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_TRUE(second->readAllStandardOutput().isEmpty());
    EXPECT_EQ(first->state(), QProcess::Running);

    Stop(*first); // even a killed holder gives the name up
    auto third = Start(KALNOR_SINGLE_INSTANCE_EXECUTABLE);
    EXPECT_TRUE(KeepsRunning(*third));
    Stop(*third);
}

TEST(Instances, AnythingButOneQuotationFileIsAnErrorWithStatusTwo) {
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("a.tsv"), QStringLiteral("b.tsv")}, QStringList{QStringLiteral("--help")},
          QStringList{QStringLiteral("-x")}, QStringList{QString()}}) {
        SCOPED_TRACE(arguments.join(u' ').toStdString());
        auto process = Start(KALNOR_EXECUTABLE, arguments);
        ASSERT_TRUE(process->waitForFinished(5000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 2);
        EXPECT_TRUE(QString::fromUtf8(process->readAllStandardError()).contains(QStringLiteral("kalnor [")));
    }
}

// A file named on the command line is opened and kept in a draft at once; SIGTERM, as at a logout, ends
// the program with 0 and leaves the draft, which the next start without a file gives back.
TEST(Instances, AFileOnTheCommandLineOpensAndItsDraftOutlivesSigterm) {
    QTemporaryDir dir;
    const QString file = QuotationIn(dir);
    const QString state = dir.filePath(QStringLiteral("state"));
    const QString drafts = state + QStringLiteral("/kalnor");
    const QByteArray row = "3\t1200\t3\t3600\t*\r\n";
    QString earlier;
    for (const QStringList& arguments : {QStringList{file}, QStringList{}}) {
        SCOPED_TRACE(arguments.isEmpty() ? "the next start" : "with the file");
        auto process = Start(KALNOR_EXECUTABLE, arguments, state);
        // The start's own draft, which replaces what the start before it left.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return DraftIn(drafts).first != earlier && DraftIn(drafts).second.contains(row); }, 5000));
        earlier = DraftIn(drafts).first;
        process->terminate();
        ASSERT_TRUE(process->waitForFinished(5000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
        EXPECT_EQ(DraftIn(drafts).first, earlier);
        EXPECT_TRUE(DraftIn(drafts).second.contains(row));
    }
}

// A copy whose file sheet has changes, as one that gave back a killed copy's sheet has, ends at once with
// 0 on each of the signals that tell it to end, asks nothing, and leaves its sheet with the file's name
// for the next start.
TEST(Instances, EachEndSignalEndsACopyWithChangesAtOnceAndKeepsItsSheetAndFile) {
    QTemporaryDir dir;
    const QString file = QuotationIn(dir);
    const QString state = dir.filePath(QStringLiteral("state"));
    const QString drafts = state + QStringLiteral("/kalnor");
    const QByteArray fileLine =
        "Kalnor draft\t" + QFile::encodeName(file).toPercentEncoding() + '\t'; // its stamp follows
    const auto keptWithItsFile = [&drafts, &fileLine](const QString& Not) {
        const auto [name, bytes] = DraftIn(drafts);
        return name != Not && bytes.startsWith(fileLine) && bytes.contains("3\t1200\t3\t3600\t*\r\n");
    };
    auto killed = Start(KALNOR_EXECUTABLE, {file}, state);
    ASSERT_TRUE(QTest::qWaitFor([&] { return keptWithItsFile(QString()); }, 5000));
    QString earlier = DraftIn(drafts).first;
    killed->kill();
    ASSERT_TRUE(killed->waitForFinished(5000));
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        auto process = Start(KALNOR_EXECUTABLE, {}, state);
        ASSERT_TRUE(QTest::qWaitFor([&] { return keptWithItsFile(earlier); }, 5000));
        earlier = DraftIn(drafts).first;
        ASSERT_EQ(::kill(static_cast<pid_t>(process->processId()), signal), 0);
        ASSERT_TRUE(process->waitForFinished(2000)) << "waits for an answer nobody can give";
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
        EXPECT_TRUE(keptWithItsFile(QString()));
    }
}

// Told to end while the start-up warning about the rate waits for an answer, before any sheet is kept, the
// program still ends at once with 0.
TEST(Instances, AnEndSignalDuringTheStartUpWarningEndsTheProgramWithZero) {
    QTemporaryDir dir;
    const QString executable = dir.filePath(QStringLiteral("kalnor"));
    ASSERT_TRUE(QFile::copy(QString::fromUtf8(KALNOR_EXECUTABLE), executable));
    QFile settings(dir.filePath(QStringLiteral("kalnor.ini")));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[TAX]\r\nRATE=abc\r\n");
    settings.close();
    auto process = Start(executable.toLocal8Bit().constData(), {}, dir.filePath(QStringLiteral("state")));
    ASSERT_TRUE(KeepsRunning(*process)) << "the warning waits for its answer";
    process->terminate();
    ASSERT_TRUE(process->waitForFinished(2000));
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 0);
}

} // namespace
