// The surface of the level objects that serve the enemies (spawners, cinematic links, jump zones, the
// dialog manager and its sets, the network holders) and of the pursuer's two helpers they use.
#include "scripts/enemies/coordination/surface.h"

#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/dialogset.h"
#include "scripts/enemies/coordination/enemies_cinematiclink.h"
#include "scripts/enemies/coordination/enemies_spawner.h"
#include "scripts/enemies/coordination/jumpzone.h"
#include "scripts/enemies/coordination/netmanager.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/pursuer/curve.h"
#include "scripts/enemies/pursuer/morvek_message.h"

namespace scripts::coordination
{
namespace
{
using namespace surface_rows;

namespace S = Enemies_Spawner;
namespace L = Enemies_CinematicLink;
namespace J = JumpZone;
namespace D = DialogManager;

// The rows keep the full class name in their text while the calls use the short aliases S, L, J
// and D, so the alias letters do not show up in the names a caller sees. DialogSet, Morvek and
// NetManager have no alias and are written out. Rows run independently: a result obtained in one
// is not carried into another, so each procedure has to work from the actor's own state and the
// arguments made here.
constexpr SurfaceRow kLevelobjectsRows[] = {
    {"Enemies_Spawner::fn_Generation_Start", Plain<S::fn_Generation_Start>},
    {"Enemies_Spawner::fn_Generation_Stop", Plain<S::fn_Generation_Stop>},
    {"Enemies_Spawner::MemSave", Plain<S::MemSave>},
    {"Enemies_Spawner::MemLoad", Plain<S::MemLoad>},
    {"Enemies_Spawner::fn_Reset", Plain<S::fn_Reset>},
    {"Enemies_Spawner::fn_References_Release", Plain<S::fn_References_Release>},
    {"Enemies_Spawner::fn_Children_Dismiss", Plain<S::fn_Children_Dismiss>},
    {"Enemies_Spawner::fn_Children_ReleaseWaiting", Plain<S::fn_Children_ReleaseWaiting>},
    {"Enemies_Spawner::fni_GetTemplateCount",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // Both integers go in without a range check, so the procedure has to check them itself
         // before using either as an index.
         S::fni_GetTemplateCount(actor, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Enemies_Spawner::fni_IsActorEnabled",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The number comes straight from the index, negative or too large included if the helper
         // yields such a value; the answer is written to a local and dropped.
         S::fni_IsActorEnabled(actor, &out, HostileInt(k));
     }},
    {"Enemies_Spawner::fno_SelectWeapon",
     [](ObjRef actor, int k)
     {
         // Object results start as kNoObject rather than as a number, so a procedure that finds
         // nothing and leaves the output alone still yields a proper "no object" value.
         ObjRef out = kNoObject;
         S::fno_SelectWeapon(actor, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Enemies_Spawner::fn_Child_SendArrivalOrder",
     [](ObjRef actor, int k)
     {
         // Four object parameters are served by two lookups, the last pair repeating the first.
         // For k = 2 the objects come from indices 2, 3, 2 and 3, the integers from 2 to 5 and the
         // floats from 2 and 3. When the parameter list changes, check this order by hand, because
         // neighbouring integers can be swapped without a compile error.
         S::fn_Child_SendArrivalOrder(actor, Other(actor, k), HostileInt(k), Other(actor, k + 1), HostileInt(k + 1),
                                      HostileFloat(k), HostileInt(k + 2), HostileInt(k + 3), HostileFloat(k + 1),
                                      Other(actor, k), Other(actor, k + 1));
     }},
    {"Enemies_Spawner::fn_Child_SendManagerGo",
     [](ObjRef actor, int k) { S::fn_Child_SendManagerGo(actor, Other(actor, k), Other(actor, k + 1)); }},
    {"Enemies_Spawner::fn_Child_Add", WithObject<S::fn_Child_Add>},
    {"Enemies_Spawner::fn_Child_AddReference", WithObject<S::fn_Child_AddReference>},
    {"Enemies_Spawner::fn_Child_Activate", WithObject<S::fn_Child_Activate>},
    {"Enemies_Spawner::fn_Child_Remove", WithObject<S::fn_Child_Remove>},
    {"Enemies_Spawner::fn_Child_RemoveReference", WithObject<S::fn_Child_RemoveReference>},
    {"Enemies_Spawner::fn_Msg_ChildActorKilled", WithObject<S::fn_Msg_ChildActorKilled>},
    {"Enemies_Spawner::fn_KillThresholds_Check", Plain<S::fn_KillThresholds_Check>},
    {"Enemies_Spawner::fn_NotifyAllDead", Plain<S::fn_NotifyAllDead>},
    {"Enemies_Spawner::fni_GetDeadCount", Ask<S::fni_GetDeadCount>},
    {"Enemies_Spawner::fni_GetChildCount", Ask<S::fni_GetChildCount>},
    {"Enemies_Spawner::fni_HasNoChild", Ask<S::fni_HasNoChild>},
    {"Enemies_Spawner::fn_Slot_SetFlag", WithObject<S::fn_Slot_SetFlag>},
    {"Enemies_Spawner::fni_IsIdle", Ask<S::fni_IsIdle>},
    {"Enemies_Spawner::fn_RequestActor",
     [](ObjRef actor, int k) { S::fn_RequestActor(actor, HostileInt(k), HostileInt(k + 1), Other(actor, k)); }},
    {"Enemies_Spawner::fn_Manager_Attach", Plain<S::fn_Manager_Attach>},
    {"Enemies_Spawner::fn_Manager_RequestGeneration",
     [](ObjRef actor, int k)
     {
         // Receives the procedure's output, which starts at 0 and is not looked at afterwards; the
         // row makes the request and does nothing further with the reply.
         std::int32_t refused = 0;
         S::fn_Manager_RequestGeneration(actor, &refused, HostileInt(k));
     }},
    {"Enemies_Spawner::fni_Manager_GetAvailable", Ask<S::fni_Manager_GetAvailable>},
    {"Enemies_Spawner::fni_IsManagerReady", Ask<S::fni_IsManagerReady>},
    {"Enemies_CinematicLink::fn_Setup", Plain<L::fn_Setup>},
    {"Enemies_CinematicLink::fn_Play", Plain<L::fn_Play>},
    {"Enemies_CinematicLink::fn_End", Plain<L::fn_End>},
    {"Enemies_CinematicLink::fn_Release", Plain<L::fn_Release>},
    {"Enemies_CinematicLink::fni_IsEnded", Ask<L::fni_IsEnded>},
    {"JumpZone::fn_iSelectJumpZoneForObject",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The two objects are looked up at neighbouring indices. Their order matters to the
         // procedure, and since both are plain object references the compiler would not notice a
         // swap.
         J::fn_iSelectJumpZoneForObject(actor, &out, Other(actor, k), Other(actor, k + 1));
     }},
    {"JumpZone::fni_Zone_IsFree", AskIndex<std::int32_t, J::fni_Zone_IsFree>},
    {"JumpZone::fn_Jump_Start", AtIndex<J::fn_Jump_Start>},
    {"JumpZone::fn_Jump_SetStartPoint",
     [](ObjRef actor, int k) { J::fn_Jump_SetStartPoint(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"JumpZone::fn_Jump_SetTotalTime",
     [](ObjRef actor, int k) { J::fn_Jump_SetTotalTime(actor, HostileInt(k), HostileFloat(k)); }},
    {"JumpZone::fnf_Jump_GetTotalTime", AskIndex<float, J::fnf_Jump_GetTotalTime>},
    {"JumpZone::fn_vJump_Update", AskIndex<MATH_Vector, J::fn_vJump_Update>},
    {"JumpZone::fnf_Jump_GetProgress", AskIndex<float, J::fnf_Jump_GetProgress>},
    {"JumpZone::fnv_Jump_GetDirection", AskIndex<MATH_Vector, J::fnv_Jump_GetDirection>},
    {"JumpZone::fn_Jump_Release", AtIndex<J::fn_Jump_Release>},
    {"JumpZone::fn_Jump_Advance", AtIndex<J::fn_Jump_Advance>},
    {"JumpZone::fn_Track_Update", Plain<J::fn_Track_Update>},
    {"DialogManager::fn_DialogGeneric_RandomPlay",
     [](ObjRef actor, int k)
     {
         std::int32_t ticket = 0;
         // The value written to ticket ends with this call, so no later row can hand it back to
         // the manager.
         D::fn_DialogGeneric_RandomPlay(actor, &ticket, HostileInt(k), HostileInt(k + 1), Other(actor, k));
     }},
    {"DialogManager::fni_DialogGeneric_SpecificPlay",
     [](ObjRef actor, int k)
     {
         std::int32_t ticket = 0;
         // Takes one integer more than the random version above, at index k + 2, after the object.
         // The object itself still uses k.
         D::fni_DialogGeneric_SpecificPlay(actor, &ticket, HostileInt(k), HostileInt(k + 1), Other(actor, k),
                                           HostileInt(k + 2));
     }},
    {"DialogManager::fn_Dialog_Play",
     [](ObjRef actor, int k)
     {
         std::int32_t ok = 0;
         D::fn_Dialog_Play(actor, &ok, HostileInt(k), HostileInt(k + 1));
     }},
    {"DialogManager::fn_Dialog_OnSpeakerDone",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The integer is made from k and has no link to what the play rows returned, so the
         // procedure must also handle a number that matches nothing it has started.
         D::fn_Dialog_OnSpeakerDone(actor, &out, HostileInt(k), Other(actor, k));
     }},
    {"DialogManager::fn_Dialog_CheckChance",
     [](ObjRef actor, int k)
     {
         std::int32_t ok = 0;
         // Writes its verdict to a local that starts at 0, so a procedure that leaves early
         // without writing reads as a refusal.
         D::fn_Dialog_CheckChance(actor, &ok, HostileInt(k), HostileInt(k + 1));
     }},
    {"DialogManager::fni_Dialog_MainActorAllows", Ask<D::fni_Dialog_MainActorAllows>},
    {"DialogManager::fni_Ticket_Next", Ask<D::fni_Ticket_Next>},
    {"DialogManager::fn_Cooldown_Start",
     [](ObjRef actor, int k) { D::fn_Cooldown_Start(actor, HostileInt(k), HostileInt(k + 1)); }},
    {"DialogManager::fn_Cooldown_Update", Plain<D::fn_Cooldown_Update>},
    {"DialogManager::fn_MusicTimer_Update", Plain<D::fn_MusicTimer_Update>},
    {"DialogManager::fn_Music_RequestRow7", Plain<D::fn_Music_RequestRow7>},
    {"DialogManager::fn_Reset", Plain<D::fn_Reset>},
    {"DialogManager::fn_Bank_Clear", AtIndex<D::fn_Bank_Clear>},
    {"DialogManager::fn_Bank_SetEntry",
     [](ObjRef actor, int k)
     {
         // Reaches furthest along the integers, up to index k + 4, so HostileInt has to accept an
         // index that far beyond the row's own k. The last value is cast because the parameter is
         // unsigned: a negative number wraps modulo 2 to the power 32, so -1 arrives as
         // 4294967295.
         D::fn_Bank_SetEntry(actor, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3),
                             static_cast<std::uint32_t>(HostileInt(k + 4)));
     }},
    {"DialogManager::fn_Bank_Count", Plain<D::fn_Bank_Count>},
    {"DialogManager::fni_HasSounds", Ask<D::fni_HasSounds>},
    {"DialogManager::fn_ReadyFlag_Set", Plain<D::fn_ReadyFlag_Set>},
    {"DialogManager::fn_ReadyFlag_Clear", Plain<D::fn_ReadyFlag_Clear>},
    {"DialogManager::fni_Dialog_Row", AskIndex<std::int32_t, D::fni_Dialog_Row>},
    {"DialogSet::fn_Upload", Plain<DialogSet::fn_Upload>},
    {"Morvek::fn_ActorComm_MakeMessage",
     [](ObjRef actor, int k)
     {
         // The message is built in the caller's storage. It starts value-initialised, so fields
         // the procedure does not set keep defined values.
         AI_Message out{};
         Morvek::fn_ActorComm_MakeMessage(actor, &out, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Morvek::fnv_Bezier",
     [](ObjRef actor, int k)
     {
         MATH_Vector out{};
         // Built once and passed twice below, so two of the curve's three points coincide and the
         // third is a default vector.
         const MATH_Vector p{HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)};
         // The curve parameter is the float at index k, the same one that gives the point its
         // first component. It is not clamped to the range 0 to 1 here, so the procedure can be
         // asked for a position beyond the ends of the curve.
         Morvek::fnv_Bezier(actor, &out, HostileFloat(k), p, p, MATH_Vector{});
     }},
    {"NetManager::fni_Network_GetLinkCount",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The object handed over is whatever the index selects, not necessarily a node of this
         // network, so the procedure must be ready for one it does not know.
         NetManager::fni_Network_GetLinkCount(actor, &out, Other(actor, k));
     }},
    {"NetManager::fno_GetNextNode",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         // Node and integer share the index k, so a given node is paired with one fixed integer.
         NetManager::fno_GetNextNode(actor, &out, Other(actor, k), HostileInt(k));
     }},
    {"NetManager::fno_GetPreviousNode",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         NetManager::fno_GetPreviousNode(actor, &out, Other(actor, k));
     }},
    {"NetManager::fno_GetFarthestLinkedNode",
     [](ObjRef actor, int k)
     {
         ObjRef out = kNoObject;
         // The start node and the reference position are picked by the same k but by different
         // helpers, so the position need not lie anywhere near the node.
         NetManager::fno_GetFarthestLinkedNode(actor, &out, Other(actor, k), HostileVector(k));
     }},
    {"NetManager::fni_Network_GetLinkValue",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // Asks about a pair of nodes from indices k and k + 1; nothing here makes sure that the
         // two are linked, so the unlinked case has to give an answer too.
         NetManager::fni_Network_GetLinkValue(actor, &out, Other(actor, k), Other(actor, k + 1));
     }},
};
} // namespace

// Hands out the table that is otherwise private to this source file. The rows are constants with
// static storage, so the result stays usable for the whole run and does not depend on any actor
// existing.
Surface LevelObjectsSurfaceTable()
{
    return kLevelobjectsRows;
}

} // namespace scripts::coordination
