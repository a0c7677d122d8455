/*
 * Checks MatchesPair row by row: the low 16 bits of a pair hold the message id, the high 16 bits
 * the parameter, and a zero high half accepts any parameter.
 */
#include "scripts/objects/protocol.h"

#include <gtest/gtest.h>

using scripts::objects::MatchesPair;

namespace protocol_test
{

TEST(MessagePairs, AnIdAloneMatchesAnyParameterAndTheUnsetValueMatchesNothing)
{
    struct Case
    {
        std::int32_t pair;
        std::int32_t id;
        std::int32_t parameter;
        bool matches;
    };
    // 999999 splits into id 16959 and parameter 15, yet must not match even those. The 0xFFFF0002
    // rows show the high half compared unsigned: 65535 matches, -1 does not.
    const Case cases[] = {
        {110, 110, 0, true},
        {110, 110, 352, true},
        {110, 111, 0, false},
        {2 | (206 << 16), 2, 206, true},
        {2 | (206 << 16), 2, 207, false},
        {2 | (206 << 16), 206, 2, false},
        {0xFFFF, 0xFFFF, 5, true},
        {static_cast<std::int32_t>(0xFFFF0002u), 2, 0xFFFF, true},
        {static_cast<std::int32_t>(0xFFFF0002u), 2, -1, false},
        {999999, 999999 & 0xFFFF, 999999 >> 16, false},
        {0, 0, 0, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(MatchesPair(c.pair, c.id, c.parameter), c.matches) << c.pair << " " << c.id << "/" << c.parameter;
    }
}

} // namespace protocol_test
