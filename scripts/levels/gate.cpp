/*
 * Switches a level's objects on and off according to how far the current world has come, driven by
 * a member record. Activate registers the gate with the managers and refreshes it; a refresh looks
 * objects up by id in IO_Manager and hands each to fn_Gate_Apply, which lets the member's own hook
 * decide first and then picks a rule by the id's range. Messages refreshes again at a checkpoint
 * and applies a single id when an object asks for it. The remaining functions are shared helpers
 * for the members' own rules.
 */
#include "scripts/levels/gate.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiopmath.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiworld.h"
#include "scripts/camera/global.h"
#include "scripts/camera/menuingame.h"
#include "scripts/kit/messages.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/levelscript.h"

namespace scripts::gates
{
namespace
{
// Range ids start 100 above the base and take ten per slot: the tens choose the slot and the last
// digit chooses the rule in RangeRule.
constexpr std::int32_t kRangeOffset = 100;
constexpr std::int32_t kDigits = 10;
// The last slot's ids stop at digit 5, the highest digit with a rule; three slots therefore end 25
// above the first range id.
constexpr std::int32_t kLastDigit = 5;

std::int32_t IndexOf(std::int32_t key)
{
    return AI_Wor_FindKeyIndex(key);
}

std::int32_t Current()
{
    return static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
}

// Whether the digit's rule activates the object of slot k (false also for the digits that do nothing,
// which `acts` tells apart).
bool RangeRule(const Member& member, const AI_Instance* self, std::int32_t k, std::int32_t d, bool* acts)
{
    // An index of -1 stands for a key without a place in the world list, and each case below
    // decides for itself what a missing bound means.
    const std::int32_t from = IndexOf(GetAt(self, member.layout.rFrom, k));
    const std::int32_t until = IndexOf(GetAt(self, member.layout.rUntil, k));
    const std::int32_t cur = Current();
    // The window is half open: with from at 4 and until at 7, the places 4, 5 and 6 are inside and
    // 7 is not.
    const bool inside = from != -1 && until != -1 && from <= cur && cur < until;
    *acts = true;
    switch (d)
    {
    case 0:
        return inside;
    case 1:
        // A missing start counts as already reached, so the object is active everywhere.
        return from == -1 || cur >= from;
    case 2:
        // A missing end makes this rule false, unlike in case 3, where it counts as passed.
        return until != -1 && cur < until;
    case 3:
    {
        // Rule 3 covers the gap up to the next slot's start: with until at 7 and the next start at
        // 10 it holds for 7, 8 and 9. The last slot has no next one, so the test also keeps the
        // read inside the slots.
        const std::int32_t next = k + 1 < member.slots ? IndexOf(GetAt(self, member.layout.rFrom, k + 1)) : -1;
        return (until == -1 || cur >= until) && !(next != -1 && cur >= next);
    }
    case 5:
        // The exact opposite of digit 0, so a missing bound makes it true.
        return !inside;
    default:
        *acts = false;
        return false;
    }
}

// Whether the frame's window rule switches the main id: every main id unless the member lists its plain ones.
bool IsPlain(const Member& member, std::int32_t id)
{
    if (member.plain.empty())
    {
        return true;
    }
    for (const IdRun& run : member.plain)
    {
        // A run steps from its first id: first 3, last 9 and step 2 take 3, 5, 7 and 9, but not 4.
        if (id >= run.first && id <= run.last && AI_Math_ModInt(id - run.first, run.step) == 0)
        {
            return true;
        }
    }
    return false;
}

// The universe's block, through a resolved word of the key cache.
const AI_Instance* Universe(std::uint32_t resolved)
{
    return GameStateOf(resolved);
}
} // namespace

void fn_Gate_Refresh(const Member& member, ObjRef gate)
{
    static KeyCache keys({KeySpec{type::Object, IO_Manager::kObjectKey}});
    keys.Refresh();
    Procedure frame(gate, *member.model);
    // The hook runs before the first lookup, so whatever it changes in the gate's block already
    // counts for the targets below.
    if (member.refreshing)
    {
        member.refreshing(member, frame.self());
    }
    // This walk covers the main ids. An object under a range id gets its state when it sends a
    // request, which Messages passes to fn_Gate_Apply.
    for (std::int32_t j = 0; j < member.mainIds; ++j)
    {
        ObjRef target = kNoObject;
        IO_Manager::fn_GetIO(keys[0], &target, member.base + j);
        fn_Gate_Apply(member, frame.self(), member.base + j, target);
    }
    for (std::int32_t id = 1; !member.maps.empty() && id <= 4; ++id)
    {
        ObjRef target = kNoObject;
        IO_Manager::fn_GetIO(keys[0], &target, id);
        fn_Gate_Apply(member, frame.self(), id, target);
    }
    if (member.alsoRefreshed != 0)
    {
        ObjRef target = kNoObject;
        IO_Manager::fn_GetIO(keys[0], &target, member.alsoRefreshed);
        fn_Gate_Apply(member, frame.self(), member.alsoRefreshed, target);
    }
}

void fn_Gate_Apply(const Member& member, ObjRef gate, std::int32_t id, ObjRef target)
{
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
    // The order of the tests matters: the member's hook is called only with a target and an
    // instance at hand, and a true from it means that the id is dealt with and the shared rules
    // must not run.
    if (target == kNoObject || !self || (member.apply && member.apply(member, frame.self(), id, target)))
    {
        return;
    }
    const std::int32_t firstRange = member.base + kRangeOffset;
    if (id >= member.base && id < member.base + member.mainIds)
    {
        if (!IsPlain(member, id))
        {
            return;
        }
        const std::int32_t j = id - member.base;
        std::int32_t inside = 0;
        levels::fn_IsCurrentWorldInRange(frame.self(), &inside, GetAt(self, member.layout.from, j),
                                         GetAt(self, member.layout.until, j));
        if (inside)
        {
            levels::fn_Sector_SwitchOn(target);
        }
        else
        {
            levels::fn_Sector_SwitchOff(target);
        }
    }
    else if (id >= firstRange && id <= firstRange + kDigits * (member.slots - 1) + kLastDigit)
    {
        // With a base of 500, id 623 gives digit 3 and slot (623 - 3 - 600) / 10 = 2. The digit
        // comes from the whole id, so the base has to be a multiple of ten.
        const std::int32_t d = AI_Math_ModInt(id, kDigits);
        const std::int32_t k = AI_Math::IntOp(AI_Math::Op::Div, id - d - firstRange, kDigits);
        bool acts = false;
        const bool on = RangeRule(member, self, k, d, &acts);
        // A digit without a rule leaves the target as it is; without acts its false would read as
        // an order to deactivate.
        if (acts && on)
        {
            fn_Gate_ActivateTarget(member, frame.self(), target);
        }
        else if (acts)
        {
            fn_Gate_DeactivateTarget(member, frame.self(), target);
        }
    }
    else if (!member.maps.empty() && id >= 1 && id <= 4)
    {
        std::int32_t listed = 0;
        fn_Gate_IsCurrentMapListed(member, frame.self(), &listed);
        // On a listed map ids 1 and 2 are sent the member's code whatever the world; ids 3 and 4
        // go on to the world test.
        if (listed && id <= 2)
        {
            objects::SendAfter(ObjectOf(target),
                               objects::EventMessage(frame.self(), objects::kEventSelect, member.globalCode),
                               member.globalDelay);
            return;
        }
        const std::int32_t w = Get(self, member.layout.w);
        std::int32_t reached = 0;
        levels::fn_IsCurrentWorldFrom(frame.self(), &reached, w);
        // Nothing is sent before the start world is reached, and a word of kNone means there is no
        // start world to wait for.
        if (listed && w != objects::kNone && reached)
        {
            AI_Message on{};
            on.id = objects::kMsgSwitchOn;
            objects::SendAfter(ObjectOf(target), on, member.globalDelay);
        }
    }
}

void fn_Gate_ActivateTarget(const Member& member, ObjRef gate, ObjRef target)
{
    Procedure frame(gate, *member.model);
    LevelScript::fn_ActivateObject(gate, target);
}

void fn_Gate_DeactivateTarget(const Member& member, ObjRef gate, ObjRef target)
{
    Procedure frame(gate, *member.model);
    LevelScript::fn_DeactivateObject(gate, target);
}

void fn_Gate_IsCurrentMapListed(const Member& member, ObjRef gate, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    Procedure frame(gate, *member.model);
    constexpr auto kCurrentMap = CrossOf<std::int32_t>(detail::kReads, "CurrentMap");
    const auto map = static_cast<std::uint32_t>(Get(Universe(keys[0]), kCurrentMap));
    *out = 0;
    // One match is enough and repeated keys do no harm; an empty list leaves the result 0.
    for (std::uint32_t listed : member.maps)
    {
        *out |= listed == map ? 1 : 0;
    }
}

// The order of the keys has to match GateKey, whose values index this cache.
KeyCache<2>& Keys()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    return keys;
}

bool InWindow(ObjRef gate, std::int32_t from, std::int32_t until)
{
    std::int32_t inside = 0;
    levels::fn_IsCurrentWorldInRange(gate, &inside, from, until);
    return inside != 0;
}

bool Reached(ObjRef gate, std::int32_t world)
{
    std::int32_t reached = 0;
    levels::fn_IsCurrentWorldFrom(gate, &reached, world);
    return reached != 0;
}

ObjRef IoUnder(std::int32_t id)
{
    ObjRef found = kNoObject;
    IO_Manager::fn_GetIO(IO_Manager::Object(), &found, id);
    return found;
}

void SendFromGate(ObjRef gate, ObjRef target, std::int32_t id)
{
    if (OBJ_GameObject* to = ObjectOf(target))
    {
        AI_Msg_SendFull(to, id, ObjectOf(gate), nullptr, {}, {}, 0, 0, 0, 0);
    }
}

bool CountIsSpent(std::int32_t id)
{
    constexpr Var<std::int32_t> kCount{8};
    const ObjRef counted = IoUnder(id);
    // An id without an object is not spent, so a rule that waits for the count stays unmet until
    // the object is registered.
    return counted != kNoObject && Get(InstanceOf(counted), kCount) <= 0;
}

void PassOn(ObjRef gate, ObjRef target, const AI_Message& message)
{
    if (OBJ_GameObject* to = ObjectOf(target))
    {
        // The change is made on a copy because the handler's message is const. The old i1 is
        // overwritten, while i2 and the remaining fields go along unchanged.
        AI_Message passed = message;
        passed.sender = gate;
        passed.id = objects::kMsgEvent;
        passed.i1 = objects::kMsgSwitchOn;
        AI_Msg_Send(to, &passed);
    }
}

int Messages(const Member& member)
{
    static KeyCache keys({KeySpec{type::Object, Global::kObjectKey}});
    keys.Refresh();
    const ObjRef gate = RefOf(AI_CurObject);
    ForEachMessage(AI_CurObject,
                   [&](const AI_Message& message)
                   {
                       // The three branches exclude each other: the member's own handler sees
                       // neither checkpoints nor requests.
                       if (message.id == objects::kMsgNotify && message.i1 == objects::kNotifyCheckpoint)
                       {
                           fn_Gate_Refresh(member, gate);
                           if (member.stageReport != 0 && message.i2 == member.stageReport)
                           {
                               Global::fn_EnterArea(keys[0], member.stage);
                           }
                       }
                       else if (message.id == objects::kMsgEvent && message.i1 == objects::kEventRequest)
                       {
                           // The sender of a request is itself the target, with its id in i2, so
                           // no lookup in IO_Manager is needed.
                           fn_Gate_Apply(member, gate, message.i2, message.sender);
                       }
                       else if (member.message)
                       {
                           member.message(member, gate, message);
                       }
                   });
    return kGoOn;
}

int Setup(KeyCache<1>& keys)
{
    keys.Refresh();
    AI_Msg_EnableReceive(AI_CurObject);
    // The gate listens to its own message event, and the cached function is the member's
    // bhv_Messages instance that empties the queue.
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, AI_kEventMessage, keys.Function(0));
    return kGoOn;
}

int Activate(const Member& member, KeyCache<4>& keys)
{
    keys.Refresh();
    const AI_Instance* universe = Universe(keys[0]);
    const ObjRef gate = RefOf(AI_CurObject);
    if (member.activating)
    {
        member.activating(member, gate);
    }
    // Each manager is called only when its ready word in the universe is set; Deactivate tests the
    // same words before it takes the gate out again.
    if (Get(universe, Sector_Manager::kUniverseReady))
    {
        Sector_Manager::fn_AddGate(keys[1], gate);
    }
    if (Get(universe, IO_Manager::kUniverseReady))
    {
        IO_Manager::fn_RegisterGP(keys[2], gate);
    }
    fn_Gate_Refresh(member, gate);
    if (member.mapSectorKey != 0)
    {
        // Track 2 polls through MapSector until that function stops the track itself. The
        // activated hook comes after this, when registration and the first refresh are done.
        AI_Flow_SwitchTrack(2, keys.Function(3));
    }
    if (member.activated)
    {
        member.activated(member, gate);
    }
    return kGoOn;
}

int Deactivate(KeyCache<3>& keys)
{
    keys.Refresh();
    const AI_Instance* universe = Universe(keys[0]);
    const ObjRef gate = RefOf(AI_CurObject);
    if (Get(universe, Sector_Manager::kUniverseReady))
    {
        Sector_Manager::fn_RemoveGate(keys[1], gate);
    }
    if (Get(universe, IO_Manager::kUniverseReady))
    {
        IO_Manager::fn_UnregisterGP(keys[2], gate);
    }
    return kGoOn;
}

int MapSector(KeyCache<1>& keys)
{
    keys.Refresh();
    // Spreads the menu query over time; on the frames between, the track just goes on.
    if (!AI_Flow_EveryEleventhFrame(AI_CurObject))
    {
        return kGoOn;
    }
    std::int32_t fresh = 0;
    MenuInGame::fn_CurrentSectorChange(keys[0], &fresh, 0, 1);
    // Any other answer keeps track 2 running, so the question is put again later.
    if (fresh == 1)
    {
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

} // namespace scripts::gates
