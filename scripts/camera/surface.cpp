/*
 * Gives a large set of script functions one common call shape, an actor and a number k, so that
 * they can be run from a table. The adapters build the arguments a function needs, mostly from k
 * through HostileInt, HostileFloat, HostileVector and Other, make the call and drop what comes
 * back. Templates cover signatures that recur, and named functions or captureless lambdas cover
 * the rest. The table pairs a printable name with an adapter, and SurfaceTable hands it out.
 * Nothing is checked or restored here, so changes a function makes to the game's state outlast its
 * row.
 */
#include "scripts/camera/surface.h"

#include "scripts/camera/anyobject.h"
#include "scripts/camera/attachmentholder.h"
#include "scripts/camera/cam_inserttrigger.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_zone.h"
#include "scripts/camera/cam_zone_alternate.h"
#include "scripts/camera/cam_zone_geometry.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_alternate.h"
#include "scripts/camera/camera_attackshake.h"
#include "scripts/camera/camera_driven.h"
#include "scripts/camera/camera_eventend.h"
#include "scripts/camera/camera_fightreaction.h"
#include "scripts/camera/camera_framing.h"
#include "scripts/camera/camera_freecam.h"
#include "scripts/camera/camera_freecam_geometry.h"
#include "scripts/camera/camera_idle.h"
#include "scripts/camera/camera_inserts.h"
#include "scripts/camera/camera_mainactor.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_place.h"
#include "scripts/camera/camera_place_candidates.h"
#include "scripts/camera/camera_place_fight.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_shake.h"
#include "scripts/camera/camera_sightescape.h"
#include "scripts/camera/camera_slowmotion.h"
#include "scripts/camera/camera_sound.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_state.h"
#include "scripts/camera/camera_transition.h"
#include "scripts/camera/camera_zoneeffects.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/camera/fx_ring.h"
#include "scripts/camera/global.h"
#include "scripts/camera/gridprobe.h"
#include "scripts/camera/menuingame.h"
#include "scripts/camera/menuingame_options.h"
#include "scripts/camera/vcr_manager.h"

namespace scripts::camera
{
namespace
{
// An object argument: the actor itself or the main actor.
ObjRef Other(ObjRef actor, int k)
{
    // An odd k gives the actor and an even k the main actor, so 0 gives kMainActor and 1 gives the
    // actor. The test is for a non-zero remainder, so a negative odd k, whose remainder is -1,
    // picks the actor too. Neighbouring numbers take opposite branches, which is how a row that
    // passes k and k + 1 gets one of each.
    return k % 2 ? actor : kMainActor;
}
// The function is a template argument and not a run-time one, so each instantiation keeps the bare
// (ObjRef, int) shape that a table entry needs. A function with another parameter list does not
// match F and fails to compile in the table.
template <void (*F)(ObjRef, std::int32_t*)> void AskRow(ObjRef actor, int)
{
    // Starting from 0 means that F never sees an indeterminate value, even if it reads the result
    // before writing it or returns without writing it.
    std::int32_t out = 0;
    F(actor, &out);
}
template <void (*F)(ObjRef, ObjRef*)> void ObjectAskRow(ObjRef actor, int)
{
    // Starts as kNoObject so that the handle is a defined "no object" value should F return
    // without setting it.
    ObjRef out = kNoObject;
    F(actor, &out);
}
// The number is left unnamed because F takes nothing but the actor. Calls with different k
// therefore pass the same argument, and can only differ through state that earlier calls have
// changed.
template <void (*F)(ObjRef)> void PlainRow(ObjRef actor, int)
{
    F(actor);
}
template <void (*F)(ObjRef, std::int32_t)> void ValueRow(ObjRef actor, int k)
{
    // F gets the value that HostileInt yields for k, not k itself, so a row number says nothing
    // directly about the argument.
    F(actor, HostileInt(k));
}
template <void (*F)(ObjRef, ObjRef)> void ObjectRow(ObjRef actor, int k)
{
    // With an odd k the actor is passed twice, as the object the function runs on and as its
    // argument, so the self-reference case is covered. With an even k the argument is the main
    // actor.
    F(actor, Other(actor, k));
}
template <void (*F)(ObjRef, ObjRef, std::int32_t)> void ObjectValueRow(ObjRef actor, int k)
{
    // One k settles both arguments. With k = 2 the call gets the main actor and HostileInt(2); the
    // pair of the actor and HostileInt(2) does not come up for that k.
    F(actor, Other(actor, k), HostileInt(k));
}
// The result pointer stands before the object here. Parameter order is part of F's type, so a
// function that takes the object first needs another adapter.
template <void (*F)(ObjRef, std::int32_t*, ObjRef)> void AskAboutRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    F(actor, &out, Other(actor, k));
}
// A function belongs here by its signature and not by its prefix: fn_AddToTotal and
// fn_SetRegistered use this row just as fnb_TestFlagA does, because they too write an integer
// result.
template <void (*F)(ObjRef, std::int32_t*, std::int32_t)> void AskValueRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    F(actor, &out, HostileInt(k));
}
template <void (*F)(ObjRef, ObjRef*, std::int32_t)> void ObjectAskValueRow(ObjRef actor, int k)
{
    // Same starting value as in ObjectAskRow, for the same reason: the handle is defined whether
    // or not F writes it.
    ObjRef out = kNoObject;
    F(actor, &out, HostileInt(k));
}
template <void (*F)(ObjRef, std::int32_t, ObjRef)> void ValueObjectRow(ObjRef actor, int k)
{
    // The integer comes before the object, the reverse of ObjectValueRow. Global's two player slot
    // setters have this order.
    F(actor, HostileInt(k), Other(actor, k));
}
template <void (*F)(ObjRef, std::int32_t, std::int32_t)> void ValuePairRow(ObjRef actor, int k)
{
    // The second integer is taken one index further on, so k = 3 passes HostileInt(3) and
    // HostileInt(4) and the two arguments are not tied to the same entry.
    F(actor, HostileInt(k), HostileInt(k + 1));
}
void GetZoneFromKeyRow(ObjRef actor, int k)
{
    ObjRef out = kNoObject;
    // The three key parts come from consecutive indices: k = 4 uses 4, 5 and 6. Moving to the next
    // k shifts the parts by one place instead of replacing all three.
    CAM_Manager::fno_GetZoneFromKey(actor, &out, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
}
void IsActiveForRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    // Has its own adapter because it takes both an object and an integer after the result, a shape
    // that neither AskAboutRow nor AskValueRow has.
    Cam_Zone::fnb_IsActiveFor(actor, &out, Other(actor, k), HostileInt(k));
}
void PlacementRow(ObjRef actor, int k)
{
    ObjRef out = kNoObject;
    fno_GetPlacementForActor(actor, &out, Other(actor, k));
}
void SetFovRow(ObjRef actor, int k)
{
    Camera::fn_SetFOV(actor, HostileFloat(k));
}
// Builds a vector from three consecutive floats, so k = 2 uses indices 2, 3 and 4. The vector for
// k + 1 then uses 3, 4 and 5 and shares two values with it, one place along. Indices must be three
// apart for two vectors to share no entry.
MATH_Vector HostileVector(int k)
{
    return {HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2)};
}
template <void (*F)(ObjRef, MATH_Vector*)> void VectorAskRow(ObjRef actor, int)
{
    // The empty braces initialise the vector, so F does not start from indeterminate components.
    MATH_Vector out{};
    F(actor, &out);
}
template <void (*F)(ObjRef, float*)> void FloatAskRow(ObjRef actor, int)
{
    float out = 0.0f;
    F(actor, &out);
}
void SetPositionRow(ObjRef actor, int k)
{
    Camera::fn_SetPosition(actor, HostileVector(k));
}
void TeleportRow(ObjRef actor, int k)
{
    MATH_Vector out{};
    // The destination is built in the call and is a separate object from the result, so writing to
    // the result cannot alter the destination while the function still needs it.
    Camera::fn_TeleportTo(actor, &out, HostileVector(k));
}
void SightAndUpRow(ObjRef actor, int k)
{
    // Both vectors are named locals because the function takes their addresses, which a temporary
    // could not give. They live until the call returns. Nothing here makes them unit length or
    // perpendicular to each other, and they share two of their values.
    MATH_Vector sight = HostileVector(k);
    MATH_Vector up = HostileVector(k + 1);
    Camera::fn_SetSightAndUp(actor, &sight, &up);
}
void TimeElapsedRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    // The two floats come from neighbouring indices and nothing puts them in order, so the first
    // may be larger than the second.
    Camera::fnb_Time_Elapsed(actor, &out, HostileFloat(k), HostileFloat(k + 1));
}
void ApplyTimeScaleRow(ObjRef actor, int k)
{
    Camera::fn_SlowMotion_ApplyTimeScale(actor, HostileFloat(k));
}
void TransitionStepRow(ObjRef actor, int k)
{
    std::int32_t done = 0;
    // The float uses k and the integer k + 1, so the two arguments are not drawn from the same
    // index.
    Camera::fn_Transition_Step(actor, &done, HostileFloat(k), HostileInt(k + 1));
}
void PlaySoundRow(ObjRef actor, int k)
{
    Camera::fn_Transition_PlaySound(actor, HostileInt(k));
}
void ShakeRow(ObjRef actor, int k)
{
    Camera::fn_Shake_Start(actor, HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2));
}
void ShakeExRow(ObjRef actor, int k)
{
    // The floats run over indices k to k + 4, while the integer in the middle goes back to k. With
    // k = 1 that means floats 1 to 5 and integer 1.
    Camera::fn_Shake_StartEx(actor, HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2), HostileInt(k),
                             HostileFloat(k + 3), HostileFloat(k + 4));
}
void AttackShakeRow(ObjRef actor, int k)
{
    // Only i1 is filled in below. The other fields keep the values the empty braces give them, so
    // the call depends on i1 and the separate integer alone.
    AI_Message message{};
    message.i1 = HostileInt(k);
    Camera::fn_AttackShake_FromMessage(actor, message, HostileInt(k + 1));
}
void SoundPlayRow(ObjRef actor, int k)
{
    // Integer and float share the index, so they advance together: integer 0 with float 0, then
    // integer 1 with float 1. Stepping k walks this diagonal and does not try each integer with
    // each float.
    Camera::fn_Sound_Play(actor, HostileInt(k), HostileFloat(k));
}
void PostEffectRow(ObjRef actor, int k)
{
    Camera::fn_PostEffect_Set(actor, HostileInt(k), HostileFloat(k));
}
void RumbleAddRow(ObjRef actor, int k)
{
    FX_Manager::fn_Rumble_Add(actor, HostileInt(k), HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2));
}
void HitRow(ObjRef actor, int k)
{
    // The two vectors overlap in two values, since the second starts one index after the first.
    FX_Manager::fn_Hit(actor, HostileVector(k), HostileVector(k + 1), HostileInt(k));
}
void CameraShakeRow(ObjRef actor, int k)
{
    // Six consecutive floats follow the object, so k = 0 uses indices 0 to 5. HostileFloat has to
    // accept an index of at least k + 5 for this row.
    FX_Manager::fn_Camera_Shake(actor, Other(actor, k), HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2),
                                HostileFloat(k + 3), HostileFloat(k + 4), HostileFloat(k + 5));
}
// Every message id the manager knows, each sub-command from 0 to 111, with hostile fields.
void FeedbackMessageRow(ObjRef actor, int k)
{
    // One call of this row makes 3 times 112, that is 336, calls of fn_HandleMessage, all with the
    // same k. Effects that a message starts are not cleared before the next message goes out.
    for (const std::int32_t id : {7, 8, 122})
    {
        // The bound is inclusive, so adding a sub-command above 111 to the manager means raising
        // it here too.
        for (std::int32_t sub = 0; sub <= 111; ++sub)
        {
            // Built anew for each sub-command, so nothing is carried over from the message before.
            // Between two passes only id and i1 differ.
            AI_Message message{};
            message.id = id;
            message.i1 = sub;
            message.i2 = HostileInt(k);
            // Sender and object use k and k + 1, so one is the actor and the other the main actor.
            // With k = 0 the sender is the main actor; with k = 1 the roles swap.
            message.sender = Other(actor, k);
            message.object = Other(actor, k + 1);
            message.vec1 = HostileVector(k);
            message.vec2 = HostileVector(k + 1);
            message.f1 = HostileFloat(k);
            message.f2 = HostileFloat(k + 1);
            FX_Manager::fn_HandleMessage(actor, message);
        }
    }
}
void ScaleKeysRow(ObjRef actor, int k)
{
    FX_Ring::fn_ScaleKeys(actor, HostileFloat(k));
}
// Serves both fn_StartInsertTrans and fn_StartInsertExit, which share this parameter list. The
// float and the first integer use the same index; the second integer is one further on.
template <void (*F)(ObjRef, ObjRef, float, std::int32_t, std::int32_t)> void InsertMoveRow(ObjRef actor, int k)
{
    F(actor, Other(actor, k), HostileFloat(k), HostileInt(k), HostileInt(k + 1));
}
void EndInsertOnCameraRow(ObjRef actor, int k)
{
    // The two objects take opposite branches of Other: k = 0 gives the main actor and then the
    // actor, and k = 1 gives them the other way round.
    Camera::fn_EndInsertOnCamera(actor, Other(actor, k), Other(actor, k + 1), HostileInt(k));
}
void PlayerHitRow(ObjRef actor, int k)
{
    Camera::fn_CC_OnPlayerHit(actor, Other(actor, k), HostileInt(k), HostileInt(k + 1));
}
void ScreenFadeRow(ObjRef actor, int k)
{
    // The first value is unsigned, so the cast is written out. A negative integer wraps modulo 2
    // to the power 32; -1, for example, becomes 4294967295.
    Camera::fn_ScreenFade(actor, static_cast<std::uint32_t>(HostileInt(k)), HostileFloat(k), HostileFloat(k + 1),
                          HostileFloat(k + 2));
}
void SetActorRow(ObjRef actor, int k)
{
    Cinematic::fn_SetActor(actor, Other(actor, k), HostileInt(k));
}
void ActorPlaceRow(ObjRef actor, int k)
{
    MATH_Vector out{};
    // The integer goes in as HostileInt yields it, with no limit to a number of places applied on
    // this side.
    Cinematic::fnv_GetActorPlacePosition(actor, &out, HostileInt(k));
}
void FastForwardRow(ObjRef actor, int k)
{
    Cinematic::fn_SetFastForward(actor, HostileFloat(k));
}
void SaveCinematicRow(ObjRef actor, int k)
{
    Cinematic::fn_SaveRecord(actor, HostileInt(k));
}
void TakeTriggerRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Cam_InsertTrigger::fnb_TakeTrigger(actor, &out, HostileInt(k));
}
void DelayElapsedRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Cam_InsertTrigger::fnb_DelayElapsed(actor, &out, HostileFloat(k));
}
void MatchMessageRow(ObjRef actor, int k)
{
    // Three fixed ids are followed by one taken from HostileInt. If that one happens to equal a
    // fixed id, the same message is simply matched twice.
    for (const std::int32_t id : {2, 213, 7, HostileInt(k)})
    {
        AI_Message message{};
        message.id = id;
        // This is the same value that the loop's last id has, so in the fourth pass id and i1 are
        // equal.
        message.i1 = HostileInt(k);
        message.i2 = HostileInt(k + 1);
        message.f1 = HostileFloat(k);
        message.sender = Other(actor, k);
        // Declared inside the loop so that each id starts from 0 and an answer to one id cannot
        // pass for the answer to the next.
        std::int32_t out = 0;
        Cam_InsertTrigger::fnb_MatchMessage(actor, &out, message, HostileInt(k + 2));
    }
}
void SetInsertTriggerRow(ObjRef actor, int k)
{
    // As in EndInsertOnCameraRow, the neighbouring indices give one actor and one main actor, in
    // an order that swaps with each step of k.
    Camera::fn_SetInsertTrigger(actor, Other(actor, k), Other(actor, k + 1), HostileInt(k));
}
void SetTriggerStateRow(ObjRef actor, int k)
{
    Cam_InsertTrigger::fn_SetState(actor, HostileInt(k));
}
void IdleExceedsRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Camera::fnb_IdleTimer_Exceeds(actor, &out, HostileFloat(k));
}
void HasMovedRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    // The four vectors start one index apart and so cover floats k to k + 5. Each repeats two
    // values of the one before it, which makes them differ by a shift and not in every number.
    Camera::fnb_HasMoved(actor, &out, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2),
                         HostileVector(k + 3));
}
void FreeToMoveRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Camera::fnb_IsFreeToMove(actor, &out, HostileVector(k), HostileVector(k + 1));
}
// Every request id from 0 to 1001 with hostile fields.
void ProcessRequestRow(ObjRef actor, int k)
{
    // One call of this row sends 1002 requests, and the state left by one request is what the next
    // one meets. The helpers are asked for indices up to k + 1001, and HostileVector reads two
    // floats beyond that, up to k + 1003.
    for (std::int32_t id = 0; id <= 1001; ++id)
    {
        // The values are given by position, so their order has to follow AI_Message's declaration,
        // with id last. Fields built from k + id change from request to request, while those built
        // from k or k + 1 stay the same through the loop. The first field alternates: with k = 0,
        // even ids carry the main actor and odd ids the actor.
        AI_Message request{static_cast<std::uint32_t>(Other(actor, k + id)),
                           static_cast<std::uint32_t>(HostileInt(k)),
                           HostileVector(k + id),
                           HostileVector(k + 1),
                           HostileFloat(k),
                           HostileFloat(k + id),
                           HostileInt(k + id),
                           HostileInt(k + 1),
                           id};
        // Request and answer are both new for each id. The function gets pointers to them, so
        // anything it writes into either ends with that pass.
        AI_Message answer{};
        Camera::fnm_ProcessRequest(actor, &answer, &request);
    }
}
void SlowMotionStartRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Camera::fnb_SlowMotion_Start(actor, &out, HostileFloat(k), HostileInt(k));
}
void HeightForDistanceRow(ObjRef actor, int k)
{
    float out = 0.0f;
    Camera::fnf_FreeCam_GetHeightForDistance(actor, &out, HostileFloat(k));
}
void InitialPositionRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    // The float has the same index as the first component of the first vector, so the two
    // arguments are linked and do not vary independently.
    Camera::fn_FreeCam_FindInitialPosition(actor, &out, HostileVector(k), HostileVector(k + 1), HostileFloat(k));
}
void TripleRayRow(ObjRef actor, int k)
{
    ObjRef out = kNoObject;
    // Integer, object and first float all hang on k itself. Only the second float and the later
    // vector components reach further.
    Camera::fno_TripleRayCast(actor, &out, HostileVector(k), HostileInt(k), Other(actor, k), HostileFloat(k),
                              HostileFloat(k + 1));
}
void ChooseCandidateRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    // The first and third integers both use k and are therefore the same value; the others use k +
    // 1, k + 2 and k + 3.
    Camera::fn_Place_ChooseCandidate(actor, &out, HostileInt(k), Other(actor, k), HostileInt(k + 1), HostileInt(k),
                                     HostileInt(k + 2), HostileInt(k + 3));
}
void CommitRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    // The four floats use the indices k to k + 3, the very ones that the two vectors cover between
    // them, so the scalars repeat the vectors' components.
    Camera::fn_Place_Commit(actor, &out, HostileInt(k), HostileVector(k), HostileVector(k + 1), HostileFloat(k),
                            HostileFloat(k + 1), HostileFloat(k + 2), HostileFloat(k + 3), HostileInt(k + 1));
}
void CommitDirectRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Camera::fn_Place_CommitDirect(actor, &out, HostileInt(k), HostileFloat(k));
}
// Has the same signature and body as AskValueRow. The table uses it for fn_FindEscapeProbe.
template <void (*F)(ObjRef, std::int32_t*, std::int32_t)> void AskWithIntRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    F(actor, &out, HostileInt(k));
}
void EvaluateProbeRow(ObjRef actor, int k)
{
    // The probe number is passed as HostileInt gives it; this row does not bring it into a range
    // first.
    Camera::fn_EvaluateProbe(actor, HostileInt(k));
}
void ProbeRayClearRow(ObjRef actor, int k)
{
    std::int32_t out = 0;
    Camera::fnb_ProbeRayClear(actor, &out, HostileInt(k), HostileFloat(k));
}
void ChooseAlternateRow(ObjRef actor, int k)
{
    ObjRef out = kNoObject;
    // Starts with an object result like ObjectAskValueRow, but takes an object before the integer,
    // so that template does not fit.
    Cam_Zone::fno_ChooseAlternate(actor, &out, Other(actor, k), HostileInt(k));
}
void FightEventRow(ObjRef actor, int k)
{
    // Sends 421 events, ids 0 to 420 inclusive, for one k. The events follow one another without a
    // reset, so a reaction begun by one id can still be in force for the next.
    for (std::int32_t id = 0; id <= 420; ++id)
    {
        // The first object alternates with the id while the second stays fixed by k. With k = 0,
        // id 1 carries the actor and then the main actor, whereas id 2 carries the main actor in
        // both places.
        AI_Message event{static_cast<std::uint32_t>(Other(actor, k + id)),
                         static_cast<std::uint32_t>(Other(actor, k)),
                         HostileVector(k),
                         HostileVector(k + id),
                         HostileFloat(k),
                         HostileFloat(k + id),
                         HostileInt(k + id),
                         HostileInt(k),
                         id};
        // A new reply for each event, so that no field of an earlier reply remains in it.
        AI_Message reply{};
        Camera::fnm_ProcessFightEvent(actor, &reply, &event);
    }
}
void BuildCandidatesRow(ObjRef actor, int k)
{
    // The elements of a braced list in a range loop must all have one type, so this compiles only
    // as long as HostileInt returns the same type as the plain literals. The last kind depends on
    // k; the four before it are tried for each k.
    for (std::int32_t kind : {2, 6, 7, 31, HostileInt(k)})
    {
        std::int32_t out = 0;
        // The two objects are opposite picks of Other, so each kind is tried with one actor and
        // one main actor.
        Camera::fn_Place_BuildCandidates(actor, &out, kind, Other(actor, k), Other(actor, k + 1));
    }
}
void FightCandidatesRow(ObjRef actor, int k)
{
    // The two fixed ids are followed by one that varies with k, and each id goes to both functions
    // called below.
    for (std::int32_t id : {91, 93, HostileInt(k)})
    {
        // Filled by position like the other events, but the second field is a plain 0 where
        // FightEventRow puts an object.
        AI_Message event{static_cast<std::uint32_t>(Other(actor, k)),
                         0,
                         HostileVector(k),
                         HostileVector(k + 1),
                         HostileFloat(k),
                         HostileFloat(k + 1),
                         HostileInt(k),
                         HostileInt(k + 1),
                         id};
        std::int32_t out = 0;
        Camera::fn_Place_FightCandidates(actor, &out, &event);
        MATH_Vector point{};
        // Runs straight after the candidates call with the same id, so it works on whatever state
        // that call left behind. Its object is the opposite pick from the event's: with k = 0 the
        // event carries the main actor and this call gets the actor.
        Camera::fn_Place_ComputeSightPoint(actor, &point, id, Other(actor, k + 1), HostileInt(k));
    }
}

// Each entry pairs a name with an adapter. The name is a plain string that the compiler does not
// compare with the function beside it, so a renamed function needs its string changed by hand.
// Free functions of this namespace carry the prefix "camera::", in lower case. As the table is
// constexpr, each adapter must be a constant: a lambda has to stay without captures, or it no
// longer converts to a function pointer.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Camera::fni_SlowMotion_Request", AskRow<Camera::fni_SlowMotion_Request>},
    {"Camera::fnb_MainActor_Query4", AskRow<Camera::fnb_MainActor_Query4>},
    {"camera::fnb_IsOff", AskRow<fnb_IsOff>},
    {"camera::fno_GetPlacementForActor", PlacementRow},
    {"camera::fnb_HasStoredRecord", AskRow<fnb_HasStoredRecord>},
    {"camera::fn_GetInt500", AskRow<fn_GetInt500>},
    {"CAM_Manager::fn_RegisterZone", ObjectRow<CAM_Manager::fn_RegisterZone>},
    {"CAM_Manager::fn_UnregisterZone", ObjectValueRow<CAM_Manager::fn_UnregisterZone>},
    {"CAM_Manager::fn_SetSelectedZone", ObjectRow<CAM_Manager::fn_SetSelectedZone>},
    {"CAM_Manager::fn_StartZoneInsert", ObjectRow<CAM_Manager::fn_StartZoneInsert>},
    {"CAM_Manager::fn_EndZoneInsert", PlainRow<CAM_Manager::fn_EndZoneInsert>},
    {"CAM_Manager::fno_GetZoneFromKey", GetZoneFromKeyRow},
    {"CAM_Manager::fni_GetRequestedMode", AskRow<CAM_Manager::fni_GetRequestedMode>},
    {"CAM_Manager::fno_GetCinematic", ObjectAskRow<CAM_Manager::fno_GetCinematic>},
    {"CAM_Manager::fn_RequestCinematic", ObjectRow<CAM_Manager::fn_RequestCinematic>},
    {"CAM_Manager::fn_EndCinematicMode", PlainRow<CAM_Manager::fn_EndCinematicMode>},
    {"CAM_Manager::fn_ResetFollowedActor", PlainRow<CAM_Manager::fn_ResetFollowedActor>},
    {"CAM_Manager::fn_GetFollowedActor", ObjectAskRow<CAM_Manager::fn_GetFollowedActor>},
    {"Camera::fn_SetZoneTarget", ObjectRow<Camera::fn_SetZoneTarget>},
    {"Camera::fn_SwitchToZone", ObjectValueRow<Camera::fn_SwitchToZone>},
    {"Camera::fn_Restart", PlainRow<Camera::fn_Restart>},
    {"Camera::fn_SetFOV", SetFovRow},
    {"Camera::fn_TargetZ_AddZone", AskAboutRow<Camera::fn_TargetZ_AddZone>},
    {"Camera::fn_TargetZ_RemoveZone", ObjectValueRow<Camera::fn_TargetZ_RemoveZone>},
    {"Cam_Zone::fnb_Register", AskRow<Cam_Zone::fnb_Register>},
    {"Cam_Zone::fnb_Unregister", AskRow<Cam_Zone::fnb_Unregister>},
    {"Cam_Zone::fni_GetUsedAs", AskRow<Cam_Zone::fni_GetUsedAs>},
    {"Cam_Zone::fni_GetKey", AskRow<Cam_Zone::fni_GetKey>},
    {"Cam_Zone::fnb_IsActiveFor", IsActiveForRow},
    {"Cam_Zone::fni_GetRelationType", AskAboutRow<Cam_Zone::fni_GetRelationType>},
    {"Cam_Zone::fnb_IsRelatedZone", AskAboutRow<Cam_Zone::fnb_IsRelatedZone>},
    {"Camera::fn_SetPosition", SetPositionRow},
    {"Camera::fn_TeleportTo", TeleportRow},
    {"Camera::fn_SetSightAndUp", SightAndUpRow},
    {"Camera::fno_GetTarget", ObjectAskRow<Camera::fno_GetTarget>},
    {"Camera::fnv_ReadTargetPoint", VectorAskRow<Camera::fnv_ReadTargetPoint>},
    {"Camera::fnb_IsInCinematic", AskRow<Camera::fnb_IsInCinematic>},
    {"Camera::fnb_Time_Elapsed", TimeElapsedRow},
    {"Camera::fn_SlowMotion_ApplyTimeScale", ApplyTimeScaleRow},
    {"Camera::fnb_HasMoved", HasMovedRow},
    {"Camera::fn_IdleTimer_Update", PlainRow<Camera::fn_IdleTimer_Update>},
    {"Camera::fn_IdleTimer_Start", PlainRow<Camera::fn_IdleTimer_Start>},
    {"Camera::fnb_IdleTimer_Exceeds", IdleExceedsRow},
    {"Camera::fnf_IdleTimer_GetElapsed", FloatAskRow<Camera::fnf_IdleTimer_GetElapsed>},
    {"Camera::fn_IdleLook_Update", PlainRow<Camera::fn_IdleLook_Update>},
    {"Camera::fni_IdleLook_Take", AskRow<Camera::fni_IdleLook_Take>},
    {"Camera::fni_IdleLook_Renew", AskRow<Camera::fni_IdleLook_Renew>},
    {"Camera::fnb_CombatCameraLocked", AskRow<Camera::fnb_CombatCameraLocked>},
    {"Camera::fnb_IsSlowMotionOn", AskRow<Camera::fnb_IsSlowMotionOn>},
    {"Camera::fn_Transition_Step", TransitionStepRow},
    {"Camera::fnf_Transition_GetSpeed", FloatAskRow<Camera::fnf_Transition_GetSpeed>},
    {"Camera::fn_Transition_End", PlainRow<Camera::fn_Transition_End>},
    {"Camera::fnb_Transition_IsToFreeLook", AskRow<Camera::fnb_Transition_IsToFreeLook>},
    {"Camera::fnb_Transition_IsToAlternate", AskRow<Camera::fnb_Transition_IsToAlternate>},
    {"Camera::fnb_Transition_IsInsert", AskRow<Camera::fnb_Transition_IsInsert>},
    {"Camera::fnb_Transition_IsTimed", AskRow<Camera::fnb_Transition_IsTimed>},
    {"Camera::fnb_Transition_IsInsertTarget", AskRow<Camera::fnb_Transition_IsInsertTarget>},
    {"Camera::fnb_Transition_IsRecentre", AskRow<Camera::fnb_Transition_IsRecentre>},
    {"Camera::fnf_Transition_GetEffectValue", FloatAskRow<Camera::fnf_Transition_GetEffectValue>},
    {"Camera::fn_Transition_PlaySound", PlaySoundRow},
    {"Camera::fn_Tmp_Actor_ComputePositionAndSight", PlainRow<Camera::fn_Tmp_Actor_ComputePositionAndSight>},
    {"Camera::fn_Tmp_Object_ComputePositionAndSight", PlainRow<Camera::fn_Tmp_Object_ComputePositionAndSight>},
    {"Camera::fnv_GetLastSight", VectorAskRow<Camera::fnv_GetLastSight>},
    {"Cinematic::fnf_GetFieldOfView", FloatAskRow<Cinematic::fnf_GetFieldOfView>},
    {"Cam_InsertTrigger::fn_SetState", SetTriggerStateRow},
    {"Cam_InsertTrigger::fn_OnCameraCut", PlainRow<Cam_InsertTrigger::fn_OnCameraCut>},
    {"Cam_InsertTrigger::fn_OnCameraBlocked", PlainRow<Cam_InsertTrigger::fn_OnCameraBlocked>},
    {"Camera::fnb_IsFreeToMove", FreeToMoveRow},
    {"Camera::fnb_IsInCinematicOrIdleLook", AskRow<Camera::fnb_IsInCinematicOrIdleLook>},
    {"Cam_Zone::fnf_GetEffectiveFOV", FloatAskRow<Cam_Zone::fnf_GetEffectiveFOV>},
    {"Cam_Zone::fnv_GetWaypointOffset", VectorAskRow<Cam_Zone::fnv_GetWaypointOffset>},
    {"Cam_Zone::fnv_GetSightOffset", VectorAskRow<Cam_Zone::fnv_GetSightOffset>},
    {"Cam_Zone::fnv_GetSightPoint", VectorAskRow<Cam_Zone::fnv_GetSightPoint>},
    {"Cam_Zone::fnv_GetLookOffset", VectorAskRow<Cam_Zone::fnv_GetLookOffset>},
    {"Cam_Zone::fno_GetSightTarget", ObjectAskRow<Cam_Zone::fno_GetSightTarget>},
    {"Cam_Zone::fnf_GetOrbitMin", FloatAskRow<Cam_Zone::fnf_GetOrbitMin>},
    {"Cam_Zone::fnf_GetOrbitMax", FloatAskRow<Cam_Zone::fnf_GetOrbitMax>},
    {"Cam_Zone::fnf_GetFreeLookSpeed", FloatAskRow<Cam_Zone::fnf_GetFreeLookSpeed>},
    {"Cam_Zone::fnv_GetPitchLimits", VectorAskRow<Cam_Zone::fnv_GetPitchLimits>},
    {"Cam_Zone::fnv_GetYawLimits", VectorAskRow<Cam_Zone::fnv_GetYawLimits>},
    {"Cam_Zone::fnb_GetOrbit", AskRow<Cam_Zone::fnb_GetOrbit>},
    {"Cam_Zone::fnf_GetRoll", FloatAskRow<Cam_Zone::fnf_GetRoll>},
    {"Cam_Zone::fnb_UsesSighting", AskRow<Cam_Zone::fnb_UsesSighting>},
    {"Camera::fnm_ProcessRequest", ProcessRequestRow},
    {"Camera::fn_Focus_Set", ObjectRow<Camera::fn_Focus_Set>},
    {"Camera::fnb_IsASpecialCutRunning", AskRow<Camera::fnb_IsASpecialCutRunning>},
    {"Camera::fn_EndSpecialEvent", PlainRow<Camera::fn_EndSpecialEvent>},
    {"Camera::fn_DelayedPlacement_Update", PlainRow<Camera::fn_DelayedPlacement_Update>},
    {"Camera::fnb_SlowMotion_Start", SlowMotionStartRow},
    {"Camera::fn_SlowMotion_Stop", PlainRow<Camera::fn_SlowMotion_Stop>},
    {"Camera::fn_Place_ChooseCandidate", ChooseCandidateRow},
    {"Camera::fn_Place_Commit", CommitRow},
    {"Camera::fn_Place_CommitDirect", CommitDirectRow},
    {"Camera::fnf_FreeCam_GetHeightForDistance", HeightForDistanceRow},
    {"Camera::fn_FreeCam_FindInitialPosition", InitialPositionRow},
    {"Camera::fno_TripleRayCast", TripleRayRow},
    {"Camera::fn_SightEscape", PlainRow<Camera::fn_SightEscape>},
    {"Camera::fn_ResetProbes", PlainRow<Camera::fn_ResetProbes>},
    {"Camera::fn_EvaluateProbe", EvaluateProbeRow},
    {"Camera::fnb_ProbeRayClear", ProbeRayClearRow},
    {"Camera::fni_GetBestProbe", AskRow<Camera::fni_GetBestProbe>},
    {"Camera::fn_FindEscapeProbe", AskWithIntRow<Camera::fn_FindEscapeProbe>},
    {"Camera::fn_FreeCam_ComputePosition", ValueRow<Camera::fn_FreeCam_ComputePosition>},
    {"Camera::fn_SetAlternate", ObjectRow<Camera::fn_SetAlternate>},
    {"Camera::fn_ChangeOfAlternate", AskAboutRow<Camera::fn_ChangeOfAlternate>},
    {"Camera::fn_Alternate_EnterFromZone", PlainRow<Camera::fn_Alternate_EnterFromZone>},
    {"Camera::fn_Tmp_Alternate_ComputePositionAndSight", ValueRow<Camera::fn_Tmp_Alternate_ComputePositionAndSight>},
    {"Camera::fn_Alternate_TakeZoomMin", ObjectRow<Camera::fn_Alternate_TakeZoomMin>},
    {"Cam_Zone::fno_ChooseAlternate", ChooseAlternateRow},
    {"Camera::fn_Fight_UpdateFoeLists", PlainRow<Camera::fn_Fight_UpdateFoeLists>},
    {"Camera::fn_Fight_UpdateFramingCentre", PlainRow<Camera::fn_Fight_UpdateFramingCentre>},
    {"Camera::fnb_IsBossFight", AskRow<Camera::fnb_IsBossFight>},
    {"Camera::fnm_ProcessFightEvent", FightEventRow},
    {"Camera::fn_Fight_EndReaction", PlainRow<Camera::fn_Fight_EndReaction>},
    {"Camera::fn_Place_BuildCandidates", BuildCandidatesRow},
    {"Camera::fn_Place_FightCandidates", FightCandidatesRow},
    {"Camera::fn_Shake_Start", ShakeRow},
    {"Camera::fn_Shake_StartEx", ShakeExRow},
    {"Camera::fn_UpdateShake", PlainRow<Camera::fn_UpdateShake>},
    {"Camera::fn_UpdateRollWobble", PlainRow<Camera::fn_UpdateRollWobble>},
    {"Camera::fn_Sound_Play", SoundPlayRow},
    {"Camera::fn_AttackShake_FromMessage", AttackShakeRow},
    {"Camera::fn_AttackShake_Start", ValueRow<Camera::fn_AttackShake_Start>},
    {"Camera::fn_AttackShake_Update", PlainRow<Camera::fn_AttackShake_Update>},
    {"Camera::fn_UpdatePlayTimeDriven", PlainRow<Camera::fn_UpdatePlayTimeDriven>},
    {"Camera::fn_MainActor_Show", ValueRow<Camera::fn_MainActor_Show>},
    {"Camera::fn_PostEffect_Set", PostEffectRow},
    {"Camera::fn_SetZoneSpecialEffects", ObjectRow<Camera::fn_SetZoneSpecialEffects>},
    {"Cam_Zone::fni_GetSpecialEffect", AskRow<Cam_Zone::fni_GetSpecialEffect>},
    {"Cam_Zone::fno_GetPendulumPattern", ObjectAskRow<Cam_Zone::fno_GetPendulumPattern>},
    {"Global::fn_SetFlagA", [](ObjRef actor, int k) { Global::fn_SetFlagA(actor, HostileInt(k)); }},
    {"Global::fnb_TestFlagA", AskValueRow<Global::fnb_TestFlagA>},
    {"Global::fn_SetFlagB", [](ObjRef actor, int k) { Global::fn_SetFlagB(actor, HostileInt(k)); }},
    {"Global::fnb_TestFlagB", AskValueRow<Global::fnb_TestFlagB>},
    {"Global::fn_SetFlag4Bit0", [](ObjRef actor, int k) { Global::fn_SetFlag4Bit0(actor, HostileInt(k)); }},
    {"Global::fn_SetFlag4Bit1", [](ObjRef actor, int k) { Global::fn_SetFlag4Bit1(actor, HostileInt(k)); }},
    {"Global::fn_SetFlag4Bit2", ValueRow<Global::fn_SetFlag4Bit2>},
    {"Global::fn_SetFlag4Bit3", [](ObjRef actor, int k) { Global::fn_SetFlag4Bit3(actor, HostileInt(k)); }},
    {"Global::fnb_GetFlag4Bit0", AskRow<Global::fnb_GetFlag4Bit0>},
    {"Global::fnb_GetFlag4Bit1", AskRow<Global::fnb_GetFlag4Bit1>},
    {"Global::fnb_GetFlag4Bit2", AskRow<Global::fnb_GetFlag4Bit2>},
    {"Global::fnb_GetFlag4Bit3", AskRow<Global::fnb_GetFlag4Bit3>},
    {"Global::fn_AddToTotal", AskValueRow<Global::fn_AddToTotal>},
    {"Global::fn_SetTimeAttackMode", ValueRow<Global::fn_SetTimeAttackMode>},
    {"Global::fn_SetPlayerSlotA", ValueObjectRow<Global::fn_SetPlayerSlotA>},
    {"Global::fn_SetPlayerSlotB", ValueObjectRow<Global::fn_SetPlayerSlotB>},
    {"Global::fno_GetPlayerSlotB", ObjectAskValueRow<Global::fno_GetPlayerSlotB>},
    {"Global::fn_SetDifficulty", ValueRow<Global::fn_SetDifficulty>},
    {"Global::fn_SetRegistered", AskValueRow<Global::fn_SetRegistered>},
    {"Global::fn_RecordProfileFlag0", ValuePairRow<Global::fn_RecordProfileFlag0>},
    {"Global::fn_RecordProfileFlag2", ValuePairRow<Global::fn_RecordProfileFlag2>},
    {"Global::fn_InitKeyTable", PlainRow<Global::fn_InitKeyTable>},
    {"Global::fni_FindKey", AskValueRow<Global::fni_FindKey>},
    {"Global::fn_StartRecordResetCountdown", ValueRow<Global::fn_StartRecordResetCountdown>},
    {"Global::fn_UpdateRecordClearCountdownA", PlainRow<Global::fn_UpdateRecordClearCountdownA>},
    {"Global::fn_UpdateRecordResetCountdownB", PlainRow<Global::fn_UpdateRecordResetCountdownB>},
    {"Global::fn_RequestControlLock", [](ObjRef actor, int k) { Global::fn_RequestControlLock(actor, HostileFloat(k)); }},
    {"Global::fn_UpdateControlLock", PlainRow<Global::fn_UpdateControlLock>},
    {"Global::fn_SetWorkInProgress", ValueRow<Global::fn_SetWorkInProgress>},
    {"Global::fn_EnterArea", ValueRow<Global::fn_EnterArea>},
    {"Global::fn_ShowAreaTitle", ValueRow<Global::fn_ShowAreaTitle>},
    {"Global::fn_SaveCheckpointRecord", PlainRow<Global::fn_SaveCheckpointRecord>},
    {"Global::fn_SetStateValue", ValueRow<Global::fn_SetStateValue>},
    {"Global::fn_ReloadMap", PlainRow<Global::fn_ReloadMap>},
    {"Global::fn_SetWorldAlternative", ValueRow<Global::fn_SetWorldAlternative>},
    {"Global::fn_StoreWorldVariants", PlainRow<Global::fn_StoreWorldVariants>},
    {"Global::fn_RestoreWorldVariants", PlainRow<Global::fn_RestoreWorldVariants>},
    {"Global::fn_RegisterPlayer", ObjectRow<Global::fn_RegisterPlayer>},
    {"Global::fn_IsTalvanForm", AskAboutRow<Global::fn_IsTalvanForm>},
    {"Global::fn_IsAshWraightForm", AskAboutRow<Global::fn_IsAshWraightForm>},
    {"Global::fn_SetPlayerManaged", ValueRow<Global::fn_SetPlayerManaged>},
    {"Global::fn_OnPlayerDeath", PlainRow<Global::fn_OnPlayerDeath>},
    {"Global::fnb_IsPlayableWorld", AskRow<Global::fnb_IsPlayableWorld>},
    {"Camera::fn_SetInsertTrigger", SetInsertTriggerRow},
    {"Cam_InsertTrigger::fn_TriggerOn", PlainRow<Cam_InsertTrigger::fn_TriggerOn>},
    {"Cam_InsertTrigger::fn_TriggerOff", PlainRow<Cam_InsertTrigger::fn_TriggerOff>},
    {"Cam_InsertTrigger::fnb_TakeTrigger", TakeTriggerRow},
    {"Cam_InsertTrigger::fnb_IsCut", AskRow<Cam_InsertTrigger::fnb_IsCut>},
    {"Cam_InsertTrigger::fni_GetEndStyle", AskRow<Cam_InsertTrigger::fni_GetEndStyle>},
    {"Cam_InsertTrigger::fnb_DelayElapsed", DelayElapsedRow},
    {"Cam_InsertTrigger::fnb_MatchMessage", MatchMessageRow},
    {"Cam_InsertTrigger::fn_SaveRecord", PlainRow<Cam_InsertTrigger::fn_SaveRecord>},
    {"Cam_InsertTrigger::fn_LoadRecord", PlainRow<Cam_InsertTrigger::fn_LoadRecord>},
    {"Cam_InsertTrigger::fn_EnterTarget", PlainRow<Cam_InsertTrigger::fn_EnterTarget>},
    {"Cam_InsertTrigger::fn_LeaveTarget", PlainRow<Cam_InsertTrigger::fn_LeaveTarget>},
    {"Cam_InsertTrigger::fn_BeginInsert", PlainRow<Cam_InsertTrigger::fn_BeginInsert>},
    {"Cam_InsertTrigger::fn_EndOnCamera", PlainRow<Cam_InsertTrigger::fn_EndOnCamera>},
    {"Cam_InsertTrigger::fn_Finish", PlainRow<Cam_InsertTrigger::fn_Finish>},
    {"Camera::fn_EnterInsertMode", PlainRow<Camera::fn_EnterInsertMode>},
    {"Camera::fn_StartInsertTrans", InsertMoveRow<Camera::fn_StartInsertTrans>},
    {"Camera::fn_StartInsertCut", ObjectValueRow<Camera::fn_StartInsertCut>},
    {"Camera::fn_StartInsertExit", InsertMoveRow<Camera::fn_StartInsertExit>},
    {"Camera::fn_EndInsert", ObjectValueRow<Camera::fn_EndInsert>},
    {"Camera::fn_EndInsertOnCamera", EndInsertOnCameraRow},
    {"Camera::fn_CC_AskForCut", ValueRow<Camera::fn_CC_AskForCut>},
    {"Camera::fn_CC_OnPlayerHit", PlayerHitRow},
    {"Camera::fn_ScreenFade", ScreenFadeRow},
    {"Camera::fn_FadeToBlack", PlainRow<Camera::fn_FadeToBlack>},
    {"Cinematic::fn_Rearm", PlainRow<Cinematic::fn_Rearm>},
    {"Cinematic::fn_SetActor", SetActorRow},
    {"Cinematic::fnv_GetActorPlacePosition", ActorPlaceRow},
    {"Cinematic::fn_RaiseRunningCount", PlainRow<Cinematic::fn_RaiseRunningCount>},
    {"Cinematic::fn_LowerRunningCount", PlainRow<Cinematic::fn_LowerRunningCount>},
    {"Cinematic::fn_Start", ObjectRow<Cinematic::fn_Start>},
    {"Cinematic::fn_Stop", PlainRow<Cinematic::fn_Stop>},
    {"Cinematic::fnb_BeginIfReady", AskRow<Cinematic::fnb_BeginIfReady>},
    {"Cinematic::fn_SetFastForward", FastForwardRow},
    {"Cinematic::fn_StopFastForward", PlainRow<Cinematic::fn_StopFastForward>},
    {"Cinematic::fn_End", PlainRow<Cinematic::fn_End>},
    {"Cinematic::fn_AbortOnRemoval", PlainRow<Cinematic::fn_AbortOnRemoval>},
    {"Cinematic::fn_SaveRecord", SaveCinematicRow},
    {"Cinematic::fn_LoadRecord", PlainRow<Cinematic::fn_LoadRecord>},
    {"Cinematic::fn_SetupCinematic", PlainRow<Cinematic::fn_SetupCinematic>},
    {"Cinematic::fn_RestoreActors", PlainRow<Cinematic::fn_RestoreActors>},
    {"Cinematic::fn_ApplyEndState", PlainRow<Cinematic::fn_ApplyEndState>},
    {"Cinematic::fnb_IsCameraAttached", AskRow<Cinematic::fnb_IsCameraAttached>},
    {"Cinematic::fnb_HasEnded", AskRow<Cinematic::fnb_HasEnded>},
    {"Cinematic::fno_GetRequester", ObjectAskRow<Cinematic::fno_GetRequester>},
    {"Cinematic::fnb_IsSkippable", AskRow<Cinematic::fnb_IsSkippable>},
    {"Cinematic::fn_SetSkippable", ValueRow<Cinematic::fn_SetSkippable>},
    {"Cinematic::fnf_GetAbortedValue", FloatAskRow<Cinematic::fnf_GetAbortedValue>},
    {"Cinematic::fnb_IsReadyToStart", AskRow<Cinematic::fnb_IsReadyToStart>},
    {"FX_Manager::fn_Rumble_Add", RumbleAddRow},
    {"FX_Manager::fn_Hit", HitRow},
    {"FX_Manager::fn_Camera_Shake", CameraShakeRow},
    {"FX_Manager::fn_HandleMessage", FeedbackMessageRow},
    {"FX_Manager::fn_Rumble_Apply", PlainRow<FX_Manager::fn_Rumble_Apply>},
    {"FX_Manager::fn_Push_Update", PlainRow<FX_Manager::fn_Push_Update>},
    {"FX_Manager::fn_HitTint_Update", PlainRow<FX_Manager::fn_HitTint_Update>},
    {"FX_Ring::fn_ScaleKeys", ScaleKeysRow},
    {"camera::fnm_CircleIntersection",
     [](ObjRef actor, int k)
     {
         // The result of this function is a whole message and not a number or a vector, so none of
         // the result templates fits.
         AI_Message out{};
         // The first float repeats the first component of the first vector. The second float, at k
         // + 2, is that vector's third component and also the second vector's second one.
         fnm_CircleIntersection(actor, &out, HostileVector(k), HostileFloat(k), HostileVector(k + 1),
                                HostileFloat(k + 2));
     }},
    {"camera::fnv_Grid_GetTarget", VectorAskRow<fnv_Grid_GetTarget>},
    {"camera::fnb_Grid_IsCellFree", [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The two integers are neighbours in index and are not limited to the size of a grid
         // here.
         fnb_Grid_IsCellFree(actor, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"camera::fn_Grid_ProbePoint", [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The three floats are the same ones HostileVector(k) would combine, passed one by one
         // because the function takes separate numbers.
         fn_Grid_ProbePoint(actor, &out, HostileFloat(k), HostileFloat(k + 1), HostileFloat(k + 2), HostileInt(k));
     }},
    {"camera::fn_Grid_ResetProbeFlags", PlainRow<fn_Grid_ResetProbeFlags>},
    {"camera::fnb_Grid_GetProbeFlag", AskValueRow<fnb_Grid_GetProbeFlag>},
    {"Global::fn_ShowEventScreen", ValueRow<Global::fn_ShowEventScreen>},
    {"Global::fn_AddEventText",
     [](ObjRef actor, int k)
     {
         // Only the first member of the text reference varies with k, and it is cast because the
         // member is unsigned. The second member stays 3, unlike the 0 used for fni_GetTextLength.
         Global::fn_AddEventText(actor, AI_TextRef{static_cast<std::uint32_t>(HostileInt(k)), 3}, HostileFloat(k),
                                 HostileFloat(k + 1), HostileFloat(k + 2), HostileInt(k + 1));
     }},
    {"Global::fn_MakeTextEffect",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // The first integer and the float go together at index k, and the last integer is taken
         // from k + 1.
         Global::fn_MakeTextEffect(actor, &out, HostileInt(k), HostileFloat(k), HostileInt(k + 1));
     }},
    {"Global::fni_GetTextLength",
     [](ObjRef actor, int k)
     {
         std::int32_t out = 0;
         // A negative number wraps to a large unsigned one in the cast, so the reference can hold
         // values far beyond small indices.
         Global::fni_GetTextLength(actor, &out, AI_TextRef{static_cast<std::uint32_t>(HostileInt(k)), 0});
     }},
    {"AttachmentHolder::fn_Show", ValueRow<AttachmentHolder::fn_Show>},
    {"AttachmentHolder::fn_DestroyOwned", PlainRow<AttachmentHolder::fn_DestroyOwned>},
    {"MenuInGame::fn_SetVolumeLevel",
     [](ObjRef actor, int k)
     {
         std::int32_t ok = 0;
         // Which volume and which level both come from HostileInt, at neighbouring indices, and
         // neither is clamped on this side. The result is not looked at.
         MenuInGame::fn_SetVolumeLevel(actor, &ok, HostileInt(k), HostileInt(k + 1));
     }},
    {"MenuInGame::fn_GetVolumeLevel", AskValueRow<MenuInGame::fn_GetVolumeLevel>},
    {"MenuInGame::fn_PackOptions", PlainRow<MenuInGame::fn_PackOptions>},
    {"MenuInGame::fn_ApplyOptions", PlainRow<MenuInGame::fn_ApplyOptions>},
    {"MenuInGame::fn_OptionMessage",
     [](ObjRef actor, int k)
     {
         AI_Message message{};
         // For k from 0 upwards the remainder keeps this between 2000 and 2008, and the sequence
         // starts again after nine steps: k = 8 gives 2008, k = 9 gives 2000 and k = 10 gives
         // 2001. A negative k would fall below 2000.
         message.i1 = 2000 + k % 9;
         // While i1 stays within its small range, this value comes straight from HostileInt, so
         // the message number is controlled and the value it carries is not.
         message.i2 = HostileInt(k);
         MenuInGame::fn_OptionMessage(actor, message);
     }},
    {"MenuInGame::fn_UpdateBackdrop", ValueRow<MenuInGame::fn_UpdateBackdrop>},
    {"MenuInGame::fn_OpenMenu", PlainRow<MenuInGame::fn_OpenMenu>},
    {"MenuInGame::fn_CloseMenu", PlainRow<MenuInGame::fn_CloseMenu>},
    {"MenuInGame::fn_OpenGameOverPage", PlainRow<MenuInGame::fn_OpenGameOverPage>},
    {"MenuInGame::fn_LeaveForWorldChange", PlainRow<MenuInGame::fn_LeaveForWorldChange>},
    {"MenuInGame::fn_PauseGame", PlainRow<MenuInGame::fn_PauseGame>},
    {"MenuInGame::fn_ResumeGame", PlainRow<MenuInGame::fn_ResumeGame>},
    {"MenuInGame::fn_UpdatePauseAllowed", PlainRow<MenuInGame::fn_UpdatePauseAllowed>},
    {"MenuInGame::fn_NavMap_Init", PlainRow<MenuInGame::fn_NavMap_Init>},
    {"MenuInGame::fn_CurrentSectorChange",
     [](ObjRef actor, int k)
     {
         std::int32_t first = 0;
         // The two integers come from k and k + 1, so two successive rows share one number: the
         // second of one call is the first of the next.
         MenuInGame::fn_CurrentSectorChange(actor, &first, HostileInt(k), HostileInt(k + 1));
     }},
    {"MenuInGame::fn_ToggleNavMap", PlainRow<MenuInGame::fn_ToggleNavMap>},
    {"MenuInGame::fn_NavMap_MarkSeen", AskValueRow<MenuInGame::fn_NavMap_MarkSeen>},
    {"MenuInGame::fn_SaveGameMessageBox", ValueRow<MenuInGame::fn_SaveGameMessageBox>},
    {"MenuInGame::fn_OpenSaveConfirmation", PlainRow<MenuInGame::fn_OpenSaveConfirmation>},
    {"MenuInGame::fn_PollSaveConfirmation", PlainRow<MenuInGame::fn_PollSaveConfirmation>},
    {"MenuInGame::fn_PollDeclineBox", PlainRow<MenuInGame::fn_PollDeclineBox>},
    {"MenuInGame::fn_PrepareSaveData", PlainRow<MenuInGame::fn_PrepareSaveData>},
    {"Global::fn_ScreenFade",
     [](ObjRef actor, int k) { Global::fn_ScreenFade(actor, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"CAM_Manager::fn_AddZoneVolume", ObjectRow<CAM_Manager::fn_AddZoneVolume>},
    {"CAM_Manager::fn_RemoveZoneVolume", ObjectRow<CAM_Manager::fn_RemoveZoneVolume>},
    {"VCR_Manager::fn_StartRewind",
     [](ObjRef actor, int k)
     {
         std::int32_t started = 0;
         // The float and the first integer share index k, and the second integer uses k + 1. The
         // flag starts at 0 and is dropped after the call.
         VCR_Manager::fn_StartRewind(actor, &started, HostileFloat(k), HostileInt(k), HostileInt(k + 1));
     }},
    {"VCR_Manager::fn_CreateRewindEffect", PlainRow<VCR_Manager::fn_CreateRewindEffect>},
    {"VCR_Manager::fn_RaiseRewindHold",
     [](ObjRef actor, int k) { VCR_Manager::fn_RaiseRewindHold(actor, HostileFloat(k)); }},
    {"VCR_Manager::fn_RunBlockTimer", PlainRow<VCR_Manager::fn_RunBlockTimer>},
};
} // namespace

// The one function here outside the unnamed namespace, and so the only way for other code to reach
// the adapters and their names.
Surface SurfaceTable()
{
    // The array converts to a Surface on return. It has static storage duration, so a pointer or
    // view to its rows stays valid for as long as the program runs.
    return kSurfaceRows;
}

} // namespace scripts::camera
