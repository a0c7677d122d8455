// What other models ask of a Brute and its feet: the set-ups the combat manager gives (empty ones ignored,
// at most five weapons), the head's place and look, the hot spots, and a foot's index and owner.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "scripts/camera/objectvectors.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

using BruteServicesTest = BruteTest;

// Asks a Brute the questions other models put to it and checks each answer against the object it
// should come from. The set-up calls and the hot spots work on a Brute that has not been started,
// while the feet and the head need Start and two frames, because the parts are built in the first
// behaviour turn. The camera test goes through the camera's own function to see which sight it
// takes.
TEST_F(BruteServicesTest, TheSetUpsIgnoreEmptyObjectsAndASixthWeapon)
{
    AI_Instance* b = Block();
    const ObjRef spawner = RefOf(Plain());
    B::fn_Setup_Spawner(brute, spawner);
    // The empty object comes second, so a call that stored it would wipe the spawner just given.
    B::fn_Setup_Spawner(brute, kNoObject);
    EXPECT_EQ(Get(b, B::mo_Spawner), spawner);
    const ObjRef location = RefOf(Plain());
    B::fn_Setup_Location(brute, location);
    B::fn_Setup_Location(brute, kNoObject);
    EXPECT_EQ(Get(b, B::mo_Location), location);
    ObjRef weapons[6];
    for (ObjRef& w : weapons)
    {
        w = RefOf(Plain());
        // The sixth call finds all five entries taken and must leave them as they are.
        B::fn_Setup_Weapon(brute, w);
    }
    for (std::int32_t i = 0; i < 5; ++i)
    {
        EXPECT_EQ(GetAt(b, B::mao_Weapons, i), weapons[i]) << i;
    }
    // Opens a gap in the middle: the refused sixth weapon now lands in entry 2, so the search runs
    // from the front and does not append.
    SetAt(b, B::mao_Weapons, 2, kNoObject);
    B::fn_Setup_Weapon(brute, weapons[5]);
    EXPECT_EQ(GetAt(b, B::mao_Weapons, 2), weapons[5]) << "the first free entry takes the next one";
}

TEST_F(BruteServicesTest, TheHotSpotsAndTheFeetAnswerFromTheBrutesOwnObjects)
{
    ObjRef spot = kNoObject;
    B::fno_HotSpot_Get(brute, &spot, 8);
    EXPECT_EQ(spot, RefOf(channelObjects->Of(8)));
    // The variable still holds the object from channel 8, so an unknown spot has to write the
    // empty reference, not just return.
    B::fno_HotSpot_Get(brute, &spot, 55);
    EXPECT_EQ(spot, kNoObject);
    EXPECT_TRUE(Reported("Could not find Hot Spot"));
    Start();
    Frames(2);
    AI_Instance* b = Block();
    const ObjRef left = Get(b, B::mo_LeftFoot);
    ASSERT_NE(left, kNoObject);
    std::int32_t foot = -1;
    ObjRef owner = kNoObject;
    BF::fni_GetFoot(left, &foot);
    BF::fno_GetOwner(left, &owner);
    EXPECT_EQ(owner, brute);
    EXPECT_EQ(foot, Get(AI_InstanceOfObject(ObjectOf(left)), BF::i_Foot));
    MATH_Vector head{};
    B::fnv_GetActorInfoVector(brute, &head);
    const MATH_Vector bone = PositionOf(Get(b, B::mo_Bone_Head));
    EXPECT_FLOAT_EQ(head.x, bone.x);
    EXPECT_FLOAT_EQ(head.z, bone.z);
}

TEST_F(BruteServicesTest, TheCameraSeesTheBruteFacingTheWayItsHeadLooks)
{
    Start();
    Frames(2);
    AI_Instance* b = Block();
    OBJ_GameObject* head = ObjectOf(Get(b, B::mo_Bone_Head));
    ASSERT_NE(head, nullptr);
    AI_Obj_SetSightAndUp(head, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    MATH_Vector facing{};
    scripts::camera::fnv_GetFacing(brute, &facing);
    // The head's sight is turned round: it looks along +y, so the facing has y = -1.
    EXPECT_NEAR(facing.y, -1.0f, 1e-5f) << "minus the head's sight";
    // Takes the head away to reach the fallback, where the sight is used as it is: +x stays +1.
    Set(b, B::mo_Bone_Head, kNoObject);
    AI_Obj_SetSightAndUp(bruteObject, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    scripts::camera::fnv_GetFacing(brute, &facing);
    EXPECT_NEAR(facing.x, 1.0f, 1e-5f) << "without a head, the Brute's own sight";
}

} // namespace
