/*
 * Fills MENU_FormatText templates with number or text arguments and compares the whole result,
 * above all where the conversions and the arguments don't match.
 */
#include "menu/game/menutextformat.h"

#include <gtest/gtest.h>

namespace menutextformat_test
{
TEST(MenuTextFormat, DataTextsAreFilledWithoutEverReachingPrintf)
{
    struct Row
    {
        const char* format;
        std::string expected;
    };
    // A conversion the argument can't fill stays in the text as written, as does %ld or a width of
    // 99999. Under %u, -42 shows its 32-bit pattern: 4294967296 - 42 = 4294967254.
    const Row oneNumber[] = {
        {"Saving %d", "Saving -42"},
        {"%5d|", "  -42|"},
        {"%-5i|", "-42  |"},
        {"%u", "4294967254"},
        {"%x", "ffffffd6"},
        {"%08.3d", "    -042"},
        {"100%%", "100%"},
        {"%n", "%n"},
        {"%s%s%s", "%s%s%s"},
        {"%d %d", "-42 %d"},
        {"%ld", "%ld"},
        {"%99999d", "%99999d"},
        {"trailing %", "trailing %"},
        {"%", "%"},
    };
    for (const Row& row : oneNumber)
        EXPECT_EQ(row.expected, MENU_FormatText(row.format, {-42}, 1024)) << row.format;

    const Row oneText[] = {
        {"%s%s%s", "Ann%s%s"}, {"[%5s]", "[  Ann]"}, {"[%.1s]", "[A]"}, {"%d", "%d"}, {"%n", "%n"},
    };
    for (const Row& row : oneText)
        EXPECT_EQ(row.expected, MENU_FormatText(row.format, {"Ann"}, 1024)) << row.format;

    // A value that itself holds conversions is copied as it is.
    EXPECT_EQ("Profile %s%n exists", MENU_FormatText("Profile %s exists", {"%s%n"}, 1024));
    EXPECT_EQ("Bind [K] to Jump or Duck?", MENU_FormatText("Bind %s to %s or %s?", {"[K]", "Jump", "Duck"}, 1024));
    // A limit of 4 leaves three characters of text, one fewer than the number passed.
    EXPECT_EQ("abc", MENU_FormatText("abcdef", {}, 4));
    EXPECT_EQ("", MENU_FormatText(nullptr, {}, 4));
}

} // namespace menutextformat_test
