// The glue over the real library and a project of two banks in two sets: events of every kind played on the
// four object types and heard in the captured output, a set unloaded under its playing sounds, and a
// language change that brings the localised bank back in the new language.
#include "Extern/Kelm/private/engine/common/src/banks/sndbanksets.h"
#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"
#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "Extern/Kelm/private/engine/common/src/sound3d/sndsound3d.h"
#include "engine/ai/aiglobals.h"
#include "engine/base/vec3.h"
#include "engine/sound/musicmanager.h"
#include "engine/sound/soundglue.h"
#include "engine/world/shellhooks.h"
#include "engine/world/soundlistener.h"
#include "engine/world/soundobjects.h"
#include "engine/world/voicemessages.h"
#include "engine/world/worldlist.h"
#include "platform/sound_control.h"
#include "tests/engine/soundglue/soundglue_fixture.h"
#include "tests/kelm/sndlayers.h"
#include "tests/support/audio_analysis.h"
#include "tools/sound/soundbank.h"
#include "tools/sound/sounddata.h"
#include "tools/sound/sounddescriptor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace soundglue_endtoend_test
{
constexpr std::uint32_t kNone = 0xFFFFFFFF;
constexpr std::uint32_t kFrames = 4410; // 0.1 s: whole periods of every tone below
constexpr double kRate = 44100.0;

// The events bank, by editor id (binary ids are the indices in this order).
enum : std::uint32_t
{
    kLow = 0x100,         // 0: looping 440 Hz, 2-D
    kLeft3D = 0x101,      // 1: looping 440 Hz, 3-D
    kHigh = 0x102,        // 2: looping 880 Hz, 2-D
    kStopLow = 0x110,     // 3: stops kLow on its object
    kStopAll = 0x111,     // 4: stops every sound of its object
    kLowToHigh = 0x112,   // 5: stops kLow and goes on with kHigh
    kScaled = 0x113,      // 6: kLow with its pitch from the object's time scale
    kKnownEffect = 0x114, // 7: the project's reverb effect
    kOddEffect = 0x115,   // 8: a reverb effect the project does not have
    kQuieter = 0x116,     // 9: the type's level to -12 dB at once
    kBySwitch = 0x117,    // 10: kHigh when the object's sound flags are 2, else kLow
};
// The localised bank: one looping tone, 440 Hz in English and 880 Hz in French.
constexpr std::uint32_t kSpoken = 0x200;
constexpr std::uint32_t kWorldKey = 0xBEEF;
constexpr const char* kWorldSet = "0x0000beef";

std::uint32_t Real(double value)
{
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(value * 65536.0)));
}

std::string Text(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::vector<std::uint8_t> EventsBank()
{
    using tvm_tools::WriteSoundEvent;
    tvm_tools::SoundBank bank;
    bank.events = {
        WriteSoundEvent(kLow, 1, SoundGlueTest::OnResource(0)),
        WriteSoundEvent(kLeft3D, 1, SoundGlueTest::OnResource(1, {{76, 1}, {68, 1}})),
        WriteSoundEvent(kHigh, 1, SoundGlueTest::OnResource(2)),
        WriteSoundEvent(kStopLow, 2, {{8, 0}, {12, 0}, {16, 0}}),
        WriteSoundEvent(kStopAll, 3, {{8, 0}, {12, 0}}),
        WriteSoundEvent(kLowToHigh, 4, {{8, 0}, {12, 2}, {16, 0}, {20, 0}}),
        WriteSoundEvent(kScaled, 5,
                        {{8, 0},
                         {12, Real(1.0)},
                         {16, 0},
                         {24, 0xFFFFFFFE},
                         {28, 0xFFFFFFFE},
                         {32, 0xFFFFFFFE},
                         {36, 0xFFFFFFFE},
                         {52, 1},
                         {56, 1}}),
        WriteSoundEvent(kKnownEffect, 8, {{8, 3}}),
        WriteSoundEvent(kOddEffect, 8, {{8, 9}}),
        WriteSoundEvent(kQuieter, 10, {{8, 1}, {12, Real(-12.0)}, {16, 0}, {20, 0}, {24, kNone}}),
        WriteSoundEvent(kBySwitch, 11, {{12, 1}, {16, 0}, {20, 0}, {24, 1}}),
    };
    bank.descriptors = {SndToneDescriptor(0x00010000, kFrames, 0, true, false),
                        SndToneDescriptor(0x00010001, kFrames, 0, true, true),
                        SndToneDescriptor(0x00010002, kFrames, kFrames * 2, true, false)};
    bank.extra = tvm_tools::WriteSoundWords({kHigh, 2});
    std::vector<std::uint8_t> data = SoundGlueTest::ToneData(kFrames, 440.0);
    const std::vector<std::uint8_t> high = SoundGlueTest::ToneData(kFrames, 880.0);
    data.insert(data.end(), high.begin(), high.end());
    bank.subBlocks.push_back({0, data});
    return tvm_tools::WriteSoundBank(bank);
}

std::vector<std::uint8_t> SpokenBank(double frequency)
{
    tvm_tools::SoundBank bank;
    bank.events = {tvm_tools::WriteSoundEvent(kSpoken, 1, SoundGlueTest::OnResource(0))};
    bank.descriptors = {SndToneDescriptor(0x00020000, kFrames, 0, true, false)};
    bank.subBlocks.push_back({0, SoundGlueTest::ToneData(kFrames, frequency)});
    return tvm_tools::WriteSoundBank(bank);
}

struct Language
{
    static inline const char* name = "english";
    static int Number() { return 0; }
    static const char* Name() { return name; }
};

struct Heard
{
    double low = 0.0;  // 440 Hz
    double high = 0.0; // 880 Hz
    double half = 0.0; // 220 Hz
    double left = 0.0;
    double right = 0.0;
};

class SoundGlueEndToEnd : public SoundGlueTest
{
protected:
    void SetUp() override
    {
        SoundGlueTest::SetUp();
        Language::name = "english";
        ENG_ShellHooks hooks{};
        hooks.textLanguage = Language::Number;
        hooks.textLanguageName = Language::Name;
        ENG_SetShellHooks(hooks);
        m_previousKey = WOR_BankKey;
        WOR_BankKey = kWorldKey;
        // The listener follows the main actor, at the origin.
        AI_GlobalObjects[0] = At(0.0f, 0.0f, 0.0f);

        tvm_tools::SoundProject project;
        project.localised = 1;
        project.reverbs = {{3, {}}};
        project.toc = {{"events.sb0", false}, {"spoken.sb0", true}};
        project.bankSets = {{kSet, {"events"}}, {kWorldSet, {"spoken"}}, {"chglang", {"spoken"}}};
        WriteArchives(
            project, {{"events.sb0", Text(EventsBank())}},
            {{"english/spoken.sb0", Text(SpokenBank(440.0))}, {"french/spoken.sb0", Text(SpokenBank(880.0))}});
        SNDG_Init(nullptr, nullptr);
        ASSERT_TRUE(SNDG_IsSoundActive());
        ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd(kSet), 1);
        ASSERT_EQ(SND_fn_bLoadBankSetSyncSnd(kWorldSet), 1);
        SND_ClearErrorReports();
    }

    void TearDown() override
    {
        SNDG_Shutdown();
        WOR_BankKey = m_previousKey;
        ENG_SetShellHooks(ENG_ShellHooks{});
        SoundGlueTest::TearDown();
    }

    // Lets the sounds settle for 100 ms, then captures 200 ms.
    Heard Listen()
    {
        for (int i = 0; i < 5; ++i)
        {
            Frame(20);
        }
        PLAT_SoundCaptureBegin();
        for (int i = 0; i < 10; ++i)
        {
            Frame(20);
        }
        const std::vector<std::int16_t> stereo = PLAT_SoundCaptured();
        PLAT_SoundCaptureEnd();
        const std::vector<float> left = AudioChannel(stereo, 2, 0);
        const std::vector<float> right = AudioChannel(stereo, 2, 1);
        Heard heard;
        heard.low = AudioToneLevel(left, 0, left.size(), 440.0, kRate);
        heard.high = AudioToneLevel(left, 0, left.size(), 880.0, kRate);
        heard.half = AudioToneLevel(left, 0, left.size(), 220.0, kRate);
        heard.left = AudioRms(left, 0, left.size());
        heard.right = AudioRms(right, 0, right.size());
        return heard;
    }

    // Serves the bank-set loads as the engine's frame does, a bounded number of times.
    static bool LoadsSettle()
    {
        for (int i = 0; i < 100000; ++i)
        {
            SND_fn_lPollBankSetLoadSnd();
            if (!SND_fn_bIsBankLoadBusySnd())
            {
                return true;
            }
        }
        return false;
    }

    std::uint32_t m_previousKey = 0;
};

// Which of the two tones is heard clearly above the other (and the 220 Hz of a halved pitch).
enum class Tone
{
    Silent,
    Low,
    High,
    Half
};

Tone Dominant(const Heard& heard)
{
    const double loudest = std::max({heard.low, heard.high, heard.half});
    if (loudest < 100.0)
    {
        return Tone::Silent;
    }
    const auto above = [&](double level) { return level == loudest; };
    const Tone tone = above(heard.low) ? Tone::Low : above(heard.high) ? Tone::High : Tone::Half;
    for (double level : {heard.low, heard.high, heard.half})
    {
        if (level != loudest && level * 10.0 > loudest)
        {
            return Tone::Silent; // no clear winner
        }
    }
    return tone;
}

const char* Name(Tone tone)
{
    switch (tone)
    {
    case Tone::Low:
        return "440 Hz";
    case Tone::High:
        return "880 Hz";
    case Tone::Half:
        return "220 Hz";
    default:
        return "nothing clear";
    }
}

TEST_F(SoundGlueEndToEnd, EveryEventKindDoesItsWorkOnTheEngineChannels)
{
    OBJ_SoundData flags{};
    struct Row
    {
        const char* name;
        int channel;
        std::uint32_t first; // played, then the second on the same object (0: none)
        std::uint32_t second;
        std::uint32_t soundFlags;
        float timeScale;
        Tone heard;
    };
    const Row rows[] = {
        {"a resource event on the music channel", 0, kLow, 0, 0, 1.0f, Tone::Low},
        {"a resource event on the voice channel", 1, kHigh, 0, 0, 1.0f, Tone::High},
        {"a resource event on the character channel", 2, kLow, 0, 0, 1.0f, Tone::Low},
        {"a stop event stops its event", 2, kLow, kStopLow, 0, 1.0f, Tone::Silent},
        {"a stop event leaves other events", 2, kHigh, kStopLow, 0, 1.0f, Tone::High},
        {"a stop-object event stops the object", 1, kHigh, kStopAll, 0, 1.0f, Tone::Silent},
        {"StopNGo goes on with its next event", 2, kLow, kLowToHigh, 0, 1.0f, Tone::High},
        {"the time scale is the Extra pitch", 2, kScaled, 0, 0, 0.5f, Tone::Half},
        {"the time scale at rest keeps the pitch", 2, kScaled, 0, 0, 1.0f, Tone::Low},
        {"a switch on flags 2 plays its case", 2, kBySwitch, 0, 2, 1.0f, Tone::High},
        {"a switch on other flags plays its default", 1, kBySwitch, 0, 5, 1.0f, Tone::Low},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        OBJ_GameObject* object = At(0.0f, 0.0f, 0.0f);
        OBJ_SetSoundData(object, &flags);
        SNDG_SetObjectSoundFlags(object, row.soundFlags);
        SNDG_SetSoundTimeScale(row.timeScale, 0.0f);
        SNDG_UpdateSoundTimeScale();
        ASSERT_NE(SNDG_PlayEventById(object, row.channel, row.first, 0), -1);
        if (row.second != 0)
        {
            Frame(20);
            SNDG_PlayEventById(object, row.channel, row.second, 0);
        }
        const Heard heard = Listen();
        EXPECT_EQ(Dominant(heard), row.heard) << "heard " << Name(Dominant(heard)) << " (" << heard.low << ", "
                                              << heard.high << ", " << heard.half << ")";
        SNDG_StopAllChannels();
        Frame(20);
        OBJ_SetSoundData(object, nullptr);
    }
}

TEST_F(SoundGlueEndToEnd, TheFourthTypeAndThe3DSoundsAnswerFromTheirObjects)
{
    // The fourth type places its sounds at no object: a 3-D event on it is heard equally on both sides.
    const std::int32_t fourth =
        SND_fn_lPlayEvent3D(SND_kNoObject, 3, SND_fn_hGetSoundEventHandleFromEditorId(kLeft3D), 0, 0.0f, 0, 4095);
    ASSERT_NE(fourth, -1);
    const Heard centre = Listen();
    EXPECT_EQ(Dominant(centre), Tone::Low);
    EXPECT_NEAR(centre.left / centre.right, 1.0, 0.05);
    SND_fn_vStopPlay3D(fourth);

    // A voice from an object on one side of the listener is louder on that side; the music channel has
    // no object and stays in the middle.
    OBJ_GameObject* speaker = At(-20.0f, 0.0f, 5.0f);
    ASSERT_NE(SNDG_PlayEventById(speaker, 1, kLeft3D, 0), -1);
    const Heard voice = Listen();
    SNDG_StopAllChannels();
    ASSERT_NE(SNDG_PlayEventById(speaker, 0, kLeft3D, 0), -1);
    const Heard music = Listen();
    EXPECT_GT(std::max(voice.left, voice.right) / std::min(voice.left, voice.right), 2.0);
    EXPECT_NEAR(music.left / music.right, 1.0, 0.05);
}

// The listener is the main actor: a 3-D sound beside it is heard on that side, and on the other side once
// the actor has walked past it.
TEST_F(SoundGlueEndToEnd, TheListenerFollowsTheMainActor)
{
    OBJ_GameObject* source = At(5.0f, 0.0f, 0.0f);
    ASSERT_NE(SNDG_PlayEventById(source, 2, kLeft3D, 0), -1);
    const Heard before = Listen();
    const MATH_Vector past{10.0f, 0.0f, 0.0f};
    MATH_SetTranslation(AI_GlobalObjects[0]->matrices, &past);
    const Heard after = Listen();
    ASSERT_GT(before.left + before.right, 0.0);
    ASSERT_GT(after.left + after.right, 0.0);
    const double was = before.left / before.right;
    const double is = after.left / after.right;
    EXPECT_NE(was > 1.0, is > 1.0) << was << " then " << is;
    EXPECT_GT(std::max(was, is) / std::min(was, is), 2.0) << was << " then " << is;
}

// An object with sound data removed while its sounds play: its sounds stop with it, its record goes with
// its extended data, and the frames and mixing ticks after it read nothing of it (the sanitizers watch).
TEST_F(SoundGlueEndToEnd, AnObjectRemovedMidSoundIsNotReadAgain)
{
    OBJ_GameObject* object = At(2.0f, 0.0f, 0.0f);
    const OBJ_SoundData data{2, 1.0f, 2.0f, 3.0f, 4.0f};
    OBJ_SetSoundData(object, &data);
    ASSERT_NE(SNDG_PlayEventById(object, 2, kLeft3D, 0), -1);
    ASSERT_NE(SNDG_PlayEventById(object, 1, kBySwitch, 0), -1);
    Frame(40);
    objects_.erase(std::find(objects_.begin(), objects_.end(), object));
    OBJ_GameObject_Remove(object, 0);
    const Heard heard = Listen();
    EXPECT_LT(heard.left + heard.right, 1.0) << "silent once the object is gone";
    OBJ_GameObject* next = At(2.0f, 0.0f, 0.0f);
    EXPECT_EQ(OBJ_GetSoundData(next), nullptr) << "a new object has no sound data of its own";
}

// Objects with sound data removed mid-sound by the game thread while a second thread runs the library's
// frame update, as the loading screen's thread does, and the mixing ticks run: no thread reads a removed
// object, its record or, when the object is the listener's camera and orientation, the listener's hold on
// it (ASan and TSan watch); nothing of them is heard afterwards. The updating thread stands still while the
// test hands the listener a new camera, as the game does that only from its own frames.
TEST_F(SoundGlueEndToEnd, ObjectsRemovedMidSoundWhileAnotherThreadUpdatesAreNotReadAgain)
{
    std::atomic<bool> done{false};
    std::atomic<bool> hold{false};
    std::atomic<bool> held{false};
    std::thread loading(
        [&]
        {
            while (!done.load())
            {
                held.store(hold.load());
                if (!held.load())
                {
                    SynchroSound();
                }
                std::this_thread::yield();
            }
        });
    const auto holdLoading = [&](bool on)
    {
        hold.store(on);
        while (on && !held.load())
        {
            std::this_thread::yield();
        }
    };
    const OBJ_SoundData data{2, 1.0f, 2.0f, 3.0f, 4.0f};
    for (int i = 0; i < 40; ++i)
    {
        OBJ_GameObject* object = At(static_cast<float>(i % 5) - 2.0f, 1.0f, 0.0f);
        if (i % 2 == 1)
        {
            holdLoading(true);
            SNDG_GetListener()->SetCamera(object);
            SNDG_GetListener()->SetOrientationObject(object);
            holdLoading(false);
        }
        OBJ_SetSoundData(object, &data);
        EXPECT_NE(SNDG_PlayEventById(object, 2, kLeft3D, 0), -1);
        EXPECT_NE(SNDG_PlayEventById(object, 1, kBySwitch, 0), -1);
        Frame(10);
        objects_.erase(std::find(objects_.begin(), objects_.end(), object));
        OBJ_GameObject_Remove(object, 0);
    }
    for (int i = 0; i < 10; ++i)
    {
        Frame(10);
    }
    done = true;
    loading.join();
    const Heard heard = Listen();
    EXPECT_LT(heard.left + heard.right, 1.0) << "silent once the objects are gone";
}

TEST_F(SoundGlueEndToEnd, EffectAndVolumeEventsReachTheLibrary)
{
    OBJ_GameObject* object = At(0.0f, 0.0f, 0.0f);
    SNDG_PlayEventById(object, 2, kKnownEffect, 0);
    EXPECT_EQ(SND_ErrorReportCount(), 0u);
    SNDG_PlayEventById(object, 2, kOddEffect, 0);
    ASSERT_NE(SND_ErrorReportCount(), 0u);
    EXPECT_EQ(std::string(SND_ErrorReport(SND_ErrorReportCount() - 1).text), "Invalid reverb effect Id.");

    ASSERT_NE(SNDG_PlayEventById(object, 2, kLow, 0), -1);
    const Heard before = Listen();
    SNDG_PlayEventById(object, 2, kQuieter, 0);
    Frame(20);
    EXPECT_FLOAT_EQ(SNDG_GetChannelFader(2), -12.0f);
    EXPECT_FLOAT_EQ(SNDG_GetChannelFader(1), 0.0f) << "only the type of the play";
    const Heard after = Listen();
    EXPECT_NEAR(AudioDecibels(after.low, before.low), -12.0, 1.0);
}

TEST_F(SoundGlueEndToEnd, UnloadingASetStopsItsSoundsWithTheWarningAndLeavesTheOthers)
{
    OBJ_GameObject* object = At(0.0f, 0.0f, 0.0f);
    const std::int32_t spoken = SNDG_PlayEventById(object, 1, kSpoken, 0);
    const std::int32_t other = SNDG_PlayEventById(object, 2, kHigh, 0);
    ASSERT_NE(spoken, -1);
    Frame(20);
    ASSERT_EQ(SND_fn_bUnLoadBankSetSyncSnd(kWorldSet), 1);
    EXPECT_EQ(SNDG_IsSoundPlaying(spoken), 0);
    EXPECT_EQ(SNDG_IsSoundPlaying(other), 1);
    bool warned = false;
    for (std::size_t i = 0; i < SND_ErrorReportCount(); ++i)
    {
        warned |= std::string(SND_ErrorReport(i).text) ==
                  "WARNING: Event 0x200 needed to be stopped because it is beign unloaded. The gamedata should be "
                  "modified so that never happens again.";
    }
    EXPECT_TRUE(warned);
    EXPECT_EQ(SND_fn_hGetSoundEventHandleFromEditorId(kSpoken), nullptr);
    EXPECT_EQ(Dominant(Listen()), Tone::High);
    EXPECT_EQ(SNDG_PlayEventById(object, 1, kSpoken, 0), -1);
}

TEST_F(SoundGlueEndToEnd, ALanguageChangeBringsTheLocalisedBankBackInTheNewLanguage)
{
    OBJ_GameObject* object = At(0.0f, 0.0f, 0.0f);
    ASSERT_NE(SNDG_PlayEventById(object, 1, kSpoken, 0), -1);
    EXPECT_EQ(Dominant(Listen()), Tone::Low);

    Language::name = "french";
    SNDG_ApplyLanguage();
    EXPECT_EQ(Dominant(Listen()), Tone::Silent) << "the change stops every channel";
    ASSERT_TRUE(LoadsSettle());
    EXPECT_EQ(SND_fn_eGetBankSetLoadStatusSnd(SND_FindBankSet(kWorldSet)), 3);
    ASSERT_NE(SNDG_PlayEventById(object, 1, kSpoken, 0), -1);
    EXPECT_EQ(Dominant(Listen()), Tone::High);
    ASSERT_NE(SNDG_PlayEventById(object, 2, kLow, 0), -1) << "the other set stayed";

    Language::name = "FRENCH";
    SND_ClearErrorReports();
    SNDG_ApplyLanguage();
    ASSERT_TRUE(LoadsSettle());
    ASSERT_NE(SNDG_PlayEventById(object, 1, kSpoken, 0), -1);
    EXPECT_EQ(Dominant(Listen()), Tone::High) << "the same language in other letters";
}

// The game thread plays and stops events of every kind on many objects at 60 frames a second, unloads and
// loads the world's set under its playing sounds and changes the language, while a second thread pauses,
// resumes and runs SynchroSound as the video layer does, and the tick mixes. The sanitizers and the CTest
// time-out watch; afterwards every play has ended and the sets load again.
TEST_F(SoundGlueEndToEnd, TheGameAndTheVideoThreadMeetWithoutHarm)
{
    std::vector<OBJ_GameObject*> objects;
    for (int i = 0; i < 8; ++i)
    {
        objects.push_back(At(static_cast<float>(i) - 4.0f, 2.0f, 0.0f));
    }
    std::atomic<bool> done{false};
    std::thread video(
        [&done]
        {
            while (!done.load())
            {
                SNDG_PauseAll();
                SynchroSound();
                SNDG_ResumeAll();
                SynchroSound();
                std::this_thread::yield();
            }
        });
    std::uint32_t seed = 12345;
    const auto next = [&seed](std::uint32_t below)
    {
        seed = seed * 214013 + 2531011;
        return ((seed >> 16) & 0x7FFF) % below;
    };
    const std::uint32_t events[] = {kLow, kLeft3D, kHigh, kStopLow, kStopAll, kLowToHigh, kScaled, kBySwitch, kSpoken};
    std::vector<std::int32_t> plays;
    for (int frame = 0; frame < 240; ++frame)
    {
        for (int n = 0; n < 4; ++n)
        {
            const std::int32_t play =
                SNDG_PlayEventById(objects[next(8)], static_cast<int>(next(3)), events[next(std::size(events))], 0);
            if (play != -1)
            {
                plays.push_back(play);
            }
            if (plays.size() > 24)
            {
                const std::size_t pick = next(static_cast<std::uint32_t>(plays.size()));
                SNDG_StopSound(plays[pick]);
                plays.erase(plays.begin() + static_cast<std::ptrdiff_t>(pick));
            }
        }
        if (frame % 40 == 20)
        {
            SND_fn_hUnLoadBankSetSnd(kWorldSet, 1);
            SND_fn_vCommitBankSetRequestsSnd();
        }
        if (frame % 40 == 30)
        {
            SND_fn_hLoadBankSetSnd(kWorldSet, 1);
            SND_fn_vCommitBankSetRequestsSnd();
        }
        if (frame % 80 == 79)
        {
            Language::name = frame / 80 % 2 == 0 ? "french" : "english";
            SNDG_ApplyLanguage();
        }
        if (frame % 20 == 0)
        {
            SNDG_GetVoiceMessages()->QueueLine(kSpoken, objects[1], 0);
        }
        // The engine's sound steps of a frame, then the bank polling.
        MUS_GetManager()->Update(0.016f);
        SNDG_GetVoiceMessages()->Update();
        SNDG_UpdateSoundTimeScale();
        Frame(16);
        SNDG_ForgetOldPlays();
        SND_fn_lPollBankSetLoadSnd();
    }
    done = true;
    video.join();
    ASSERT_TRUE(LoadsSettle());
    SNDG_StopAllChannels();
    Frame(20);
    for (std::int32_t play : plays)
    {
        EXPECT_EQ(SNDG_IsSoundPlaying(play), 0);
    }
    EXPECT_EQ(SND_fn_eGetBankSetLoadStatusSnd(SND_FindBankSet(kWorldSet)), 3);
    ASSERT_NE(SNDG_PlayEventById(objects[0], 1, kSpoken, 0), -1);
}

} // namespace soundglue_endtoend_test
