// The sector's set-up, start, removal, membership sync and re-announcement.
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_checkpoint.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/io_manager_vars.h"
#include "scripts/objects/protocol.h"

namespace scripts::Sector
{
namespace
{
constexpr int kStateByte = 50;
} // namespace

// Clears the state flags and loads the retrigger timer with its full delay.
int bhv_Setup()
{
    AI_Instance* self = AI_CurInstance;
    AI_Msg_EnableReceive(AI_CurObject);
    AI_Inst_SetStateByte(AI_CurObject, kStateByte);
    Set(self, mi_StateFlags, 0);
    Set(self, mf_RetriggerTimer, Get(self, mf_RetriggerDelay));
    // Marks the sector's own zone so that fn_Sector_FindZoneActor does not take a sector for an
    // actor.
    AI_Col_SetZoneUserByte(AI_CurObject, kZone, kSectorZoneByte);
    return kGoOn;
}

// Order matters here: the restore may change mi_OnFlag, mi_WantedMember and the used-up flag, and
// the steps after it decide by them.
int bhv_Start()
{
    static KeyCache keys({KeySpec{type::Function, kMessagesKey}, KeySpec{type::Function, kRemoveKey},
                          KeySpec{type::Function, kEnterKey}});
    keys.Refresh();
    AI_Instance* self = AI_CurInstance;
    const ObjRef sector = RefOf(AI_CurObject);
    const ObjRef manager = Sector_Manager::Object();
    // Comes before the restore, which for a sector with an IO id sends a request to this same
    // manager.
    IO_Manager::fn_RegisterIO(IO_Manager::Object(), sector, Get(self, mi_IOId));
    fn_Sector_Restore(sector);
    // A used-up sector skips this block and keeps the membership that the restore left.
    if (!(Get(self, mi_StateFlags) & kUsedUp))
    {
        // The on flag wins over the wanted membership: on joins the manager's array, while off
        // with a wanted membership of 1 leaves it.
        if (Get(self, mi_OnFlag))
        {
            Sector_Manager::fn_AddZone(manager, sector);
            Set(self, mi_WantedMember, 1);
        }
        else if (Get(self, mi_WantedMember) == 1)
        {
            Sector_Manager::fn_RemoveZone(manager, sector);
            Set(self, mi_WantedMember, 0);
        }
        // Made equal because the manager has just been told, so the sync does not repeat the call.
        Set(self, mi_ActualMember, Get(self, mi_WantedMember));
    }
    const std::int32_t type = Get(self, mi_Type);
    // Type 13 passes both this test and the next, so it restores the checkpoint and then plays
    // music and text. Type 5 does just the first, type 14 just the second.
    if (type == 5 || type == 13)
    {
        fn_Sector_CheckpointRestore(sector);
    }
    if (type == 13 || type == 14)
    {
        fn_Sector_PlayMusicAndText(sector);
    }
    AI_Flow_SetEventListener(AI_CurObject, AI_CurObject, kEventRemoval, keys.Function(1));
    AI_Flow_SwitchTrack(0, keys.Function(0));
    if (Get(self, mi_OnFlag) && Get(self, mi_EntryAtStart))
    {
        AI_Flow_SwitchTrack(4, keys.Function(2));
    }
    else if (Get(self, mi_IOId) == objects::kNone)
    {
        // Reached when no entry action is started and the sector has no IO id. bhv_ReannounceStart
        // passes the same bit in the other argument.
        AI_Obj_ChangeExtendedBits(AI_CurObject, AI_kWaitForMessage, 0);
    }
    return kGoOn;
}

// Saves first, while the sector is still in the managers' lists, then leaves each manager whose
// ready flag is set in the universe.
int bhv_Remove()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}});
    keys.Refresh();
    const AI_Instance* self = AI_CurInstance;
    const ObjRef sector = RefOf(AI_CurObject);
    const AI_Instance* universe = GameStateOf(keys[0]);
    fn_Sector_SaveState(sector);
    if (Get(universe, Sector_Manager::kUniverseReady) && Get(self, mi_WantedMember) == 1)
    {
        Sector_Manager::fn_RemoveZone(Sector_Manager::Object(), sector);
    }
    if (Get(universe, IO_Manager::kUniverseReady))
    {
        IO_Manager::fn_UnregisterIO(IO_Manager::Object(), sector);
    }
    return kGoOn;
}

// Other code can just write mi_WantedMember and leave the manager call to this function. With
// wanted 1 and actual 0 it adds the zone and sets actual to 1, so the next run does nothing.
int bhv_SyncMembership()
{
    AI_Instance* self = AI_CurInstance;
    const std::int32_t wanted = Get(self, mi_WantedMember);
    if (wanted != Get(self, mi_ActualMember))
    {
        if (wanted)
        {
            Sector_Manager::fn_AddZone(Sector_Manager::Object(), RefOf(AI_CurObject));
        }
        else
        {
            Sector_Manager::fn_RemoveZone(Sector_Manager::Object(), RefOf(AI_CurObject));
        }
        Set(self, mi_ActualMember, wanted);
    }
    return kGoOn;
}

// Serves both kinds of sector: the save writes only without an IO id, and bhv_Notify on track 1
// announces only with one.
int bhv_ReannounceStart()
{
    static KeyCache keys({KeySpec{type::Function, kNotifyKey}});
    keys.Refresh();
    fn_Sector_SaveState(RefOf(AI_CurObject));
    AI_Obj_ChangeExtendedBits(AI_CurObject, 0, AI_kWaitForMessage);
    AI_Flow_SwitchTrack(1, keys.Function(0));
    return kGoOn;
}

int bhv_Notify()
{
    if (Get(AI_CurInstance, mi_IOId) != objects::kNone)
    {
        fn_Sector_Announce(RefOf(AI_CurObject));
    }
    // Stops the track with or without an id, so one switch to it gives at most one announcement.
    AI_Flow_StopTrack(1);
    return kGoOn;
}

} // namespace scripts::Sector
