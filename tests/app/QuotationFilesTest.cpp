#include "platform/QtText.h"
#include "support/FileFixture.h"
#include "support/ModalDriver.h"
#include "support/SheetFixture.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

class QuotationFilesTest : public SheetTest {
protected:
    std::string PathOf(const char* Name) const { return Dir.filePath(QString::fromUtf8(Name)).toStdString(); }

    // The file dialog that the keys open, answered by typing Path into its name box and pressing Enter;
    // with Answer, the question whether to save the changes comes first and gets that button.
    void ThroughTheDialog(Qt::Key Key, Qt::KeyboardModifiers Modifiers, const std::string& Path,
                          const char* Answer = nullptr) {
        const auto typePath = [Path](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr) << modal->metaObject()->className();
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_NE(name, nullptr);
            name->clear();
            for (const QChar c : QString::fromStdString(Path)) {
                QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            QTest::keyClick(name, Qt::Key_Return);
        };
        if (Answer) {
            AnswerNextModal([Answer, typePath](QWidget* question) {
                AnswerNextModal(typePath);
                auto* button = question->findChild<QPushButton*>(QString::fromLatin1(Answer));
                ASSERT_NE(button, nullptr) << Answer;
                QTest::mouseClick(button, Qt::LeftButton);
            });
        } else {
            AnswerNextModal(typePath);
        }
        Press(Key, Modifiers);
    }

    // The text of the message box the action brings up, answered by the button named ("OK", "Yes" ...).
    QString MessageOf(const std::function<void()>& Action, const char* Button = "OK") {
        QString said;
        AnswerNextModal([&said, Button](QWidget* modal) {
            if (const auto* message = modal->findChild<QLabel*>(QStringLiteral("Message"))) {
                said = message->text().trimmed();
            }
            auto* button = modal->findChild<QPushButton*>(QString::fromLatin1(Button));
            ASSERT_NE(button, nullptr) << Button;
            QTest::mouseClick(button, Qt::LeftButton);
        });
        Action();
        return said;
    }

    // Three rows, the second marked, at the rate 0.05.
    void FillSheet() {
        Enter(1, 1, QStringLiteral("1200"));
        Enter(2, 1, QStringLiteral("3"));
        Enter(1, 2, QStringLiteral("250"));
        Enter(2, 2, QStringLiteral("4"));
        Press(Qt::Key_T, Qt::ControlModifier);
        Enter(1, 7, QStringLiteral("-80"));
        Enter(2, 7, QStringLiteral("5"));
    }

    std::string Caption() const { return FromQString(Form->windowTitle()); }
};

// The saved file gives back, after Clear, the same rows, marks and fields; the dialog adds .tsv.
TEST_F(QuotationFilesTest, SaveClearAndOpenGiveBackTheSameSheet) {
    FillSheet();
    const std::vector<AnsiString> rows = ItemRows();
    const std::array<AnsiString, 4> fields = Fields();
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, PathOf("見積A"));
    const std::string path = PathOf("見積A.tsv");
    const std::string bytes = FileFixture::ReadBytes(path);
    EXPECT_TRUE(bytes.starts_with("\xEF\xBB\xBF")) << "a byte-order mark for spreadsheets";
    EXPECT_NE(bytes.find("\t1200\t3\t3600\t\r\n"), std::string::npos) << bytes;
    EXPECT_EQ(Caption(), "見積A.tsv - Kalnor");
    EXPECT_EQ(StatusMessage(), ToQString("見積A.tsv に保存しました"));

    AnswerClear("Yes");
    ASSERT_NE(ItemRows(), rows);
    ThroughTheDialog(Qt::Key_O, Qt::ControlModifier, path, "No");
    EXPECT_EQ(ItemRows(), rows);
    EXPECT_EQ(Fields(), fields);
    EXPECT_EQ(Caption(), "見積A.tsv - Kalnor");
    EXPECT_EQ(StatusMessage(), ToQString("見積A.tsv を開きました（3行）"));

    // A spreadsheet reader sees the same numbers: Python's csv, as tab-separated UTF-8 with its mark.
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "for row in csv.reader(open(sys.argv[1], encoding='utf-8-sig', "
                                 "newline=''), delimiter='\\t'): print('|'.join(row))"),
                  QString::fromStdString(path)});
    ASSERT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              ToQString("番号|単価|数量|金額|小計対象\n1|1200|3|3600|\n2|250|4|1000|*\n7|-80|5|-400|\n\n"
                        "合計|税額|総計|小計\n4200|210|4410|1000\n"));
}

// Opening is one step: undone, the sheet before it is back.
TEST_F(QuotationFilesTest, OpeningIsOneStepThatUndoTakesBack) {
    FillSheet();
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, PathOf("a.tsv"));
    AnswerClear("Yes");
    Enter(1, 40, QStringLiteral("9"));
    const std::vector<AnsiString> before = ItemRows();
    const int steps = Form->FSteps->count();
    ThroughTheDialog(Qt::Key_O, Qt::ControlModifier, PathOf("a.tsv"), "No");
    EXPECT_EQ(Form->FSteps->count(), steps + 1);
    EXPECT_EQ(FromQString(Form->MnuUndo->text()), "元に戻す: a.tsv を開く(&U)");
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ItemRows(), before);
    EXPECT_EQ(Caption(), "a.tsv* - Kalnor");
}

// Only a regular file within the size limit that is a quotation, or a block named by its captions, is
// read; anything else is refused with the message and leaves the sheet, its steps and its caption.
TEST_F(QuotationFilesTest, WhatIsNoQuotationFileIsRefusedAndChangesNothing) {
    const std::string fifo = PathOf("fifo.tsv");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string folder = PathOf("folder.tsv");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string huge = PathOf("huge.tsv");
    FileFixture::WriteBytes(huge, "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n");
    ASSERT_EQ(truncate(huge.c_str(), off_t{1} << 30), 0);
    const std::string binary = PathOf("binary.tsv");
    const char elf[] = "\x7F"
                       "ELF\x02\x01\x01\0\0\0\x03\0>\0";
    FileFixture::WriteBytes(binary, std::string(elf, sizeof elf - 1));
    const std::string settings = PathOf("kalnor.ini");
    FileFixture::WriteBytes(settings, "[TAX]\r\nRATE=0.08\r\n");
    FillSheet();
    const std::vector<AnsiString> rows = ItemRows();
    const std::array<AnsiString, 4> fields = Fields();
    const int steps = Form->FSteps->count();
    for (const std::string& path : {fifo, folder, huge, binary, settings, PathOf("missing.tsv")}) {
        SCOPED_TRACE(path);
        const QString said = MessageOf([this, &path] { Form->OpenQuotationFile(path); });
        EXPECT_EQ(said, ToQString("'") + QString::fromStdString(path) + ToQString("' は見積ファイルではありません"));
        EXPECT_EQ(ItemRows(), rows);
        EXPECT_EQ(Fields(), fields);
        EXPECT_EQ(Form->FSteps->count(), steps);
        EXPECT_EQ(Caption(), "Kalnor");
    }
}

// A save that fails says so and keeps the old file; the sheet stays changed.
TEST_F(QuotationFilesTest, ASaveThatFailsKeepsTheOldFileAndSaysSo) {
    FillSheet();
    const std::string folder = PathOf("closed");
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    const std::string path = folder + "/a.tsv";
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, path);
    const std::string before = FileFixture::ReadBytes(path);
    Enter(1, 9, QStringLiteral("5"));
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    const QString said = MessageOf([this] { Press(Qt::Key_S, Qt::ControlModifier); });
    chmod(folder.c_str(), 0755);
    EXPECT_EQ(said, QString::fromStdString(path) + ToQString(" に書き込めません"));
    EXPECT_EQ(FileFixture::ReadBytes(path), before);
    EXPECT_EQ(Caption(), "a.tsv* - Kalnor");
}

// Closing a changed sheet that belongs to a file asks, and each answer does what it says; a scratch
// sheet, or one that is as its file, closes at once.
TEST_F(QuotationFilesTest, TheQuestionOnCloseComesOnlyForAChangedFileAndEachAnswerHolds) {
    const struct {
        const char* Button; // nullptr: no question
        bool FromAFile;
        bool Changed;
        bool Closed;
        bool Saved;
    } cases[] = {
        {nullptr, false, true, true, false}, {nullptr, true, false, true, false}, {"Cancel", true, true, false, false},
        {"No", true, true, true, false},     {"Yes", true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Button ? c.Button : "no question") + (c.FromAFile ? ", a file" : ", scratch"));
        Reopen("[TAX]\r\nRATE=0.05\r\n");
        const std::string path = PathOf("close.tsv");
        FillSheet();
        if (c.FromAFile) {
            ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, path);
        }
        const std::string saved = c.FromAFile ? FileFixture::ReadBytes(path) : std::string();
        if (c.Changed) {
            Enter(1, 12, QStringLiteral("7"));
        }
        QString asked;
        if (c.Button) {
            asked = MessageOf([this] { Form->close(); }, c.Button);
        } else {
            Form->close();
            EXPECT_FALSE(ModalIsUp());
        }
        if (c.Button) {
            EXPECT_EQ(asked, ToQString("close.tsv への変更を保存しますか？"));
        }
        EXPECT_EQ(!Form->isVisible(), c.Closed);
        if (c.FromAFile) {
            EXPECT_EQ(FileFixture::ReadBytes(path) != saved, c.Saved);
        }
        if (!c.Closed) {
            EXPECT_EQ(Cell(1, 12), "7") << "Cancel keeps the sheet";
        }
        unlink(path.c_str());
    }
}

// Opening another file asks first for a changed one; Cancel keeps everything.
TEST_F(QuotationFilesTest, OpeningAnotherFileAsksFirst) {
    FillSheet();
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, PathOf("a.tsv"));
    Enter(1, 12, QStringLiteral("7"));
    const std::vector<AnsiString> rows = ItemRows();
    EXPECT_EQ(MessageOf([this] { Press(Qt::Key_O, Qt::ControlModifier); }, "Cancel"),
              ToQString("a.tsv への変更を保存しますか？"));
    EXPECT_FALSE(ModalIsUp());
    EXPECT_EQ(ItemRows(), rows);
    EXPECT_EQ(Caption(), "a.tsv* - Kalnor");
}

} // namespace
