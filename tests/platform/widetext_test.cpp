/*
 * Checks the length, bounded copy and comparison of UTF-16 strings. Comparison results are reduced
 * to their sign, and each pair is also compared in reverse, which must give the opposite sign.
 */
#include "platform/widetext.h"

#include <gtest/gtest.h>

#include <string>

namespace widetext_test
{
// Maps a result to -1, 0 or 1, so the tests do not depend on its size.
int Sign(int value)
{
    return (value > 0) - (value < 0);
}

TEST(WideText, LengthAndBoundedCopy)
{
    EXPECT_EQ(PLAT_WideLength(u""), 0u);
    EXPECT_EQ(PLAT_WideLength(u"Profil\u00E9"), 7u);

    struct Case
    {
        std::size_t capacity;
        std::size_t copied;
        std::u16string result;
    };
    // The capacity includes the terminator, which the returned count leaves out: a capacity of 5
    // holds four letters and the zero.
    const Case cases[] = {{16, 5, u"Hello"}, {6, 5, u"Hello"}, {5, 4, u"Hell"}, {1, 0, u""}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        char16_t buffer[16];
        EXPECT_EQ(PLAT_WideCopy(buffer, c.capacity, u"Hello"), c.copied);
        EXPECT_EQ(std::u16string(buffer), c.result);
    }
    char16_t untouched = u'x';
    // With no capacity there is no room even for a terminator, so the buffer must not be written.
    EXPECT_EQ(PLAT_WideCopy(&untouched, 0, u"Hello"), 0u);
    EXPECT_EQ(untouched, u'x');
}

TEST(WideText, Comparisons)
{
    struct Case
    {
        const char16_t* a;
        const char16_t* b;
        int exact;  // sign of the exact comparison
        int folded; // sign of the comparison without regard to case
    };
    // The exact order goes by code unit: 'a' (0x61) is above 'A' (0x41), which gives 1, while Ÿ
    // (0x178) is above ÿ (0xFF), also 1.
    const Case cases[] = {
        {u"Talvan", u"Talvan", 0, 0},
        {u"Talvan", u"TALVAN", 1, 0},
        {u"Talva", u"Talvan", -1, -1},
        {u"", u"a", -1, -1},
        {u"abc", u"abd", -1, -1},
        {u"ÉLODIE", u"élodie", -1, 0},
        {u"ŸVES", u"ÿves", 1, 0},
        {u"ŽOFIA", u"žofia", -1, 0},
        {u"ŁUKASZ", u"łukasz", -1, 0},
        {u"ĹUBO", u"ĺubo", -1, 0},
        {u"ΆΛΦΑ", u"άλφα", -1, 0},
        {u"ЁЖИК", u"ёжик", -1, 0},
        {u"×", u"÷", -1, -1}, // signs, not letters
        {u"ß", u"SS", 1, 1},  // no full folding
        {u"\xD83D\xDE00", u"\xD83D\xDE01", -1, -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::u16string(c.a).size());
        EXPECT_EQ(Sign(PLAT_WideCompare(c.a, c.b)), c.exact);
        EXPECT_EQ(Sign(PLAT_WideCompare(c.b, c.a)), -c.exact);
        EXPECT_EQ(Sign(PLAT_WideCompareNoCase(c.a, c.b)), c.folded);
        EXPECT_EQ(Sign(PLAT_WideCompareNoCase(c.b, c.a)), -c.folded);
    }
}

} // namespace widetext_test
