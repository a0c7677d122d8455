// Foot placement on the probe room's floors: two foot effectors, each the end of a type-25 chain, over a
// floor with a 0.3 step, a drop and a surface whose material has bit 22; the feet laid on the ground, the
// pelvis lowered by the step, contacts released at once over a deep drop or at 10 a second over a shallow
// one, and the mode setter's snapshots and blend.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/twoboneik.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_footplacement.h"
#include "scripts/player/talvan_vars.h"
#include "tests/scripts/player/talvan_proberoom.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace scripts;

namespace talvan_footplacement_test
{
constexpr float kFrame = 1.0f / 60.0f;
constexpr std::uint32_t kNoAlignMaterial = 0x4000; // flags id << 8: bit 22

class TalvanFootPlacementTest : public TalvanProbeTest
{
protected:
    void SetUp() override
    {
        TalvanProbeTest::SetUp();
        MDF_RegisterModifierTypes();
        RealFrame(10.0f);
        m_feet[0] = Foot({-0.2f, 0.0f, 0.1f});
        m_feet[1] = Foot({0.2f, 0.0f, 0.1f});
        m_pelvis = Plain();
        AI_Obj_SetPosition(m_pelvis, {0.0f, 0.0f, 0.9f});
        setVar<ObjRef>(m_player, "mo_Foot1Effector", RefOf(m_feet[0]));
        setVar<ObjRef>(m_player, "mo_Foot2Effector", RefOf(m_feet[1]));
        Set(m_instance, Talvan::mo_PelvisObject, RefOf(m_pelvis));
        setVar<std::int32_t>(m_player, "mb_FootPlacementOn", 1);
    }
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_effectors)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        TalvanProbeTest::TearDown();
    }
    // An effector whose type-25 chain keeps the animated foot at the point.
    OBJ_GameObject* Foot(const MATH_Vector& animated)
    {
        OBJ_GameObject* effector = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
        m_effectors.push_back(effector);
        effector->extended->modifiers = MDF_CreateModifier(effector, MDF_TYPE_TWO_BONE_IK, nullptr);
        Animate(effector, animated);
        AI_Obj_SetPosition(effector, animated);
        return effector;
    }
    static void Animate(OBJ_GameObject* effector, const MATH_Vector& animated)
    {
        MDF_IKData* data = MDF_IK_Find(effector);
        data->savedEnd.m[3][0] = animated.x;
        data->savedEnd.m[3][1] = animated.y;
        data->savedEnd.m[3][2] = animated.z;
    }
    void OnTheGround() { Talvan::fn_SetFootPlacementMode(m_ref, 1, -1.0f, 0.0f); }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            RealFrame(kFrame);
            Talvan::fn_UpdateFootPlacement(m_ref);
        }
    }
    static MATH_Vector At(OBJ_GameObject* object)
    {
        MATH_Vector p{};
        AI_Obj_GetPosition(object, &p);
        return p;
    }
    float Contact(int foot) { return var<float>(m_player, foot == 0 ? "mf_Foot1Contact" : "mf_Foot2Contact"); }
    float Drop() { return var<MATH_Vector>(m_player, "mv_PelvisDrop").z; }

    OBJ_GameObject* m_feet[2] = {};
    OBJ_GameObject* m_pelvis = nullptr;
    std::vector<OBJ_GameObject*> m_effectors;
};

TEST_F(TalvanFootPlacementTest, OnAStepEachFootStandsOnItsGroundAndThePelvisDrops)
{
    AddFloor({-2.0f, -2.0f, -1.0f}, {0.0f, 2.0f, 0.0f});
    AddFloor({0.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.3f});
    OnTheGround();
    Frames(90);
    EXPECT_NEAR(At(m_feet[0]).z, 0.1f, 1e-4f) << "the animated height over its ground";
    EXPECT_NEAR(At(m_feet[1]).z, 0.4f, 1e-4f) << "laid on the step";
    EXPECT_EQ(Contact(0), 1.0f);
    EXPECT_EQ(Contact(1), 1.0f);
    // The feet 0.4 apart and 0.3 apart in height: the slope's z is 0.6, the drop half of it.
    EXPECT_NEAR(Drop(), 0.3f, 1e-3f);
    EXPECT_NEAR(var<MATH_Vector>(m_player, "mv_Foot2Offset").z, 0.4f, 1e-4f);
}

TEST_F(TalvanFootPlacementTest, OnLevelGroundTheDropGoesBackToZero)
{
    AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.0f});
    setVar<MATH_Vector>(m_player, "mv_PelvisDrop", MATH_Vector{0.0f, 0.0f, 0.3f});
    OnTheGround();
    Frames(1);
    EXPECT_NEAR(Drop(), 0.3f * (1.0f - 10.0f * kFrame), 1e-4f) << "moving at 10 a second";
    Frames(90);
    EXPECT_NEAR(Drop(), 0.0f, 1e-4f);
}

TEST_F(TalvanFootPlacementTest, AFootOverADeepDropLetsGoAtOnceOverAShallowOneAtTenASecond)
{
    struct Case
    {
        const char* what;
        float floor; // the top under foot 2
        float afterOneFrame;
    };
    const Case cases[] = {
        {"deeper than 0.8 (the probe reaches 0.9 below the animated foot)", -0.85f, -1.0f},
        {"between 0.45 and 0.8: from 0 at 10 a second", -0.6f, -10.0f * kFrame},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        NewRoom();
        AddFloor({-2.0f, -2.0f, -2.0f}, {0.0f, 2.0f, 0.0f});
        AddFloor({0.0f, -2.0f, -2.0f}, {2.0f, 2.0f, c.floor});
        setVar<float>(m_player, "mf_Foot2Contact", 1.0f);
        setVar<MATH_Vector>(m_player, "mv_Foot2ProbePoint", MATH_Vector{}); // cast again
        setVar<std::int32_t>(m_player, "mi_FootPlacementMode", 1);
        Frames(1);
        EXPECT_NEAR(Contact(1), c.afterOneFrame, 1e-5f);
        EXPECT_GT(Contact(0), 0.0f) << "the other foot stands";
    }
}

TEST_F(TalvanFootPlacementTest, ASurfaceWithMaterialBit22GroundsTheFootButDoesNotTurnIt)
{
    // Foot 1 over the surface with bit 22, foot 2 over a plain one, both animated just above the floor, the
    // toes down and the foot rolled to the side: out of the ground's frame.
    AddFloor({-2.0f, -2.0f, -1.0f}, {0.0f, 2.0f, 0.0f}, kNoAlignMaterial);
    AddFloor({0.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.0f});
    MATH_Vector before[2];
    for (int k = 0; k < 2; ++k)
    {
        AI_Obj_SetSightAndUp(m_feet[k], {0.0f, 0.8f, -0.6f}, {0.6f, 0.48f, 0.64f});
        Animate(m_feet[k], {At(m_feet[k]).x, 0.0f, 0.02f});
        AI_Obj_GetWorldAxisX(m_feet[k], &before[k]);
    }
    OnTheGround();
    Frames(1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Foot1NoAlign"), 1);
    EXPECT_EQ(var<std::int32_t>(m_player, "mb_Foot2NoAlign"), 0);
    for (int k = 0; k < 2; ++k)
    {
        SCOPED_TRACE(k);
        EXPECT_GT(Contact(k), 0.0f) << "grounded either way";
        MATH_Vector after{};
        AI_Obj_GetWorldAxisX(m_feet[k], &after);
        const bool turned = std::fabs(after.x - before[k].x) + std::fabs(after.y - before[k].y) > 1e-3f;
        EXPECT_EQ(turned, k == 1);
    }
}

TEST_F(TalvanFootPlacementTest, TheModeSetterSnapshotsOnlyOnAChangeAndSwitchesAtOnceWithoutARate)
{
    setVar<MATH_Vector>(m_player, "mv_Foot1Offset", MATH_Vector{1.0f, 2.0f, 3.0f});
    setVar<std::int32_t>(m_player, "mi_FootPlacementMode", 0);
    Talvan::fn_SetFootPlacementMode(m_ref, 1, 5.0f, 0.2f);
    EXPECT_EQ(var<float>(m_player, "mf_FootBlend"), 0.0f);
    EXPECT_EQ(var<float>(m_player, "mf_FootBlendRate"), 5.0f);
    EXPECT_EQ(var<float>(m_player, "mf_FootPlacementDelay"), 0.2f);
    EXPECT_EQ(var<MATH_Vector>(m_player, "mv_Foot1OffsetStart").z, 3.0f);
    // The same mode again: no snapshot, no restart of the blend.
    setVar<MATH_Vector>(m_player, "mv_Foot1Offset", MATH_Vector{7.0f, 7.0f, 7.0f});
    setVar<float>(m_player, "mf_FootBlend", 0.5f);
    Talvan::fn_SetFootPlacementMode(m_ref, 1, 10.0f, 0.0f);
    EXPECT_EQ(var<float>(m_player, "mf_FootBlend"), 0.5f);
    EXPECT_EQ(var<float>(m_player, "mf_FootBlendRate"), 5.0f);
    EXPECT_EQ(var<MATH_Vector>(m_player, "mv_Foot1OffsetStart").z, 3.0f);
    for (const float rate : {0.0f, -1.0f})
    {
        SCOPED_TRACE(rate);
        Talvan::fn_SetFootPlacementMode(m_ref, 0, rate, 0.0f);
        EXPECT_EQ(var<float>(m_player, "mf_FootBlend"), 1.0f) << "switched at once";
        EXPECT_EQ(var<float>(m_player, "mf_FootBlendRate"), 1.0f);
        Talvan::fn_SetFootPlacementMode(m_ref, 1, 5.0f, 0.0f);
    }
    // Foot placement off: the setter does nothing.
    setVar<std::int32_t>(m_player, "mb_FootPlacementOn", 0);
    Talvan::fn_SetFootPlacementMode(m_ref, 0, 5.0f, 0.0f);
    EXPECT_EQ(var<std::int32_t>(m_player, "mi_FootPlacementMode"), 1);
}

TEST_F(TalvanFootPlacementTest, ModeOneWaitsForItsDelayAndModeZeroBlendsBackToTheAnimation)
{
    AddFloor({-2.0f, -2.0f, -1.0f}, {2.0f, 2.0f, 0.0f});
    setVar<std::int32_t>(m_player, "mi_FootPlacementMode", 0);
    Talvan::fn_SetFootPlacementMode(m_ref, 1, 5.0f, 0.5f);
    Frames(6);
    EXPECT_EQ(Contact(0), 0.0f) << "0.1 s of a 0.5 s delay";
    Frames(40);
    EXPECT_EQ(Contact(0), 1.0f);
    // Back to the animation over 0.1 s: the snapshot offset moves toward where the effector stands now.
    AI_Obj_SetPosition(m_feet[0], {-0.2f, 0.0f, 0.5f});
    Talvan::fn_SetFootPlacementMode(m_ref, 0, 10.0f, 0.0f);
    Frames(1);
    const float start = var<MATH_Vector>(m_player, "mv_Foot1OffsetStart").z;
    EXPECT_NEAR(At(m_feet[0]).z, start + (0.5f - start) * 10.0f * kFrame, 1e-4f);
    Frames(10);
    const float settled = At(m_feet[0]).z;
    Frames(2);
    EXPECT_EQ(At(m_feet[0]).z, settled) << "nothing more once the blend reached 1";
}

} // namespace talvan_footplacement_test
