/*
 * Checks the text helpers and the name tables of the menu with literal inputs and results. The
 * cases concentrate on the edges: malformed codes, numbers too large for a character, bytes above
 * 0x7F and names that are not in a table.
 */
#include "menu/menutext.h"
#include "menu/menuvocabulary.h"

#include <gtest/gtest.h>

namespace menutext_test
{
struct ExpandCase
{
    const char16_t* input;
    MenuWideString expected;
};

TEST(MenuTextTest, ExpandCharCodesTable)
{
    // A code is replaced only if it is closed, numeric and nonzero; other text passes through
    // unchanged. Large numbers keep their low 16 bits: 65601 is 65536 + 65, which gives A.
    const ExpandCase cases[] = {
        {u"A{185}B", MenuWideString(u"A") + char16_t(185) + u"B"},
        {u"{0}", u"{0}"},
        {u"{}", u"{}"},
        {u"{12", u"{12"},
        {u"{x}", u"{x}"},
        {u"{{65}", u"{A"},
        {u"{65601}", u"A"},
        {u"", u""},
        // Thirty digits: the accumulation wraps in unsigned arithmetic and keeps the low bits.
        {u"{123456789012345678901234567890}", MenuWideString(1, char16_t(0x0AD2))},
    };
    for (const ExpandCase& c : cases)
        EXPECT_EQ(MENU_ExpandCharCodes(c.input), c.expected);
}

TEST(MenuTextTest, WidenSignExtendsHighBytes)
{
    // Bytes are widened as signed values, so 0xE9 becomes 0xFFE9 while 0x7F keeps its value.
    const MenuWideString wide = MENU_WidenString("a\xE9\x7F\x80\xFF");
    ASSERT_EQ(wide.size(), 5u);
    EXPECT_EQ(wide[0], u'a');
    EXPECT_EQ(wide[1], char16_t(0xFFE9));
    EXPECT_EQ(wide[2], char16_t(0x7F));
    EXPECT_EQ(wide[3], char16_t(0xFF80));
    EXPECT_EQ(wide[4], char16_t(0xFFFF));
}

TEST(MenuTextTest, FirstLineLengthStopsBelowBlank)
{
    EXPECT_EQ(MENU_FirstLineLength(u"abc\ndef"), 3u);
    EXPECT_EQ(MENU_FirstLineLength(u"abc"), 3u);
    EXPECT_EQ(MENU_FirstLineLength(u"\tx"), 0u);
}

TEST(MenuVocabularyTest, LookupsIgnoreCase)
{
    EXPECT_EQ(MENU_FindEnumValue(MENU_VOCAB_BUTTON_STATES, "enabled"), 0);
    // An unknown name gives -1, since 0 is a valid value.
    EXPECT_EQ(MENU_FindEnumValue(MENU_VOCAB_BUTTON_STATES, "Hovering"), -1);
    EXPECT_EQ(MENU_FindEnumValue(MENU_VOCAB_ALIGNMENT, "center"), 1);
    EXPECT_EQ(MENU_FindEnumValue(MENU_VOCAB_TIMING, "synchronized WITH page"), 2);
    EXPECT_EQ(MENU_FindEnumValue(MENU_VOCAB_BLENDING_MODES, "Custom4"), 25);
    EXPECT_EQ(MENU_GetEnumName(MENU_VOCAB_LAYER_KINDS, 10), "SLIDER");
    EXPECT_EQ(MENU_GetEnumName(MENU_VOCAB_LAYER_KINDS, 11), "");
    EXPECT_EQ(MENU_GetEnumCount(MENU_VOCAB_EVENTS), 12);
}

} // namespace menutext_test
