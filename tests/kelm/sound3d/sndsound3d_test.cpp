/*
 * Checks the bookkeeping behind the 3-D interface: handles, the instance list, pause counts,
 * object and type levels, and the errors reported. Most tests load the same small set of events,
 * play them on numbered objects and then look either at the public answers or straight into the
 * instance found by its handle. Time passes only when a test runs a frame or advances the clock,
 * so a state between two frames can be examined. The callbacks registered here read static
 * members, which a test must set before the frame that uses them.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"

#include "Extern/Kelm/private/engine/common/src/banks/sndbank.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndplay.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndeventplay.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndinstance.h"
#include "tests/kelm/sound3d/snd3d_fixture.h"

#include <string>
#include <vector>

namespace sndsound3d_test
{
using Snd3DTest = Snd3DFixture;

constexpr std::uint32_t kLoop = 0x100;
constexpr std::uint32_t kStop = 0x200;
constexpr std::uint32_t kStill = 0x300; // does not follow its object

// The order of the entries is part of the data: the stop event refers to its target by position,
// EventRef(0), so the looping event has to stay first.
std::vector<Snd3DEvent> Basic()
{
    return {{kLoop, 1, Snd3DFixture::Resource(Snd3DFixture::kLooping)},
            {kStop, 2, {{8, Snd3DFixture::EventRef(0)}}},
            {kStill, 1, Snd3DFixture::Resource(Snd3DFixture::kLooping, {{56, 0}})}};
}

std::int32_t PlayOn(SndObject object, std::uint32_t editorId, std::int32_t type = 0)
{
    return SND_fn_lPlayEvent3D(object, type, Snd3DFixture::Event(editorId), 0, 0.0f, 0, 4095);
}

// -1 is the answer of a refused play and 0 is skipped as well, so counting up from -4 gives -4,
// -3, -2 and then 1, 2. All five sounds still answer to their handles after the wrap.
TEST_F(Snd3DTest, HandlesSkipZeroAndMinusOneAcrossTheWrap)
{
    LoadEvents(Basic());
    SND_SetNextHandle(-4);
    std::vector<std::int32_t> handles;
    for (int i = 0; i < 5; ++i)
    {
        handles.push_back(PlayOn(1, kLoop));
    }
    EXPECT_EQ(handles, (std::vector<std::int32_t>{-4, -3, -2, 1, 2}));
    for (const std::int32_t handle : handles)
    {
        EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 1) << handle;
    }
}

// A stop event takes a handle of its own although it leaves nothing playing, so a caller can tell
// it from a refused play, which answers -1.
TEST_F(Snd3DTest, AStopEventAnswersAFreshHandleThatIsNotPlaying)
{
    LoadEvents(Basic());
    const std::int32_t loop = PlayOn(1, kLoop);
    const std::int32_t stop = PlayOn(1, kStop);
    EXPECT_NE(stop, -1);
    EXPECT_NE(stop, loop);
    EXPECT_EQ(SND_fn_bIsPlaying3D(stop), 0);
    // The stop event's fade is 0: the loop on that object stopped at once.
    EXPECT_EQ(SND_fn_bIsPlaying3D(loop), 0);
    // The last event of type 0 is the stop event, even though nothing of it plays.
    EXPECT_EQ(SND_fn_hGetLastEventSoundObjectType(0), Event(kStop));
}

TEST_F(Snd3DTest, TheSixtySixthInstanceIsRefusedUntilOneStops)
{
    LoadEvents(Basic());
    std::vector<std::int32_t> handles;
    for (int i = 0; i < SND_kInstanceLimit; ++i)
    {
        // Each instance gets an object of its own, and the loops do not end by themselves, so the
        // list stays full until the stop below.
        handles.push_back(PlayOn(i + 1, kStill));
        ASSERT_NE(handles.back(), -1) << i;
    }
    SND_ClearErrorReports();
    EXPECT_EQ(PlayOn(100, kStill), -1);
    EXPECT_TRUE(ReportedCode(21));
    EXPECT_EQ(SND_InstanceCount(), SND_kInstanceLimit);
    // The place is free as soon as the stop returns: the next play succeeds with no frame in
    // between.
    SND_fn_vStopPlay3D(handles[10]);
    EXPECT_NE(PlayOn(100, kStill), -1);
}

TEST_F(Snd3DTest, InstancesOfOneObjectAndTypeStayTogether)
{
    LoadEvents(Basic());
    PlayOn(1, kStill);
    PlayOn(2, kStill);
    PlayOn(1, kStill);
    PlayOn(3, kStill);
    PlayOn(2, kStill);
    // An instance joins those of its own object instead of going to the end: the plays 1, 2, 1, 3,
    // 2 make the list 1; 1 2; 1 1 2; 1 1 2 3; 1 1 2 2 3.
    EXPECT_EQ(ListedObjects(), (std::vector<SndObject>{1, 1, 2, 2, 3}));
}

TEST_F(Snd3DTest, AnUnloadedEventIsRefusedWithItsEditorId)
{
    LoadEvents(Basic());
    // The bound mark is taken off a copy, so the event in the loaded bank stays playable.
    SndEvent copy = *Event(kLoop);
    copy.SetBound(false);
    EXPECT_EQ(SND_fn_lPlayEvent3D(1, 0, &copy, 0, 0.0f, 0, 4095), -1);
    EXPECT_TRUE(Reported("Sound3D cannot play event 0x100; event is not loaded."));
    EXPECT_EQ(SND_fn_lPlayEvent3D(1, 0, nullptr, 0, 0.0f, 0, 4095), -1);
}

TEST_F(Snd3DTest, PlayStatusAnswersForNoneUnknownAndPlaying)
{
    LoadEvents(Basic());
    const std::int32_t handle = PlayOn(1, kLoop);
    // Two different negative answers: -1 for the handle that stands for no sound, -2 for one that
    // belongs to no instance. A playing sound answers 0 or more, so callers can test the sign.
    EXPECT_EQ(SND_fn_fGetPlayStatus3D(-1), -1.0f);
    EXPECT_EQ(SND_fn_fGetPlayStatus3D(handle + 1000), -2.0f);
    Frame(20);
    EXPECT_GE(SND_fn_fGetPlayStatus3D(handle), 0.0f);
    EXPECT_EQ(SND_fn_bIsPlaying3D(-1), 0);
}

// The re-entry guard: a callback that runs the frame again while the frame walks the instances.
struct Reentry
{
    static inline int calls = 0;
    static void Position(SndObject, float* v)
    {
        ++calls;
        SynchroSound();
        v[0] = v[1] = v[2] = 0.0f;
    }
};

// Two playing instances give two position calls in one frame. Each of them enters SynchroSound
// again, and that inner call must report and return: if it walked the list, the count would go
// above 2.
TEST_F(Snd3DTest, SynchroSoundEnteredFromACallbackReportsAndDoesNotWalk)
{
    LoadEvents(Basic());
    SndObjectCallbacks callbacks{};
    callbacks.position = Reentry::Position;
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
    const std::int32_t first = PlayOn(1, kLoop, type);
    const std::int32_t second = PlayOn(2, kLoop, type);
    SND_ClearErrorReports();
    // Cleared after the plays, so that only calls made by the frame below are counted.
    Reentry::calls = 0;
    Frame(10);
    EXPECT_TRUE(Reported("in SynchroSound"));
    EXPECT_EQ(Reentry::calls, 2); // the inner calls walked nothing
    EXPECT_EQ(SND_fn_bIsPlaying3D(first), 1);
    EXPECT_EQ(SND_fn_bIsPlaying3D(second), 1);
    SND_ClearErrorReports();
    SND_fn_vStopAll3D(0.0f, 0);
    // No instance is left to call back, so a report here could only come from a flag still set by
    // the earlier frame.
    Frame(10);
    EXPECT_FALSE(Reported("in SynchroSound")); // the flag was cleared
}

struct Mortal
{
    static inline bool alive = true;
    static std::int32_t Alive(SndObject, std::int32_t) { return alive ? 1 : 0; }
};

TEST_F(Snd3DTest, AnObjectThatDiesLeavesItsSoundToEndWithoutUpdates)
{
    LoadEvents({{kLoop, 1, Resource(kOneShot)}});
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(nullptr, nullptr);
    SndPartCallbacks parts{nullptr, nullptr, Mortal::Alive, 0};
    SND_fn_vSetPartCallbacksSoundObjectType(type, &parts);
    Mortal::alive = true;
    const std::int32_t handle = PlayOn(7, kLoop, type);
    // A frame of 0 ms runs the check on the object without letting the one-shot play on, so the
    // death below is seen while the sound still exists.
    Frame(0);
    ASSERT_EQ(SND_FindInstance(handle)->alive, 1);
    Mortal::alive = false;
    Frame(0);
    // Death does not free the instance: it stays in the list, no longer alive and no longer
    // following its object.
    ASSERT_NE(SND_FindInstance(handle), nullptr);
    EXPECT_EQ(SND_FindInstance(handle)->alive, 0);
    EXPECT_FALSE(SND_InstanceFollows(SND_FindInstance(handle)));
    // The one-shot plays out and the check frees it.
    for (int i = 0; i < 20 && SND_fn_bIsPlaying3D(handle); ++i)
    {
        Frame(10);
    }
    EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 0);
}

// Stopping the object drops its volume with its last instance, so -12 reads 0 again. Stopping by
// handle leaves the volume at -6, although that instance too was the object's last.
TEST_F(Snd3DTest, StoppingAnObjectReleasesItsFaderWhenItsLastInstanceGoes)
{
    LoadEvents(Basic());
    PlayOn(4, kLoop);
    PlayOn(4, kLoop);
    SND_fn_vSetObjectVolume3D(4, 0, -12.0f);
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(4, 0), -12.0f);
    SND_fn_vStopObject3D(4, 0, 0.0f, 0);
    EXPECT_EQ(SND_InstanceCount(), 0);
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(4, 0), 0.0f);
    // A plain stop (no release) keeps the level.
    const std::int32_t handle = PlayOn(4, kLoop);
    SND_fn_vSetObjectVolume3D(4, 0, -6.0f);
    SND_fn_vStopPlay3D(handle);
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(4, 0), -6.0f);
}

TEST_F(Snd3DTest, UnloadingTheBankStopsItsEventsWithTheWarning)
{
    LoadEvents(Basic());
    const std::int32_t handle = PlayOn(1, kLoop);
    ASSERT_NE(handle, -1);
    SND_ClearErrorReports();
    ASSERT_NE(SND_fn_hUnLoadBankSnd("events"), nullptr);
    // The effects of the unload are checked only once the queue has been served.
    ASSERT_TRUE(ServeQueue());
    EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 0);
    EXPECT_TRUE(Reported("WARNING: Event 0x100 needed to be stopped because it is beign unloaded. The gamedata "
                         "should be modified so that never happens again."));
    // The last event played came from the bank, so the record of it must be emptied along with the
    // bank.
    EXPECT_EQ(SND_fn_hGetLastEventSoundObjectType(0), nullptr);
    EXPECT_EQ(SND_PlayHandlesInUse(), 0);
}

// Each pause adds one and each resume takes one off, whichever call made them: all and object give
// 2, resume all leaves 1, resume object leaves 0. Reaching 0 does not restart the sound at once;
// the request stays paused until the next frame.
TEST_F(Snd3DTest, PausesCountAndTheResumeWaitsForTheFrame)
{
    LoadEvents(Basic());
    const std::int32_t handle = PlayOn(1, kLoop);
    SndInstance* instance = SND_FindInstance(handle);
    SND_fn_vPauseAll3D();
    SND_fn_vPauseObject3D(1, 0);
    EXPECT_EQ(instance->request->paused, 1);
    SND_fn_vResumeAll3D();
    Frame(10);
    EXPECT_EQ(instance->request->paused, 1) << "one resume of two pauses";
    SND_fn_vResumeObject3D(1, 0);
    EXPECT_EQ(instance->request->paused, 1) << "the resume acts at the next frame";
    Frame(10);
    EXPECT_EQ(instance->request->paused, 0);
}

TEST_F(Snd3DTest, AResumeWithFadeFadesInAndAPauseCancelsIt)
{
    LoadEvents(Basic());
    const std::int32_t handle = PlayOn(1, kLoop);
    SndInstance* instance = SND_FindInstance(handle);
    SND_fn_vPauseAll3D();
    // A pending resume and a running fade are separate states. The 0.5 fade sets both, the pause
    // after it clears both, and the resume with fade 0 sets only the pending mark.
    SND_fn_vResumeAllWithFade3D(0.5f, 0);
    EXPECT_EQ(instance->resumePending, 1);
    EXPECT_NE(instance->resumeFade.timer, SND_C_NO_TIMER);
    SND_fn_vPauseAll3D();
    EXPECT_EQ(instance->resumeFade.timer, SND_C_NO_TIMER);
    EXPECT_EQ(instance->resumePending, 0);
    SND_fn_vResumeAllWithFade3D(0.0f, 0);
    EXPECT_EQ(instance->resumePending, 1);
    EXPECT_EQ(instance->resumeFade.timer, SND_C_NO_TIMER) << "no fade: a plain resume";
    Frame(600);
    EXPECT_EQ(instance->request->paused, 0);
}

// Both instances have the same object and type, and the call gives no handle (-1). Only the first
// one in the list loses its object; the second stays alive.
TEST_F(Snd3DTest, LosingAnObjectClearsItsFirstInstanceOnly)
{
    LoadEvents(Basic());
    const std::int32_t first = PlayOn(5, kStill);
    const std::int32_t second = PlayOn(5, kStill);
    SND_fn_vLoseObject3D(-1, 5, 0);
    EXPECT_EQ(SND_FindInstance(first)->alive, 0);
    EXPECT_EQ(SND_FindInstance(second)->alive, 1);
}

// Both sounds are on object 1, so only the type can tell them apart. The counts are read directly,
// as they change without a frame.
TEST_F(Snd3DTest, PauseAllButTypeLeavesThatType)
{
    LoadEvents(Basic());
    const std::int32_t music = SND_fn_lRegisterSoundObjectType(nullptr, nullptr);
    const std::int32_t a = PlayOn(1, kLoop);
    const std::int32_t b = PlayOn(1, kLoop, music);
    SND_fn_vPauseAllButType3D(music);
    EXPECT_EQ(SND_FindInstance(a)->pauseCount, 1);
    EXPECT_EQ(SND_FindInstance(b)->pauseCount, 0);
    SND_fn_vResumeAllButType3D(music);
    EXPECT_EQ(SND_FindInstance(a)->pauseCount, 0);
}

TEST_F(Snd3DTest, OperationsDoNothingWhileNotStarted)
{
    // Loaded before the stop, so the refused play is due to the stopped state and not to a missing
    // event.
    LoadEvents(Basic());
    SND_StopSound3D();
    EXPECT_EQ(PlayOn(1, kLoop), -1);
    SND_fn_vPauseAll3D();
    SND_fn_vStopAll3D(0.0f, 0);
    SynchroSound();
    EXPECT_EQ(SND_InstanceCount(), 0);
    // Started again, as the test found it.
    SND_StartSound3D(true);
}

TEST_F(Snd3DTest, EventDurationByKind)
{
    LoadEvents(Basic());
    EXPECT_NEAR(SND_fn_fGetEventDuration3D(Event(kLoop)), 0.1f, 0.001f);
    EXPECT_EQ(SND_fn_fGetEventDuration3D(Event(kStop)), -1.0f);
    SndEvent bad = *Event(kLoop);
    // Changes the kind in a copy to one that has no duration. The answer is -1 as for the stop
    // event, so the report tells this case apart.
    bad.SetWord(4, 12);
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_fGetEventDuration3D(&bad), -1.0f);
    EXPECT_TRUE(ReportedCode(22));
}

TEST_F(Snd3DTest, RollOffStaticParameterOnlyForAnEventWithItsOwn)
{
    LoadEvents({{kLoop, 1, Resource(kLooping)},
                {kStill, 1, Resource(kLooping, {{28, SndWord(2.0)}, {36, SndWord(5.0)}, {40, SndWord(9.0)}})}});
    float rollOff[4] = {};
    EXPECT_EQ(SND_fn_bGetRollOffStaticParameter(Event(kLoop), rollOff), 0);
    EXPECT_EQ(SND_fn_bGetRollOffStaticParameter(nullptr, rollOff), 0);
    ASSERT_EQ(SND_fn_bGetRollOffStaticParameter(Event(kStill), rollOff), 1);
    // Words 28, 36 and 40 come out as entries 0, 2 and 3. Entry 1, for which the event gives no
    // value, reads -1.
    EXPECT_EQ(std::vector<float>(rollOff, rollOff + 4), (std::vector<float>{2.0f, -1.0f, 5.0f, 9.0f}));
}

// Word 8 picks the level to change, 1 for the type and 0 for the object; word 12 is the target and
// word 16 the fade time in seconds. The type goes from 0 to -20 over 2 s, the object to -10 at
// once.
TEST_F(Snd3DTest, AVolumeChangeFadesTheTypeLevelFromItsCurrentValue)
{
    const std::uint32_t kTypeFade = 0x400;
    const std::uint32_t kObjectNow = 0x500;
    LoadEvents({{kTypeFade, 10, {{8, 1}, {12, SndWord(-20.0)}, {16, SndWord(2.0)}, {20, 0}, {24, 0xFFFFFFFF}}},
                {kObjectNow, 10, {{8, 0}, {12, SndWord(-10.0)}, {16, 0}, {24, 0xFFFFFFFF}}}});
    EXPECT_NE(PlayOn(1, kTypeFade), -1);
    EXPECT_GT(SND_TypeFaderLevel(0), SndTestReal(-0.1));
    sound_.Clock().AdvanceMilliseconds(1000);
    const SndReal half = SND_TypeFaderLevel(0);
    // Halfway, at 1000 of 2000 ms, the level only has to lie strictly between 0 and -20, so the
    // test does not fix the shape of the fade. No frame is run: the level follows the clock.
    EXPECT_LT(half, 0);
    EXPECT_GT(half, SndTestReal(-20.0));
    sound_.Clock().AdvanceMilliseconds(1000);
    EXPECT_EQ(SND_TypeFaderLevel(0), SndTestReal(-20.0));
    EXPECT_EQ(SND_fn_fGetTypeVolume3D(0), -20.0f);
    PlayOn(3, kObjectNow);
    EXPECT_EQ(SND_fn_fGetObjectVolume3D(3, 0), -10.0f);
}

} // namespace sndsound3d_test
