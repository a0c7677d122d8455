// The Morvek's companion effect object: its set-up hides and owns its effects, message 7 shows or hides
// them, the facing object keeps turned to the camera, and an object going away clears only its variable.
#include "scripts/enemies/pursuer/morvek_se.h"

#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "pc/render/renderoptions.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_ownedfx_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

using namespace scripts;

namespace morvek_se_test
{
using namespace scripts::Morvek_SE;
// Builds the companion from loose objects and runs its tracks one at a time. It stands at (0, 0,
// 5), and the parking and facing checks are reckoned from there.
class MorvekSETest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kModel, &Enemies_OwnedFX::kModel}, {Camera::kObjectKey});
        camera = Plain();
        MapObject(Camera::kObjectKey, camera);
        se = Actor(kModel, false);
        AI_Obj_SetPosition(se, {0.0f, 0.0f, 5.0f});
        facing = Plain();
        Set(Self(), o_Facing, RefOf(facing));
        // Effects are added in the order of kEffects, so effects[i] is the object held by variable
        // i. The tests rely on this pairing.
        for (Var<std::uint32_t> effect : kEffects)
        {
            effects.push_back(Actor(Enemies_OwnedFX::kModel, false));
            Set(Self(), effect, RefOf(effects.back()));
        }
    }
    AI_Instance* Self() { return AI_InstanceOfObject(se); }
    // The tracks take no arguments and find their object through the two globals. The value a
    // track returns is not looked at.
    void Run(int (*track)())
    {
        AI_CurObject = se;
        AI_CurInstance = Self();
        track();
    }
    bool Hidden(OBJ_GameObject* object) const { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }
    bool Reported(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    OBJ_GameObject* camera = nullptr;
    OBJ_GameObject* se = nullptr;
    OBJ_GameObject* facing = nullptr;
    std::vector<OBJ_GameObject*> effects;
};

// Set-up takes both events, init and then start. Afterwards the companion and its effects share
// one place: (0, 0, 5) moved by 20000 in x and z gives x = 20000 and z = 20005.
TEST_F(MorvekSETest, TheSetUpHidesItsEffectsFarAwayAndMessageSevenShowsThem)
{
    AI_RaiseEvent(se, kEventInit);
    AI_RaiseEvent(se, kEventStart);
    for (OBJ_GameObject* effect : effects)
    {
        const MATH_Vector p = PositionOf(RefOf(effect));
        EXPECT_EQ(p.x, 20000.0f);
        EXPECT_EQ(p.z, 20005.0f);
        EXPECT_TRUE(Hidden(effect));
    }
    EXPECT_EQ(PositionOf(RefOf(se)).x, 20000.0f);
    EXPECT_EQ(PositionOf(RefOf(se)).z, 20005.0f);
    EXPECT_EQ(Self()->tracks[4].function->compiled, &bhv_Facing);

    AI_Message show{};
    show.id = 7;
    show.i1 = 8;
    AI_Msg_Send(se, &show);
    Run(bhv_Messages);
    for (OBJ_GameObject* effect : effects)
    {
        EXPECT_FALSE(Hidden(effect));
    }
    // A message with another id and another i1 must leave the effects as they are, so they are
    // still shown after the track has read it.
    AI_Message other{};
    other.id = 8;
    other.i1 = 3;
    AI_Msg_Send(se, &other);
    Run(bhv_Messages);
    EXPECT_FALSE(Hidden(effects[0])) << "only id 7 counts";
}

// Only the level direction to the camera counts. From (0, 0, 5) to (10, 0, 8) it is (1, 0); with
// the height of 3 kept in, x would come to about 0.96 and fail the check.
TEST_F(MorvekSETest, TheFacingObjectStandsAtItsPlaceTurnedToTheCamera)
{
    // The companion's own sight points along y, so it cannot be mistaken for the direction to the
    // camera, which lies along x.
    AI_Obj_SetSight(se, {0.0f, 1.0f, 0.0f});
    AI_Obj_SetPosition(camera, {10.0f, 0.0f, 8.0f});
    Run(bhv_Facing);
    MATH_Vector sight{};
    AI_Obj_GetSight(facing, &sight);
    EXPECT_NEAR(sight.x, 1.0f, 1e-5f);
    EXPECT_EQ(PositionOf(RefOf(facing)).z, 5.0f);
    // Right above the companion the level direction has no length and cannot be turned into a
    // sight. The facing object still looks along x from the run before, so the y expected below
    // shows the fallback at work.
    AI_Obj_SetPosition(camera, {0.0f, 0.0f, 30.0f});
    Run(bhv_Facing);
    AI_Obj_GetSight(facing, &sight);
    EXPECT_NEAR(sight.y, 1.0f, 1e-5f) << "straight above: the object's own sight";
}

TEST_F(MorvekSETest, AnObjectGoingAwayClearsOnlyTheFirstVariableThatHoldsIt)
{
    // Puts one effect into two variables. The search stops at the first match, so variable 1 is
    // cleared and variable 3 keeps its reference.
    Set(Self(), kEffects[3], RefOf(effects[1]));
    Remove_reference(RefOf(se), RefOf(effects[1]));
    EXPECT_EQ(Get(Self(), kEffects[1]), kNoObject);
    EXPECT_EQ(Get(Self(), kEffects[3]), RefOf(effects[1]));
    // The variable holds the player's own reference while the removal names it as kMainActor. The
    // two must be resolved to the same object before they are compared.
    Set(Self(), kEffects[0], RefOf(Puppet()));
    Remove_reference(RefOf(se), kMainActor);
    EXPECT_EQ(Get(Self(), kEffects[0]), kNoObject) << "reference 1 is the object of slot 0";
    Remove_reference(RefOf(se), RefOf(facing));
    EXPECT_EQ(Get(Self(), o_Facing), kNoObject);
    // An object that no variable holds changes nothing and is reported.
    Remove_reference(RefOf(se), RefOf(Plain()));
    EXPECT_TRUE(Reported("Morvek SE::Remove_reference : Object Model Type is NOT supported"));

    // Variables 0 and 1 are empty by now, but 2 and 3 still hold effects, so the event has
    // something left to clear.
    AI_RaiseEvent(se, kEventRemoval);
    for (Var<std::uint32_t> effect : kEffects)
    {
        EXPECT_EQ(Get(Self(), effect), kNoObject);
    }
}

// The companion object loaded with its level: its effects, the facing object and the camera are objects
// of the world named by key in its data, and frames run its tracks.
class MorvekSEScene : public ScriptTest
{
protected:
    static constexpr std::uint32_t kSEKey = 0x5C00E950;
    static constexpr std::uint32_t kFacingKey = 0x5C00E951;
    // Key of the first effect; the others follow it by index, so the keys after it have to stay
    // free.
    static constexpr std::uint32_t kEffectFirstKey = 0x5C00E952;

    void SetUp() override
    {
        ScriptTest::SetUp();
        std::vector<tvm_tools::AiOverride> data = {{"o_Facing", kFacingKey}};
        std::vector<SceneObject> objects = {{.key = kFacingKey},
                                            {.key = Camera::kObjectKey, .at = {10.0f, 0.0f, 8.0f}}};
        for (std::size_t i = 0; i < std::size(kEffects); ++i)
        {
            const auto key = kEffectFirstKey + static_cast<std::uint32_t>(i);
            // The name must go with the index in kEffects, because the test compares variable i
            // with the object of key i.
            data.push_back({i == 0 ? "o_Effect1" : i == 1 ? "o_Effect2" : i == 2 ? "o_Effect3" : "o_Effect4", key});
            // Effects start away from the companion, so their parked place tells whose position
            // was used: their own x would give 20001, the companion's gives 20000.
            objects.push_back({.key = key, .model = &Enemies_OwnedFX::kModel, .at = {1.0f, 1.0f, 1.0f}});
        }
        // The message queue is asked for here because the test sends the companion its show
        // message and lets the frames deliver it.
        objects.push_back(
            {.key = kSEKey, .model = &kModel, .overrides = data, .at = {0.0f, 0.0f, 5.0f}, .messageQueue = true});
        LoadScene(objects);
        se = Placed(kSEKey);
    }
    AI_Instance* Self() { return AI_InstanceOfObject(se); }
    OBJ_GameObject* Effect(std::size_t i) { return Placed(kEffectFirstKey + static_cast<std::uint32_t>(i)); }
    static bool Hidden(OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }

    OBJ_GameObject* se = nullptr;
};

TEST_F(MorvekSEScene, ItWaitsHiddenShowsItsEffectsOnItsMessageFacesTheCameraAndForgetsARemovedEffect)
{
    Frames(2);
    for (std::size_t i = 0; i < std::size(kEffects); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(ObjectOf(Get(Self(), kEffects[i])), Effect(i)) << "named by key";
        EXPECT_TRUE(Hidden(Effect(i)));
        EXPECT_EQ(PositionOf(RefOf(Effect(i))).x, 20000.0f) << "parked";
        EXPECT_EQ(PositionOf(RefOf(Effect(i))).z, 20005.0f);
        EXPECT_EQ(Get(AI_InstanceOfObject(Effect(i)), Enemies_OwnedFX::mo_Owner), RefOf(se)) << "owned";
    }
    // Pass 27 is off while the effects are hidden; it is checked before the message so that the
    // later check shows a change.
    EXPECT_EQ(DISP_IsRenderOptionOn(27), 0);

    AI_Message show{};
    show.id = 7;
    show.i1 = 8;
    AI_Msg_Send(se, &show);
    Frames(2);
    for (std::size_t i = 0; i < std::size(kEffects); ++i)
    {
        EXPECT_FALSE(Hidden(Effect(i))) << i;
    }
    EXPECT_NE(DISP_IsRenderOptionOn(27), 0) << "the glow pass";
    OBJ_GameObject* facing = Placed(kFacingKey);
    // Read after the frames have run, so the facing object is compared with the place where the
    // companion stands now.
    const MATH_Vector here = PositionOf(RefOf(se));
    EXPECT_EQ(PositionOf(RefOf(facing)).x, here.x) << "at the companion's place";
    EXPECT_EQ(PositionOf(RefOf(facing)).z, here.z);
    MATH_Vector sight{};
    AI_Obj_GetSight(facing, &sight);
    const MATH_Vector camera = PositionOf(RefOf(Placed(Camera::kObjectKey)));
    // The product of the level directions is positive when the sight is within 90 degrees of the
    // camera, a looser test than the exact one made with loose objects.
    EXPECT_GT(sight.x * (camera.x - here.x) + sight.y * (camera.y - here.y), 0.0f) << "turned to the camera";

    // A copy that the companion owns in place of its third effect goes away mid-run.
    OBJ_GameObject* copy = AI_Obj_Duplicate(Effect(2), {0.0f, 0.0f, 0.0f}, nullptr);
    ASSERT_NE(copy, nullptr);
    // Variable and owner both tie the copy to the companion before it is destroyed. The third
    // effect itself stays in the world, just no longer referred to.
    Set(Self(), kEffects[2], RefOf(copy));
    Enemies::fn_SetOwner(RefOf(copy), RefOf(se));
    AI_Obj_Destroy(copy);
    // Completes the destruction before the next frames, so the companion runs on without the copy.
    AI_Obj_ClearDestroyedList();
    Frames(2);
    EXPECT_EQ(Get(Self(), kEffects[2]), kNoObject) << "the removed effect's variable";
    // Clearing the variable of the lost copy must not touch its three neighbours.
    for (std::size_t i : {0u, 1u, 3u})
    {
        EXPECT_EQ(ObjectOf(Get(Self(), kEffects[i])), Effect(i)) << "the others stay: " << i;
    }
}

} // namespace morvek_se_test
