/*
 * Tests the tax settings: how typed text becomes a Fixed4 rate in ten-thousandths, and how the
 * rate, reduced rate and rounding are read from and written to an INI file named after the
 * executable. The parse checks use bare strings, while the load and save checks run against a
 * fixture that points the executable path into a temporary directory so each test has its own
 * settings file. Loads never throw and fall back to 500, 800 or Fraction4, reporting bad values
 * through Failed and Message. Saves throw and leave the file untouched. Installed copies read
 * through a chain of folders and save into the user's configuration folder.
 */
#include "tax/TaxSettings.h"

#include "platform/Exceptions.h"
#include "platform/ModulePath.h"
#include "support/ChildProcess.h"
#include "support/ScopedEnvironment.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// The rate is the parsed double times 10000, rounded half to even: 0.03125 gives 312.5 and rounds
// to 312, while 0.09375 gives 937.5 and rounds to 938. Where the double is not exact, its true
// value decides: 0.12345 gives 1235. The two large cases lie just inside the signed 64-bit range,
// since 900000000000000 times 10000 is 9e18.
TEST(ParseTaxRate, RoundsTheNearestDoubleTimesTenThousandToEven) {
    const struct {
        const char* Text;
        Fixed4 Rate;
    } cases[] = {
        {"0.05", 500},
        {"0.08", 800},
        {".08", 800},
        {"+0.08", 800},
        {"8E-2", 800},
        {" 0.08 ", 800},
        {"0.1", 1000},
        {"5", 50000},
        {".", 0},
        {"0", 0},
        {"-0.05", -500},
        {"0.03125", 312}, // exact tie, to even
        {"0.09375", 938}, // exact tie, to even
        {"0.00005", 1},   // its double lies just above the half
        {"0.00015", 1},   // its double lies just below the half
        {"0.12345", 1235},
        {"900000000000000", 9000000000000000000},
        {"-922337203685477", -9223372036854770000},
    };
    for (const auto& c : cases) {
        // The streamed text names the failing input in the gtest output, so one bad case does not
        // hide which of the table's rows it was.
        EXPECT_EQ(ParseTaxRate(c.Text), c.Rate) << "'" << c.Text << "'";
    }
}

// Surrounding spaces are accepted above, but a tab, a percent sign, a group separator, a second
// point, a hex prefix and a full-width digit all fail. So do values whose ten-thousandths overflow
// 64 bits and exponents beyond the double or extended range.
TEST(ParseTaxRate, RefusesTextsThatAreNoRateWithTheConversionMessage) {
    const char* texts[] = {
        "",
        " ",
        "+",
        "5%",
        "1,000",
        "0.05.1",
        "1.2.3",
        "\t5",
        "0x10",
        "５",
        "922337203685477.5808", // 2^63 ten-thousandths
        "-922337203685477.6",   // below -2^63 ten-thousandths
        "1E400",                // beyond the double range
        "1E5000",               // beyond the extended range
    };
    for (const char* text : texts) {
        // ADD_FAILURE is reached only when ParseTaxRate returns. Any exception other than
        // EConvertError escapes the loop and fails the test.
        try {
            ParseTaxRate(text);
            ADD_FAILURE() << "'" << text << "' was accepted";
        } catch (const EConvertError& failure) {
            // The message quotes the text exactly as given, including an empty one as ''.
            EXPECT_EQ(failure.Message(), "'" + std::string(text) + "' は浮動小数点ではありません");
        }
    }
}

// Each test stands the program in a directory of its own, where its settings file lies.
class TaxSettingsTest : public ::testing::Test {
protected:
    // The override names an executable "quote" inside Dir, so the settings file expected by every
    // fixture test is Dir/quote.ini, as IniPath builds it.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        SetModuleFileNameOverride(Dir.filePath(QStringLiteral("quote")).toStdString());
    }
    // TearDown runs before Dir's destructor, so the override is replaced while the directory still
    // exists.
    void TearDown() override { SetModuleFileNameOverride(AnsiString()); }

    QString IniPath() const { return Dir.filePath(QStringLiteral("quote.ini")); }
    // Opening WriteOnly truncates, so each call replaces the whole file rather than appending to
    // the previous case's content.
    void WriteIni(const QByteArray& bytes) const {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadIni() const {
        QFile file(IniPath());
        // A missing or unreadable file reads as an empty array, which the save tests compare
        // against.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A QTemporaryDir is created on construction and deleted with its contents when the fixture is
    // destroyed, so files from one test never reach another.
    QTemporaryDir Dir;
};

TEST_F(TaxSettingsTest, TheSettingsFileIsNamedAfterTheExecutableBesideIt) {
    EXPECT_EQ(GetIniFilePath(), IniPath().toStdString());
}

TEST_F(TaxSettingsTest, MissingFileSectionOrEntryGivesFiveHundredSilently) {
    const struct {
        const char* Name;
        const char* Content; // nullptr: no file
    } cases[] = {
        {"no file", nullptr},
        {"no section", "[OTHER]\r\nRATE=0.08\r\n"},
        {"no entry", "[TAX]\r\n"},
        {"entry in another section only", "[TAXES]\r\nRATE=0.08\r\n[TAX]\r\nRATES=0.08\r\n"},
    };
    for (const auto& c : cases) {
        // The previous case's file is removed first; otherwise the "no file" case would see the
        // last written content.
        QFile::remove(IniPath());
        if (c.Content) {
            WriteIni(c.Content);
        }
        const TTaxRateLoad load = LoadTaxRate();
        EXPECT_EQ(load.Rate, 500) << c.Name;
        EXPECT_FALSE(load.Failed) << c.Name;
        // With no file, the load must not create one, and with a file, it must not delete it.
        EXPECT_EQ(QFile::exists(IniPath()), c.Content != nullptr) << c.Name << ": the load never creates the file";
    }
}

// Whatever stands where the settings file should be, the program starts at once at the default rate.
TEST_F(TaxSettingsTest, WhatIsNoRegularFileLoadsFiveHundredAtOnceAndSilently) {
    const QString fifo = Dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& target : {fifo, QStringLiteral("/dev/zero"), Dir.path()}) {
        // QFile::link makes a symbolic link named quote.ini that points to the FIFO, the device or
        // the directory itself.
        ASSERT_TRUE(QFile::link(target, IniPath())) << target.toStdString();
        // The check runs in a child process; its exit code is 0 when the default rate came back
        // without a failure flag and 2 otherwise.
        const int status = RunInChild([] {
            const TTaxRateLoad load = LoadTaxRate();
            return load.Rate == 500 && !load.Failed ? 0 : 2;
        });
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << target.toStdString() << ": " << status;
        // The link is removed so that the next iteration's QFile::link can make a new one with the
        // same name.
        ASSERT_TRUE(QFile::remove(IniPath()));
    }
}

// Keys match case-insensitively, spaces around the value are trimmed and surrounding double quotes
// are dropped. A value that does not parse falls back to 500 with Failed set and the parse
// message, quoting the value after trimming.
TEST_F(TaxSettingsTest, StoredRatesLoadAndBadOnesFallBackWithTheirMessage) {
    const struct {
        const char* Line;
        Fixed4 Rate;
        const char* Message; // nullptr: the load succeeds
    } cases[] = {
        {"RATE=0.08", 800, nullptr},
        {"RATE=  0.08  ", 800, nullptr},
        {"rate = 0.08", 800, nullptr},
        {"RATE=\"0.08\"", 800, nullptr},
        {"RATE=-0.05", -500, nullptr},
        {"RATE=0.03125", 312, nullptr},
        {"RATE=0.09375", 938, nullptr},
        {"RATE=0.00005", 1, nullptr},
        {"RATE=", 500, "'' は浮動小数点ではありません"},
        {"RATE=5%", 500, "'5%' は浮動小数点ではありません"},
        {"RATE=1,000", 500, "'1,000' は浮動小数点ではありません"},
        {"RATE=0.05.1", 500, "'0.05.1' は浮動小数点ではありません"},
    };
    for (const auto& c : cases) {
        // WriteIni replaces the whole file, so each case sees only its own line under [TAX].
        WriteIni(QByteArray("[TAX]\r\n") + c.Line + "\r\n");
        const TTaxRateLoad load = LoadTaxRate();
        EXPECT_EQ(load.Rate, c.Rate) << c.Line;
        EXPECT_EQ(load.Failed, c.Message != nullptr) << c.Line;
        EXPECT_EQ(load.Message, c.Message ? c.Message : "") << c.Line;
    }
}

// The reduced rate is read as the rate is, beside it and independent of it, with 0.08 for the default.
TEST_F(TaxSettingsTest, TheReducedRateLoadsAsTheRateDoesWithItsOwnDefault) {
    const struct {
        const char* Content; // nullptr: no file
        Fixed4 Rate;
        const char* Message; // nullptr: the load succeeds
    } cases[] = {
        {nullptr, 800, nullptr},
        {"[TAX]\r\nRATE=0.1\r\n", 800, nullptr},
        {"[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=0.08\r\n", 800, nullptr},
        {"[TAX]\r\nREDUCED_RATE=  .125 \r\n", 1250, nullptr},
        {"[TAX]\r\nREDUCED_RATE=0\r\n", 0, nullptr},
        {"[TAX]\r\nRATE=5%\r\nREDUCED_RATE=0.05\r\n", 500, nullptr},
        {"[TAX]\r\nREDUCED_RATE=\r\n", 800, "'' は浮動小数点ではありません"},
        {"[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=8%\r\n", 800, "'8%' は浮動小数点ではありません"},
        {"[TAX]\r\nREDUCED_RATE=1e400\r\n", 800, "'1e400' は浮動小数点ではありません"},
        {"[OTHER]\r\nREDUCED_RATE=0.1\r\n", 800, nullptr},
    };
    for (const auto& c : cases) {
        QFile::remove(IniPath());
        if (c.Content) {
            WriteIni(c.Content);
        }
        const TTaxRateLoad load = LoadReducedRate();
        EXPECT_EQ(load.Rate, c.Rate) << (c.Content ? c.Content : "no file");
        EXPECT_EQ(load.Failed, c.Message != nullptr) << (c.Content ? c.Content : "no file");
        EXPECT_EQ(load.Message, c.Message ? c.Message : "") << (c.Content ? c.Content : "no file");
    }
    // A bad REDUCED_RATE does not affect RATE: the rate still reads 0.1, which is 1000.
    WriteIni("[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=8%\r\n");
    EXPECT_EQ(LoadTaxRate().Rate, 1000) << "a damaged reduced rate leaves the rate alone";
}

// Only the REDUCED_RATE line changes, and other lines, including an LF-only comment line, stay
// byte for byte. A missing entry is appended at the end of [TAX], and a text that fails to parse
// throws EConvertError before anything is written.
TEST_F(TaxSettingsTest, SavingTheReducedRateChangesOnlyItsLine) {
    WriteIni("; prices\n[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=0.08\r\n[VIEW]\r\nZOOM=2\r\n");
    EXPECT_EQ(SaveReducedRate(".1"), 1000);
    EXPECT_EQ(ReadIni(), "; prices\n[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=.1\r\n[VIEW]\r\nZOOM=2\r\n");
    WriteIni("[TAX]\r\nRATE=0.1\r\n");
    EXPECT_EQ(SaveReducedRate("0.08"), 800);
    EXPECT_EQ(ReadIni(), "[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=0.08\r\n");
    EXPECT_THROW(SaveReducedRate("1.2.3"), EConvertError);
    EXPECT_EQ(ReadIni(), "[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=0.08\r\n");
}

TEST_F(TaxSettingsTest, OnlyTheFirst1023BytesOfTheValueAreRead) {
    // Whole, the value is no number; its first 1023 bytes are 0.5 with trailing zeros.
    WriteIni("[TAX]\r\nRATE=0.5" + QByteArray(1020, '0') + "%\r\n");
    // The loader keeps 1023 bytes of the value: "0.5" and 1020 zeros, which parse as 0.5, that is
    // 5000 ten-thousandths, while the '%' at byte 1024 is never seen.
    const TTaxRateLoad load = LoadTaxRate();
    EXPECT_FALSE(load.Failed) << load.Message;
    EXPECT_EQ(load.Rate, 5000);
}

TEST_F(TaxSettingsTest, HugeOrBinaryFilesLoadWithoutTrouble) {
    QByteArray noise;
    // The 4 << 20 bytes (4 MiB) follow a fixed arithmetic pattern, so the run repeats byte for
    // byte and contains line breaks and brackets at no planned places.
    for (int i = 0; i < 4 << 20; ++i) {
        noise += static_cast<char>((static_cast<unsigned>(i) * 7919u) % 256u);
    }
    // The NUL case is built with explicit lengths because a string literal would stop at the NUL.
    // The value then reads as "0.0", giving 0 without a failure. The 4 MiB line is cut to 1023
    // sevens, about 7.8e1022, far beyond Fixed4, so it fails back to 500.
    const struct {
        const char* Name;
        QByteArray Content;
        Fixed4 Rate;
        bool Failed;
    } cases[] = {
        {"4 MiB of binary bytes", noise, 500, false},
        {"binary bytes, then the entry", noise + "\r\n[TAX]\r\nRATE=0.08\r\n", 800, false},
        {"a NUL inside the value ends it", QByteArray("[TAX]\r\nRATE=0.0", 15) + QByteArray(1, '\0') + "8%\r\n", 0,
         false},
        {"Shift-JIS bytes as the value", "[TAX]\r\nRATE=\x82\x54\x81\x93\r\n", 500, true},
        {"one line of 4 MiB", "[TAX]\r\nRATE=" + QByteArray(4 << 20, '7'), 500, true},
    };
    for (const auto& c : cases) {
        WriteIni(c.Content);
        const TTaxRateLoad load = LoadTaxRate();
        EXPECT_EQ(load.Rate, c.Rate) << c.Name;
        EXPECT_EQ(load.Failed, c.Failed) << c.Name << ": " << load.Message;
    }
}

TEST_F(TaxSettingsTest, SavingWritesTheTextAsTypedAndReturnsItsRate) {
    // The file is created with a [TAX] section and CRLF lines, and the text is stored as typed,
    // ".08", not normalised to "0.08".
    EXPECT_EQ(SaveTaxRate(".08"), 800);
    EXPECT_EQ(ReadIni(), QByteArray("[TAX]\r\nRATE=.08\r\n"));
    EXPECT_EQ(SaveTaxRate("5"), 50000);
    EXPECT_EQ(ReadIni(), QByteArray("[TAX]\r\nRATE=5\r\n")) << "replaced, not repeated";
    EXPECT_EQ(LoadTaxRate().Rate, 50000);
}

// The section name matches [tax] case-insensitively and the existing "Rate" line is rewritten in
// place with the key as RATE. Every other byte is kept as it was, mixed LF and CRLF endings
// included, as is a last line with no line break.
TEST_F(TaxSettingsTest, SavingKeepsEveryOtherByteOfTheFile) {
    WriteIni("; prices for 2026\n[VIEW]\nZOOM=2\n\n[tax]\r\nNOTE = keep  \r\nRate=0.05\r\n\r\n[END]\nodd line");
    SaveTaxRate("0.1");
    EXPECT_EQ(
        ReadIni(),
        QByteArray("; prices for 2026\n[VIEW]\nZOOM=2\n\n[tax]\r\nNOTE = keep  \r\nRATE=0.1\r\n\r\n[END]\nodd line"));
}

TEST_F(TaxSettingsTest, ATextThatIsNoRateIsNeverSaved) {
    for (const char* text : {"", "1.2.3", "-"}) {
        try {
            SaveTaxRate(text);
            ADD_FAILURE() << "'" << text << "' was saved";
        } catch (const EConvertError& failure) {
            EXPECT_EQ(failure.Message(), "'" + std::string(text) + "' は浮動小数点ではありません");
        }
        // The parse fails before any file work, so no settings file appears for a rejected text.
        EXPECT_FALSE(QFile::exists(IniPath())) << "'" << text << "'";
    }
}

TEST_F(TaxSettingsTest, AReadOnlyFileIsRefusedWithItsFullPathAndLeftAsItWas) {
    const QByteArray before("[TAX]\r\nRATE=0.05\r\n");
    WriteIni(before);
    ASSERT_EQ(chmod(IniPath().toLocal8Bit().constData(), 0444), 0);
    // EConvertError is caught before Exception so that a write failure misreported as a conversion
    // failure is told apart from the expected one.
    try {
        SaveTaxRate("0.08");
        ADD_FAILURE() << "a read-only file was written";
    } catch (const EConvertError&) {
        ADD_FAILURE() << "a write failure reported as a conversion failure";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Message(), IniPath().toStdString() + " に書き込めません");
    }
    EXPECT_EQ(ReadIni(), before);
    // The unchanged file still holds 0.05, so the load gives 500, not the 800 of the refused save.
    EXPECT_EQ(LoadTaxRate().Rate, 500);
}

// Names match case-insensitively after trimming spaces. "none", any unknown word and an empty
// value all give Fraction4, and the rate beside it still loads.
TEST_F(TaxSettingsTest, TheRoundingReadsAsItsNameAndAnythingElseAsTheDefault) {
    EXPECT_EQ(LoadTaxRounding(), TTaxRounding::Fraction4) << "no file";
    const struct {
        const char* Stored;
        TTaxRounding Rounding;
    } cases[] = {
        {"none", TTaxRounding::Fraction4},     {"down", TTaxRounding::Down},
        {"half-up", TTaxRounding::HalfUp},     {"up", TTaxRounding::Up},
        {"Down", TTaxRounding::Down},          {"  UP  ", TTaxRounding::Up},
        {"", TTaxRounding::Fraction4},         {"nearest", TTaxRounding::Fraction4},
        {"downward", TTaxRounding::Fraction4}, {"half up", TTaxRounding::Fraction4},
        {"切り捨て", TTaxRounding::Fraction4},
    };
    for (const auto& c : cases) {
        WriteIni(QByteArray("[TAX]\r\nRATE=0.08\r\nROUNDING=") + c.Stored + "\r\n");
        EXPECT_EQ(LoadTaxRounding(), c.Rounding) << "'" << c.Stored << "'";
        EXPECT_EQ(LoadTaxRate().Rate, 800);
    }
    // ROUNDING is read only from the [TAX] section, so the same entry under [VIEW] leaves the
    // default.
    WriteIni("[VIEW]\r\nROUNDING=down\r\n");
    EXPECT_EQ(LoadTaxRounding(), TTaxRounding::Fraction4) << "only the rate's section counts";
}

// A missing ROUNDING line is inserted after the last entry of [tax], before the blank line that
// ends it. Later saves rewrite it in place. Fraction4 is stored as "none", which reads back as
// Fraction4.
TEST_F(TaxSettingsTest, SavingTheRoundingKeepsEveryOtherByteAndReadsBack) {
    WriteIni("; prices for 2026\n[VIEW]\nZOOM=2\n\n[tax]\r\nRate=0.1\r\n\r\n[END]\nodd line");
    const struct {
        TTaxRounding Rounding;
        const char* Stored;
    } cases[] = {
        {TTaxRounding::Down, "down"},
        {TTaxRounding::HalfUp, "half-up"},
        {TTaxRounding::Up, "up"},
        {TTaxRounding::Fraction4, "none"},
    };
    for (const auto& c : cases) {
        SaveTaxRounding(c.Rounding);
        EXPECT_EQ(ReadIni(), "; prices for 2026\n[VIEW]\nZOOM=2\n\n[tax]\r\nRate=0.1\r\nROUNDING=" +
                                 QByteArray(c.Stored) + "\r\n\r\n[END]\nodd line");
        EXPECT_EQ(LoadTaxRounding(), c.Rounding);
        EXPECT_EQ(LoadTaxRate().Rate, 1000);
    }
    // Saving the rate after a Fraction4 save leaves "none", which still loads as Fraction4. Then a
    // Down save survives the next rate save.
    EXPECT_EQ(SaveTaxRate("0.08"), 800);
    EXPECT_EQ(LoadTaxRounding(), TTaxRounding::Fraction4);
    SaveTaxRounding(TTaxRounding::Down);
    EXPECT_EQ(SaveTaxRate("0.1"), 1000);
    EXPECT_EQ(LoadTaxRounding(), TTaxRounding::Down) << "saving the rate keeps the rounding";
}

TEST_F(TaxSettingsTest, ARoundingThatCannotBeSavedLeavesTheFileAsItWas) {
    const QByteArray before("[TAX]\r\nRATE=0.05\r\nROUNDING=up\r\n");
    WriteIni(before);
    ASSERT_EQ(chmod(IniPath().toLocal8Bit().constData(), 0444), 0);
    try {
        SaveTaxRounding(TTaxRounding::Down);
        ADD_FAILURE() << "a read-only file was written";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Message(), IniPath().toStdString() + " に書き込めません");
    }
    EXPECT_EQ(ReadIni(), before);
    // The file still says "up", so the refused Down save changed nothing on disk.
    EXPECT_EQ(LoadTaxRounding(), TTaxRounding::Up);
}

// Where the settings of a copy live: beside it unless it was installed with its desktop entry, whether
// or not the user may write its folder; and in the user's folder under kalnor when its name says nothing.
TEST_F(TaxSettingsTest, WhereTheSettingsLiveFollowsHowTheCopyWasInstalled) {
    // Setting XDG_CONFIG_HOME to a folder inside Dir keeps the user-folder cases away from the
    // real configuration folder.
    TScopedEnvironment environment;
    const std::string config = Dir.filePath(QStringLiteral("config")).toStdString();
    environment.Set("XDG_CONFIG_HOME", config);
    const std::string dir = Dir.path().toStdString();
    // The desktop entry under usr/share/applications is what marks the usr/bin copy as installed;
    // the opt/bin copy has no such entry beside its tree and keeps its settings beside it.
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("usr/share/applications")));
    QFile entry(Dir.filePath(QStringLiteral("usr/share/applications/kalnor.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("closed")));
    // With mode 0555 the "closed" folder cannot be written, yet its copy's settings path still
    // lies beside it.
    ASSERT_EQ(chmod((dir + "/closed").c_str(), 0555), 0);
    const struct {
        const char* Name;
        std::string Executable;
        std::string Settings;
    } cases[] = {
        {"a folder of its own", dir + "/quote", dir + "/quote.ini"},
        {"a folder no one may write", dir + "/closed/quote", dir + "/closed/quote.ini"},
        {"installed with its desktop entry", dir + "/usr/bin/quote", config + "/quote/quote.ini"},
        {"a bin folder without one", dir + "/opt/bin/quote", dir + "/opt/bin/quote.ini"},
        {"a name that gives no file name", dir + "/.kalnor", config + "/kalnor/kalnor.ini"},
    };
    for (const auto& c : cases) {
        // Each case only changes the override, so all five are answered from the same environment
        // and files.
        SetModuleFileNameOverride(c.Executable);
        EXPECT_EQ(GetIniFilePath(), c.Settings) << c.Name;
    }
    // Write permission on "closed" is restored before Dir removes the tree.
    chmod((dir + "/closed").c_str(), 0755);
}

// Without /proc the program cannot tell where it is.
TEST_F(TaxSettingsTest, AnExecutableThatCannotBeFoundKeepsKalnorsSettingsInTheUsersFolder) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "hiding /proc takes root";
    }
    TScopedEnvironment environment;
    environment.Set("XDG_CONFIG_HOME", "/srv/config");
    SetModuleFileNameOverride(AnsiString());
    // The child takes its own mount namespace, makes / private recursively so the next mount does
    // not spread beyond the child, and mounts an empty tmpfs over /proc. Exit code 2 means this
    // setup failed and 1 means the path was wrong.
    const int status = RunInChild([] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/proc", "tmpfs", 0, "size=16k") != 0) {
            return 2;
        }
        return GetIniFilePath() == "/srv/config/kalnor/kalnor.ini" ? 0 : 1;
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "2: /proc could not be hidden";
}

// An installed program, as the package or an install by CMake lays it out: the rate is the user's own,
// in $XDG_CONFIG_HOME/quote/quote.ini; until it is saved there, an administrator's file beside the
// executable counts, else the first one under $XDG_CONFIG_DIRS, else 0.05.
class InstalledTaxSettingsTest : public TaxSettingsTest {
protected:
    void SetUp() override {
        // The base SetUp runs first, then the override is replaced with usr/bin/quote, which the
        // desktop entry written just before makes count as installed.
        TaxSettingsTest::SetUp();
        Environment.Set("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("home")).toStdString());
        // XDG_CONFIG_DIRS lists etc1 before etc2, separated by a colon, so etc1 takes precedence
        // when both hold a file.
        Environment.Set("XDG_CONFIG_DIRS", (Dir.filePath(QStringLiteral("etc1")) + QStringLiteral(":") +
                                            Dir.filePath(QStringLiteral("etc2")))
                                               .toStdString());
        Put(QStringLiteral("usr/share/applications/kalnor.desktop"), "[Desktop Entry]\n");
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("usr/bin")));
        SetModuleFileNameOverride(Dir.filePath(QStringLiteral("usr/bin/quote")).toStdString());
    }
    QString UserIni() const { return Dir.filePath(QStringLiteral("home/quote/quote.ini")); }
    void Put(const QString& relative, const QByteArray& bytes) {
        const QString path = Dir.filePath(relative);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Lists every entry in usr/bin except . and .., so a save that left extra files beside the
    // executable would show up.
    QStringList InBin() const {
        return QDir(Dir.filePath(QStringLiteral("usr/bin"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    // Held as a member, so a test can change the variables set in SetUp again, as the
    // relative-folder test does.
    TScopedEnvironment Environment;
};

// Each Put adds a file that outranks the ones before: none gives 500, etc2 gives 1200, etc1 beats
// it with 1100, the file beside the executable beats both with 800, and the user's own gives 1000.
// GetIniReadPath then names that user file.
TEST_F(InstalledTaxSettingsTest, TheRateIsReadFromTheFirstFileThereIs) {
    EXPECT_EQ(GetIniFilePath(), UserIni().toStdString());
    EXPECT_EQ(LoadTaxRate().Rate, 500) << "no file anywhere";
    Put(QStringLiteral("etc2/quote/quote.ini"), "[TAX]\r\nRATE=0.12\r\n");
    EXPECT_EQ(LoadTaxRate().Rate, 1200) << "the second system folder";
    Put(QStringLiteral("etc1/quote/quote.ini"), "[TAX]\r\nRATE=0.11\r\n");
    EXPECT_EQ(LoadTaxRate().Rate, 1100) << "the first system folder";
    Put(QStringLiteral("usr/bin/quote.ini"), "[TAX]\r\nRATE=0.08\r\n");
    EXPECT_EQ(LoadTaxRate().Rate, 800) << "the administrator's file beside the executable";
    Put(QStringLiteral("home/quote/quote.ini"), "[TAX]\r\nRATE=0.1\r\n");
    EXPECT_EQ(LoadTaxRate().Rate, 1000) << "the user's own";
    EXPECT_EQ(GetIniReadPath(), UserIni().toStdString());
}

// Whoever runs the installed copy, root too, who may write its folder, saves into a folder of their own.
TEST_F(InstalledTaxSettingsTest, EveryUserSavesIntoTheirOwnFolderAndLeavesTheAdministratorsAlone) {
    Put(QStringLiteral("usr/bin/quote.ini"), "[TAX]\r\nRATE=0.08\r\n");
    // Dir gets mode 0755 so that another user can reach the files under it.
    ASSERT_EQ(chmod(QFile::encodeName(Dir.path()).constData(), 0755), 0);
    std::vector<std::pair<uid_t, gid_t>> users{{geteuid(), getegid()}};
    if (geteuid() == 0) {
        // Only root can switch users, so the second run as Nobody happens only when the test
        // itself runs as root.
        users.emplace_back(Nobody, NoGroup);
    }
    for (const auto& [user, group] : users) {
        SCOPED_TRACE(user);
        const QString home = Dir.filePath(QStringLiteral("home-%1").arg(user));
        ASSERT_TRUE(QDir().mkdir(home));
        // Each user gets a home of their own, owned by them, so their save can create
        // .config/quote inside it.
        ASSERT_EQ(chown(QFile::encodeName(home).constData(), user, group), 0);
        TScopedEnvironment environment;
        // With no XDG_CONFIG_HOME, the user's file is expected under HOME/.config, as the path
        // read below shows.
        environment.Set("XDG_CONFIG_HOME", std::nullopt);
        environment.Set("HOME", home.toStdString());
        // The child reads the administrator's 0.08 first, then saves ".1" and reads back 1000; any
        // step that differs gives exit code 1.
        const int status = RunInChildAs(user, group, [] {
            return LoadTaxRate().Rate == 800 && SaveTaxRate(".1") == 1000 && LoadTaxRate().Rate == 1000 ? 0 : 1;
        });
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 0);
        QFile own(home + QStringLiteral("/.config/quote/quote.ini"));
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), QByteArray("[TAX]\r\nRATE=.1\r\n"));
        // The user's folder must not be readable by the group, and the saved file must belong to
        // the user who saved it.
        EXPECT_EQ(QFileInfo(home + QStringLiteral("/.config/quote")).permissions() & QFile::ReadGroup, 0)
            << "the user's folder is the user's alone";
        EXPECT_EQ(QFileInfo(own).ownerId(), user);
    }
    QFile admin(Dir.filePath(QStringLiteral("usr/bin/quote.ini")));
    ASSERT_TRUE(admin.open(QIODevice::ReadOnly));
    EXPECT_EQ(admin.readAll(), QByteArray("[TAX]\r\nRATE=0.08\r\n"));
    // After all the saves, usr/bin holds only the administrator's file, unchanged.
    EXPECT_EQ(InBin(), QStringList{QStringLiteral("quote.ini")});
}

// The user's first save starts a file of their own: the setting not saved comes along from the file the
// administrator provided, so that saving the rate does not drop the rounding, nor the other way round.
TEST_F(InstalledTaxSettingsTest, TheFirstSaveOfOneSettingKeepsTheOtherAsProvided) {
    const QByteArray provided("[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=0.05\r\nROUNDING=down\r\n[VIEW]\r\nZOOM=2\r\n");
    Put(QStringLiteral("usr/bin/quote.ini"), provided);
    const struct {
        const char* Name;
        std::function<void()> Save;
        QByteArray Own;
    } cases[] = {
        {"the rounding saved", [] { SaveTaxRounding(TTaxRounding::Up); },
         "[TAX]\r\nRATE=0.1\r\nREDUCED_RATE=0.05\r\nROUNDING=up\r\n"},
        {"the rate saved", [] { SaveTaxRate("0.08"); }, "[TAX]\r\nREDUCED_RATE=0.05\r\nROUNDING=down\r\nRATE=0.08\r\n"},
        {"the reduced rate saved", [] { SaveReducedRate("0.08"); },
         "[TAX]\r\nRATE=0.1\r\nROUNDING=down\r\nREDUCED_RATE=0.08\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Removing the user's file makes each case a first save again, so the loads fall back to
        // the administrator's values: 1000, 500 and Down.
        QFile::remove(UserIni());
        EXPECT_EQ(LoadTaxRate().Rate, 1000);
        EXPECT_EQ(LoadReducedRate().Rate, 500);
        EXPECT_EQ(LoadTaxRounding(), TTaxRounding::Down);
        c.Save();
        QFile own(UserIni());
        ASSERT_TRUE(own.open(QIODevice::ReadOnly));
        EXPECT_EQ(own.readAll(), c.Own);
    }
    QFile admin(Dir.filePath(QStringLiteral("usr/bin/quote.ini")));
    ASSERT_TRUE(admin.open(QIODevice::ReadOnly));
    EXPECT_EQ(admin.readAll(), provided);
}

// Relative folders in the environment would depend on where the program was started: they are not used,
// neither to read nor to save.
TEST_F(InstalledTaxSettingsTest, RelativeConfigurationFoldersAreNeverUsed) {
    const QString home = Dir.filePath(QStringLiteral("real-home"));
    Environment.Set("HOME", home.toStdString());
    // Both relative folders, "home" and "etc1", would resolve inside Dir once the working
    // directory is set to Dir below, and files with other rates are put there.
    Environment.Set("XDG_CONFIG_HOME", "home");
    Environment.Set("XDG_CONFIG_DIRS", "etc1:" + Dir.filePath(QStringLiteral("etc2")).toStdString());
    Put(QStringLiteral("home/quote/quote.ini"), "[TAX]\r\nRATE=0.3\r\n");
    Put(QStringLiteral("etc1/quote/quote.ini"), "[TAX]\r\nRATE=0.11\r\n");
    Put(QStringLiteral("etc2/quote/quote.ini"), "[TAX]\r\nRATE=0.12\r\n");
    const QString started = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(Dir.path()));
    // Only the absolute etc2 entry counts, so the rate is 0.12, that is 1200, not 0.3 or 0.11.
    EXPECT_EQ(LoadTaxRate().Rate, 1200);
    EXPECT_EQ(SaveTaxRate("0.1"), 1000);
    EXPECT_EQ(GetIniFilePath(), (home + QStringLiteral("/.config/quote/quote.ini")).toStdString());
    // The working directory is restored before the checks, so the rest of the run does not depend
    // on Dir.
    QDir::setCurrent(started);
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.config/quote/quote.ini")));
    QFile relative(Dir.filePath(QStringLiteral("home/quote/quote.ini")));
    ASSERT_TRUE(relative.open(QIODevice::ReadOnly));
    // The file under the relative "home" folder keeps its 0.3, so the save went only to
    // HOME/.config.
    EXPECT_EQ(relative.readAll(), QByteArray("[TAX]\r\nRATE=0.3\r\n"));
}

// The user's folder cannot be made (a file stands where it would be): the message names the user's file.
TEST_F(InstalledTaxSettingsTest, AUsersFileThatCannotBeMadeIsAWriteFailureNamingIt) {
    // A plain file named "quote" stands where the user's folder would be created, so the save
    // cannot make its folder.
    Put(QStringLiteral("home/quote"), "in the way");
    try {
        SaveTaxRate("0.08");
        ADD_FAILURE() << "saved where no folder can be";
    } catch (const Exception& failure) {
        EXPECT_EQ(failure.Message(), UserIni().toStdString() + " に書き込めません");
    }
}

} // namespace
