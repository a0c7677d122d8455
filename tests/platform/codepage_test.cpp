/*
 * Tests the conversion between single bytes and UTF-16 in both directions, first character by
 * character and then for whole strings. The byte side follows Windows-1252, and a character it
 * lacks becomes a question mark. The string functions take a capacity that includes the terminator
 * and return the length without it.
 */
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <string>

TEST(CodePage, EveryByteSurvivesARoundTrip)
{
    // An int counter, because an unsigned char would wrap from 255 to 0 and the loop would not
    // end.
    for (int byte = 1; byte < 256; ++byte)
    {
        const char c = static_cast<char>(byte);
        EXPECT_EQ(PLAT_WideCharToAnsi(PLAT_AnsiCharToWide(c)), c) << byte;
    }
}

TEST(CodePage, CharactersMapByTheTable)
{
    struct Case
    {
        unsigned char byte;
        char16_t wide;
    };
    const Case cases[] = {
        {'A', u'A'},  {0x7F, 0x7F}, {0x80, u'€'}, {0x81, 0x81}, {0x8A, u'Š'}, {0x8C, u'Œ'}, {0x8E, u'Ž'}, {0x91, u'‘'},
        {0x96, u'–'}, {0x99, u'™'}, {0x9F, u'Ÿ'}, {0xA0, 0xA0}, {0xC9, u'É'}, {0xDF, u'ß'}, {0xE9, u'é'}, {0xFF, u'ÿ'},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.byte);
        EXPECT_EQ(PLAT_AnsiCharToWide(static_cast<char>(c.byte)), c.wide);
        // Where plain char is signed, 0xE9 comes back as -23, so the cast is needed to match the
        // table's 233.
        EXPECT_EQ(static_cast<unsigned char>(PLAT_WideCharToAnsi(c.wide)), c.byte);
    }
}

TEST(CodePage, CharactersWithoutAByteBecomeQuestionMarks)
{
    for (const char16_t wide : {u'Ā', u'Ω', u'Ж', u'中', char16_t{0x2028}, char16_t{0xFFFD}, char16_t{0xD800}})
    {
        EXPECT_EQ(PLAT_WideCharToAnsi(wide), '?') << static_cast<unsigned>(wide);
    }
}

TEST(CodePage, TextConversionStopsAtTheCapacity)
{
    struct Case
    {
        std::u16string wide;
        std::size_t capacity;
        std::string ansi;
    };
    // A capacity of 11 leaves ten characters and the terminator, and a capacity of 1 leaves just
    // the terminator.
    const Case cases[] = {
        {u"Zoë", 16, "Zo\xEB"},
        {u"Łukasz", 16, "?ukasz"},
        {u"a\U0001F600b", 16, "a?b"},            // a surrogate pair is one character
        {u"\xD800x", 16, "?x"},                  // a lone surrogate is one character
        {u"ABCDEFGHIJKLMNOP", 11, "ABCDEFGHIJ"}, // the profile folder's 10-byte cut
        {u"abc", 1, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ansi);
        char ansi[32];
        EXPECT_EQ(PLAT_WideToAnsi(c.wide.c_str(), ansi, c.capacity), c.ansi.size());
        EXPECT_EQ(std::string(ansi), c.ansi);
    }
    // With no capacity there is no room even for a terminator, so the buffer must stay as it was.
    char untouched = 'x';
    EXPECT_EQ(PLAT_WideToAnsi(u"abc", &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');

    char16_t wide[8];
    // Eight units hold seven characters, up to the space after the euro sign, plus the terminator.
    EXPECT_EQ(PLAT_AnsiToWide("caf\xE9 \x80 long text", wide, 8), 7u);
    EXPECT_EQ(std::u16string(wide), u"café € ");
    char16_t none = u'x';
    EXPECT_EQ(PLAT_AnsiToWide("abc", &none, 0), 0u);
    EXPECT_EQ(none, u'x');
}
