// The heading, the sight turns and the vectors toward the target, over the copies that carry them on their
// stated rows.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "engine/ai/natives/aiaction.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/pursuer/morvek.h"
#include "scripts/enemies/pursuer/morvek_navigation.h"
#include "scripts/enemies/silhouette/silhouette_navigation.h"

#include <gtest/gtest.h>

#include <cmath>

namespace navigation_heading_test
{
using namespace navigation_fixture;
namespace S = scripts::Sivrena;
namespace H = scripts::Silhouette;
namespace C = scripts::CrowMaster;
namespace M = scripts::Morvek;

// Checks how an actor's wanted heading, its real sight and its vectors toward a target follow from
// one another. A test builds an actor on a model's stated row, seeds navigation variables by name,
// calls the script function and reads back both the variables and what the engine reports. Tests
// covering several enemies loop over Copy rows of a model and its function pointers, so one set of
// expectations binds them together. Order matters: the kept position and sight have to be brought
// up to date, by UpdateState or by hand, before the call under test.
constexpr MATH_Vector kUp{0.0f, 0.0f, 1.0f};

class NavigationHeadingTest : public NavigationTest
{
protected:
    // Sets the engine's sight and leaves the script's own mv_Nav_Sight alone, so a test that
    // depends on the kept sight has to run an update or write that variable too.
    OBJ_GameObject* Facing(const ModelDescription& model, const MATH_Vector& at, const MATH_Vector& sight)
    {
        OBJ_GameObject* o = Make(model, at);
        AI_Obj_SetSightAndUp(o, sight, kUp);
        return o;
    }
    static MATH_Vector SightOf(OBJ_GameObject* o)
    {
        MATH_Vector s{};
        AI_Obj_GetSight(o, &s);
        return s;
    }
};

// The first destination lies 3 along y and 3 up from the actor. The heading drops the height and
// is normalised to (0, 1, 0), while the stored destination keeps its z of 3.
TEST_F(NavigationHeadingTest, TheDestinationGivesTheWantedHeadingAndOneStraightAboveKeepsIt)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*update)(ObjRef);
        void (*destination)(ObjRef, const MATH_Vector&);
        bool reports;
    };
    const Copy copies[] = {{&stated_models::kSivrena, S::fn_Navigation_UpdateState, S::fn_SetDestination, false},
                           {&stated_models::kSilhouette, H::fn_Navigation_UpdateState, H::fn_SetDestination, false},
                           {&stated_models::kMorvek, M::fn_Navigation_UpdateState, M::fn_SetDestination, true},
                           {&stated_models::kCrowMaster, C::fn_Navigation_UpdateState, C::fn_SetDestination, true}};
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        m_diagnostics.clear();
        OBJ_GameObject* o = Facing(*c.model, {1.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        const auto wanted = StatedVar<MATH_Vector>(*c.model, "mv_Nav_WantedDir");
        // Takes the actor's position and sight into its navigation variables first, as the heading
        // is worked out from where the actor stands.
        c.update(RefOf(o));
        c.destination(RefOf(o), {1.0f, 4.0f, 3.0f});
        EXPECT_NEAR(Get(b, wanted).y, 1.0f, 1e-6f);
        EXPECT_NEAR(Get(b, wanted).z, 0.0f, 1e-6f);
        EXPECT_FLOAT_EQ(Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Nav_Destination")).z, 3.0f);
        // Straight above, the flat offset is (0, 0) and has no direction. The heading falls back
        // to the sight, +x, which also differs from the +y left by the first destination, so a
        // stale value would show.
        c.destination(RefOf(o), {1.0f, 1.0f, 9.0f});
        EXPECT_NEAR(Get(b, wanted).x, 1.0f, 1e-6f) << "the sight";
        // The list was emptied for this copy, so the count covers both destinations: the first
        // adds nothing, and the second adds one report for the copies marked as reporting.
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), std::string("AI Error: Invalid Sight")),
                  c.reports ? 1 : 0);
    }
}

// With the last argument 1, a change of 0.005 per component is dropped and one of 0.02 is taken,
// which keeps tiny differences from disturbing the heading.
TEST_F(NavigationHeadingTest, TheWantedSightChangesOnlyBeyondATolerance)
{
    OBJ_GameObject* o = Facing(stated_models::kSilhouette, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto wanted = StatedVar<MATH_Vector>(stated_models::kSilhouette, "mv_Nav_WantedDir");
    Set(b, wanted, MATH_Vector{1.0f, 0.0f, 0.0f});
    H::fn_SetWantedSight(RefOf(o), {1.005f, 0.005f, 0.005f}, 1);
    EXPECT_FLOAT_EQ(Get(b, wanted).x, 1.0f);
    H::fn_SetWantedSight(RefOf(o), {1.0f, 0.02f, 0.0f}, 1);
    EXPECT_FLOAT_EQ(Get(b, wanted).y, 0.02f);
    // This differs by 0.005 from the 0.02 just stored, a step that was ignored above; with the
    // last argument 0 it is taken all the same.
    H::fn_SetWantedSight(RefOf(o), {1.0f, 0.025f, 0.0f}, 0);
    EXPECT_FLOAT_EQ(Get(b, wanted).y, 0.025f);
}

TEST_F(NavigationHeadingTest, TheInstantTurnTurnsByTheFractionCarriesTheSmoothedSpeedAndStopsTheModelsTurn)
{
    struct Case
    {
        const char* what;
        MATH_Vector target; // the actor stands at the origin facing +x
        float fraction;
        // With 1 the actor turns its back to the target, so the heading runs from the target to
        // the actor. For a target at (-5, 1) that is (5, -1), about -0.197 radians.
        std::int32_t backward;
        float angle; // the sight's heading afterwards, radians from +x
    };
    const float quarter = 0.25f * 1.5707963f;
    // A target at +y is a turn of 90 degrees, and the fraction 0.25 leaves the sight at 22.5
    // degrees, about 0.393 radians. Exactly behind with the back turned needs no turn, as the
    // actor already faces away. On the spot the target is 4 above, the flat offset is zero and the
    // sight stays.
    const Case cases[] = {
        {"at once", {0.0f, 5.0f, 0.0f}, 1.0f, 0, 1.5707963f},
        {"a quarter", {0.0f, 5.0f, 0.0f}, 0.25f, 0, quarter},
        {"its back to a target behind", {-5.0f, 1.0f, 0.0f}, 1.0f, 1, std::atan2(-1.0f, 5.0f)},
        {"exactly behind, backward", {-5.0f, 0.0f, 0.0f}, 1.0f, 1, 0.0f},
        {"on the spot", {0.0f, 0.0f, 4.0f}, 1.0f, 0, 0.0f},
    };
    struct Copy
    {
        const ModelDescription* model;
        void (*sight)(ObjRef, ObjRef, float, std::int32_t);
        void (*reset)(ObjRef, const MATH_Vector&);
        // The copies keep the same two turn values under different names, so the names travel with
        // the row and are looked up per model.
        const char* hold;
        const char* rate;
    };
    const Copy copies[] = {
        {&stated_models::kSivrena, S::fn_SetSight, S::fn_Navigation_ResetSpeedSamples, "mf_Turn_Hold", "mf_TurnRate"},
        {&stated_models::kSilhouette, H::fn_SetSight, H::fn_Navigation_ResetSpeedSamples, "mf_TurnWindow",
         "mf_TurnSpeed"}};
    for (const Copy& copy : copies)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << copy.model->name << ": " << c.what);
            OBJ_GameObject* o = Facing(*copy.model, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
            AI_Instance* b = AI_InstanceOfObject(o);
            OBJ_GameObject* target = Plain();
            AI_Obj_SetPosition(target, c.target);
            // No UpdateState runs in this test, so the kept sight is written by hand to match the
            // engine's.
            Set(b, StatedVar<MATH_Vector>(*copy.model, "mv_Nav_Sight"), MATH_Vector{1.0f, 0.0f, 0.0f});
            // Smoothed speed 3 along the actor's own axis.
            copy.reset(RefOf(o), {3.0f, 0.0f, 0.0f});
            // Hold and rate start above zero so that the zeros expected at the end prove the call
            // cleared them.
            Set(b, StatedVar<float>(*copy.model, copy.hold), 1.0f);
            Set(b, StatedVar<float>(*copy.model, copy.rate), 2.0f);
            copy.sight(RefOf(o), RefOf(target), c.fraction, c.backward);
            const MATH_Vector s = SightOf(o);
            EXPECT_NEAR(std::atan2(s.y, s.x), c.angle, 1e-3f);
            MATH_Vector v{};
            AI_Dyn_GetSpeed(o, &v);
            EXPECT_NEAR(std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z), 3.0f, 1e-3f);
            // The speed has length 3 and its projection on the new sight is 3 as well, which can
            // hold only if the two are parallel. The speed was turned with the actor and not left
            // along +x.
            EXPECT_NEAR(v.x * s.x + v.y * s.y, 3.0f, 1e-3f) << "along the turned axis";
            EXPECT_NEAR(Get(b, StatedVar<MATH_Vector>(*copy.model, "mv_Nav_WantedDir")).x, s.x, 1e-5f);
            EXPECT_EQ(Get(b, StatedVar<float>(*copy.model, copy.hold)), 0.0f);
            EXPECT_EQ(Get(b, StatedVar<float>(*copy.model, copy.rate)), 0.0f);
        }
    }
}

TEST_F(NavigationHeadingTest, TheCrowMastersTurnRateRisesByItsModeAndDiesAwayWithinHalfASecond)
{
    OBJ_GameObject* o = Facing(stated_models::kCrowMaster, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    const auto rate = StatedVar<float>(stated_models::kCrowMaster, "mf_Sight_TurnRate");
    const auto active = StatedVar<std::int32_t>(stated_models::kCrowMaster, "mb_Sight_TurnActive");
    // Views of five floats at the stated offsets, one entry per turn mode, filled below with this
    // test's own limits and accelerations.
    const scripts::Array<float> most{StatedVar<float>(stated_models::kCrowMaster, "maf_Sight_TurnRateMax").offset, 5};
    const scripts::Array<float> rise{StatedVar<float>(stated_models::kCrowMaster, "maf_Sight_TurnAccel").offset, 5};
    const float mosts[] = {1.5f, 2.0f, 2.0f, 5.0f, 6.0f};
    const float rises[] = {30.0f, 60.0f, 75.0f, 160.0f, 90.0f};
    for (std::int64_t m = 0; m < 5; ++m)
    {
        SetAt(b, most, m, mosts[m]);
        SetAt(b, rise, m, rises[m]);
    }
    C::fn_Navigation_UpdateState(RefOf(o));
    Set(b, StatedVar<MATH_Vector>(stated_models::kCrowMaster, "mv_Nav_WantedDir"), MATH_Vector{0.0f, 1.0f, 0.0f});

    // Driven in the plain mode (1): the rate rises by 60 a second up to 2.
    Set(b, active, 1);
    // 60 a second over 0.01 seconds gives 0.6, still below the limit of 2 for mode 1.
    Frame(0.01f);
    C::fn_Sight_Update(RefOf(o));
    EXPECT_NEAR(Get(b, rate), 0.6f, 1e-4f);
    // Another 0.1 seconds would add 6 and reach 6.6, so this frame shows the limit of 2 holding.
    Frame(0.1f);
    C::fn_Sight_Update(RefOf(o));
    EXPECT_NEAR(Get(b, rate), 2.0f, 1e-4f);
    EXPECT_GT(SightOf(o).y, 0.0f) << "turned toward the wanted heading";

    // Undriven, a rate of 45 dies away by 90 a second: 0 within half a second, and the turn stops.
    Set(b, active, 0);
    Set(b, rate, 45.0f);
    // Each frame of 0.1 seconds takes 9 off: 45, 36, 27, 18, 9, 0. Five frames are the fewest that
    // reach zero.
    for (int i = 0; i < 5; ++i)
    {
        Frame(0.1f);
        C::fn_Sight_Update(RefOf(o));
    }
    EXPECT_EQ(Get(b, rate), 0.0f);
    const MATH_Vector before = SightOf(o);
    Frame(0.1f);
    C::fn_Sight_Update(RefOf(o));
    EXPECT_EQ(SightOf(o).x, before.x);

    // Nothing at all while a cinematic runs, not even the navigation picture.
    SetCinematicRunning(true);
    Set(b, active, 1);
    // The actor is moved and the turn driven again, so a rate above 0 or a stored x of 3 would
    // betray an update that ran in spite of the cinematic.
    AI_Obj_SetPosition(o, {3.0f, 0.0f, 0.0f});
    C::fn_Sight_Update(RefOf(o));
    EXPECT_EQ(Get(b, rate), 0.0f);
    EXPECT_EQ(Get(b, StatedVar<MATH_Vector>(stated_models::kCrowMaster, "mv_Nav_Position")).x, 0.0f);
    SetCinematicRunning(false);
}

TEST_F(NavigationHeadingTest, TheEasedTurnSetsNoVerticalSightAndReportsOneBelowTheHorizonBeforeFlatteningIt)
{
    struct Case
    {
        const char* what;
        MATH_Vector kept; // the sight the copy keeps; the turn of rate 0 stays on it
        std::size_t reports;
    };
    const Case cases[] = {{"straight up", {0.0f, 0.0f, 1.0f}, 0}, {"below the horizon", {0.6f, 0.0f, -0.8f}, 1}};
    struct Copy
    {
        const ModelDescription* model;
        void (*update)(ObjRef);
    };
    const Copy copies[] = {{&stated_models::kCrowMaster, C::fn_Sight_Update},
                           {&stated_models::kMorvek, M::fn_Sight_Update}};
    const std::string report =
        "AI Error: Worst Error - The Z Should always be Positive, otherwise we can get a bad sight";
    for (const Copy& copy : copies)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(testing::Message() << copy.model->name << ": " << c.what);
            m_diagnostics.clear();
            // The actor faces +y while neither kept sight has a y part, so the two outcomes
            // differ: a vertical kept sight leaves (0, 1), and the one below the horizon gives (1,
            // 0).
            OBJ_GameObject* o = Facing(*copy.model, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
            AI_Instance* b = AI_InstanceOfObject(o);
            const auto kept = StatedVar<MATH_Vector>(*copy.model, "mv_Nav_Sight");
            Set(b, kept, c.kept);
            // Wanted and kept sight are equal, so there is no angle to turn through and the result
            // shows the handling of the vertical part alone.
            Set(b, StatedVar<MATH_Vector>(*copy.model, "mv_Nav_WantedDir"), c.kept);
            Set(b, StatedVar<float>(*copy.model, "mf_Sight_TurnHold"), 1.0f);
            Frame(0.1f);
            copy.update(RefOf(o));
            const MATH_Vector s = SightOf(o);
            // Dropping z from (0.6, 0, -0.8) leaves (0.6, 0), which normalises to (1, 0). The
            // vertical case has x = 0 and nothing to normalise.
            const bool flattened = c.kept.x != 0.0f;
            EXPECT_NEAR(s.x, flattened ? 1.0f : 0.0f, 1e-5f);
            EXPECT_NEAR(s.y, flattened ? 0.0f : 1.0f, 1e-5f) << "a vertical sight leaves the actor's own";
            // The kept sight takes over the result. In the vertical case its y goes from 0 to 1,
            // the actor's own sight, so the next turn starts from a usable heading.
            EXPECT_NEAR(Get(b, kept).y, s.y, 1e-5f);
            EXPECT_EQ(static_cast<std::size_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), report)),
                      c.reports);
        }
    }
}

TEST_F(NavigationHeadingTest, TheTargetIsToldToTheFightManagerOnceAndTheVectorsRefreshEachTime)
{
    struct Copy
    {
        const ModelDescription* model;
        void (*target)(ObjRef, ObjRef);
        void (*update)(ObjRef);
    };
    const Copy copies[] = {{&stated_models::kSivrena, S::fn_SetTarget, S::fn_Navigation_UpdateState},
                           {&stated_models::kSilhouette, H::fn_SetTarget, H::fn_Navigation_UpdateState},
                           {&stated_models::kCrowMaster, C::fn_SetTarget, C::fn_Navigation_UpdateState}};
    for (const Copy& c : copies)
    {
        SCOPED_TRACE(c.model->name);
        OBJ_GameObject* o = Make(*c.model, {2.0f, 0.0f, 0.0f});
        AI_Instance* b = AI_InstanceOfObject(o);
        // The actor is registered first, so that the manager has an entry for it in which the
        // target can be recorded.
        Enemies_FightManager::fn_RegisterActor(RefOf(fightObject), RefOf(o));
        OBJ_GameObject* target = Plain();
        AI_Obj_SetPosition(target, {2.0f, 4.0f, 0.0f});
        c.update(RefOf(o));
        c.target(RefOf(o), RefOf(target));
        EXPECT_EQ(RowsTargeting(RefOf(target)), 1);
        EXPECT_NEAR(Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Target_DirXY")).y, 1.0f, 1e-6f);
        // The offset runs from the target to the actor, 0 - 4 = -4, opposite to the direction
        // checked above.
        EXPECT_NEAR(Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Target_OffsetToMe")).y, -4.0f, 1e-6f);
        // The smoothed offset equals the plain one after a single call, so a new target fills the
        // samples instead of averaging with zeros.
        EXPECT_NEAR(Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Target_SmoothedOffsetToMe")).y, -4.0f, 1e-6f);
        // The same target again: nothing told, the vectors refreshed.
        ClearRowsTargeting(RefOf(target));
        AI_Obj_SetPosition(target, {2.0f, -4.0f, 0.0f});
        c.target(RefOf(o), RefOf(target));
        EXPECT_EQ(RowsTargeting(RefOf(target)), 0);
        EXPECT_NEAR(Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Target_DirXY")).y, -1.0f, 1e-6f);
        // Cleared: the vectors go to zero, the samples with them.
        c.target(RefOf(o), kNoObject);
        EXPECT_EQ(Get(b, StatedVar<MATH_Vector>(*c.model, "mv_Target_Position")).y, 0.0f);
        EXPECT_EQ(Get(b, StatedVar<ObjRef>(*c.model, "mo_Target")), kNoObject);
        // The remembered report is cleared along with the target, so setting the same target later
        // counts as a new one.
        EXPECT_EQ(Get(b, StatedVar<ObjRef>(*c.model, "mo_Target_Reported")), kNoObject);
    }
}

// With the flag at 0 the manager hears nothing even though the actor is registered, but the boss
// still takes the target for itself.
TEST_F(NavigationHeadingTest, TheBossTellsTheFightManagerOnlyWhileTheUniverseUsesIt)
{
    Set(universe, scripts::VarOf<std::int32_t>(Universe::kVars, "Univ_FightManagerReady"), 0);
    OBJ_GameObject* o = Make(stated_models::kSivrena, {2.0f, 0.0f, 0.0f});
    Enemies_FightManager::fn_RegisterActor(RefOf(fightObject), RefOf(o));
    OBJ_GameObject* target = Plain();
    S::fn_SetTarget(RefOf(o), RefOf(target));
    EXPECT_EQ(RowsTargeting(RefOf(target)), 0);
    EXPECT_EQ(Get(AI_InstanceOfObject(o), StatedVar<ObjRef>(stated_models::kSivrena, "mo_Target")), RefOf(target));
}

TEST_F(NavigationHeadingTest, AFirstTargetFillsTheSpeedSamplesAndAWalkTowardTheActorIsPredicted)
{
    OBJ_GameObject* o = Facing(stated_models::kSivrena, {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    AI_Instance* b = AI_InstanceOfObject(o);
    // The target is a dynamic object because it has to carry a speed of its own, which the
    // prediction needs.
    OBJ_GameObject* target = Actor(stated_models::kSilhouette, false, OBJ_ID_AI | OBJ_ID_DYNAMIC);
    AI_Obj_SetPosition(target, {10.0f, 0.0f, 0.0f});
    AI_Obj_SetSightAndUp(target, {-1.0f, 0.0f, 0.0f}, kUp);
    const MATH_Vector walk{-2.0f, 0.0f, 0.0f};
    AI_Dyn_SetSpeed(target, &walk);
    S::fn_Navigation_UpdateState(RefOf(o));
    S::fn_SetTarget(RefOf(o), RefOf(target));
    EXPECT_NEAR(Get(b, StatedVar<MATH_Vector>(stated_models::kSivrena, "mv_Target_SmoothedSpeed")).x, -2.0f, 1e-6f);
    float d = 0.0f;
    // The target is 10 away and walks toward the actor at 2 a second. The distance is taken one
    // second ahead, 10 - 2 = 8, and 8 squared is 64.
    S::fnf_GetTargetDistanceSq(RefOf(o), &d, RefOf(target), 0);
    EXPECT_NEAR(d, 64.0f, 1e-3f);
    // Standing still and facing the actor: the plain squared distance, height included.
    const MATH_Vector still{};
    AI_Dyn_SetSpeed(target, &still);
    AI_Obj_SetPosition(target, {10.0f, 0.0f, 2.0f});
    S::fn_SetTarget(RefOf(o), RefOf(target));
    // Ten along x and 2 in height give 100 + 4 = 104.
    S::fnf_GetTargetDistanceSq(RefOf(o), &d, RefOf(target), 0);
    EXPECT_NEAR(d, 104.0f, 1e-3f);
    // Without an object the result is written as 0, replacing the 104 left in d, so a caller
    // cannot tell this from a target on the spot.
    S::fnf_GetTargetDistanceSq(RefOf(o), &d, kNoObject, 0);
    EXPECT_EQ(d, 0.0f);
}

} // namespace navigation_heading_test
