// The gate of two puzzle signals (2/206 and 2/207 with 5 or 6 at +44), a switch whose reports engage the
// objects in turn, and a final step once both signals are on. The signals' bits on the interface object
// outlast the gate's instance and decide what registering objects are told.
#include "scripts/levels/gate114.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_box.h"
#include "scripts/objects/protocol.h"

namespace scripts::Gate114
{
namespace
{
using gates::kGate114;
constexpr std::int32_t kSwitch = 10507;
constexpr std::int32_t kFinal = 10522;
constexpr std::int32_t kEngagedFirst = 10517;
constexpr std::int32_t kEngagedSecond = 10518;
constexpr std::int32_t kSignal6Object = 10519;
constexpr std::int32_t kSignal5Object = 10520;
constexpr std::int32_t kSignal6Follower = 10523;
constexpr std::int32_t kSignal5Follower = 10524;
constexpr std::int32_t kEngaged = 10525;
constexpr std::int32_t kIndicator = 10527;
// Both ends are included: the four objects 10511 to 10514 are switched off once both signals are
// on, here and again in Gate114Apply.
constexpr std::int32_t kFirstClosed = 10511;
constexpr std::int32_t kLastClosed = 10514;

constexpr auto mf_FinalDelay = VarOf<float>(gates::kGate114Vars, "mf_FinalDelay");
constexpr auto mb_SwitchOn = VarOf<std::int32_t>(gates::kGate114Vars, "mb_SwitchOn");
constexpr auto mb_EndReached = VarOf<std::int32_t>(gates::kGate114Vars, "mb_EndReached");

ObjRef Global()
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    return keys[0];
}

// The interface object's signal bits: bit 0 for signal 6, bit 1 for signal 5.
bool Signal6Bit()
{
    std::int32_t set = 0;
    Global::fnb_GetFlag4Bit0(Global(), &set);
    return set != 0;
}
bool Signal5Bit()
{
    std::int32_t set = 0;
    Global::fnb_GetFlag4Bit1(Global(), &set);
    return set != 0;
}

// An Event from the gate to the object under the id, a tenth of a second later or at once.
void Later(ObjRef gate, std::int32_t id, std::int32_t code, std::int32_t value = 0)
{
    objects::SendAfter(ObjectOf(gates::IoUnder(id)), objects::EventMessage(gate, code, value), objects::kRequestDelay);
}
void Now(ObjRef gate, std::int32_t id, std::int32_t code, std::int32_t value = 0)
{
    objects::SendEvent(gate, gates::IoUnder(id), code, value);
}

// The signal's objects and bit: its object, its follower and its value for the indicator.
struct Signal
{
    std::int32_t object;
    std::int32_t follower;
    // Sent to the indicator with the switch-on as well as the switch-off, so that it can tell the
    // two signals apart.
    std::int32_t indicatorValue;
    // Reads the bit of the other signal, which is how a signal learns that it is the second one to
    // come on.
    bool (*otherBit)();
    // Writes this signal's own bit, the one the other signal reads through its otherBit.
    std::int32_t (*setBit)(ObjRef, std::int32_t);
};
constexpr Signal kSignal6 = {kSignal6Object, kSignal6Follower, 2, Signal5Bit, Global::fn_SetFlag4Bit0};
constexpr Signal kSignal5 = {kSignal5Object, kSignal5Follower, 3, Signal6Bit, Global::fn_SetFlag4Bit1};

void SignalOn(ObjRef gate, const Signal& signal)
{
    Procedure frame(gate, *kGate114.model);
    Later(frame.self(), signal.object, objects::kEventOn);
    // With signal 5 already on, signal 6 finds bit 1 set and starts the final step; the first
    // signal to come on finds the other bit clear and skips it.
    if (signal.otherBit())
    {
        fn_Gate_BothSignalsOn(frame.self());
    }
    Later(frame.self(), signal.follower, objects::kMsgSwitchOn);
    Later(frame.self(), kIndicator, objects::kMsgSwitchOn, signal.indicatorValue);
    // Bit and messages must stay in step: Gate114Apply reads this bit to tell an object that
    // registers later what it missed.
    signal.setBit(Global(), 1);
}

void SignalOff(ObjRef gate, const Signal& signal)
{
    Procedure frame(gate, *kGate114.model);
    Later(frame.self(), signal.object, objects::kEventOff);
    // The final object is closed whichever signal goes off. The other signal's bit stays set, so
    // turning this one on again leads back to the final step.
    Later(frame.self(), kFinal, objects::kEventClose);
    Later(frame.self(), kIndicator, objects::kMsgSwitchOff, signal.indicatorValue);
    signal.setBit(Global(), 0);
}

void Engage(ObjRef gate, std::int32_t endReached, std::int32_t switchOn, std::int32_t engaged)
{
    Procedure frame(gate, *kGate114.model);
    const AI_Instance* self = frame.instance();
    // Both words have to match, otherwise nothing is sent. The first object needs end 0 and switch
    // 1, the second end 1 and switch 0, so one state cannot engage both.
    if (!self || Get(self, mb_EndReached) != endReached || Get(self, mb_SwitchOn) != switchOn)
    {
        return;
    }
    gates::SendFromGate(frame.self(), gates::IoUnder(engaged), objects::kMsgSwitchOn);
    Now(frame.self(), kEngaged, objects::kMsgSwitchOn);
}
} // namespace

void fn_Gate_Signal6On(ObjRef gate)
{
    SignalOn(gate, kSignal6);
}

void fn_Gate_Signal5On(ObjRef gate)
{
    SignalOn(gate, kSignal5);
}

void fn_Gate_Signal6Off(ObjRef gate)
{
    SignalOff(gate, kSignal6);
}

void fn_Gate_Signal5Off(ObjRef gate)
{
    SignalOff(gate, kSignal5);
}

void fn_Gate_BothSignalsOn(ObjRef gate)
{
    Procedure frame(gate, *kGate114.model);
    // The final object waits for the gate's own delay on top of the usual tenth of a second: a
    // delay of 2.0 makes 2.1. Without an instance only the tenth remains.
    const float delay = frame.instance() ? Get(frame.instance(), mf_FinalDelay) : 0.0f;
    objects::SendAfter(ObjectOf(gates::IoUnder(kFinal)), objects::EventMessage(frame.self(), objects::kEventOn, 0),
                       delay + objects::kRequestDelay);
    for (std::int32_t id = kFirstClosed; id <= kLastClosed; ++id)
    {
        AI_Message off;
        // The message is declared without initial values, so it has to be reset before sender and
        // id are filled in.
        AI_Msg_Reset(&off);
        off.sender = frame.self();
        off.id = objects::kMsgSwitchOff;
        objects::SendAfter(ObjectOf(gates::IoUnder(id)), off, objects::kRequestDelay);
    }
}

void fn_Gate_EngageFirst(ObjRef gate)
{
    Engage(gate, 0, 1, kEngagedFirst);
}

void fn_Gate_EngageSecond(ObjRef gate)
{
    Engage(gate, 1, 0, kEngagedSecond);
}

void fn_Gate_ReleaseSwitch(ObjRef gate)
{
    Procedure frame(gate, *kGate114.model);
    // This does not touch mb_SwitchOn; the word is cleared when the switch's own
    // kGate114SwitchReleased event arrives.
    gates::SendFromGate(frame.self(), gates::IoUnder(kSwitch), objects::kMsgClosed);
}

} // namespace scripts::Gate114

namespace scripts::gates
{
namespace
{
// Sent in place of kEventOn once the stretch has passed: after Y for 10519, 10520 and 10522, and
// from E on for 10526.
constexpr std::int32_t kIdleCode = 251;
constexpr std::uint32_t kX = 2;  // RFrom[2]
constexpr std::uint32_t kY = 27; // Until[27]
constexpr std::uint32_t kE = 26; // From[26]

// Where the current world stands against X and Y, worked out once per call. With X at place 5 and
// Y at 9, place 3 gives false, false, false, place 6 true, true, false, and place 9 true, false,
// true.
struct Worlds
{
    bool xReached;
    bool inXY;
    bool yReached;
};

// The 2/206 or 2/251 once X is reached, for 10519, 10520 and 10522.
void AfterX(ObjRef gate, ObjRef target, const Worlds& w)
{
    if (w.inXY)
    {
        objects::SendEvent(gate, target, objects::kEventOn);
    }
    else if (w.yReached)
    {
        objects::SendEvent(gate, target, kIdleCode);
    }
}

void Indicator(ObjRef gate, ObjRef target, const Member& member, const AI_Instance* self, const Worlds& w)
{
    const auto send = [&](std::int32_t code, std::int32_t value) { objects::SendEvent(gate, target, code, value); };
    constexpr std::int32_t on = objects::kMsgSwitchOn, off = objects::kMsgSwitchOff;
    // Range window 0 goes before everything else: inside it the indicator gets its switch-off with
    // 1, whatever the signals say.
    if (InWindow(gate, GetAt(self, member.layout.rFrom, 0), GetAt(self, member.layout.rUntil, 0)))
    {
        send(off, 1);
        return;
    }
    if (!w.xReached)
    {
        send(on, 1);
        // Before X the picture is rebuilt from the stored bits. The 2 and 3 sent for a single
        // signal are the same values SignalOn sends when it happens; 4 stands for both.
        const bool six = Gate114::Signal6Bit(), five = Gate114::Signal5Bit();
        if (six && five)
        {
            send(on, 4);
        }
        else if (six)
        {
            send(on, 2);
            send(off, 6);
        }
        else if (five)
        {
            send(on, 3);
            send(off, 5);
        }
        else
        {
            send(off, 7);
        }
    }
    else if (w.inXY)
    {
        // Between X and Y the indicator is told the same as with both signals on, without asking
        // the bits.
        send(on, 1);
        send(on, 4);
    }
    else if (w.yReached)
    {
        send(off, 1);
        send(off, 7);
    }
}

// Ids 1 to 4: codes 4 and 5 by the map list; 3 and 4 switched off in the fifth range window.
void GlobalIds(const Member& member, const AI_Instance* self, ObjRef gate, std::int32_t id, ObjRef target)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    const bool a = [&]
    {
        std::int32_t listed = 0;
        fn_Gate_IsCurrentMapListed(member, gate, &listed);
        return listed != 0;
    }();
    constexpr auto kCurrentMap = CrossOf<std::int32_t>(detail::kReads, "CurrentMap");
    const auto map = static_cast<std::uint32_t>(Get(GameStateOf(keys[0]), kCurrentMap));
    bool b = false;
    // A second list of maps, with its own code and start world. A map on both lists counts as one
    // of the first, since a is asked first below.
    for (std::uint32_t listed : kGate114MapsB)
    {
        b = b || listed == map;
    }
    if (!a && !b)
    {
        return;
    }
    if (id <= 2)
    {
        // Ids 1 and 2 depend on the map alone: 4 for the first list, 5 for the second.
        objects::SendEvent(gate, target, objects::kEventSelect, a ? 4 : 5);
        return;
    }
    const std::int32_t w = Get(self, a ? kGate114WorldA : kGate114WorldB);
    if (w == objects::kNone)
    {
        return;
    }
    // The window is tested before the start world, because a world can lie in the window and have
    // reached the start as well; the switch-off has to win then.
    if (InWindow(gate, GetAt(self, member.layout.rFrom, 4), GetAt(self, member.layout.rUntil, 4)))
    {
        SendFromGate(gate, target, objects::kMsgSwitchOff);
    }
    else if (Reached(gate, w))
    {
        SendFromGate(gate, target, objects::kMsgSwitchOn);
    }
}
} // namespace

bool Gate114Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const Layout& at = member.layout;
    if (id >= 1 && id <= 4)
    {
        // The global ids end here with true, so the frame's own rule for ids 1 to 4 does not run
        // for this gate.
        GlobalIds(member, self, frame.self(), id, target);
        return true;
    }
    const std::int32_t j = id - member.base;
    // From and Until are read only when a case calls this. The index fits main ids alone, so a
    // case for a range id must not use it.
    const auto inside = [&] { return InWindow(frame.self(), GetAt(self, at.from, j), GetAt(self, at.until, j)); };
    const std::int32_t x = GetAt(self, at.rFrom, kX), y = GetAt(self, at.until, kY);
    const Worlds w = {Reached(frame.self(), x), InWindow(frame.self(), x, y), Reached(frame.self(), y)};
    const bool six = Gate114::Signal6Bit(), five = Gate114::Signal5Bit();
    switch (id)
    {
    case 10503:
    {
        std::int32_t flag = 0;
        Global::fnb_GetFlag4Bit3(keys[0], &flag);
        // The start of the window plays no part here: the sector is on while the flag is set and
        // the end is not reached.
        if (flag && !Reached(frame.self(), GetAt(self, at.until, j)))
        {
            levels::fn_Sector_SwitchOn(target);
        }
        else
        {
            levels::fn_Sector_SwitchOff(target);
        }
        return true;
    }
    case 10506:
    {
        // Update and activation are switched as a pair, here and below, so the object is not left
        // half awake.
        if (inside())
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(target), 0);
            AI_Obj_SetDeactivated(ObjectOf(target), 0);
            return true;
        }
        std::int32_t saved = 0;
        // A box past its window that has a saved state is left as it is. Before the window the
        // question is not asked, saved stays 0 and the object is disabled.
        if (Reached(frame.self(), GetAt(self, at.until, j)))
        {
            IO_Box::fn_HasSavedState(target, &saved);
        }
        if (!saved)
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(target), 1);
            AI_Obj_SetDeactivated(ObjectOf(target), 1);
        }
        return true;
    }
    case 10510:
        // Either window lights the object, its own or range window 5. Outside both nothing is
        // sent, so this rule does not put it out.
        if (inside() || InWindow(frame.self(), GetAt(self, at.rFrom, 5), GetAt(self, at.rUntil, 5)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOnFire);
        }
        return true;
    case 10511:
    case 10512:
    case 10513:
    case 10514:
        // Repeats for a registering object what fn_Gate_BothSignalsOn sent at the time, and holds
        // from X on even without the signals.
        if (w.xReached || (five && six))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        return true;
    case 10519:
    case 10520:
    case 10522:
    {
        // Each object hangs on its own condition: 10519 on signal 6, 10520 on signal 5 and 10522
        // on both. With signal 6 alone before X, 10519 is told on and the other two hear nothing.
        const bool bits = id == 10519 ? six : id == 10520 ? five : six && five;
        if (!w.xReached && bits)
        {
            objects::SendEvent(frame.self(), target, objects::kEventOn);
        }
        else if (w.xReached)
        {
            AfterX(frame.self(), target, w);
        }
        return true;
    }
    case 10526:
        objects::SendEvent(frame.self(), target,
                           Reached(frame.self(), GetAt(self, at.from, kE)) ? kIdleCode : objects::kEventOn);
        return true;
    case 10527:
        Indicator(frame.self(), target, member, self, w);
        return true;
    default:
        // Ids without a case go back to the frame, which applies its window and range rules to
        // them.
        return false;
    }
}

void Gate114Message(const Member& member, std::uint32_t gate, const AI_Message& message)
{
    if (message.id != objects::kMsgEvent)
    {
        return;
    }
    Procedure frame(gate, *member.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Acts on a change only: an on with the word at 0 sets it to 1 and runs the step, while a
    // second on finds 1 and does nothing, so repeated signals send no repeated messages.
    const auto flip = [&](Var<std::int32_t> signal, std::int32_t from, void (*act)(ObjRef))
    {
        if (Get(self, signal) == from)
        {
            Set(self, signal, 1 - from);
            act(frame.self());
        }
    };
    constexpr auto signal6 = VarOf<std::int32_t>(kGate114Vars, "mb_Signal6");
    constexpr auto signal5 = VarOf<std::int32_t>(kGate114Vars, "mb_Signal5");
    constexpr auto switchOn = VarOf<std::int32_t>(kGate114Vars, "mb_SwitchOn");
    constexpr auto endReached = VarOf<std::int32_t>(kGate114Vars, "mb_EndReached");
    switch (message.i1)
    {
    case objects::kEventOn:
    case objects::kEventOff:
    {
        const bool on = message.i1 == objects::kEventOn;
        // The value in i2 names the signal; an on or off with anything but 5 or 6 is ignored.
        if (message.i2 == 6)
        {
            flip(signal6, on ? 0 : 1, on ? Gate114::fn_Gate_Signal6On : Gate114::fn_Gate_Signal6Off);
        }
        else if (message.i2 == 5)
        {
            flip(signal5, on ? 0 : 1, on ? Gate114::fn_Gate_Signal5On : Gate114::fn_Gate_Signal5Off);
        }
        break;
    }
    case objects::kEventReport:
        if (message.i2 == Gate114::kSwitch)
        {
            // The word is set before the call because Engage tests it. With the end not yet
            // reached, 10517 is engaged.
            Set(self, switchOn, 1);
            Gate114::fn_Gate_EngageFirst(frame.self());
        }
        else if (message.i2 == Gate114::kEngagedFirst)
        {
            // The first object has reported, so the switch is told to close. The second is engaged
            // later, when the switch reports its release.
            Set(self, endReached, 1);
            Gate114::fn_Gate_ReleaseSwitch(frame.self());
        }
        else if (message.i2 == Gate114::kEngagedSecond)
        {
            // The round is complete. The first object is engaged again only if the switch has been
            // turned on in the meantime; otherwise the switch's next report does it.
            Set(self, endReached, 0);
            Gate114::fn_Gate_EngageFirst(frame.self());
        }
        break;
    case kGate114SwitchReleased:
        if (message.i2 == Gate114::kSwitch)
        {
            // After a release with the end reached this engages 10518; with the end still at 0 the
            // call sends nothing.
            Set(self, switchOn, 0);
            Gate114::fn_Gate_EngageSecond(frame.self());
        }
        break;
    default:
        break;
    }
}

} // namespace scripts::gates
