// The dialog manager with a dialog set: the upload once the manager is up, a line played through the
// music manager with its ticket, the refusals of the admission in their order, the cool-downs, the
// cinematic messages, and the new upload after a missing sound.
#include "scripts/enemies/coordination/dialogmanager.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/sound/soundglue.h"
#include "engine/world/engglobals.h"
#include "scripts/enemies/coordination/dialogset.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/music_recorder.h"
#include "tests/support/script_fixture.h"
#include "tools/ai/aiwriter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

using namespace scripts;

namespace dialogmanager_test
{
namespace D = scripts::DialogManager;
namespace DS = scripts::DialogSet;
// Three different ids, so a journal line or a bank entry shows which line it came from.
constexpr std::uint32_t kSoundA = 0x2F000101;
constexpr std::uint32_t kSoundB = 0x2F000102;
constexpr std::uint32_t kSoundC = 0x2F000103;

// Builds the journal text of one request, which must match the recorder's format exactly. The #
// flag adds 0x only to a value other than 0: kSoundA prints as 0x2f000101, but event 0 prints as a
// plain 0.
std::string Line(std::int32_t row, std::uint32_t event)
{
    char line[48];
    std::snprintf(line, sizeof line, "%d %#x %d", static_cast<int>(row), static_cast<unsigned>(event), 2);
    return line;
}

// A scene with one dialog manager, a main actor and a universe instance. The manager is created
// but not started, so each test decides whether a set meets it before or after StartManager. The
// music recorder's journal shows what the manager asked to be played.
class DialogTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&D::kModel, &DS::kModel, &Talvan::kModel}, {D::kObjectKey});
        // Tests find the manager's ready mark and the uploaded set's id in this instance, and put
        // the difficulty level there.
        universe = Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("state", type::Int, {64})}});
        ENG_UniverseInstance = universe;
        // The model has to be chosen before Puppet makes the main actor from it; the life test
        // later writes that actor's mi_Life.
        puppetModel = &Talvan::kModel;
        Puppet();
        managerObject = Actor(D::kModel, false);
        manager = RefOf(managerObject);
        // Set1 hands the set no reference to the manager, so the object key is the link between
        // them.
        MapObject(D::kObjectKey, managerObject);
        // The sound switches are global: their values are kept for TearDown, then set so that
        // lines can play whatever ran before.
        m_soundOn = SNDG_SoundOn;
        m_silent = SNDG_SilentMode;
        SNDG_SoundOn = 1;
        SNDG_SilentMode = 0;
    }
    void TearDown() override
    {
        SNDG_SoundOn = m_soundOn;
        SNDG_SilentMode = m_silent;
        // The global pointer is cleared before the base class takes the scene down, so it does not
        // outlive the instance.
        ENG_UniverseInstance = nullptr;
        AI_Glob_ClearObject(0);
        ScriptTest::TearDown();
    }
    AI_Instance* Self() const { return InstanceOf(manager); }
    // Init comes before start. The start marks the manager ready and draws the cool-downs anew, so
    // a test that sets cool-downs must do it after this call.
    void StartManager()
    {
        AI_RaiseEvent(managerObject, kEventInit);
        AI_RaiseEvent(managerObject, kEventStart);
    }
    // A set with actor 1's type-0 lines A and B, a gap, then C (hidden by the gap); actor 0's type 2 line A.
    OBJ_GameObject* Set1()
    {
        OBJ_GameObject* set = Actor(DS::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(set);
        scripts::Set(self, DS::mi_DialogSetId, 42);
        scripts::Set(self, DS::mi_DialogSetBank, 1);
        // The indices are actor, type and variant. Variant 2 of actor 1's type 0 is left empty to
        // form the gap.
        SetAt(self, DS::mas_DialogSet, {1, 0, 0}, kSoundA);
        SetAt(self, DS::mas_DialogSet, {1, 0, 1}, kSoundB);
        SetAt(self, DS::mas_DialogSet, {1, 0, 3}, kSoundC);
        SetAt(self, DS::mas_DialogSet, {0, 2, 0}, kSoundA);
        return set;
    }
    // After the start each cool-down lies between 3 and 10, which would refuse the lines a test
    // asks for. This opens all of them at once.
    void NoCooldowns()
    {
        for (std::int64_t row = 0; row < D::kRows; ++row)
        {
            for (std::int64_t type = 0; type < D::kTypes; ++type)
            {
                SetAt(Self(), D::maf_Cooldown, {row, type}, 0.0f);
            }
        }
    }
    // Returns the ticket of the admitted line, or 0 if it was refused. A -1 would mean that the
    // call wrote nothing.
    std::int32_t Random(std::int32_t actor, std::int32_t type)
    {
        std::int32_t ticket = -1;
        D::fn_DialogGeneric_RandomPlay(manager, &ticket, actor, type, kMainActor);
        return ticket;
    }
    bool Reported(const std::string& text) const
    {
        return std::find(m_diagnostics.begin(), m_diagnostics.end(), text) != m_diagnostics.end();
    }

    AI_Instance* universe = nullptr;
    OBJ_GameObject* managerObject = nullptr;
    ObjRef manager = kNoObject;
    // Keeps the requests to the music manager as text lines, oldest first.
    MusicRecorderScope music;
    std::uint8_t m_soundOn = 0;
    std::uint8_t m_silent = 0;
};

TEST_F(DialogTest, ASetUploadsIntoTheStartedManagerAndALinePlaysWithItsTicket)
{
    OBJ_GameObject* set = Set1();
    Frames(2);
    EXPECT_EQ(GetAt(Self(), D::mas_DialogBank1, {1, 0, 0}), 0u) << "the set waits for the manager";
    StartManager();
    EXPECT_EQ(Get(universe, D::kUniverseReady), 1);
    // The start alone brings no sounds; they come with the set's upload in the next frame.
    EXPECT_EQ(Get(Self(), D::mi_HasSounds), 0);
    for (std::int64_t row = 0; row < D::kRows; ++row)
    {
        for (std::int64_t type = 0; type < D::kTypes; ++type)
        {
            const float cooldown = GetAt(Self(), D::maf_Cooldown, {row, type});
            EXPECT_GE(cooldown, 3.0f);
            EXPECT_LE(cooldown, 10.0f);
        }
    }
    Frame();
    EXPECT_EQ(Get(universe, D::kUniverseDialogSet), 42);
    EXPECT_EQ(Get(Self(), D::mi_HasSounds), 1);
    // Counting stops at the first empty variant: A and B at 0 and 1 make 2, and C at 3 is not
    // uploaded at all.
    EXPECT_EQ(GetAt(Self(), D::mai_DialogCount, {1, 0}), 2) << "the gap hides C";
    EXPECT_EQ(GetAt(Self(), D::mas_DialogBank1, {1, 0, 3}), 0u);
    EXPECT_EQ(GetAt(Self(), D::mai_DialogCount, {0, 2}), 1);

    NoCooldowns();
    ASSERT_EQ(music.Journal().size(), 1u);
    EXPECT_EQ(music.Journal()[0], Line(D::kRowPeriodic, 0)) << "the timer starts run out";
    // Emptied so that the single entry checked next can only be the spoken line.
    music.Journal().clear();
    const std::int32_t ticket = Random(1, 0);
    EXPECT_EQ(ticket, 1);
    // The variant is drawn at random, so the test reads the cursor to learn which sound to expect.
    const std::int32_t variant = GetAt(Self(), D::mai_Cursor, {1, 0});
    ASSERT_TRUE(variant == 0 || variant == 1);
    ASSERT_EQ(music.Journal().size(), 1u);
    EXPECT_EQ(music.Journal()[0], Line(D::kRowLine, variant == 0 ? kSoundA : kSoundB));
    // Actor 1's line is checked against the cool-down in row 0, and its own type waits longest
    // there, from 7 to 20.
    const float spoken = GetAt(Self(), D::maf_Cooldown, {0, 0});
    EXPECT_GE(spoken, 7.0f);
    EXPECT_LE(spoken, 20.0f);
    for (std::int64_t type = 1; type < D::kTypes; ++type)
    {
        // NoCooldowns had set this to 0, so a value of 2 or more shows that speaking one type also
        // holds back the others.
        EXPECT_GE(GetAt(Self(), D::maf_Cooldown, {0, type}), 2.0f);
        EXPECT_LE(GetAt(Self(), D::maf_Cooldown, {1, type}), 5.0f);
    }
    EXPECT_EQ(Random(1, 0), 0) << "the type cools down";
    EXPECT_EQ(music.Journal().size(), 1u);

    std::int32_t done = -1;
    // Only the current ticket, here 1, ends the line. The ticket then moves on to 2.
    D::fn_Dialog_OnSpeakerDone(manager, &done, 0, kMainActor);
    EXPECT_EQ(done, 0) << "an old ticket changes nothing";
    D::fn_Dialog_OnSpeakerDone(manager, &done, ticket, kMainActor);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(music.Journal().back(), Line(D::kRowLineDone, 0));
    EXPECT_EQ(Get(Self(), D::mi_SpeakerTicket), 2);
    (void)set;
}

TEST_F(DialogTest, ACinematicRefusesEveryLineUntilItEnds)
{
    Set1();
    StartManager();
    Frame();
    NoCooldowns();
    // A chance of 100 always admits the main actor, so only the cinematic can be what refuses its
    // line below.
    scripts::Set(Self(), D::mi_MainActorChance, 100);
    // Value 2 of message 7 begins the cinematic and value 3 ends it; each takes effect in the
    // frame that follows.
    AI_Msg_SendId(managerObject, 7, 2);
    Frame();
    EXPECT_EQ(Get(Self(), D::mi_CinematicPlaying), 1);
    m_diagnostics.clear();
    EXPECT_EQ(Random(0, 2), 0);
    std::int32_t ticket = -1;
    D::fni_DialogGeneric_SpecificPlay(manager, &ticket, 1, 0, kMainActor, 1);
    EXPECT_EQ(ticket, 0);
    EXPECT_TRUE(Reported("Dialog Manager rejecting one-liner request due to cinematic being played."));
    AI_Msg_SendId(managerObject, 7, 3);
    Frame();
    EXPECT_EQ(Get(Self(), D::mi_CinematicPlaying), 0);
    D::fni_DialogGeneric_SpecificPlay(manager, &ticket, 1, 0, kMainActor, 1);
    // Still the first ticket: the two refusals used none up.
    EXPECT_EQ(ticket, 1);
    EXPECT_EQ(music.Journal().back(), Line(D::kRowLine, kSoundB)) << "type 0 plays on row 15";
}

// The set's watch runs every eleventh frame: within 14 frames whatever the frame counter, since the 8-bit
// counter's wrap stretches one gap by 256 % 11.
constexpr int kWatchGap = 11 + 256 % 11;

TEST_F(DialogTest, AMissingSoundMarksTheManagerSoundlessAndTheSetUploadsAgain)
{
    Set1();
    StartManager();
    Frame();
    NoCooldowns();
    // Bank 1 loses a sound that its count still lists.
    D::fn_Bank_SetEntry(manager, 1, 0, 1, 1, 0);
    std::int32_t ticket = -1;
    // The count of 2 still allows variant 1, so the request gets as far as the sound and finds
    // none there.
    D::fni_DialogGeneric_SpecificPlay(manager, &ticket, 1, 0, kMainActor, 1);
    EXPECT_EQ(ticket, 0);
    EXPECT_TRUE(Reported("No Sound in the Dialog Manager corresponding to: "));
    EXPECT_EQ(Get(Self(), D::mi_HasSounds), 0);
    // Stops as soon as the set has uploaded again. The bound matters near the wrap: a watch that
    // ran at count 247 and next runs at count 5 has waited 9 + 5 = 14 frames.
    for (int i = 0; i < kWatchGap && Get(Self(), D::mi_HasSounds) == 0; ++i)
    {
        Frame();
    }
    EXPECT_EQ(Get(Self(), D::mi_HasSounds), 1);
    // The upload brings back the whole bank, including the entry that was emptied.
    EXPECT_EQ(GetAt(Self(), D::mas_DialogBank1, {1, 0, 1}), kSoundB);
}

TEST_F(DialogTest, WhileTheManagerIsDownTheSetOnlyReports)
{
    Set1();
    StartManager();
    Frame();
    AI_RaiseEvent(managerObject, kEventRemoval);
    // With the bank empty the set has a reason to upload, and only the manager being down holds it
    // back.
    D::fn_Bank_Clear(manager, 1);
    m_diagnostics.clear();
    // Ends at the first report, so the count of 1 below covers a single run of the watch.
    for (int i = 0; i < kWatchGap && m_diagnostics.empty(); ++i)
    {
        Frame();
    }
    EXPECT_EQ(Get(Self(), D::mi_HasSounds), 0);
    EXPECT_EQ(
        std::count(m_diagnostics.begin(), m_diagnostics.end(), "DialogSet::bhv_Watch: the dialog manager is not ready"),
        1);
}

// An enemy's line in a scene without the manager is refused as by a soundless one, and nothing else is said.
TEST_F(DialogTest, WithoutAManagerALineIsRefusedAsSoundless)
{
    m_diagnostics.clear();
    std::int32_t ticket = -1;
    D::fn_DialogGeneric_RandomPlay(kNoObject, &ticket, 1, 3, kNoObject);
    EXPECT_EQ(ticket, 0);
    // The whole list is compared, so any further report would fail the test. The ticket is still
    // written as 0 without a manager.
    EXPECT_EQ(m_diagnostics, std::vector<std::string>{"Dialog Manager is marked as soundless."});
}

struct AdmissionCase
{
    const char* name;
    std::int32_t actor;
    std::int32_t type;
    // Changes one condition after the loop has put the common settings back. It is a plain
    // function pointer, so the lambdas cannot capture anything.
    void (*arrange)(AI_Instance* manager);
    // An empty text expects a refusal without any report, unlike null, which expects the line to
    // be admitted.
    const char* text; // the first report; null: admitted
};

const AdmissionCase kAdmissionCases[] = {
    {"soundless", 1, 0, [](AI_Instance* m) { Set(m, D::mi_HasSounds, 0); }, "Dialog Manager is marked as soundless."},
    {"actor out of range", 10, 0, [](AI_Instance*) {}, "Unabel to find the specified Dialog   "},
    {"type out of range", 1, -1, [](AI_Instance*) {}, "Unabel to find the specified Dialog   "},
    {"no line of the type", 2, 0, [](AI_Instance*) {}, "No dialogs of this type are available for this actor "},
    {"cooling down", 1, 0,
     [](AI_Instance* m) {
         // Row 0 holds the cool-down that actor 1's line is tested against.
         SetAt(m, D::maf_Cooldown, {0, 0}, 0.5f);
     },
     ""},
    {"the boss by chance", 7, 0,
     [](AI_Instance* m)
     {
         // The set has no line for actor 7, so a count is set to get past that step. A chance of
         // -1 then fails whatever number is drawn, before the missing sound is noticed.
         SetAt(m, D::mai_DialogCount, {7, 0}, 1);
         Set(m, D::mi_BossChance, -1);
     },
     "Sivrenna being disallowed from speaking by random chance."},
    {"the main actor always at 100", 0, 2, [](AI_Instance* m) { Set(m, D::mi_MainActorChance, 100); }, nullptr},
    {"the main actor never below 0", 0, 2, [](AI_Instance* m) { Set(m, D::mi_MainActorChance, -1); },
     "Conditions not met to play the specified Dialog  "},
    {"a counted line without sound", 1, 1,
     [](AI_Instance* m) {
         // The count claims a line that the bank does not have, which carries the request through
         // to the sound step.
         SetAt(m, D::mai_DialogCount, {1, 1}, 1);
     },
     "No Sound in the Dialog Manager corresponding to: "},
    {"admitted", 1, 0, [](AI_Instance*) {}, nullptr},
};

TEST_F(DialogTest, TheAdmissionRefusesAtItsFirstFailingStep)
{
    Set1();
    StartManager();
    Frame();
    for (const AdmissionCase& c : kAdmissionCases)
    {
        SCOPED_TRACE(c.name);
        // Each case starts from the same settings; the case without sound, for one, leaves the
        // manager marked soundless. The counts that cases change are not put back, which is
        // harmless as later cases use other entries.
        NoCooldowns();
        Set(Self(), D::mi_HasSounds, 1);
        Set(Self(), D::mi_MainActorChance, 50);
        Set(Self(), D::mi_BossChance, 50);
        // At 0 the main actor's life test stays out of all these cases.
        Set(Self(), D::mi_CheckChance, 0);
        c.arrange(Self());
        m_diagnostics.clear();
        std::int32_t ok = -1;
        D::fn_Dialog_Play(manager, &ok, c.actor, c.type);
        // Null is the only text that expects admission; an empty one still expects 0.
        EXPECT_EQ(ok, c.text ? 0 : 1);
        if (c.text && *c.text)
        {
            ASSERT_FALSE(m_diagnostics.empty());
            EXPECT_EQ(m_diagnostics[0], c.text);
        }
        else
        {
            EXPECT_TRUE(m_diagnostics.empty());
        }
    }
}

// A line of actors 1 to 5 of type 0 under the check chance waits for the main actor's test: its life
// below the difficulty's threshold (25 x 1.5 at level 0, rounded to even) lets it through.
TEST_F(DialogTest, TheMainActorsTestComparesItsLifeWithTheDifficultysThreshold)
{
    struct Case
    {
        std::int32_t difficulty;
        double life;
        std::int32_t allowed;
    };
    // Each level is tried on both sides of its threshold. At level 0, 25 x 1.5 = 37.5 rounds to
    // 38, so 37 passes and 38, not being below it, does not. The pairs for levels 1 and 2 put the
    // thresholds at 25 and 16.
    const Case cases[] = {{0, 37, 1}, {0, 38, 0}, {1, 24, 1}, {1, 25, 0}, {2, 15, 1}, {2, 16, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.difficulty);
        SCOPED_TRACE(c.life);
        Set(universe, D::kUniverseDifficulty, c.difficulty);
        setVar<std::int32_t>(Puppet(), "mi_Life", static_cast<std::int32_t>(c.life));
        std::int32_t out = -1;
        D::fni_Dialog_MainActorAllows(manager, &out);
        EXPECT_EQ(out, c.allowed);
    }
}

TEST_F(DialogTest, TheFrameCountsTheCooldownsDownAndSendsThePeriodicRequest)
{
    StartManager();
    // Two frames of 0.2 take 0.25 to 0.05 and then past zero, where it is held at 0.
    SetAt(Self(), D::maf_Cooldown, {1, 3}, 0.25f);
    // 0.3 leaves 0.1 after the first frame and runs out in the second, so exactly one request is
    // sent. The timer is then drawn anew between 120 and 240.
    Set(Self(), D::mf_MusicTimer, 0.3f);
    Frames(2, 0.2f);
    EXPECT_EQ(GetAt(Self(), D::maf_Cooldown, {1, 3}), 0.0f) << "not below 0";
    ASSERT_EQ(music.Journal().size(), 1u);
    EXPECT_EQ(music.Journal()[0], Line(D::kRowPeriodic, 0));
    EXPECT_GE(Get(Self(), D::mf_MusicTimer), 120.0f);
    EXPECT_LE(Get(Self(), D::mf_MusicTimer), 240.0f);
    AI_RaiseEvent(managerObject, kEventRemoval);
    // The removal takes back the ready mark that the start had set.
    EXPECT_EQ(Get(universe, D::kUniverseReady), 0);
}

} // namespace dialogmanager_test
