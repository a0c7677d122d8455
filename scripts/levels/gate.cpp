#include "scripts/levels/gate.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/aiopmath.h"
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
#include "scripts/levels/sector_model.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::gates
{
namespace
{
constexpr std::int32_t kRangeOffset = 100;
constexpr std::int32_t kDigits = 10;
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
    const std::int32_t from = IndexOf(GetAt(self, member.layout.rFrom, k));
    const std::int32_t until = IndexOf(GetAt(self, member.layout.rUntil, k));
    const std::int32_t cur = Current();
    const bool inside = from != -1 && until != -1 && from <= cur && cur < until;
    *acts = true;
    switch (d)
    {
    case 0:
        return inside;
    case 1:
        return from == -1 || cur >= from;
    case 2:
        return until != -1 && cur < until;
    case 3:
    {
        const std::int32_t next = k + 1 < member.slots ? IndexOf(GetAt(self, member.layout.rFrom, k + 1)) : -1;
        return (until == -1 || cur >= until) && !(next != -1 && cur >= next);
    }
    case 5:
        return !inside;
    default:
        *acts = false;
        return false;
    }
}

void SendIdToTarget(ObjRef target, std::int32_t id)
{
    AI_Message message{};
    message.id = id;
    AI_Msg_Send(ObjectOf(target), &message);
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
    for (std::int32_t j = 0; j < member.mainIds; ++j)
    {
        ObjRef target = kNoObject;
        IO_Manager::fn_GetIO(keys[0], &target, member.base + j);
        fn_Gate_Apply(member, frame.self(), member.base + j, target);
    }
    for (std::int32_t id = 1; member.globalCode != 0 && id <= 4; ++id)
    {
        ObjRef target = kNoObject;
        IO_Manager::fn_GetIO(keys[0], &target, id);
        fn_Gate_Apply(member, frame.self(), id, target);
    }
}

void fn_Gate_Apply(const Member& member, ObjRef gate, std::int32_t id, ObjRef target)
{
    Procedure frame(gate, *member.model);
    const AI_Instance* self = frame.instance();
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
        const std::int32_t d = AI_Math_ModInt(id, kDigits);
        const std::int32_t k = AI_Math::IntOp(AI_Math::Op::Div, id - d - firstRange, kDigits);
        bool acts = false;
        const bool on = RangeRule(member, self, k, d, &acts);
        if (acts && on)
        {
            fn_Gate_ActivateTarget(member, frame.self(), target);
        }
        else if (acts)
        {
            fn_Gate_DeactivateTarget(member, frame.self(), target);
        }
    }
    else if (member.globalCode != 0 && id >= 1 && id <= 4)
    {
        std::int32_t listed = 0;
        fn_Gate_IsCurrentMapListed(member, frame.self(), &listed);
        if (listed && id <= 2)
        {
            AI_Msg_SendFull(ObjectOf(target), objects::kMsgEvent, frame.object(), nullptr, {}, {}, 0, 0,
                            objects::kEventSelect, member.globalCode);
            return;
        }
        const std::int32_t w = Get(self, member.layout.w);
        std::int32_t reached = 0;
        levels::fn_IsCurrentWorldFrom(frame.self(), &reached, w);
        if (listed && w != objects::kNone && reached)
        {
            SendIdToTarget(target, objects::kMsgSwitchOn);
        }
    }
}

void fn_Gate_ActivateTarget(const Member& member, ObjRef gate, ObjRef target)
{
    static KeyCache keys({KeySpec{type::Model, Sector::kModelKey}});
    keys.Refresh();
    Procedure frame(gate, *member.model);
    if (target == kNoObject)
    {
        return;
    }
    const AI_Model* sector = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    if (sector && AI_Inst_IsModel(ObjectOf(target), sector))
    {
        levels::fn_Sector_SwitchOn(target);
    }
    else
    {
        SendIdToTarget(target, objects::kMsgSwitchOn);
    }
}

void fn_Gate_DeactivateTarget(const Member& member, ObjRef gate, ObjRef target)
{
    static KeyCache keys({KeySpec{type::Model, Sector::kModelKey}});
    keys.Refresh();
    Procedure frame(gate, *member.model);
    if (target == kNoObject)
    {
        return;
    }
    const AI_Model* sector = ADDR32_ToPtrAs<AI_Model>(keys[0]);
    if (sector && AI_Inst_IsModel(ObjectOf(target), sector))
    {
        levels::fn_Sector_SwitchOff(target);
    }
    else
    {
        SendIdToTarget(target, objects::kMsgSwitchOff);
    }
}

void fn_Gate_IsCurrentMapListed(const Member& member, ObjRef gate, std::int32_t* out)
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    Procedure frame(gate, *member.model);
    constexpr auto kCurrentMap = CrossOf<std::int32_t>(detail::kReads, "CurrentMap");
    const auto map = static_cast<std::uint32_t>(Get(Universe(keys[0]), kCurrentMap));
    *out = 0;
    for (std::uint32_t listed : member.maps)
    {
        *out |= listed == map ? 1 : 0;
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
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, AI_kEventMessage, keys.Function(0));
    return kGoOn;
}

int Activate(const Member& member, KeyCache<4>& keys)
{
    keys.Refresh();
    const AI_Instance* universe = Universe(keys[0]);
    const ObjRef gate = RefOf(AI_CurObject);
    if (Get(universe, Sector_Manager::kUniverseReady))
    {
        Sector_Manager::fn_AddGate(keys[1], gate);
    }
    if (Get(universe, IO_Manager::kUniverseReady))
    {
        IO_Manager::fn_RegisterGP(keys[2], gate);
    }
    fn_Gate_Refresh(member, gate);
    if (member.activated)
    {
        member.activated(member, gate);
    }
    if (member.mapSectorKey != 0)
    {
        AI_Flow_SwitchTrack(2, keys.Function(3));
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
    if (!AI_Flow_EveryEleventhFrame(AI_CurObject))
    {
        return kGoOn;
    }
    std::int32_t fresh = 0;
    MenuInGame::fn_CurrentSectorChange(keys[0], &fresh, 0, 1);
    if (fresh == 1)
    {
        AI_Flow_StopTrack(2);
    }
    return kGoOn;
}

} // namespace scripts::gates
