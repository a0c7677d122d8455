// The interface object as its world runs it: the pads' stick state, the messages of its main track, the
// map change and the death back to the checkpoint through the fade, the checkpoint record's round trip,
// the area groups, the world variants and the packed counters.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aiinstrec.h"
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/aishellhooks.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aigui.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/visual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectscript.h"
#include "engine/world/engglobals.h"
#include "engine/world/worldinfo.h"
#include "platform/addr32.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_fade.h"
#include "scripts/camera/global_vars.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/nonplayableworld.h"
#include "scripts/camera/scalevectors.h"
#include "scripts/camera/universe_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan_model.h"
#include "scripts/player/talvan_vars.h"
#include "tests/support/menu_shell.h"
#include "tests/support/player_weapon.h"
#include "tests/support/profile_flags.h"
#include "tests/support/script_fixture.h"
#include "tests/support/stored_post_effects.h"
#include "tests/support/vector_expect.h"
#include "tests/support/video_requests.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

using namespace scripts;

namespace global_test
{
// The key under which the interface object's checkpoint record is stored. Start() takes it by
// default; -1 there means no record at all.
constexpr std::int32_t kRecordKey = 0x5C001300;
constexpr std::int32_t kListA = 0x0F000031;
constexpr std::int32_t kListB = 0x0F000032;
constexpr std::int32_t kEntryWorld = 0x3300C41A; // a world of the variant table, listed third
constexpr std::uint32_t kAreaTitleKey = 0x0B004619;

class GlobalTest : public ScriptTest
{
protected:
    // Builds the world around the interface object, but not the object itself. A test calls
    // Start() for that, after any mapping or state that must exist before the object's start
    // events.
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The order matters: the entry world is third, so its zero-based index is 2, which the
        // round trip of the record expects as the current index.
        std::vector<tvm_tools::ListKeyEntry> lists = {{static_cast<std::uint32_t>(kListA), "a"},
                                                      {static_cast<std::uint32_t>(kListB), "b"},
                                                      {static_cast<std::uint32_t>(kEntryWorld), "entry"}};
        // The same table is stored under both the direct and the streaming key, so the lookup
        // works whichever of the two is read.
        for (const std::uint32_t key : {tvm_tools::kListKeyTableDirect, tvm_tools::kListKeyTableStreaming})
        {
            m_archiveItems.emplace_back(key, tvm_tools::WriteListKeyTable(0, lists).bytes);
        }
        OpenScene(
            {&Global::kModel, &Universe::kModel, &GameInterfaceManager::kModel, &Talvan::kModel, &MenuInGame::kModel},
            {Global::kObjectKey, MenuInGame::kObjectKey, GameInterfaceManager::kObjectKey, kAreaTitleKey});
        // The list key table comes out of the archive, so it can only be loaded once the scene is
        // open.
        WOR_LoadListKeyTable();
        WOR_CurrentWorld = World();
        universe = AI_InstanceOfObject(QuietActor(Universe::kModel));
        // The universe's variables are reached through this global pointer. TearDown clears it
        // before the fixture's objects go.
        ENG_UniverseInstance = universe;
        // Called for its effect only: the main actor exists before the interface object starts.
        Puppet();
        // The menu's tracks are stopped, so messages sent to it stay in its queue until
        // MenuMessages() counts them.
        menu = QuietActor(MenuInGame::kModel);
        MapObject(MenuInGame::kObjectKey, menu);
        interface = QuietActor(GameInterfaceManager::kModel);
        MapObject(GameInterfaceManager::kObjectKey, interface);
    }
    // Puts back the engine globals that tests leave changed, such as a pending world change,
    // stored records or a forbidden pause menu after a death. It does so before the base fixture
    // takes the scene down.
    void TearDown() override
    {
        ENG_WorldChangePending = 0;
        ENG_UniverseInstance = nullptr;
        WOR_CurrentWorld = nullptr;
        WOR_FreeWorldTables();
        AI_InstRec_ClearAll();
        AI_Gui_SetPauseMenuAllowed(1);
        ScriptTest::TearDown();
    }
    // The interface object with its record key, its events raised (the restore runs) and its start run.
    void Start(std::int32_t recordKey = kRecordKey)
    {
        object = Actor(Global::kModel, false);
        MapObject(Global::kObjectKey, object);
        self = AI_InstanceOfObject(object);
        // The key must be in place before the init event, because that is when the restore looks
        // for the record.
        Set(self, Global::mi_CheckpointRecord, recordKey);
        AI_RaiseEvent(object, kEventInit);
        AI_RaiseEvent(object, kEventStart);
        // One turn, so that track 2 is already on the main track when Start() returns.
        Frame();
    }
    ObjRef Me() const { return RefOf(object); }
    // The player's block as the main actor, his behaviours stopped.
    AI_Instance* MainPlayer()
    {
        OBJ_GameObject* player = QuietActor(Talvan::kModel);
        AI_Glob_SetObject(player, 0);
        return AI_InstanceOfObject(player);
    }
    // Compares the function on track 2 with the resolved address of the key. Track 2 switches
    // between the main track and the wait for a map change, so this tells which phase the object
    // is in.
    bool Track2Runs(std::uint32_t key) const
    {
        return ADDR32_FromPtr(self->tracks[2].function) == AI_ResolveKey(type::Function, key);
    }
    // Null when no effect of the id exists, which the tests use to check that a fade has not
    // begun.
    GFX_Effect* Effect(std::int32_t id) const { return GFX_FindEffectInList(GFX_ScriptList(id), id); }
    // The messages of the id in the menu's queue (its tracks are stopped); the queue is emptied.
    int MenuMessages(std::int32_t id) const
    {
        int count = 0;
        while (AI_Msg_GetCount(menu) > 0)
        {
            // Each message taken is removed whether it matches or not, so a second call finds only
            // what was sent since.
            count += TakeNewest(menu).id == id ? 1 : 0;
        }
        return count;
    }
    void SendWorld(std::int32_t id, std::int32_t parameter, std::int32_t second)
    {
        // Value-initialised, so the fields that are not set here are sent as zero.
        AI_Message message{};
        message.id = id;
        message.i1 = parameter;
        message.i2 = second;
        AI_Msg_Send(object, &message);
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* object = nullptr;
    AI_Instance* self = nullptr;
    OBJ_GameObject* menu = nullptr;
    OBJ_GameObject* interface = nullptr;
};

TEST_F(GlobalTest, TheStartFillsTheGeneratorsAndHandsTrack2ToTheMainTrack)
{
    Start();
    EXPECT_TRUE(Track2Runs(Global::kMainKey));
    EXPECT_EQ(Get(universe, Universe::kGlobalPresent), 1);
    EXPECT_EQ(AI_Gui_IsPauseMenuAllowed(), 1);
    // Entry 12 is the video of event 516, the highest one the event screens use.
    EXPECT_NE(GetAt(self, Global::mas_EventVideos, 12), 0u);
    EXPECT_EQ(GetAt(self, Global::mai_KeyTable, 0), -1) << "the key table filled";
    EXPECT_EQ(GetAt(self, Global::mai_KeyTable, 51), 0x0813F2C5);
    AI_RaiseEvent(object, kEventRemoval);
    // The removal event takes back the mark that the start set in the universe.
    EXPECT_EQ(Get(universe, Universe::kGlobalPresent), 0);
}

// The movement stick is negated and limited to length 1, the camera stick only negated; the reference
// sample follows the stick once it has left it for 0.05 s, to where it is then.
// The object's own effect: a kind-14 effect of id 1 that takes the object's visual, and its first values.
TEST_F(GlobalTest, TheOwnEffectTakesTheObjectsVisual)
{
    DISP_GraphicObject* material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    // The test holds its own reference, released at the end, so the material outlives both the
    // effect and the carrier's use of it.
    DISP_RetainGraphicObject(material);
    OBJ_GameObject* carrier = Actor(Global::kModel, false, OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    carrier->base->visual->material = material;
    {
        // The behaviour works on the object of the running procedure. This scope makes the carrier
        // that object, and it ends before the checks.
        Procedure frame(RefOf(carrier), Global::kModel);
        EXPECT_EQ(Global::bhv_SetupEffect(), kGoOn);
    }
    EXPECT_EQ(var<std::int32_t>(carrier, "mi_EffectId"), 1);
    GFX_Effect* effect = Effect(1);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->kind, 14);
    EXPECT_EQ(effect->material, material) << "the object's own visual";
    EXPECT_EQ(GFX_GetEffectInt(carrier, 1, 14100), 258);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(carrier, 1, 14001), 0.15f);
    // The order of the cleanup matters: first the effect that uses the material, then the
    // carrier's bare pointer to it, and only then the test's reference.
    GFX_DeleteEffectById(carrier, 1);
    carrier->base->visual->material = nullptr;
    DISP_ReleaseGraphicObject(material);
}

// The vectors of an object's first vector array (the Global's two previous camera sticks) are scaled; its
// later arrays keep theirs.
TEST_F(GlobalTest, TheScalingTakesTheFirstVectorArray)
{
    OBJ_GameObject* carrier = QuietActor(Global::kModel);
    // Both entries of the first array get values, and one of a later array, so that scaling too
    // few or too many vectors shows.
    AI_Instance* block = AI_InstanceOfObject(carrier);
    SetAt(block, Global::mav_PrevLook, 0, MATH_Vector{1, 2, 3});
    SetAt(block, Global::mav_PrevLook, 1, MATH_Vector{-1, 0, 0.5f});
    SetAt(block, Global::mav_MoveRef, 0, MATH_Vector{4, 4, 4});
    camera::fn_ScaleVectors(RefOf(carrier), 2.0f);
    ExpectVectorEq(GetAt(block, Global::mav_PrevLook, 0), {2, 4, 6});
    ExpectVectorEq(GetAt(block, Global::mav_PrevLook, 1), {-2, 0, 1});
    ExpectVectorEq(GetAt(block, Global::mav_MoveRef, 0), {4, 4, 4});
    // An object other than the interface object goes through the same call. There is nothing to
    // compare; it only has to return.
    camera::fn_ScaleVectors(RefOf(Plain()), 2.0f);
}

TEST_F(GlobalTest, ThePadsSticksAreSampledEachTurn)
{
    Start();
    // One input for each turn. The movement of 1.3 is too long and gets cut to length 1, while the
    // camera stick of (3, 4) keeps its length of 5.
    PlayInput({{.move = {0.0f, 1.3f}, .camera = {3.0f, 4.0f}},
               {.move = {0.6f, 0.0f}},
               {.move = {0.6f, 0.0f}},
               {.move = {0.6f, 0.0f}},
               {.move = {0.6f, 0.0f}}});
    Frame(0.02f);
    MATH_Vector move{};
    Global::fnv_GetMoveStick(Me(), &move, 0);
    EXPECT_NEAR(move.y, -1.0f, 1e-6f);
    EXPECT_FLOAT_EQ(GetAt(self, Global::maf_MoveLen, 0), 1.0f);
    MATH_Vector look{};
    Global::fnv_GetCameraStick(Me(), &look, 0);
    EXPECT_FLOAT_EQ(look.x, -3.0f);
    EXPECT_FLOAT_EQ(look.y, -4.0f);
    EXPECT_FLOAT_EQ(GetAt(self, Global::maf_LookLen, 0), 5.0f);
    EXPECT_EQ(GetAt(self, Global::mab_MoveSampling, 0), 1);

    Frames(2, 0.02f); // 0.04 s since the stick moved: still sampling
    EXPECT_EQ(GetAt(self, Global::mab_MoveSampling, 0), 1);
    // The third turn after the move brings the time to 0.06 s, past 0.05, so sampling ends and the
    // reference becomes the negated stick, -0.6.
    Frame(0.02f);
    EXPECT_EQ(GetAt(self, Global::mab_MoveSampling, 0), 0);
    EXPECT_FLOAT_EQ(GetAt(self, Global::mav_MoveRef, 0).x, -0.6f);
    EXPECT_FLOAT_EQ(GetAt(self, Global::maf_MoveRefLen, 0), 0.6f);

    // Only pads 0 and 1 exist. The vector starts as ones, so zeros show that the call writes the
    // answer for a wrong pad and doesn't just return.
    for (const std::int32_t pad : {-1, 2})
    {
        MATH_Vector other{1.0f, 1.0f, 1.0f};
        Global::fnv_GetMoveStick(Me(), &other, pad);
        ExpectVectorEq(other, MATH_Vector{});
    }
    // Clears the sampled lengths at once and raises a flag to flush the input as well.
    Global::fn_ResetInput(Me());
    EXPECT_FLOAT_EQ(GetAt(self, Global::maf_MoveLen, 0), 0.0f);
    EXPECT_EQ(Get(self, Global::mb_FlushInput), 1);
}

TEST_F(GlobalTest, TheMainTrackTakesItsMessages)
{
    Start();
    // A value of 7 in the units gives the saved record something to be recognised by below.
    Global::fn_SetCount(Me(), 0, 7);
    SendWorld(2, 206, kListB);
    // Had this been taken too, the universe would name list A, since it is sent after the message
    // for list B.
    SendWorld(2, 205, kListA); // another parameter: dropped
    SendWorld(7, 1, 0);
    Frame();
    EXPECT_EQ(Get(universe, Universe::kLoadedWorld), kListB);
    EXPECT_EQ(Get(universe, Universe::kRequestedWorld), kListB);
    EXPECT_EQ(ENG_WorldChangePending, 0);
    // The record functions work on the object of the current scope, so the interface object has to
    // be entered before asking for its record.
    AI_ProcedureScope scope(object, self);
    ASSERT_EQ(AI_InstRec_Find(kRecordKey), 1);
    // The shift binds tighter than the mask: bits 2 to 7 of the first word are read, the six bits
    // that keep the units counter.
    EXPECT_EQ(AI_InstRec_GetWord(0) >> 2 & 63, 7);
}

// A death: the screen fades to black, the menu hears 111, track 2 waits for the fade, then the loaded
// list is re-initialised through the main track's world change.
TEST_F(GlobalTest, ADeathFadesOutThenReinitialisesTheLoadedList)
{
    Start();
    // The main actor is put on a carrier first, so that the last check can see him taken off it.
    AI_Obj_AttachToFather(Puppet(), Plain());
    // The list asked for below is the one already loaded. That makes the request a
    // re-initialisation; a different list would be requested from the universe.
    Set(universe, Universe::kLoadedWorld, kListA);
    // No entry world (-1) and a fade of half a second, which is the time track 2 has to wait.
    Global::fn_RequestMapChange(Me(), kListA, -1, 0.5f);
    GFX_Effect* fade = Effect(Global::kBlackFadeId);
    ASSERT_NE(fade, nullptr);
    EXPECT_EQ(fade->kind, 25);
    EXPECT_FLOAT_EQ(GFX_GetEffectFloat(object, Global::kBlackFadeId, 25000), 0.5f);
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectInt(object, Global::kBlackFadeId, 25100)), 0xFF000000u);
    EXPECT_EQ(AI_Gui_IsPauseMenuAllowed(), 0);
    EXPECT_TRUE(Track2Runs(Global::kWaitMapChangeKey));
    EXPECT_EQ(Get(AI_InstanceOfObject(interface), GameInterfaceManager::mi_DeactivateCount), 1)
        << "the interface hides";
    Frame();
    EXPECT_EQ(MenuMessages(111), 1);

    // 0.4 s is still short of the 0.5 s fade, so nothing may have been requested yet. The six
    // turns that follow add 0.12 s and pass it.
    Frames(20, 0.02f); // 0.4 s of the fade
    EXPECT_TRUE(Track2Runs(Global::kWaitMapChangeKey));
    EXPECT_EQ(Get(universe, Universe::kReinitRequest), 0);
    EXPECT_EQ(ENG_WorldChangePending, 0);
    // The fade is over: the wait sets the request and hands track 2 back to the main track, whose turn
    // (run again at once after the switch) takes the request and raises the world change.
    Frames(6, 0.02f);
    EXPECT_TRUE(Track2Runs(Global::kMainKey));
    EXPECT_EQ(Get(universe, Universe::kReinitRequest), 0);
    EXPECT_NE(ENG_WorldChangePending, 0);
    EXPECT_EQ(Get(universe, Universe::kRequestedWorld), 0) << "a re-initialisation requests no list";
    EXPECT_EQ(AI_Obj_GetFather(Puppet()), nullptr) << "the main actor is freed from what carried him";
}

// The end sequence of kind 2, a turn at a time: the post-effect countdown, its ramp and the white fade,
// the end video, the black fade and the map change to the end world; the pads stay reset throughout.
TEST_F(GlobalTest, TheEndSequenceRampsFadesPlaysItsVideoAndGoesToTheEndWorld)
{
    // Keeps the post-effect parameters that the sequence changes, so they don't leak into other
    // tests.
    StoredPostEffects post;
    const VideoRequests videos;
    Start();
    Set(universe, Universe::kLoadedWorld, kListA);
    Set(self, Global::mi_EndMode, 2);
    Set(self, Global::mi_EndWorld, kListB);
    // Three turns of countdown come before the ramp. Parameter 7 shows how many are left: 2 after
    // the first turn, 1 after the second.
    Set(self, Global::mi_EndCountdown, 3);
    Set(self, Global::mf_EndStart, AI_Time_GetCurrent());
    const auto parameter = [](int n) { return DISP_GetRenderOptionParam(21, n); };
    // The stick is held forward while the sequence runs, so a movement length of zero later can
    // only come from the reset of the pads.
    std::vector<InputFrame> moving(40, InputFrame{.move = {0.0f, 1.0f}});
    PlayInput(moving);

    Frame(0.1f);
    EXPECT_EQ(Get(self, Global::mi_EndCountdown), 2);
    EXPECT_FLOAT_EQ(parameter(7), 2.0f);
    Frame(0.1f);
    EXPECT_EQ(Get(self, Global::mi_EndCountdown), 1);
    EXPECT_FLOAT_EQ(parameter(7), 1.0f);
    EXPECT_FLOAT_EQ(parameter(5), 0.0f);
    // The start time is set anew when the countdown reaches 1. The times of the ramp, the white
    // fade and the video below all count from here.
    EXPECT_FLOAT_EQ(Get(self, Global::mf_EndStart), AI_Time_GetCurrent()) << "the ramp starts now";

    // Half a second into a ramp of 255 a second gives 127.5.
    Frames(5, 0.1f);
    EXPECT_NEAR(parameter(5), 0.5f * 255.0f, 0.5f);
    EXPECT_EQ(Effect(Global::kWhiteFadeId), nullptr);
    // This reaches 1.5 s. The white fade is due after one second, so it exists now, but the video
    // is not yet asked for.
    Frames(10, 0.1f);
    ASSERT_NE(Effect(Global::kWhiteFadeId), nullptr) << "the white fade after a second";
    EXPECT_EQ(static_cast<std::uint32_t>(GFX_GetEffectInt(object, Global::kWhiteFadeId, 25100)), 0xFFFFFFFFu);
    EXPECT_NEAR(parameter(7), 128.0f, 1.0f);
    EXPECT_TRUE(videos.names().empty());
    EXPECT_FLOAT_EQ(GetAt(self, Global::maf_MoveLen, 0), 0.0f) << "the pads are reset";

    // At 2.5 s the video has been requested and the parameters are back at their resting values of
    // 128, 4 and 1.
    Frames(10, 0.1f); // 2.5 s into the ramp
    EXPECT_EQ(videos.names(), std::vector<std::string>{"e3_end.int"});
    EXPECT_FLOAT_EQ(parameter(5), 128.0f);
    EXPECT_FLOAT_EQ(parameter(7), 4.0f);
    EXPECT_FLOAT_EQ(parameter(0), 1.0f);
    // A negative time marks a phase as not running. Here the ramp's has ended and the black fade's
    // has begun.
    EXPECT_LT(Get(self, Global::mf_EndStart), 0.0f);
    EXPECT_GE(Get(self, Global::mf_EndFadeStart), 0.0f) << "the black fade follows the video at once";
    ASSERT_NE(Effect(Global::kBlackFadeId), nullptr);
    EXPECT_EQ(Get(self, Global::mi_EndMode), 2);

    // Another 0.6 s ends the black fade. The mode drops to -1 so the sequence can't run again, and
    // the map change takes over track 2 with a fade of its own.
    Frames(6, 0.1f);
    EXPECT_EQ(Get(self, Global::mi_EndMode), -1) << "finished";
    EXPECT_LT(Get(self, Global::mf_EndFadeStart), 0.0f);
    EXPECT_EQ(Get(self, Global::mb_EndReached), 0) << "only kind 3 marks the end reached";
    EXPECT_TRUE(Track2Runs(Global::kWaitMapChangeKey)) << "the map change to the end world fades out";
    Frames(10, 0.1f);
    EXPECT_TRUE(Track2Runs(Global::kMainKey));
    EXPECT_EQ(Get(universe, Universe::kRequestedWorld), kListB);
    EXPECT_EQ(videos.names().size(), 1u) << "the video plays once";
}

// A map change to another list asks the universe for it at the next turn; the entry world becomes the
// checkpoint world and the current index only when the list table has it.
TEST_F(GlobalTest, AMapChangeToAnotherListRequestsIt)
{
    struct Case
    {
        const char* what;
        std::int32_t entry;
        std::int32_t checkpointWorld;
        std::int32_t variant2050;
    };
    // The second entry differs from the listed one only in its last digit and is in neither the
    // list table nor the variants, so the checkpoint world and the variant stay at 0.
    const Case cases[] = {
        {"a listed entry", kEntryWorld, kEntryWorld, 1},
        {"an entry not in the table", 0x3300C41B, 0, 0},
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share one started object, so what the previous map change left in the universe
        // is set back first.
        Set(universe, Universe::kLoadedWorld, kListA);
        Set(universe, Universe::kCheckpointWorld, 0);
        AI_Game_SetVariant(0x2050, 0);
        Global::fn_GotoMapAt(Me(), kListB, c.entry);
        // 0.8 s, enough for the fade-out, the hand-over to the main track and the turn in which it
        // asks for the list.
        Frames(40, 0.02f);
        EXPECT_TRUE(Track2Runs(Global::kMainKey));
        EXPECT_EQ(Get(universe, Universe::kRequestedWorld), kListB);
        EXPECT_EQ(Get(universe, Universe::kLoadDelay), 3);
        // Unlike a death on the loaded list, this path sets neither the re-initialisation request
        // nor a pending world change. The universe does the loading after its delay.
        EXPECT_EQ(Get(universe, Universe::kReinitRequest), 0);
        EXPECT_EQ(Get(universe, Universe::kCheckpointWorld), c.checkpointWorld);
        // Variant 0x2050 becomes 1 because the entry world's variants are chosen in the same step,
        // here with its flags clear.
        EXPECT_EQ(AI_Game_GetVariant(0x2050), c.variant2050);
        EXPECT_EQ(ENG_WorldChangePending, 0);
    }
}

// The record keeps the checkpoint world, the two counters in six bits each, the four flags and the low
// nine bits of both flag sets; a world reload reads them back.
TEST_F(GlobalTest, TheCheckpointRecordRoundTrips)
{
    struct Case
    {
        std::int32_t counters;
        std::int32_t bits;
        std::int32_t setB;
        std::int32_t setA;
        std::int32_t counters2;
        std::int32_t setB2;
        std::int32_t setA2;
    };
    // The first row fits the record: 12 and 34 are below 64, and the flag sets are opposite bit
    // patterns, so swapping them would show. In the second, 65 becomes 1 and 70 becomes 6, which
    // pack to 106, and both sets are cut to 0x1FF.
    const Case cases[] = {
        {1234, 0b1010, 0x155, 0x0AA, 1234, 0x155, 0x0AA},
        {6570, 0b0101, 0x7FF, 0xFFFF, 106, 0x1FF, 0x1FF}, // 65 and 70 come back modulo 64
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.counters);
        Set(universe, Universe::kCheckpointWorld, kEntryWorld);
        Set(self, Global::mi_Counters, c.counters);
        Set(self, Global::mi_CheckpointBits, c.bits);
        Set(self, Global::mi_CheckpointBits2, c.setB);
        Set(self, Global::mi_CheckpointWord1, c.setA);
        Global::fn_SaveCheckpoint(Me());

        // Everything the record covers is wiped, so the values checked below can only have come
        // from it.
        Set(universe, Universe::kCheckpointWorld, 0);
        Set(self, Global::mi_Counters, 0);
        Set(self, Global::mi_CheckpointBits, 0);
        Set(self, Global::mi_CheckpointBits2, 0);
        Set(self, Global::mi_CheckpointWord1, 0);
        {
            // The world reload: the restore of the next load.
            AI_ProcedureScope scope(object, self);
            Global::bhv_Restore();
        }
        EXPECT_EQ(Get(universe, Universe::kCheckpointWorld), kEntryWorld);
        EXPECT_EQ(Get(self, Global::mi_Counters), c.counters2);
        EXPECT_EQ(Get(self, Global::mi_CheckpointBits), c.bits);
        EXPECT_EQ(Get(self, Global::mi_CheckpointBits2), c.setB2);
        EXPECT_EQ(Get(self, Global::mi_CheckpointWord1), c.setA2);
        EXPECT_EQ(static_cast<std::int32_t>(AI_Wor_GetCurrentIndex()), 2);
        // The next case must save into an empty store and not find this one's record.
        AI_InstRec_ClearAll();
    }
}

TEST_F(GlobalTest, WithoutARecordKeyNothingIsSavedOrRestored)
{
    Start(-1);
    Set(self, Global::mi_Counters, 1234);
    // With -1 as the key both calls must leave things alone. A restore from an empty record would
    // have overwritten the 1234.
    Global::fn_SaveCheckpoint(Me());
    Global::fn_RestoreCheckpoint(Me());
    EXPECT_EQ(Get(self, Global::mi_Counters), 1234);
    AI_ProcedureScope scope(object, self);
    EXPECT_EQ(AI_InstRec_Find(-1), 0);
}

TEST_F(GlobalTest, TheAreaCodeSetsItsGroup)
{
    struct Case
    {
        std::int32_t code;
        std::int32_t bits;
        std::int32_t group; // -1: the group stays as it was (0)
    };
    // Each code falls into the group of its stretch of areas, for example 3 to 8 into group 3. A
    // few also depend on the checkpoint flags: 13 gives group 12, but 40 with bit 3 set. Codes
    // above 30 have no group.
    const Case cases[] = {
        {0, 0, 1},   {2, 0, 1},   {3, 0, 3},   {8, 0, 3},   {9, 0, 9},     {10, 0, 9},  {11, 0, 11},
        {12, 0, 12}, {13, 0, 12}, {13, 8, 40}, {14, 0, 14}, {14, 8, 40},   {15, 0, 12}, {16, 4, 14},
        {17, 0, 17}, {18, 0, 17}, {19, 0, 19}, {21, 0, 19}, {22, 0, 22},   {24, 0, 24}, {25, 0, 25},
        {28, 0, 25}, {29, 0, 29}, {30, 0, 30}, {31, 0, -1}, {1000, 0, -1},
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.code);
        // Both are reset for each code, so a code without a group shows as a location still at 0
        // and not as the last case's group.
        AI_Game_SetProgressStage(0);
        AI_Game_SetMapLocation(0);
        Set(self, Global::mi_CheckpointBits, c.bits);
        Global::fn_SetAreaCode(Me(), c.code);
        // The progress stage takes the code itself, even when it has no group.
        EXPECT_EQ(AI_Game_GetProgressStage(), c.code);
        EXPECT_EQ(AI_Game_GetMapLocation(), c.group == -1 ? 0 : c.group);
    }
}

TEST_F(GlobalTest, TheEntryWorldSetsItsVariants)
{
    struct Case
    {
        const char* what;
        std::int32_t world;
        std::int32_t bits;
        std::int32_t count;
        std::vector<std::pair<std::int32_t, std::int32_t>> variants;
    };
    // Each row picks one choice for a variant from the world, the flag bits 2 and 3 and the count
    // the player holds. For 0x3300CA04 the change lies between 4 and 5: 0x7100 goes from 2 to 3,
    // and 0x660 is set where 0x550 was.
    const Case cases[] = {
        {"a plain row", 0x2B082848, 0, 0, {{0x100, 1}, {0x200, 1}, {0x400, 1}}},
        {"the flags clear", 0x3300C41A, 0, 0, {{0x2050, 1}, {0x1050, 1}, {0x550, 5}}},
        {"the flags set", 0x3300C41A, 12, 0, {{0x2050, 2}, {0x1050, 4}, {0x550, 5}}},
        {"bit 2 alone", 0x3300C838, 4, 0, {{0x1250, 1}, {0x1050, 4}, {0x550, 5}}},
        {"bits 2 and 3", 0x3300C8D2, 12, 0, {{0x2350, 1}, {0x2050, 2}, {0x550, 6}}},
        {"a small count", 0x3300CA04, 0, 4, {{0x550, 16}, {0x7100, 2}, {0x7101, 2}}},
        {"a large count", 0x3300CA04, 0, 5, {{0x660, 5}, {0x7100, 3}, {0x7101, 3}}},
        {"the same id twice: the last wins", 0x3300C417, 0, 0, {{0x1050, 6}, {0x550, 9}}},
        {"a world the table lacks", 0x3300C41B, 0, 0, {{0x2050, 0}, {0x550, 0}}},
    };
    Start();
    // The count is read from the main actor, so he must be registered before the variants are
    // chosen.
    AI_Instance* player = MainPlayer();
    OBJ_GameObject* weapon = Plain();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clearing the listed variants first makes each result the work of this call. For a world
        // missing from the table the zeros must remain.
        for (const auto& [id, choice] : c.variants)
        {
            AI_Game_SetVariant(id, 0);
        }
        Set(self, Global::mi_CheckpointBits, c.bits);
        // Gives the player the weapon with the case's count, replacing that of the case before.
        player_weapon::Hold(player, RefOf(weapon), c.count);
        Global::fn_SetWorldVariants(Me(), c.world);
        for (const auto& [id, choice] : c.variants)
        {
            EXPECT_EQ(AI_Game_GetVariant(id), choice) << std::hex << id;
        }
    }
}

// The word of four flags changes one bit at a time.
TEST_F(GlobalTest, TheWordOfFourFlagsChangesOneBitAtATime)
{
    Start();
    Set(self, Global::mi_CheckpointBits, 0b1010);
    // The steps run 1010, 1110, 0110, 0111, 0101. The setters also return the new word.
    Global::fn_SetFlag4Bit2(Me(), 1);
    EXPECT_EQ(Get(self, Global::mi_CheckpointBits), 0b1110);
    EXPECT_EQ(Global::fn_SetFlag4Bit3(Me(), 0), 0b0110);
    // Any nonzero value sets the bit: 5 is not stored as 101 but sets bit 0 alone.
    EXPECT_EQ(Global::fn_SetFlag4Bit0(Me(), 5), 0b0111);
    EXPECT_EQ(Global::fn_SetFlag4Bit1(Me(), 0), 0b0101);
    const std::pair<void (*)(ObjRef, std::int32_t*), std::int32_t> gets[] = {{Global::fnb_GetFlag4Bit0, 1},
                                                                             {Global::fnb_GetFlag4Bit1, 0},
                                                                             {Global::fnb_GetFlag4Bit2, 1},
                                                                             {Global::fnb_GetFlag4Bit3, 0}};
    for (const auto& [get, wanted] : gets)
    {
        // Starts at neither answer, so a getter that writes nothing fails the check.
        std::int32_t yes = -1;
        get(Me(), &yes);
        EXPECT_EQ(yes, wanted);
    }
}

// The slots take entries 0 and 1 only; the total, the difficulty and the registered flag.
TEST_F(GlobalTest, TheSlotsTheTotalTheDifficultyAndTheRegisteredFlag)
{
    Start();
    OBJ_GameObject* held = Plain();
    Global::fn_SetPlayerSlotA(Me(), 1, RefOf(held));
    // Index 2, like -1 below, lies outside the two slots and must be dropped without touching a
    // neighbour.
    Global::fn_SetPlayerSlotA(Me(), 2, RefOf(held));
    Global::fn_SetPlayerSlotB(Me(), 0, RefOf(held));
    Global::fn_SetPlayerSlotB(Me(), -1, RefOf(held));
    EXPECT_EQ(GetAt(self, Global::mao_PlayerSlotA, 0), kNoObject);
    EXPECT_EQ(GetAt(self, Global::mao_PlayerSlotA, 1), RefOf(held));
    EXPECT_EQ(GetAt(self, Global::mao_PlayerSlotB, 1), kNoObject);
    ObjRef slot = kNoObject;
    Global::fno_GetPlayerSlotB(Me(), &slot, 0);
    EXPECT_EQ(slot, RefOf(held));
    // The variable still holds the object from the call before, so this shows that a wrong index
    // writes "no object" over it.
    Global::fno_GetPlayerSlotB(Me(), &slot, -1);
    EXPECT_EQ(slot, kNoObject);

    std::int32_t total = 0;
    // The running total is kept in the object and handed back after each change: 5, then 5 - 2 =
    // 3.
    Global::fn_AddToTotal(Me(), &total, 5);
    Global::fn_AddToTotal(Me(), &total, -2);
    EXPECT_EQ(total, 3);
    EXPECT_EQ(Get(self, Global::mi_RunningTotal), 3);

    Global::fn_SetDifficulty(Me(), 2);
    // The difficulty is stored in the universe and not in the interface object, so it doesn't
    // belong to one map.
    EXPECT_EQ(Get(universe, Universe::kDifficulty), 2);
    std::int32_t difficulty = 0;
    Global::fni_GetDifficulty(Me(), &difficulty);
    EXPECT_EQ(difficulty, 2);

    std::int32_t registered = 0;
    Global::fn_SetRegistered(Me(), &registered, 1);
    EXPECT_EQ(registered, 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Registered."), 1);
    Global::fn_SetRegistered(Me(), &registered, 0);
    EXPECT_EQ(registered, 0);
    // The report is counted again after clearing the flag; still one means that only setting it
    // reports.
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Registered."), 1) << "only when set";
}

// The profile flags: word 0 or 2, bits 32 to 63 in the next word; nothing with a skip flag.
TEST_F(GlobalTest, TheProfileFlagsAreRecordedUnlessSkipped)
{
    Start();
    ClearProfileFlags();
    Global::fn_RecordProfileFlag0(Me(), 3, 0);
    // Flag 40 counted from word 2 is bit 40 - 32 = 8 of word 3.
    Global::fn_RecordProfileFlag2(Me(), 40, 0);
    Global::fn_RecordProfileFlag2(Me(), 7, 1);
    // 64 is the first number past the two words, so it must leave no bit anywhere.
    Global::fn_RecordProfileFlag0(Me(), 64, 0);
    EXPECT_EQ(ProfileFlags(), (std::vector<std::uint32_t>{1u << 3, 0, 0, 1u << 8}));
}

TEST_F(GlobalTest, TheKeyTableAnswersTheFirstIndexOfAKey)
{
    Start();
    // The first entry is -1, so asking for -1 finds index 0. A key that is missing, 0 among them,
    // gives -1.
    const std::pair<std::int32_t, std::int32_t> cases[] = {
        {-1, 0}, {0x33010FBB, 1}, {0x0813F2C5, 51}, {0x12345678, -1}, {0, -1}};
    for (const auto& [key, index] : cases)
    {
        // 7 is no expected answer, so it shows up if the function leaves the result unwritten.
        std::int32_t found = 7;
        Global::fni_FindKey(Me(), &found, key);
        EXPECT_EQ(found, index) << std::hex << key;
    }
}

// Countdown A clears the stored records, B resets them keeping their counters (the stored slots stay):
// started at 3, each runs out on its third update, which takes the interface object's record from it, and
// then rests at -1.
TEST_F(GlobalTest, TheRecordCountdownsRunOutOnTheirThirdUpdate)
{
    using Update = void (*)(ObjRef);
    struct Case
    {
        const char* what;
        Update update;
        Var<std::int32_t> countdown;
        int storedAfter;
    };
    const Case cases[] = {
        {"A clears", Global::fn_UpdateRecordClearCountdownA, Global::mi_RecordClearCountdownA, 0},
        {"B keeps the counters", Global::fn_UpdateRecordResetCountdownB, Global::mi_RecordClearCountdownB, 1},
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Each case stores its record afresh, as countdown A removes the one before.
        Global::fn_SaveCheckpointRecord(Me());
        {
            AI_ProcedureScope scope(object, self);
            ASSERT_EQ(AI_InstRec_Find(kRecordKey), 1);
        }
        Set(self, c.countdown, 3);
        // From 3 the updates give 2 and 1, then the third runs out and goes straight to -1, not 0.
        // The fourth shows that -1 is a resting value and starts nothing again.
        for (const std::int32_t left : {2, 1, -1, -1})
        {
            c.update(Me());
            EXPECT_EQ(Get(self, c.countdown), left);
            // While the countdown runs the object keeps its link to the record; the link is gone
            // from the update that runs out.
            EXPECT_EQ(self->record != nullptr, left > 0) << left;
        }
        AI_ProcedureScope scope(object, self);
        // The scope is entered again because the search works on the current object. The two kinds
        // differ here: A leaves no stored record, B leaves the slot.
        EXPECT_EQ(AI_InstRec_Find(kRecordKey), c.storedAfter);
    }
    Global::fn_StartRecordResetCountdown(Me(), 3);
    EXPECT_EQ(Get(self, Global::mi_RecordClearCountdownB), 3);
}

// The lock holds the main actor's control off; a shorter request changes nothing, and a running
// cinematic cuts the lock short with the control left off.
TEST_F(GlobalTest, TheControlLockHoldsTheControlOffUntilItRunsOut)
{
    Start();
    // A player as the main actor, whose input switch the lock works.
    OBJ_GameObject* player = Actor(Talvan::kModel, false);
    AI_Glob_SetObject(player, 0);
    const auto input = [&] { return var<std::int32_t>(player, "mb_InputOn"); };
    setVar<std::int32_t>(player, "mb_InputOn", 1);
    Global::fn_RequestControlLock(Me(), 0.1f);
    // 0.05 is less than the 0.1 still to run, so the longer lock stays.
    Global::fn_RequestControlLock(Me(), 0.05f);
    EXPECT_FLOAT_EQ(Get(self, Global::mf_ControlLockTime), 0.1f);
    EXPECT_EQ(input(), 0);
    Frames(1, 0.04f);
    EXPECT_EQ(input(), 0) << "held off while the lock runs";
    // Three turns make 0.12 s, past the 0.1 s lock. The time left is set to exactly 0 and the
    // input switch goes back on.
    Frames(2, 0.04f); // the main track counts it down
    EXPECT_EQ(Get(self, Global::mf_ControlLockTime), 0.0f);
    EXPECT_EQ(input(), 1);

    Global::fn_RequestControlLock(Me(), 1.0f);
    // A running cinematic controls the player itself, so the lock ends at the next turn without
    // giving the control back.
    Set(self, Global::mi_RunningCinematics, 1);
    Frame();
    EXPECT_EQ(Get(self, Global::mf_ControlLockTime), 0.0f);
    EXPECT_EQ(input(), 0) << "the control stays off";
}

// An area change sends the title of an area shown above 1; the universe keeps the seven world-variant
// choices; the world alternative goes to the main actor too.
TEST_F(GlobalTest, AreasVariantsAndTheWorldAlternative)
{
    OBJ_GameObject* title = Receiver();
    MapObject(kAreaTitleKey, title); // before the start resolves the interface object's keys
    Start();
    // Picks out the title messages (id 2 with first value 126) and returns the area each one
    // names.
    const auto titles = [&]
    {
        std::vector<std::int32_t> shown;
        for (const ReceivedMessage& m : Received())
        {
            if (m.receiver == title && m.message.id == 2 && m.message.i1 == 126)
            {
                shown.push_back(m.message.i2);
            }
        }
        std::sort(shown.begin(), shown.end()); // the queue is taken last first
        return shown;
    };
    AI_Game_SetProgressStage(0);
    AI_Game_SetMapLocation(0);
    // The codes lead to groups 9, 9, 1 and 22. The second changes nothing and group 1 has no
    // title, which leaves two messages.
    for (const std::int32_t code : {9, 10, 0, 22})
    {
        Global::fn_EnterArea(Me(), code);
    }
    Frame();
    EXPECT_EQ(AI_Game_GetProgressStage(), 22);
    EXPECT_EQ(titles(), (std::vector<std::int32_t>{9, 22})) << "10 shows area 9 again, 0 shows area 1";

    // 1360 and 28929 are variants 0x550 and 0x7101, kept as the first and last of the universe's
    // seven choices. Checking both ends shows that the whole row is stored in order.
    AI_Game_SetVariant(1360, 2);
    AI_Game_SetVariant(28929, 4);
    Global::fn_StoreWorldVariants(Me());
    EXPECT_EQ(GetAt(universe, ArrayOf<std::int32_t>(Universe::kVars, "Univ_WorldVariants"), 0), 2);
    EXPECT_EQ(GetAt(universe, ArrayOf<std::int32_t>(Universe::kVars, "Univ_WorldVariants"), 6), 4);
    // The variant is changed after storing, so the 2 read below must come from the universe and
    // not from what was left in place.
    AI_Game_SetVariant(1360, 5);
    Global::fn_RestoreWorldVariants(Me());
    EXPECT_EQ(AI_Game_GetVariant(1360), 2);
    EXPECT_EQ(AI_Game_GetVariant(28929), 4);

    AI_Instance* player = MainPlayer();
    Global::fn_SetWorldAlternative(Me(), 1);
    EXPECT_EQ(Get(player, Talvan::mi_WorldAlternative), 1) << "the main actor keeps it";
    Global::fn_SetWorkInProgress(Me(), 1);
    EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "WorkInProgress On"), 1);
}

// The player's two forms: the first of each kind registers; the form the universe names active is the
// main actor, the other is kept out of the update and deactivated.
TEST_F(GlobalTest, TheActiveFormOfThePlayerIsTheMainActorAndTheOtherIsHidden)
{
    // The bit in an object's second flags that marks the form kept out of the update.
    constexpr std::uint32_t kHidden = 0x400000;
    struct Case
    {
        const char* what;
        std::int32_t wraithActive;
        bool talvanMain;
    };
    const Case cases[] = {{"Talvan active", 0, true}, {"the wraith active", 1, false}};
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A registered form keeps its place against later ones, so both places are emptied for the
        // new actors of each case.
        Set(self, Global::mo_Talvan, kNoObject);
        Set(self, Global::mo_AshWraight, kNoObject);
        Set(universe, Universe::kAshWraightActive, c.wraithActive);
        // All three actors use the same model. The form is told by the shape variable, which is
        // set to 1 on the wraith further down, before it registers.
        OBJ_GameObject* talvan = Actor(Talvan::kModel, false);
        OBJ_GameObject* wraith = Actor(Talvan::kModel, false);
        OBJ_GameObject* second = Actor(Talvan::kModel, false);
        Global::fn_RegisterPlayer(Me(), RefOf(talvan));
        // True in both cases: until a wraith has registered, Talvan is the main actor even if the
        // universe names the wraith as active.
        EXPECT_EQ(AI_Glob_GetObject(0), talvan);
        Global::fn_RegisterPlayer(Me(), RefOf(second));
        EXPECT_EQ(Get(self, Global::mo_Talvan), RefOf(talvan)) << "a second Talvan does nothing";
        Set(AI_InstanceOfObject(wraith), Talvan::mi_Shape, 1);
        std::int32_t yes = 0;
        Global::fn_IsAshWraightForm(Me(), &yes, RefOf(wraith));
        EXPECT_EQ(yes, 1);
        Global::fn_IsTalvanForm(Me(), &yes, RefOf(wraith));
        EXPECT_EQ(yes, 0);
        Global::fn_RegisterPlayer(Me(), RefOf(wraith));
        EXPECT_EQ(Get(self, Global::mo_AshWraight), RefOf(wraith));
        EXPECT_EQ(AI_Glob_GetObject(0), c.talvanMain ? talvan : wraith);
        // Exactly one of the two forms carries the hidden bit, and it is the one that isn't the
        // main actor.
        EXPECT_EQ((wraith->secondFlags & kHidden) != 0, c.talvanMain);
        EXPECT_EQ((talvan->secondFlags & kHidden) != 0, !c.talvanMain);
        Global::fn_IsTalvanForm(Me(), &yes, RefOf(Plain()));
        EXPECT_EQ(yes, 0) << "not a player";
    }
}

// A death shows its event screen, unless an interactive object has registered, and opens the game-over page.
TEST_F(GlobalTest, ADeathShowsItsEventScreenAndTheGameOverPage)
{
    struct Case
    {
        const char* what;
        std::int32_t blood;
        std::int32_t kind;
        std::int32_t registered;
        std::vector<double> screens;
    };
    // With blood on the cause doesn't matter: kind 5 gives 512 and not 513. With it off a kind
    // without its own screen, such as 9, also falls back to 512. A registered object suppresses
    // the screen but not the game-over page.
    const Case cases[] = {
        {"blood on", 1, 5, 0, {512}}, {"kind 0", 0, 0, 0, {516}}, {"kind 3", 0, 3, 0, {515}},
        {"kind 5", 0, 5, 0, {513}},   {"kind 6", 0, 6, 0, {514}}, {"kind 9", 0, 9, 0, {512}},
        {"registered", 0, 5, 1, {}},
    };
    Start();
    // The player as the main actor, whose death cause chooses the screen.
    OBJ_GameObject* player = Actor(Talvan::kModel, false);
    AI_Glob_SetObject(player, 0);
    VideoRequests videos;
    // With the menu open a loss asks the game-over page at once.
    MenuShell shell;
    setVar<std::int32_t>(menu, "mb_MenuOpen", 1);
    // The blood setting belongs to the game and not to the scene, so it is kept here and put back
    // at the end.
    const std::int32_t blood = AI_Game_IsBloodOn();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AI_Game_SetBloodOn(c.blood);
        setVar<std::int32_t>(player, "mi_DeathCause", c.kind);
        Set(self, Global::mi_Registered, c.registered);
        // Both recorders live through all the cases and are emptied for each, so the counts belong
        // to one death.
        videos.clear();
        shell.clear();
        Global::fn_OnPlayerDeath(Me());
        const int pages = shell.count(6);
        // Events 512 to 516 play the event videos 8 to 12.
        std::vector<std::string> shown;
        for (const double screen : c.screens)
        {
            // The expected name is read from the object's own video table: event 512 is entry 512
            // - 504 = 8.
            shown.emplace_back(
                ADDR32_ToPtrAs<const char>(GetAt(self, Global::mas_EventVideos, static_cast<int>(screen) - 504)));
        }
        EXPECT_EQ(videos.names(), shown);
        EXPECT_EQ(pages, 1);
    }
    AI_Game_SetBloodOn(blood);
}

// The title scenes and the main menu are no playable level; the camera folder's question turns it round.
TEST_F(GlobalTest, TheMainMenuAndTheTitleScenesAreNoPlayableWorld)
{
    Start();
    for (const std::int32_t list : {0x04000162, 0x04000F64, 0x4D07964A, 0x4D07964B, 0x0E00016C, kListA, 0})
    {
        SCOPED_TRACE(list);
        Set(universe, Universe::kLoadedWorld, list);
        // A loaded world of 0, meaning none, counts as playable.
        const bool playable = list == kListA || list == 0;
        std::int32_t out = -1;
        Global::fnb_IsPlayableWorld(Me(), &out);
        EXPECT_EQ(out, playable ? 1 : 0);
        // Asked without an object, so the answer has to come from the shared state and not from
        // the caller.
        camera::fnb_IsNonPlayableWorld(kNoObject, &out);
        EXPECT_EQ(out, playable ? 0 : 1);
    }
}

TEST_F(GlobalTest, TheCountersArePackedByHundreds)
{
    struct Case
    {
        std::int32_t counters;
        std::int32_t which;
        std::int32_t value;
        std::int32_t units;
        std::int32_t hundreds;
        std::int32_t after;
    };
    // One number holds both counters as hundreds x 100 + units. Setting the units of 1234 to 5
    // gives 1205, setting the hundreds to 7 gives 734, and a selector other than 0 means the
    // hundreds. Division rounds towards zero, so -1234 splits into -12 and -34, and units of 5
    // give -1195.
    const Case cases[] = {
        {1234, 0, 5, 34, 12, 1205},
        {1234, 1, 7, 34, 12, 734},
        {1234, 3, 7, 34, 12, 734},
        {-1234, 0, 5, -34, -12, -1195},
    };
    Start();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.counters);
        Set(self, Global::mi_Counters, c.counters);
        std::int32_t units = 0;
        std::int32_t hundreds = 0;
        Global::fni_GetCount(Me(), &units, 0);
        Global::fni_GetCount(Me(), &hundreds, 1);
        EXPECT_EQ(units, c.units);
        EXPECT_EQ(hundreds, c.hundreds);
        Global::fn_SetCount(Me(), c.which, c.value);
        EXPECT_EQ(Get(self, Global::mi_Counters), c.after);
    }
}

TEST_F(GlobalTest, TheTwoFlagSetsKeepTheirBitsApartAndTakeTheBitNumberModulo32)
{
    Start();
    // 33 modulo 32 is 1, so the value is 1 << 1 = 2. In the same way -1 wraps to bit 31.
    EXPECT_EQ(Global::fn_SetFlagA(Me(), 33), 2) << "bit 1";
    EXPECT_EQ(Get(self, Global::mi_CheckpointWord1), 2);
    EXPECT_EQ(Global::fn_SetFlagB(Me(), -1), static_cast<std::int32_t>(0x80000000u)) << "bit 31";
    // The setter returns only the mask of the bit it set. The stored word, checked next, still has
    // bit 31 as well.
    EXPECT_EQ(Global::fn_SetFlagB(Me(), 4), 16);
    EXPECT_EQ(Get(self, Global::mi_CheckpointBits2), static_cast<std::int32_t>(0x80000010u));
    struct Case
    {
        std::int32_t bit;
        std::int32_t inA;
        std::int32_t inB;
    };
    // Bits 1 and 33 are the same bit of set A, 4 and 31 lie only in set B, and 0 is in neither. A
    // bit that leaked between the sets would answer in the wrong column.
    for (const Case& c : {Case{1, 1, 0}, Case{33, 1, 0}, Case{4, 0, 1}, Case{31, 0, 1}, Case{0, 0, 0}})
    {
        SCOPED_TRACE(c.bit);
        std::int32_t a = -1;
        std::int32_t b = -1;
        Global::fnb_TestFlagA(Me(), &a, c.bit);
        Global::fnb_TestFlagB(Me(), &b, c.bit);
        EXPECT_EQ(a, c.inA);
        EXPECT_EQ(b, c.inB);
    }
}

TEST_F(GlobalTest, TheFlagAgesAndTheCinematicCountAnswers)
{
    Start();
    std::int32_t running = -1;
    Cinematic::fni_IsCinematicRunning(Me(), &running);
    EXPECT_EQ(running, 0);
    Set(self, Global::mi_RunningCinematics, 2);
    Cinematic::fni_IsCinematicRunning(Me(), &running);
    // Two cinematics are counted but the answer is 1: the function gives yes or no, not the
    // number.
    EXPECT_EQ(running, 1);

    Set(self, Global::mb_Flag, 1);
    std::vector<std::int32_t> ages;
    // The age grows by one a turn and stops at 2, so a reader can tell a flag just raised from one
    // that has stood for longer. Clearing the flag drops the age to 0 at the next turn.
    for (int i = 0; i < 3; ++i)
    {
        Frame();
        ages.push_back(Get(self, Global::mi_FlagAge));
    }
    Set(self, Global::mb_Flag, 0);
    Frame();
    ages.push_back(Get(self, Global::mi_FlagAge));
    EXPECT_EQ(ages, (std::vector<std::int32_t>{1, 2, 2, 0}));
    std::int32_t flag = -1;
    Global::fnb_GetFlag(Me(), &flag);
    EXPECT_EQ(flag, 0);
}

} // namespace global_test
