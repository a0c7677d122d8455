// The owned effect: the stop message lets a generated effect live 10.6 s more; its teardown asks the
// combat manager to drop its owner's and its father's references; the owner word and its release.
#include "scripts/enemies/coordination/enemies_ownedfx.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/kit/vars.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace scripts;

namespace enemies_ownedfx_test
{
namespace O = scripts::Enemies_OwnedFX;
// Both the frame length and the divisor that turns seconds into a number of frames, so changing it
// also moves the 10.4 s and four-frame windows below.
constexpr float kStep = 0.1f;
constexpr std::uint32_t kGenerated = 0x20000;

// The requests Drop recorded, as pairs of the actor asked and the object to drop. It is global
// because a dispatch row holds a plain function, which can't capture a test's state.
std::vector<std::pair<OBJ_GameObject*, OBJ_GameObject*>> g_dropped;
void Drop(ObjRef actor, ObjRef object)
{
    g_dropped.emplace_back(ObjectOf(actor), ObjectOf(object));
}
// The key is that of the model the owner is loaded with, so a removal request for the owner lands
// in Drop.
constexpr DispatchRow<Combat_Manager::ReferenceFn> kDropRows[] = {{fighter_models::kTestFighter.key, Drop}};

constexpr std::uint32_t kEffectKey = 0x5C001E30;
constexpr std::uint32_t kOwnerKey = 0x5C001E31;

class OwnedFxTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The list outlives each test, so it is emptied before the next one counts.
        g_dropped.clear();
    }
    void Load()
    {
        // The effect needs a message queue because the stop reaches it as a message; the owner is
        // never sent one.
        LoadScene({{.key = kEffectKey, .model = &O::kModel, .messageQueue = true},
                   {.key = kOwnerKey, .model = &fighter_models::kTestFighter}});
    }
    // A generated copy of the placed effect, as an enemy makes its own: the world frees it.
    OBJ_GameObject* Duplicate()
    {
        OBJ_GameObject* copy = AI_Obj_Duplicate(Placed(kEffectKey), {}, nullptr);
        // EXPECT and not ASSERT: a fatal assertion can't be used in a function that returns a
        // value. The tests therefore assert the pointer again before using it.
        EXPECT_NE(copy, nullptr);
        if (copy)
        {
            EXPECT_NE(copy->identityFlags & kGenerated, 0u);
        }
        return copy;
    }
    static float StopTime(OBJ_GameObject* effect) { return Get(AI_InstanceOfObject(effect), O::mf_StopTime); }
    static ObjRef Owner(OBJ_GameObject* effect) { return Get(AI_InstanceOfObject(effect), O::mo_Owner); }
};

TEST_F(OwnedFxTest, TheStopLetsAGeneratedEffectLiveTenPointSixSecondsOnly)
{
    Load();
    OBJ_GameObject* effect = Duplicate();
    ASSERT_NE(effect, nullptr);
    OBJ_GameObject* placed = Placed(kEffectKey);
    Frame(kStep);
    for (OBJ_GameObject* object : {effect, placed})
    {
        // 574 stands for a message that isn't the stop code. It takes the same path, so a zero
        // stop time afterwards shows that the code is compared.
        AI_Msg_SendId(object, 2, 574);
    }
    Frame(kStep);
    EXPECT_EQ(StopTime(effect), 0.0f) << "only the stop code starts the expiry";
    for (OBJ_GameObject* object : {effect, placed})
    {
        AI_Msg_SendId(object, 2, O::kStopCode);
    }
    Frame(kStep);
    const float stop = StopTime(effect);
    EXPECT_GT(stop, 0.0f);
    // The division is truncated to whole frames, so this covers at most 10.4 s and stays short of
    // the 10.6 s.
    Frames(static_cast<int>(10.4f / kStep), kStep);
    EXPECT_FALSE(AI_Obj_WasDestroyed(effect)) << "its particles die out first";
    // Four more frames add 0.4 s, which carries the clock past 10.6 s.
    Frames(4, kStep);
    EXPECT_TRUE(AI_Obj_WasDestroyed(effect));
    EXPECT_FALSE(AI_Obj_WasDestroyed(placed)) << "an object the level placed is never destroyed";
}

TEST_F(OwnedFxTest, ATornDownEffectAsksItsOwnerToDropIt)
{
    // The row has to be in the table when the effect is torn down, so the local lives to the end
    // of the test.
    TestRows drop(Combat_Manager::ReferenceRemovalTable(), kDropRows);
    Load();
    OBJ_GameObject* owner = Placed(kOwnerKey);
    OBJ_GameObject* effect = Duplicate();
    ASSERT_NE(effect, nullptr);
    Enemies::fn_SetOwner(RefOf(effect), RefOf(owner));
    EXPECT_EQ(Owner(effect), RefOf(owner));
    AI_Obj_Destroy(effect);
    AI_Obj_ClearDestroyedList();
    // One request only, read after the destroy and the clearing of the destroyed list have both
    // run.
    ASSERT_EQ(g_dropped.size(), 1u);
    EXPECT_EQ(g_dropped[0].first, owner);
    EXPECT_EQ(g_dropped[0].second, effect);
}

TEST_F(OwnedFxTest, TheOwnerIsReleasedOnlyByTheObjectItDesignates)
{
    OpenScene({&O::kModel});
    OBJ_GameObject* effect = Actor(O::kModel);
    OBJ_GameObject* main = Puppet();
    OBJ_GameObject* other = Plain();
    // One release: the owner word set first, the reference handed to the release, and the owner
    // word expected afterwards.
    struct Case
    {
        const char* name;
        ObjRef owner;
        ObjRef released;
        ObjRef after;
    };
    // The main actor can be named by its slot or by its object's own reference. The two middle
    // rows mix both forms, so the release must compare the objects designated and not the raw
    // words.
    const Case cases[] = {
        {"another object", RefOf(main), RefOf(other), RefOf(main)},
        {"the owner", RefOf(main), RefOf(main), kNoObject},
        {"the main actor's slot for its object", kMainActor, RefOf(main), kNoObject},
        {"its object for the main actor's slot", RefOf(main), kMainActor, kNoObject},
        {"no owner", kNoObject, RefOf(main), kNoObject},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Setting the owner anew keeps the previous row's release from carrying over.
        Enemies::fn_SetOwner(RefOf(effect), c.owner);
        Enemies::fn_ReleaseOwner(RefOf(effect), c.released);
        EXPECT_EQ(Owner(effect), c.after);
    }
}

} // namespace enemies_ownedfx_test
