// The faders. The fade switch takes only Events (another id ends its reading for the frame), fades
// towards 207 - the code, switches its objects at the fade's switch time, passes the Event on unless it is
// an instant change of state, and turns a fade round from where it stands. The twin fader fades its sides
// in and out by the selector, starts delayed systems only while fading in, and its shutdown hides the
// structure and stops everything at once.
#include "scripts/objects/io_fadeswitch.h"
#include "scripts/objects/io_twinfader.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/protocol.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace io_faders_test
{
// An eighth of a second has an exact binary value: eight frames make the 1 s fade and four reach
// the switch time of 0.5 s.
constexpr float kStep = 0.125f;
constexpr std::int32_t kEmit = 0x40;
const auto kSwitched = RunOf<ObjRef>(IO_FadeSwitch::kVars, "mao_Switched");
// Systems and delays are parallel arrays for each side: slot n of one belongs to slot n of the
// other.
const auto kDelayed1 = RunOf<ObjRef>(IO_TwinFader::kVars, "mao_Delayed1");
const auto kDelay1 = ArrayOf<float>(IO_TwinFader::kVars, "maf_Delay1");
const auto kDelayed2 = RunOf<ObjRef>(IO_TwinFader::kVars, "mao_Delayed2");
const auto kDelay2 = ArrayOf<float>(IO_TwinFader::kVars, "maf_Delay2");
const auto kStructure = RunOf<ObjRef>(IO_TwinFader::kVars, "mao_Structure");
const auto kAmbient = RunOf<ObjRef>(IO_TwinFader::kVars, "mao_Ambient");

class FadersTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&IO_FadeSwitch::kModel, &IO_TwinFader::kModel});
        m_diagnostics.clear();
    }
    static bool Hidden(const OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }
    static bool Emitting(OBJ_GameObject* system) { return (AI_PartGen_GetFlags(system) & kEmit) != 0; }
    // Sends an Event with a code and a value. The fade switch reads the value as "at once", the
    // twin fader as the selector of what to switch.
    void Tell(OBJ_GameObject* to, std::int32_t code, std::int32_t value)
    {
        AI_Message message = objects::EventMessage(0, code, value);
        AI_Msg_Send(to, &message);
    }
    // A fade switch of 1 s switching its object half way, forwarding to a receiver.
    OBJ_GameObject* FadeSwitch()
    {
        // Each call makes a new switched object and receiver and stores them in the members, so
        // Hidden(switched) and Forwarded speak of the latest fader.
        OBJ_GameObject* fader = Actor(IO_FadeSwitch::kModel, false);
        switched = Plain();
        forward = Receiver();
        SetAt(AI_InstanceOfObject(fader), kSwitched, 0, RefOf(switched));
        setVar<ObjRef>(fader, "mo_Forward", RefOf(forward));
        setVar<float>(fader, "mf_FadeTime", 1.0f);
        setVar<float>(fader, "mf_SwitchTime", 0.5f);
        AI_RaiseEvent(fader, kEventInit);
        AI_RaiseEvent(fader, kEventStart);
        return fader;
    }
    // Filters by the current receiver, so Events passed on in an earlier case are not counted
    // again.
    int Forwarded() const
    {
        int n = 0;
        for (const ReceivedMessage& r : Received())
        {
            n += r.receiver == forward && r.message.id == objects::kMsgEvent ? 1 : 0;
        }
        return n;
    }

    OBJ_GameObject* switched = nullptr;
    OBJ_GameObject* forward = nullptr;
};

TEST_F(FadersTest, TheFadeSwitchSwitchesItsObjectsAtTheSwitchTimeAndForwardsAsItsRuleSays)
{
    struct Case
    {
        const char* what;
        std::int32_t code;
        std::int32_t instant;
        // Frames until the switched object updates (-1: it stays off); the fade runs in the frame that takes
        // the message.
        int framesToSwitch;
        int forwarded;
    };
    // The switch time of 0.5 s is four frames of 0.125 s, and the first of them is the frame that
    // reads the message, hence 4 in the first case. An instant change needs just that one frame.
    const Case cases[] = {
        {"206 fades on, switching half way", objects::kEventOn, 0, 4, 1},
        {"206 at once while off ends on its first frame and is not passed on", objects::kEventOn, 1, 1, 0},
        {"207 while off is passed on and changes nothing", objects::kEventOff, 1, -1, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        OBJ_GameObject* fader = FadeSwitch();
        // The object starts switched off, so the moment the fade switches it on can be seen.
        AI_Obj_SetUpdateDisabled(switched, 1);
        Tell(fader, c.code, c.instant);
        int frames = 0;
        // Stops at the first frame that leaves the object visible: hidden after frames 1 to 3 and
        // shown by the 4th gives 4. The cap of 12 frames is 1.5 s, longer than the whole fade.
        for (; frames < 12 && Hidden(switched); ++frames)
        {
            Frame(kStep);
        }
        // An object still hidden at the cap counts as -1, which is what the case with 207 expects.
        EXPECT_EQ(Hidden(switched) ? -1 : frames, c.framesToSwitch);
        EXPECT_EQ(Forwarded(), c.forwarded);
        Frames(10, kStep);
        EXPECT_EQ(AI_InstanceOfObject(fader)->tracks[2].function, nullptr) << "the fade ended";
    }
}

TEST_F(FadersTest, ASecondFadeStartsFromTheRestOfTheFirstAndOtherIdsEndTheReading)
{
    OBJ_GameObject* fader = FadeSwitch();
    Tell(fader, objects::kEventOn, 0);
    // Three frames of 0.125 s give 0.375, so the frame that read the Event has already moved the
    // fade.
    Frames(3, kStep);
    const float first = var<float>(fader, "mf_Fade");
    EXPECT_FLOAT_EQ(first, 0.375f) << "at rest the last fade was complete: this one starts from 0";
    Tell(fader, objects::kEventOff, 0);
    AI_Msg_SendId(fader, objects::kMsgSwitchOn, 0); // newest: taken first, and it ends the reading
    // The newer message is read first and stops the reading, so the off Event stays queued. The
    // old fade runs on for this frame, from 0.375 to 0.5.
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(fader, "mi_Target"), 1) << "the Event waits for the next frame";
    Frame(kStep);
    EXPECT_EQ(var<std::int32_t>(fader, "mi_Target"), 0);
    // Turning round starts from what was left, 1 - 0.5 = 0.5, and this frame adds 0.125, which
    // makes 0.625. Starting again from 0 would make the light jump.
    EXPECT_NEAR(var<float>(fader, "mf_Fade"), 1.0f - (first + 0.125f) + 0.125f, 1e-5f);
}

TEST_F(FadersTest, TheTwinFaderStartsDelayedSystemsOnlyWhileFadingInAndItsShutdownStopsEverything)
{
    OBJ_GameObject* twin = Actor(IO_TwinFader::kModel, false);
    AI_Instance* self = AI_InstanceOfObject(twin);
    OBJ_GameObject* fader1 = Plain();
    OBJ_GameObject* fader2 = Plain();
    OBJ_GameObject* atOnce = ParticleGenerator();
    OBJ_GameObject* later = ParticleGenerator();
    OBJ_GameObject* other = ParticleGenerator();
    OBJ_GameObject* ambient = ParticleGenerator();
    OBJ_GameObject* wall = Plain();
    setVar<ObjRef>(twin, "mo_Fader1", RefOf(fader1));
    setVar<ObjRef>(twin, "mo_Fader2", RefOf(fader2));
    setVar<float>(twin, "mf_FadeTime", 1.0f);
    SetAt(self, kDelayed1, 0, RefOf(atOnce));
    SetAt(self, kDelay1, 0, 0.0f);
    SetAt(self, kDelayed1, 1, RefOf(later));
    // Half the fade time, so this system must start in the middle of a fade in and stay off until
    // then.
    SetAt(self, kDelay1, 1, 0.5f);
    SetAt(self, kDelayed2, 0, RefOf(other));
    SetAt(self, kDelay2, 0, 0.0f);
    SetAt(self, kStructure, 0, RefOf(wall));
    SetAt(self, kAmbient, 0, RefOf(ambient));
    AI_RaiseEvent(twin, kEventInit);
    AI_RaiseEvent(twin, kEventStart);
    Frame(kStep);

    // The switch ids serve as codes inside an Event here. Selector 1 is the whole object, 2 is
    // side 1 and 4 is both sides.
    Tell(twin, objects::kMsgSwitchOn, 1);
    Frame(kStep);
    EXPECT_TRUE(Emitting(ambient)) << "the activation";
    Tell(twin, objects::kMsgSwitchOn, 2); // side 1 fades in
    Frame(kStep);
    EXPECT_TRUE(Emitting(atOnce)) << "a delay of 0 starts with the fade";
    EXPECT_FALSE(Emitting(later));
    EXPECT_FALSE(Emitting(other)) << "side 2 is not selected";
    // Frames 2 to 4 of the fade: the delayed system is still off after the fourth and starts in
    // the fifth.
    Frames(3, kStep);
    EXPECT_FALSE(Emitting(later));
    Frame(kStep);
    EXPECT_TRUE(Emitting(later)) << "half a second into the fade";

    Tell(twin, objects::kMsgSwitchOff, 2); // side 1 fades out
    // The first frame of the fade out already stops both systems, the delayed one included; they
    // do not wait for its end.
    Frame(kStep);
    EXPECT_FALSE(Emitting(atOnce));
    EXPECT_FALSE(Emitting(later));
    // Ten frames are 1.25 s: past the 0.5 s delay, where the system would start if fading out
    // counted too, and past the end of the 1 s fade, so the fade track is empty.
    Frames(10, kStep);
    EXPECT_FALSE(Emitting(later)) << "never during a fade out";
    EXPECT_TRUE(Hidden(fader1)) << "hidden at the end of its fade out";
    EXPECT_EQ(self->tracks[2].function, nullptr);

    Tell(twin, objects::kMsgSwitchOn, 4); // both
    Frame(kStep);
    EXPECT_TRUE(Emitting(other));
    // Fading in makes a side's object visible from the first frame.
    EXPECT_FALSE(Hidden(fader2));
    // Sent one frame into a fade in of both sides, so the shutdown has to cut a running fade
    // short.
    Tell(twin, objects::kMsgSwitchOff, 1); // the shutdown
    // A single frame is far less than the 1 s fade time, so both sides being hidden after it shows
    // that they were switched off and not faded out.
    Frame(kStep);
    EXPECT_TRUE(Hidden(wall));
    EXPECT_FALSE(Emitting(ambient));
    EXPECT_FALSE(Emitting(other));
    EXPECT_TRUE(Hidden(fader1));
    EXPECT_TRUE(Hidden(fader2)) << "both sides off at once";
}

} // namespace io_faders_test
