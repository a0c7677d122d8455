// The robe and skirt clothing: the robe's mode switch (a mode once), its clothing made in the fixed
// template-to-slot order and bound to the skirt hung on the robe's bone, the cloth root following the bone,
// going offline and the end (from offline without a second offline set-up, stopping at a refused
// destruction), no skirt template; the skirt's owner and its release, which a robe owner hears too.
#include "tests/scripts/enemies/brute/attack_fixture.h"

#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/world/hierarchy.h"
#include "scripts/enemies/brute/clothing_skirt.h"
#include "scripts/enemies/brute/crowmaster_robe.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/channel_objects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace scripts;
namespace R = scripts::CrowMaster_Robe;
namespace S = scripts::Clothing_Skirt;

namespace
{
constexpr std::uint32_t kUpdateOff = 0x200000;

class ClothingTest : public AttackObjectTest
{
protected:
    void SetUp() override
    {
        AttackObjectTest::SetUp();
        Open({&R::kModel, &S::kModel, &scripts::CrowMaster::kModel});
        robe = Actor(R::kModel, false, OBJ_ID_ANIMATED);
        bone = Plain();
        robeChannels = std::make_unique<ChannelObjects>(robe, std::vector<std::pair<int, OBJ_GameObject*>>{{2, bone}});
        skirtTemplate = Actor(S::kModel, false, OBJ_ID_ANIMATED);
        clothRoot = Plain();
        skirtChannels = std::make_unique<ChannelObjects>(skirtTemplate,
                                                         std::vector<std::pair<int, OBJ_GameObject*>>{{3, clothRoot}});
        setVar<std::uint32_t>(robe, "mo_Clothing_Skirt_Template", RefOf(skirtTemplate));
        // Each soft-body template scaled by its number, so that a copy tells which template it came from.
        for (int t = 1; t <= 12; ++t)
        {
            OBJ_GameObject* softTemplate = Plain();
            OBJ_SetUniformScale(softTemplate, 1.0f + 0.1f * static_cast<float>(t));
            const std::string name = "mo_FX_Template_SoftBody" + std::to_string(t);
            setVar<std::uint32_t>(robe, name.c_str(), RefOf(softTemplate));
        }
    }
    void TearDown() override
    {
        skirtChannels.reset();
        robeChannels.reset();
        AttackObjectTest::TearDown();
    }
    OBJ_GameObject* SoftBody(int slot) { return ObjectOf(GetAt(AI_InstanceOfObject(robe), R::mao_SoftBody, slot)); }
    OBJ_GameObject* Skirt() { return ObjectOf(var<std::uint32_t>(robe, "mo_Skirt")); }
    // Online, then the online track makes the clothing.
    void Dress()
    {
        R::fn_State_Set(RefOf(robe), R::kOnline);
        Frame();
        ASSERT_EQ(var<std::int32_t>(robe, "mi_Robe_State"), R::kCreated);
    }

    OBJ_GameObject* robe = nullptr;
    OBJ_GameObject* bone = nullptr;
    OBJ_GameObject* skirtTemplate = nullptr;
    OBJ_GameObject* clothRoot = nullptr;
    std::unique_ptr<ChannelObjects> robeChannels;
    std::unique_ptr<ChannelObjects> skirtChannels;
};

TEST_F(ClothingTest, OnlineTheRobeMakesItsClothingInTheFixedOrderAndHangsTheSkirtOnItsBone)
{
    R::fn_State_Set(RefOf(robe), R::kOnline);
    EXPECT_EQ(var<std::uint32_t>(robe, "mo_RobeChannel"), RefOf(bone));
    EXPECT_EQ(var<std::uint32_t>(robe, "mo_ClothRoot"), RefOf(clothRoot));
    EXPECT_EQ(var<std::int32_t>(robe, "mi_Robe_StateCopy"), R::kOnline);
    Frame();
    EXPECT_EQ(var<std::int32_t>(robe, "mi_Robe_State"), R::kCreated);
    OBJ_GameObject* skirt = Skirt();
    ASSERT_NE(skirt, nullptr);
    EXPECT_NE(skirt, skirtTemplate);
    EXPECT_EQ(AI_Obj_GetFatherOrNull(skirt), bone) << "hung on the robe's bone";
    const int templateOfSlot[12] = {3, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2, 4};
    for (int slot = 0; slot < 12; ++slot)
    {
        SCOPED_TRACE(slot);
        OBJ_GameObject* body = SoftBody(slot);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(body->matrices[0].m[0][3], 1.0f + 0.1f * static_cast<float>(templateOfSlot[slot]), 1e-5f);
        EXPECT_EQ(body->secondFlags & kUpdateOff, 0u) << "enabled";
    }
    const std::uint32_t objects = ObjectCount();
    R::fn_State_Set(RefOf(robe), R::kCreated);
    EXPECT_EQ(ObjectCount(), objects) << "the same mode twice does nothing";
}

TEST_F(ClothingTest, TheClothRootFollowsTheRobesBone)
{
    R::fn_State_Set(RefOf(robe), R::kOnline);
    AI_RaiseEvent(robe, kEventStart);
    ASSERT_TRUE(Runs(robe, 4));
    AI_Obj_SetPosition(bone, {3.0f, 1.0f, 2.0f});
    Frame();
    EXPECT_EQ(PositionOfObject(clothRoot).x, 3.0f);
    EXPECT_EQ(PositionOfObject(clothRoot).z, 2.0f);
}

// Offline disables the soft bodies and stops every track; the end from offline does not go offline again
// (track 4, switched on again by hand, keeps running) and destroys skirt and soft bodies.
TEST_F(ClothingTest, TheEndFromOfflineDestroysTheClothingWithoutASecondOfflineSetUp)
{
    Dress();
    R::fn_State_Set(RefOf(robe), R::kOffline);
    EXPECT_NE(SoftBody(0)->secondFlags & kUpdateOff, 0u);
    EXPECT_FALSE(Runs(robe, 2));
    AI_RaiseEvent(robe, kEventStart);
    ASSERT_TRUE(Runs(robe, 4));
    OBJ_GameObject* skirt = Skirt();
    OBJ_GameObject* first = SoftBody(0);
    R::fn_State_Set(RefOf(robe), R::kDestroyed);
    EXPECT_TRUE(Runs(robe, 4));
    EXPECT_TRUE(AI_Obj_WasDestroyed(skirt));
    EXPECT_TRUE(AI_Obj_WasDestroyed(first));
    EXPECT_EQ(Skirt(), nullptr);
    EXPECT_EQ(var<std::uint32_t>(robe, "mo_ClothRoot"), kNoObject);
    EXPECT_EQ(SoftBody(11), nullptr);
    EXPECT_EQ(var<std::int32_t>(robe, "mi_Robe_State"), R::kDestroyed);
}

// A destruction that does not go on (the robe's own object answers 6) stops the end there.
TEST_F(ClothingTest, TheEndStopsAtARefusedDestruction)
{
    Dress();
    SetAt(AI_InstanceOfObject(robe), R::mao_SoftBody, 3, RefOf(robe));
    OBJ_GameObject* before = SoftBody(2);
    OBJ_GameObject* after = SoftBody(4);
    R::fn_Destroy(RefOf(robe));
    EXPECT_TRUE(AI_Obj_WasDestroyed(before));
    EXPECT_EQ(SoftBody(2), nullptr);
    EXPECT_EQ(SoftBody(4), after) << "the objects after the refused one stay";
    EXPECT_FALSE(AI_Obj_WasDestroyed(after));
}

TEST_F(ClothingTest, WithoutASkirtTheSoftBodiesAreMadeButNotBound)
{
    setVar<std::uint32_t>(robe, "mo_Clothing_Skirt_Template", 0u);
    Dress();
    EXPECT_TRUE(Reported("Enemies::CrowMaster : Cloting (skirt) template not set"));
    EXPECT_EQ(Skirt(), nullptr);
    R::fn_SoftBody_Disable(RefOf(robe));
    R::fn_SoftBody_Enable(RefOf(robe));
    for (int slot = 0; slot < 12; ++slot)
    {
        ASSERT_NE(SoftBody(slot), nullptr);
        EXPECT_NE(SoftBody(slot)->secondFlags & kUpdateOff, 0u) << "no skirt: not enabled";
    }
}

// A skirt removed before its robe: the robe forgets it (its later end acts on nothing gone); a skirt of
// another owner goes to the CrowMaster's release.
TEST_F(ClothingTest, ASkirtRemovedBeforeItsRobeIsForgottenByTheRobe)
{
    Dress();
    OBJ_GameObject* skirt = Actor(S::kModel, false);
    S::fn_Setup(RefOf(skirt), RefOf(robe));
    setVar<std::uint32_t>(robe, "mo_Skirt", RefOf(skirt));
    AI_RaiseEvent(skirt, kEventRemoval);
    EXPECT_EQ(Skirt(), nullptr);
    EXPECT_EQ(Get(AI_InstanceOfObject(skirt), S::o_Owner), kNoObject);
    AI_Obj_Destroy(skirt);
    R::fn_State_Set(RefOf(robe), R::kDestroyed);
    EXPECT_EQ(var<std::int32_t>(robe, "mi_Robe_State"), R::kDestroyed);

    OBJ_GameObject* other = Actor(S::kModel, false);
    OBJ_GameObject* crowMaster = Actor(scripts::CrowMaster::kModel, false);
    Set(AI_InstanceOfObject(crowMaster), scripts::CrowMaster::mo_Clothing_Skirt, RefOf(other));
    S::fn_Setup(RefOf(other), RefOf(crowMaster));
    AI_RaiseEvent(other, kEventRemoval);
    EXPECT_EQ(Get(AI_InstanceOfObject(crowMaster), scripts::CrowMaster::mo_Clothing_Skirt), kNoObject)
        << "the CrowMaster forgets its skirt";
    S::fn_Setup(RefOf(other), kNoObject);
    EXPECT_TRUE(Reported("Brute_Foot->fn_Setup : invalid o_Owner!"));
}

} // namespace
