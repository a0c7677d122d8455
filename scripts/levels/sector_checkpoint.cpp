/*
 * Records the player's progress when a checkpoint or progress-point sector is entered, and puts
 * the main actor back at one sector after a load. Both entry actions make the sector's world
 * current and send a notification; the checkpoint also writes the universe's last checkpoint,
 * which the restore compares with a sector's own world key. The restore sets flags in the universe
 * that shut out later sectors, so the order in which sectors ask matters. A checkpoint attempt can
 * span several calls, with its state kept in the sector manager.
 */
#include "scripts/levels/sector_checkpoint.h"

#include "engine/ai/aiinstrec.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/anyobject.h"
#include "scripts/camera/global.h"
#include "scripts/camera/universe_model.h"
#include "scripts/camera/vcr_manager.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_manager_vars.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_reads.h"
#include "scripts/player/talvan_weapons.h"

namespace scripts::Sector
{
namespace
{
constexpr auto mk_Map = VarOf<std::int32_t>(kVars, "mk_Map");
constexpr auto mi_WeaponSlot = VarOf<std::int32_t>(kVars, "mi_WeaponSlot");
constexpr auto mo_Respawn = VarOf<std::uint32_t>(kVars, "mo_Respawn");
constexpr auto mi_ClearsRecords = VarOf<std::int32_t>(kVars, "mi_ClearsRecords");
constexpr auto mk_CheckpointWorld = VarOf<std::int32_t>(kVars, "mk_CheckpointWorld");
constexpr auto mi_StartSector = VarOf<std::int32_t>(kVars, "mi_StartSector");
constexpr auto mk_RestoreWorld = VarOf<std::int32_t>(kVars, "mk_RestoreWorld");
constexpr auto mi_RestoreValue = VarOf<std::int32_t>(kVars, "mi_RestoreValue");

constexpr auto kLastCheckpoint = CrossOf<std::int32_t>(kWrites, "LastCheckpoint");
constexpr auto kCurrentWorld = CrossOf<std::int32_t>(kWrites, "CurrentWorld");
constexpr auto kRestoreTaken = CrossOf<std::int32_t>(kWrites, "RestoreTaken");
constexpr auto kRestoreDone = CrossOf<std::int32_t>(kWrites, "RestoreDone");
constexpr auto kCheckpointValue = CrossOf<std::int32_t>(kWrites, "CheckpointValue");
constexpr auto kFirstMap = CrossOf<std::int32_t>(kWrites, "FirstMap");
constexpr auto kCheckpointMap = CrossOf<std::int32_t>(kWrites, "CheckpointMap");
constexpr auto kCurrentMap = CrossOf<std::int32_t>(kWrites, "CurrentMap");

// Read in two places: in kLastCheckpoint it means nothing is recorded yet, in mk_RestoreWorld that
// the sector names no world for the main actor.
constexpr std::int32_t kNoCheckpoint = -1;
constexpr std::int32_t kIdle = 0;
constexpr std::int32_t kInProgress = 1;
constexpr std::int32_t kRefused = 2;
constexpr std::int32_t kTakenStateValue = 3;
constexpr float kRewindLimit = 3.0f;
// The main menu's map has no fade over its restore.
constexpr std::int32_t kNoFadeMap = Universe::kMainMenuWorldList;
constexpr float kFadeHold = 0.5f;
constexpr float kFadeOut = 0.5f;
constexpr float kThreshold = 0.9f;

enum Key
{
    kUniverse,
    kGlobal,
    kRewindManager,
};

KeyCache<3>& Keys()
{
    static KeyCache keys({KeySpec{type::Object, kGameStateKey}, KeySpec{type::Object, Global::kObjectKey},
                          KeySpec{type::Object, VCR_Manager::kObjectKey}});
    keys.Refresh();
    return keys;
}

// Writes both words, so they are equal afterwards; fn_Sector_Checkpoint takes a differing pair
// with A at idle as an attempt to drop.
void SetState(AI_Instance* manager, std::int32_t state)
{
    Set(manager, Sector_Manager::mi_CheckpointStateA, state);
    Set(manager, Sector_Manager::mi_CheckpointStateB, state);
}

// The world key made current, when the world list holds it; a key it does not hold changes nothing.
void MakeWorldCurrent(AI_Instance* universe, ObjRef global, std::int32_t key)
{
    const std::int32_t index = AI_Wor_FindKeyIndex(key);
    if (index == -1)
    {
        return;
    }
    AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(index));
    Set(universe, kCurrentWorld, key);
    Global::fn_SetWorldVariants(global, key);
}

// The sector names itself as sender, which lets bhv_Messages recognise its own notification when
// it comes back and commit the records then.
AI_Message Notification(const AI_Instance* self, ObjRef sector)
{
    AI_Message message;
    AI_Msg_Reset(&message);
    message.sender = sector;
    message.id = objects::kMsgNotify;
    message.i1 = objects::kNotifyCheckpoint;
    message.i2 = Get(self, mi_IOId);
    return message;
}

// Which rule, if any, gives this sector the restore; each sets the universe's flags it names.
bool TakesRestore(const AI_Instance* self, AI_Instance* universe, ObjRef sector)
{
    const std::int32_t c = Get(self, mk_CheckpointWorld);
    const std::int32_t last = Get(universe, kLastCheckpoint);
    const bool taken = Get(universe, kRestoreTaken) != 0;
    const bool progress = Get(self, mi_ProgressPoint) != 0;
    const std::int32_t map = Get(universe, kCurrentMap);
    const std::int32_t ownIndex = AI_Wor_FindKeyIndex(AI_Obj_GetKey(ObjectOf(sector)));
    const bool ownWorld = ownIndex != -1 && ownIndex == static_cast<std::int32_t>(AI_Wor_GetCurrentIndex());
    // A sector whose world key is the last checkpoint passes by the second half alone, whatever
    // its progress flag or own world. The first half adds the case with nothing recorded: with
    // last -1 and key 7, the sector passes only if it is no progress point and lies in the current
    // world.
    if ((!taken && (last == c || last == kNoCheckpoint) && !progress && ownWorld) || (last == c && !taken))
    {
        Set(universe, kRestoreDone, 1);
        Set(universe, kRestoreTaken, 1);
        return true;
    }
    if (last == kNoCheckpoint && !taken && !progress && Get(self, mi_StartSector) != 0)
    {
        // With mk_Map 5 and map 5 the restore is marked taken. With map 0 only kRestoreDone is
        // set, so a later sector may still pass if its world key equals the one the caller then
        // puts in kLastCheckpoint.
        Set(universe, Get(self, mk_Map) == map ? kRestoreTaken : kRestoreDone, 1);
        return true;
    }
    return false;
}

// A sector without a respawn object becomes its own, and mo_Respawn keeps that choice. With no
// main actor this reports and returns, and the rest of the restore still runs.
void PlaceMainActor(AI_Instance* self, ObjRef sector)
{
    if (Get(self, mo_Respawn) == kNoObject)
    {
        Set(self, mo_Respawn, sector);
    }
    OBJ_GameObject* main = ObjectOf(kMainActor);
    if (!main)
    {
        Diag_Hook("AI Error: No Main Actor Available");
        return;
    }
    OBJ_GameObject* respawn = ObjectOf(Get(self, mo_Respawn));
    AI_Obj_CopyPlacement(main, respawn);
    MATH_Vector at{};
    AI_Obj_GetPosition(respawn, &at);
    AI_Col_SetZoneMatrixPosition(main, at);
    const std::int32_t world = Get(self, mk_RestoreWorld);
    if (world == kNoCheckpoint)
    {
        AI_Obj_SetWorldFromObject(main, ObjectOf(sector));
    }
    else
    {
        AI_Obj_SetWorldByKey(main, world);
    }
}

void EquipSlotWeapon(const AI_Instance* self)
{
    const std::int32_t slot = Get(self, mi_WeaponSlot);
    if (!ObjectOf(kMainActor) || slot <= 0)
    {
        return;
    }
    ObjRef weapon = kNoObject;
    // The sector counts slots from 1 and this call from 0: slot 3 asks for index 2. A slot of 0 or
    // less has left above with the weapon unchanged.
    Talvan::fn_GetCollectedWeapon(kMainActor, &weapon, 0, slot - 1);
    Talvan::fn_SetMainWeapon(kMainActor, weapon);
}
} // namespace

// Unlike the checkpoint it notifies through the IO manager instead of a broadcast, and leaves
// kLastCheckpoint, the records and the manager's state as they were.
void fn_Sector_ProgressPoint(ObjRef sector)
{
    KeyCache<3>& keys = Keys();
    Procedure frame(sector, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MakeWorldCurrent(GameStateOf(keys[kUniverse]), keys[kGlobal], Get(self, mk_CheckpointWorld));
    IO_Manager::fn_SendToGPs(IO_Manager::Object(), Notification(self, frame.self()));
}

// One attempt per call. The state pair goes from 0/0 to 1/1, and a refusal makes it 2/2; the next
// call then skips both idle tests and asks the player again. Success goes back to 0/0 and stops
// track 4, which a refusal leaves running for the retry.
void fn_Sector_Checkpoint(ObjRef sector, std::int32_t* refused)
{
    KeyCache<3>& keys = Keys();
    Procedure frame(sector, kModel);
    AI_Instance* self = frame.instance();
    AI_Instance* manager = InstanceOf(Sector_Manager::Object());
    *refused = 0;
    if (!self)
    {
        return;
    }
    const std::int32_t a = Get(manager, Sector_Manager::mi_CheckpointStateA);
    const std::int32_t b = Get(manager, Sector_Manager::mi_CheckpointStateB);
    // A pair such as A 0 and B 2 ends the attempt with nothing recorded and no notification sent;
    // refused stays 0, so the caller is not told to retry.
    if (a != b && a == kIdle)
    {
        if (Get(self, mi_WantedMember) == 0)
        {
            levels::fn_Sector_SwitchOn(frame.self());
        }
        SetState(manager, kIdle);
        AI_Msg_Clear(frame.object());
        AI_Flow_StopTrack(4);
        return;
    }
    if (a == b && a == kIdle)
    {
        SetState(manager, kInProgress);
    }
    std::int32_t life = 0;
    std::int32_t able = 0;
    camera::fn_GetInt500(kMainActor, &life);
    if (life > 0)
    {
        Talvan::fn_CanTakeCheckpoint(kMainActor, &able);
    }
    if (life <= 0 || !able)
    {
        SetState(manager, kRefused);
        *refused = 1;
        return;
    }
    AI_Instance* universe = GameStateOf(keys[kUniverse]);
    const std::int32_t world = Get(self, mk_CheckpointWorld);
    MakeWorldCurrent(universe, keys[kGlobal], world);
    const AI_Message notification = Notification(self, frame.self());
    AI_Msg_Broadcast(&notification);
    Set(universe, kLastCheckpoint, world);
    Set(universe, kCheckpointMap, Get(self, mk_Map));
    // The notification is handled a frame later, so the old records go before the objects save
    // their state in answer; clearing after that would lose the new saves.
    if (Get(self, mi_ClearsRecords))
    {
        AI_InstRec_ClearAll();
    }
    Global::fn_SetStateValue(keys[kGlobal], kTakenStateValue);
    SetState(manager, kIdle);
    AI_Flow_StopTrack(4);
}

void fn_Sector_CheckpointRestore(ObjRef sector)
{
    KeyCache<3>& keys = Keys();
    Procedure frame(sector, kModel);
    AI_Instance* self = frame.instance();
    AI_Instance* universe = GameStateOf(keys[kUniverse]);
    if (!self)
    {
        return;
    }
    // Cleared even in a sector that does not take the restore, so a broadcast that switches it on
    // later does not start its entry action in bhv_Messages.
    Set(self, mi_EntryAtStart, 0);
    const std::int32_t map = Get(universe, kCurrentMap);
    if (!TakesRestore(self, universe, frame.self()))
    {
        return;
    }
    // A current map of 0 counts as not set yet; any other value stays, even if this sector names a
    // different map.
    if (map == 0)
    {
        Set(universe, kCurrentMap, Get(self, mk_Map));
        Set(universe, kFirstMap, Get(self, mk_Map));
    }
    // Has to follow TakesRestore, which compares the old value: written earlier, the sector would
    // match itself and pass whenever the restore is not taken.
    Set(universe, kLastCheckpoint, Get(self, mk_CheckpointWorld));
    Set(universe, kCheckpointMap, Get(self, mk_Map));
    Set(universe, kCheckpointValue, Get(self, mi_RestoreValue));
    PlaceMainActor(self, frame.self());
    fn_Sector_PlayMusicAndText(frame.self());
    VCR_Manager::fn_RaiseRewindHold(keys[kRewindManager], kRewindLimit);
    // Read again because map still holds 0 when the current map was filled in above.
    if (Get(universe, kCurrentMap) != kNoFadeMap)
    {
        GFX_StartScreenFade(0, 0.0f, kFadeHold, kFadeOut);
        Global::fn_RequestControlLock(keys[kGlobal], kThreshold);
    }
    EquipSlotWeapon(self);
}

} // namespace scripts::Sector
