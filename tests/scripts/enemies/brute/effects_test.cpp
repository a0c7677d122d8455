/*
 * Runs two effect scripts frame by frame and checks what they leave in the world. The first makes
 * one copy of a template, counts a timer down from its duration, freezes at 0 and removes itself
 * at or below -10.6; the second emits on up to six particle generators and then sleeps until a
 * message arrives. Tests that build an effect by hand set its variables first, then raise the init
 * and start events, then run frames, because the timer is loaded from the duration by then.
 * Particle entries, object flags and the engine's tables show the results.
 */
#include "scripts/enemies/brute/enemies_fxburst.h"
#include "scripts/enemies/brute/enemies_fxcopy.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/partgen.h"
#include "engine/display/partgenentries.h"
#include "engine/display/visual.h"
#include "engine/modifiers/effectseq.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/world.h"
#include "engine/world/worldtables.h"
#include "platform/addr32.h"
#include "tests/support/script_fixture.h"
#include "tools/archive/effectblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace scripts;

namespace
{
// Bits of an object's secondFlags. Update-off alone marks a frozen object, which stays in the
// scene; together with the removed bit it marks a loaded effect that has reached its removal time.
constexpr std::uint32_t kUpdateOff = 0x200000;
constexpr std::uint32_t kRemoved = 0x400000;

// Base for effects built by hand: it opens a scene with both effect models and gives run-time
// copies a world to go into.
class EffectTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Enemies_FXCopy::kModel, &Enemies_FXBurst::kModel});
        // Copies are made in the current world.
        WOR_CurrentWorld = World();
    }
    void TearDown() override
    {
        // Effects that removed themselves wait in the destroyed list until it is emptied, so this
        // comes first, while the world and the scene they belong to still exist.
        AI_Obj_ClearDestroyedList();
        WOR_CurrentWorld = nullptr;
        ScriptTest::TearDown();
    }
};

TEST_F(EffectTest, ACopyIsMadeOnceFrozenAtTheEndAndTheEffectRemovesItselfLater)
{
    OBJ_GameObject* effect = Actor(Enemies_FXCopy::kModel, false);
    OBJ_GameObject* templateObject = Plain();
    // Row 3 of the matrix is the position. An x of 4 differs from the template's place, so the
    // check on the copy below shows whose placement it took.
    effect->matrices[0].m[3][0] = 4.0f;
    setVar<std::uint32_t>(effect, "mo_CopyTemplate", RefOf(templateObject));
    setVar<float>(effect, "mf_CopyDuration", 1.0f);
    // The duration has to be in place before these events: the timer already holds it when they
    // return, before any frame has run.
    AI_RaiseEvent(effect, kEventInit);
    AI_RaiseEvent(effect, kEventStart);
    EXPECT_EQ(var<float>(effect, "mf_CopyTimer"), 1.0f);
    Frame(0.5f);
    auto* copy = ADDR32_ToPtrAs<OBJ_GameObject>(var<std::uint32_t>(effect, "mo_Copy"));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, templateObject);
    EXPECT_NE(copy->identityFlags & OBJ_ID_GENERATED, 0u);
    EXPECT_EQ(copy->matrices[0].m[3][0], 4.0f) << "placed as the effect";
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), RefOf(copy));
    EXPECT_EQ(var<float>(effect, "mf_CopyTimer"), 0.5f);
    // The timer goes from 0.5 to exactly 0, and reaching 0 is enough for the freeze of both the
    // effect and its copy.
    Frame(0.5f);
    EXPECT_NE(effect->secondFlags & kUpdateOff, 0u) << "frozen once the duration has passed";
    EXPECT_NE(copy->secondFlags & kUpdateOff, 0u);
    // Three more half seconds are far from the removal time, so the effect must still exist, and
    // the reference must still name the first copy.
    Frames(3, 0.5f);
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), RefOf(copy)) << "one copy";
    EXPECT_FALSE(AI_Obj_WasDestroyed(effect));
}

TEST_F(EffectTest, WithoutTemplateTheEffectStillCountsDownAndRemovesItself)
{
    OBJ_GameObject* effect = Actor(Enemies_FXCopy::kModel, false);
    setVar<float>(effect, "mf_CopyDuration", 0.5f);
    AI_RaiseEvent(effect, kEventInit);
    AI_RaiseEvent(effect, kEventStart);
    // Eleven whole seconds from 0.5 give -10.5, just above the limit of -10.6. The quarter second
    // that follows gives -10.75 and crosses it.
    Frames(11, 1.0f);
    EXPECT_EQ(var<float>(effect, "mf_CopyTimer"), -10.5f);
    EXPECT_FALSE(AI_Obj_WasDestroyed(effect));
    EXPECT_EQ(effect->secondFlags & kUpdateOff, 0u) << "nothing to freeze without a copy";
    Frame(0.25f);
    EXPECT_TRUE(AI_Obj_WasDestroyed(effect)) << "at or below -10.6";
    EXPECT_EQ(var<std::uint32_t>(effect, "mo_Copy"), 0u);
}

// The effect's own time factor scales its clock: the freeze comes after the duration of its own time.
TEST_F(EffectTest, TheFreezeComesAfterTheDurationOfTheEffectsOwnTime)
{
    struct Case
    {
        float timeFactor;
        int frozenAt; // quarter-second frames
    };
    // At factor 1 a frame takes 0.25 from the timer, so 1.0 is used up in 4 frames; at factor 0.5
    // it takes 0.125, which makes 8 frames.
    for (const Case c : {Case{1.0f, 4}, Case{0.5f, 8}})
    {
        SCOPED_TRACE(c.timeFactor);
        OBJ_GameObject* effect = Actor(Enemies_FXCopy::kModel, false);
        setVar<std::uint32_t>(effect, "mo_CopyTemplate", RefOf(Plain()));
        setVar<float>(effect, "mf_CopyDuration", 1.0f);
        AI_Obj_SetTimeFactor(effect, c.timeFactor);
        AI_RaiseEvent(effect, kEventInit);
        AI_RaiseEvent(effect, kEventStart);
        int frozenAt = 0;
        // Stops at the first frame that shows the freeze. The limit of 10 leaves room for the
        // slower case, and a result of 0 means that it never froze.
        for (int frame = 1; frame <= 10 && !frozenAt; ++frame)
        {
            Frame(0.25f);
            frozenAt = (effect->secondFlags & kUpdateOff) ? frame : 0;
        }
        EXPECT_EQ(frozenAt, c.frozenAt);
        // Takes the update function away from this case's effect, which stays in the scene, so
        // that it does no more work during the next case's frames.
        AI_InstanceOfObject(effect)->tracks[2].function = nullptr;
    }
}

// Effect objects as a level holds them and as scripts make them at run time.
class EffectSceneTest : public ScriptTest
{
protected:
    static constexpr std::uint32_t kEffectKey = 0x5C00E031;
    static constexpr std::uint32_t kTemplateKey = 0x5C00E032;

    // A level's effect object at the position, copying for a second the template, which has the modifiers.
    void LoadEffectScene(const MATH_Vector& at, std::vector<tvm_tools::ModifierDesc> templateModifiers = {})
    {
        // Overrides are raw 32-bit words: the template is named by its scene key, and the duration
        // is passed as the bits of the float 1.0.
        LoadScene(
            {{.key = kEffectKey,
              .model = &Enemies_FXCopy::kModel,
              .overrides = {{"mo_CopyTemplate", kTemplateKey}, {"mf_CopyDuration", std::bit_cast<std::uint32_t>(1.0f)}},
              .driver = {},
              .at = at},
             {.key = kTemplateKey, .modifiers = std::move(templateModifiers)}});
    }
    void TearDown() override
    {
        AI_Obj_ClearDestroyedList();
        ScriptTest::TearDown();
    }
};

// The objects whose fifth track ran in the last frame: a run that ends with code 6 stops its instance
// for the frame, so the tracks after the one that ended it do not run.
std::vector<OBJ_GameObject*> g_lastTrackRuns;

int RecordLastTrack()
{
    // One entry is added for each run, in the order of the runs, so comparing the whole list
    // checks both which objects ran and their order.
    g_lastTrackRuns.push_back(AI_CurObject);
    return 1000;
}

TEST_F(EffectSceneTest, AtTheRemovalTimeAGeneratedEffectIsFreedAfterTheUpdateALoadedOneSwitchedOff)
{
    namespace fx = Enemies_FXCopy;
    LoadEffectScene({4, 0, 0});
    OBJ_GameObject* loaded = Placed(kEffectKey);
    // A script copies the level's effect object as the game generates objects (native 8103): the copy
    // starts from the model's values, with events 5 and 4 raised, in the world of its owner.
    OBJ_GameObject* generated = AI_Obj_Duplicate(loaded, {0, 8, 0}, loaded);
    ASSERT_NE(generated, nullptr);
    ASSERT_NE(generated->identityFlags & OBJ_ID_GENERATED, 0u);
    AI_Instance* instance = AI_InstanceOfObject(generated);
    ASSERT_NE(instance, nullptr) << "the copy runs an instance of the model";
    EXPECT_EQ(scripts::Get(instance, fx::mf_CopyTimer), 1.0f);
    WOR_World* home = generated->world;
    ASSERT_NE(home, nullptr);
    ASSERT_TRUE(WOR_Table_Contains(&home->allObjects, generated));
    ASSERT_TRUE(WOR_Table_Contains(&g_SuperWorld->ai, generated));
    for (OBJ_GameObject* effect : {loaded, generated})
    {
        // The recorder sits behind the effect's own update in track 2. It is therefore reached
        // only in frames where that update did not end the run.
        AI_InstanceOfObject(effect)->tracks[4].function = Compiled(RecordLastTrack);
    }
    // Global slot 1 names the generated effect. After the object is freed, the slot can be asked
    // about it without touching the dead pointer.
    AI_Glob_SetObject(generated, 1);

    // Quarter-second frames: the timers reach 0 at frame 4 and -10.6 or below (-10.75) at frame 47.
    Frame(0.25f);
    // The loaded effect's copy comes first, the generated effect's second. The pointers are kept
    // because the generated effect, which holds one of the references, is freed before the last
    // checks.
    OBJ_GameObject* copies[] = {ObjectOf(var<std::uint32_t>(loaded, "mo_Copy")),
                                ObjectOf(scripts::Get(instance, fx::mo_Copy))};
    ASSERT_NE(copies[0], nullptr);
    ASSERT_NE(copies[1], nullptr);
    ASSERT_NE(copies[0], copies[1]) << "each effect object makes its own copy";
    Frames(3, 0.25f);
    for (OBJ_GameObject* copy : copies)
    {
        EXPECT_NE(copy->secondFlags & kUpdateOff, 0u) << "frozen";
    }
    // With the 4 frames before, this makes 45. The next one is frame 46, where both timers stand
    // at 1 - 46 * 0.25 = -10.5, still above the limit.
    Frames(41, 0.25f);
    // The list has been filling since the first frame, so it is emptied to hold the runs of one
    // frame only.
    g_lastTrackRuns.clear();
    Frame(0.25f);
    EXPECT_EQ(g_lastTrackRuns, (std::vector<OBJ_GameObject*>{loaded, generated})) << "before the removal time";
    g_lastTrackRuns.clear();
    Frame(0.25f);
    EXPECT_TRUE(g_lastTrackRuns.empty()) << "both runs ended with code 6";
    EXPECT_EQ(var<float>(loaded, "mf_CopyTimer"), -10.75f);
    ASSERT_TRUE(AI_Obj_WasDestroyed(generated));
    EXPECT_FALSE(WOR_Table_Contains(&g_SuperWorld->ai, generated)) << "out of the tables at once";
    EXPECT_FALSE(WOR_Table_Contains(&home->allObjects, generated));

    // The end of the engine update empties the destroyed list: the object's removal lets go of the
    // global slot that names it.
    EXPECT_EQ(AI_Glob_GetObject(1), generated) << "still allocated until the update ends";
    // After this call neither the generated object nor its instance may be read again; the checks
    // below use the global slot, the loaded effect and the two copies.
    AI_Obj_ClearDestroyedList();
    EXPECT_EQ(AI_Glob_GetObject(1), nullptr) << "the generated effect object is removed and freed";
    EXPECT_EQ(loaded->secondFlags & (kUpdateOff | kRemoved), kUpdateOff | kRemoved)
        << "the loaded one stays, switched off";
    g_lastTrackRuns.clear();
    Frames(3, 0.25f);
    EXPECT_TRUE(g_lastTrackRuns.empty()) << "the loaded one runs no more";
    // The timer still has the value of frame 47, which shows that the update itself has stopped
    // and not just the recorder.
    EXPECT_EQ(var<float>(loaded, "mf_CopyTimer"), -10.75f);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_FALSE(AI_Obj_WasDestroyed(copies[i]));
        // Both bits are masked and only update-off is expected, so a copy that had been removed
        // with its effect would fail here.
        EXPECT_EQ(copies[i]->secondFlags & (kUpdateOff | kRemoved), kUpdateOff) << "the copy stays, frozen";
    }
}

// The copy of a template with an effect sequence has a sequence of its own, whose entry 0 the first update
// starts; the template's stays as it was.
TEST_F(EffectSceneTest, TheCopyStartsEntryZeroOfItsOwnEffectSequence)
{
    // The types are registered before the scene is loaded, because the template placed there
    // carries an effect-sequence modifier.
    MDF_RegisterModifierTypes();
    tvm_tools::EffectSeqBlock sequences;
    // Two entries, so that the test can tell starting entry 0 from starting the whole sequence
    // list.
    sequences.sequences = {{.key = 0}, {.key = 1}};
    const std::vector<std::uint8_t> block = tvm_tools::WriteEffectSeqBlock(sequences);
    LoadEffectScene({4, 2, 1}, {{.type = MDF_TYPE_EFFECT_SEQUENCE,
                                 .block = [block](const tvm_tools::ModifierForm&) { return block; }}});
    OBJ_GameObject* effect = Placed(kEffectKey);
    const MDF_EffectSeqData* original = AI_Mdf_FindType47(Placed(kTemplateKey));
    ASSERT_NE(original, nullptr);
    ASSERT_EQ(original->sequenceCount, 2);
    // A single frame is enough: the same update makes the copy and starts its entry.
    Frame(0.25f);
    OBJ_GameObject* copy = ObjectOf(var<std::uint32_t>(effect, "mo_Copy"));
    ASSERT_NE(copy, nullptr);
    // Rows 0 to 2 are the axes and row 3 is the position. The fourth column is not compared.
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            EXPECT_EQ(copy->matrices[0].m[row][column], effect->matrices[0].m[row][column]) << "placed as the effect";
        }
    }
    const MDF_EffectSeqData* own = AI_Mdf_FindType47(copy);
    ASSERT_NE(own, nullptr);
    // If the copy shared the template's data, the start flag would show up on the template too,
    // and on whatever is copied from it later.
    ASSERT_NE(own, original);
    EXPECT_NE(own->sequences[0].flags & MDF_ES_START, 0u) << "entry 0 started";
    EXPECT_EQ(own->sequences[1].flags & MDF_ES_START, 0u);
    for (std::int32_t i = 0; i < original->sequenceCount; ++i)
    {
        EXPECT_EQ(original->sequences[i].flags & MDF_ES_START, 0u) << "the template's sequence " << i;
    }
}

TEST_F(EffectTest, ABurstEmitsOnlyWithItsFirstGeneratorInItsOwnOrderAndThenWaits)
{
    struct Case
    {
        const char* name;
        std::vector<int> set; // generators 1-6 that hold an object
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"all six", {1, 2, 3, 4, 5, 6}, {1, 4, 2, 3, 5, 6}},
        {"first unset", {2, 3, 4, 5, 6}, {}},
        {"first and fifth", {1, 5}, {1, 5}},
    };
    // Each case has its own burst and six new generators, so their entries come from this case
    // alone.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        OBJ_GameObject* generators[6];
        for (OBJ_GameObject*& g : generators)
        {
            g = ParticleGenerator();
        }
        OBJ_GameObject* burst = Actor(Enemies_FXBurst::kModel);
        // Turned half a radian about Z and moved: each entry stands at the burst's position with its X
        // axis, its sight negated and its Z axis, which are its matrix rows.
        MATH_Matrix& placement = burst->matrices[0];
        // The matrix is written by hand, so its flags have to be set as well to say that it holds
        // both a rotation and a translation.
        placement = MATH_IdentityMatrix;
        placement.m[0][0] = placement.m[1][1] = std::cos(0.5f);
        placement.m[0][1] = std::sin(0.5f);
        placement.m[1][0] = -std::sin(0.5f);
        placement.m[3][0] = 4.0f;
        placement.m[3][1] = 5.0f;
        placement.m[3][2] = 6.0f;
        placement.flags = MATH_MF_TRANSLATION | MATH_MF_ROTATION;
        // Numbers in the case start at 1, as in the variable names, while the array starts at 0.
        // Generators left out of the set exist but are not known to the burst.
        for (int i : c.set)
        {
            const std::string name = "mo_BurstGenerator" + std::to_string(i);
            setVar<std::uint32_t>(burst, name.c_str(), RefOf(generators[i - 1]));
        }
        Frame();
        // Each emission adds an entry keyed from the shared counter (the generator's own entry is key 1);
        // the keys give the order.
        std::vector<std::pair<std::int32_t, int>> keys;
        // All six generators are searched, including those left out, so an entry in the wrong
        // place would appear in the result.
        for (int i = 0; i < 6; ++i)
        {
            const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generators[i]);
            for (std::int32_t e = 0; e < instance->entryCount; ++e)
            {
                const DISP_PartGenEntry& entry = instance->entries[e];
                if (entry.key != 1)
                {
                    keys.emplace_back(entry.key, i + 1);
                    EXPECT_EQ(entry.attachHandle, nullptr) << "no owner";
                    for (int row = 0; row < 4; ++row)
                    {
                        for (int column = 0; column < 3; ++column)
                        {
                            EXPECT_NEAR(entry.matrix.m[row][column], placement.m[row][column], 1e-6f)
                                << "generator " << i + 1 << " row " << row << " column " << column;
                        }
                    }
                }
            }
        }
        // Pairs sort by key first, which turns the entries into the order of emission. With all
        // six set, generator 4 holds the second lowest key, giving 1, 4, 2, 3, 5, 6.
        std::sort(keys.begin(), keys.end());
        std::vector<int> emitted;
        for (const auto& [key, generator] : keys)
        {
            emitted.push_back(generator);
        }
        EXPECT_EQ(emitted, c.expected);
        // Checked in every case: the burst goes to wait even when its first generator is unset and
        // nothing was emitted.
        EXPECT_NE(burst->extended->extendedBits & AI_kWaitForMessage, 0);
        // Without its update function this burst cannot emit again while the next case runs its
        // frame.
        AI_InstanceOfObject(burst)->tracks[2].function = nullptr;
    }
}

TEST_F(EffectTest, ABurstSleepsUntilAMessageWakesItForOneMoreEmission)
{
    // Entries that emissions added (the generator's own entry is key 1).
    const auto emitted = [](OBJ_GameObject* generator)
    {
        const DISP_PartGenInstance* instance = DISP_PartGen_InstanceOf(generator);
        int count = 0;
        for (std::int32_t e = 0; e < instance->entryCount; ++e)
        {
            count += instance->entries[e].key != 1 ? 1 : 0;
        }
        return count;
    };
    OBJ_GameObject* shared = ParticleGenerator();
    OBJ_GameObject* other = ParticleGenerator();
    OBJ_GameObject* burst = Actor(Enemies_FXBurst::kModel);
    // Slots 1 and 4 share an object, so each emission adds two entries to it and one to the
    // generator in slot 2.
    setVar<std::uint32_t>(burst, "mo_BurstGenerator1", RefOf(shared));
    setVar<std::uint32_t>(burst, "mo_BurstGenerator4", RefOf(shared));
    setVar<std::uint32_t>(burst, "mo_BurstGenerator2", RefOf(other));
    Frame();
    EXPECT_EQ(emitted(shared), 2) << "generators 1 and 4 name one object: two entries on it";
    EXPECT_EQ(emitted(other), 1);
    Frames(3);
    EXPECT_EQ(emitted(shared), 2) << "asleep until a message comes";
    Send(burst, other, 1);
    // The pass may count a woken object as run already in the frame of its last run's parity: it runs
    // within two frames.
    Frames(2);
    // The wake-up repeats the whole emission: the shared generator goes from 2 entries to 4, the
    // other from 1 to 2.
    EXPECT_EQ(emitted(shared), 4) << "woken for one more emission";
    EXPECT_EQ(emitted(other), 2);
    Frames(3);
    EXPECT_EQ(emitted(other), 2) << "asleep again";

    OBJ_GameObject* third = ParticleGenerator();
    // With slot 1 empty, the burst's own run would emit nothing. The direct call does not have
    // that condition and fills slots 2 and 4, so the counts become 3 and 1.
    setVar<std::uint32_t>(burst, "mo_BurstGenerator1", 0u);
    setVar<std::uint32_t>(burst, "mo_BurstGenerator4", RefOf(third));
    Enemies_FXBurst::fn_Emit(RefOf(burst), {1, 2, 3}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1});
    EXPECT_EQ(emitted(third), 1) << "called directly, the procedure fills the others without generator 1";
    EXPECT_EQ(emitted(other), 3);
    // Without an object there is no place to emit at, so the count stays at 1 until the call with
    // a real object raises it to 2.
    Enemies_FXBurst::fn_EmitAt(RefOf(burst), kNoObject);
    EXPECT_EQ(emitted(third), 1) << "nothing at no object";
    Enemies_FXBurst::fn_EmitAt(RefOf(burst), RefOf(Plain()));
    EXPECT_EQ(emitted(third), 2) << "at an object's place";
    AI_InstanceOfObject(burst)->tracks[2].function = nullptr;
}

} // namespace
