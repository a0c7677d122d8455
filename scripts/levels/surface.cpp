/*
 * Lists the level scripts' procedures in one constant table, where a row pairs a printed name with
 * a function of the common shape (actor, k). The actor goes in as the object the procedure runs
 * for, and k selects the remaining arguments: numbers come from HostileInt and HostileFloat,
 * object references from Target. Procedures that answer through a pointer get a local variable to
 * write to, and the answer is dropped, so a row tells its caller nothing beyond the call having
 * returned. SurfaceTable hands the finished table out; nothing here runs a row by itself.
 */
#include "scripts/levels/surface.h"

#include "scripts/levels/caption_display.h"
#include "scripts/levels/gate.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/music_zone.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_checkpoint.h"
#include "scripts/levels/sector_manager.h"
#include "scripts/levels/sunkenhall400.h"

namespace scripts::levels
{
namespace
{
// A target reference: the actor, none or the main actor's slot.
ObjRef Target(ObjRef actor, int k)
{
    // The order fixes which k gives which reference: 0 the actor itself, 1 no object, 2 the main
    // actor, then round again.
    const ObjRef targets[] = {actor, kNoObject, kMainActor};
    // The cast to unsigned comes before the remainder, so a negative k still lands on an index
    // from 0 to 2. For example k = 4 gives index 1, no object, and k = -1 becomes 4294967295,
    // whose remainder is 0, the actor.
    return targets[static_cast<unsigned>(k) % 3];
}

// The gate is a template argument, not a parameter, so an instance for one gate keeps the plain
// (actor, k) shape that the table needs. The reference parameter requires a gate object with
// static storage, such as gates::kGate12.
template <const gates::Member& M> void Refresh(ObjRef actor, int)
{
    gates::fn_Gate_Refresh(M, actor);
}
// Makes two calls per run: one with a number near the gate's own base and one with the raw
// HostileInt value. The second call also moves on to the next target, so k = 1 tries no object
// first and the main actor after it.
template <const gates::Member& M> void Apply(ObjRef actor, int k)
{
    // A remainder keeps the sign of its left side in C++, so the offset runs from -15 to 15 and
    // the number passed lies between base + 85 and base + 115.
    gates::fn_Gate_Apply(M, actor, M.base + 100 + HostileInt(k) % 16, Target(actor, k));
    gates::fn_Gate_Apply(M, actor, HostileInt(k), Target(actor, k + 1));
}
// Unlike Apply, this makes a single call, so three consecutive values of k are needed to go
// through the three targets.
template <const gates::Member& M> void Activate(ObjRef actor, int k)
{
    gates::fn_Gate_ActivateTarget(M, actor, Target(actor, k));
}
template <const gates::Member& M> void Deactivate(ObjRef actor, int k)
{
    gates::fn_Gate_DeactivateTarget(M, actor, Target(actor, k));
}
// Takes no target and ignores k, so repeated runs differ only by the actor and by the state of the
// game.
template <const gates::Member& M> void MapListed(ObjRef actor, int)
{
    std::int32_t out = 0;
    gates::fn_Gate_IsCurrentMapListed(M, actor, &out);
}

// The names are plain text that the compiler does not compare with the function beside them, so a
// renamed procedure needs its string changed by hand. The gates do not have equal sets of rows:
// Gate12 has all five calls, Gate27 has no activate or deactivate, and Gate32 has just refresh and
// apply.
constexpr SurfaceRow kSurfaceRows[] = {
    {"gates::fn_Gate_Refresh (Gate12)", Refresh<gates::kGate12>},
    {"gates::fn_Gate_Apply (Gate12)", Apply<gates::kGate12>},
    {"gates::fn_Gate_ActivateTarget (Gate12)", Activate<gates::kGate12>},
    {"gates::fn_Gate_DeactivateTarget (Gate12)", Deactivate<gates::kGate12>},
    {"gates::fn_Gate_IsCurrentMapListed (Gate12)", MapListed<gates::kGate12>},
    {"gates::fn_Gate_Refresh (Gate27)", Refresh<gates::kGate27>},
    {"gates::fn_Gate_Apply (Gate27)", Apply<gates::kGate27>},
    {"gates::fn_Gate_IsCurrentMapListed (Gate27)", MapListed<gates::kGate27>},
    {"gates::fn_Gate_Refresh (Gate32)", Refresh<gates::kGate32>},
    {"gates::fn_Gate_Apply (Gate32)", Apply<gates::kGate32>},
    {"Caption_Display::fn_Caption_Show",
     [](ObjRef actor, int k) { Caption_Display::fn_Caption_Show(actor, HostileInt(k)); }},
    {"Caption_Display::fn_Caption_Hide", [](ObjRef actor, int) { Caption_Display::fn_Caption_Hide(actor); }},
    {"Caption_Display::fn_Caption_GetState",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         Caption_Display::fn_Caption_GetState(actor, &out);
     }},
    {"Caption_Display::fn_Caption_GetTextKey",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Caption_Display::fn_Caption_GetTextKey(actor, &out, HostileInt(k));
     }},
    {"Caption_Display::fn_Caption_NextLine", [](ObjRef actor, int) { Caption_Display::fn_Caption_NextLine(actor); }},
    {"levels::fn_IsCurrentWorldInRange",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The two bounds come from neighbouring values of k and are not sorted, so the window may
         // be empty or run backwards.
         fn_IsCurrentWorldInRange(actor, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"levels::fn_IsCurrentWorldFrom",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         fn_IsCurrentWorldFrom(actor, &out, HostileInt(k));
     }},
    {"levels::fn_Sector_HasSavedState",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         fn_Sector_HasSavedState(actor, &out);
     }},
    {"levels::fn_Memory_SetValue",
     [](ObjRef actor, int k) { fn_Memory_SetValue(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"levels::fn_Memory_SetVector",
     [](ObjRef actor, int k)
     {
         // One value fills all three components, so an unusual float reaches x, y and z in the
         // same call.
         const float f = HostileFloat(k);
         fn_Memory_SetVector(actor, HostileInt(k), {f, f, f});
     }},
    {"levels::fn_Memory_GetValue",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         fn_Memory_GetValue(actor, &out, HostileInt(k));
     }},
    {"levels::fn_Memory_GetVector",
     [](ObjRef actor, int k)
     {
         // The braces zero the vector, so it holds defined values even if the procedure returns
         // without writing to it.
         MATH_Vector out{};
         fn_Memory_GetVector(actor, &out, HostileInt(k));
     }},
    {"levels::fn_Sector_SwitchOn", [](ObjRef actor, int) { fn_Sector_SwitchOn(actor); }},
    {"levels::fn_Sector_SwitchOff", [](ObjRef actor, int) { fn_Sector_SwitchOff(actor); }},
    {"Sector_Manager::fn_AddIO", [](ObjRef actor, int k) { Sector_Manager::fn_AddIO(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_RemoveIO", [](ObjRef actor, int k) { Sector_Manager::fn_RemoveIO(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_AddZone", [](ObjRef actor, int k) { Sector_Manager::fn_AddZone(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_RemoveZone", [](ObjRef actor, int k) { Sector_Manager::fn_RemoveZone(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_AddGate", [](ObjRef actor, int k) { Sector_Manager::fn_AddGate(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_RemoveGate", [](ObjRef actor, int k) { Sector_Manager::fn_RemoveGate(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_NotifyGates",
     [](ObjRef actor, int k) { Sector_Manager::fn_NotifyGates(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"Sector::fn_Sector_SaveState", [](ObjRef actor, int) { Sector::fn_Sector_SaveState(actor); }},
    {"Sector::fn_Sector_Restore", [](ObjRef actor, int) { Sector::fn_Sector_Restore(actor); }},
    {"Sector::fn_Sector_Announce", [](ObjRef actor, int) { Sector::fn_Sector_Announce(actor); }},
    {"Sector::fn_Sector_FindZoneActor",
     [](ObjRef actor, int)
     {
         // Starts as no object rather than a plain number, since this procedure answers with an
         // object reference.
         ObjRef out = kNoObject;
         Sector::fn_Sector_FindZoneActor(actor, &out);
     }},
    {"Sector::fn_Sector_PlayMusicAndText", [](ObjRef actor, int) { Sector::fn_Sector_PlayMusicAndText(actor); }},
    {"Sector::fn_Sector_Checkpoint",
     [](ObjRef actor, int)
     {
         std::int32_t refused = 0;
         Sector::fn_Sector_Checkpoint(actor, &refused);
     }},
    {"Sector::fn_Sector_ProgressPoint", [](ObjRef actor, int) { Sector::fn_Sector_ProgressPoint(actor); }},
    {"Sector::fn_Sector_CheckpointRestore", [](ObjRef actor, int) { Sector::fn_Sector_CheckpointRestore(actor); }},
    {"Music_Zone::fn_MusicZone_Save", [](ObjRef actor, int) { Music_Zone::fn_MusicZone_Save(actor); }},
    {"Music_Zone::fn_MusicZone_Load", [](ObjRef actor, int) { Music_Zone::fn_MusicZone_Load(actor); }},
    {"Music_Zone::fn_MusicZone_AreLinksIdle",
     [](ObjRef actor, int)
     {
         std::int32_t out = 0;
         Music_Zone::fn_MusicZone_AreLinksIdle(actor, &out);
     }},
    {"SunkenHall400::fn_ContactController",
     [](ObjRef actor, int k) { SunkenHall400::fn_ContactController(actor, HostileInt(k)); }},
    {"SunkenHall400::fn_ContactExtraController",
     [](ObjRef actor, int k) { SunkenHall400::fn_ContactExtraController(actor, HostileInt(k)); }},
    {"SunkenHall400::fn_Contact_IsMade",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The actor is passed both as the running object and as the first reference. The second
         // reference alternates: odd k gives the actor again, even k gives no object. A negative
         // odd k has remainder -1, which still counts as true.
         SunkenHall400::fn_Contact_IsMade(actor, &out, actor, k % 2 ? actor : kNoObject, HostileInt(k));
     }},
    {"SunkenHall400::fn_Contact_SendFinaleMessages",
     [](ObjRef actor, int) { SunkenHall400::fn_Contact_SendFinaleMessages(actor); }},
    {"SunkenHall400::fn_Contact_WakeFinaleObjects",
     [](ObjRef actor, int) { SunkenHall400::fn_Contact_WakeFinaleObjects(actor); }},
    {"SunkenHall400::fn_Contact_PlaceObjects",
     [](ObjRef actor, int) { SunkenHall400::fn_Contact_PlaceObjects(actor); }},
    {"SunkenHall400::fn_Contact_Save", [](ObjRef actor, int) { SunkenHall400::fn_Contact_Save(actor); }},
    {"SunkenHall400::fn_Contact_Load", [](ObjRef actor, int) { SunkenHall400::fn_Contact_Load(actor); }},
    {"levels::fn_Cinematic_Begin", [](ObjRef actor, int) { fn_Cinematic_Begin(actor); }},
    {"levels::fn_SetAngleLimits",
     [](ObjRef actor, int k) { fn_SetAngleLimits(actor, HostileFloat(k), HostileFloat(k + 1)); }},
    {"levels::fn_SetAngleLimit", [](ObjRef actor, int k) { fn_SetAngleLimit(actor, HostileFloat(k)); }},
    {"levels::fn_SpawnChannelShapes", [](ObjRef actor, int) { fn_SpawnChannelShapes(actor); }},
    {"levels::fn_SetupAttackFromActionBits",
     [](ObjRef actor, int k) { fn_SetupAttackFromActionBits(actor, HostileInt(k)); }},
};
} // namespace

// The table has static storage, so what the caller receives may refer to the rows for as long as
// the program runs.
Surface SurfaceTable()
{
    return kSurfaceRows;
}

} // namespace scripts::levels
