// The hint manager's choosers: the general one, run every frame, and the three lessons whose steps a
// universe counter counts down, each step's hint shown until its action is done.
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiinputquery.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/anyobject.h"
#include "scripts/camera/camera_hintreads.h"
#include "scripts/enemies/brute/brute.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/objects/hint_manager.h"
#include "scripts/objects/hint_manager_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_pickup.h"
#include "scripts/player/talvan_reads.h"
#include "scripts/player/talvan_timepowers.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <span>

namespace scripts::Hint_Manager
{
namespace
{
constexpr std::int32_t kEventLessonEnd = 287;
constexpr std::int32_t kHoldButton = 5;
constexpr float kHoldTime = 0.5f;

// Indexes into the key list in Keys(), so both must keep the same order. The first four are model
// keys for RunsModel; kCamera is an object key.
enum Slot : std::size_t
{
    kBruteFoot,
    kGuardianModel,
    kLessonHaltA,
    kLessonHaltB,
    kCamera,
};

KeyCache<5>& Keys()
{
    // Built at the first call and kept afterwards; the refresh below comes before a caller reads
    // any slot.
    static KeyCache keys({KeySpec{type::Model, 0x1A003A9E}, KeySpec{type::Model, 0x2600007A},
                          KeySpec{type::Model, 0x1A00371F}, KeySpec{type::Model, 0x13016EAD},
                          KeySpec{type::Object, 0xCC000403}});
    keys.Refresh();
    return keys;
}

// Answers false when the model's key gives no address or the reference gives no object, so the
// model test gets two real pointers.
bool RunsModel(ObjRef object, std::size_t slot)
{
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(Keys()[slot]);
    OBJ_GameObject* who = ObjectOf(object);
    return model && who && AI_Inst_IsModel(who, model);
}

ObjRef PlayerTarget()
{
    std::int32_t target = 0;
    Talvan::fni_GetPlayerInt1056(kMainActor, &target);
    return static_cast<ObjRef>(target);
}

// Puts the question about the object in mo_Player and turns the procedure's integer answer into a
// bool.
bool AsksPlayer(ObjRef manager, const AI_Instance* self, std::int32_t kind, std::int32_t mask)
{
    std::int32_t yes = 0;
    fn_AskCombat(manager, &yes, Get(self, mo_Player), kind, mask, 0);
    return yes != 0;
}

// The window includes its start and excludes its end: with since at 10 s and until at 4, a current
// time of 14 s is already outside. Callers pass -1e30f as from when they want no lower limit.
bool Within(float since, float from, float until)
{
    const float t = AI_Time_GetCurrent() - since;
    return t >= from && t < until;
}

bool IsCurrentWorld(std::int32_t key)
{
    const std::int32_t index = AI_Wor_FindKeyIndex(key);
    // The test for -1 comes first because the cast would turn a missing key into 4294967295 before
    // the comparison.
    return index != -1 && static_cast<std::uint32_t>(index) == AI_Wor_GetCurrentIndex();
}

// Has no lower limit of its own; the callers here first make sure that the counter is above zero.
void Decrease(AI_Instance* block, Var<std::int32_t> counter)
{
    Set(block, counter, Get(block, counter) - 1);
}

// Hint 1's hold of pad button 5: true once it has been held for more than half a second (the hold then
// starts over). Letting go keeps the hold.
bool HoldDone(AI_Instance* self)
{
    const float now = AI_Time_GetCurrent();
    if (AI_Inp_IsButtonDown(0, kHoldButton))
    {
        if (!Get(self, mi_Flag44))
        {
            Set(self, mi_Flag44, 1);
            Set(self, mf_PressStart, now);
        }
        Set(self, mf_PressNow, now);
    }
    // Compares the first and the latest time the button was seen down, so a pause in between
    // counts towards the hold. Pressed at 10.0 s, let go at 10.2 s and pressed again at 10.6 s
    // gives 0.6 s, and the hold is done.
    if (Get(self, mi_Flag44) && Get(self, mf_PressNow) - Get(self, mf_PressStart) > kHoldTime)
    {
        Set(self, mi_Flag44, 0);
        Set(self, mf_PressStart, 0.0f);
        Set(self, mf_PressNow, 0.0f);
        return true;
    }
    return false;
}

// What makes a step (or a gated hint) done.
enum class Done
{
    CommValue,
    LastEvent,
    CommState,
    Hold,
    Comm313,
};

// The values are alternatives, and one match is enough. Hold and Comm313 need none and leave count
// at 0.
struct Condition
{
    Done kind;
    std::array<std::int32_t, 4> values = {};
    std::size_t count = 0;
};

// Up to four values fit. Being constexpr, it lets the tables below be built at compile time, where
// a fifth value would stop the build.
constexpr Condition When(Done kind, std::initializer_list<std::int32_t> values = {})
{
    Condition c{kind};
    for (const std::int32_t v : values)
    {
        c.values[c.count++] = v;
    }
    return c;
}

bool OneOf(std::int32_t value, const Condition& c)
{
    // Searches just the first count entries; the unused ones are zeros and would otherwise make a
    // value of 0 match.
    return std::find(c.values.begin(), c.values.begin() + c.count, value) != c.values.begin() + c.count;
}

// Hint 1 is done by the hold, while the main actor answers the question; without the answer the hold
// starts over.
bool Holds(ObjRef manager, AI_Instance* self, const Condition& c)
{
    switch (c.kind)
    {
    case Done::CommValue:
        return OneOf(Get(self, mi_CommValue), c);
    case Done::LastEvent:
        return OneOf(Get(self, mi_LastCommEvent), c);
    case Done::CommState:
        return OneOf(Get(self, mi_CommState), c);
    case Done::Hold:
        // Unlike the other kinds, this one writes to the instance and reports a finished hold
        // once, since HoldDone resets the times. Testing it twice in a frame could therefore give
        // two different answers.
        if (!AsksPlayer(manager, self, 10, 0x20000000))
        {
            Set(self, mi_Flag44, 0);
            Set(self, mf_PressStart, 0.0f);
            Set(self, mf_PressNow, 0.0f);
            return false;
        }
        return HoldDone(self);
    case Done::Comm313:
        return Get(self, mi_Comm313) != 0;
    }
    return false;
}

// One row of a lesson: which counter value it belongs to, which hint it shows and what ends it.
struct Step
{
    std::int32_t steps; // the counter's value for the step
    std::int32_t hint;
    Run<std::int32_t> text;
    Condition done;
    bool timed = false; // the step's end is timed from when it was done
};

// The counter runs down while the hints run up: hint = 7 - steps, so 7 shows hint 0 and 1 shows
// hint 6. The last row is timed because bhv_FirstLesson waits a second after it before closing the
// lesson.
constexpr Step kFirstLessonSteps[] = {
    {7, 0, RunOf<std::int32_t>(kVars, "mt_Hint0"), When(Done::CommValue, {1})},
    {6, 1, RunOf<std::int32_t>(kVars, "mt_Hint1"), When(Done::Hold)},
    {5, 2, RunOf<std::int32_t>(kVars, "mt_Hint2"), When(Done::CommValue, {3})},
    {4, 3, RunOf<std::int32_t>(kVars, "mt_Hint3"), When(Done::LastEvent, {21, 22, 28, 29})},
    {3, 4, RunOf<std::int32_t>(kVars, "mt_Hint4"), When(Done::LastEvent, {23, 30})},
    {2, 5, RunOf<std::int32_t>(kVars, "mt_Hint5"), When(Done::CommState, {54})},
    {1, 6, RunOf<std::int32_t>(kVars, "mt_Hint6"), When(Done::CommValue, {59}), true},
};

// Here hint = 13 - steps, from hint 7 at 6 down to hint 12 at 1. No row is timed, as
// bhv_SecondLesson closes without a wait.
constexpr Step kSecondLessonSteps[] = {
    {6, 7, RunOf<std::int32_t>(kVars, "mt_Hint7"), When(Done::CommValue, {7})},
    {5, 8, RunOf<std::int32_t>(kVars, "mt_Hint8"), When(Done::CommValue, {8})},
    {4, 9, RunOf<std::int32_t>(kVars, "mt_Hint9"), When(Done::CommValue, {17})},
    {3, 10, RunOf<std::int32_t>(kVars, "mt_Hint10"), When(Done::CommValue, {10})},
    {2, 11, RunOf<std::int32_t>(kVars, "mt_Hint11"), When(Done::CommValue, {22})},
    {1, 12, RunOf<std::int32_t>(kVars, "mt_Hint12"), When(Done::Comm313)},
};

// The step the counter names: done, it counts the counter down; else its hint is proposed.
void RunStep(ObjRef manager, AI_Instance* self, AI_Instance* universe, Var<std::int32_t> counter,
             std::span<const Step> steps)
{
    const auto step =
        std::find_if(steps.begin(), steps.end(), [&](const Step& s) { return s.steps == Get(universe, counter); });
    // A counter of 0 or one beyond the table matches no row. While the hint cannot be shown, its
    // condition is not tested either, so an action done then does not advance the lesson by
    // itself.
    if (step == steps.end() || !CanShow(manager, step->hint))
    {
        return;
    }
    if (!Holds(manager, self, step->done))
    {
        Propose(manager, step->hint, step->text);
        return;
    }
    // Nothing is proposed in the frame that finishes a step; the next step's hint can come with
    // the next run.
    Decrease(universe, counter);
    if (step->timed)
    {
        Set(self, mf_StepTime, AI_Time_GetCurrent());
    }
}

// Goes out through the IO manager with the hint manager as the sender. The value tells the cases
// apart: 0 when the steps ran out, 8 when hints are off or the counter is already negative.
void SendLessonEnd(ObjRef manager, std::int32_t value)
{
    IO_Manager::fn_SendToGPs(IO_Manager::Object(), objects::EventMessage(manager, kEventLessonEnd, value));
}

// A hint that the data's gate opens and its action closes for good.
struct Gated
{
    std::int32_t hint;
    Run<std::int32_t> text;
    // Nonzero means open. RunGated sets it to 0 once the action is done.
    Var<std::int32_t> gate;
    Condition done;
    bool direct; // proposed without the priority test
    bool needsNoItem;
};

void RunGated(ObjRef manager, AI_Instance* self, bool flag, const Gated& g)
{
    // The done condition below is looked at after all of these tests pass, so an action made while
    // the hint is held back leaves the gate open.
    if (!Get(self, g.gate) || !flag || (g.needsNoItem && Get(self, mi_PlayerHasItem)) ||
        (!g.direct && !CanShow(manager, g.hint)))
    {
        return;
    }
    if (Holds(manager, self, g.done))
    {
        Set(self, g.gate, 0);
    }
    else if (g.direct)
    {
        ProposeDirect(manager, g.hint, TextOf(self, g.text));
    }
    else
    {
        Propose(manager, g.hint, g.text);
    }
}

// Hints 3 and 4 use the same texts and conditions as in the first lesson, but depend on their own
// gates instead of the counter. Both are also held back while the player has an item.
constexpr Gated kGated[] = {
    {3, RunOf<std::int32_t>(kVars, "mt_Hint3"), mi_Gate3, When(Done::LastEvent, {21, 22, 28, 29}), true, true},
    {78, RunOf<std::int32_t>(kVars, "mt_Hint78"), mi_Gate78, When(Done::CommValue, {70, 71, 72}), false, false},
    {77, RunOf<std::int32_t>(kVars, "mt_Hint77"), mi_Gate77, When(Done::CommValue, {65, 66}), false, false},
    {4, RunOf<std::int32_t>(kVars, "mt_Hint4"), mi_Gate4, When(Done::LastEvent, {23, 30}), false, true},
};

void TimedEvents(ObjRef manager, AI_Instance* self)
{
    // Hint 26 is offered until 4 s after the event's time; the first run after that clears the
    // value, which ends the offer.
    if (CanShow(manager, 26) && Get(self, mi_Event125Value))
    {
        if (Within(Get(self, mf_Event125Time), -1e30f, 4.0f))
        {
            Propose(manager, 26, RunOf<std::int32_t>(kVars, "mt_Hint26"));
        }
        else
        {
            Set(self, mi_Event125Value, 0);
        }
    }
    if (CanShow(manager, 24) && Get(self, mi_Event126))
    {
        const float since = Get(self, mf_Event126Time);
        // A value of 3 adds hint 25 after hint 24: hint 24 until 4.0 s, nothing until 4.4 s, then
        // hint 25 until 9.4 s.
        const bool three = Get(self, mi_Event126Value) == 3;
        if (Within(since, -1e30f, 4.0f))
        {
            Propose(manager, 24, RunOf<std::int32_t>(kVars, "mt_Hint24"));
        }
        else if (three && Within(since, 4.4f, 9.4f))
        {
            ProposeDirect(manager, 25, TextOf(self, RunOf<std::int32_t>(kVars, "mt_Hint25")));
        }
        // Cleared at the end of the last window that applies. At 4.2 s with the value 3 no hint is
        // due, yet the event must stay set so that hint 25 can follow.
        if (!Within(since, -1e30f, three ? 9.4f : 4.0f))
        {
            Set(self, mi_Event126, 0);
        }
    }
}

// Handles three hints whose counters in the universe block limit how often they come back. A
// counter goes down when the player has done the action, not when the hint is shown, and at 0 the
// hint stops.
void Counted(ObjRef manager, AI_Instance* self, AI_Instance* universe)
{
    std::int32_t reached = 0;
    std::int32_t most = 0;
    camera::fn_GetInt500(kMainActor, &reached);
    Talvan::fni_GetPlayerInt5264(kMainActor, &most);
    if (CanShow(manager, 28) && Get(universe, kHintCount28) > 0 && reached < most && Asks(manager, 1, 0x40000000, 0))
    {
        const bool answered = Asks(manager, 11, 0x20000000, 0);
        // mi_Flag428 makes a lasting answer count once. While it is set, runs take the other
        // branch, so the hint can still be proposed there.
        if (answered && !Get(self, mi_Flag428))
        {
            Set(self, mi_Flag428, 1);
            Decrease(universe, kHintCount28);
        }
        else
        {
            std::int32_t special = 0;
            Talvan::fni_GetPlayerInt4976(kMainActor, &special);
            if (special)
            {
                Propose(manager, 28, RunOf<std::int32_t>(kVars, "mt_Hint28"));
                Set(self, mi_Flag624, 1);
            }
            else if (Get(self, mi_Flag624))
            {
                Set(self, mi_Flag624, 0);
                Set(self, mi_Flag428, 0);
            }
        }
    }
    if (CanShow(manager, 13) && Get(universe, kHintCount13) > 0 && Get(self, mi_Zone4022Seen))
    {
        std::int32_t inReach = 0;
        Talvan::fn_FindPickUpObject(kMainActor, &inReach);
        // Cleared together with the count, so one report lowers the counter once. The action is
        // tested before the reach, so it counts even when no object is near any more.
        if (Get(self, mi_Comm318))
        {
            Decrease(universe, kHintCount13);
            Set(self, mi_Comm318, 0);
        }
        else if (inReach && !Get(self, mi_PlayerHasItem))
        {
            Propose(manager, 13, RunOf<std::int32_t>(kVars, "mt_Hint13"));
        }
    }
    if (CanShow(manager, 21) && Get(self, mi_Event127Dash) && Get(universe, kHintCount21) > 0)
    {
        std::int32_t reserve = 0;
        Talvan::fn_GetPower(kMainActor, &reserve);
        const bool dashing = AsksPlayer(manager, self, 2, 0x40000000);
        // Shown during a dash with power left, and counted when that dash is over. mi_Flag21 links
        // the two, so a dash that had no power from start to end does not count.
        if (dashing && reserve > 0)
        {
            Propose(manager, 21, RunOf<std::int32_t>(kVars, "mt_Hint21"));
            Set(self, mi_Flag21, 1);
        }
        else if (!dashing && Get(self, mi_Flag21))
        {
            Decrease(universe, kHintCount21);
            Set(self, mi_Flag21, 0);
        }
    }
}

// Hint 22: the main actor's target is a Brute's foot whose Brute is in its final blow's window.
bool FinalBlowAhead()
{
    const ObjRef target = PlayerTarget();
    // The owner is asked for after this test because Brute_Foot's procedure is meant for a foot;
    // any other target means no final blow.
    if (!RunsModel(target, kBruteFoot))
    {
        return false;
    }
    ObjRef brute = kNoObject;
    Brute_Foot::fno_GetOwner(target, &brute);
    std::int32_t inWindow = 0;
    Brute::fnb_FinalBlow_InWindow(brute, &inWindow);
    return inWindow != 0;
}
} // namespace

// Goes through the general hints in a fixed order: timed events, counted hints, then those opened
// by zones and gates. Several may be proposed in one run. The player flag is read once at the top
// and used for the later hints, so they all see the same answer.
int bhv_GeneralChooser()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    AI_Instance* universe = UniverseBlock();
    const bool a = PlayerFlag(manager);
    TimedEvents(manager, self);
    Counted(manager, self, universe);
    if (CanShow(manager, 22) && Get(self, mi_Gate22))
    {
        if (FinalBlowAhead())
        {
            Propose(manager, 22, RunOf<std::int32_t>(kVars, "mt_Hint22"));
            Set(self, mi_Flag44, 1);
        }
        else if (Get(self, mi_Flag44))
        {
            Set(self, mi_Gate22, 0);
        }
    }
    if (CanShow(manager, 6) && Get(self, mi_Zone4023) && a)
    {
        // The same value that completes the first lesson's last step also ends this hint.
        if (Get(self, mi_CommValue) == 59)
        {
            Set(self, mi_Zone4023, 0);
        }
        else if (RunsModel(PlayerTarget(), kGuardianModel))
        {
            // Leaves the whole chooser, not just hint 6, so hint 1, the gated hints and hint 23
            // are passed over in this run as well.
            return kGoOn;
        }
        else
        {
            Propose(manager, 6, RunOf<std::int32_t>(kVars, "mt_Hint6"));
        }
    }
    if (CanShow(manager, 1) && Get(self, mi_Zone4507Seen) && a)
    {
        // This call also advances or resets the hold's times, so it has to run in each frame in
        // which hint 1 is open.
        if (Holds(manager, self, When(Done::Hold)))
        {
            Set(self, mi_Zone4507Seen, 0);
        }
        else
        {
            Propose(manager, 1, RunOf<std::int32_t>(kVars, "mt_Hint1"));
        }
    }
    for (const Gated& g : kGated)
    {
        RunGated(manager, self, a, g);
    }
    // Nothing in this behaviour closes hint 23; it is offered for as long as both variables keep
    // their values.
    if (CanShow(manager, 23) && Get(self, mi_Comm70Clear) && a && Get(self, mi_Comm70) == 1)
    {
        Propose(manager, 23, RunOf<std::int32_t>(kVars, "mt_Hint23"));
    }
    return kGoOn;
}

int bhv_FirstLesson()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    AI_Instance* universe = UniverseBlock();
    // While the second slot's object runs either of these models the lesson stands still: the
    // counter, the zone mark and the end message are left alone.
    if (RunsModel(kSecondSlot, kLessonHaltA) || RunsModel(kSecondSlot, kLessonHaltB))
    {
        return kGoOn;
    }
    if (!Get(universe, kHintsOn) || Get(universe, kHintSteps_A) < 0)
    {
        // mi_Ended287 keeps the message from being sent again on later runs, while the zone mark
        // below is cleared each time.
        if (!Get(self, mi_Ended287))
        {
            Set(self, mi_Ended287, 1);
            SendLessonEnd(manager, 8);
        }
        Set(self, mi_Zone1006, 0);
        return kGoOn;
    }
    const std::int32_t steps = Get(universe, kHintSteps_A);
    // Carrying an item pauses the steps, and hint 14 takes their place. It is left out at the last
    // step, where steps is 1.
    if (Get(self, mi_PlayerHasItem))
    {
        if (CanShow(manager, 14) && steps > 1 && !Get(self, mi_Comm316))
        {
            Propose(manager, 14, RunOf<std::int32_t>(kVars, "mt_Hint14"));
        }
    }
    else if (steps > 0 && PlayerFlag(manager))
    {
        RunStep(manager, self, universe, kHintSteps_A, kFirstLessonSteps);
    }
    // The counter is read again because RunStep may just have brought it to 0. It also stamped
    // mf_StepTime then, so a last step done at 20.0 s closes the lesson at 21.0 s.
    if (Get(universe, kHintSteps_A) == 0 && AI_Time_GetCurrent() - Get(self, mf_StepTime) >= 1.0f)
    {
        // -1 marks the lesson as closed, unlike 0, which means the steps are done and the wait is
        // running. Without it the end message would go out in each later run.
        Set(universe, kHintSteps_A, -1);
        SendLessonEnd(manager, 0);
        Set(self, mi_Zone1006, 0);
    }
    return kGoOn;
}

int bhv_SecondLesson()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    AI_Instance* universe = UniverseBlock();
    // In another world the lesson does nothing, and its counter keeps its place.
    if (!IsCurrentWorld(0x0812FF32))
    {
        return kGoOn;
    }
    // Closes the lesson when the counter stands at 0 and moves it to -1, so a second call changes
    // nothing.
    const auto finished = [&]
    {
        if (Get(universe, kHintSteps_B) == 0)
        {
            Set(universe, kHintSteps_B, -1);
            Set(self, mi_Zone4022, 0);
        }
    };
    finished();
    // The reverse of the first lesson: these steps run while the player has the item.
    if (Get(universe, kHintSteps_B) > 0 && PlayerFlag(manager) && Get(self, mi_PlayerHasItem))
    {
        RunStep(manager, self, universe, kHintSteps_B, kSecondLessonSteps);
    }
    // Called again so that a last step finished just above closes the lesson in the same run.
    finished();
    return kGoOn;
}

// Walks two steps written out in code instead of a table: hint 15 at counter 2 and hint 16 at
// counter 1. The player's item holds back both hints but not the tests that complete the steps.
int bhv_ThirdLesson()
{
    const ObjRef manager = RefOf(AI_CurObject);
    AI_Instance* self = AI_CurInstance;
    AI_Instance* universe = UniverseBlock();
    if (!IsCurrentWorld(0x081302DE))
    {
        return kGoOn;
    }
    const bool a = PlayerFlag(manager);
    const bool item = Get(self, mi_PlayerHasItem) != 0;
    if (Get(universe, kHintSteps_C) > 0)
    {
        if (item && a && CanShow(manager, 14) && !Get(self, mi_Comm316))
        {
            Propose(manager, 14, RunOf<std::int32_t>(kVars, "mt_Hint14"));
        }
        std::int32_t masked = 0;
        // The camera is asked only when the player flag is set; the branches that use the result
        // need that flag too.
        if (a)
        {
            Camera::fni_TestMask10000004(Keys()[kCamera], &masked);
        }
        // Read once, so a step finished below cannot lead straight into the next one in the same
        // run.
        const std::int32_t steps = Get(universe, kHintSteps_C);
        if (a && !masked && CanShow(manager, 15) && steps == 2)
        {
            if (Get(self, mi_CommState) == 56)
            {
                Decrease(universe, kHintSteps_C);
                // Starts the 2.5 s wait before the second step. With the first step done at 30.0
                // s, hint 16 and its condition are looked at from 32.5 s on.
                Set(self, mf_StepTime, AI_Time_GetCurrent());
            }
            else if (!item)
            {
                Propose(manager, 15, RunOf<std::int32_t>(kVars, "mt_Hint15"));
            }
        }
        else if (a && !masked && CanShow(manager, 16) && steps == 1 &&
                 AI_Time_GetCurrent() - Get(self, mf_StepTime) >= 2.5f)
        {
            if (Holds(manager, self, When(Done::LastEvent, {41, 32})))
            {
                Decrease(universe, kHintSteps_C);
            }
            else if (!item)
            {
                Propose(manager, 16, RunOf<std::int32_t>(kVars, "mt_Hint16"));
            }
        }
    }
    // Reads the counter anew, so the zone mark is cleared in the run that finishes the last step.
    // The counter stays at 0 here, and clearing the mark again later does no harm.
    if (Get(universe, kHintSteps_C) == 0)
    {
        Set(self, mi_Zone4507, 0);
    }
    return kGoOn;
}

} // namespace scripts::Hint_Manager
