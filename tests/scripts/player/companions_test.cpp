// The small models beside the player in a scene with a main actor: the camera-slot user in and out of the
// player's camera slots, the action pack's lend and unload leaving the main actor's kit as it was, the
// followers made once and dropped from every slot, the update mirror, and the attachment model without a
// channel.
#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_vars.h"
#include "scripts/kit/vars.h"
#include "scripts/player/actionpack_model.h"
#include "scripts/player/attach_model.h"
#include "scripts/player/cameraslotuser.h"
#include "scripts/player/cameraslotuser_model.h"
#include "scripts/player/mirror.h"
#include "scripts/player/mirror_model.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_actorcomm.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/channel_objects.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace scripts;

namespace companions_test
{
constexpr std::int32_t kOutOfUpdate = 0x200000;

// A follower: its owner word at byte 8.
constexpr VarRow kFollowerVars[] = {{"unused", type::Int, 0}, {"mo_FollowerOwner", type::Object, 8}};
// The owner reference starts at byte 8 and takes 4 bytes, which makes the block 12 bytes long.
constexpr ModelDescription kFollower = {
    .name = "Follower",
    .key = kOwnKeyFirst + 0x8A,
    .variablesKey = kOwnVariablesFirst + 0x8A,
    .blockSize = 12,
    .vars = kFollowerVars,
    .keys = {},
    .data = {},
};
constexpr VarRow kMainVars[] = {{"unused", type::Int, 0}};
constexpr ModelDescription kMainActor = {
    .name = "MainActor",
    .key = kOwnKeyFirst + 0x8B,
    .variablesKey = kOwnVariablesFirst + 0x8B,
    .blockSize = 4,
    .vars = kMainVars,
    .keys = {},
    .data = {},
};

// The combat manager's reference keeper, whose block keeps linked objects in the followers' slots, and the
// model of the objects it drops.
constexpr VarRow kKeeperVars[] = {{"mao_Followers", type::Object, 16, Storage::PlainRun, 6}};
// The six references fill bytes 16 to 39 of the block, so the slots are numbered 0 to 5.
constexpr ModelDescription kReferenceKeeper = {
    .name = "ReferenceKeeper",
    .key = 0x3200E5AE,
    .variablesKey = kOwnVariablesFirst + 0xE10,
    .blockSize = 68,
    .vars = kKeeperVars,
    .keys = {},
    .data = {},
};
// It has the same variables as kFollower, so the model's key is what tells a linked object from a
// follower.
constexpr ModelDescription kLinkedObject = {
    .name = "LinkedObject",
    .key = 0x1301911F,
    .variablesKey = kOwnVariablesFirst + 0xE11,
    .blockSize = 12,
    .vars = kFollowerVars,
    .keys = {},
    .data = {},
};

// Builds a scene with a main actor and the interface object that owns the player's camera slots.
// Most tests fill an actor's variables first and then run one frame or call one function, since
// that is when the variables are read.
class CompanionsTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&CameraSlotUser::kModel, &ActionPack::kModel, &Mirror::kModel, &Attach::kModel, &kFollower,
                   &kMainActor, &Global::kModel, &kReferenceKeeper, &kLinkedObject},
                  {Global::kObjectKey});
        m_global = QuietActor(Global::kModel);
        // The slot users look the interface object up by this key, so it is mapped before a test
        // makes one.
        MapObject(Global::kObjectKey, m_global);
        m_previousWorld = WOR_CurrentWorld;
        WOR_CurrentWorld = World(); // where duplicates are made
        // The main actor carries the animated flag because the action pack test gives it an action
        // kit.
        m_main = Actor(kMainActor, false, OBJ_ID_ANIMATED);
        AI_Glob_SetObject(m_main, 0);
    }
    void TearDown() override
    {
        WOR_CurrentWorld = m_previousWorld;
        ScriptTest::TearDown();
    }
    // Entries 0 and 1 of the interface object's slot table.
    std::vector<ObjRef> Slots(Array<ObjRef> table) const
    {
        // Reads the tables straight from the interface object's instance, so the checks do not
        // depend on the functions under test. The result is in index order, which the expected
        // lists rely on.
        const AI_Instance* global = AI_InstanceOfObject(m_global);
        return {GetAt(global, table, 0), GetAt(global, table, 1)};
    }
    static bool OutOfUpdate(OBJ_GameObject* object) { return (AI_Obj_GetControlFlags(object) & kOutOfUpdate) != 0; }

    OBJ_GameObject* m_main = nullptr;
    OBJ_GameObject* m_global = nullptr;
    WOR_World* m_previousWorld = nullptr;
};

TEST_F(CompanionsTest, ACameraSlotUserRegistersInBothSlotsSleepsAndUnregistersFromThem)
{
    OBJ_GameObject* user = Actor(CameraSlotUser::kModel);
    // The two indices differ, so a mix-up of table A and table B would show in the lists below.
    setVar<std::int32_t>(user, "mi_SlotA", 1);
    setVar<std::int32_t>(user, "mi_SlotB", 0);
    Frame();
    const ObjRef self = RefOf(user);
    EXPECT_EQ(Slots(Global::mao_PlayerSlotA), (std::vector<ObjRef>{kNoObject, self}));
    EXPECT_EQ(Slots(Global::mao_PlayerSlotB), (std::vector<ObjRef>{self, kNoObject}));
    EXPECT_NE(user->secondFlags & 0x400000u, 0u) << "deactivated";

    // Its removal (event 6, 0x3300F1AD) takes it out, so that no slot names a removed object.
    AI_RaiseEvent(user, kEventRemoval);
    EXPECT_EQ(Slots(Global::mao_PlayerSlotA), (std::vector<ObjRef>{kNoObject, kNoObject}));
    EXPECT_EQ(Slots(Global::mao_PlayerSlotB), (std::vector<ObjRef>{kNoObject, kNoObject}));
}

TEST_F(CompanionsTest, ASlotIndexOfMinusOneLeavesThatTableAlone)
{
    OBJ_GameObject* other = Plain();
    // Entry 0 is taken by another object first. If -1 were treated as an index or as entry 0, this
    // object would be lost.
    Global::fn_SetPlayerSlotA(RefOf(m_global), 0, RefOf(other));
    OBJ_GameObject* user = Actor(CameraSlotUser::kModel, false);
    setVar<std::int32_t>(user, "mi_SlotA", -1);
    setVar<std::int32_t>(user, "mi_SlotB", 2); // the user hands it on; the table ignores it
    // Called directly, without a frame, so registration is the only thing that can have changed
    // the tables.
    CameraSlotUser::fn_RegisterSlots(RefOf(user));
    EXPECT_EQ(Slots(Global::mao_PlayerSlotA), (std::vector<ObjRef>{RefOf(other), kNoObject}));
    EXPECT_EQ(Slots(Global::mao_PlayerSlotB), (std::vector<ObjRef>{kNoObject, kNoObject}));
}

TEST_F(CompanionsTest, AnActionPackLendsItsActionsAndTakesOnlyThoseBack)
{
    TestActionKit mainKit(m_main);
    // The main actor has action 7 and the pack has action 5. The numbers do not overlap, so a lent
    // action can be told from an own one.
    mainKit.Define(7);
    OBJ_GameObject* pack = Actor(ActionPack::kModel, true, OBJ_ID_ANIMATED);
    TestActionKit packKit(pack);
    packKit.Define(5);
    Frame();
    // The same pointer, not a copy: the action still belongs to the pack. The main actor therefore
    // has to lose it before the pack goes.
    EXPECT_EQ(mainKit.Slot(5), packKit.Slot(5));
    // Kept to show later that the unload leaves the main actor's own action in place, as the very
    // same object.
    ACT_Action* own = mainKit.Slot(7);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(AI_Obj_TestExtendedBits(pack, 0x4000), 0);
    // A restore goes back to the initial actions, so the lent ones must be part of what it goes
    // back to, or they would vanish here.
    AI_Act_RestoreInitAction(m_main);
    EXPECT_EQ(mainKit.Slot(5), packKit.Slot(5)) << "the lent actions survive a restore";

    AI_RaiseEvent(pack, kEventRemoval);
    EXPECT_EQ(mainKit.Slot(5), nullptr);
    EXPECT_EQ(mainKit.Slot(7), own);
    // Restoring once more after the unload covers the case where the initial actions no longer
    // include the pack's.
    AI_Act_RestoreInitAction(m_main);
}

TEST_F(CompanionsTest, FollowersAreMadeOnceBoundAndDroppedFromEverySlot)
{
    OBJ_GameObject* pattern = Actor(kFollower, false, OBJ_ID_AI); // a copy takes its instance
    // The mirror serves as the owner because its block has the template and follower runs that
    // these functions work on.
    OBJ_GameObject* owner = Actor(Mirror::kModel, false);
    AI_Instance* block = AI_InstanceOfObject(owner);
    constexpr auto templates = RunOf<std::uint32_t>(Mirror::kVars, "mao_FollowerTemplates");
    constexpr auto followers = RunOf<std::uint32_t>(Mirror::kVars, "mao_Followers");
    // Only entry 1 gets a template, so entry 0 shows what happens to an empty one.
    SetAt(block, templates, 1, RefOf(pattern));
    Talvan::fn_SetupFollowers(RefOf(owner));
    const ObjRef made = GetAt(block, followers, 1);
    ASSERT_NE(made, kNoObject);
    // The follower is a new object; the template itself is not put in the slot.
    EXPECT_NE(made, RefOf(pattern));
    // Binding means that the follower's own instance names its owner.
    EXPECT_EQ(Get(InstanceOf(made), VarOf<std::uint32_t>(kFollowerVars, "mo_FollowerOwner")), RefOf(owner));
    EXPECT_EQ(GetAt(block, followers, 0), kNoObject) << "no template, no follower";
    Talvan::fn_SetupFollowers(RefOf(owner));
    EXPECT_EQ(GetAt(block, followers, 1), made) << "a second set-up only binds again";

    // The same follower is put in a second slot by hand, so a release that stopped at the first
    // match would leave this one behind.
    SetAt(block, followers, 4, made);
    Talvan::fn_ReleaseFollower(RefOf(owner), made);
    EXPECT_EQ(GetAt(block, followers, 1), kNoObject);
    EXPECT_EQ(GetAt(block, followers, 4), kNoObject);
    EXPECT_NE(ObjectOf(made), nullptr) << "the follower itself stays";
}

// The combat manager drops a linked object off its reference keeper: every slot that holds one of the linked
// model is emptied; an object of another model stays where it is.
TEST_F(CompanionsTest, TheReferenceKeeperDropsALinkedObjectFromEverySlotButKeepsOthers)
{
    OBJ_GameObject* keeper = Actor(kReferenceKeeper, false);
    AI_Instance* block = AI_InstanceOfObject(keeper);
    constexpr auto slots = RunOf<std::uint32_t>(kKeeperVars, "mao_Followers");
    const ObjRef linked = RefOf(Actor(kLinkedObject, false));
    const ObjRef other = RefOf(Actor(kFollower, false));
    // The linked object sits in slots 0 and 3, with an empty gap between them, and the other in
    // slot 5, the last one. The search has to go through the whole run.
    SetAt(block, slots, 0, linked);
    SetAt(block, slots, 3, linked);
    SetAt(block, slots, 5, other);
    // The object of the other model is tried first. It is in a slot, so only the check of its
    // model can keep it there.
    Talvan::fn_RemoveLinkedObjectOfModel(RefOf(keeper), other);
    EXPECT_EQ(GetAt(block, slots, 5), other) << "not of the linked model";
    Talvan::fn_RemoveLinkedObjectOfModel(RefOf(keeper), linked);
    EXPECT_EQ(GetAt(block, slots, 0), kNoObject);
    EXPECT_EQ(GetAt(block, slots, 3), kNoObject);
    EXPECT_EQ(GetAt(block, slots, 5), other);
    EXPECT_NE(ObjectOf(linked), nullptr) << "the object itself stays";
}

TEST_F(CompanionsTest, TheMirrorPassesItsUpdateStateToTheObjectsItHolds)
{
    OBJ_GameObject* owner = Actor(Mirror::kModel, false);
    AI_Instance* block = AI_InstanceOfObject(owner);
    std::vector<OBJ_GameObject*> held;
    constexpr auto linked = RunOf<std::uint32_t>(Mirror::kVars, "mao_Linked");
    constexpr auto followers = RunOf<std::uint32_t>(Mirror::kVars, "mao_Followers");
    // The loop takes its length from the run itself, so every slot is filled and a slot that the
    // mirror skips would fail the test.
    for (std::uint32_t i = 0; i < linked.count; ++i)
    {
        held.push_back(Plain());
        SetAt(block, linked, i, RefOf(held.back()));
    }
    for (std::uint32_t i = 0; i < followers.count; ++i)
    {
        held.push_back(Plain());
        SetAt(block, followers, i, RefOf(held.back()));
    }
    // An object that no slot names, to show that the state goes to held objects and not to
    // everything in the scene.
    OBJ_GameObject* notHeld = Plain();
    Mirror::fn_SetActive(RefOf(owner), 0);
    EXPECT_TRUE(OutOfUpdate(owner));
    for (OBJ_GameObject* object : held)
    {
        EXPECT_TRUE(OutOfUpdate(object));
    }
    EXPECT_FALSE(OutOfUpdate(notHeld));
    Mirror::fn_SetActive(RefOf(owner), 1);
    EXPECT_FALSE(OutOfUpdate(owner));
    for (OBJ_GameObject* object : held)
    {
        EXPECT_FALSE(OutOfUpdate(object));
    }
}

TEST_F(CompanionsTest, TheMirrorsStartUpHandsTrack2ToTheMirror)
{
    OBJ_GameObject* owner = Actor(Mirror::kModel);
    AI_Instance* block = AI_InstanceOfObject(owner);
    ASSERT_NE(block->tracks[2].function, nullptr);
    OBJ_GameObject* linked = Plain();
    SetAt(block, RunOf<std::uint32_t>(Mirror::kVars, "mao_Linked"), 0, RefOf(linked));
    // Set against the owner's own state, so the frame has something to correct.
    AI_Obj_SetUpdateDisabled(linked, 1);
    Frame();
    EXPECT_FALSE(OutOfUpdate(linked)) << "the owner is in the update: so is what it holds";
}

TEST_F(CompanionsTest, TheAttachmentModelAttachesNothingWithoutAChannel)
{
    OBJ_GameObject* keeper = Actor(Attach::kModel);
    OBJ_GameObject* object = Plain();
    SetAt(AI_InstanceOfObject(keeper), RunOf<std::uint32_t>(Attach::kVars, "mao_Attached"), 0, RefOf(object));
    // The keeper has no object for channel 51 here, so the attachment has nothing to hang the
    // object on and the object must stay without a father.
    SetAt(AI_InstanceOfObject(keeper), RunOf<std::int32_t>(Attach::kVars, "mai_Channels"), 0, 51);
    Frame();
    EXPECT_EQ(AI_Obj_GetFatherOrNull(object), nullptr);
}

TEST_F(CompanionsTest, TheAttachmentModelKeepsEachObjectOnItsChannelWithItsAxes)
{
    OBJ_GameObject* keeper = Actor(Attach::kModel, true, OBJ_ID_ANIMATED);
    const ChannelObjects channels(keeper, {{51, Plain()}, {60, Plain()}});
    AI_Instance* block = AI_InstanceOfObject(keeper);
    OBJ_GameObject* objects[] = {Plain(), Plain()};
    const int ids[] = {51, 60};
    for (std::int64_t i = 0; i < 2; ++i)
    {
        // The two runs go together by index: object i is attached to the channel named in entry i.
        SetAt(block, RunOf<std::uint32_t>(Attach::kVars, "mao_Attached"), i, RefOf(objects[i]));
        SetAt(block, RunOf<std::int32_t>(Attach::kVars, "mai_Channels"), i, ids[i]);
    }
    // The second object turned a quarter about Z.
    SetAt(block, ArrayOf<MATH_Vector>(Attach::kVars, "mav_AxisX"), 1, MATH_Vector{0.0f, 1.0f, 0.0f});
    SetAt(block, ArrayOf<MATH_Vector>(Attach::kVars, "mav_AxisY"), 1, MATH_Vector{-1.0f, 0.0f, 0.0f});
    SetAt(block, ArrayOf<MATH_Vector>(Attach::kVars, "mav_AxisZ"), 1, MATH_Vector{0.0f, 0.0f, 1.0f});
    Frame();
    EXPECT_EQ(AI_Obj_GetFatherOrNull(objects[0]), channels.Of(51));
    EXPECT_EQ(AI_Obj_GetFatherOrNull(objects[1]), channels.Of(60));
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(objects[1], &x);
    // The turned X axis points along +Y, so its y is 1; an object attached without its axes would
    // give 0.
    EXPECT_NEAR(x.y, 1.0f, 1e-5f);
}

} // namespace companions_test
