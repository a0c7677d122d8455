// The hands while hanging: nothing without a hang point, the mode change and its blend, each hand's contact
// growing near the centre of the hang and falling away from it within -1 and 1, and the hang type a hang
// point's flags give.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_handplacement.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace scripts;

namespace talvan_handplacement_test
{
constexpr float kFrame = 0.25f;

class TalvanHandPlacementTest : public TalvanTest
{
protected:
    void SetUp() override
    {
        TalvanTest::SetUp();
        AI_Obj_SetPosition(m_player, {0.0f, 0.0f, 0.0f});
        AI_Obj_SetUpAndSight(m_player, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        m_hands[0] = Plain();
        m_hands[1] = Plain();
        AI_Obj_SetPosition(m_hands[0], {-0.2f, 0.4f, 1.4f});
        AI_Obj_SetPosition(m_hands[1], {0.2f, 0.4f, 1.4f});
        Set(m_instance, Talvan::mo_Hand1Effector, RefOf(m_hands[0]));
        Set(m_instance, Talvan::mo_Hand2Effector, RefOf(m_hands[1]));
        setVar<std::int32_t>(m_player, "mb_HandPlacementOn", 1);
        setVar<std::int32_t>(m_player, "mi_HandPlacementMode", 0);
        Set(m_instance, Talvan::mf_HangMarker, 0.0f);
        Set(m_instance, Talvan::mv_HangPoint, MATH_Vector{0.0f, 0.5f, 1.4f});
    }
    // Hand placement runs once, on a frame of the time.
    void Update()
    {
        Frame(kFrame);
        Talvan::fn_UpdateHandPlacement(m_ref);
    }
    float Contact(int hand) { return var<float>(m_player, hand == 1 ? "mf_Hand1Contact" : "mf_Hand2Contact"); }

    OBJ_GameObject* m_hands[2] = {};
};

TEST_F(TalvanHandPlacementTest, WithoutAHangPointNothingIsTouchedNotEvenTheStoredOffsets)
{
    Set(m_instance, Talvan::mf_HangMarker, -100000.0f);
    setVar<MATH_Vector>(m_player, "mv_Hand1Offset", {9.0f, 9.0f, 9.0f});
    setVar<float>(m_player, "mf_HandBlend", 0.5f);
    setVar<std::int32_t>(m_player, "mi_HandPlacementMode", 1);
    Update();
    EXPECT_FLOAT_EQ(var<MATH_Vector>(m_player, "mv_Hand1Offset").x, 9.0f);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_HandBlend"), 0.5f);
    EXPECT_FLOAT_EQ(Contact(1), 0.0f);
}

TEST_F(TalvanHandPlacementTest, AModeChangeSnapshotsTheOffsetsAndWithoutARateBlendsAtOnce)
{
    setVar<MATH_Vector>(m_player, "mv_Hand2Offset", {0.2f, 0.4f, 1.4f});
    setVar<float>(m_player, "mf_Hand2Contact", 0.7f);
    Talvan::fn_SetHandPlacementMode(m_ref, 1, 0.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_HandPlacementMode"), 1);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_HandBlend"), 1.0f);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_HandBlendRate"), 1.0f);
    EXPECT_FLOAT_EQ(var<MATH_Vector>(m_player, "mv_Hand2OffsetStart").x, 0.2f);
    EXPECT_FLOAT_EQ(Contact(2), 0.0f);
    Talvan::fn_SetHandPlacementMode(m_ref, 0, 4.0f);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_HandBlend"), 0.0f);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_HandBlendRate"), 4.0f);
    setVar<float>(m_player, "mf_HandBlend", 0.3f);
    Talvan::fn_SetHandPlacementMode(m_ref, 0, 2.0f);
    EXPECT_FLOAT_EQ(var<float>(m_player, "mf_HandBlend"), 0.3f) << "the same mode: nothing";
    setVar<std::int32_t>(m_player, "mb_HandPlacementOn", 0);
    Talvan::fn_SetHandPlacementMode(m_ref, 1, 2.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_HandPlacementMode"), 0) << "placement off: nothing";
}

// The hands' animated targets carry the grips, turned by the player's matrix (its second row the negated
// sight); the centre is the hang point on the shoulder line. Hand 1 grips at the centre, hand 2 half a metre
// to the side.
TEST_F(TalvanHandPlacementTest, ContactGrowsNearTheCentreAndFallsAwayFromItWithinMinusOneAndOne)
{
    setVar<MATH_Vector>(m_player, "mv_HandOffsetA1", {0.0f, -0.5f, 1.4f});
    setVar<MATH_Vector>(m_player, "mv_HandOffsetA2", {0.5f, -0.5f, 1.4f});
    setVar<std::int32_t>(m_player, "mi_HangFlags", 0x2);
    Talvan::fn_SetHandPlacementMode(m_ref, 1, 2.0f);
    const float expected[][2] = {{0.5f, -0.5f}, {1.0f, -1.0f}, {1.0f, -1.0f}};
    for (const auto& e : expected)
    {
        Update();
        EXPECT_FLOAT_EQ(Contact(1), e[0]);
        EXPECT_FLOAT_EQ(Contact(2), e[1]);
    }
    // Off the edge the hand follows its animated target (none here: the grip alone, in the player's axes),
    // and the offset kept is where the effector now is against the player.
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(m_player, &x);
    const MATH_Vector stored = var<MATH_Vector>(m_player, "mv_Hand2Offset");
    EXPECT_NEAR(stored.x, 0.5f * x.x, 1e-5f);
    EXPECT_NEAR(stored.y, 0.5f, 1e-5f) << "the grip's second component against the sight";
    EXPECT_NEAR(stored.z, 1.4f, 1e-5f);
    // An edge gripped from below lowers that component by 0.15: the hand reaches further along the sight.
    setVar<std::int32_t>(m_player, "mi_HangFlags", 0x400);
    Update();
    EXPECT_NEAR(var<MATH_Vector>(m_player, "mv_Hand2Offset").y, 0.65f, 1e-5f);
}

// The table in its order: the first group of flags that matches decides; an invalid one is reported.
TEST_F(TalvanHandPlacementTest, TheHangPointsFlagsGiveTheHangType)
{
    struct Case
    {
        std::int32_t flags;
        std::int32_t type;
    };
    for (const Case& c :
         {Case{0x400, 4}, Case{0x402, 1}, Case{0x80000, 8}, Case{0x80004, 2}, Case{0x1000, 16}, Case{0x40000, 32}})
    {
        SCOPED_TRACE(c.flags);
        Talvan::fn_SetHangTypeFromFlags(m_ref, c.flags);
        EXPECT_EQ(Get(m_instance, Talvan::mi_LedgeKind), c.type);
    }
    std::vector<std::string> reported;
    Diag_SetObserver([](void* context, const char* text, const float*, int)
                     { static_cast<std::vector<std::string>*>(context)->push_back(text); },
                     &reported);
    Talvan::fn_SetHangTypeFromFlags(m_ref, 0x100);
    Diag_SetObserver(nullptr, nullptr);
    EXPECT_EQ(Get(m_instance, Talvan::mi_LedgeKind), 32) << "an invalid type sets nothing";
    EXPECT_EQ(reported, std::vector<std::string>{"Invalid hang type"});
}

} // namespace talvan_handplacement_test
