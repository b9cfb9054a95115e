#include "platform/QtText.h"
#include "support/FileFixture.h"
#include "support/ModalDriver.h"
#include "support/ScopedEnvironment.h"
#include "support/SheetFixture.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QDateTime>
#include <QHeaderView>
#include <QLocale>
#include <QTreeView>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include <algorithm>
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

// State: rows 1 and 7 at the reduced rate of 0.08, the rate 0.1. Action: saved, Ctrl+R on row 2, Clear,
// opened. Expected: the switch marks the file changed; the rates come back with the rows and figures, and a
// spreadsheet reading the file finds each rate's tax adding up to the tax. A file saved before rates were
// kept opens with every row standard and nothing broken down.
TEST_F(QuotationFilesTest, RatesAreKeptInTheFileAndAnOlderFileOpensAsBefore) {
    Reopen("[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=0.08\r\n");
    FillSheet();
    for (const int row : {1, 7}) {
        ClickCell(1, row);
        Press(Qt::Key_R, Qt::ControlModifier);
    }
    const std::array<AnsiString, 4> fields = Fields();
    ASSERT_EQ(fields, (std::array<AnsiString, 4>{"4,200", "356", "4,556", "1,000"}));
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, PathOf("rates"));
    const std::string path = PathOf("rates.tsv");
    ClickCell(1, 2);
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "rates.tsv* - Kalnor");
    Press(Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "rates.tsv - Kalnor");

    AnswerClear("Yes");
    ThroughTheDialog(Qt::Key_O, Qt::ControlModifier, path, "No");
    EXPECT_EQ(Caption(), "rates.tsv - Kalnor");
    EXPECT_EQ(Fields(), fields);
    EXPECT_EQ(Form->FReducedRows[1] + Form->FReducedRows[7], 2);
    EXPECT_EQ(std::count(Form->FReducedRows.begin(), Form->FReducedRows.end(), true), 2);
    EXPECT_FALSE(Form->LblReducedPart->isHidden());

    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv,sys\n"
                                 "from fractions import Fraction as F\n"
                                 "rows = list(csv.reader(open(sys.argv[1], encoding='utf-8-sig', newline=''), "
                                 "delimiter='\\t'))\n"
                                 "tax = F(rows[rows.index(['合計','税額','総計','小計']) + 1][1])\n"
                                 "parts = rows[rows.index(['税率','対象額','消費税']) + 1:]\n"
                                 "print(len(parts), sum(F(p[2]) for p in parts) == tax, "
                                 "[p[0] for p in parts], [r[5] for r in rows[1:4]])"),
                  QString::fromStdString(path)});
    ASSERT_TRUE(python.waitForFinished(10000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()), ToQString("2 True ['10%', '8%'] ['※', '', '※']\n"));

    const std::string older = PathOf("older.tsv");
    FileFixture::WriteBytes(older, "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n1\t1200\t3\t3600\t\r\n");
    ThroughTheDialog(Qt::Key_O, Qt::ControlModifier, older);
    EXPECT_EQ(Caption(), "older.tsv - Kalnor");
    EXPECT_EQ(Fields(), (std::array<AnsiString, 4>{"3,600", "360", "3,960", ""}));
    EXPECT_EQ(std::count(Form->FReducedRows.begin(), Form->FReducedRows.end(), true), 0);
    EXPECT_TRUE(Form->LblReducedPart->isHidden());
    EXPECT_EQ(FromQString(Form->StbTaxRate->text()), "税率 10%");
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(FileFixture::ReadBytes(older),
              "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n1\t1200\t3\t3600\t\r\n\r\n合計\t税額\t総計\t小計\r\n"
              "3600\t360\t3960\t\r\n")
        << "saved in the form it was read in";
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

// Undoing an open gives back the earlier sheet with its own file and saved state, so that a save after it
// never writes that sheet into the file opened; redo gives the opened file back.
TEST_F(QuotationFilesTest, UndoingAnOpenGivesBackTheEarlierSheetWithItsOwnFile) {
    const std::string a = PathOf("a.tsv");
    FileFixture::WriteBytes(a, "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n5\t10\t2\t20\t\r\n");
    FillSheet();
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, PathOf("b.tsv"));
    Enter(1, 12, QStringLiteral("7"));
    const std::vector<AnsiString> changedB = ItemRows();
    ThroughTheDialog(Qt::Key_O, Qt::ControlModifier, a, "No");
    const std::vector<AnsiString> opened = ItemRows();
    EXPECT_EQ(Caption(), "a.tsv - Kalnor");

    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ItemRows(), changedB);
    EXPECT_EQ(Caption(), "b.tsv* - Kalnor");
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ModalIsUp());
    EXPECT_EQ(Caption(), "b.tsv - Kalnor");
    EXPECT_NE(FileFixture::ReadBytes(PathOf("b.tsv")).find("12\t7\t\t\t\r\n"), std::string::npos);
    EXPECT_EQ(FileFixture::ReadBytes(a).find("1200"), std::string::npos) << "a.tsv was never written";

    Press(Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(ItemRows(), opened);
    EXPECT_EQ(Caption(), "a.tsv - Kalnor");
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Caption(), "b.tsv* - Kalnor") << "the step before the save differs from what b.tsv holds";
}

// A file named on the command line is where the session starts: undo never empties it, and a sheet
// undone back to the file closes without a question.
TEST_F(QuotationFilesTest, AFileTheSessionStartsWithIsNoStep) {
    const std::string a = PathOf("a.tsv");
    FileFixture::WriteBytes(a, "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n5\t10\t2\t20\t*\r\n");
    ASSERT_TRUE(Form->StartWithQuotationFile(a));
    const std::vector<AnsiString> opened = ItemRows();
    EXPECT_EQ(Caption(), "a.tsv - Kalnor");
    EXPECT_FALSE(Form->MnuUndo->isEnabled());
    Enter(1, 5, QStringLiteral("11"));
    EXPECT_EQ(Caption(), "a.tsv* - Kalnor");
    Press(Qt::Key_Z, Qt::ControlModifier);
    Press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(ItemRows(), opened);
    EXPECT_EQ(Caption(), "a.tsv - Kalnor");
    Form->close();
    EXPECT_FALSE(ModalIsUp());
    EXPECT_FALSE(Form->isVisible());
}

// A file that another copy or a colleague changed since this copy read or wrote it is overwritten only
// when the user says so; いいえ, the focused answer, keeps their file, the sheet's changes and, on the way
// to closing, the window.
TEST_F(QuotationFilesTest, AFileChangedElsewhereIsNeverOverwrittenSilently) {
    const std::string a = PathOf("a.tsv");
    FillSheet();
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, a);
    Enter(1, 12, QStringLiteral("7"));
    const std::string theirs = "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n9\t1\t1\t1\t\r\n";
    FileFixture::WriteBytes(a, theirs);
    const QString question = ToQString("'a.tsv' はほかで変更されています。上書きしますか？");

    QString focused;
    AnswerNextModal([&focused](QWidget*) {
        focused = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(focused, QStringLiteral("No"));
    EXPECT_EQ(FileFixture::ReadBytes(a), theirs);
    EXPECT_EQ(Caption(), "a.tsv* - Kalnor");

    QString asked;
    AnswerNextModal([&asked](QWidget* save) {
        AnswerNextModal([&asked](QWidget* overwrite) {
            asked = overwrite->findChild<QLabel*>(QStringLiteral("Message"))->text().trimmed();
            QTest::mouseClick(overwrite->findChild<QPushButton*>(QStringLiteral("No")), Qt::LeftButton);
        });
        QTest::mouseClick(save->findChild<QPushButton*>(QStringLiteral("Yes")), Qt::LeftButton);
    });
    Form->close();
    EXPECT_EQ(asked, question);
    EXPECT_TRUE(Form->isVisible()) << "not closed over a file it would not overwrite";
    EXPECT_EQ(FileFixture::ReadBytes(a), theirs);

    EXPECT_EQ(MessageOf([this] { Press(Qt::Key_S, Qt::ControlModifier); }, "Yes"), question);
    EXPECT_NE(FileFixture::ReadBytes(a).find("12\t7\t\t\t\r\n"), std::string::npos);
    EXPECT_EQ(Caption(), "a.tsv - Kalnor");
    Enter(1, 13, QStringLiteral("8"));
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ModalIsUp()) << "its own save is no change by others";

    unlink(a.c_str());
    Enter(1, 14, QStringLiteral("9"));
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(ModalIsUp()) << "a file gone is made again";
    EXPECT_NE(FileFixture::ReadBytes(a).find("14\t9\t\t\t\r\n"), std::string::npos);
}

// A change of rounding that changes the tax shows the saved file as stale, and back again as saved.
TEST_F(QuotationFilesTest, ARoundingThatChangesTheFiguresMarksTheFileChanged) {
    FillSheet();
    Enter(1, 3, QStringLiteral("1"));
    Enter(2, 3, QStringLiteral("1"));
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, PathOf("a.tsv"));
    ASSERT_EQ(Fields()[1], "210.05");
    ChooseRounding(Qt::Key_D);
    EXPECT_EQ(Fields()[1], "210");
    EXPECT_EQ(Caption(), "a.tsv* - Kalnor");
    ChooseRounding(Qt::Key_4);
    EXPECT_EQ(Caption(), "a.tsv - Kalnor");
}

// The drafts folder is the program's own: nothing is saved there, and what opens from there belongs to
// no file, so that no save and no draft can ever take the other's place.
TEST_F(QuotationFilesTest, TheDraftsFolderTakesNoQuotation) {
    TScopedEnvironment environment;
    environment.Set("XDG_STATE_HOME", PathOf("state"));
    const std::string drafts = PathOf("state") + "/kalnor";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(drafts)));
    FillSheet();
    QString said;
    AnswerNextModal([&said, drafts](QWidget* dialog) {
        AnswerNextModal([&said](QWidget* message) {
            said = message->findChild<QLabel*>(QStringLiteral("Message"))->text().trimmed();
            QTest::mouseClick(message->findChild<QPushButton*>(QStringLiteral("OK")), Qt::LeftButton);
        });
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        name->setText(QString::fromStdString(drafts + "/abcdefghijkl.tsv"));
        QTest::keyClick(name, Qt::Key_Return);
    });
    Press(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(said, ToQString("下書きのフォルダーには保存できません"));
    EXPECT_TRUE(QDir(QString::fromStdString(drafts)).isEmpty());
    EXPECT_EQ(Caption(), "Kalnor");

    const std::string left = drafts + "/zyxwvutsrqpo.tsv";
    FileFixture::WriteBytes(left, "\xEF\xBB\xBF番号\t単価\t数量\t金額\t小計対象\r\n5\t10\t2\t20\t\r\n");
    ThroughTheDialog(Qt::Key_O, Qt::ControlModifier, left, "No");
    EXPECT_EQ(Cell(3, 5), "20");
    EXPECT_EQ(Caption(), "Kalnor");
    EXPECT_EQ(StatusMessage(), ToQString("zyxwvutsrqpo.tsv を開きました（1行）"));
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

// Open and Save As: a dialog's frame, a minimise undone, each column title and date shown whole, and
// Open offering what spreadsheets write.
TEST_F(QuotationFilesTest, TheFileDialogsAreFramedAsDialogsAndShowTheirColumnsWhole) {
    FileFixture::WriteBytes(PathOf("見積.csv"), "");
    for (const auto& [key, modifiers, filter] :
         {std::tuple{Qt::Key_O, Qt::KeyboardModifiers(Qt::ControlModifier), "見積・表計算ファイル (*.tsv *.csv *.txt)"},
          std::tuple{Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, "見積ファイル (*.tsv)"}}) {
        AnswerNextModal([filter](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->nameFilters().front(), ToQString(filter));
            EXPECT_FALSE(dialog->windowFlags() & (Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint));
            dialog->showMinimized();
            EXPECT_TRUE(QTest::qWaitFor([dialog] { return !dialog->isMinimized(); }, 2000));
            auto* view = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
            ASSERT_NE(view, nullptr);
            const QHeaderView* header = view->header();
            for (int section = 0; section < header->count(); ++section) {
                EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section)) << section;
            }
            const QString date =
                QLocale::system().toString(QDateTime(QDate(2026, 12, 28), QTime(23, 58)), QLocale::ShortFormat);
            EXPECT_GT(header->sectionSize(3), view->fontMetrics().horizontalAdvance(date)) << "the date column";
            EXPECT_TRUE(QTest::qWaitFor([view] { return view->header()->length() <= view->viewport()->width(); }, 2000))
                << view->header()->length() << " wide in " << view->viewport()->width();
            dialog->reject();
        });
        Press(key, modifiers);
    }
}

// A spreadsheet's CSV opens into a sheet of no file, so that Ctrl+S asks for a name and the CSV, with its
// 品名 column, stays as it was.
TEST_F(QuotationFilesTest, AFileOfAnotherFormOpensIntoASheetOfNoFile) {
    const std::string csv = PathOf("見積.csv");
    const std::string table = "\x95\x69\x96\xBC,\x92\x50\x89\xBF,\x90\x94\x97\xCA\r\n"
                              "\x87\x40\x92\x83,\"1,250\",4\r\n";
    FileFixture::WriteBytes(csv, table);
    ASSERT_TRUE(Form->OpenQuotationFile(csv));
    EXPECT_EQ(Cell(1, 1), "1250");
    EXPECT_EQ(Cell(3, 1), "5000");
    EXPECT_EQ(Caption(), "Kalnor");
    EXPECT_EQ(StatusMessage(), ToQString("見積.csv を開きました（1行）"));
    ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, PathOf("見積.tsv"));
    EXPECT_EQ(FileFixture::ReadBytes(csv), table);
    EXPECT_NE(FileFixture::ReadBytes(PathOf("見積.tsv")).find("1\t1250\t4\t5000\t\r\n"), std::string::npos);
    EXPECT_EQ(Caption(), "見積.tsv - Kalnor");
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

// Closing asks whenever the sheet holds anything not saved: a changed file, or a sheet of no file with a
// value or mark in it, whose はい asks for a name; cancelling that dialog cancels the close. An empty
// sheet, or one that is as its file, closes at once.
TEST_F(QuotationFilesTest, EveryCloseWithUnsavedWorkAsksAndEachAnswerHolds) {
    enum TSheet { Empty, Scratch, FileAsSaved, FileChanged };
    const struct {
        const char* Name;
        TSheet Sheet;
        const char* Button;   // nullptr: no question
        const char* SaveAsTo; // the name typed into the save dialog; nullptr: the dialog is cancelled
        bool Closed;
    } cases[] = {
        {"an empty sheet", Empty, nullptr, nullptr, true},
        {"a file as saved", FileAsSaved, nullptr, nullptr, true},
        {"a scratch sheet, Cancel", Scratch, "Cancel", nullptr, false},
        {"a scratch sheet, No", Scratch, "No", nullptr, true},
        {"a scratch sheet, Yes and a name", Scratch, "Yes", "named.tsv", true},
        {"a scratch sheet, Yes and no name", Scratch, "Yes", nullptr, false},
        {"a changed file, Cancel", FileChanged, "Cancel", nullptr, false},
        {"a changed file, No", FileChanged, "No", nullptr, true},
        {"a changed file, Yes", FileChanged, "Yes", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Reopen("[TAX]\r\nRATE=0.05\r\n");
        const std::string path = PathOf("close.tsv");
        if (c.Sheet != Empty) {
            FillSheet();
        }
        if (c.Sheet == FileAsSaved || c.Sheet == FileChanged) {
            ThroughTheDialog(Qt::Key_S, Qt::ControlModifier, path);
        }
        const std::string saved = c.Sheet == FileAsSaved || c.Sheet == FileChanged ? FileFixture::ReadBytes(path) : "";
        if (c.Sheet == FileChanged) {
            Enter(1, 12, QStringLiteral("7"));
        }
        QString asked;
        if (!c.Button) {
            Form->close();
            EXPECT_FALSE(ModalIsUp());
        } else if (std::string(c.Button) == "Yes" && c.Sheet == Scratch) {
            const std::string named = c.SaveAsTo ? PathOf(c.SaveAsTo) : std::string();
            AnswerNextModal([&asked, &named](QWidget* question) {
                asked = question->findChild<QLabel*>(QStringLiteral("Message"))->text().trimmed();
                AnswerNextModal([&named](QWidget* dialog) {
                    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                    ASSERT_NE(name, nullptr);
                    if (named.empty()) {
                        QTest::keyClick(name, Qt::Key_Escape);
                        return;
                    }
                    name->setText(QString::fromStdString(named));
                    QTest::keyClick(name, Qt::Key_Return);
                });
                QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("Yes")), Qt::LeftButton);
            });
            Form->close();
        } else {
            asked = MessageOf([this] { Form->close(); }, c.Button);
        }
        if (c.Button) {
            EXPECT_EQ(asked, ToQString(c.Sheet == Scratch ? "無題 への変更を保存しますか？"
                                                          : "close.tsv への変更を保存しますか？"));
        }
        EXPECT_FALSE(ModalIsUp());
        EXPECT_EQ(!Form->isVisible(), c.Closed);
        if (c.Sheet == FileChanged) {
            EXPECT_EQ(FileFixture::ReadBytes(path) != saved, std::string(c.Button) == "Yes");
        }
        if (c.SaveAsTo) {
            EXPECT_NE(FileFixture::ReadBytes(PathOf(c.SaveAsTo)).find("\t1200\t3\t3600\t\r\n"), std::string::npos);
        }
        if (!c.Closed) {
            EXPECT_EQ(Cell(1, 1), "1200") << "a cancelled close keeps the sheet";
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
