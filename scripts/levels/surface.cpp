#include "scripts/levels/surface.h"

#include "scripts/levels/levels.h"
#include "scripts/levels/sector.h"
#include "scripts/levels/sector_manager.h"

namespace scripts::levels
{
namespace
{
constexpr SurfaceRow kRows[] = {
    {"levels::fn_Memory_SetValue",
     [](ObjRef actor, int k) { fn_Memory_SetValue(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"levels::fn_Memory_SetVector",
     [](ObjRef actor, int k)
     {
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
         MATH_Vector out{};
         fn_Memory_GetVector(actor, &out, HostileInt(k));
     }},
    {"levels::fn_Sector_SwitchOn", [](ObjRef actor, int) { fn_Sector_SwitchOn(actor); }},
    {"levels::fn_Sector_SwitchOff", [](ObjRef actor, int) { fn_Sector_SwitchOff(actor); }},
    {"Sector_Manager::fn_AddIO", [](ObjRef actor, int k) { Sector_Manager::fn_AddIO(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_RemoveIO", [](ObjRef actor, int k) { Sector_Manager::fn_RemoveIO(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_AddZone", [](ObjRef actor, int k) { Sector_Manager::fn_AddZone(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_RemoveZone",
     [](ObjRef actor, int k) { Sector_Manager::fn_RemoveZone(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_AddGate", [](ObjRef actor, int k) { Sector_Manager::fn_AddGate(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_RemoveGate",
     [](ObjRef actor, int k) { Sector_Manager::fn_RemoveGate(actor, HostileInt(k)); }},
    {"Sector_Manager::fn_NotifyGates",
     [](ObjRef actor, int k) { Sector_Manager::fn_NotifyGates(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"Sector::fn_Sector_SaveState", [](ObjRef actor, int) { Sector::fn_Sector_SaveState(actor); }},
    {"Sector::fn_Sector_Restore", [](ObjRef actor, int) { Sector::fn_Sector_Restore(actor); }},
    {"Sector::fn_Sector_Announce", [](ObjRef actor, int) { Sector::fn_Sector_Announce(actor); }},
    {"Sector::fn_Sector_FindZoneActor",
     [](ObjRef actor, int)
     {
         ObjRef out = kNoObject;
         Sector::fn_Sector_FindZoneActor(actor, &out);
     }},
    {"Sector::fn_Sector_PlayMusicAndText", [](ObjRef actor, int) { Sector::fn_Sector_PlayMusicAndText(actor); }},
    {"levels::fn_SetAngleLimits",
     [](ObjRef actor, int k) { fn_SetAngleLimits(actor, HostileFloat(k), HostileFloat(k + 1)); }},
    {"levels::fn_SetAngleLimit", [](ObjRef actor, int k) { fn_SetAngleLimit(actor, HostileFloat(k)); }},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::levels
