// The sector manager's three lists and the gates' notification.
#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::Sector_Manager
{
namespace
{
// A gate slot is free when it holds nothing, or a slot reference whose global slot is empty.
bool GateSlotFree(ObjRef entry)
{
    // A reference to any other object keeps its slot even when ObjectOf finds nothing for it;
    // fn_NotifyGates skips such a slot, and fn_RemoveGate can empty it.
    return entry == kNoObject || ((entry == kMainActor || entry == kSecondSlot) && !ObjectOf(entry));
}
} // namespace

// The whole list is searched for the actor before a slot is given, so an actor already listed is
// not entered a second time and the count rises only with a real addition.
void fn_AddIO(ObjRef manager, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t j = 0; j < kWatched; ++j)
    {
        if (Designates(GetAt(self, mao_Watched, j), actor))
        {
            Diag_Hook("The object already exist in {Sector_Manager}");
            return;
        }
    }
    for (std::uint32_t j = 0; j < kWatched; ++j)
    {
        if (GetAt(self, mao_Watched, j) == kNoObject)
        {
            SetAt(self, mao_Watched, j, actor);
            Set(self, mi_WatchedCount, WrappingSum(Get(self, mi_WatchedCount), 1));
            return;
        }
    }
    Diag_Hook("The {Sector_Manager} is FULL. No more IO can be added");
}

void fn_RemoveIO(ObjRef manager, ObjRef actor)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t j = 0; self && j < kWatched; ++j)
    {
        if (!Designates(GetAt(self, mao_Watched, j), actor))
        {
            continue;
        }
        const std::int32_t count = WrappingSum(Get(self, mi_WatchedCount), -1);
        Set(self, mi_WatchedCount, count);
        // count is already lowered and so is the index of the last entry. With four actors,
        // removing entry 1 moves entry 3 into its place and empties slot 3; removing entry 3
        // itself fails 3 < 3 and is just emptied. The upper test keeps a bad count from indexing
        // past the list.
        if (static_cast<std::int32_t>(j) < count && count < static_cast<std::int32_t>(kWatched))
        {
            SetAt(self, mao_Watched, j, GetAt(self, mao_Watched, count));
            SetAt(self, mao_Watched, count, kNoObject);
        }
        else
        {
            SetAt(self, mao_Watched, j, kNoObject);
        }
        return;
    }
}

void fn_AddZone(ObjRef manager, ObjRef sector)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t count = Get(self, mi_SectorCount);
    for (std::int32_t i = 0; i < Bounded(count, kSectors); ++i)
    {
        if (Designates(GetAt(self, mao_Sectors, i), sector))
        {
            return;
        }
    }
    // The raw count is tested here, not the bounded one, because it becomes the index: 84 is the
    // last that fits, and a negative count is refused with the same report.
    if (count >= static_cast<std::int32_t>(kSectors) || count < 0)
    {
        Diag_Hook("Zone array is full. Resize the array for more zone");
        return;
    }
    SetAt(self, mao_Sectors, count, sector);
    // A new sector starts as not entered, so an actor already standing in it makes the next
    // detection pass send the switch-on message.
    SetAt(self, mai_Inside, count, 0);
    Set(self, mi_SectorCount, count + 1);
}

void fn_RemoveZone(ObjRef manager, ObjRef sector)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t count = Bounded(Get(self, mi_SectorCount), kSectors);
    for (std::int32_t i = 0; i < count; ++i)
    {
        if (!Designates(GetAt(self, mao_Sectors, i), sector))
        {
            continue;
        }
        const std::int32_t last = count - 1;
        Set(self, mi_SectorCount, last);
        // The last entry fills the gap together with its inside flag. If the flag stayed behind,
        // the moved sector would take over the removed one's state, and bhv_Detect would repeat a
        // switch-on or miss one.
        if (i < last)
        {
            SetAt(self, mao_Sectors, i, GetAt(self, mao_Sectors, last));
            SetAt(self, mai_Inside, i, GetAt(self, mai_Inside, last));
        }
        SetAt(self, mao_Sectors, last, kNoObject);
        SetAt(self, mai_Inside, last, 0);
        return;
    }
}

// Two passes are needed because the list may have holes: with the gate in slot 3 and slot 1 empty,
// a single pass would enter it again in slot 1 before reaching slot 3.
void fn_AddGate(ObjRef manager, ObjRef gate)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t g = 0; self && g < kGates; ++g)
    {
        if (Designates(GetAt(self, mao_Gates, g), gate))
        {
            return;
        }
    }
    for (std::uint32_t g = 0; self && g < kGates; ++g)
    {
        if (GateSlotFree(GetAt(self, mao_Gates, g)))
        {
            SetAt(self, mao_Gates, g, gate);
            return;
        }
    }
}

void fn_RemoveGate(ObjRef manager, ObjRef gate)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    for (std::uint32_t g = 0; self && g < kGates; ++g)
    {
        if (Designates(GetAt(self, mao_Gates, g), gate))
        {
            // Leaves a hole and moves nothing, so readers of this list have to go through all
            // twelve slots.
            SetAt(self, mao_Gates, g, kNoObject);
            return;
        }
    }
}

// i is the entry's place in mao_Sectors, not an id, and fn_RemoveZone can put another sector
// there; call it while the entry still holds the sector meant. The gates receive that sector's
// mi_IOId instead.
void fn_NotifyGates(ObjRef manager, std::int32_t i, std::int32_t parameter)
{
    Procedure frame(manager, kModel);
    AI_Instance* self = frame.instance();
    // Only a sector has an id to give; any other entry names none.
    const AI_Instance* sector = InstanceOf(GetAt(self, mao_Sectors, i));
    if (!self || !IsOfModel(sector, Sector::kModel) || Get(sector, Sector::mi_IOId) == objects::kNone)
    {
        return;
    }
    const std::int32_t id = Get(sector, Sector::mi_IOId);
    for (std::uint32_t g = 0; g < kGates; ++g)
    {
        if (OBJ_GameObject* gate = ObjectOf(GetAt(self, mao_Gates, g)))
        {
            AI_Msg_SendFull(gate, objects::kMsgEvent, frame.object(), nullptr, {}, {}, 0, 0, parameter, id);
        }
    }
}

} // namespace scripts::Sector_Manager
