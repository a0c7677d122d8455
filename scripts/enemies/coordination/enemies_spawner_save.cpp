// The spawner's progress in the instance record of its key: whether it was busy and used (the byte), its
// dead, live and requested counts (the 16-bit value) and its start time in microseconds (the int).
#include "scripts/enemies/coordination/enemies_spawner.h"

#include "engine/ai/natives/aiobjframe.h"
#include "engine/ai/natives/airecord.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/enemies_spawner_shared.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

namespace scripts::Enemies_Spawner
{
namespace
{
constexpr std::int32_t kNoKey = -1;
constexpr std::int32_t kByteSet = 0x04;
constexpr std::int32_t kValueSet = 0x20;
constexpr std::int32_t kShortSet = 0x40;
constexpr std::int32_t kBusyBit = 0x1;
constexpr std::int32_t kUsedBit = 0x2;
constexpr double kMicroseconds = 1000000.0;

// Armed, or not stopping with a live child that the combat manager gives hit points.
bool IsBusy(AI_Instance* self)
{
    const std::int32_t flags = Get(self, mi_Flags);
    if (flags & kArmed)
    {
        return true;
    }
    if (flags & kStopping)
    {
        return false;
    }
    const ObjRef manager = Keys()[kCombatManager];
    for (std::int32_t i = 0; i < Get(self, mi_ChildCount) && i < static_cast<std::int32_t>(kActors); ++i)
    {
        std::int32_t hitPoints = 0;
        Combat_Manager::fni_GetActorHP(manager, &hitPoints, GetAt(self, mao_Children, i));
        if (hitPoints > 0)
        {
            return true;
        }
    }
    return false;
}
} // namespace

void MemSave(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t key = Get(self, mi_InstanceKey);
    if (!self || key == kNoKey)
    {
        return;
    }
    if (!AI_InstRec_Find(key))
    {
        AI_InstRec_Attach(key);
    }
    std::int32_t dead = 0;
    fni_GetDeadCount(spawner, &dead);
    AI_InstRec_SetShort((dead & 0xFF) | (Get(self, mi_ChildCount) & 0xF) << 8 |
                        (Get(self, mi_RequestCount) & 0xF) << 12);
    AI_InstRec_SetByte((IsBusy(self) ? kBusyBit : 0) | (Get(self, mi_Used) != 0 ? kUsedBit : 0));
    std::int32_t microseconds = 0;
    if (Get(self, mi_RememberStart) != 0)
    {
        if (Get(self, mf_StartTime) == 0.0f && ((Get(self, mi_Flags) & kArmed) || Get(self, mi_KillCount) > 0))
        {
            Set(self, mf_StartTime, AI_Time_GetCurrent());
        }
        microseconds = AI_TruncToInt32(static_cast<double>(Get(self, mf_StartTime)) * kMicroseconds);
    }
    AI_InstRec_SetValue(microseconds);
}

void MemLoad(ObjRef spawner)
{
    Procedure frame(spawner, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t key = Get(self, mi_InstanceKey);
    if (!self || key == kNoKey || !AI_InstRec_Find(key))
    {
        return;
    }
    std::int32_t saved = 0;
    if (AI_InstRec_TestFlags(kByteSet))
    {
        saved = AI_InstRec_GetByte() & 0xF;
        if (saved & kUsedBit)
        {
            Set(self, mi_Used, 1);
        }
    }
    if (AI_InstRec_TestFlags(kShortSet))
    {
        const std::int32_t counts = AI_InstRec_GetShort();
        Set(self, mi_KillCount, counts & 0xFF);
        // The children that were alive are generated again.
        std::int32_t requests = (counts >> 12 & 0xF) + (counts >> 8 & 0xF);
        if (requests > static_cast<std::int32_t>(kActors))
        {
            requests = static_cast<std::int32_t>(kActors);
            Diag_Hook("Enemies_Spawner::MemLoad: Too many Actor Requested");
        }
        // A spawning zone's generation takes its kills off the count it is given, which this count has
        // already left out: they are added back, so that every child that was alive comes back.
        if (Get(self, mi_RespawnZone) == 0)
        {
            requests += counts & 0xFF;
        }
        Set(self, mi_RequestCount, requests);
    }
    const std::int32_t templates = TemplateCount(spawner);
    if (Get(self, mi_KillCount) == templates && Get(self, mi_RespawnZone) == 0)
    {
        MarkComplete(self);
    }
    if (AI_InstRec_TestFlags(kValueSet))
    {
        const float start = static_cast<float>(AI_InstRec_GetValue() / kMicroseconds);
        Set(self, mf_StartTime, start);
        if (start != 0.0f && AI_Time_IsElapsed(start, Get(self, mf_ExpiryMinutes) * 60.0f))
        {
            Diag_Hook("Restart Spawner behavior since it expired");
            Set(self, mi_KillCount, 0);
            Set(self, mi_RequestCount, templates);
            Set(self, mf_StartTime, 0.0f);
            ChangeFlags(self, kComplete, 0);
            if (!(saved & kBusyBit))
            {
                Set(self, mi_Used, 0);
            }
        }
    }
    if (saved & kBusyBit)
    {
        fn_Generation_Start(spawner);
    }
    else
    {
        Set(self, mi_ArmOnLoad, 0);
        fn_Generation_Stop(spawner);
    }
}

} // namespace scripts::Enemies_Spawner
