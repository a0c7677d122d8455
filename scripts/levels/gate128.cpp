// The gates with staged switch-offs and a report-driven sector, and with lever turns and command 213 at
// given worlds.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/io_trapezetrigger.h"
#include "scripts/objects/protocol.h"

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kReportedSector = 21502;
constexpr std::int32_t kSavedWindow = 21504;
constexpr std::int32_t kAfterWindow = 21509;
constexpr std::int32_t kStagedOff = 21510;
constexpr std::int32_t kStagedCountA = 21511;
constexpr std::int32_t kStagedCountB = 21512;
constexpr std::int32_t kBySecondRange = 21513;
constexpr std::int32_t kStagedEvent = 21514;
constexpr std::int32_t kEventCount = 21515;
constexpr std::int32_t kEventClose = 251;
// Gate132Message is the one that uses this id and the bit below.
constexpr std::int32_t kGate128UpgradeReport = 42599;
constexpr std::int32_t kGate128UpgradeBit = 256;
constexpr float kQuarterTurn = 1.570796f;

void Send(ObjRef gate, ObjRef target, std::int32_t id, bool event)
{
    if (event)
    {
        objects::SendEvent(gate, target, id);
    }
    else
    {
        SendFromGate(gate, target, id);
    }
}

// The stages of the two range windows, tested in order: whether the staged message goes out.
bool StagedSends(const Member& member, const AI_Instance* self, ObjRef gate)
{
    const Layout& at = member.layout;
    // With the bounds at 10, 14, 20 and 25: from 10 to 14 the message waits for the count under
    // 21511, from 14 to 20 it goes out at once, from 20 to 25 it waits for the count under 21512,
    // and past 25 it goes out again without a count. Before 10 nothing is sent. The order of the
    // tests decides for a world on a bound that two windows share.
    if (InWindow(gate, GetAt(self, at.rFrom, 0), GetAt(self, at.rUntil, 0)))
    {
        return CountIsSpent(kStagedCountA);
    }
    if (InWindow(gate, GetAt(self, at.rUntil, 0), GetAt(self, at.rFrom, 1)))
    {
        return true;
    }
    if (InWindow(gate, GetAt(self, at.rFrom, 1), GetAt(self, at.rUntil, 1)))
    {
        return CountIsSpent(kStagedCountB);
    }
    return Reached(gate, GetAt(self, at.rUntil, 1));
}

// Whether the current world is exactly the world (in the list, at its index).
bool At(std::int32_t world)
{
    const std::int32_t index = AI_Wor_FindKeyIndex(world);
    // The test for -1 keeps a world the list lacks from ever matching.
    return index != -1 && index == static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
}

void Rotate(ObjRef lever, float turn)
{
    // The call wants a place for its result; nothing here uses it.
    float out = 0.0f;
    IO_RotatingLever::fn_Rotate(lever, &out, turn, 0);
}

void Command(ObjRef gate, ObjRef target, float value)
{
    AI_Msg_SendFull(ObjectOf(target), objects::kMsgFollow, ObjectOf(gate), nullptr, {}, {}, value, 0, 1, 0);
}
} // namespace

bool Gate128Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t j = id - member.base;
    const Layout& at = member.layout;
    switch (id)
    {
    case kReportedSector:
        // Off on each pass; Gate128Message switches it on when 21510 reports.
        levels::fn_Sector_SwitchOff(target);
        return true;
    case kSavedWindow:
    {
        if (InWindow(frame.self(), GetAt(self, at.from, j), GetAt(self, at.until, j)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOn);
            return true;
        }
        std::int32_t saved = 0;
        // The saved state is asked for only once the window has passed. Before the window saved
        // stays 0 and the target is switched off; after it, a trapeze trigger with a saved state
        // is left alone.
        if (Reached(frame.self(), GetAt(self, at.until, j)))
        {
            IO_TrapezeTrigger::fn_HasSavedState(target, &saved);
        }
        if (!saved)
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        return true;
    }
    case kAfterWindow:
        if (!InWindow(frame.self(), GetAt(self, at.from, j), GetAt(self, at.until, j)) &&
            Reached(frame.self(), GetAt(self, at.until, j)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        return true;
    case kStagedOff:
    case kStagedEvent:
        // Both ids follow the same stages and differ in what they get: 21510 the switch-off
        // message, 21514 the event for on.
        if (StagedSends(member, self, frame.self()))
        {
            Send(frame.self(), target, id == kStagedOff ? objects::kMsgSwitchOff : objects::kEventOn,
                 id == kStagedEvent);
        }
        return true;
    case kBySecondRange:
        // The closing event has precedence: from the second range's opening world on, a spent
        // count under 21515 no longer sends the event for on. Before that world, an unspent count
        // sends nothing.
        if (Reached(frame.self(), GetAt(self, at.rFrom, 1)))
        {
            objects::SendEvent(frame.self(), target, kEventClose);
        }
        else if (CountIsSpent(kEventCount))
        {
            objects::SendEvent(frame.self(), target, objects::kEventOn);
        }
        return true;
    default:
        return false;
    }
}

void Gate128Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (message.id == objects::kMsgEvent && message.i1 == objects::kEventReport && message.i2 == kStagedOff)
    {
        const ObjRef sector = IoUnder(kReportedSector);
        if (sector != kNoObject)
        {
            levels::fn_Sector_SwitchOn(sector);
        }
    }
}

bool Gate132Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    constexpr std::int32_t kDisabledBefore = 42508;
    constexpr std::int32_t kLast = 42518;
    // The id is tested before anything else because the bounds of whatever id is passed are looked
    // up below, ahead of the switch.
    if (id < kDisabledBefore || id > kLast)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const Layout& at = member.layout;
    const auto from = [&](std::int32_t i) { return GetAt(self, at.from, i - member.base); };
    const auto until = [&](std::int32_t i) { return GetAt(self, at.until, i - member.base); };
    const bool atFrom = At(from(id));
    const bool atUntil = At(until(id));
    switch (id)
    {
    case kDisabledBefore:
        // Neither in the window nor past its end leaves only the worlds before it.
        if (!InWindow(frame.self(), from(id), until(id)) && !Reached(frame.self(), until(id)))
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(target), 1);
            AI_Obj_SetDeactivated(ObjectOf(target), 1);
        }
        break;
    case 42509:
        if (atFrom || atUntil)
        {
            // The turns are opposite at the two bounds, while 42510 turns the same way at both. If
            // both bounds name one world, atFrom wins and the turn is the negative one.
            Rotate(target, atFrom ? -kQuarterTurn : kQuarterTurn);
        }
        break;
    case 42510:
        if (atFrom || atUntil)
        {
            Rotate(target, kQuarterTurn);
        }
        break;
    case 42511:
    case 42512:
        if (atFrom || atUntil)
        {
            // The same value goes out at both bounds, whereas 42513 and 42514 get 1 at the opening
            // world and 0 at the closing one.
            Command(frame.self(), target, 0.0f);
        }
        break;
    case 42513:
    case 42514:
        if (atFrom || atUntil)
        {
            Command(frame.self(), target, atFrom ? 1.0f : 0.0f);
        }
        break;
    case 42515:
    case 42516:
        // until(id + 2) is the closing bound of 42517 for 42515, and of 42518 for 42516. Each
        // target is switched off in its own window and again once the paired bound is reached; if
        // that bound lies later, the worlds between send nothing.
        if (InWindow(frame.self(), from(id), until(id)) || Reached(frame.self(), until(id + 2)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        break;
    default:
        // This takes 42517 and 42518, the ids left in the range.
        if (InWindow(frame.self(), from(id), until(id)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        break;
    }
    return true;
}

void Gate132Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (message.id == objects::kMsgEvent && message.i1 == objects::kEventReport && message.i2 == kGate128UpgradeReport)
    {
        fn_Gate_GiveLifeUpgrade(gate, kGate128UpgradeBit);
    }
}

} // namespace scripts::gates
