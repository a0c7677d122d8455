// The Brute's foot and knee objects: following their bones, leaving the actor manager, telling the Brute.
#include "tests/scripts/enemies/brute/brute_fixture.h"

#include "engine/ai/natives/aiobjlifecycle.h"

#include <gtest/gtest.h>

using namespace brute_fixture;

namespace
{

// Checks the foot and knee objects that a Brute sets up at its start: where they sit relative to
// the bones, and how they and the Brute let go of each other. The skeleton's channel objects are
// placed by hand before the start, so expected positions follow from simple sums. A part knows its
// Brute through o_Owner and its bone through o_Father, while the Brute names its parts in its own
// block. The tests cut one of these links or remove one side, then check the other side and the
// actor manager's list.
class BruteFootTest : public BruteTest
{
protected:
    void SetUp() override
    {
        BruteTest::SetUp();
        AI_Obj_SetPosition(bruteObject, {3.0f, 0.0f, 0.0f});
        // The two foot bones differ in height, 0.4 and 0.6, so a part that followed the wrong side
        // would show in its z.
        AI_Obj_SetPosition(channelObjects->Of(4), {3.0f, 0.3f, 0.4f});
        AI_Obj_SetPosition(channelObjects->Of(5), {3.0f, -0.3f, 0.6f});
        AI_Obj_SetPosition(channelObjects->Of(6), {3.1f, 0.3f, 1.8f});
        AI_Obj_SetPosition(channelObjects->Of(7), {3.1f, -0.3f, 1.8f});
        Start();
        // The parts take their places from the bones while frames run, so positions are read only
        // after these.
        Frames(2);
        b = Block();
    }
    // Looks the handle up in the block at the time of the call. A test that needs the object after
    // its removal must fetch it beforehand.
    OBJ_GameObject* Part(scripts::Var<ObjRef> part) { return ObjectOf(Get(b, part)); }

    AI_Instance* b = nullptr;
};

TEST_F(BruteFootTest, FeetFollowTheirBonesAndKneesSitBelowTheFootOfTheirSide)
{
    // The Brute's X axis is the world's: the offset's x moves along it, its y never.
    const MATH_Vector left = PositionOf(Get(b, B::mo_LeftFoot));
    // The left foot sits at its bone plus 0.2 along x and minus 0.5 along z: 3.0 + 0.2 = 3.2 and
    // 0.4 - 0.5 = -0.1.
    EXPECT_NEAR(left.x, 3.2f, 1e-4f);
    EXPECT_NEAR(left.y, 0.3f, 1e-4f);
    EXPECT_NEAR(left.z, -0.1f, 1e-4f);
    const MATH_Vector right = PositionOf(Get(b, B::mo_RightFoot));
    // The x offset changes sign with the side: 3.0 - 0.2 = 2.8, and 0.6 - 0.5 = 0.1 for the
    // height.
    EXPECT_NEAR(right.x, 2.8f, 1e-4f);
    EXPECT_NEAR(right.z, 0.1f, 1e-4f);
    const MATH_Vector knee = PositionOf(Get(b, B::mo_RightKnee));
    EXPECT_NEAR(knee.x, 2.9f, 1e-4f);
    EXPECT_NEAR(knee.y, -0.3f, 1e-4f);
    // The height comes from the foot bone at 0.6, not from the bones placed at 1.8.
    EXPECT_NEAR(knee.z, 0.1f, 1e-4f) << "0.5 below the right foot bone";
}

TEST_F(BruteFootTest, ADestroyedFootLeavesTheListAndItsBrute)
{
    // The count must be known to be 2 first, or the 1 after the removal would prove nothing.
    ASSERT_EQ(Listed(), 2);
    OBJ_GameObject* left = Part(B::mo_LeftFoot);
    AI_Obj_Destroy(left);
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(Get(b, B::mo_LeftFoot), kNoObject);
    EXPECT_EQ(Listed(), 1);
    EXPECT_NE(Get(b, B::mo_RightFoot), kNoObject);
}

TEST_F(BruteFootTest, AFootWhoseOwnerIsGoneStillLetsGoOfItsBoneAndTheList)
{
    OBJ_GameObject* right = Part(B::mo_RightFoot);
    AI_Instance* foot = AI_InstanceOfObject(right);
    // Only the foot's link is cut; the Brute still names the foot, which the last check relies on.
    Set(foot, BF::o_Owner, kNoObject);
    const MATH_Vector before = PositionOf(RefOf(right));
    // Moves the bone far away, so a foot that still followed it would be seen to jump.
    AI_Obj_SetPosition(channelObjects->Of(5), {1.0f, 1.0f, 1.0f});
    Frame();
    EXPECT_FLOAT_EQ(PositionOf(RefOf(right)).x, before.x) << "without an owner it stays";
    // The event is raised directly, so the foot object stays readable afterwards.
    AI_RaiseEvent(right, kEventRemoval);
    EXPECT_EQ(Get(foot, BF::o_Father), kNoObject);
    EXPECT_EQ(Listed(), 1);
    EXPECT_NE(Get(b, B::mo_RightFoot), kNoObject) << "no owner was told";
}

TEST_F(BruteFootTest, ABadPartIndexIsReportedAndNothingForgotten)
{
    m_diagnostics.clear();
    // One index above and one below the four parts, so both ends of the range are tried.
    for (const std::int32_t index : {4, -1})
    {
        B::fn_Setup_OnFootDestroy(brute, index);
    }
    EXPECT_EQ(ReportCount("Enemy_Brute::fn_Setup_OnFootDestroy: Invalid body part ID to destroy"), 2);
    for (const auto part : {B::mo_LeftFoot, B::mo_RightFoot, B::mo_LeftKnee, B::mo_RightKnee})
    {
        EXPECT_NE(Get(b, part), kNoObject);
    }
}

TEST_F(BruteFootTest, TheFootSetUpReportsEmptyOwnersFathersAndIndicesFromSix)
{
    OBJ_GameObject* part = Actor(BF::kModel, false);
    m_diagnostics.clear();
    // One call with three bad arguments gives three reports: an early one does not stop the later
    // checks, and the index is stored in spite of its report.
    BF::fn_Setup(RefOf(part), kNoObject, kNoObject, 6, {1.0f, 2.0f, 3.0f});
    EXPECT_TRUE(Reported("Brute_Foot->fn_Setup : invalid o_Owner!"));
    EXPECT_TRUE(Reported("Brute_Foot->fn_Setup : invalid o_Father!"));
    EXPECT_TRUE(Reported("Brute_Foot->fn_Setup : i_Foot must be either 0 (Left foot) or 1 (Right foot)"));
    EXPECT_EQ(Get(AI_InstanceOfObject(part), BF::i_Foot), 6) << "stored all the same";
    m_diagnostics.clear();
    BF::fn_Setup(RefOf(part), brute, brute, 4, {});
    EXPECT_TRUE(m_diagnostics.empty()) << "4 and 5 pass";
}

TEST_F(BruteFootTest, AHitOnAFootReachesItsBrute)
{
    Frames(20);
    // The puppet stands at x 0 looking along x, towards the Brute at x 3.
    AI_Obj_SetPosition(Puppet(), {0.0f, 0.0f, 0.5f});
    AI_Obj_SetSightAndUp(Puppet(), {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    AI_Message hurt{};
    hurt.id = 1;
    hurt.sender = RefOf(Puppet());
    hurt.f1 = 20.0f;
    hurt.i1 = 1 << 11;
    std::int32_t out = -1;
    Combat_Manager::fni_ActorInteraction_Hurt(manager, &out, Get(b, B::mo_LeftFoot), hurt);
    EXPECT_EQ(out, 1);
    // The damage is read from the Brute's block, which shows that the foot handed the hit on.
    EXPECT_EQ(Get(b, B::mi_FootHP), 430);
    Set(AI_InstanceOfObject(Part(B::mo_LeftFoot)), BF::o_Owner, kNoObject);
    m_diagnostics.clear();
    // Called on the foot itself, without the manager. The output still holds 1 from the first hit,
    // so the 0 must have been written by this call.
    BF::fni_MSG_HitActor(Get(b, B::mo_LeftFoot), &out, hurt);
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(Reported("Enemies_Brute_Foot::fni_MSG_HitActor: invalid owner"));
}

} // namespace

namespace
{

// A foot, then a victim, then the Brute itself removed while the Brute fights: nothing of it is left and
// nothing it names is read after its removal.
TEST_F(BruteFootTest, AFootTheVictimAndThenTheBruteRemovedMidFightLeaveNothing)
{
    Frames(20);
    // A run-time object, freed when it is destroyed.
    OBJ_GameObject* victim = AI_Obj_Duplicate(Plain(), {5.0f, 0.0f, 0.0f}, nullptr);
    ASSERT_NE(victim, nullptr);
    Set(b, B::mo_Victim, RefOf(victim));
    Set(b, B::mo_Enemy, kMainActor);
    // The foot goes first and frames run afterwards, so the Brute has to carry on fighting with
    // one part missing.
    AI_Obj_Destroy(Part(B::mo_RightFoot));
    AI_Obj_ClearDestroyedList();
    Frames(5);
    EXPECT_EQ(Get(b, B::mo_RightFoot), kNoObject);
    EXPECT_EQ(Listed(), 1);
    // Collected before the Brute goes, because its removal empties the handles in the block. The
    // right foot is left out, as it is already gone.
    std::vector<OBJ_GameObject*> parts;
    for (const auto part :
         {B::mo_LeftFoot, B::mo_LeftKnee, B::mo_RightKnee, B::mo_Body, B::mo_ForeArm_A, B::mo_ForeArm_B})
    {
        parts.push_back(Part(part));
    }
    AI_Obj_Destroy(victim);
    AI_Obj_ClearDestroyedList();
    Frames(5);
    EXPECT_EQ(Get(b, B::mo_Victim), kNoObject) << "the removed victim is forgotten";
    // The engine raises the removal event on a Brute that leaves the world.
    AI_RaiseEvent(bruteObject, kEventRemoval);
    AI_Obj_ClearDestroyedList();
    // The block is still read after the event, so the removal leaves the Brute's own object in
    // place.
    EXPECT_EQ(Get(b, B::mi_Mode), 5);
    EXPECT_EQ(Listed(), 0) << "the left foot left the actor manager's list with the Brute";
    EXPECT_EQ(Get(b, B::mo_LeftFoot), kNoObject);
    for (OBJ_GameObject* part : parts)
    {
        // The pointers serve only to ask for a handle, and that handle must no longer lead to an
        // object.
        EXPECT_FALSE(ObjectOf(RefOf(part))) << "every part destroyed with the Brute";
    }
}

} // namespace
