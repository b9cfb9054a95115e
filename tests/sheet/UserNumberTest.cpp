/*
 * Checks ReadUserNumber against a table of texts, each paired with the value it must read as, or
 * with nothing where it must be refused. It then checks IsUserNumber on a few texts and checks
 * that Reference::ReadUserNumber agrees with the same table. Each case's What label is streamed
 * into every failing expectation, so the failing row can be found inside the loop.
 */
#include "sheet/UserNumber.h"

#include "support/ReferenceSheet.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One input text and its expected reading. A refused text is expected back with Read false and
// Value 0.
struct Case {
    const char* What;
    std::string Text;
    std::optional<int> Value; // nothing where the text is no number
};

// Empty and blank-only texts read as 0 here, yet IsUserNumber refuses them below. The smallest int
// is written as -2147483647 - 1 because the literal 2147483648 does not fit an int, and the braced
// initialiser of an optional<int> rejects the narrowing.
const Case Cases[] = {
    {"plain digits", "1200", 1200},
    {"the cell's own forms stay", " 0012", 12},
    {"hex stays", "x1F", 31},
    {"empty", "", 0},
    {"blanks only", " 　 ", 0},
    {"full-width digits", "１２００", 1200},
    {"full-width sign and hex", "－０ｘ１Ｆ", std::nullopt},
    {"full-width minus", "－５", -5},
    {"full-width plus", "＋５", 5},
    {"the minus sign", "−5", -5},
    {"half-width blanks around", " 900 ", 900},
    {"full-width blanks around", "　９００　", 900},
    {"a tab after", "900\t", 900},
    {"grouped", "1,200", 1200},
    {"grouped twice, negative", "-1,234,567", -1234567},
    {"full-width grouped", "１，２３４", 1234},
    {"the largest, grouped", "2,147,483,647", 2147483647},
    {"the smallest, grouped", "-2,147,483,648", -2147483647 - 1},
    {"one past the largest, grouped", "2,147,483,648", std::nullopt},
    {"yen sign", "¥1,200", 1200},
    {"full-width yen sign", "￥１，２００", 1200},
    {"yen sign and a blank", "¥ 1,200", 1200},
    {"sign before the yen sign", "-¥1,200", -1200},
    {"sign after the yen sign", "¥-1,200", -1200},
    {"backslash, the yen key's character", "\\500", 500},
    {"a yen sign alone", "¥", std::nullopt},
    {"a yen sign after the number", "1200¥", std::nullopt},
    {"groups of two", "12,34", std::nullopt},
    {"groups of one", "1,2,3", std::nullopt},
    {"a leading comma", ",123", std::nullopt},
    {"a trailing comma", "1,234,", std::nullopt},
    {"two commas", "1,,234", std::nullopt},
    {"a long first group", "1234,567", std::nullopt},
    {"a short last group", "1,23", std::nullopt},
    {"a decimal point", "12.5", std::nullopt},
    {"a blank inside", "1 200", std::nullopt},
    {"a blank after the sign", "- 5", std::nullopt},
    {"letters", "abc", std::nullopt},
    {"one past the largest", "2147483648", std::nullopt},
    {"superscript digits are no digits", "10²", std::nullopt},
    {"circled digits are no digits", "①", std::nullopt},
    {"invalid UTF-8", "12\xff", std::nullopt},
    {"a yen sign before hex", "¥x1F", 31},
    {"円 after the number", "1,200円", 1200},
    {"円 after a blank", "１２００　円", 1200},
    {"円 after a negative amount", "-¥500円", -500},
    {"円 alone", "円", std::nullopt},
    {"円 before the number", "円500", std::nullopt},
    {"the long-vowel mark as minus", "ー５００", -500},
    {"a hyphen as minus", "‐500", -500},
    {"a white triangle as minus", "△500", -500},
    {"a black triangle as minus, grouped", "▲1,500円", -1500},
    {"a triangle after the number", "500△", std::nullopt},
    {"a triangle and a minus", "△-500", std::nullopt},
    {"a triangle alone", "▲", std::nullopt},
    {"a leading group of 0", "0,123", std::nullopt},
    {"a leading group of 0, negative", "-0,123,456", std::nullopt},
    {"a leading group starting with 0", "01,234", std::nullopt},
};

TEST(UserNumber, ReadsTheFormsPeopleWriteAndRefusesTheRest) {
    for (const Case& c : Cases) {
        const TUserNumber number = ReadUserNumber(c.Text);
        // Read must be true exactly when the table gives a value.
        EXPECT_EQ(number.Read, c.Value.has_value()) << c.What;
        // Because of value_or(0), a refused text passes only if its Value is left at 0.
        EXPECT_EQ(number.Value, c.Value.value_or(0)) << c.What;
    }
}

TEST(UserNumber, OnlyATextHoldingANumberIsOne) {
    // A text that reads as 0 and a text that is refused both count as no number here: "" and the
    // blanks-only text read, while "abc" and a lone yen sign do not.
    for (const char* blank : {"", " 　 ", "abc", "¥"}) {
        EXPECT_FALSE(IsUserNumber(blank)) << blank;
    }
    for (const char* number : {"0", "1,200", "１２"}) {
        EXPECT_TRUE(IsUserNumber(number)) << number;
    }
}

// The plain second account of the rule, which the fuzzer and the random sessions rely on, agrees.
TEST(UserNumber, AgreesWithTheReferenceReading) {
    for (const Case& c : Cases) {
        // The reference returns its own Reference::Wide type. Its value is compared only where it
        // read, and its read and refused cases must match the table.
        const std::optional<Reference::Wide> reference = Reference::ReadUserNumber(c.Text);
        EXPECT_EQ(reference.has_value(), c.Value.has_value()) << c.What;
        EXPECT_TRUE(!reference || *reference == c.Value.value_or(0)) << c.What;
    }
}

} // namespace
