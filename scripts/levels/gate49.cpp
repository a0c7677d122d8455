/*
 * Applies the rules of one gate to objects with ids 6514 to 6527 and answers the events that gate
 * receives. Gate49Apply takes one id and its target at a time, tests world windows held in the
 * gate's instance, and then turns the lever, sends a switch-off or sends a slot number.
 * Gate49Message works the other way: reports give weapons or enter areas, and two further ids are
 * handed over to the object of that id. The hand-over of 6525 can also move the current world
 * index, from which the reached slot is worked out, so a later Apply call can decide differently.
 */
#include "scripts/levels/gate49.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_rotatinglever.h"
#include "scripts/objects/protocol.h"

namespace scripts::Gate49
{
namespace
{
using gates::kGate49;
constexpr std::int32_t kLever = 6514;
// Upper end of the ids that need only their end world reached. The lever id 6514 is tested first,
// so this branch serves 6515 to 6517.
constexpr std::int32_t kLastUntilOff = 6517;
constexpr std::int32_t kWindowOff = 6518;
constexpr std::int32_t kReachedSlot = 6523;
constexpr std::int32_t kLastOwnId = 6527;
constexpr std::int32_t kHandOverA = 6524;
constexpr std::int32_t kHandOverB = 6525;
constexpr std::int32_t kJumpWorld = 0x3300c43d;
constexpr float kQuarterTurn = 1.570796f;

using gates::Keys;
using gates::kGlobal;
using gates::kUniverse;

// The angle is set before the save and the commit, so both run with the new position already in
// place.
void TurnLever(ObjRef lever, float angle)
{
    IO_RotatingLever::fn_SetAngle(lever, angle);
    IO_RotatingLever::fn_Mem_Save(lever);
    AI_InstRec_Commit(ObjectOf(lever));
}

void Report(ObjRef gate, std::int32_t id)
{
    KeyCache<2>& keys = Keys();
    switch (id)
    {
    case 6520:
        fn_Gate_GiveWeapon(gate, 3);
        Global::fn_EnterArea(keys[kGlobal], 11);
        break;
    case 6521:
    {
        fn_Gate_GiveWeapon(gate, 5);
        AI_Message refresh;
        // The reset has to come before the fields are filled in, as it would wipe them. Apart from
        // sender, id and i1 the broadcast goes out in its reset state.
        AI_Msg_Reset(&refresh);
        refresh.sender = gate;
        refresh.id = objects::kMsgNotify;
        refresh.i1 = objects::kNotifyCheckpoint;
        AI_Msg_Broadcast(&refresh);
        Global::fn_SetStateValue(keys[kGlobal], 3);
        break;
    }
    case 6522:
        fn_Gate_GiveWeapon(gate, 7);
        break;
    case 6526:
        Global::fn_EnterArea(keys[kGlobal], 29);
        break;
    case 6527:
        Global::fn_EnterArea(keys[kGlobal], 23);
        break;
    default:
        break;
    }
}

// The object of the id gets 2/110; for 6525 the world list then jumps to its world when it lists it.
void HandOver(ObjRef gate, std::int32_t id)
{
    KeyCache<2>& keys = Keys();
    objects::SendEvent(gate, gates::IoUnder(id), objects::kMsgSwitchOn);
    if (id != kHandOverB)
    {
        return;
    }
    const std::int32_t k = AI_Wor_FindKeyIndex(kJumpWorld);
    // With the jump world not in the list the hand-over ends after the event: title, index,
    // variants and checkpoint stay as they were. The test also keeps -1 from being cast to a huge
    // unsigned index.
    if (k == -1)
    {
        return;
    }
    AI_Gui_SetTitleTextIndex(1);
    // The list index, the world variants and the checkpoint world all move to the same key. The
    // record is saved last, once the three agree.
    AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(k));
    Global::fn_SetWorldVariants(keys[kGlobal], kJumpWorld);
    Set(GameStateOf(keys[kUniverse]), Universe::kCheckpointWorld, kJumpWorld);
    Global::fn_SaveCheckpointRecord(keys[kGlobal]);
}
} // namespace

// A result of 0 is ambiguous: it comes back when slot 0 is reached, when it is not, and when the
// gate has no instance.
void fn_Gate_GetReachedSlot(ObjRef gate, std::int32_t* out)
{
    Procedure frame(gate, *kGate49.model);
    const AI_Instance* self = frame.instance();
    const auto current = static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
    *out = 0;
    for (std::uint32_t i = 0; self && i < kGate49.layout.rFrom.count; ++i)
    {
        // With the current index 12 and slot worlds at 3, 8 and 15, slots 0 and 1 pass, 15 is
        // above 12, and the result stays 1.
        if (AI_Wor_FindKeyIndex(GetAt(self, kGate49.layout.rFrom, i)) > current)
        {
            return;
        }
        *out = static_cast<std::int32_t>(i);
    }
}

void fn_Gate_GiveWeapon(ObjRef gate, std::int32_t slot)
{
    gates::fn_Gate_GiveWeapon(gate, slot, slot == 3 ? 257 : slot == 7 ? 260 : 0);
}

} // namespace scripts::Gate49

namespace scripts::gates
{

// False means the id lies outside 6514 to 6527. Ids inside the range give true even if no rule
// fits them or their world test fails.
bool Gate49Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    if (id < Gate49::kLever || id > Gate49::kLastOwnId)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    const std::int32_t j = id - member.base;
    const Layout& at = member.layout;
    if (id == Gate49::kLever)
    {
        // The lever's own window is asked first and wins if the two overlap. Slot 4 of the second
        // pair of arrays turns it back to 0, and outside both windows the angle is left alone.
        if (InWindow(frame.self(), GetAt(self, at.from, j), GetAt(self, at.until, j)))
        {
            Gate49::TurnLever(target, Gate49::kQuarterTurn);
        }
        else if (InWindow(frame.self(), GetAt(self, at.rFrom, 4), GetAt(self, at.rUntil, 4)))
        {
            Gate49::TurnLever(target, 0.0f);
        }
    }
    else if (id <= Gate49::kLastUntilOff)
    {
        if (Reached(frame.self(), GetAt(self, at.until, j)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
    }
    else if (id == Gate49::kWindowOff)
    {
        if (InWindow(frame.self(), GetAt(self, at.from, j), GetAt(self, at.until, j)))
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
    }
    else if (id == Gate49::kReachedSlot)
    {
        std::int32_t slot = 0;
        Gate49::fn_Gate_GetReachedSlot(frame.self(), &slot);
        // The slot travels as an integer in the message. It is sent on each call for 6523, slot 0
        // included.
        AI_Msg_SendFull(ObjectOf(target), objects::kMsgSwitchOn, frame.object(), nullptr, {}, {}, 0, 0, slot, 0);
    }
    return true;
}

void Gate49Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    if (message.id != objects::kMsgEvent)
    {
        return;
    }
    // Reports carry their number in i2, while the two hand-over ids arrive in i1 itself.
    if (message.i1 == objects::kEventReport)
    {
        Gate49::Report(gate, message.i2);
    }
    else if (message.i1 == Gate49::kHandOverA || message.i1 == Gate49::kHandOverB)
    {
        Gate49::HandOver(gate, message.i1);
    }
}

} // namespace scripts::gates
