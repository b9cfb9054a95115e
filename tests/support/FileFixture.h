#pragma once

// A scratch folder for tests of the settings files, which every user may enter, with the few file
// operations they check by.

#include "platform/AnsiString.h"
#include "platform/IniFiles.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <QTemporaryDir>

#include <string>

#include <sys/types.h>

class FileFixture : public ::testing::Test {
public:
    static void WriteBytes(const std::string& Path, const std::string& Bytes);
    static std::string ReadBytes(const std::string& Path);
    static mode_t ModeOf(const std::string& Path);
    // Sets the file's modification time two hours back, as if it had lain there since.
    static void Backdate(const std::string& Path);

protected:
    void SetUp() override;

    std::string PathOf(const char* Name) const;
    QStringList Entries() const;

    // The message WriteString fails with, or "" when it did not fail.
    static std::string WriteFailure(TIniFile& Ini, const AnsiString& Value);

    QTemporaryDir Dir;
};
