#include "scripts/enemies/disciple/surface.h"

#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/disciple/disciple.h"

namespace scripts::disciple
{
namespace
{
using namespace scripts::coordination::surface_rows;
using namespace scripts::Disciple;

template <void (*F)(ObjRef, std::int32_t, std::int32_t)> void TwoInts(ObjRef actor, int k)
{
    F(actor, HostileInt(k), HostileInt(k + 1));
}
template <void (*F)(ObjRef, std::int32_t, std::int32_t, std::int32_t, std::int32_t)> void FourInts(ObjRef actor, int k)
{
    F(actor, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3));
}

constexpr SurfaceRow kRows[] = {
    {"Disciple::fn_Grid_RestoreCell", Plain<fn_Grid_RestoreCell>},
    {"Disciple::fn_Grid_MarkCell", Plain<fn_Grid_MarkCell>},
    {"Disciple::fn_Grid_UpdateOccupation", Plain<fn_Grid_UpdateOccupation>},
    {"Disciple::fn_Reaction_Slide",
     [](ObjRef a, int k)
     {
         fn_Reaction_Slide(a, HostileInt(k), HostileInt(k + 1), HostileVector(k), HostileFloat(k), HostileFloat(k + 1),
                           HostileFloat(k + 2));
     }},
    {"Disciple::fnb_IsObjectSlotSet", Ask<fnb_IsObjectSlotSet>},
    {"Disciple::fni_IsInRange",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         fni_IsInRange(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"Disciple::fn_ActorMode_Set", AtIndex<fn_ActorMode_Set>},
    {"Disciple::fn_Target_Set", WithObject<fn_Target_Set>},
    {"Disciple::fnb_ActorComm_Ask",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         fnb_ActorComm_Ask(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Disciple::fn_Action_Set", FourInts<fn_Action_Set>},
    {"Disciple::fn_Action_Transition", TwoInts<fn_Action_Transition>},
    {"Disciple::fn_Action_Remember", TwoInts<fn_Action_Remember>},
    {"Disciple::fn_Behavior_Switch",
     [](ObjRef a, int k) { fn_Behavior_Switch(a, k % 2 ? AI_Flow_GetTrackFunction(2) : nullptr); }},
    {"Disciple::fn_Sight_SetToward",
     [](ObjRef a, int k) { fn_Sight_SetToward(a, Other(a, k), HostileFloat(k), HostileInt(k)); }},
    {"Disciple::fn_Path_Find", [](ObjRef a, int k) { fn_Path_Find(a, HostileVector(k)); }},
    {"Disciple::fni_Path_CleanUp", AskIndex<std::int32_t, fni_Path_CleanUp>},
    {"Disciple::fn_Path_KeepOffWalls", AtIndex<fn_Path_KeepOffWalls>},
    {"Disciple::fn_Path_Follow", Plain<fn_Path_Follow>},
    {"Disciple::fni_Path_CanSkipPoint",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         fni_Path_CanSkipPoint(a, &out, HostileFloat(k));
     }},
    {"Disciple::fn_Navigation_GRID_WALL_Process", Plain<fn_Navigation_GRID_WALL_Process>},
    {"Disciple::fn_Self_Update", Plain<fn_Self_Update>},
    {"Disciple::fn_WeaponSlot_Release", TwoInts<fn_WeaponSlot_Release>},
    {"Disciple::fn_Setup_Remove", Plain<fn_Setup_Remove>},
};
} // namespace

Surface SurfaceTable()
{
    return kRows;
}

} // namespace scripts::disciple
