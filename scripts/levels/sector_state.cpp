// The sector's saved state, its announcement, its zone actor, its music and text, and its switches.
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolframe.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aicolzonetests.h"
#include "engine/ai/natives/aisound.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/caption_display.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sector_vars.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/objects/savedrecord.h"

namespace scripts::Sector
{
namespace
{
// These bits share one saved value with the state flags below, so 4, 8, 0x1000 and 0x2000 must
// stay distinct. A sector that is on, a member and triggered saves 4 + 0x1000 + 8 = 0x100C.
constexpr std::int32_t kSavedOn = 4;
constexpr std::int32_t kSavedMember = 0x1000;
// Copied at the same bit positions as in mi_StateFlags, so saving and restoring need a mask but no
// shift.
constexpr std::int32_t kSavedFlags = kUsedUp | kTriggered;
// The most objects the zone-actor search looks at.
constexpr std::uint32_t kZoneObjects = 5;
// Zone 2's user byte of a trap: no actor either.
constexpr std::int32_t kTrapZoneByte = 8;

// Writes wanted and actual membership as equal, so bhv_SyncMembership finds nothing to do
// afterwards. The caller must therefore call the sector manager itself.
void SetMembership(AI_Instance* self, std::int32_t on)
{
    Set(self, mi_OnFlag, on);
    Set(self, mi_WantedMember, on);
    Set(self, mi_ActualMember, on);
}
} // namespace

// Writes a record only for a sector that has an owner key and no IO id. One with an IO id asks the
// IO manager in fn_Sector_Restore instead of reading a record.
void fn_Sector_SaveState(ObjRef sector)
{
    Procedure frame(sector, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t owner = Get(self, mk_owner);
    if (!self || owner == objects::kNone || Get(self, mi_IOId) != objects::kNone)
    {
        return;
    }
    objects::SavedState state;
    state.hasValue = true;
    // Takes the wanted membership, not the actual one, so a change that has not been synced yet is
    // saved as well.
    state.value = (Get(self, mi_OnFlag) ? kSavedOn : 0) | (Get(self, mi_WantedMember) == 1 ? kSavedMember : 0) |
                  (Get(self, mi_StateFlags) & kSavedFlags);
    objects::SaveRecord(owner, "", state);
}

// Either sends a request to the IO manager or reads the sector's own record, depending on mi_IOId.
void fn_Sector_Restore(ObjRef sector)
{
    Procedure frame(sector, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    if (Get(self, mi_IOId) != objects::kNone)
    {
        fn_Sector_Announce(sector);
        return;
    }
    objects::SavedState state;
    const objects::LoadResult result = objects::LoadRecord(
        Get(self, mk_owner),
        "Sector: The Owner's Key is not set. The sector status will act as if it was the first time", &state);
    // Without a usable record the variables keep the values they had, and bhv_Start goes on from
    // those.
    if (result != objects::LoadResult::Restored || !state.hasValue)
    {
        return;
    }
    Set(self, mi_OnFlag, (state.value & kSavedOn) ? 1 : 0);
    const std::int32_t member = (state.value & kSavedMember) ? 1 : 0;
    Set(self, mi_WantedMember, member);
    if (member)
    {
        // The manager is told here and mi_ActualMember is set below, so a later sync does not add
        // the restored sector again.
        Sector_Manager::fn_AddZone(Sector_Manager::Object(), frame.self());
    }
    Set(self, mi_ActualMember, member);
    // Replaces just the two saved flags and keeps the other bits. With flags 0x11 and a saved
    // 0x100C, the result is 0x11 | 8 = 0x19.
    Set(self, mi_StateFlags, (Get(self, mi_StateFlags) & ~kSavedFlags) | (state.value & kSavedFlags));
}

void fn_Sector_Announce(ObjRef sector)
{
    Procedure frame(sector, kModel);
    const std::int32_t id = Get(frame.instance(), mi_IOId);
    if (!frame.instance() || id == objects::kNone)
    {
        return;
    }
    // The id travels in the event message, which goes to the IO manager after kSectorRequestDelay
    // rather than at once.
    const AI_Message message = objects::EventMessage(frame.self(), objects::kEventRequest, id);
    AI_Msg_SendDelayed(ObjectOf(IO_Manager::Object()), &message, objects::kSectorRequestDelay);
}

// Gives the first object in the zone that is neither a sector nor a trap, in the order the
// collision query returns them. The out value stays kNoObject when none fits.
void fn_Sector_FindZoneActor(ObjRef sector, ObjRef* out)
{
    Procedure frame(sector, kModel);
    *out = kNoObject;
    if (!frame.instance())
    {
        return;
    }
    // One place more than the examined five tells that more objects touch the zone.
    std::uint32_t array[2 + kZoneObjects] = {kZoneObjects + 1};
    const std::int32_t found =
        AI_Col_CollectObjectsInZone(frame.object(), {array + 1, kZoneObjects + 1}, kZone, kZone, 0, 0, 0);
    // With six found the hook runs, yet the search goes on with the first five.
    if (found > static_cast<std::int32_t>(kZoneObjects))
    {
        Diag_Hook("Array out of bound");
    }
    // The first array place holds the capacity, so the object references start at index 1.
    for (std::int32_t i = 0; i < found && i < static_cast<std::int32_t>(kZoneObjects); ++i)
    {
        OBJ_GameObject* object = ObjectOf(array[1 + i]);
        const std::int32_t byte = AI_Col_GetZoneUserByte(object, kZone);
        if (object && byte != kSectorZoneByte && byte != kTrapZoneByte)
        {
            *out = RefOf(object);
            return;
        }
    }
}

// Sends a request for each of the six rows, with row r pairing a number and a sound event, then
// shows the caption for mi_TextId.
void fn_Sector_PlayMusicAndText(ObjRef sector)
{
    static KeyCache keys({KeySpec{type::Object, Caption_Display::kObjectKey}});
    keys.Refresh();
    Procedure frame(sector, kModel);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    for (std::uint32_t r = 0; r < kMusicRows; ++r)
    {
        AI_Snd_MusicRequest(frame.object(), GetAt(self, mai_MusicRows, r), GetAt(self, mas_MusicEvents, r));
    }
    Caption_Display::fn_Caption_Show(keys[0], Get(self, mi_TextId));
}

} // namespace scripts::Sector

namespace scripts::levels
{

// Takes effect at once instead of waiting for the membership sync. The sunken hall calls it when a
// contact's mover is released.
void fn_Sector_SwitchOn(ObjRef sector)
{
    Procedure frame(sector, Sector::kModel);
    if (frame.instance())
    {
        Sector::SetMembership(frame.instance(), 1);
        Sector_Manager::fn_AddZone(Sector_Manager::Object(), frame.self());
    }
}

// The counterpart of fn_Sector_SwitchOn. It leaves mi_StateFlags alone, so a used-up or triggered
// sector stays so.
void fn_Sector_SwitchOff(ObjRef sector)
{
    Procedure frame(sector, Sector::kModel);
    if (frame.instance())
    {
        Sector::SetMembership(frame.instance(), 0);
        Sector_Manager::fn_RemoveZone(Sector_Manager::Object(), frame.self());
    }
}

} // namespace scripts::levels
