// The gate that warns two objects once when their worlds are reached without a saved state, switches objects by
// message with an exception for saved ones, snaps a door open and keeps its message function on track 0.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/global.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_models.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_mover.h"
#include "scripts/objects/io_movingdoor.h"
#include "scripts/objects/io_trapezetrigger.h"
#include "scripts/objects/protocol.h"

namespace scripts::gates
{
namespace
{
// First id of the range. 20502 to 20511 lie inside it but have no case in the switch.
constexpr std::int32_t kByFlag = 20501;
constexpr std::int32_t kWarnedFirst = 20512;
constexpr std::int32_t kWarnedSecond = 20513;
constexpr std::int32_t kSavedExceptionFirst = 20514;
constexpr std::int32_t kSavedExceptionSecond = 20515;
constexpr std::int32_t kOffInsideFirst = 20516;
constexpr std::int32_t kOffInsideSecond = 20517;
constexpr std::int32_t kDoor = 20518;
constexpr float kOffValue = 2.0f;

// The warning of 20512 or 20513: once, and only while the mover has no saved state (the flag stays 0 then, so
// the test is made again on the next registration).
void Warn(AI_Instance* self, ObjRef gate, ObjRef target, Var<std::int32_t> warned)
{
    // The flag is kept in the gate's instance, one for each of the two ids, so warning one target
    // does not use up the warning of the other.
    if (Get(self, warned) != 0)
    {
        return;
    }
    std::int32_t saved = 0;
    IO_Mover::fn_HasSavedState(target, &saved);
    if (!saved)
    {
        AI_Msg_SendFull(ObjectOf(target), objects::kMsgSwitchOnFire, ObjectOf(gate), nullptr, {}, {}, 0, 0, 1, 0);
        // Set only after a warning was really sent.
        Set(self, warned, 1);
    }
}
} // namespace

bool Gate90Apply(const Member& member, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    // Ids in the range give true at the end even if they match no case, so 20502 to 20511 are
    // accepted without effect.
    if (id < kByFlag || id > kDoor)
    {
        return false;
    }
    Procedure frame(gate, *member.model);
    AI_Instance* self = frame.instance();
    const Layout& at = member.layout;
    const std::int32_t j = id - member.base;
    // Both tests are made before the switch for each id in the range, so the layout needs a window
    // slot for all of 20501 to 20518, those without a case included.
    const bool inside = InWindow(frame.self(), GetAt(self, at.from, j), GetAt(self, at.until, j));
    const bool ended = Reached(frame.self(), GetAt(self, at.until, j));
    switch (id)
    {
    case kByFlag:
    {
        std::int32_t flag = 0;
        Global::fnb_GetFlag4Bit2(keys[0], &flag);
        // The sector is on only while the flag is set and the end world lies ahead. Reaching that
        // world switches it off whatever the flag says.
        if (flag && !ended)
        {
            levels::fn_Sector_SwitchOn(target);
        }
        else
        {
            levels::fn_Sector_SwitchOff(target);
        }
        break;
    }
    case kWarnedFirst:
    case kWarnedSecond:
        if (ended)
        {
            Warn(self, frame.self(), target, id == kWarnedFirst ? kGate90WarnedFirst : kGate90WarnedSecond);
        }
        break;
    case kSavedExceptionFirst:
    case kSavedExceptionSecond:
    {
        // Inside the window the target is switched on. Before it, the target is switched off
        // without a look at its saved state, and once the end world is reached a saved state
        // spares it the switch-off.
        if (inside)
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOn);
            break;
        }
        // Starts at 0 so that the switch-off goes out when the end world is not yet reached and
        // the trigger is not asked.
        std::int32_t saved = 0;
        if (ended)
        {
            IO_TrapezeTrigger::fn_HasSavedState(target, &saved);
        }
        if (!saved)
        {
            // Written out in full because the message carries the value 2.0, unlike the plain
            // switch-off of 20516 and 20517.
            AI_Msg_SendFull(ObjectOf(target), objects::kMsgSwitchOff, frame.object(), nullptr, {}, {}, kOffValue, 0, 0,
                            0);
        }
        break;
    }
    case kOffInsideFirst:
    case kOffInsideSecond:
        // These two get a message only inside their window; nothing here switches them on again.
        if (inside)
        {
            SendFromGate(frame.self(), target, objects::kMsgSwitchOff);
        }
        break;
    case kDoor:
        if (inside)
        {
            // The door is moved to its end first, and the notification follows after the request
            // delay, so it finds the door already snapped.
            IO_MovingDoor::fn_SnapToEnd(target);
            // Every field zero, the sender too.
            AI_Message refresh;
            // The reset clears the message before id and i1 are filled in; done later it would
            // wipe them.
            AI_Msg_Reset(&refresh);
            refresh.id = objects::kMsgNotify;
            refresh.i1 = objects::kNotifyCheckpoint;
            objects::SendAfter(ObjectOf(target), refresh, objects::kRequestDelay);
        }
        break;
    default:
        break;
    }
    return true;
}

void Gate90Activating(const Member&, std::uint32_t)
{
    // The function key comes from kGate90 itself and not from the member passed in, so the
    // function put on track 0 is the same for each caller.
    static KeyCache keys({KeySpec{type::Function, kGate90.messageKey}});
    keys.Refresh();
    AI_Flow_SwitchTrack(0, keys.Function(0));
}

} // namespace scripts::gates
