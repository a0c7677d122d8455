// The hang type's set-up: each family's fifteen actions, the offset only for a single-bit type, and an
// invalid type that keeps actions and offset; the ledge kind is the type in every case.
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_hangtype.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace talvan_hangtype_test
{
class TalvanHangTypeTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        TalvanTest::SetUp();
        Diag_SetObserver(Collect, &m_diagnostics);
    }
    void TearDown() override
    {
        Diag_SetObserver(nullptr, nullptr);
        TalvanTest::TearDown();
    }
    static void Collect(void* context, const char* text, const float*, int)
    {
        static_cast<std::vector<std::string>*>(context)->push_back(text);
    }
    std::vector<std::string> m_diagnostics;
};

TEST_F(TalvanHangTypeTest, EachTypeSetsItsFamilysActionsAndOnlyASingleBitItsOffset)
{
    constexpr MATH_Vector kBefore{9.0f, 9.0f, 9.0f};
    struct Case
    {
        std::int32_t type;
        std::int32_t action136; // -1: left as it was
        std::int32_t action144;
        std::int32_t action152;
        std::int32_t action154;
        MATH_Vector offset;
        bool invalid;
    };
    const Case cases[] = {
        {4, 136, 144, 152, 154, {0.0f, -0.65f, 1.4f}, false},
        {1, 136, 144, 152, 154, {0.0f, -0.5f, 1.4f}, false},
        {32, 136, 144, 152, 154, {0.0f, -0.5f, 1.4f}, false},
        {2, 165, 174, 184, 186, {0.0f, 0.0f, 2.4f}, false},
        {8, 165, 174, 184, 186, {0.0f, -0.15f, 2.4f}, false},
        {16, 165, 174, 184, 186, {0.0f, -0.05f, 2.4f}, false},
        {5, 136, 144, 152, 154, kBefore, false},  // two bits of the first family: the offset is kept
        {3, 136, 144, 152, 154, kBefore, false},  // bits of both: the first family wins
        {10, 165, 174, 184, 186, kBefore, false}, // two bits of the second
        {64, -1, -1, -1, -1, kBefore, true},
        {0, -1, -1, -1, -1, kBefore, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.type);
        m_diagnostics.clear();
        for (const char* name : {"mi_HangAction136", "mi_HangAction144", "mi_HangAction152", "mi_HangAction154"})
        {
            setVar<std::int32_t>(m_player, name, -1);
        }
        Set(m_instance, Talvan::mv_HangOffset, kBefore);
        Talvan::fn_SetupHangType(m_ref, c.type);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_HangAction136"), c.action136);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_HangAction144"), c.action144);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_HangAction152"), c.action152);
        EXPECT_EQ(var<std::int32_t>(m_player, "mi_HangAction154"), c.action154);
        const MATH_Vector offset = Get(m_instance, Talvan::mv_HangOffset);
        EXPECT_FLOAT_EQ(offset.x, c.offset.x);
        EXPECT_FLOAT_EQ(offset.y, c.offset.y);
        EXPECT_FLOAT_EQ(offset.z, c.offset.z);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LedgeKind), c.type);
        EXPECT_EQ(m_diagnostics == std::vector<std::string>{"Invalid hang type"}, c.invalid);
    }
}

} // namespace talvan_hangtype_test
