// The trap's hurting zones, navigation cells, victim slots and what the player's hurt reaction reads.
#include "scripts/objects/io_traps.h"

#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aigrid.h"
#include "engine/ai/natives/aiobjhierarchy.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_traps_vars.h"

namespace scripts::IO_Traps
{
namespace
{
constexpr std::int32_t kTrapsVictimsHurtingZones = 0x8;
constexpr std::int32_t kFloorKind = 1;
constexpr std::int32_t kSpikeLineKind = 14;

// The hurting-zone bit on the trap and its parts, the floor trap's cells, and both arm words.
void SetArmed(ObjRef trap, bool armed)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    // One of the two masks is zero each time: arming sets 8 and clears nothing, disarming clears 8
    // and sets nothing.
    const std::int32_t set = armed ? kTrapsVictimsHurtingZones : 0;
    const std::int32_t clear = armed ? 0 : kTrapsVictimsHurtingZones;
    AI_Col_ChangeZoneMaskA(frame.object(), set, clear);
    for (std::uint32_t i = 0; i < mao_Parts.count; ++i)
    {
        if (OBJ_GameObject* part = ObjectOf(GetAt(self, mao_Parts, i)))
        {
            AI_Col_ChangeZoneMaskA(part, set, clear);
        }
    }
    // Other kinds leave the navigation cells alone, armed or not.
    if (Get(self, mi_Kind) == kFloorKind)
    {
        armed ? fn_BlockGrid(trap) : fn_UnblockGrid(trap);
    }
    Set(self, mb_ArmRequest, armed ? 1 : 0);
    Set(self, mb_Armed, armed ? 1 : 0);
}

// The four cells around the trap's position.
void SetCells(ObjRef trap, std::int32_t value)
{
    Procedure frame(trap, kModel);
    // Without a navigation grid there are no cells to mark.
    if (!frame.instance() || AI_Grid_GetCount() <= 0)
    {
        return;
    }
    const MATH_Vector p = PositionOf(frame.self());
    // Half a unit to each side: a trap at (10, 4) marks the cells at (10.5, 4.5), (10.5, 3.5),
    // (9.5, 4.5) and (9.5, 3.5).
    for (const auto& [dx, dy] : {std::pair{0.5f, 0.5f}, {0.5f, -0.5f}, {-0.5f, 0.5f}, {-0.5f, -0.5f}})
    {
        const MATH_Vector point{p.x + dx, p.y + dy, p.z};
        AI_Grid_SetCellAtPoint(&point, value);
    }
}

// Victim and time are emptied together, so that a slot never pairs one victim with another's time.
void EmptySlot(AI_Instance* self, std::uint32_t i)
{
    SetAt(self, mao_Victims, i, kNoObject);
    SetAt(self, maf_VictimTimes, i, 0.0f);
}
} // namespace

void fn_Arm(ObjRef trap)
{
    SetArmed(trap, true);
}

void fn_Disarm(ObjRef trap)
{
    SetArmed(trap, false);
}

void fn_BlockGrid(ObjRef trap)
{
    SetCells(trap, 2);
}

// Writes 0 whatever the cells held before fn_BlockGrid; the old values are not kept.
void fn_UnblockGrid(ObjRef trap)
{
    SetCells(trap, 0);
}

// With a delay of 2, a victim noted at time 10 leaves its slot once time 12 has passed. Empty
// slots may be emptied again, which changes nothing.
void fn_ExpireVictims(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < mao_Victims.count; ++i)
    {
        if (AI_Time_IsElapsed(GetAt(self, maf_VictimTimes, i), Get(self, mf_RehitDelay)))
        {
            EmptySlot(self, i);
        }
    }
}

// Empties the slots at once but detaches no one. fn_ReleaseVictims finds its victims through these
// slots, so it has to run before this.
void fn_ClearVictims(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < mao_Victims.count; ++i)
    {
        EmptySlot(self, i);
    }
}

// Detaches the victims that hang on the trap or one of its parts; the slots stay filled.
void fn_ReleaseVictims(ObjRef trap)
{
    Procedure frame(trap, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t i = 0; self && i < mao_Victims.count; ++i)
    {
        // A victim removed while its slot is still filled leaves a word that designates nothing any more.
        OBJ_GameObject* victim = ObjectOf(GetAt(self, mao_Victims, i));
        OBJ_GameObject* father = victim ? AI_Obj_GetFather(victim) : nullptr;
        // Also keeps a missing father from matching an empty part slot, as both would be null.
        if (!father)
        {
            continue;
        }
        // A victim that has since been attached to something else is left there.
        bool ours = father == frame.object();
        for (std::uint32_t p = 0; !ours && p < mao_Parts.count; ++p)
        {
            ours = father == ObjectOf(GetAt(self, mao_Parts, p));
        }
        if (ours)
        {
            AI_Obj_DetachFromFather(victim);
        }
    }
}

void fn_SetHurtInfo(ObjRef trap, std::int32_t value)
{
    Procedure frame(trap, kModel);
    Set(frame.instance(), mi_HurtInfo, value);
}

// Also 1 for a driven spike trap, which has the same kind and differs by its hole mode.
void fn_IsSpikeLine(ObjRef trap, std::int32_t* out)
{
    Procedure frame(trap, kModel);
    *out = Get(frame.instance(), mi_Kind) == kSpikeLineKind ? 1 : 0;
}

void fn_IsPushAlongTravel(ObjRef trap, std::int32_t* out)
{
    Procedure frame(trap, kModel);
    *out = Get(frame.instance(), mb_PushAlongTravel);
}

void fn_GetHurtDirection(ObjRef trap, MATH_Vector* out)
{
    Procedure frame(trap, kModel);
    *out = Get(frame.instance(), mv_HurtDirection);
}

} // namespace scripts::IO_Traps
