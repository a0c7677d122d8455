// The in-game interface: the set-up builds the effect's components and waits 2 s; the update draws the
// main actor's life on the three-stretch gauge, shows the interface while values change and fades it out
// after; the power-gained animations, the weapon's icon and a boss's life bar.
#include "scripts/enemies/coordination/gameinterfacemanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aivcr.h"
#include "engine/gfx/component.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effectscript.h"
#include "engine/gfx/gaugewidgets.h"
#include "engine/world/engglobals.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/gameinterfacemanager_hints.h"
#include "scripts/enemies/coordination/gameinterfacemanager_timedisplay.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace gameinterfacemanager_test
{
namespace G = scripts::GameInterfaceManager;
// Durations in seconds become frame counts by dividing by this step, and the cast to int
// truncates. In float, 2.0f / kFrame falls just below 120 and gives 119.
constexpr float kFrame = 1.0f / 60.0f;

// Declared ahead because the row tables below take the addresses of both functions before their
// bodies appear.
void BossInfo(ObjRef, std::int32_t selector, std::int32_t* out);
void BossAnswers(ObjRef, AI_Message* answer, AI_Message* request);
// Shared between the boss test, which lowers it between frames, and BossInfo, which reports it.
// SetUp puts it back to 50 so that one test's losses do not reach the next.
std::int32_t g_bossLife = 50;
// The rows are keyed on the test fighter's model, so the manager's questions about an object of
// that model are answered by the two functions below.
constexpr DispatchRow<Combat_Manager::InfoFn> kBossInfoRows[] = {{fighter_models::kTestFighter.key, BossInfo}};
constexpr DispatchRow<Combat_Manager::CommFn> kBossCommRows[] = {{fighter_models::kTestFighter.key, BossAnswers}};

// Answers the current life and a maximum of 100, so g_bossLife reads as a percentage. Any other
// selector gets 0, and out is written in every case.
void BossInfo(ObjRef, std::int32_t selector, std::int32_t* out)
{
    *out = selector == Combat_Manager::kInfoHitPoints      ? g_bossLife
           : selector == Combat_Manager::kInfoMaxHitPoints ? 100
                                                           : 0;
}

void BossAnswers(ObjRef, AI_Message* answer, AI_Message* request)
{
    // The literal does not fit a signed 32-bit integer, so it is written unsigned and cast to
    // compare with the signed id. Only this request is answered with 1; any other gets 0.
    answer->id = request->id == static_cast<std::int32_t>(0x80000001u) ? 1 : 0;
}

// Gives each test a universe with the interface enabled, a main actor at 100 of 100 life and an
// empty boss slot. Tests then change life, weapon or boss and read the result from the manager's
// variables and the effect's components.
class InterfaceTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&G::kModel, &Universe::kModel, &Weapon::kModel, &fighter_models::kTestFighter, &Talvan::kModel});
        UseTestWorld();
        universe = QuietActor(Universe::kModel);
        // The global points at this test's universe, so the switch and the difficulty set below
        // are found through it. TearDown sets it back to null, or it would outlive the object.
        ENG_UniverseInstance = AI_InstanceOfObject(universe);
        setVar<std::int32_t>(universe, "mb_InterfaceEnabled", 1);
        setVar<std::int32_t>(universe, "Univ_Difficulty", 1);
        // Must come before the first Puppet call, since SetLife writes life variables that belong
        // to this model.
        puppetModel = &Talvan::kModel; // the main actor answers its life
        Puppet();
        SetLife(100, 100);
        g_bossLife = 50;
    }
    void TearDown() override
    {
        // Slot 1 is where the boss test puts its fighter. It is emptied along with the universe
        // pointer before the base class takes the scene down, so neither global refers to a dead
        // object.
        AI_Glob_ClearObject(1);
        ENG_UniverseInstance = nullptr;
        ScriptTest::TearDown();
    }
    // The casts drop a fraction, so 40.9 would be stored as 40. The new life shows on the gauge
    // only after a frame or a direct refresh.
    void SetLife(double life, double maximum)
    {
        setVar<std::int32_t>(Puppet(), "mi_Life", static_cast<std::int32_t>(life));
        setVar<std::int32_t>(Puppet(), "mi_LifeMax", static_cast<std::int32_t>(maximum));
    }
    // A manager whose update runs: the set-up's wait is over and its second run has switched the track.
    OBJ_GameObject* Started()
    {
        OBJ_GameObject* manager = Actor(G::kModel);
        // 119 frames from the truncated division plus 3 more make 122, a little over two seconds.
        // The spare frames cover the rounding and the extra run that switches the track.
        Frames(static_cast<int>(2.0f / kFrame) + 3, kFrame);
        return manager;
    }
    static GFX_QuadComponent* Quad(std::int32_t index)
    {
        // The cast is unchecked, but a null result stays null, so a caller can test whether a
        // component exists. Code that needs the real class uses dynamic_cast on the result.
        return static_cast<GFX_QuadComponent*>(GFX_GetComponent(G::kEffectId, index));
    }
    static float Level(OBJ_GameObject* manager, std::int32_t index)
    {
        return GFX_GetComponentLevel(manager, G::kEffectId, index);
    }
    // The tests read this value as 1 while the interface is shown, 0 while it is hidden and
    // something between during the fade.
    static float Opacity(OBJ_GameObject* manager) { return GFX_GetEffectFloat(manager, G::kEffectId, 24001); }
    std::int32_t Int(OBJ_GameObject* manager, const char* name) { return var<std::int32_t>(manager, name); }
    OBJ_GameObject* universe = nullptr;
};

// One expected component: its place and size, its main material, and whether bit 0 of its flags,
// the shown bit, is set.
struct ComponentCase
{
    std::int32_t index;
    float x, y, width, height;
    std::uint8_t main;
    bool shown;
};

TEST_F(InterfaceTest, AfterTheTwoSecondWaitTheEffectHoldsTheTablesComponentsAndTheFullLife)
{
    OBJ_GameObject* manager = Actor(G::kModel);
    // 1.9 s truncates to 113 frames, about 1.88 s, so the wait is still running. The 12 frames
    // after it bring the total to 125, about 2.08 s, just past the two seconds.
    Frames(static_cast<int>(1.9f / kFrame), kFrame);
    EXPECT_EQ(Int(manager, "mi_State"), 2) << "the set-up waits before the first update";
    EXPECT_EQ(Int(manager, "mi_Changed"), 0);
    Frames(12, kFrame);
    ASSERT_EQ(Int(manager, "mi_EffectId"), G::kEffectId);
    // Some rows hang together: component 30 is 1.1 times the size of component 1 (0.1536 to
    // 0.16896), and the boss trail 29 starts with no width at the bar's right end, 0.134375 + 0.7
    // = 0.834375.
    const ComponentCase cases[] = {
        {0, 0.0f, 0.0f, 0.16f, 0.2f, 1, true},
        {1, 0.08f, 0.099f, 0.1536f, 0.192f, 25, false},
        {3, 0.08f, 0.099f, 0.1536f, 0.192f, 28, true},
        {30, 0.08f, 0.099f, 0.16896f, 0.2112f, 25, false},
        {35, 0.0945f, 0.1923f, 0.0215f, 0.0215f, 33, true},
        {2, 0.08f, 0.099f, 0.1536f, 0.192f, GFX_NO_MATERIAL, false},
        {8, 0.07f, 0.0245f, 0.02f, 0.025f, 51, true},
        {13, 0.026f, 0.056f, 0.02f, 0.025f, 51, true},
        {19, 0.0975f, 0.036f, 0.02f, 0.02f, GFX_NO_MATERIAL, true},
        {42, 0.1514f, 0.011f, 0.04032f, 0.0504f, 49, false},
        // Made shown, the boss bar's parts are hidden by the set-up's refresh: no boss stands in slot 1.
        {27, 0.134375f, 0.9f, 0.7f, 0.06f, 20, false},
        {29, 0.834375f, 0.915f, 0.0f, 0.03f, 23, false},
        {40, 0.0f, 0.0f, 0.1f, 0.1f, 35, false},
    };
    for (const ComponentCase& c : cases)
    {
        SCOPED_TRACE(c.index);
        GFX_QuadComponent* quad = Quad(c.index);
        // Stops the test on a missing component, because the checks below read through the
        // pointer.
        ASSERT_NE(quad, nullptr);
        EXPECT_FLOAT_EQ(quad->x, c.x);
        EXPECT_FLOAT_EQ(quad->y, c.y);
        EXPECT_FLOAT_EQ(quad->width, c.width);
        EXPECT_FLOAT_EQ(quad->height, c.height);
        EXPECT_EQ(quad->mainMaterial, c.main);
        EXPECT_EQ((quad->flags & 1) != 0, c.shown);
    }
    // The life gauge's nine parts are clock wipes, the class that draws the joint's and the extension's
    // negative values.
    for (const std::int32_t c : {1, 2, 3, 30, 31, 32, 33, 34, 35})
    {
        EXPECT_NE(dynamic_cast<const GFX_RadialComponent*>(Quad(c)), nullptr) << c;
    }
    EXPECT_EQ(Quad(4), nullptr) << "the mode marks only in difficulty mode 3";
    EXPECT_EQ(Quad(3)->mainOverlayMaterial, 29);
    // At 100 of 100 life the straight part is full at 0.964, while the joint and the extension
    // stand at their empty values, -0.5 and -0.0268. These two fill towards -1, so a more negative
    // level means a fuller part.
    EXPECT_FLOAT_EQ(Level(manager, 3), 0.964f);
    EXPECT_FLOAT_EQ(Level(manager, 35), -0.5f);
    EXPECT_FLOAT_EQ(Level(manager, 32), -0.0268f);
    EXPECT_FLOAT_EQ(Level(manager, 1), 1.0f);
}

TEST_F(InterfaceTest, ALossShowsTheTrailMovesTheGaugeByItsStepsAndTheInterfaceFadesTenSecondsLater)
{
    OBJ_GameObject* manager = Started();
    EXPECT_EQ(Opacity(manager), 0.0f) << "nothing changed yet";
    // The target is 40 / 100 of the straight part's 0.964, which is 0.3856. One frame must leave
    // the gauge strictly between the two values, while the trail already stands at 0.964.
    SetLife(40, 100);
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_LifeTrail"), 1);
    EXPECT_EQ(Opacity(manager), 1.0f) << "shown while values change";
    EXPECT_EQ(Int(manager, "mi_State"), 0);
    GFX_QuadComponent* trail = Quad(2);
    EXPECT_EQ(trail->flags & 1, 1u);
    EXPECT_EQ(trail->flashMaterial, 255);
    EXPECT_EQ(trail->alpha, 255);
    EXPECT_EQ(trail->mainOverlayMaterial, 26);
    EXPECT_FLOAT_EQ(Level(manager, 2), 0.964f) << "the trail stands where the life stood";
    const float first = Level(manager, 3);
    EXPECT_LT(first, 0.964f);
    EXPECT_GT(first, 0.3856f) << "the main part moves by the gauge step, not at once";
    // This second frame sees the same life as the one before, so the change ends here and the
    // display time starts to count from this frame.
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_Changed"), 0);
    const float stopped = var<float>(manager, "mf_ShowTime");
    // Exact equality holds because the manager stores the current time itself and no frame runs
    // between the store and the check.
    EXPECT_EQ(stopped, AI_Time_GetCurrent()) << "a frame without change right after a changing one";
    EXPECT_EQ(var<float>(manager, "mf_ShowDuration"), 10.0f);
    // Runs whole frames until the given number of seconds has passed since the change stopped, so
    // it may overshoot by up to one frame. The marks must rise from call to call, as time is not
    // wound back.
    const auto runUntil = [&](float since)
    {
        while (AI_Time_GetCurrent() - stopped < since)
        {
            Frame(kFrame);
        }
    };
    runUntil(3.0f);
    EXPECT_NEAR(Level(manager, 3), 0.3856f, 1e-6f);
    EXPECT_EQ(Int(manager, "mi_LifeTrail"), 0) << "the trail ends at the target";
    runUntil(9.9f);
    EXPECT_EQ(Opacity(manager), 1.0f) << "ten seconds after the changes stopped";
    runUntil(10.5f);
    // The fade lasts one second here, so half a second into it the opacity is 0.5. The tolerance
    // of 0.02 allows for one frame of overshoot, 1/60 or about 0.017.
    EXPECT_NEAR(Opacity(manager), 0.5f, 0.02f) << "then fades over mf_FadeOut";
    runUntil(11.05f);
    EXPECT_EQ(Opacity(manager), 0.0f);
    // -1 marks that no timed display is running, unlike 0 or above, which is a start time.
    EXPECT_EQ(var<float>(manager, "mf_ShowTime"), -1.0f);
}

TEST_F(InterfaceTest, TwoDecorationRestartsInARowNeverPickTheSameComponent)
{
    OBJ_GameObject* manager = Started();
    int picks = 0;
    // Starts from the value the set-up left, so the first pick seen here is also compared with the
    // one before it.
    std::int32_t last = Int(manager, "mi_LastFlicker");
    for (int i = 0; i < 1200; ++i)
    {
        // Read before the frame, because the frame that finds the countdown at zero or below makes
        // the pick and sets a new countdown. Read afterwards, the restart would go unnoticed.
        const std::int32_t countdown = Int(manager, "mi_FlickerCountdown");
        Frame(kFrame);
        if (countdown <= 0)
        {
            const std::int32_t pick = Int(manager, "mi_LastFlicker");
            EXPECT_NE(pick, last);
            EXPECT_GE(pick, 0);
            EXPECT_LT(pick, 6);
            last = pick;
            ++picks;
        }
    }
    // Guards against a loop that checked nothing: 1200 frames are 20 s, so more than 40 picks
    // means a restart at least about every half second.
    EXPECT_GT(picks, 40);
}

TEST_F(InterfaceTest, TheFadeRunsOverTheConfiguredLengthFromTheEndOfTheShow)
{
    OBJ_GameObject* manager = Started();
    setVar<float>(manager, "mf_FadeOut", 4.0f);
    setVar<std::int32_t>(manager, "mi_Changed", 0);
    setVar<float>(manager, "mf_ShowDuration", 1.0f);
    // The show began 2 s ago and lasts 1 s, so the fade has run for 1 s of its 4 and the opacity
    // is 1 - 1/4 = 0.75. The update is called directly, so time does not move on in between.
    setVar<float>(manager, "mf_ShowTime", AI_Time_GetCurrent() - 2.0f);
    G::fn_UpdateVisibility(RefOf(manager));
    EXPECT_NEAR(Opacity(manager), 0.75f, 1e-4f) << "a quarter of a four-second fade";
}

TEST_F(InterfaceTest, DeactivationHidesOnceAndActivationAlwaysResetsTheShowTimers)
{
    OBJ_GameObject* manager = Started();
    const auto mayShowHints = [&]
    {
        // Starts at -1 so that an answer which is never written fails the checks for 0 and for 1
        // alike.
        std::int32_t may = -1;
        scripts::GameInterfaceManager::fni_MayShowHints(RefOf(manager), &may);
        return may;
    };
    EXPECT_EQ(mayShowHints(), 1) << "hints show beside the shown interface";
    SetLife(60, 100);
    Frame(kFrame);
    ASSERT_EQ(Opacity(manager), 1.0f);
    // Both deactivations are sent before the next frame. The count must still end at 1, so that
    // the single activation below brings it back to 0.
    for (int i = 0; i < 2; ++i)
    {
        AI_Msg_SendId(manager, 7, 2);
    }
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_State"), 1);
    EXPECT_EQ(Opacity(manager), 0.0f);
    EXPECT_EQ(Int(manager, "mi_DeactivateCount"), 1) << "a deactivation while deactivated does nothing more";
    EXPECT_EQ(mayShowHints(), 0) << "no hints while deactivated";
    // Plants leftover timer values, so that the zero duration read after the activation must come
    // from a reset and not from a display that never ran.
    setVar<float>(manager, "mf_ShowTime", 5.0f);
    setVar<float>(manager, "mf_ShowDuration", 3.0f);
    AI_Msg_SendId(manager, 7, 3);
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_DeactivateCount"), 0) << "the activation matched the deactivation";
    EXPECT_EQ(mayShowHints(), 0) << "nor while the reactivation runs";
    EXPECT_NE(Int(manager, "mi_State"), 1);
    EXPECT_EQ(var<float>(manager, "mf_ShowDuration"), 0.0f);
}

TEST_F(InterfaceTest, ADeactivationFromOutsideHidesTheShownInterfaceAtOnceAndKeepsItsShowForTheReturn)
{
    // The in-game menu's pause deactivates the interface from its own frame and then stops the AI: the
    // interface's own track never runs until the resume.
    OBJ_GameObject* manager = Started();
    SetLife(60, 100);
    Frame(kFrame);
    const GFX_Effect* effect = GFX_FindEffectInList(GFX_ScriptList(G::kEffectId), G::kEffectId);
    ASSERT_NE(effect, nullptr);
    ASSERT_EQ(effect->flags & 1u, 1u) << "shown while values change";
    // The first frame noticed the change and showed the interface; this one sees no further change
    // and starts the timed display, whose start time must survive the deactivation.
    Frame(kFrame);
    const float shownFrom = var<float>(manager, "mf_ShowTime");
    ASSERT_GE(shownFrom, 0.0f) << "the ten-second display after the change";
    // Called directly and with no frame after it, so the cleared shown bit can only come from this
    // call, not from the manager's own update.
    G::fn_Deactivated(RefOf(manager));
    EXPECT_EQ(effect->flags & 1u, 0u);
    EXPECT_EQ(var<float>(manager, "mf_ShowTime"), shownFrom);
}

TEST_F(InterfaceTest, TheGameStatesSwitchHidesTheInterfaceWhateverChanges)
{
    OBJ_GameObject* manager = Started();
    // The change is still noticed, so mi_Changed becomes 1, but with this switch off it neither
    // raises the opacity nor starts a display time. The state stays at the 2 it had during the
    // set-up.
    setVar<std::int32_t>(universe, "mb_InterfaceEnabled", 0);
    SetLife(60, 100);
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_Changed"), 1);
    EXPECT_EQ(Opacity(manager), 0.0f);
    EXPECT_EQ(var<float>(manager, "mf_ShowTime"), -1.0f);
    EXPECT_EQ(Int(manager, "mi_State"), 2) << "never shown yet";
}

TEST_F(InterfaceTest, LifeValuesMapOntoTheThreeStretches)
{
    struct Case
    {
        float life, a, b, position;
    };
    // Up to a, the position is life / a times 0.964, so 50 of 100 gives 0.482. With a 100 and b
    // 250, the next 4.5 points cross the joint's 0.5 (102.25 is halfway, at 1.214), and the rest
    // up to 250 adds the extension's 0.9732 to reach 2.4372.
    const Case cases[] = {
        {0.0f, 100, 250, 0.0f},      {50.0f, 100, 250, 0.482f},  {100.0f, 100, 250, 0.964f},
        {102.25f, 100, 250, 1.214f}, {104.5f, 100, 250, 1.464f}, {250.0f, 100, 250, 2.4372f},
        {150.0f, 150, 375, 0.964f},  {66.0f, 66, 165, 0.964f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.life);
        EXPECT_NEAR(G::GaugePosition(c.life, c.a, c.b), c.position, 1e-5f);
    }
}

TEST_F(InterfaceTest, ANearlyDeadPlayerSeesASliverAndALongLifeFillsTheJointAndTheExtension)
{
    OBJ_GameObject* manager = Started();
    struct Case
    {
        std::int32_t life, maximum;
        float straight, joint, extension;
    };
    // Life of 2 or 3 in 100 is drawn as if it were 4, 0.04 x 0.964 = 0.03856, so a living player
    // still sees something. At 5 the true share, 0.0482, is shown. At 250 of 250 all three parts
    // are full.
    const Case cases[] = {
        {2, 100, 0.03856f, -0.5f, -0.0268f},
        {3, 100, 0.03856f, -0.5f, -0.0268f},
        {5, 100, 0.0482f, -0.5f, -0.0268f},
        {250, 250, 0.964f, -1.0f, -1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.life);
        SetLife(c.life, c.maximum);
        // With 1 as its second argument the refresh puts the levels on their targets at once, so
        // they can be compared without running the gauge's steps.
        G::fn_Refresh(RefOf(manager), 1);
        EXPECT_NEAR(Level(manager, 3), c.straight, 1e-5f);
        EXPECT_NEAR(Level(manager, 35), c.joint, 1e-5f);
        EXPECT_NEAR(Level(manager, 32), c.extension, 1e-5f);
    }
}

TEST_F(InterfaceTest, AGainAfterALossSwitchesTheTrailsFrameBytes)
{
    OBJ_GameObject* manager = Started();
    SetLife(40, 100);
    Frame(kFrame);
    EXPECT_EQ(Quad(2)->mainOverlayMaterial, 26);
    // The gain arrives while the loss is still being shown, so the trail must turn from kind 1 to
    // kind 2 midway. Its new level is 0.7 x 0.964 = 0.6748.
    SetLife(70, 100);
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_LifeTrail"), 2);
    EXPECT_EQ(Quad(2)->mainOverlayMaterial, 27);
    EXPECT_NEAR(Level(manager, 2), 0.6748f, 1e-5f) << "a gain's trail runs ahead to the new life";
    // The limit of 600 frames, 10 s, makes a trail that never ends fail the check below instead of
    // hanging the test.
    for (int i = 0; i < 600 && Int(manager, "mi_LifeTrail") != 0; ++i)
    {
        Frame(kFrame);
    }
    EXPECT_EQ(Int(manager, "mi_LifeTrail"), 0) << "the gain was shown to its end";
}

TEST_F(InterfaceTest, UpgradeCodesStartTheirAnimations)
{
    OBJ_GameObject* manager = Started();
    struct Case
    {
        std::int32_t code;
        std::int32_t pendingBefore;
        std::int32_t pending;
        float step;
        std::int32_t pulses;
        float timer;
        float segmentTimer;
    };
    // Codes 3 and 9 queue one animation at step 1, code 10 queues two at half the step, and code
    // 11 queues one at 0.2. If one is already pending, code 11 only raises the count and starts
    // nothing. Code 4 starts just the segment timer, and code 7 changes nothing.
    const Case cases[] = {
        {3, 0, 1, 1.0f, 2, 0.001f, 0.0f},  {9, 0, 1, 1.0f, 2, 0.001f, 0.0f}, {10, 0, 2, 0.5f, 2, 0.001f, 0.0f},
        {11, 0, 1, 0.2f, 2, 0.001f, 0.0f}, {11, 1, 2, 0.0f, 0, 0.0f, 0.0f},  {4, 0, 0, 0.0f, 0, 0.0f, 0.001f},
        {7, 0, 0, 0.0f, 0, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.code << " after " << c.pendingBefore);
        // All rows share one manager, so whatever the previous code started is cleared first. The
        // zeros expected for codes 4 and 7 depend on this.
        for (const char* name : {"mf_UpgradeStep", "mf_UpgradeTimer", "mf_SegmentGainTimer"})
        {
            setVar<float>(manager, name, 0.0f);
        }
        setVar<std::int32_t>(manager, "mi_GaugePulses", 0);
        setVar<std::int32_t>(manager, "mi_UpgradePending", c.pendingBefore);
        setVar<std::int32_t>(manager, "mi_Segments", 3);
        G::fn_OnUpgradeEvent(RefOf(manager), c.code);
        EXPECT_EQ(Int(manager, "mi_UpgradePending"), c.pending);
        EXPECT_EQ(var<float>(manager, "mf_UpgradeStep"), c.step);
        EXPECT_EQ(Int(manager, "mi_GaugePulses"), c.pulses);
        EXPECT_EQ(var<float>(manager, "mf_UpgradeTimer"), c.timer);
        EXPECT_EQ(var<float>(manager, "mf_SegmentGainTimer"), c.segmentTimer);
        // The icon is checked only where an animation began; with the 3 segments set above it is
        // 2.
        if (c.timer > 0.0f)
        {
            EXPECT_EQ(Int(manager, "mi_UpgradeIcon"), 2);
        }
    }
}

TEST_F(InterfaceTest, CodeTenPlaysTwoAnimationsTheSecondOnTheIconBefore)
{
    OBJ_GameObject* manager = Started();
    setVar<std::int32_t>(manager, "mi_Segments", 3);
    G::fn_OnUpgradeEvent(RefOf(manager), 10);
    std::int32_t icons[2] = {-1, -1};
    int played = 0;
    float lastTimer = 0.0f;
    for (int i = 0; i < 2000 && played < 2; ++i)
    {
        // The upgrade update is called directly and no frame runs in this loop, so the frame time
        // it advances by is set by hand.
        setVar<float>(manager, "mf_FrameTime", kFrame);
        const float before = var<float>(manager, "mf_UpgradeTimer");
        // 0.001 is the timer's starting value, so this catches an animation before its first step,
        // when its icon has just been chosen. The loop condition keeps played below 2, so the
        // index stays inside the array.
        if (before > 0.0f && before <= 0.001f)
        {
            icons[played] = Int(manager, "mi_UpgradeIcon");
        }
        G::fn_Upgrade_Update(RefOf(manager));
        lastTimer = var<float>(manager, "mf_UpgradeTimer");
        // An animation counts as finished on the update that takes its timer from above zero to
        // exactly zero. Zero therefore means idle, which is why a start uses 0.001.
        if (before > 0.0f && lastTimer == 0.0f)
        {
            ++played;
        }
    }
    EXPECT_EQ(played, 2);
    EXPECT_EQ(icons[0], 2);
    EXPECT_EQ(icons[1], 1);
    EXPECT_EQ(Int(manager, "mi_UpgradePending"), 0);
}

TEST_F(InterfaceTest, ThePowerGaugeFlashesOnlyOnADropBelowAOneTwentiethFromAboveATenth)
{
    OBJ_GameObject* manager = Started();
    setVar<std::int32_t>(manager, "mi_GaugeMode", 7);
    struct Case
    {
        float last;
        std::int32_t state;
        bool flashes;
    };
    // The rewind reserve of an idle recorder.
    const float v = AI_Vcr_GetRewindFraction();
    // The rows hold only if the current value is already below a twentieth. The drop is then
    // produced by planting the previous value.
    ASSERT_LT(v, 0.05f);
    // From 0.5 the gauge flashes; from 0.08 it was already under a tenth and does not; in state 1,
    // the deactivated one, it stays quiet even after the same drop from 0.5.
    const Case cases[] = {{0.5f, 0, true}, {0.08f, 0, false}, {0.5f, 1, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.last << " state " << c.state);
        setVar<float>(manager, "mf_GaugeFlash", 0.0f);
        setVar<float>(manager, "mf_GaugeLast", c.last);
        setVar<std::int32_t>(manager, "mi_State", c.state);
        G::fn_PowerGauge_Update(RefOf(manager));
        EXPECT_EQ(var<float>(manager, "mf_GaugeFlash") > 0.0f, c.flashes);
    }
}

// The player's time power sets the gauge's source: in slow motion and time power it shows the power left
// (full without a running power), otherwise the rewind reserve, whose drop from half flashes it.
TEST_F(InterfaceTest, TheTimePowerDisplayChoosesWhatThePowerGaugeShows)
{
    OBJ_GameObject* manager = Started();
    ASSERT_LT(AI_Vcr_GetRewindFraction(), 0.05f);
    struct Case
    {
        std::int32_t mode;
        bool flashes;
    };
    for (const Case c : {Case{1, false}, Case{3, false}, Case{0, true}})
    {
        SCOPED_TRACE(c.mode);
        scripts::GameInterfaceManager::fn_SetTimePowerDisplay(RefOf(manager), c.mode);
        EXPECT_EQ(Int(manager, "mi_GaugeMode"), c.mode);
        // The same previous value and state are planted for each mode, so only the source chosen
        // by the mode can decide. A full gauge is a rise from 0.5 and gives no flash.
        setVar<float>(manager, "mf_GaugeFlash", 0.0f);
        setVar<float>(manager, "mf_GaugeLast", 0.5f);
        setVar<std::int32_t>(manager, "mi_State", 0);
        G::fn_PowerGauge_Update(RefOf(manager));
        EXPECT_EQ(var<float>(manager, "mf_GaugeFlash") > 0.0f, c.flashes);
    }
}

TEST_F(InterfaceTest, TheWeaponsIconFollowsItsKindAndItsBarEmptiesAtTheWarningLevel)
{
    OBJ_GameObject* manager = Started();
    struct Case
    {
        std::int32_t type, special;
        float x, y, width;
        std::uint8_t frame, byte;
    };
    // Types 2 and 4 share one look, and a special weapon of type 0 gets the same place, size and
    // materials as type 9, so the special value wins over the type.
    const Case cases[] = {
        {0, 0, 0.1385f, -0.0195f, 0.08064f, 41, 42}, {1, 0, 0.1514f, 0.011f, 0.04032f, 43, 44},
        {2, 0, 0.131f, -0.02f, 0.08064f, 45, 46},    {4, 0, 0.131f, -0.02f, 0.08064f, 45, 46},
        {3, 0, 0.1385f, -0.02f, 0.08064f, 47, 48},   {9, 0, 0.1514f, 0.011f, 0.04032f, 49, 50},
        {0, 1, 0.1514f, 0.011f, 0.04032f, 49, 50},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " special " << c.special);
        OBJ_GameObject* weapon = Actor(Weapon::kModel, false);
        setVar<std::int32_t>(weapon, "mi_WeaponType", c.type);
        setVar<std::int32_t>(weapon, "mi_Value328", c.special);
        // All three durability values are set before the weapon is shown, because the level
        // checked below is (30 - 10) / (50 - 10) = 0.5.
        setVar<std::int32_t>(weapon, "mi_Durability", 30);
        setVar<std::int32_t>(weapon, "mi_WarningLevel", 10);
        setVar<std::int32_t>(weapon, "mi_DurabilityMax", 50);
        G::fn_Weapon_Show(RefOf(manager), RefOf(weapon));
        GFX_QuadComponent* icon = Quad(42);
        EXPECT_FLOAT_EQ(icon->x, c.x);
        EXPECT_FLOAT_EQ(icon->y, c.y);
        EXPECT_FLOAT_EQ(icon->width, c.width);
        EXPECT_EQ(icon->mainMaterial, c.frame);
        EXPECT_EQ(icon->mainOverlayMaterial, c.byte);
        // The mask tests two bits at once: bit 0 must be set, so the icon is shown, and bit 0x8000
        // must be clear.
        EXPECT_EQ(icon->flags & 0x8001u, 1u);
        EXPECT_FLOAT_EQ(Level(manager, 42), 0.5f) << "20 of the 40 above the warning level";
        setVar<std::int32_t>(weapon, "mi_Durability", 10);
        G::fn_Weapon_UpdateDurability(RefOf(manager));
        // On component 41 the level 1 is the empty end, so reaching the warning level drives it
        // up, not down to 0.
        EXPECT_FLOAT_EQ(Level(manager, 41), 1.0f) << "at the warning level the bar is empty";
    }
    G::fn_Weapon_Hide(RefOf(manager));
    EXPECT_EQ(Quad(41)->flags & 1u, 0u);
    EXPECT_EQ(var<std::uint32_t>(manager, "mo_Weapon"), kNoObject);
}

TEST_F(InterfaceTest, WithoutABossTheBossBarsPartsAreHiddenFromTheFirstUpdate)
{
    OBJ_GameObject* manager = Started();
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_BossBarShown"), 0);
    for (std::int32_t c : {25, 26, 27, 28, 29, 36, 40})
    {
        EXPECT_EQ(Quad(c)->flags & 1u, 0u) << c;
    }
}

TEST_F(InterfaceTest, ABossInTheSecondSlotShowsItsBarWhoseTrailShakesAfterALoss)
{
    // The rows are in place before the fighter enters the slot, so the first frame that finds a
    // boss already gets its life from BossInfo.
    TestRows info(Combat_Manager::InfoTable(), kBossInfoRows);
    TestRows comm(Combat_Manager::CommunicationTable(), kBossCommRows);
    OBJ_GameObject* manager = Started();
    OBJ_GameObject* boss = Actor(fighter_models::kTestFighter, false);
    boss->identityFlags |= 32;
    // Slots count from 0, so index 1 is the second one. The fixture's TearDown empties it again.
    AI_Glob_SetObject(boss, 1);
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_BossBarShown"), 1);
    for (std::int32_t c : {25, 26, 27, 28, 29})
    {
        EXPECT_EQ(Quad(c)->flags & 1u, 1u) << c;
    }
    // The bar's width is its full 0.7 times the share of life left: 50 of 100 gives 0.35, and 40
    // gives 0.28. The trail takes the difference, 0.07, and begins where the shortened bar ends.
    EXPECT_NEAR(Quad(28)->width, 0.35f, 1e-6f);
    g_bossLife = 40;
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_BossBarHit"), 1);
    EXPECT_NEAR(Quad(28)->width, 0.28f, 1e-6f);
    EXPECT_NEAR(Quad(29)->width, 0.07f, 1e-6f) << "the trail spans the stretch lost";
    EXPECT_NEAR(Quad(29)->x, 0.134375f + 0.28f, 1e-6f);
    Frames(10, kFrame);
    EXPECT_LT(Quad(29)->y, 0.915f) << "the trail shakes";
    // With the 10 frames before, this is over a second after the hit; by then the trail must be
    // back at its resting height and the hit flag cleared.
    Frames(60, kFrame);
    EXPECT_FLOAT_EQ(Quad(29)->y, 0.915f);
    EXPECT_EQ(Int(manager, "mi_BossBarHit"), 0);
    // The fighter still stands in the slot, so it is the life of 0 that hides the bar, not the
    // boss's absence.
    g_bossLife = 0;
    Frame(kFrame);
    EXPECT_EQ(Int(manager, "mi_BossBarShown"), 0);
    EXPECT_EQ(Quad(27)->flags & 1u, 0u);
}

} // namespace gameinterfacemanager_test
