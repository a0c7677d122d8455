/*
 * Plays the demo scenes one frame at a time at 60 Hz and checks after the updates what effects,
 * tracks, scripts, volumes and modifiers have done. There are two ways of stepping: some checks
 * set the frame time once, call ENG_EngineUpdate and count frames, while those that compare with
 * seconds go through StepOneFrame, which moves the game time too. Frame counts and times are
 * absolute, so a check belongs on a freshly loaded scene whose clock starts at zero. A failed
 * ASSERT ends only the check function it stands in, and the caller goes on.
 */
#include "tests/engine/world/demo_checks.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimaterial.h"
#include "engine/ai/natives/aimdfrope.h"
#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/collision/volume.h"
#include "engine/display/material.h"
#include "engine/display/partgenentries.h"
#include "engine/display/textvisual.h"
#include "engine/display/visual.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/gaugewidgets.h"
#include "engine/gfx/minimap.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/modifier.h"
#include "engine/modifiers/modifierpasses.h"
#include "engine/modifiers/rope.h"
#include "engine/world/engglobals.h"
#include "engine/world/engine.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "engine/world/worldinfo.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "scripts/demo/demodancer_model.h"
#include "scripts/demo/demodirector_model.h"
#include "scripts/demo/demofountain_model.h"
#include "scripts/demo/demointerface_model.h"
#include "scripts/demo/demostagehand_model.h"
#include "scripts/demo/demotitle_model.h"
#include "scripts/kit/vars.h"
#include "tests/engine/world/demovolumeboxes.h"
#include "tests/engine/world/printedlines.h"
#include "tests/support/alloc_balance.h"
#include "tests/support/dialog_script.h"
#include "tools/demo/demodirector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
// The kinds of the owner's effects in a list, head first: other demo objects make effects of their own.
std::vector<int> Kinds(const GFX_EffectList& list, const OBJ_GameObject* owner)
{
    std::vector<int> kinds;
    // The list order is kept in the result, so a comparison with it also fixes which effect lies
    // nearer the head.
    for (const GFX_Effect* node = list.head; node; node = node->next)
    {
        if (node->owner == owner)
        {
            kinds.push_back(node->kind);
        }
    }
    return kinds;
}

// The owner's effect nearest the head; null when it has none.
const GFX_Effect* First(const GFX_EffectList& list, const OBJ_GameObject* owner)
{
    const GFX_Effect* node = list.head;
    while (node && node->owner != owner)
    {
        node = node->next;
    }
    return node;
}
} // namespace

// Expects the effects of the FX scene at exact frames. Where the moment matters, the frame just
// before it is checked as well, so an effect that comes too early fails like one that comes too
// late.
void ExpectTheDemoFxTimeline(const OBJ_GameObject* director)
{
    ASSERT_NE(director, nullptr);
    // With 1/60 s a frame the frame numbers below are sixtieths of a second: frame 90 is 1.5 s and
    // frame 240 is 4 s.
    TIM_Clock.frameTime = 1.0f / 60.0f;
    int frame = 0;
    // The argument is a total since the start, not a number of frames to add: runTo(90) after
    // runTo(89) runs one update, and a total already reached runs none.
    const auto runTo = [&frame](int last)
    {
        for (; frame < last; ++frame)
        {
            ENG_EngineUpdate();
        }
    };
    GFX_EffectList* fixed = &g_SuperWorld->effectLists[GFX_LIST_FIXED];
    GFX_EffectList* automatic = &g_SuperWorld->effectLists[GFX_LIST_AUTOMATIC];

    runTo(1);
    // This effect has no owner, so null is the owner to look for. The ASSERT stops here when the
    // effect is missing, because the next line dereferences what First returns.
    ASSERT_EQ(Kinds(*fixed, nullptr), (std::vector<int>{25}));
    EXPECT_EQ(First(*fixed, nullptr)->id, 1023);
    EXPECT_EQ(GFX_GetEffectFloatParam(fixed, 1023, 25001), 0.5f);
    EXPECT_EQ(GFX_GetEffectFloatParam(fixed, 1023, 25002), 1.0f);

    runTo(89);
    EXPECT_EQ(First(*automatic, director), nullptr);
    runTo(90);
    ASSERT_EQ(Kinds(*automatic, director), (std::vector<int>{14}));
    // The id is kept because later effects go in front of this one, and First would then find
    // those instead.
    const std::int32_t mask = First(*automatic, director)->id;
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, mask, 14100), 0x113);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14000), 0.8f);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14005), 0.5f);
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectIntParam(automatic, mask, 14102)), 0xFFFFFFFFu);
    EXPECT_TRUE(First(*automatic, director)->flags & GFX_EF_ACTIVE);

    runTo(120);
    // The effect made at frame 120 comes before the one made at frame 90, so First now gives the
    // newer one.
    ASSERT_EQ(Kinds(*automatic, director), (std::vector<int>{26, 14}));
    const std::int32_t warp = First(*automatic, director)->id;
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 1);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, warp, 26000), 0.5f);
    // Frames 239 and 240 bracket the change from 1 to 2, two seconds after the effect appeared at
    // frame 120.
    runTo(239);
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 1);
    runTo(240);
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, warp, 26100), 2);

    runTo(360);
    // Only this one bit is compared, so the other mode bits read at frame 90 may have changed by
    // now.
    EXPECT_EQ(GFX_GetEffectIntParam(automatic, mask, 14100) & 0x200, 0x200);
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, mask, 14006), 0.5f);

    runTo(420);
    // Only the kind nearest the head is compared. Whether the two earlier effects are still listed
    // makes no difference here.
    ASSERT_EQ(Kinds(*automatic, director).front(), 15);
    const std::int32_t iris = First(*automatic, director)->id;
    EXPECT_EQ(GFX_GetEffectFloatParam(automatic, iris, 15002), 0.5f);
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectIntParam(automatic, iris, 15100)), 0xFF000000u);
    EXPECT_TRUE(First(*automatic, director)->flags & GFX_EF_ACTIVE);
}

// Expects four particle emitters on the cube after the first update and four more three seconds
// later. The emitters are told from the cube's other effects by their kind, and each has to draw
// with the material of the materials object.
void ExpectTheDemoFxCubeExplodes(const OBJ_GameObject* cube, const OBJ_GameObject* materials)
{
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(materials, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    GFX_EffectList* automatic = &g_SuperWorld->effectLists[GFX_LIST_AUTOMATIC];
    const auto subMaterials = [&]
    {
        std::vector<int> numbers;
        for (const GFX_Effect* node = automatic->head; node; node = node->next)
        {
            // The cube's rig makes effects of other kinds.
            if (node->owner == cube && node->kind == 13)
            {
                // EXPECT rather than ASSERT, since this lambda returns a value and a fatal gtest
                // assertion can only stand in a function that returns void.
                EXPECT_EQ(node->material, materials->base->visual->material);
                numbers.push_back(static_cast<const GFX_ParticleEmitter*>(node->data)->subMaterial);
            }
        }
        // Sorted so that the order in which the emitters entered the list does not matter. Equal
        // numbers stay, as two emitters share sub-material 1.
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    };
    ENG_EngineUpdate();
    EXPECT_EQ(subMaterials(), (std::vector<int>{0, 1, 1, 2}));
    // One update has run already, so these 179 bring the total to 180, which is three seconds. The
    // next burst is due in update 181.
    for (int frame = 1; frame < 180; ++frame)
    {
        ENG_EngineUpdate();
    }
    // Some emitters of the first burst may still be listed, so the second burst is measured as
    // growth over the count just before it.
    const std::size_t leftOver = subMaterials().size();
    ENG_EngineUpdate();
    EXPECT_EQ(subMaterials().size(), leftOver + 4);
}

// The position has to be right after the very first update and stay there for half a second, so a
// probe that settles slowly or drifts fails too.
void ExpectTheProbeStandsOnTheWallsFace(const OBJ_GameObject* probe)
{
    ASSERT_NE(probe, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    for (int frame = 0; frame < 30; ++frame)
    {
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        // Row 3 of the matrix holds the translation, here x, y and z.
        const float* t = probe->matrices[0].m[3];
        EXPECT_NEAR(t[0], 0.0f, 1e-3f);
        EXPECT_NEAR(t[1], -0.5f, 1e-3f);
        EXPECT_NEAR(t[2], 1.0f, 1e-3f);
    }
}

// Slides the crate along z through the zone's face at about 2 and watches the trigger's user flag.
// The flag must be clear while the crate is outside and set from the frame after it is clearly
// inside.
void ExpectTheTriggerSeesTheCrateOnlyInsideItsZone(const OBJ_GameObject* trigger, OBJ_GameObject* crate)
{
    constexpr std::uint32_t kUserFlag = 0x0100;
    ASSERT_NE(trigger, nullptr);
    ASSERT_NE(crate, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    bool wasInside = false;
    for (int frame = 0; frame < 60; ++frame)
    {
        // z starts at 5.0 and falls by 0.1 a frame: 2.1 in frame 29, 2.0 in frame 30, 1.9 in frame
        // 31 and -0.9 in the last one.
        crate->matrices[0].m[3][2] = 5.0f - 0.1f * static_cast<float>(frame);
        ENG_EngineUpdate();
        SCOPED_TRACE(frame);
        const float z = crate->matrices[0].m[3][2];
        const bool flagged = (trigger->secondFlags & kUserFlag) != 0;
        // Between 1.95 and 2.05 nothing is demanded, so the rounding of z at the face, as in frame
        // 30, cannot decide the result.
        if (z > 2.05f)
        {
            EXPECT_FALSE(flagged);
        }
        if (wasInside)
        {
            EXPECT_TRUE(flagged);
        }
        // Set after the check above, which gives the trigger one frame to react: z is first below
        // 1.95 in frame 31, and the flag is demanded from frame 32 on. It never goes back to
        // false, so the flag has to hold to the end.
        wasInside = wasInside || z < 1.95f;
    }
    EXPECT_TRUE(wasInside);
    EXPECT_TRUE(trigger->secondFlags & kUserFlag);
}

// Moves the clock by hand and then runs one update, which therefore sees the new time. The time is
// summed in whole microseconds and the seconds are derived from the sum, so float rounding does
// not pile up. Sixty steps give 1000020, just past 1 s, so the first frame at or after 1 s is
// frame 60.
void StepOneFrame()
{
    constexpr std::int64_t kStep = 16667;
    TIM_Clock.frameTime = static_cast<float>(kStep) * 1e-6f;
    TIM_Clock.gameTime += kStep;
    TIM_Clock.gameTimeSeconds = static_cast<float>(TIM_Clock.gameTime) * 1e-6f;
    ENG_EngineUpdate();
}

// Undoes a loaded start list so that another can be loaded in the same process: the worlds go, the
// list of loaded worlds and the world tables are reset, and the clock returns to its start state,
// from which the next round counts its seconds.
void CloseTheStartList()
{
    ENG_ResetWorlds();
    MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    WOR_FreeWorldTables();
    TIM_Clock = TIM_EngineClock{};
}

void ExpectEachStartListRoundGivesBackAllItTook(const std::function<void()>& loadStartList)
{
    // A pointer, because the measurement has to begin in the middle of the loop and then outlive
    // the round that began it.
    std::unique_ptr<AllocBalance> balance;
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(testing::Message() << "round " << round);
        loadStartList();
        // Past the title's snapshot, whose text makes the title's material a font record.
        for (int frame = 0; frame < scripts::DemoTitle::kSnapshotFrame + 30; ++frame)
        {
            StepOneFrame();
        }
        CloseTheStartList();
        // Checked after the close, when the round should hold nothing more. Rounds 0 and 1 have no
        // balance yet, so what is allocated once and kept for later rounds is not counted. Rounds
        // 2 and 3 are both compared with the state at the end of round 1.
        if (balance)
        {
            EXPECT_TRUE(balance->AtStart());
            EXPECT_EQ(balance->Blocks(), 0);
        }
        if (round == 1)
        {
            balance = std::make_unique<AllocBalance>();
        }
    }
}

namespace
{
// Half of pi: the Spinner's turn in radians for each second that its track advances.
constexpr float kQuarterTurn = 1.5707964f;

// The object must have its extended data and event tracks, as nothing is tested here.
// ExpectTheSpinnerScene asserts both for the Spinner before the first use.
const EVE_RunState& CursorOf(const OBJ_GameObject* object)
{
    return object->extended->eventTracks->runStates[0];
}

// Where in its two-event loop the track's cursor stands, in seconds.
float LoopTime(const OBJ_GameObject* object)
{
    // Each event lasts one second, so the index counts whole seconds: event 1 at 0.25 s gives
    // 1.25. The result wraps from 2 back to 0.
    return static_cast<float>(CursorOf(object).eventIndex) + CursorOf(object).time;
}

// z as the track has moved it: up a unit a second in event 0, down in event 1.
void ExpectRiseAndSink(const OBJ_GameObject* object, float baseZ)
{
    const EVE_RunState& cursor = CursorOf(object);
    // In event 1 the rise is what is left of the unit: a quarter second into it the object stands
    // 0.75 above its base.
    const float rise = cursor.eventIndex == 0 ? cursor.time : 1.0f - cursor.time;
    EXPECT_NEAR(object->matrices[0].m[3][2], baseZ + rise, 1e-3f) << "event " << cursor.eventIndex;
}

float Heading(const MATH_Matrix& m)
{
    // The angle of the matrix's first row in the xy plane, which is the direction of the object's
    // own x axis.
    return std::atan2(m.m[0][1], m.m[0][0]);
}

// a - b brought into (-pi, pi].
float AngleBetween(float a, float b)
{
    // Needed where an angle jumps from pi to -pi: 3.1 and -3.1 differ by 6.2, which becomes about
    // -0.083, the small turn really made.
    return std::remainder(a - b, 2.0f * static_cast<float>(M_PI));
}

OBJ_GameObject* CopyMadeBy(const AI_Instance* director)
{
    // The script variable holds a 32-bit address, which is turned back into a pointer here. The
    // scene check expects null until the copy is made.
    return ADDR32_ToPtrAs<OBJ_GameObject>(scripts::Get(director, scripts::DemoDirector::copy));
}

// Whether a generated object stands at the copy's place in the super world.
bool ACopyIsListed()
{
    // Searches the world's own table, so the answer does not depend on what the Director's
    // variable holds after the copy is destroyed. z is left out of the match because the copy's
    // track moves it up and down.
    bool listed = false;
    WOR_Table_ForEach(&g_SuperWorld->allObjects,
                      [&](OBJ_GameObject* object)
                      {
                          listed |= (object->identityFlags & OBJ_ID_GENERATED) &&
                                    std::fabs(object->matrices[0].m[3][0] - 6.0f) < 1e-3f &&
                                    std::fabs(object->matrices[0].m[3][1] + 2.0f) < 1e-3f;
                      });
    return listed;
}
} // namespace

// Checks the whole scene in every frame up to 7.2 s, which takes 432 steps; the limit of 500 only
// ends the loop if the clock fails to advance. What the Director does straight to an object is
// compared with the time of this frame, what reaches the tracks a frame later with the time before
// it.
void ExpectTheSpinnerScene(OBJ_GameObject* spinner, OBJ_GameObject* moon, OBJ_GameObject* cube,
                           const AI_Instance* director)
{
    namespace scene = scripts::DemoDirector;
    ASSERT_NE(spinner, nullptr);
    ASSERT_NE(moon, nullptr);
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(director, nullptr);
    ASSERT_TRUE(spinner->extended && spinner->extended->eventTracks);
    EXPECT_EQ(static_cast<std::uint32_t>(AI_Vis_GetMaterialColor(cube, 0)), tvm_tools::kDemoCubeColour);
    float loop = LoopTime(spinner);
    float heading = Heading(spinner->matrices[0]);
    float moonAngle = 0.0f;
    bool moonCircles = false;
    bool copyWasMade = false;
    float copyLoop = 0.0f;
    int frame = 0;
    while (TIM_Clock.gameTimeSeconds < 7.2f && frame < 500)
    {
        const float before = TIM_Clock.gameTimeSeconds;
        StepOneFrame();
        ++frame;
        const float now = TIM_Clock.gameTimeSeconds;
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << now << " s");

        ExpectRiseAndSink(spinner, 1.0f);
        // The loop is two seconds long, so the remainder by 2 undoes the wrap: from 1.99 to 0.0067
        // the plain difference is -1.9833, which becomes 0.0167.
        const float advance = std::remainder(LoopTime(spinner) - loop, 2.0f);
        const float turn = AngleBetween(Heading(spinner->matrices[0]), heading);
        // Tied to the track's own advance, not to the clock, so it also demands that the heading
        // stands still while the track is paused.
        EXPECT_NEAR(turn, kQuarterTurn * advance, 1e-3f);
        // The Director runs after the tracks: paused from the frame after 5 s to the frame at 6 s.
        if (before >= 5.0f && before < 6.0f)
        {
            EXPECT_EQ(advance, 0.0f) << "paused";
        }
        else
        {
            EXPECT_NEAR(advance, now - before, 1e-4f);
        }
        loop = LoopTime(spinner);
        heading = Heading(spinner->matrices[0]);

        const MATH_Matrix& s = spinner->matrices[0];
        const MATH_Matrix& m = moon->matrices[0];
        const float dx = m.m[3][0] - s.m[3][0];
        const float dy = m.m[3][1] - s.m[3][1];
        // In the frame that first passes 0.5 s Moon is still expected at its old place. Circling
        // is demanded from the next frame on.
        if (before >= 0.5f)
        {
            EXPECT_NEAR(std::hypot(dx, dy), 1.0f, 1e-3f) << "Moon circles Spinner";
            // Moon's direction is measured against the Spinner's heading. That angle has to stay
            // the same from frame to frame, so Moon must turn with the Spinner and not just keep
            // its distance. The first circling frame only records it.
            const float angle = AngleBetween(std::atan2(dy, dx), Heading(s));
            EXPECT_TRUE(!moonCircles || std::fabs(AngleBetween(angle, moonAngle)) < 1e-3f) << angle;
            moonAngle = angle;
            moonCircles = true;
        }
        else
        {
            EXPECT_NEAR(m.m[3][0], 7.0f, 1e-4f) << "Moon stands still until it is attached";
        }

        OBJ_GameObject* copy = CopyMadeBy(director);
        if (now < 1.0f)
        {
            EXPECT_EQ(copy, nullptr);
        }
        else if (now < 3.0f)
        {
            ASSERT_NE(copy, nullptr) << "made in the first frame at or after 1 s";
            EXPECT_NEAR(copy->matrices[0].m[3][0], scene::kCopyAt[0], 1e-3f);
            EXPECT_NEAR(copy->matrices[0].m[3][1], scene::kCopyAt[1], 1e-3f);
            ExpectRiseAndSink(copy, scene::kCopyAt[2]);
            // The first frame with a copy has no earlier loop time to compare with and only
            // records one.
            EXPECT_TRUE(!copyWasMade || LoopTime(copy) != copyLoop) << "the copy's track plays";
            EXPECT_EQ((copy->secondFlags & 0x0100) != 0, now >= 2.0f) << "user flag";
            copyWasMade = true;
            copyLoop = LoopTime(copy);
        }
        else
        {
            EXPECT_FALSE(ACopyIsListed()) << "destroyed in the first frame at or after 3 s";
        }

        // Comparing two truth values tests both sides of the moment: before 4 s the new colour and
        // flag must be absent, afterwards present. The cube must keep its colour throughout, so
        // the change may reach the Spinner only.
        const bool recoloured = now >= 4.0f;
        EXPECT_EQ(AI_Vis_GetMaterialColor(spinner, 0) == static_cast<std::int32_t>(scene::kRecolour), recoloured);
        EXPECT_EQ((AI_Vis_GetMaterialFlags(spinner, 0) & 0x100) != 0, recoloured);
        EXPECT_EQ(static_cast<std::uint32_t>(AI_Vis_GetMaterialColor(cube, 0)), tvm_tools::kDemoCubeColour);
    }
    EXPECT_TRUE(copyWasMade);
    EXPECT_TRUE(moonCircles);
    EXPECT_EQ(scripts::Get(director, scene::stage), static_cast<std::int32_t>(std::size(scene::kTimeline)));
}

// Expects action 0, then kOnce, then kForced, with no way back. The frame of the second change is
// observed, not computed: it must not come before kOnceAt plus one second, and it must come before
// the loop ends at 6 s.
void ExpectTheDancerPlaysItsActions(OBJ_GameObject* dancer, const AI_Instance* instance)
{
    namespace dance = scripts::DemoDancer;
    ASSERT_NE(dancer, nullptr);
    ASSERT_NE(instance, nullptr);
    bool forced = false;
    int frame = 0;
    while (TIM_Clock.gameTimeSeconds < 6.0f && frame < 400)
    {
        StepOneFrame();
        ++frame;
        const float now = TIM_Clock.gameTimeSeconds;
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << now << " s");
        const std::int32_t action = AI_Act_GetAction(dancer);
        if (now < dance::kOnceAt)
        {
            EXPECT_EQ(action, 0);
            continue;
        }
        if (!forced && action == dance::kForced)
        {
            forced = true;
            // Forced from frame 30 in this frame's AI pass, after the animation step.
            EXPECT_NEAR(AI_Ani_GetFrame(dancer, 0), static_cast<float>(dance::kForcedFrame), 0.01f);
            EXPECT_GE(now, dance::kOnceAt + 1.0f) << "action 1 plays its second";
        }
        EXPECT_EQ(action, forced ? dance::kForced : dance::kOnce);
    }
    EXPECT_TRUE(forced);
    EXPECT_EQ(scripts::Get(instance, dance::stage), 2);
}

// Checks what the first update builds, part by part, and then follows the levels, the flash and
// the mask over one cycle and into the next.
void ExpectTheDemoInterface(const OBJ_GameObject* cube, const OBJ_GameObject* materials, const OBJ_GameObject* prop)
{
    namespace ui = scripts::DemoInterface;
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(materials, nullptr);
    TIM_Clock.frameTime = 1.0f / 60.0f;
    GFX_EffectList* fixed = &g_SuperWorld->effectLists[GFX_LIST_FIXED];
    ENG_EngineUpdate();
    const GFX_Effect* element = GFX_FindEffect(fixed, ui::kElement);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->kind, 24);
    EXPECT_EQ(element->owner, cube);
    EXPECT_EQ(element->flags & 0x101u, 0x101u) << "drawn, object components on the screen";
    EXPECT_EQ(GFX_GetEffectFloatParam(fixed, ui::kElement, 24001), 1.0f);
    // The element and the gauge draw with the cube's material, the interface materials' list.
    ASSERT_NE(cube->base->visual->material, nullptr);
    EXPECT_EQ(cube->base->visual->material, materials->base->visual->material);
    EXPECT_EQ(element->material, cube->base->visual->material);
    // The index fixes the order of the components and the cast their class. A cast of null gives
    // null, so a component that is absent fails the same way as one of the wrong class.
    EXPECT_NE(dynamic_cast<const GFX_BarComponent*>(GFX_GetComponent(ui::kElement, 0)), nullptr);
    EXPECT_NE(dynamic_cast<const GFX_RadialComponent*>(GFX_GetComponent(ui::kElement, 1)), nullptr);
    const auto* icon = dynamic_cast<const GFX_StateIconComponent*>(GFX_GetComponent(ui::kElement, 2));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->param, 3.0f);
    EXPECT_NE(dynamic_cast<const GFX_ImageComponent*>(GFX_GetComponent(ui::kElement, 3)), nullptr);
    const auto* self = dynamic_cast<const GFX_ObjectComponent*>(GFX_GetComponent(ui::kElement, 4));
    ASSERT_NE(self, nullptr);
    EXPECT_EQ(self->object(), cube);
    const GFX_Component* bar = GFX_GetComponent(ui::kElement, 0);
    EXPECT_EQ(bar->flashMaterial, ui::kFlash);
    EXPECT_EQ(bar->mainOverlayMaterial, ui::kFlash);
    const GFX_Effect* gauge = GFX_FindEffect(fixed, ui::kGauge);
    ASSERT_NE(gauge, nullptr);
    EXPECT_EQ(gauge->kind, 23);
    EXPECT_EQ(gauge->owner, cube);
    EXPECT_EQ(GFX_GetEffectIntParam(fixed, ui::kGauge, 23100), ui::kBar);
    EXPECT_EQ(GFX_GetEffectIntParam(fixed, ui::kGauge, 23101), ui::kFill);
    // The minimap: fixed mode (which opens it) with the material after the atlas, the cube its main object
    // and the prop the other tracked one, the mask set.
    const GFX_Effect* minimap = GFX_FindEffect(fixed, ui::kMinimap);
    ASSERT_NE(minimap, nullptr);
    EXPECT_EQ(minimap->kind, GFX_KIND_MINIMAP);
    EXPECT_EQ(minimap->owner, cube);
    EXPECT_TRUE(minimap->flags & 0x1u);
    ASSERT_NE(minimap->material, nullptr);
    EXPECT_EQ(minimap->material, MAT_GetSubMaterial(cube->base->visual->material, ui::kMinimapMaterial));
    EXPECT_NE(MAT_AsMaterial(minimap->material), nullptr);
    const auto* panel = static_cast<const GFX_MinimapPanel*>(minimap->data);
    EXPECT_TRUE(panel->panelFlags & GFX_MINIMAP_FIXED);
    EXPECT_FALSE(panel->panelFlags & GFX_MINIMAP_CLOSED);
    ASSERT_NE(prop, nullptr);
    EXPECT_EQ(panel->tracked[0], cube);
    EXPECT_EQ(panel->trackedCount, 2);
    EXPECT_EQ(panel->tracked[1], prop);
    EXPECT_EQ(panel->blockMask, ui::kBlockMask);
    EXPECT_EQ(panel->mapExtent.x, 40.0f);

    // The levels rise by 1/120 a frame from the first frame: a quarter at frame 30, full from frame 120.
    const auto expectLevels = [&](float level)
    {
        for (std::int32_t i = 0; i < ui::kRisingComponents; ++i)
        {
            EXPECT_NEAR(GFX_GetComponent(ui::kElement, i)->level, level, 1e-4f) << i;
        }
        EXPECT_NEAR(GFX_GetEffectFloatParam(fixed, ui::kGauge, 23004), level, 1e-4f);
    };
    // Starts at 1 because the update at the top of this check was frame 1.
    int frame = 1;
    const auto runTo = [&](int last)
    {
        for (; frame < last; ++frame)
        {
            ENG_EngineUpdate();
        }
    };
    expectLevels(1.0f / 120);
    runTo(30);
    expectLevels(0.25f);
    // Half a second in, the flash must not run yet, so the check at frame 60 really sees it start.
    EXPECT_FALSE(bar->FlashRunning());
    runTo(60);
    EXPECT_TRUE(bar->FlashRunning()) << "restarted at 1 s";
    EXPECT_EQ(bar->flags & 0x30000u, 0x30000u) << "with the whole-bar flash and the glow";
    runTo(150);
    expectLevels(1.0f);
    runTo(ui::kMaskToggleFrame - 1);
    EXPECT_EQ(panel->blockMask, ui::kBlockMask);
    runTo(ui::kMaskToggleFrame);
    EXPECT_EQ(panel->blockMask, ~ui::kBlockMask) << "toggled at 3 s";
    // Every 4 s the levels rise again from 0; the mask stays.
    runTo(ui::kCycleFrames);
    // The last frame of the cycle still shows full levels, and the frame after it shows the first
    // step again, 1/120, not 0.
    expectLevels(1.0f);
    runTo(ui::kCycleFrames + 1);
    expectLevels(1.0f / 120);
    runTo(ui::kCycleFrames + 30);
    expectLevels(0.25f);
    EXPECT_EQ(panel->blockMask, ~ui::kBlockMask);
}

void ExpectTheClockShowsTheGameTime(OBJ_GameObject* clock)
{
    ASSERT_NE(DISP_ObjGetTextVisual(clock), nullptr);
    std::set<std::string> shown;
    // 150 steps of 16667 microseconds make 2.50005 s, so the text passes through each tenth from
    // 0.0 to 2.5, which is 26 different strings.
    for (int frame = 1; frame <= 150; ++frame)
    {
        StepOneFrame();
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << TIM_Clock.gameTimeSeconds << " s");
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.1f", AI_Time_GetCurrent());
        char letters[32];
        const std::int32_t count = DISP_Text_CopyChars(clock, 0, 0, -1, letters, sizeof letters);
        // Built from the returned count, so the copy needs no terminating zero.
        const std::string text(letters, static_cast<std::size_t>(count));
        ASSERT_EQ(text, expected);
        // The expected text comes from the AI time, so this compares it with the engine's clock as
        // well. A tenth of a second allows for the rounding to one decimal.
        EXPECT_NEAR(std::stof(text), TIM_Clock.gameTimeSeconds, 0.1f);
        shown.insert(text);
    }
    // 0.0 to 2.5: the string follows the clock, not the first frame's time.
    EXPECT_EQ(shown.size(), 26u);
}

void ExpectTheFountainAddsItsEntries(OBJ_GameObject* fountain, const AI_Instance* instance)
{
    namespace spray = scripts::DemoFountain;
    ASSERT_NE(fountain, nullptr);
    ASSERT_NE(instance, nullptr);
    const DISP_PartGenInstance* entries = DISP_PartGen_InstanceOf(fountain);
    ASSERT_NE(entries, nullptr);
    ASSERT_EQ(entries->entryCount, 1) << "the generator's own entry";
    std::vector<std::int32_t> keys;
    std::size_t due = 0;
    for (int frame = 1; TIM_Clock.gameTimeSeconds < 3.5f && frame < 300; ++frame)
    {
        // Read before the step, because the entry added during the step is expected to take this
        // key.
        const std::int32_t next = DISP_PartGen_GetNextKey();
        StepOneFrame();
        const float now = TIM_Clock.gameTimeSeconds;
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << now << " s");
        const std::size_t before = due;
        while (due < std::size(spray::kEntries) && now >= spray::kEntries[due].time)
        {
            ++due;
        }
        // Two entries in one frame would leave only the last one compared and the key read above
        // would belong to the other, so the check stops here.
        ASSERT_LE(due, before + 1) << "one entry a frame at 60 Hz";
        ASSERT_EQ(scripts::Get(instance, spray::added), static_cast<std::int32_t>(due));
        ASSERT_EQ(entries->entryCount, static_cast<std::int32_t>(1 + due));
        if (due == before)
        {
            continue;
        }
        // Entry 0 is the generator's own, so the script's entries start at 1 while kEntries starts
        // at 0: with due at 1, entries[1] is compared with kEntries[0].
        const DISP_PartGenEntry& entry = entries->entries[due];
        EXPECT_EQ(entry.key, next);
        EXPECT_EQ(entry.budget, entries->maxParticles);
        const float* offset = spray::kEntries[due - 1].offset;
        for (int c = 0; c < 3; ++c)
        {
            EXPECT_FLOAT_EQ(entry.matrix.m[3][c], spray::kAt[c] + offset[c]) << c;
        }
        keys.push_back(entry.key);
    }
    ASSERT_EQ(keys.size(), std::size(spray::kEntries));
    EXPECT_EQ(keys[1], keys[0] + 1);
    EXPECT_EQ(keys[2], keys[1] + 1);
}

namespace
{
void ExpectVolume(const OBJ_GameObject* object, const std::array<float, 6>& box)
{
    const OBJ_BoundingVolume* v = object->volume;
    // The order of the words, minimum corner first and then the maximum, has to match that of the
    // box passed in.
    const float words[6] = {v->min.x, v->min.y, v->min.z, v->max.x, v->max.y, v->max.z};
    for (int c = 0; c < 6; ++c)
    {
        EXPECT_NEAR(words[c], box[c], 1e-5f) << "word " << c;
    }
}
} // namespace

// Follows the Stagehand's script through its stage variable, which counts the steps done, and
// compares the hierarchy, the rope, the modifier and the volumes with that count in each frame.
void ExpectTheStagehandsTimeline(OBJ_GameObject* cue, OBJ_GameObject* knot, const OBJ_GameObject* bauble,
                                 const OBJ_GameObject* totem, const OBJ_GameObject* obelisk,
                                 const AI_Instance* instance)
{
    namespace hand = scripts::DemoStagehand;
    ASSERT_NE(cue, nullptr);
    ASSERT_NE(instance, nullptr);
    ASSERT_TRUE(bauble && bauble->base && bauble->base->hierarchy);
    const OBJ_HierarchyData* hung = bauble->base->hierarchy;
    const OBJ_GameObject* lastChannel = AI_Ani_GetChannelObject(hung->initialFather, hand::kLastChannel);
    ASSERT_NE(lastChannel, nullptr) << "the bauble is loaded on the actor, which has its channels";
    const MDF_Modifier* sequence = MDF_EffectSeq_Last(cue);
    ASSERT_NE(sequence, nullptr);
    const MDF_RopeData* rope = AI_Mdf_FatherRope(knot);
    ASSERT_NE(rope, nullptr) << "the knot reaches the rope through its initial father";
    ASSERT_TRUE(totem && totem->volume && obelisk && obelisk->volume);
    // Both volumes must be empty before the first frame; otherwise the boxes found in the loop
    // would not show that the script computed them.
    EXPECT_TRUE(COL_IsVolumeEmpty(totem));
    EXPECT_TRUE(COL_IsVolumeEmpty(obelisk));
    // The steps done once the rope is grabbed, and once Cue's modifier is disabled.
    const auto stepsThrough = [](hand::StepOp op)
    {
        const auto* step = std::find_if(std::begin(hand::kTimeline), std::end(hand::kTimeline),
                                        [op](const hand::Step& s) { return s.op == op; });
        // The index plus one is the stage once the step is done: a step at index 2 is done from
        // stage 3 on. An op that is not in the timeline gives the size plus one, which is above
        // the final stage expected below.
        return static_cast<std::int32_t>(step - std::begin(hand::kTimeline)) + 1;
    };
    // Has to exist before the first frame, as the lines the script prints during the loop are
    // compared at the end.
    const DialogScript capture;
    // The display-pass records step by the frame time only while the game's loop runs.
    const std::int32_t loopRunning = ENG_LoopRunning;
    ENG_LoopRunning = 1;
    bool grabbed = false;
    for (int frame = 1; TIM_Clock.gameTimeSeconds < 7.6f && frame < 600; ++frame)
    {
        StepOneFrame();
        // The display pass is applied and taken back by hand in each frame, so that its changes do
        // not carry over into the next step.
        MDF_ApplyPhase(cue, MDF_FLAG_DISPLAY);
        MDF_UnapplyDisplayPass(cue);
        SCOPED_TRACE(testing::Message() << "frame " << frame << " at " << TIM_Clock.gameTimeSeconds << " s");
        const std::int32_t done = scripts::Get(instance, hand::stage);
        EXPECT_EQ(hung->father, lastChannel);
        if (!grabbed && done >= stepsThrough(hand::StepOp::GrabRope))
        {
            grabbed = true;
            // The cast drops the fraction, which gives the segment that contains the grab point: a
            // distance of 1.2 with segments of 0.5 gives 2.4 and so segment 2.
            const auto held = static_cast<std::uint32_t>(hand::kGrabDistance / rope->segmentLength);
            EXPECT_LT(held, rope->segmentCount);
            // The bound is tested again because the EXPECT before it does not stop the check, and
            // the segment must not be read beyond the array.
            EXPECT_TRUE(held < rope->segmentCount && rope->segments[held].kind == MDF_RS_HELD);
            EXPECT_EQ(rope->grabDistance, hand::kGrabDistance);
        }
        EXPECT_EQ((sequence->flags & MDF_FLAG_DISABLED) != 0, done >= stepsThrough(hand::StepOp::Disable));
        // The volumes have to be reset in the very first frame already, and the boxes are then
        // compared in every frame, so a later step that disturbs them fails too.
        ASSERT_GE(done, stepsThrough(hand::StepOp::ResetVolumeProps));
        ExpectVolume(totem, DemoTotemVolume());
        ExpectVolume(obelisk, DemoObeliskVolume());
    }
    ENG_LoopRunning = loopRunning;
    EXPECT_TRUE(grabbed);
    EXPECT_EQ(scripts::Get(instance, hand::stage), static_cast<std::int32_t>(std::size(hand::kTimeline)));
    EXPECT_EQ(PrintedUnder(capture.DebugOutput(), hand::kWorldIndex), StagehandPrints());
}
