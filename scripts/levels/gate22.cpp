/*
 * Switches sectors on in step with cinematics, through a small queue of request codes kept in the
 * gate's variables. Event messages add codes, and the per-frame function takes the head off once a
 * cinematic has been seen running and then seen ended. Two flags carry that progress between
 * frames: one records that a cinematic was seen, the other that a request is due. Apart from the
 * queue, the sector under id 1000 is switched by the current world's window.
 */
#include "scripts/levels/gate22.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/gate_pickups.h"
#include "scripts/levels/levels.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"

namespace scripts::Gate22
{
namespace
{
using gates::kGate22;
// Set by event 123 and not cleared in this code; it decides whether request code 8 has any effect.
constexpr auto mb_Armed = VarOf<std::int32_t>(gates::kGate22Vars, "mb_Armed");
constexpr auto mb_FirstQueued = VarOf<std::int32_t>(gates::kGate22Vars, "mb_FirstQueued");
constexpr auto mb_CinematicSeen = VarOf<std::int32_t>(gates::kGate22Vars, "mb_CinematicSeen");
// Free cells hold -1 and used ones are packed at the front in order of arrival, so cell 0 is the
// next to be served.
constexpr auto mai_Queue = RunOf<std::int32_t>(gates::kGate22Vars, "mai_Queue");
constexpr auto mb_Due = VarOf<std::int32_t>(gates::kGate22Vars, "mb_Due");

constexpr std::int32_t kFirstId = 1000;
constexpr std::int32_t kLastId = 1008;
constexpr std::int32_t kForwardId = 1001;
constexpr std::int32_t kSwitchedOffId = 1003;
constexpr std::int32_t kEventRequestCode = 287;
constexpr std::int32_t kEventArm = 123;
constexpr std::int32_t kArmedOnly = 8;
constexpr std::int32_t kLastCode = 3;
constexpr std::int32_t kFree = -1;

ObjRef IoUnder(std::int32_t id)
{
    // Starts as none, so an id for which the manager writes nothing comes back as no object.
    ObjRef found = kNoObject;
    IO_Manager::fn_GetIO(IO_Manager::Object(), &found, id);
    return found;
}

// The sector a code switches on: 1002, 1004 and 1005 for codes 1 to 3.
std::int32_t IdOfCode(std::int32_t code)
{
    switch (code)
    {
    case 1:
        return 1002;
    case 2:
        return 1004;
    case 3:
        return 1005;
    // Zero marks a code with no sector; the server then looks nothing up and simply drops the
    // entry.
    default:
        return 0;
    }
}

void Trigger(ObjRef gate)
{
    fn_Gate_Deactivate1003(gate);
    fn_Gate_QueueFirstRequest(gate);
}
} // namespace

int bhv_Serve()
{
    static KeyCache keys({KeySpec{type::Object, MenuInGame::kObjectKey}});
    keys.Refresh();
    fn_Gate_ServeRequests(RefOf(AI_CurObject));
    if (AI_Flow_EveryEleventhFrame(AI_CurObject))
    {
        std::int32_t fresh = 0;
        MenuInGame::fn_CurrentSectorChange(keys[0], &fresh, 0, 1);
    }
    return kGoOn;
}

void fn_Gate_Refresh(ObjRef gate)
{
    gates::fn_Gate_Refresh(kGate22, gate);
}

void fn_Gate_Apply(ObjRef gate, std::int32_t id, ObjRef target)
{
    Procedure frame(gate, *kGate22.model);
    const AI_Instance* self = frame.instance();
    if (!self || id != kFirstId || target == kNoObject)
    {
        return;
    }
    const std::int32_t from = GetAt(self, kGate22.layout.from, 0);
    const std::int32_t until = GetAt(self, kGate22.layout.until, 0);
    std::int32_t inside = 0;
    std::int32_t reached = 0;
    levels::fn_IsCurrentWorldInRange(frame.self(), &inside, from, until);
    // Together the two answers give three cases: inside, switched on; past Until, switched off
    // unless a state is saved; before From, switched off without asking about a saved state.
    levels::fn_IsCurrentWorldFrom(frame.self(), &reached, until);
    if (inside)
    {
        levels::fn_Sector_SwitchOn(target);
        return;
    }
    std::int32_t saved = 0;
    if (reached)
    {
        levels::fn_Sector_HasSavedState(target, &saved);
    }
    if (!saved)
    {
        levels::fn_Sector_SwitchOff(target);
    }
}

void fn_Gate_Deactivate1003(ObjRef gate)
{
    Procedure frame(gate, *kGate22.model);
    if (OBJ_GameObject* target = ObjectOf(IoUnder(kSwitchedOffId)))
    {
        AI_Msg_SendFull(target, objects::kMsgSwitchOff, frame.object(), nullptr, {}, {}, 0.0f, 0.0f,
                        objects::kMsgSwitchOff, 0);
    }
}

void fn_Gate_QueueRequest(ObjRef gate, std::int32_t code)
{
    Procedure frame(gate, *kGate22.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // Code 1 has a flag of its own because the duplicate scan below sees only waiting codes; the
    // flag still holds after the code has been served.
    if (code == 1)
    {
        if (Get(self, mb_FirstQueued))
        {
            return;
        }
        Set(self, mb_FirstQueued, 1);
    }
    // Duplicates are looked for through the whole queue before a cell is taken, so a waiting code
    // is not entered twice.
    for (std::uint32_t i = 0; i < mai_Queue.count; ++i)
    {
        if (GetAt(self, mai_Queue, i) == code)
        {
            return;
        }
    }
    for (std::uint32_t i = 0; i < mai_Queue.count; ++i)
    {
        if (GetAt(self, mai_Queue, i) == kFree)
        {
            SetAt(self, mai_Queue, i, code);
            return;
        }
    }
}

void fn_Gate_QueueFirstRequest(ObjRef gate)
{
    fn_Gate_QueueRequest(gate, 1);
}

void fn_Gate_ServeRequests(ObjRef gate)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    Procedure frame(gate, *kGate22.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t running = 0;
    // One step is taken per call: serve when due, else wait for the running cinematic to end, else
    // wait for one to start.
    if (Get(self, mb_Due) == 1)
    {
        const std::int32_t head = GetAt(self, mai_Queue, 0);
        // An empty queue leaves the due flag set, so the next code to arrive is served on the
        // following call without waiting for another cinematic.
        if (head == kFree)
        {
            return;
        }
        const std::int32_t id = IdOfCode(head);
        const ObjRef target = id != 0 ? IoUnder(id) : kNoObject;
        // Code 3 ends the series: everything waiting behind it is discarded. Its target was looked
        // up above, so it is still switched on.
        if (head == kLastCode)
        {
            for (std::uint32_t i = 0; i < mai_Queue.count; ++i)
            {
                SetAt(self, mai_Queue, i, kFree);
            }
        }
        // Only a sector really found uses up the turn. Otherwise the due flag stays 1 and the next
        // entry is tried on the next call, though the head is dropped either way.
        if (target != kNoObject)
        {
            levels::fn_Sector_SwitchOn(target);
            Set(self, mb_Due, 0);
            Set(self, mb_CinematicSeen, 0);
        }
        // Moves each entry one cell forward and frees the last: 1, 2, -1 becomes 2, -1, -1.
        // Stopping one short keeps the read at i + 1 inside the array.
        for (std::uint32_t i = 0; i + 1 < mai_Queue.count; ++i)
        {
            SetAt(self, mai_Queue, i, GetAt(self, mai_Queue, i + 1));
        }
        SetAt(self, mai_Queue, mai_Queue.count - 1, kFree);
    }
    else if (Get(self, mb_CinematicSeen) == 1)
    {
        Cinematic::fni_IsCinematicRunning(keys[0], &running);
        if (!running)
        {
            Set(self, mb_Due, 1);
        }
    }
    else
    {
        // A start has to be seen before an end counts, since "not running" is equally true before
        // the cinematic begins.
        Cinematic::fni_IsCinematicRunning(keys[0], &running);
        if (running)
        {
            Set(self, mb_CinematicSeen, 1);
        }
    }
}

} // namespace scripts::Gate22

namespace scripts::gates
{

bool Gate22Apply(const Member&, std::uint32_t gate, std::int32_t id, std::uint32_t target)
{
    // Ids 1001 to 1008 also return true, although fn_Gate_Apply acts on 1000 alone.
    if (id < Gate22::kFirstId || id > Gate22::kLastId)
    {
        return false;
    }
    Gate22::fn_Gate_Apply(gate, id, target);
    return true;
}

void Gate22Message(const Member&, std::uint32_t gate, const AI_Message& message)
{
    Procedure frame(gate, *kGate22.model);
    AI_Instance* self = frame.instance();
    if (!self || message.id != objects::kMsgEvent)
    {
        return;
    }
    if (message.i1 == Gate22::kEventRequestCode)
    {
        // Code 0 triggers at once and code 8 only when armed; an unarmed 8 is ignored, and
        // anything else goes into the queue as it is.
        if (message.i2 == 0 || (message.i2 == Gate22::kArmedOnly && Get(self, Gate22::mb_Armed) == 1))
        {
            Gate22::Trigger(gate);
        }
        else if (message.i2 != Gate22::kArmedOnly)
        {
            Gate22::fn_Gate_QueueRequest(gate, message.i2);
        }
    }
    else if (message.i1 == Gate22::kEventArm)
    {
        Set(self, Gate22::mb_Armed, 1);
        Gate22::Trigger(gate);
    }
    else if (message.i1 == Gate22::kForwardId)
    {
        objects::SendEvent(gate, Gate22::IoUnder(Gate22::kForwardId), objects::kMsgSwitchOn);
    }
}

void Gate22Activated(const Member&, std::uint32_t gate)
{
    SendElementPair(gate, 0.0f, 0.0f);
}

} // namespace scripts::gates
