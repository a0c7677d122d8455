/*
 * Plays events of several kinds, or computes their parameter blocks directly, and checks the
 * sounds, child instances, levels and error reports that result. A test loads its bank first, with
 * events written as word offsets and values, and then goes through PlayOn or Compute. The object
 * callbacks answer from the static members of Answers, which outlive a test, so a test must set or
 * clear the ones it checks. Fades are checked a little before and a little after their expected
 * end, by moving the fake clock.
 */
#include "Extern/Kelm/private/engine/common/src/sound3d/sndeventplay.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndchildpar.h"
#include "Extern/Kelm/private/engine/common/src/runtime/snd3d.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "tests/kelm/sound3d/snd3d_fixture.h"
#include "tools/sound/sounddescriptor.h"

#include <string>
#include <vector>

namespace sndeventplay_test
{
using SndEventPlayTest = Snd3DFixture;
using Words = std::vector<std::pair<std::size_t, std::uint32_t>>;

// Stands for an absent event reference, as in a switch event without a default. The roll-off words
// use a different marker, the one below.
constexpr std::uint32_t kNone = 0xFFFFFFFF;
// Leaves a roll-off distance to the default. An event that gives a value for just one of its
// distances still gets a roll-off of its own, with the others filled in from the default.
constexpr std::uint32_t kNoRollOff = 0xFFFFFFFE;

// The Extra kinds' words: resource, coefficients A and B, no variation or roll-off, follows its object.
Words Extra(double a, double b)
{
    // The offsets differ from those of a resource event: the roll-off words start at 24 here and
    // at 28 there, so the two word lists cannot be swapped.
    return {{8, Snd3DFixture::kLooping},
            {12, SndWord(a)},
            {16, SndWord(b)},
            {24, kNoRollOff},
            {28, kNoRollOff},
            {32, kNoRollOff},
            {36, kNoRollOff},
            {52, 1},
            {56, 1},
            {76, 1},
            {68, 1}};
}

// The callbacks are plain functions with no pointer to a test's data, so their answers are kept in
// static members.
struct Answers
{
    static inline float parameter = 1.0f;
    static inline std::int32_t multiLayer = 0;
    static inline std::vector<std::int32_t> switchAsked;
    static void Extra(SndObject, const SndEvent*, float* pitch, float* pan, float* volume)
    {
        // A null pointer means the caller does not want that value. The same answer goes to
        // whichever outputs are given, so one number can drive the pitch, pan and volume events
        // alike.
        for (float* value : {pitch, pan, volume})
        {
            if (value != nullptr)
            {
                *value = parameter;
            }
        }
    }
    static std::int32_t Switch(SndObject, std::int32_t index)
    {
        // Recording the index shows which switches were asked and in what order. Adding 100 makes
        // each answer tell its switch: switch 2 answers 102.
        switchAsked.push_back(index);
        return 100 + index;
    }
    static std::int32_t Layer(SndObject, std::int32_t, std::int32_t) { return multiLayer; }
};

// Registers a further type on each call, so tests must use the id it returns. No volume object is
// attached, which keeps the computed volume free of any extra level.
std::int32_t AnsweringType()
{
    SndObjectCallbacks callbacks{};
    callbacks.extraParameters = Answers::Extra;
    callbacks.switchValue = Answers::Switch;
    callbacks.multiLayerParameter = Answers::Layer;
    return SND_fn_lRegisterSoundObjectType(&callbacks, nullptr);
}

// A neutral starting block: pitch one, centre pan, and zero for the rest. As the flags start at
// zero, a flag found set after a computation was set by it.
SndPar Base()
{
    SndPar par{};
    par.pitch = SND_C_ONE;
    par.pan = 64;
    return par;
}

// Holds both outputs by value, because the instance they were computed from is already freed when
// a test reads them.
struct Computed
{
    SndPar par;
    SndDynamicValues values;
};

// Computes the parameters of a hand-made instance without playing anything. A started value of 0
// acts as the first computation and 1 as a later update, which matters for the switches that get
// asked. The instance is freed again, so it does not stay in the library's list.
Computed Compute(const SndEvent* event, std::int32_t type, SndObject object = 1, std::int32_t started = 0)
{
    SndInstance* instance = SND_NewInstance(SND_kInstanceResource, event, -1, object, type);
    instance->started = started;
    Computed out{Base(), {}};
    SND_ComputeInstanceParameters(*instance, out.par, out.values);
    SND_FreeInstance(instance);
    return out;
}

// Returns the handle, or -1 when the play is refused. Another value does not prove that something
// sounds: a switch event with nothing to play also returns a handle.
std::int32_t PlayOn(SndObject object, std::uint32_t editorId, std::int32_t type = 0, float fade = 0.0f)
{
    return SND_fn_lPlayEvent3D(object, type, Snd3DFixture::Event(editorId), 0, fade, 0, 4095);
}

TEST_F(SndEventPlayTest, ExtraParametersFollowTheirCoefficients)
{
    LoadEvents({{0x10, 5, Extra(0.0, -0.5)},
                {0x11, 5, Extra(2.0, 0.0)},
                {0x20, 6, Extra(1.0, 0.0)},
                {0x30, 7, Extra(1.0, 0.0)}});
    const std::int32_t type = AnsweringType();
    struct Case
    {
        std::uint32_t event;
        float parameter;
        double pitch;
        double volume;
        int pan;
        bool twoD;
        const char* report;
    };
    const char* const kPitchText = "The resulting pitch of the Extra_Pitch event callback was below 0. Verify "
                                   "Coefficient A and B of the Extra Pitch (or Extra All) event";
    // The result is A times the answer plus B. Event 0x11 at 0.75 gives a pitch of 2 * 0.75 + 0 =
    // 1.5, while 0x10 gives 0 * 3 - 0.5 = -0.5, which is reported and replaced by 1. Volume is
    // held between -96 and 0, so 0.5 becomes 0 and -200 becomes -96. Pan is held between 0 and 128
    // and loses its fraction, so 37.6 becomes 37, and it makes the sound 2-D.
    const Case cases[] = {
        {0x10, 3.0f, 1.0, 0.0, 64, false, kPitchText},   {0x11, 0.75f, 1.5, 0.0, 64, false, nullptr},
        {0x20, 0.5f, 1.0, 0.0, 64, false, nullptr},      {0x20, -6.0f, 1.0, -6.0, 64, false, nullptr},
        {0x20, -200.0f, 1.0, -96.0, 64, false, nullptr}, {0x30, 200.0f, 1.0, 0.0, 128, true, nullptr},
        {0x30, -1.0f, 1.0, 0.0, 0, true, nullptr},       {0x30, 37.6f, 1.0, 0.0, 37, true, nullptr},
    };
    for (const Case& c : cases)
    {
        SND_ClearErrorReports();
        Answers::parameter = c.parameter;
        const Computed out = Compute(Event(c.event), type);
        const std::string row = std::to_string(c.event) + " at " + std::to_string(c.parameter);
        EXPECT_NEAR(SND_RealToDouble(out.par.pitch), c.pitch, 1e-4) << row;
        EXPECT_NEAR(SND_RealToDouble(out.par.volume), c.volume, 1e-4) << row;
        EXPECT_EQ(out.par.pan, c.pan) << row;
        EXPECT_EQ((out.par.flags & SND_C_PAR_2D) != 0, c.twoD) << row;
        // A row without a text demands that nothing at all was reported, which works because the
        // reports are cleared at the start of each row.
        EXPECT_EQ(c.report != nullptr ? Reported(c.report) : SND_ErrorReportCount() == 0, true) << row;
    }
}

TEST_F(SndEventPlayTest, TheEventsOwnWordsShapeTheBlock)
{
    // With words 68 and 76 both 0 the block becomes 2-D without Doppler, and with both at 1
    // neither flag is set. Word 100 is the switch mask of the first computation and 104 that of
    // later updates. Word 92 is the mask of the layer values to ask for, and 96 is passed on as
    // the condition mask.
    LoadEvents({{0x10, 1, Resource(kLooping, {{16, SndWord(2.0)}, {76, 0}, {68, 0}})},
                {0x20, 1, Resource(kLooping, {{28, SndWord(3.0)}, {76, 1}, {68, 1}})},
                {0x30, 1, Resource(kLooping, {{60, 1}, {100, 0x5}, {104, 0x2}, {76, 1}, {68, 1}})},
                {0x40, 1, Resource(kLooping, {{92, 0x3}, {96, 0x4}, {76, 1}, {68, 1}})}});
    SndVolumeObject* volume = SND_fn_hCreateVolumeObject3D();
    SND_fn_vSetVolumeObject3D(volume, -3.0f);
    SndObjectCallbacks callbacks{};
    callbacks.switchValue = Answers::Switch;
    callbacks.multiLayerParameter = Answers::Layer;
    const std::int32_t type = SND_fn_lRegisterSoundObjectType(&callbacks, volume);
    SND_fn_vSetTypeVolume3D(type, -2.0f);

    const Computed flat = Compute(Event(0x10), type);
    EXPECT_EQ(flat.par.flags, SND_C_PAR_2D | SND_C_PAR_NO_DOPPLER);
    EXPECT_EQ(flat.par.pitch, SndTestReal(2.0));
    // The levels of the volume object and of the type add up: -3 + -2 = -5.
    EXPECT_EQ(flat.par.volume, SndTestReal(-5.0));

    SndRollOff fallback{};
    SND_fn_vGetDefaultRollOff(&fallback);
    const Computed own = Compute(Event(0x20), type);
    EXPECT_EQ(own.par.flags, SND_C_PAR_OWN_ROLLOFF);
    EXPECT_EQ(own.par.rollOff.DistSatur, SndTestReal(3.0));
    EXPECT_EQ(own.par.rollOff.DistInaudible, fallback.DistInaudible);

    Answers::switchAsked.clear();
    const Computed first = Compute(Event(0x30), type);
    // Mask 0x5 has bits 0 and 2 set, so those two switches are asked. An answer is stored at its
    // switch's own index, which is why 102 is found at position 2 and not at 1.
    EXPECT_EQ(Answers::switchAsked, (std::vector<std::int32_t>{0, 2}));
    EXPECT_EQ(first.par.switchFilled, 1);
    EXPECT_EQ(first.par.switchValues[2], 102);
    Answers::switchAsked.clear();
    Compute(Event(0x30), type, 1, 1);
    EXPECT_EQ(Answers::switchAsked, (std::vector<std::int32_t>{1})) << "later updates ask the later mask";

    SND_ClearErrorReports();
    // A negative layer answer is reported with code 29 and stored as 0, while 7 is passed on
    // unchanged. Mask 0x3 covers the values 0 and 1 that are checked here.
    Answers::multiLayer = -1;
    const Computed layers = Compute(Event(0x40), type);
    EXPECT_TRUE(ReportedCode(29));
    EXPECT_EQ(layers.values.values[0], 0);
    Answers::multiLayer = 7;
    const Computed answered = Compute(Event(0x40), type);
    EXPECT_EQ(answered.values.values[1], 7);
    EXPECT_EQ(answered.values.conditionMask, 0x4u);
}

TEST_F(SndEventPlayTest, ASecondShorterStopFadeEndsTheSoundSooner)
{
    LoadEvents({{0x10, 1, Resource(kLooping)}});
    const std::int32_t handle = PlayOn(1, 0x10);
    Frame(10);
    SND_fn_vStopPlayWithFade3D(handle, 2.0f, 0);
    Frame(1000);
    ASSERT_EQ(SND_fn_bIsPlaying3D(handle), 1);
    // The first fade alone would last until 2,000 ms. The second one, begun at 1,000 ms, ends at
    // 1,500 ms, so the sound must still play at 1,400 ms and be gone at 1,600 ms.
    SND_fn_vStopPlayWithFade3D(handle, 0.5f, 0);
    Frame(400);
    EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 1);
    Frame(200);
    EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 0);
}

TEST_F(SndEventPlayTest, AStopFadeEndsASoundThatDoesNotFollowItsObject)
{
    // Word 56 at 0 detaches the sound from its object. The fade must progress all the same: it
    // lasts 500 ms, and the checks fall at 400 and 600 ms.
    LoadEvents({{0x10, 1, Resource(kLooping, {{56, 0}})}});
    const std::int32_t handle = PlayOn(1, 0x10);
    SND_fn_vStopPlayWithFade3D(handle, 0.5f, 0);
    Frame(400);
    EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 1);
    Frame(200);
    EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 0);
}

TEST_F(SndEventPlayTest, ASoundThatCannotBeStoppedPlaysOutOrphaned)
{
    // Word 52 at 0 makes the sound unstoppable. A stop then marks the instance as stopped and no
    // longer alive but lets it sound on, so the test takes the one-shot, which ends by itself.
    LoadEvents({{0x10, 1, Resource(kOneShot, {{52, 0}})}});
    const std::int32_t handle = PlayOn(1, 0x10);
    SND_fn_vStopPlayWithFade3D(handle, 0.0f, 0);
    ASSERT_EQ(SND_fn_bIsPlaying3D(handle), 1);
    EXPECT_EQ(SND_FindInstance(handle)->stopped, 1);
    EXPECT_EQ(SND_FindInstance(handle)->alive, 0);
    // The wait is limited to 20 frames, or 200 ms, so a sound that does not end fails the check
    // below and cannot hang the test.
    for (int i = 0; i < 20 && SND_fn_bIsPlaying3D(handle); ++i)
    {
        Frame(10);
    }
    EXPECT_EQ(SND_fn_bIsPlaying3D(handle), 0);
}

TEST_F(SndEventPlayTest, ASwitchEventPlaysTheCaseOfTheValueOrItsDefault)
{
    // Events by index: 0 kind-1 0x10, 1 kind-1 0x20, 2..4 the switch events.
    const std::vector<std::uint8_t> cases = tvm_tools::WriteSoundWords({0x10, 102, 0x20, 7, 0x99, 105});
    // Word 12 is the switch to ask, 16 the event to fall back on and 24 the number of cases.
    // Switch 2 answers 102, which selects 0x10 by the first case, so the missing default plays no
    // part.
    const Words noDefault = {{12, 2}, {16, kNone}, {20, 0}, {24, 2}};
    LoadEvents({{0x10, 1, Resource(kLooping)},
                {0x20, 1, Resource(kLooping)},
                {0x30, 11, {{12, 2}, {16, EventRef(1)}, {20, 0}, {24, 2}}},
                {0x40, 11, noDefault},
                {0x50, 11, {{12, 5}, {16, kNone}, {20, 0}, {24, 3}}}},
               cases);
    const std::int32_t type = AnsweringType(); // switch i answers 100 + i
    const std::int32_t matched = PlayOn(1, 0x30, type);
    ASSERT_NE(matched, -1);
    EXPECT_EQ(SND_FindInstance(matched)->child->event, Event(0x10));
    SND_fn_vStopAll3D(0.0f, 0);

    const std::int32_t none = PlayOn(1, 0x40, type);
    EXPECT_NE(none, -1) << "the value matches the first case";
    SND_fn_vStopAll3D(0.0f, 0);

    SND_ClearErrorReports();
    // Switch 5 answers 105, which matches the third case. A case that names an unloaded event is a
    // failure with a report, unlike a value that matches no case.
    EXPECT_EQ(PlayOn(1, 0x50, type), -1);
    EXPECT_TRUE(Reported("SwitchEvent 0x50 trying to play an unloaded sound event 0x99."));
}

TEST_F(SndEventPlayTest, ASwitchEventWithoutMatchOrDefaultSucceedsSilently)
{
    const std::vector<std::uint8_t> cases = tvm_tools::WriteSoundWords({0x10, 1});
    LoadEvents({{0x10, 1, Resource(kLooping)},
                {0x20, 1, Resource(kLooping)},
                {0x30, 11, {{12, 0}, {16, EventRef(1)}, {20, 0}, {24, 1}}},
                {0x40, 11, {{12, 0}, {16, kNone}, {20, 0}, {24, 1}}}},
               cases);
    const std::int32_t type = AnsweringType(); // switch 0 answers 100: no case matches
    const std::int32_t fallback = PlayOn(1, 0x30, type);
    ASSERT_NE(fallback, -1);
    EXPECT_EQ(SND_FindInstance(fallback)->child->event, Event(0x20));
    // With neither a match nor a default the play counts as a success: the handle is not -1, yet
    // nothing is playing under it.
    const std::int32_t silent = PlayOn(1, 0x40, type);
    EXPECT_NE(silent, -1);
    EXPECT_EQ(SND_fn_bIsPlaying3D(silent), 0);
}

TEST_F(SndEventPlayTest, StopNGoStartsItsNextEventAtOnceOrWhenTheStoppedEnd)
{
    // 0 the loop, 1 the next event, 2 StopNGo without fade, 3 StopNGo with a fade of 0.3 s.
    LoadEvents({{0x10, 1, Resource(kLooping)},
                {0x20, 1, Resource(kLooping)},
                {0x30, 4, {{8, EventRef(0)}, {12, EventRef(1)}, {16, 0}, {20, 0}}},
                {0x40, 4, {{8, EventRef(0)}, {12, EventRef(1)}, {16, SndWord(0.3)}, {20, 0}}}});
    const std::int32_t loop = PlayOn(1, 0x10);
    // Word 8 names the event to stop, 12 the one to start and 16 the fade in seconds. Without a
    // fade both happen inside the play call, so the loop is gone and the child is there before any
    // frame has run.
    const std::int32_t now = PlayOn(1, 0x30);
    EXPECT_EQ(SND_fn_bIsPlaying3D(loop), 0);
    ASSERT_NE(SND_FindInstance(now), nullptr);
    ASSERT_NE(SND_FindInstance(now)->child, nullptr);
    EXPECT_EQ(SND_FindInstance(now)->child->event, Event(0x20));
    SND_fn_vStopAll3D(0.0f, 0);

    const std::int32_t second = PlayOn(1, 0x10);
    // With the 0.3 s fade the new instance waits without a child. At 200 ms the old loop is still
    // fading, and by 400 ms it has ended.
    const std::int32_t later = PlayOn(1, 0x40);
    EXPECT_EQ(SND_FindInstance(later)->child, nullptr);
    EXPECT_EQ(SND_fn_fGetPlayStatus3D(later), 0.0f) << "a StopNGo that waits";
    Frame(200);
    EXPECT_EQ(SND_fn_bIsPlaying3D(second), 1);
    EXPECT_EQ(SND_FindInstance(later)->child, nullptr);
    Frame(200);
    EXPECT_EQ(SND_fn_bIsPlaying3D(second), 0);
    // One more frame lets the waiting instance see that the stopped sound has gone and start its
    // next event.
    Frame(10);
    ASSERT_NE(SND_FindInstance(later), nullptr);
    ASSERT_NE(SND_FindInstance(later)->child, nullptr);
    EXPECT_EQ(SND_FindInstance(later)->child->event, Event(0x20));
}

TEST_F(SndEventPlayTest, AVolumeChangeOfMinusOneTakesTheProjectsDefault)
{
    tvm_tools::SoundProject project;
    // The last default time is 4 * 65536, or 4.0 in 16.16 fixed point. The event gives -1 as its
    // own duration, so the fade to -30 takes 4 s: it is under way after 2 s and exactly at its
    // goal after 4 s.
    project.defaultTimes = {0, 0, 0, 0, 0, 4 * 65536};
    project.defaultWords = {0, 0, 0, 0, 0, 0};
    LoadEvents({{0x10, 10, {{8, 1}, {12, SndWord(-30.0)}, {16, SndWord(-1.0)}, {20, 5}, {24, kNone}}}}, {}, project);
    PlayOn(1, 0x10);
    sound_.Clock().AdvanceMilliseconds(2000);
    const double level = SND_RealToDouble(SND_TypeFaderLevel(0));
    EXPECT_LT(level, -1.0);
    EXPECT_GT(level, -29.0);
    sound_.Clock().AdvanceMilliseconds(2000);
    EXPECT_EQ(SND_TypeFaderLevel(0), SndTestReal(-30.0));
}

TEST_F(SndEventPlayTest, EventsSharingAThemeChainShareItsValuePerObject)
{
    // Both events name chain 1 in word 64. On object 1 they share slot 0, while the same event on
    // object 2 gets slot 1, so the slot depends on the object as well as the chain.
    LoadEvents({{0x10, 1, Resource(kLooping, {{64, 1}})}, {0x20, 1, Resource(kLooping, {{64, 1}})}});
    const std::int32_t a = PlayOn(1, 0x10);
    const std::int32_t b = PlayOn(1, 0x20);
    const std::int32_t c = PlayOn(2, 0x10);
    EXPECT_EQ(SND_FindInstance(a)->chain, 0);
    EXPECT_EQ(SND_FindInstance(b)->chain, 0);
    EXPECT_EQ(SND_FindInstance(c)->chain, 1);
}

TEST_F(SndEventPlayTest, TheGamesPlaysDoNotPlaySynthEvents)
{
    // Word 84 at 1 makes this a synth event. The ordinary play call refuses it and leaves no
    // instance behind; the lower call further down gets as far as the callback check and fails
    // there with a report.
    LoadEvents({{0x10, 1, Resource(kLooping, {{84, 1}})}});
    EXPECT_EQ(PlayOn(1, 0x10), -1);
    EXPECT_EQ(SND_InstanceCount(), 0);
    SndInstance* instance = nullptr;
    SND_ClearErrorReports();
    EXPECT_EQ(SND_fn_bPlayEventKind(-1, 1, 0, Event(0x10), 0, 0.0f, 0, 4095, 2, nullptr, &instance), 0);
    EXPECT_TRUE(Reported("Invalid Synth Rolling Callback."));
}

TEST_F(SndEventPlayTest, EventInfoAnswersForEveryKind)
{
    const std::vector<std::uint8_t> cases = tvm_tools::WriteSoundWords({0x10, 1, 0x77, 2});
    LoadEvents({{0x10, 1, Resource(kLooping, {{80, 1}})},
                {0x20, 1, Resource(kOneShot)},
                {0x30, 2, {{8, EventRef(0)}}},
                {0x40, 4, {{8, EventRef(0)}, {12, EventRef(1)}}},
                {0x50, 11, {{16, EventRef(1)}, {20, 0}, {24, 1}}},
                {0x60, 11, {{16, EventRef(1)}, {20, 0}, {24, 2}}}},
               cases);
    struct Case
    {
        std::uint32_t event;
        std::int32_t kindCode;
        std::int32_t playMode;
        std::int32_t word80;
        bool unknownCase;
    };
    // The kind code is the event's kind plus one. StopNGo takes its play mode from the event it
    // starts, here the one-shot, so 1. A switch event can reach both the one-shot default and the
    // looping case, and the looping mode 2 wins. Event 0x60 also counts the second case, whose
    // event 0x77 is not loaded, and that sets the checked render flag bits.
    const Case rows[] = {
        {0x10, 2, 2, 2, false}, {0x20, 2, 1, 1, false},  {0x30, 3, 0, 0, false},
        {0x40, 5, 1, 0, false}, {0x50, 12, 2, 0, false}, {0x60, 12, 2, 0, true},
    };
    for (const Case& row : rows)
    {
        // The fields start at -5, a value no row expects, so one left unwritten shows up. The
        // initial 0xFF shares no bit with the mask tested below.
        SndEventInfo info{15, -5, -5, -5, 0xFFu};
        SND_fn_vGetEventInfo3D(Event(row.event), &info);
        EXPECT_EQ(info.kindCode, row.kindCode) << row.event;
        EXPECT_EQ(info.playMode, row.playMode) << row.event;
        EXPECT_EQ(info.word80State, row.word80) << row.event;
        EXPECT_EQ((info.renderFlags & 0x04C4B400u) == 0x04C4B400u, row.unknownCase) << row.event;
    }
    // The first field is read as well as written: at 0, the event that answered 2 and 2 above
    // answers 1 and 0.
    SndEventInfo none{0, -5, -5, -5, 0};
    SND_fn_vGetEventInfo3D(Event(0x10), &none);
    EXPECT_EQ(none.kindCode, 1);
    EXPECT_EQ(none.playMode, 0);
}

} // namespace sndeventplay_test
