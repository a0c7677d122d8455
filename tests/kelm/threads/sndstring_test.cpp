/*
 * Checks the library's own string helpers: comparison and lower-casing without locale letters, and
 * bounded copy and append that report a cut.
 */
#include "Extern/Kelm/private/engine/common/src/threads/sndstring.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <gtest/gtest.h>

#include <cstring>

namespace sndstring_test
{
TEST(SndString, CompareWithoutCase)
{
    const struct
    {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {{"Sound", "sOUND", 0}, {"abc", "abd", -1}, {"b", "A", 1},
                 {"abc", "ab", 1},      {"ab", "abc", -1},  {"\xE9", "e", -1}};
    for (const auto& c : cases)
    {
        const int result = SND_fn_lStriCmp(c.a, c.b);
        // Only the sign is promised, so a result of 7 becomes 1 - 0 = 1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " " << c.b;
    }
    char text[] = "Sound/AMB_01.WAV\xC9";
    SND_fn_lStrLwr(text);
    EXPECT_STREQ(text, "sound/amb_01.wav\xC9");
}

TEST(SndString, BoundedCopyAndAppend)
{
    SND_ClearErrorReports();
    // Four bytes hold "six" and the terminator.
    char small[4] = {'z', 'z', 'z', 'z'};
    EXPECT_EQ(SND_fn_vStrncpy(small, "sixlet", sizeof small), small);
    EXPECT_STREQ(small, "six");
    ASSERT_EQ(SND_ErrorReportCount(), 1u);
    EXPECT_EQ(SND_ErrorReport(0).code, 8);
    EXPECT_EQ(SND_ErrorReport(0).text, "Could not copy entirely source into destination string.");
    EXPECT_EQ(SND_ErrorReport(0).level, 3);

    char padded[6];
    std::memset(padded, 'z', sizeof padded);
    SND_fn_vStrncpy(padded, "ab", sizeof padded);
    // The rest is filled with zeros: two letters, four zeros.
    EXPECT_EQ(std::memcmp(padded, "ab\0\0\0\0", 6), 0);
    EXPECT_EQ(SND_fn_vStrncpy(padded, "ab", 0), nullptr);

    // With no room left, nothing is appended and nothing reported.
    char full[4] = "abc";
    SND_fn_vStrncat(full, "d", sizeof full);
    EXPECT_STREQ(full, "abc");
    EXPECT_EQ(SND_ErrorReportCount(), 1u);

    char room[6] = "ab";
    // Three of five letters fit: 2 + 3 + terminator = 6, and the cut is reported.
    SND_fn_vStrncat(room, "cdefg", sizeof room);
    EXPECT_STREQ(room, "abcde");
    EXPECT_EQ(SND_ErrorReportCount(), 2u);
    char fits[8] = "ab";
    SND_fn_vStrncat(fits, "cd", sizeof fits);
    EXPECT_STREQ(fits, "abcd");
    EXPECT_EQ(SND_ErrorReportCount(), 2u);
}

} // namespace sndstring_test
