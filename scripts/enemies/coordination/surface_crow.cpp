// The surface of the crows and their flock manager: the procedures the crows call on their manager, the
// manager and the combat managers call on a crow, and the crows' master calls on the manager.
#include "scripts/enemies/coordination/surface.h"

#include "scripts/enemies/coordination/crow.h"
#include "scripts/enemies/coordination/crowmanager.h"
#include "scripts/enemies/coordination/surface_rows.h"

namespace scripts::coordination
{
namespace
{
using namespace surface_rows;

// F is a template argument rather than a run-time one, so each use makes its own plain function of
// an actor and an index, which is the shape a table row stores. A procedure whose signature
// differs from the one written here fails to compile. The vector is a temporary that lasts until F
// returns, so F must not keep its address.
template <void (*F)(ObjRef, const MATH_Vector&)> void WithVector(ObjRef actor, int k)
{
    F(actor, HostileVector(k));
}

// A flock question about another actor and a list (1 the free crows, any other the flock).
template <void (*F)(ObjRef, MATH_Vector*, ObjRef, std::int32_t)> void FlockVector(ObjRef actor, int k)
{
    // Starts from a value-initialised vector, so a procedure that returns early without writing
    // leaves a defined value behind. The result is dropped when the wrapper returns.
    MATH_Vector out{};
    // The list number is passed on as it comes, so F also gets values other than 1 and has to
    // treat them as the flock. The other actor and the list number share the index k, which means
    // a given k gives one fixed pairing.
    F(actor, &out, Other(actor, k), HostileInt(k));
}

// A request from data: the word and its first integer.
template <void (*F)(ObjRef, AI_Message*, const AI_Message&)> void Answer(ObjRef actor, int k)
{
    // The braces matter because only four fields are filled in below; the remaining ones keep
    // their initial values instead of holding leftover stack contents.
    AI_Message request{};
    request.id = HostileInt(k);
    // Taken one index further than the word, so the two integers are not simply the same draw.
    // With k = 2 the word comes from index 2 and this one from index 3.
    request.i1 = HostileInt(k + 1);
    request.sender = Other(actor, k);
    request.vec1 = HostileVector(k);
    AI_Message out{};
    // Request and answer are two separate messages: F reads the first through a const reference
    // and writes the second, so filling in the answer cannot alter the request halfway through.
    F(actor, &out, request);
}

// For procedures that receive a message and give nothing back. Unlike the request wrapper above,
// it holds the message word constant and varies the contents.
template <void (*F)(ObjRef, const AI_Message&)> void Told(ObjRef actor, int k)
{
    AI_Message message{};
    // The same word for every k, so a procedure that branches on it takes the same branch each
    // time and only the fields below change what happens.
    message.id = 7;
    message.i1 = HostileInt(k);
    message.i2 = HostileInt(k + 1);
    message.f1 = HostileFloat(k);
    message.vec1 = HostileVector(k);
    message.sender = Other(actor, k);
    // Uses the next index, so the sender and the object are looked up separately. For k = 0 the
    // sender comes from index 0 and the object from index 1.
    message.object = Other(actor, k + 1);
    F(actor, message);
}

// Pairs a procedure's name with a function that calls it with arguments made from one index.
// Common signatures use a shared wrapper; the others spell the call out in a lambda, which must
// stay without captures to convert to a plain function pointer. The compiler does not compare the
// text with the procedure named beside it, so both have to be changed together when a procedure is
// renamed.
constexpr SurfaceRow kCrowRows[] = {
    {"Crow::fn_SetManager", WithObject<Crow::fn_SetManager>},
    {"Crow::fn_SetMaster", WithObject<Crow::fn_SetMaster>},
    {"Crow::fn_SetLeader", AtIndex<Crow::fn_SetLeader>},
    {"Crow::fn_SetSpawnPosition", WithVector<Crow::fn_SetSpawnPosition>},
    {"Crow::fn_SetDestination", WithVector<Crow::fn_SetDestination>},
    {"Crow::fn_SetLocation", WithObject<Crow::fn_SetLocation>},
    {"Crow::fn_Attack_Done", AtIndex<Crow::fn_Attack_Done>},
    {"Crow::fn_Reference_Remove", WithObject<Crow::fn_Reference_Remove>},
    {"Crow::fnv_GetChannelPosition", AskOf<MATH_Vector, Crow::fnv_GetChannelPosition>},
    {"Crow::fni_GetInfo", AskIndex<std::int32_t, Crow::fni_GetInfo>},
    {"Crow::fn_Grid_MarkCell", Plain<Crow::fn_Grid_MarkCell>},
    {"Crow::fn_Grid_ClearCell", Plain<Crow::fn_Grid_ClearCell>},
    {"Crow::fn_StorePose", Plain<Crow::fn_StorePose>},
    {"Crow::fn_TakeOff", Plain<Crow::fn_TakeOff>},
    {"Crow::fn_FlockFlight", Plain<Crow::fn_FlockFlight>},
    {"Crow::fn_Attack", Plain<Crow::fn_Attack>},
    {"Crow::fn_Die", Plain<Crow::fn_Die>},
    {"Crow::fn_Life_Setup", Plain<Crow::fn_Life_Setup>},
    {"Crow::fn_Life_Activate", Plain<Crow::fn_Life_Activate>},
    {"Crow::fn_Life_Die", Plain<Crow::fn_Life_Die>},
    {"Crow::fn_Life_Remove", Plain<Crow::fn_Life_Remove>},
    {"Crow::fn_Life_Init", Plain<Crow::fn_Life_Init>},
    {"Crow::fn_Msg_Hit",
     [](ObjRef actor, int k)
     {
         // Only the sender and two integers are set for a hit; the word and the vectors keep their
         // initial values.
         AI_Message hit{};
         hit.sender = Other(actor, k);
         hit.i1 = HostileInt(k);
         hit.i2 = HostileInt(k + 1);
         std::int32_t out = 0;
         Crow::fn_Msg_Hit(actor, &out, hit);
     }},
    {"Crow::fn_SetTarget", WithObject<Crow::fn_SetTarget>},
    {"Crow::fn_SetSteerTarget", WithVector<Crow::fn_SetSteerTarget>},
    {"Crow::fnv_Steer",
     [](ObjRef actor, int k)
     {
         // Needs a named variable because the procedure takes the velocity by pointer and may
         // write through it. It comes from index k + 1, while the other vector comes from k. The
         // pointer is valid only for the length of the call.
         MATH_Vector velocity = HostileVector(k + 1);
         MATH_Vector out{};
         Crow::fnv_Steer(actor, &out, HostileVector(k), &velocity);
     }},
    {"Crow::fn_UpdateFlapFrequency", Plain<Crow::fn_UpdateFlapFrequency>},
    {"Crow::fnv_GetSlotCentre", AskOf<MATH_Vector, Crow::fnv_GetSlotCentre>},
    {"Crow::fn_GoToSlot", Plain<Crow::fn_GoToSlot>},
    {"Crow::fnv_GetStrikePosition", AskOf<MATH_Vector, Crow::fnv_GetStrikePosition>},
    {"Crow::fnm_ActorComm_Queries", Answer<Crow::fnm_ActorComm_Queries>},
    {"Crow::fnm_ActorComm_State", Answer<Crow::fnm_ActorComm_State>},
    {"Crow::fnm_ActorComm_Answer", Answer<Crow::fnm_ActorComm_Answer>},
    {"Crow::fni_MainActor_AskValue",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The question and its argument come from neighbouring indices, so the argument is not
         // tied to being equal to the question.
         Crow::fni_MainActor_AskValue(actor, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Crow::fn_SendHurt",
     [](ObjRef actor, int k)
     {
         // One integer fills seven parameters in a row, so within a single call those seven are
         // equal and only a change of k moves them, together.
         const std::int32_t v = HostileInt(k);
         Crow::fn_SendHurt(actor, Other(actor, k), v, v, v, v, v, v, v, HostileVector(k), HostileVector(k + 1),
                           HostileFloat(k));
     }},
    {"Crow::fn_Msg_Cinematic", Told<Crow::fn_Msg_Cinematic>},
    {"Crow::fn_Cinematic_Setup", Told<Crow::fn_Cinematic_Setup>},
    {"Crow::fni_Cinematic_CanStart", Ask<Crow::fni_Cinematic_CanStart>},
    {"Crow::fn_Cinematic_Start", Plain<Crow::fn_Cinematic_Start>},
    {"Crow::fn_Cinematic_End", AtIndex<Crow::fn_Cinematic_End>},
    {"CrowManager::fnv_GetFlockSeparation", FlockVector<CrowManager::fnv_GetFlockSeparation>},
    {"CrowManager::fnv_GetFlockCohesion", FlockVector<CrowManager::fnv_GetFlockCohesion>},
    {"CrowManager::fnv_GetFlockAlignment", FlockVector<CrowManager::fnv_GetFlockAlignment>},
    {"CrowManager::fnv_GetFlockSteering", FlockVector<CrowManager::fnv_GetFlockSteering>},
    {"CrowManager::fn_Path_Find",
     [](ObjRef actor, int k) { CrowManager::fn_Path_Find(actor, Other(actor, k), HostileVector(k)); }},
    {"CrowManager::fn_Path_Simplify",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         CrowManager::fn_Path_Simplify(actor, &out, HostileInt(k));
     }},
    {"CrowManager::fn_FollowPath", WithObject<CrowManager::fn_FollowPath>},
    {"CrowManager::fn_Child_Remove", WithObject<CrowManager::fn_Child_Remove>},
    {"CrowManager::fn_Msg_ChildActorKilled", WithObject<CrowManager::fn_Msg_ChildActorKilled>},
    {"CrowManager::fn_Child_RemoveReference", WithObject<CrowManager::fn_Child_RemoveReference>},
    {"CrowManager::fn_Child_Activate", WithObject<CrowManager::fn_Child_Activate>},
    {"CrowManager::fn_Child_Am_I_Leader",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         CrowManager::fn_Child_Am_I_Leader(actor, &out, Other(actor, k));
     }},
    {"CrowManager::fn_FreeCrow_Remove", WithObject<CrowManager::fn_FreeCrow_Remove>},
    {"CrowManager::fn_FreeCrow_Arrived", WithObject<CrowManager::fn_FreeCrow_Arrived>},
    {"CrowManager::fni_GetChildrenLaunched", Ask<CrowManager::fni_GetChildrenLaunched>},
    {"CrowManager::fni_GetAttackActive", Ask<CrowManager::fni_GetAttackActive>},
    {"CrowManager::fni_GetActorInfo", Ask<CrowManager::fni_GetActorInfo>},
    {"CrowManager::fn_Reset", Plain<CrowManager::fn_Reset>},
    {"CrowManager::fn_Slot_Release", WithObject<CrowManager::fn_Slot_Release>},
    {"CrowManager::fni_AllSlotsReleased", Ask<CrowManager::fni_AllSlotsReleased>},
    {"CrowManager::fnv_GetFlockCentre",
     [](ObjRef actor, int k)
     {
         MATH_Vector out{};
         // The selector goes in unfiltered, as it does in the flock questions, so the procedure
         // itself has to settle what an unexpected number means.
         CrowManager::fnv_GetFlockCentre(actor, &out, HostileInt(k));
     }},
    {"CrowManager::fni_CanAttack", Ask<CrowManager::fni_CanAttack>},
    {"CrowManager::fni_HasTarget", Ask<CrowManager::fni_HasTarget>},
    {"CrowManager::fn_SetAttackActive", AtIndex<CrowManager::fn_SetAttackActive>},
};
} // namespace

// The table sits in an unnamed namespace, so this function is how other source files reach it. The
// array has static storage, which keeps the rows alive after the return. A row added to the array
// needs no change here.
Surface CrowSurfaceTable()
{
    return kCrowRows;
}

} // namespace scripts::coordination
