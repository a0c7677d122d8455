// The short movements of the enemies' copies on their stated rows: the slide reaction's parameters and
// aim, the boss model's timed push, the fall, the randomised due time, the side from which an interactive
// object is used and the end of a reaction state.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/world/animation.h"
#include "scripts/enemies/assassin/assassin_links.h"
#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/boss_fights/sivrena_vars.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/enemies/pouncer/pouncer_links.h"
#include "scripts/enemies/silhouette/silhouette_body.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/support/collision_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace slide_copies_test
{
using namespace navigation_fixture;
namespace Siv = scripts::Sivrena;
namespace Sil = scripts::Silhouette;

// The Silhouette's slide set-up has no limit argument: it always stores 20.
void SilhouetteSlideSet(ObjRef a, std::int32_t on, std::int32_t type, const MATH_Vector& dir, float strength,
                        float speedA, float speedB, float)
{
    // The last float is left unnamed and dropped. It is there so that the wrapper fits the pointer
    // type of SlideCopy::set, which the boss's own set-up fits directly.
    Sil::fn_Reaction_Slide_Set(a, on, type, dir, strength, speedA, speedB);
}

// One row per model that has a slide reaction. The tests drive both copies through the same two
// pointers, so an expectation holds for both unless it is read from the row.
struct SlideCopy
{
    // Also the key for the variables: StatedVar looks each one up by name in this model, so the
    // offsets may differ between the copies while the test body stays the same.
    const ModelDescription* model;
    void (*set)(ObjRef, std::int32_t, std::int32_t, const MATH_Vector&, float, float, float, float);
    void (*start)(ObjRef, std::int32_t, std::int32_t, float, float, float);
    // The action id that counts as an attack for this model; the aiming test writes it into the
    // animation record to put the actor in that attack.
    std::int32_t attack;
    float limitWhenOn; // with a limit of 7 passed
};
// The tests pass a limit of 7 to both rows: the boss keeps it while the slide is on, the
// Silhouette ends up with 20.
const SlideCopy kSlides[] = {
    {&stated_models::kSivrena, Siv::fn_Reaction_Slide_Set, Siv::fn_Reaction_Slide_Start, 40, 7.0f},
    {&stated_models::kSilhouette, SilhouetteSlideSet, Sil::fn_Reaction_Slide_Start, 51, 20.0f},
};

// Adds to the navigation fixture two models without a slide, an actor that carries an animation
// record, and a count of diagnostics by their exact text.
class SlideCopiesTest : public NavigationTest
{
protected:
    void SetUp() override
    {
        // Has to come before the base SetUp, which opens the scene with the models listed by then;
        // an actor of a model added later would have no entry in the scene.
        extraModels = {&stated_models::kPouncer, &stated_models::kAssassin};
        NavigationTest::SetUp();
    }
    // Makes an actor whose current action the tests can set or end. mo_Now_Me is filled by hand
    // with the actor's own reference, so script code that goes through it reaches this same
    // object.
    OBJ_GameObject* Animated(const ModelDescription& model)
    {
        OBJ_GameObject* o = Actor(model, false, OBJ_ID_AI | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED);
        Set(AI_InstanceOfObject(o), StatedVar<ObjRef>(model, "mo_Now_Me"), RefOf(o));
        return o;
    }
    // Counts whole-string matches in everything logged since the last clear, so a test that
    // expects exactly one message has to clear the list first.
    std::int32_t Diagnostics(const char* text)
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string(text)));
    }
};

TEST_F(SlideCopiesTest, TheSlideKeepsItsSpeedsToTwentyAndItsDirectionOnTheGround)
{
    for (const SlideCopy& c : kSlides)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto var = [&](const char* name) { return StatedVar<float>(*c.model, name); };
        const auto dir = StatedVar<MATH_Vector>(*c.model, "mv_Slide_Dir");
        // Cleared for each row; otherwise the second copy would also count the messages of the
        // first and the expected 1 would be 2.
        m_diagnostics.clear();

        // Speed A of 25 is cut to 20 while speed B of 5 passes unchanged. The direction loses its
        // z of 5 and is then brought to length 1: (3, 4) has length 5, which gives (0.6, 0.8).
        c.set(RefOf(o), 1, 2, {3.0f, 4.0f, 5.0f}, 2.5f, 25.0f, 5.0f, 7.0f);
        EXPECT_FLOAT_EQ(Get(b, var("mf_Slide_SpeedA")), 20.0f);
        EXPECT_FLOAT_EQ(Get(b, var("mf_Slide_SpeedB")), 5.0f);
        EXPECT_FLOAT_EQ(Get(b, var("mf_Slide_Strength")), 2.5f);
        EXPECT_FLOAT_EQ(Get(b, var("mf_Slide_Limit")), c.limitWhenOn);
        EXPECT_NEAR(Get(b, dir).x, 0.6f, 1e-6f);
        EXPECT_NEAR(Get(b, dir).y, 0.8f, 1e-6f);
        EXPECT_EQ(Get(b, dir).z, 0.0f);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mi_Slide_Type")), 2);

        // Without its z the direction (0, 0, 1) has no length left to normalise, so the error is
        // logged and the zero vector stored. The same call passes 0 for on, and the limit of 7
        // then gives way to 20 in both copies.
        c.set(RefOf(o), 0, 2, {0.0f, 0.0f, 1.0f}, 1.0f, 1.0f, 1.0f, 7.0f);
        EXPECT_EQ(Diagnostics("AI Error: {Reaction_Slide} Invalid Direction Sight to apply"), 1);
        EXPECT_EQ(Get(b, dir).x, 0.0f) << "a vertical direction leaves the zero vector";
        EXPECT_FLOAT_EQ(Get(b, var("mf_Slide_Limit")), 20.0f) << "off: the limit is 20";

        // Type 1 slides toward an actor rather than along a direction, so the empty vector does
        // not matter here. With no target stored the call logs its error; the same call is
        // repeated below once mo_Target is set, and then records that target.
        c.set(RefOf(o), 1, 1, {}, 1.0f, 1.0f, 1.0f, 7.0f);
        EXPECT_EQ(Diagnostics("AI Error: {Reaction_Slide} Invalid Actor to go toward"), 1);
        Set(b, StatedVar<ObjRef>(*c.model, "mo_Target"), kMainActor);
        c.set(RefOf(o), 1, 1, {}, 1.0f, 1.0f, 1.0f, 7.0f);
        EXPECT_EQ(Get(b, StatedVar<ObjRef>(*c.model, "mo_Slide_Toward")), kMainActor);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mb_Slide_On")), 1);
    }
}

TEST_F(SlideCopiesTest, AnAttackAimsTheSlideAtTheTargetAndPushesHarderBeyondItsReach)
{
    for (const SlideCopy& c : kSlides)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Animated(*c.model);
        // Well away from the main actor, so that the target lies beyond the 0.25 reach given to
        // the boss below and beyond the Silhouette's reach of 0.
        AI_Obj_SetPosition(o, {6.0f, 0.5f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto strength = StatedVar<float>(*c.model, "mf_Slide_Strength");
        const auto dir = StatedVar<MATH_Vector>(*c.model, "mv_Slide_Dir");
        // A sight exactly along +y makes the aim outside an attack easy to tell: the stored
        // direction must have a y of 1.
        Set(b, StatedVar<MATH_Vector>(*c.model, "mv_Nav_Sight"), MATH_Vector{0.0f, 1.0f, 0.0f});

        // Type 2 is passed but the stored type stays 0, which shows that a zero strength returns
        // before anything reaches the set-up.
        c.start(RefOf(o), 1, 2, 0.0f, 1.0f, 1.0f);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, "mi_Slide_Type")), 0) << "a strength of 0 does nothing";

        c.start(RefOf(o), 1, 2, 2.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(Get(b, strength), 2.0f) << "not attacking: along the sight";
        EXPECT_FLOAT_EQ(Get(b, dir).y, 1.0f);

        // In an attack with the target beyond the reach (the boss reads its reach from its attack table,
        // the other copy's range hook answers 0).
        if (c.model == &stated_models::kSivrena)
        {
            // Entry 0 of the boss's attack table pairs the attack's action with a reach of 0.25.
            // Both halves must be in place before the start call, which looks the reach up for the
            // action being played.
            SetAt(b, Siv::mai_Attack_Action, 0, c.attack);
            SetAt(b, Siv::maf_Attack_Range, 0, 0.25f);
        }
        // Writing the id straight into the animation record puts the actor in the attack without
        // playing anything.
        ANI_Get(o)->actionId = c.attack;
        Set(b, StatedVar<ObjRef>(*c.model, "mo_Target"), kMainActor);
        // The arguments are those of the earlier call that kept a strength of 2; the attack and
        // the distant target alone raise it to 3 and turn the slide from the sight to the target.
        c.start(RefOf(o), 1, 2, 2.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(Get(b, strength), 3.0f);
        // Read after the call, so the slide is compared with the target direction the model itself
        // holds, not with one worked out in the test.
        const MATH_Vector toward = Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Target_DirXY"));
        EXPECT_NEAR(Get(b, dir).x, toward.x, 1e-6f) << "toward the target";
        // The attack and the target are still in place, so the on argument is the one difference
        // from the call before, and the strength stays at 2.
        c.start(RefOf(o), 0, 2, 2.0f, 1.0f, 1.0f);
        EXPECT_FLOAT_EQ(Get(b, strength), 2.0f) << "off: the strength as passed";
    }
}

TEST_F(SlideCopiesTest, ThePushRampsInAndEndsWithoutMovingWhenItsTimeRunsOut)
{
    OBJ_GameObject* o = Make(stated_models::kSivrena, {});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto var = [](const char* name) { return StatedVar<float>(stated_models::kSivrena, name); };
    const auto active = StatedVar<std::int32_t>(stated_models::kSivrena, "mb_Push_Active");
    // The push is set up by writing its variables directly, so the test covers the update alone
    // and not whatever starts a push.
    Set(b, active, 1);
    Set(b, var("mf_Push_Time"), 1.0f);
    Set(b, var("mf_Push_Speed"), 10.0f);
    // Deliberately not of unit length. The speed expected below is 0.05 * 10 * 0.5 = 0.25; a
    // direction used as it stands, with its length of 2, would give 0.5.
    Set(b, StatedVar<MATH_Vector>(stated_models::kSivrena, "mv_Push_Dir"), MATH_Vector{0.0f, 2.0f, 0.0f});
    Frame(0.05f);
    Siv::fn_Push_Update(RefOf(o));
    MATH_Vector speed{};
    AI_Dyn_GetSpeed(o, &speed);
    // One frame of 0.05 s brings the ramp to one half, and the speed of that same frame is already
    // scaled by it.
    EXPECT_NEAR(Get(b, var("mf_Push_Ramp")), 0.5f, 1e-6f);
    EXPECT_NEAR(speed.y, 0.05f * 10.0f * 0.5f, 1e-5f);

    const MATH_Vector still{};
    // The speed left by the first update is wiped, so a speed found after the second one could
    // come from that update alone.
    AI_Dyn_SetSpeed(o, &still);
    // Less time is left (0.05 s) than the next frame lasts (0.1 s), so the push runs out within
    // the frame.
    Set(b, var("mf_Push_Time"), 0.05f);
    Frame(0.1f);
    Siv::fn_Push_Update(RefOf(o));
    AI_Dyn_GetSpeed(o, &speed);
    EXPECT_EQ(Get(b, active), 0);
    EXPECT_EQ(speed.y, 0.0f) << "the push ended before moving";
}

TEST_F(SlideCopiesTest, TheFallPreparesTheModelSetsItsPhaseAndDropsTheActor)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*fall)(ObjRef, std::int32_t);
        // The copies keep the phase under different names, so the row carries the name and the
        // test looks it up in the row's model.
        const char* phase;
        float gravity;
    };
    const Copy copies[] = {
        // The CrowMaster's preparation shows its robe smoke at its pelvis; the Silhouette's sets zone bits 0x5.
        {&stated_models::kCrowMaster, scripts::CrowMaster::fn_Fall_Start, "mi_Cinematic_State", -50.0f},
        {&stated_models::kSilhouette, Sil::fn_Fall_Start, "mi_AppearPhase", -25.0f},
    };
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {});
        AI_Instance* b = AI_InstanceOfObject(o);
        AI_Dyn_SetFlags(o, 0x4, 0); // a force record, which holds the gravity
        AddOwnSphereZone(o, 0.5f);
        o->identityFlags |= OBJ_ID_ZONE_SET_A;
        // Clears every bit of the zone mask, so the bits 0x5 found later must have been set by the
        // fall.
        AI_Col_ChangeZoneMaskA(o, 0, -1);
        // A starting speed along x, so that the zero expected at the end shows the fall stopping
        // the actor.
        const MATH_Vector moving{1.0f, 0.0f, 0.0f};
        AI_Dyn_SetSpeed(o, &moving);
        OBJ_GameObject* smoke = Plain();
        if (c.model == &stated_models::kCrowMaster)
        {
            OBJ_GameObject* pelvis = Plain();
            // The pelvis stands at x = 4 and the smoke is not placed by the test, so an x of 4 on
            // the smoke afterwards means it was moved to the pelvis.
            AI_Obj_SetPosition(pelvis, {4.0f, 0.0f, 0.0f});
            Set(b, scripts::CrowMaster::mo_Bone_Pelvis, RefOf(pelvis));
            Set(b, scripts::CrowMaster::mo_FX_RobeSmoke, RefOf(smoke));
            Set(b, scripts::CrowMaster::mo_FX_RobeSmokeTrail, RefOf(Plain()));
        }
        // The call with 0 comes first: it must leave the phase at 0, which could not be seen once
        // the call with 1 has written 5.
        c.fall(RefOf(o), 0);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.phase)), 0);
        c.fall(RefOf(o), 1);
        EXPECT_EQ(Get(b, StatedVar<std::int32_t>(*c.model, c.phase)), 5);
        if (c.model == &stated_models::kCrowMaster)
        {
            EXPECT_FLOAT_EQ(PositionOf(RefOf(smoke)).x, 4.0f);
        }
        else
        {
            // Compared through the mask, so further bits set by the preparation would not fail the
            // test.
            EXPECT_EQ(AI_Col_GetZoneMaskA(o) & 0x5, 0x5);
        }
        MATH_Vector gravity{};
        MATH_Vector speed{};
        AI_Dyn_GetGravity(o, &gravity);
        AI_Dyn_GetSpeed(o, &speed);
        EXPECT_FLOAT_EQ(gravity.z, c.gravity);
        EXPECT_EQ(speed.x, 0.0f);
    }
}

TEST_F(SlideCopiesTest, SmallTimingAndSideAnswers)
{
    struct Due
    {
        const ModelDescription* model;
        void (*due)(ObjRef, float*, float);
        float low;
        float high;
    };
    // The bounds are factors on the delay that is passed in. With the time at 10 and a delay of 2
    // the Pouncer's due time lies between 11 and 14, the Assassin's between 11.5 and 12.5.
    const Due dues[] = {{&stated_models::kPouncer, scripts::Pouncer::fnf_RandomDueTime, 0.5f, 2.0f},
                        {&stated_models::kAssassin, scripts::Assassin::fnf_RandomDueTime, 0.75f, 1.25f}};
    for (const Due& d : dues)
    {
        SCOPED_TRACE(d.model->name);
        OBJ_GameObject* o = Actor(*d.model, false, OBJ_ID_AI);
        Set(AI_InstanceOfObject(o), StatedVar<float>(*d.model, "mf_Now"), 10.0f);
        // The result is random, so its range is checked over twenty draws instead of a single
        // value.
        for (int i = 0; i < 20; ++i)
        {
            float due = 0.0f;
            d.due(RefOf(o), &due, 2.0f);
            EXPECT_GE(due, 10.0f + 2.0f * d.low);
            EXPECT_LE(due, 10.0f + 2.0f * d.high);
        }
    }

    // The interactive object beside the boss is used from the front (76), one behind from the back (75).
    OBJ_GameObject* o = Make(stated_models::kSivrena, {});
    AI_Instance* b = AI_InstanceOfObject(o);
    Set(b, StatedVar<MATH_Vector>(stated_models::kSivrena, "mv_Nav_Sight"), MATH_Vector{1.0f, 0.0f, 0.0f});
    OBJ_GameObject* lever = Plain();
    Set(b, StatedVar<ObjRef>(stated_models::kSivrena, "mo_SightObject"), RefOf(lever));
    // The boss looks along +x, so the sign of the lever's x decides. (0, 3) is exactly beside it
    // and still counts as the front; (-2, 1) is behind.
    const std::pair<MATH_Vector, std::int32_t> sides[] = {
        {{0.0f, 3.0f, 0.0f}, 76}, {{2.0f, -1.0f, 0.0f}, 76}, {{-2.0f, 1.0f, 0.0f}, 75}};
    for (const auto& [at, action] : sides)
    {
        AI_Obj_SetPosition(lever, at);
        std::int32_t out = 0;
        Siv::fni_InteractiveObject_GetApproachAction(RefOf(o), &out);
        EXPECT_EQ(out, action) << at.x << ", " << at.y;
    }
    m_diagnostics.clear();
    // With no object stored there is no side to choose, and the call reports this once.
    Set(b, StatedVar<ObjRef>(stated_models::kSivrena, "mo_SightObject"), kNoObject);
    std::int32_t out = 0;
    Siv::fni_InteractiveObject_GetApproachAction(RefOf(o), &out);
    EXPECT_EQ(Diagnostics("AI Error: NO Interactive Object used"), 1);

    // A reaction state of 2 ends with its action, in both copies.
    for (const ModelDescription* model : {&stated_models::kSivrena, &stated_models::kSilhouette})
    {
        SCOPED_TRACE(model->name);
        OBJ_GameObject* a = Animated(*model);
        // The Sivrena names the word at 128 after its second alert, which the same word keeps.
        const auto state = StatedVar<std::int32_t>(*model, model == &stated_models::kSivrena ? "mi_Alert2_State"
                                                                                             : "mi_Reaction_State");
        // Picks the end function that belongs to the model, just as the state's name was picked
        // above.
        void (*end)(ObjRef) =
            model == &stated_models::kSivrena ? Siv::fn_Reaction_EndWhenActionDone : Sil::fn_Reaction_EndWhenActionDone;
        Set(AI_InstanceOfObject(a), state, 2);
        end(RefOf(a));
        EXPECT_EQ(Get(AI_InstanceOfObject(a), state), 2) << "the action still plays";
        // The action is ended by the test kit; from then on the same call that left the state at 2
        // clears it.
        TestActionKit::EndAction(a);
        end(RefOf(a));
        EXPECT_EQ(Get(AI_InstanceOfObject(a), state), 0);
        // The action is still over here, so the state staying at 1 shows that the clearing is
        // bound to the value 2 and not to the action's end alone.
        Set(AI_InstanceOfObject(a), state, 1);
        end(RefOf(a));
        EXPECT_EQ(Get(AI_InstanceOfObject(a), state), 1);
    }
}

} // namespace slide_copies_test
