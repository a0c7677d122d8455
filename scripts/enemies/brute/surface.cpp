#include "scripts/enemies/brute/surface.h"

#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/enemies_fxburst.h"

namespace scripts::brute
{
namespace
{
void Emit(ObjRef actor, int k)
{
    const float f = HostileFloat(k);
    const MATH_Vector v{f, f, f};
    Enemies_FXBurst::fn_Emit(actor, v, v, v, v);
}

// The listed actor is the manager itself or the main actor; the type comes from data.
ObjRef Listed(ObjRef actor, int k)
{
    return k % 2 ? actor : kMainActor;
}

constexpr SurfaceRow kRows[] = {
    {"Enemies_FXBurst::fn_Emit", Emit},
    {"Actor_Manager::fn_AddActor",
     [](ObjRef actor, int k) { Actor_Manager::fn_AddActor(actor, HostileInt(k), Listed(actor, k)); }},
    {"Actor_Manager::fn_RemoveActor",
     [](ObjRef actor, int k) { Actor_Manager::fn_RemoveActor(actor, HostileInt(k), Listed(actor, k)); }},
    {"Actor_Manager::fn_GetActiveCount",
     [](ObjRef actor, int k)
     {
         std::int32_t count = 0;
         Actor_Manager::fn_GetActiveCount(actor, &count, HostileInt(k));
     }},
    {"Actor_Manager::fno_GetActiveActor",
     [](ObjRef actor, int k) { Actor_Manager::fno_GetActiveActor(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"Actor_Manager::fn_Reference_RemoveFromActor",
     [](ObjRef actor, int k) { Actor_Manager::fn_Reference_RemoveFromActor(actor, Listed(actor, k)); }},
    {"Actor_Manager::fn_Repulse_At",
     [](ObjRef actor, int k)
     {
         const float f = HostileFloat(k);
         Actor_Manager::fn_Repulse_At(actor, Listed(actor, k), MATH_Vector{f, f, f}, f, f, f, -f, f);
     }},
    {"Actor_Manager::fn_QueryAroundPosition",
     [](ObjRef actor, int k)
     {
         const float f = HostileFloat(k);
         AI_Message query{};
         query.id = HostileInt(k);
         ObjRef out = kNoObject;
         Actor_Manager::fn_QueryAroundPosition(actor, &out, HostileInt(k), Listed(actor, k), MATH_Vector{f, f, f},
                                               Listed(actor, k + 1), MATH_Vector{f, 0.0f, f}, f, f, query, k % 2,
                                               k % 3 == 0);
     }},
    {"Actor_Manager::fn_QueryAroundActor",
     [](ObjRef actor, int k)
     {
         const float f = HostileFloat(k);
         AI_Message query{};
         query.id = HostileInt(k);
         ObjRef out = kNoObject;
         Actor_Manager::fn_QueryAroundActor(actor, &out, HostileInt(k), Listed(actor, k), kNoObject,
                                            MATH_Vector{f, f, 0.0f}, f, f, query, k % 2, 0);
     }},
    {"Actor_Manager::fn_FindTouchingActor",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         Actor_Manager::fn_FindTouchingActor(actor, &out, HostileInt(k), Listed(actor, k), Listed(actor, k + 1),
                                             k % 2);
     }},
    {"Actor_Manager::fn_SendHitToActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Actor_Manager::fn_SendHitToActorsInVolume(actor, &out, Listed(actor, k), HostileInt(k));
     }},
    {"Actor_Manager::fn_PushActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Actor_Manager::fn_PushActorsInVolume(actor, &out, Listed(actor, k));
     }},
    {"Actor_Manager::fn_KillActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Actor_Manager::fn_KillActorsInVolume(actor, &out, Listed(actor, k));
     }},
    {"Actor_Manager::fn_SendTrapHitToActorsInVolume",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         Actor_Manager::fn_SendTrapHitToActorsInVolume(actor, &out, Listed(actor, k));
     }},
    {"Actor_Manager::fn_SavedValue_Restore", [](ObjRef actor, int) { Actor_Manager::fn_SavedValue_Restore(actor); }},
    {"Actor_Manager::fn_SavedValue_Store", [](ObjRef actor, int) { Actor_Manager::fn_SavedValue_Store(actor); }},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::brute
