/*
 * Gives a large set of Disciple functions one common call shape, an actor and a number k, and
 * lists them by name in a table. Each row's adapter turns k into the arguments its function needs:
 * hostile numbers and vectors, other objects, or whole messages. Results go into locals that are
 * dropped when the adapter returns, so what remains of a call is its effect on the actor and the
 * world. The two message builders feed the rows that take messages, and SurfaceTable hands the
 * finished table to its caller.
 */
#include "scripts/enemies/disciple/surface.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "scripts/enemies/coordination/surface_rows.h"
#include "scripts/enemies/disciple/disciple.h"

namespace scripts::disciple
{
namespace
{
using namespace scripts::coordination::surface_rows;
using namespace scripts::Disciple;

// A hurt message of hostile fields from another actor.
AI_Message HostileHurt(ObjRef actor, int k)
{
    // Value initialisation zeroes the fields that are not set below, so the message does not carry
    // leftover stack contents.
    AI_Message message{};
    // A fixed id keeps this a hurt message, so the hostile part lies in the fields and not in the
    // kind. HostileRequest replaces it.
    message.id = 1;
    message.sender = Other(actor, k);
    // Sender and object ask for neighbouring positions, k and k + 1, so the two references are
    // chosen independently. For k = 4 they come from 4 and 5.
    message.object = Other(actor, k + 1);
    message.vec1 = HostileVector(k);
    message.f1 = HostileFloat(k);
    message.i1 = HostileInt(k);
    message.i2 = HostileInt(k + 1);
    return message;
}

// A communication request of a hostile id.
AI_Message HostileRequest(ObjRef actor, int k)
{
    // Starts from the hurt message so that sender, object, vector and numbers are filled in the
    // same way for both kinds.
    AI_Message request = HostileHurt(actor, k);
    // Positions k and k + 1 already serve i1 and i2, so the id takes k + 2. For k = 3 the message
    // holds the integers of positions 3 and 4, and the id that of position 5.
    request.id = HostileInt(k + 2);
    return request;
}

// The function is a template argument, so each use becomes an ordinary function with the actor and
// k shape that a row needs. A function with other parameter types does not compile here.
template <void (*F)(ObjRef, std::int32_t, std::int32_t)> void TwoInts(ObjRef actor, int k)
{
    // Adjacent positions let the two arguments differ: k = 7 asks for 7 and 8, and the next k for
    // 8 and 9, so a value moves from the second argument to the first.
    F(actor, HostileInt(k), HostileInt(k + 1));
}
// The name counts the integers after the actor. fn_Action_Set is the row that uses it, with the
// action followed by three more integers.
template <void (*F)(ObjRef, std::int32_t, std::int32_t, std::int32_t, std::int32_t)> void FourInts(ObjRef actor, int k)
{
    // Four positions in a row: k = 2 gives 2, 3, 4 and 5. A fifth integer parameter would need
    // another adapter.
    F(actor, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3));
}

// Each name repeats the function its adapter calls, so renaming a function means changing both.
// The ready-made adapters follow the parameters: Plain for the actor alone, AtIndex for one
// integer more, WithObject for an object, and AskIndex for an output plus an integer. Mixed lists
// get a lambda that captures nothing. fn_Behavior_Switch gets a null function for even k and that
// of track 2 for odd k, so both cases are reached by stepping k.
constexpr SurfaceRow kSurfaceRows[] = {
    {"Disciple::fn_Grid_RestoreCell", Plain<fn_Grid_RestoreCell>},
    {"Disciple::fn_Grid_MarkCell", Plain<fn_Grid_MarkCell>},
    {"Disciple::fn_Grid_UpdateOccupation", Plain<fn_Grid_UpdateOccupation>},
    {"Disciple::fn_Reaction_Slide",
     [](ObjRef a, int k)
     {
         // Integers, vectors and floats come from separate helpers, so the same k can serve all
         // three; positions advance only within a type. Here two integers, one vector and three
         // floats are needed.
         fn_Reaction_Slide(a, HostileInt(k), HostileInt(k + 1), HostileVector(k), HostileFloat(k), HostileFloat(k + 1),
                           HostileFloat(k + 2));
     }},
    {"Disciple::fnb_IsObjectSlotSet", Ask<fnb_IsObjectSlotSet>},
    {"Disciple::fni_IsInRange",
     [](ObjRef a, int k)
     {
         // The function writes its answer through a pointer, so the adapter has to own a place for
         // it. The value is not read afterwards.
         std::int32_t out = 0;
         fni_IsInRange(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"Disciple::fn_ActorMode_Set", AtIndex<fn_ActorMode_Set>},
    {"Disciple::fn_Target_Set", WithObject<fn_Target_Set>},
    {"Disciple::fnb_ActorComm_Ask",
     [](ObjRef a, int k)
     {
         // The same order of arguments as in fn_Weapon_HitObject: output, the one asked, then
         // three integers. There the second integer is a fixed request; here it is hostile.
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
         // A float threshold with an integer output, a pairing the ready-made adapters used here
         // do not cover, hence the lambda.
         std::int32_t out = 0;
         fni_Path_CanSkipPoint(a, &out, HostileFloat(k));
     }},
    {"Disciple::fn_Navigation_GRID_WALL_Process", Plain<fn_Navigation_GRID_WALL_Process>},
    {"Disciple::fn_Self_Update", Plain<fn_Self_Update>},
    {"Disciple::fn_WeaponSlot_Release", TwoInts<fn_WeaponSlot_Release>},
    {"Disciple::fn_Setup_Remove", Plain<fn_Setup_Remove>},
    {"Disciple::fnm_Hurt",
     [](ObjRef a, int k)
     {
         // Built on the stack anew for each call, so changes the handler makes to the message do
         // not reach the next one.
         AI_Message message = HostileHurt(a, k);
         std::int32_t out = 0;
         // Every fifth k passes no message at all: 0, 5 and 10 give null, while 1 to 4 give the
         // filled one. The handler therefore has to cope with null.
         fnm_Hurt(a, &out, k % 5 ? &message : nullptr);
     }},
    {"Disciple::fn_Hurt_GetInfoFromMsg",
     [](ObjRef a, int k)
     {
         AI_Message message = HostileHurt(a, k);
         // Uses the same rule of five as the hurt handler above, so for a given k both get a
         // message or both get null.
         fn_Hurt_GetInfoFromMsg(a, k % 5 ? &message : nullptr);
     }},
    {"Disciple::fnb_Hurt_IsFromGrabber",
     [](ObjRef a, int k)
     {
         AI_Message message = HostileHurt(a, k);
         std::int32_t out = 0;
         // The message is always present in this row. The extra integer asks for the same position
         // as the message's i1, so the two arguments agree.
         fnb_Hurt_IsFromGrabber(a, &out, &message, HostileInt(k));
     }},
    {"Disciple::fnf_Hurt_LimitDamage",
     [](ObjRef a, int k)
     {
         // The output is a float here, and its type has to match the function's pointer parameter
         // exactly, since pointers to different number types do not convert.
         float out = 0.0f;
         fnf_Hurt_LimitDamage(a, &out, Other(a, k), HostileFloat(k));
     }},
    {"Disciple::fnb_Hurt_Counter", Ask<fnb_Hurt_Counter>},
    {"Disciple::fn_CryForHelp", WithObject<fn_CryForHelp>},
    {"Disciple::fn_Guard_Register", AtIndex<fn_Guard_Register>},
    {"Disciple::fn_Block_SpawnFX", WithObject<fn_Block_SpawnFX>},
    {"Disciple::fn_Dialog_Stop", Plain<fn_Dialog_Stop>},
    {"Disciple::fn_Land", AtIndex<fn_Land>},
    {"Disciple::fn_Push_Clear", Plain<fn_Push_Clear>},
    {"Disciple::fn_Hurt_ChooseReaction", Ask<fn_Hurt_ChooseReaction>},
    {"Disciple::fn_Hurt_WeaponImpact",
     [](ObjRef a, int k) { fn_Hurt_WeaponImpact(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"Disciple::fn_Hurt_ImpactFX", WithObject<fn_Hurt_ImpactFX>},
    {"Disciple::fnb_SightRequest_IsAllowed", Ask<fnb_SightRequest_IsAllowed>},
    {"Disciple::fn_SightRequest_Post", Plain<fn_SightRequest_Post>},
    {"Disciple::fnm_ActorComm",
     [](ObjRef a, int k)
     {
         AI_Message request = HostileRequest(a, k);
         // The answer starts zeroed and is separate from the request, so the handler can write the
         // one while it still reads the other.
         AI_Message answer{};
         fnm_ActorComm(a, &answer, &request);
     }},
    {"Disciple::fnm_ActorComm_State",
     [](ObjRef a, int k)
     {
         AI_Message answer{};
         // The request is built in the call itself, as this function takes it directly and not by
         // pointer. There is thus no null case in this row or the next.
         fnm_ActorComm_State(a, &answer, HostileRequest(a, k));
     }},
    {"Disciple::fnm_ActorComm_Queries",
     [](ObjRef a, int k)
     {
         // Each row has its own zeroed answer, so nothing one handler wrote is carried over into
         // another.
         AI_Message answer{};
         fnm_ActorComm_Queries(a, &answer, HostileRequest(a, k));
     }},
    {"Disciple::fnb_Comm_IsEngageable", Ask<fnb_Comm_IsEngageable>},
    {"Disciple::fn_Hurt_ApplyDamage",
     [](ObjRef a, int k) { fn_Hurt_ApplyDamage(a, HostileFloat(k), HostileInt(k), HostileInt(k + 1)); }},
    {"Disciple::fn_Hurt_ThresholdReached", Plain<fn_Hurt_ThresholdReached>},
    {"Disciple::fn_BodyChannel_SetType28", AtIndex<fn_BodyChannel_SetType28>},
    {"Disciple::fn_Hurt_CountHit", Plain<fn_Hurt_CountHit>},
    {"Disciple::fn_Hurt_DamageVisual", Plain<fn_Hurt_DamageVisual>},
    {"Disciple::fn_Hurt_VisualOnly_Toggle",
     [](ObjRef a, int k)
     {
         // Only the sender and the float are filled in; the id and the other fields stay zero,
         // unlike in the messages from HostileHurt.
         AI_Message message{};
         message.sender = Other(a, k);
         message.f1 = HostileFloat(k);
         // Every third k passes null: 0, 3 and 6 do, 1 and 2 do not. The three integers are
         // hostile in both cases, so they are also tried without a message.
         fn_Hurt_VisualOnly_Toggle(a, k % 3 ? &message : nullptr, HostileInt(k), HostileInt(k + 1),
                                   HostileInt(k + 2));
     }},
    {"Disciple::fn_Hurt_SlowMotionDefault", Plain<fn_Hurt_SlowMotionDefault>},
    {"Disciple::fn_Hurt_SlowMotionShort", [](ObjRef a, int k) { fn_Hurt_SlowMotionShort(a, HostileFloat(k)); }},
    {"Disciple::fn_Hurt_SlowMotionLong", [](ObjRef a, int k) { fn_Hurt_SlowMotionLong(a, HostileFloat(k)); }},
    {"Disciple::fn_SlowMotion_Push",
     [](ObjRef a, int k) { fn_SlowMotion_Push(a, HostileFloat(k), HostileFloat(k + 1)); }},
    {"Disciple::fnb_Action_InWindow",
     [](ObjRef a, int k)
     {
         // The output comes second, right after the actor, as in the other functions that answer
         // through a pointer.
         std::int32_t out = 0;
         // The float stands between the integers but does not use up an integer position: for k =
         // 1 the integers come from 1, 2 and 3 and the float from 1.
         fnb_Action_InWindow(a, &out, HostileInt(k), HostileFloat(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Disciple::fnb_Action_HasTimedWindow", AskIndex<std::int32_t, fnb_Action_HasTimedWindow>},
    {"Disciple::fni_GetActorInfo", AskIndex<std::int32_t, fni_GetActorInfo>},
    {"Disciple::fni_Hurt_ReactionState",
     [](ObjRef a, int k)
     {
         // Two integers go in and one comes out. AskIndex passes a single integer, so it does not
         // fit this function.
         std::int32_t out = 0;
         fni_Hurt_ReactionState(a, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Disciple::fn_Player_Float_Set",
     [](ObjRef a, int k)
     {
         // Slot and id style integers are hostile along with the three floats, so the function has
         // to check its own range before it uses either integer as an index.
         fn_Player_Float_Set(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k), HostileFloat(k + 1),
                             HostileFloat(k + 2));
     }},
    {"Disciple::fnf_Player_Float_Get", AskIndex<float, fnf_Player_Float_Get>},
    {"Disciple::fnb_Player_Float_Has",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // A second local is needed because this function reports through two pointers. Both start
         // at 0, so neither holds a stray value before the call.
         std::int32_t slot = 0;
         fnb_Player_Float_Has(a, &out, &slot, HostileInt(k));
     }},
    {"Disciple::fn_Player_Float_Remove", AtIndex<fn_Player_Float_Remove>},
    {"Disciple::fn_Player_Float_CopySlot", TwoInts<fn_Player_Float_CopySlot>},
    {"Disciple::fn_Player_Float_Clear", Plain<fn_Player_Float_Clear>},
    {"Disciple::fn_Player_Float_Update", [](ObjRef a, int k) { fn_Player_Float_Update(a, HostileFloat(k)); }},
    {"Disciple::fn_Gravity_Set", [](ObjRef a, int k) { fn_Gravity_Set(a, HostileInt(k), HostileVector(k)); }},
    {"Disciple::fn_Gravity_Reset", Plain<fn_Gravity_Reset>},
    {"Disciple::fn_Gravity_ApplyPlayerFloat", Plain<fn_Gravity_ApplyPlayerFloat>},
    {"Disciple::fni_WeaponSlots_Ready", AtIndex<fni_WeaponSlots_Ready>},
    {"Disciple::fn_WeaponSlots_Stow", AtIndex<fn_WeaponSlots_Stow>},
    {"Disciple::fn_WeaponSlots_Refresh", TwoInts<fn_WeaponSlots_Refresh>},
    {"Disciple::fn_WeaponSlot_SetVisual", TwoInts<fn_WeaponSlot_SetVisual>},
    {"Disciple::fn_WeaponSlots_HideAll", Plain<fn_WeaponSlots_HideAll>},
    {"Disciple::fn_Weapon_Release", Plain<fn_Weapon_Release>},
    {"Disciple::fn_Weapon_AttachToHand", WithObject<fn_Weapon_AttachToHand>},
    {"Disciple::fn_Die", [](ObjRef a, int k) { fn_Die(a, HostileInt(k), HostileFloat(k)); }},
    {"Disciple::fn_Body_Kill", [](ObjRef a, int k) { fn_Body_Kill(a, Other(a, k), HostileInt(k)); }},
    {"Disciple::fn_DeathDrop", Plain<fn_DeathDrop>},
    {"Disciple::fnv_Ground_Probe",
     [](ObjRef a, int k)
     {
         // fnv_Ground_Probe clears its output on entry as well, so the result does not depend on
         // this starting value.
         MATH_Vector out{};
         // Start and ray are both hostile, so the ray can have any direction, unlike the straight
         // drop of 1.5 that fn_DeathDrop uses. The probe puts the zone mask back whatever the ray
         // meets.
         fnv_Ground_Probe(a, &out, HostileVector(k), HostileVector(k + 1));
     }},
    {"Disciple::fn_SteerFlag_Clear", Plain<fn_SteerFlag_Clear>},
    {"Disciple::fn_Visual_SetActive", AtIndex<fn_Visual_SetActive>},
    {"Disciple::fn_ShapeSelection_Pick", Plain<fn_ShapeSelection_Pick>},
    {"Disciple::fn_Setup_Active", Plain<fn_Setup_Active>},
    {"Disciple::fn_Managers_Register", AtIndex<fn_Managers_Register>},
    {"Disciple::fn_WeaponSlot_Create",
     [](ObjRef a, int k) { fn_WeaponSlot_Create(a, HostileInt(k), HostileInt(k + 1), Other(a, k)); }},
    {"Disciple::fn_ShapeChannel_CopyUpdate",
     [](ObjRef a, int k) { fn_ShapeChannel_CopyUpdate(a, Other(a, k), Other(a, k + 1), HostileInt(k)); }},
    {"Disciple::fn_ShapeSelection_Freeze",
     [](ObjRef a, int k) { fn_ShapeSelection_Freeze(a, HostileInt(k), Other(a, k)); }},
    {"Disciple::fn_Shape_ShareChannelVisuals",
     [](ObjRef a, int k) { fn_Shape_ShareChannelVisuals(a, Other(a, k), Other(a, k + 1)); }},
    {"Disciple::fn_ShapeChannel_FreezeControlled", Plain<fn_ShapeChannel_FreezeControlled>},
    {"Disciple::fn_BodyPart_EnableModifiers",
     [](ObjRef a, int k) { fn_BodyPart_EnableModifiers(a, Other(a, k), HostileInt(k), HostileInt(k + 1)); }},
    {"Disciple::fn_GorePiece_Show", TwoInts<fn_GorePiece_Show>},
    {"Disciple::fnb_IsBodyCutAllowed", Ask<fnb_IsBodyCutAllowed>},
    {"Disciple::fn_Body_Cut", Plain<fn_Body_Cut>},
    {"Disciple::fn_BodyCopy_ApplyTimeFactor",
     [](ObjRef a, int k)
     {
         // The result is an object reference, so it starts as kNoObject, the value the scripts
         // compare with to mean no object.
         ObjRef out = kNoObject;
         fn_BodyCopy_ApplyTimeFactor(a, &out, Other(a, k));
     }},
    {"Disciple::fnf_Target_DistanceSq",
     [](ObjRef a, int k)
     {
         // The answer is a float although the inputs are an object and an integer, so the local
         // follows the function's output type and not its arguments.
         float out = 0.0f;
         fnf_Target_DistanceSq(a, &out, Other(a, k), HostileInt(k));
     }},
    {"Disciple::fni_Attack_ChooseAction", Ask<fni_Attack_ChooseAction>},
    {"Disciple::fni_SideStep_Choose", Ask<fni_SideStep_Choose>},
    {"Disciple::fnb_FreeZone_SideTest", Ask<fnb_FreeZone_SideTest>},
    {"Disciple::fnb_NetworkGoal_IsBehind", Ask<fnb_NetworkGoal_IsBehind>},
    {"Disciple::fni_Link_ChooseLandAction", Ask<fni_Link_ChooseLandAction>},
    {"Disciple::fnb_Target_LineBlocked", Ask<fnb_Target_LineBlocked>},
    {"Disciple::fn_Watch_Start", Plain<fn_Watch_Start>},
    {"Disciple::fn_Destination_Set", [](ObjRef a, int k) { fn_Destination_Set(a, HostileVector(k)); }},
    {"Disciple::fn_Sight_SetWanted", [](ObjRef a, int k) { fn_Sight_SetWanted(a, HostileVector(k), HostileInt(k)); }},
    {"Disciple::fnb_Action_IsInterruptible", AskIndex<std::int32_t, fnb_Action_IsInterruptible>},
    {"Disciple::fnb_Action_IsAttackApproach", AskIndex<std::int32_t, fnb_Action_IsAttackApproach>},
    {"Disciple::fnb_Anim_PastThreeQuarters", Ask<fnb_Anim_PastThreeQuarters>},
    {"Disciple::fni_Link_IsPending", Ask<fni_Link_IsPending>},
    {"Disciple::fnb_Network_IsOn", Ask<fnb_Network_IsOn>},
    {"Disciple::fnb_Option_Test", AskIndex<std::int32_t, fnb_Option_Test>},
    {"Disciple::fni_Target_QueryFilter", Ask<fni_Target_QueryFilter>},
    {"Disciple::fn_Target_Choose", AtIndex<fn_Target_Choose>},
    {"Disciple::fnb_Attack_IsAllowed",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The object and the integer use the same k. They come from different helpers, so the
         // pairs are fixed: a given k always asks for the same two positions.
         fnb_Attack_IsAllowed(a, &out, Other(a, k), HostileInt(k));
     }},
    {"Disciple::fn_Attack_Start",
     [](ObjRef a, int k)
     {
         // Starting an attack both acts on the actor and reports through the pointer; only the
         // report is dropped here, the effect on the actor stays.
         std::int32_t out = 0;
         fn_Attack_Start(a, &out, Other(a, k));
     }},
    {"Disciple::fni_Attack_ApproachAction", Ask<fni_Attack_ApproachAction>},
    {"Disciple::fn_PushRequest_Start", AskIndex<std::int32_t, fn_PushRequest_Start>},
    {"Disciple::fnb_PushRequest_IsPending", Ask<fnb_PushRequest_IsPending>},
    {"Disciple::fni_PushReaction_Choose",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // One vector and one float follow the two integers. For k = 6 the integers come from 6
         // and 7, while the vector and the float both come from 6.
         fni_PushReaction_Choose(a, &out, HostileInt(k), HostileInt(k + 1), HostileVector(k), HostileFloat(k));
     }},
    {"Disciple::fn_PushReaction_MinTime", AskIndex<float, fn_PushReaction_MinTime>},
    {"Disciple::fnb_Grid_IsSideFree", AskIndex<std::int32_t, fnb_Grid_IsSideFree>},
    {"Disciple::fn_Airborne_Set", AtIndex<fn_Airborne_Set>},
    {"Disciple::fn_Airborne_Track", AtIndex<fn_Airborne_Track>},
    {"Disciple::fn_Airborne_StoreVector", Plain<fn_Airborne_StoreVector>},
    {"Disciple::fnb_Airborne_Is", Ask<fnb_Airborne_Is>},
    {"Disciple::fn_Link_TakePending", Plain<fn_Link_TakePending>},
    {"Disciple::fni_Landing_Action", AskIndex<std::int32_t, fni_Landing_Action>},
    {"Disciple::fnb_Network_CanJump", Ask<fnb_Network_CanJump>},
    {"Disciple::fn_Flank_Update", Plain<fn_Flank_Update>},
    {"Disciple::fn_LayoutSlot_Update", Ask<fn_LayoutSlot_Update>},
    {"Disciple::fni_DodgeSpot_Choose", Ask<fni_DodgeSpot_Choose>},
    {"Disciple::fnb_Dodge_IsPossible", Ask<fnb_Dodge_IsPossible>},
    {"Disciple::fnb_Contact_Push", AskIndex<std::int32_t, fnb_Contact_Push>},
    {"Disciple::fnf_Angle_ToPoint",
     [](ObjRef a, int k)
     {
         float out = 0.0f;
         // Three points from positions k, k + 1 and k + 2. Asking for a single position would make
         // them coincide, which would try only the case without any direction between them.
         fnf_Angle_ToPoint(a, &out, HostileVector(k), HostileVector(k + 1), HostileVector(k + 2));
     }},
    {"Disciple::fnb_Guard_ActionAllows",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The action number and the float beside it are unrelated, so the pair may be one that
         // normal play does not produce.
         fnb_Guard_ActionAllows(a, &out, HostileInt(k), HostileFloat(k));
     }},
    {"Disciple::fnb_Guard_IsNeeded", AskIndex<std::int32_t, fnb_Guard_IsNeeded>},
    {"Disciple::fni_Action_Check_Watching_GoOut", Ask<fni_Action_Check_Watching_GoOut>},
    {"Disciple::fn_Watch_Leave", [](ObjRef a, int k) { fn_Watch_Leave(a, Other(a, k), HostileInt(k)); }},
    {"Disciple::fn_SpeedHistory_Fill", [](ObjRef a, int k) { fn_SpeedHistory_Fill(a, HostileVector(k)); }},
    {"Disciple::fn_LeadHistory_Fill", [](ObjRef a, int k) { fn_LeadHistory_Fill(a, HostileVector(k)); }},
    {"Disciple::fnb_Strafe_IsNeeded",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Three integers in a row, from k to k + 2, so for k = 0 the arguments come from
         // positions 0, 1 and 2.
         fnb_Strafe_IsNeeded(a, &out, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Disciple::fni_Strafe_GetBest", Ask<fni_Strafe_GetBest>},
    {"Disciple::fn_Attack_Release", AtIndex<fn_Attack_Release>},
    {"Disciple::fn_ComboAttack_Set", AtIndex<fn_ComboAttack_Set>},
    {"Disciple::fnb_Attack_InReach",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Object first, then two integers, in the order the function declares them. Integers
         // swapped by mistake would still compile, so the order has to be checked by hand when the
         // function changes.
         fnb_Attack_InReach(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1));
     }},
    {"Disciple::fn_Attack_ChooseCombo", [](ObjRef a, int k) { fn_Attack_ChooseCombo(a, HostileInt(k), HostileFloat(k)); }},
    {"Disciple::fn_Attack_Choose", [](ObjRef a, int k) { fn_Attack_Choose(a, HostileInt(k), HostileFloat(k)); }},
    {"Disciple::fni_Attack_ByDistance", Ask<fni_Attack_ByDistance>},
    {"Disciple::fn_Attack_Announce", WithObject<fn_Attack_Announce>},
    {"Disciple::fn_Dialog_Play", AtIndex<fn_Dialog_Play>},
    {"Disciple::fnv_Sight_GetWanted", AskOf<MATH_Vector, fnv_Sight_GetWanted>},
    {"Disciple::fn_Steer_Update", Plain<fn_Steer_Update>},
    {"Disciple::fnb_Pursuit_IsTurning", AskIndex<std::int32_t, fnb_Pursuit_IsTurning>},
    {"Disciple::fnf_Path_DistanceSqXY", AskIndex<float, fnf_Path_DistanceSqXY>},
    {"Disciple::fn_Sight_Turn", Plain<fn_Sight_Turn>},
    {"Disciple::fn_AnimFreq_TrackAction", Plain<fn_AnimFreq_TrackAction>},
    {"Disciple::fn_AnimFreq_Update", Plain<fn_AnimFreq_Update>},
    {"Disciple::fn_Hurt_ClearInfo", Plain<fn_Hurt_ClearInfo>},
    {"Disciple::fn_Zone_Update", Plain<fn_Zone_Update>},
    {"Disciple::fn_Sight_Set", [](ObjRef a, int k) { fn_Sight_Set(a, HostileVector(k), HostileInt(k)); }},
    {"Disciple::fn_Position_Set",
     [](ObjRef a, int k) { fn_Position_Set(a, HostileVector(k), HostileVector(k + 1)); }},
    {"Disciple::fn_Motion_Update", Plain<fn_Motion_Update>},
    {"Disciple::fn_Slide_Start", [](ObjRef a, int k) { fn_Slide_Start(a, HostileVector(k), HostileFloat(k)); }},
    {"Disciple::fn_Slide_Stop", Plain<fn_Slide_Stop>},
    {"Disciple::fni_Slide_IsActive", Ask<fni_Slide_IsActive>},
    {"Disciple::fn_Knockback_Update", Plain<fn_Knockback_Update>},
    {"Disciple::fn_FreeZone_Steer", Plain<fn_FreeZone_Steer>},
    {"Disciple::fn_Net_ChooseNextNode", Plain<fn_Net_ChooseNextNode>},
    {"Disciple::fn_SlowMotion_SetStage",
     [](ObjRef a, int k) { fn_SlowMotion_SetStage(a, HostileInt(k), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Disciple::fn_SlowMotion_Clear", Plain<fn_SlowMotion_Clear>},
    {"Disciple::fn_SlowMotion_Suspend", Plain<fn_SlowMotion_Suspend>},
    {"Disciple::fn_SlowMotion_Release", Plain<fn_SlowMotion_Release>},
    {"Disciple::fn_SlowMotion_Rescale",
     [](ObjRef a, int k) { fn_SlowMotion_Rescale(a, HostileInt(k), HostileFloat(k)); }},
    {"Disciple::fn_SlowMotion_Guard", [](ObjRef a, int k) { fn_SlowMotion_Guard(a, HostileFloat(k)); }},
    {"Disciple::fn_SlowMotion_Update", Plain<fn_SlowMotion_Update>},
    {"Disciple::fni_Move_IsSideFree", AskIndex<std::int32_t, fni_Move_IsSideFree>},
    {"Disciple::fn_AvoidRequest_EndOnActionEnd", Plain<fn_AvoidRequest_EndOnActionEnd>},
    {"Disciple::fn_GoToRequest_EndOnActionEnd", Plain<fn_GoToRequest_EndOnActionEnd>},
    {"Disciple::fn_Place_FromObject",
     [](ObjRef a, int k)
     { fn_Place_FromObject(a, Other(a, k), HostileFloat(k), HostileVector(k), HostileInt(k), HostileInt(k + 1)); }},
    {"Disciple::fnb_BodyHit_Zone",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The arguments are integers only, with no object, so what the answer depends on besides
         // them has to come from the actor itself.
         fnb_BodyHit_Zone(a, &out, HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Disciple::fn_Hurt_Send",
     [](ObjRef a, int k)
     {
         // The longest list in the table: an object, six integers from k to k + 5, a float, two
         // vectors and a last float. fni_Weapon_HitTest calls the same function with fixed numbers
         // such as 0, 2, 5, 5 and 2; here each of them can be out of its usual range.
         fn_Hurt_Send(a, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2), HostileInt(k + 3),
                      HostileInt(k + 4), HostileInt(k + 5), HostileFloat(k), HostileVector(k), HostileVector(k + 1),
                      HostileFloat(k + 1));
     }},
    {"Disciple::fn_ActorComm_SendStruggle", WithObject<fn_ActorComm_SendStruggle>},
    {"Disciple::fn_ActorComm_NotifyMain", TwoInts<fn_ActorComm_NotifyMain>},
    {"Disciple::fn_Cut_Notify", AtIndex<fn_Cut_Notify>},
    {"Disciple::fn_Impact_Notify", Plain<fn_Impact_Notify>},
    {"Disciple::fn_Impact_Particles",
     [](ObjRef a, int k)
     { fn_Impact_Particles(a, HostileInt(k), HostileInt(k + 1), HostileFloat(k), HostileFloat(k + 1)); }},
    {"Disciple::fni_Weapon_GetAttackValue", Ask<fni_Weapon_GetAttackValue>},
    {"Disciple::fni_Reaction_NextAction", AskIndex<std::int32_t, fni_Reaction_NextAction>},
    {"Disciple::fni_Reaction_GetUpAction", AskIndex<std::int32_t, fni_Reaction_GetUpAction>},
    {"Disciple::fni_Guard_ChooseAction",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Both integers are hostile, so the function has to give some action, or leave the 0 in
         // place, for numbers it does not know.
         fni_Guard_ChooseAction(a, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Disciple::fn_Recover_MarkSteer", Plain<fn_Recover_MarkSteer>},
    {"Disciple::fn_ZoneMaskA_Change", TwoInts<fn_ZoneMaskA_Change>},
    {"Disciple::fn_Sight_FaceImpact", AtIndex<fn_Sight_FaceImpact>},
    {"Disciple::fn_Push_FromObject",
     [](ObjRef a, int k) { fn_Push_FromObject(a, Other(a, k), HostileFloat(k), HostileInt(k), HostileVector(k)); }},
    {"Disciple::fn_Push_Set", [](ObjRef a, int k) { fn_Push_Set(a, HostileVector(k), HostileVector(k + 1)); }},
    {"Disciple::fnb_Push_IsOn", Ask<fnb_Push_IsOn>},
    {"Disciple::fnb_Push_PointBehind", Ask<fnb_Push_PointBehind>},
    {"Disciple::fn_Ground_PushOut", Plain<fn_Ground_PushOut>},
    {"Disciple::fnb_Ground_IsBelow", AskIndex<std::int32_t, fnb_Ground_IsBelow>},
    {"Disciple::fni_Impact_Test",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // One object and three integers: k = 2 asks for object 2 and for integers 2, 3 and 4.
         fni_Impact_Test(a, &out, Other(a, k), HostileInt(k), HostileInt(k + 1), HostileInt(k + 2));
     }},
    {"Disciple::fni_Impact_Ground", Ask<fni_Impact_Ground>},
    {"Disciple::fni_Impact_Wall", AskIndex<std::int32_t, fni_Impact_Wall>},
    {"Disciple::fn_Airborne_CheckLanding", Plain<fn_Airborne_CheckLanding>},
    {"Disciple::fn_Airborne_DriftToFreeCell",
     [](ObjRef a, int k) { fn_Airborne_DriftToFreeCell(a, HostileFloat(k), HostileFloat(k + 1)); }},
    {"Disciple::fni_Grid_FindLanding",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Vector and float each occur twice and advance by one, while the single integer stays at
         // k. For k = 5 the vectors come from 5 and 6, and so do the floats.
         fni_Grid_FindLanding(a, &out, HostileInt(k), HostileVector(k), HostileFloat(k), HostileVector(k + 1),
                              HostileFloat(k + 1));
     }},
    {"Disciple::fn_AnimFrequency_Reset", AtIndex<fn_AnimFrequency_Reset>},
    {"Disciple::fn_HeadLook_Update", Plain<fn_HeadLook_Update>},
    {"Disciple::fn_TimeFactor_Restore", Plain<fn_TimeFactor_Restore>},
    {"Disciple::fn_Setup_Spawner", WithObject<fn_Setup_Spawner>},
    {"Disciple::fn_Setup_Weapon", WithObject<fn_Setup_Weapon>},
    {"Disciple::fn_Setup_Location", WithObject<fn_Setup_Location>},
    {"Disciple::fn_Location_SetNetwork", WithObject<fn_Location_SetNetwork>},
    {"Disciple::fn_Setup_Actor_Flag", AtIndex<fn_Setup_Actor_Flag>},
    {"Disciple::fn_AnimSync_Setup", [](ObjRef a, int k) { fn_AnimSync_Setup(a, Other(a, k), HostileInt(k)); }},
    {"Disciple::fn_Setup_AlliedType", AtIndex<fn_Setup_AlliedType>},
    {"Disciple::fn_Reference_Add", WithObject<fn_Reference_Add>},
    {"Disciple::fn_Reference_Remove", WithObject<fn_Reference_Remove>},
    {"Disciple::fn_ActorInfo_ToggleAttack", AtIndex<fn_ActorInfo_ToggleAttack>},
    {"Disciple::fni_ActorInfo_CanAttack", Ask<fni_ActorInfo_CanAttack>},
    {"Disciple::fni_ActorInfo_CanPerformComboAttack", Ask<fni_ActorInfo_CanPerformComboAttack>},
    {"Disciple::fni_ActorInfo_CanPerformAttack", Ask<fni_ActorInfo_CanPerformAttack>},
    {"Disciple::fno_Weapon_GetBySlot", AskIndex<ObjRef, fno_Weapon_GetBySlot>},
    {"Disciple::fno_ActorInteraction_GiveWeapon", AskOf<ObjRef, fno_ActorInteraction_GiveWeapon>},
    {"Disciple::fnv_GetHeadPos", AskOf<MATH_Vector, fnv_GetHeadPos>},
    {"Disciple::fnb_Attack_FromWait", AskIndex<std::int32_t, fnb_Attack_FromWait>},
    {"Disciple::fnb_Attack_FromStance", AskIndex<std::int32_t, fnb_Attack_FromStance>},
    {"Disciple::fno_Attack_FindActorInFront", AskOf<ObjRef, fno_Attack_FindActorInFront>},
    {"Disciple::fnb_Attack_ChooseSpecial", AskIndex<std::int32_t, fnb_Attack_ChooseSpecial>},
    {"Disciple::fnv_CryForHelp_GetPoint", AskOf<MATH_Vector, fnv_CryForHelp_GetPoint>},
    {"Disciple::fnb_CryForHelp_Answer",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The point is hostile, so a Disciple may be asked to answer a call from a place it
         // cannot reach.
         fnb_CryForHelp_Answer(a, &out, HostileVector(k));
     }},
    {"Disciple::fnb_Attack_TargetInReach", Ask<fnb_Attack_TargetInReach>},
    {"Disciple::fn_Attack_StartFall",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The output is passed ahead of the target, so WithObject, which hands over an object
         // alone, does not fit.
         fn_Attack_StartFall(a, &out, Other(a, k));
     }},
    {"Disciple::fnb_Attack_SpawnerCallsPlayer", Ask<fnb_Attack_SpawnerCallsPlayer>},
    {"Disciple::fn_Attack_StartOnPlayer", Ask<fn_Attack_StartOnPlayer>},
    {"Disciple::fno_Attack_FindBestTarget", AskOf<ObjRef, fno_Attack_FindBestTarget>},
    {"Disciple::fn_Attack_StartOnActor",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The target is some other object, not one picked by fno_Attack_FindBestTarget, so the
         // function cannot count on that choice having been made before.
         fn_Attack_StartOnActor(a, &out, Other(a, k));
     }},
    {"Disciple::fnb_Attack_CanJoin",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The question is put without starting an attack first, so the answer has to hold for an
         // actor in whatever state it is in.
         fnb_Attack_CanJoin(a, &out, Other(a, k), HostileInt(k));
     }},
    {"Disciple::fn_Attack_StartTurning",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Takes the same arguments as the other functions that start an attack on a given object,
         // so the rows differ only in the function they call.
         fn_Attack_StartTurning(a, &out, Other(a, k));
     }},
    {"Disciple::fni_Attack_GetTurnAction", Ask<fni_Attack_GetTurnAction>},
    {"Disciple::fnm_ActorComm_Interact",
     [](ObjRef a, int k)
     {
         // The request gets a hostile id here, so the handler also meets kinds it does not know;
         // in such a case the zeroed answer is what stands.
         AI_Message request = HostileRequest(a, k);
         AI_Message answer{};
         fnm_ActorComm_Interact(a, &answer, &request);
     }},
    {"Disciple::fni_Interact_GetReaction",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // Neighbouring positions again, so the two numbers can be varied against each other by
         // stepping k.
         fni_Interact_GetReaction(a, &out, HostileInt(k), HostileInt(k + 1));
     }},
    {"Disciple::fni_Interact_GetStaggerAction", AskIndex<std::int32_t, fni_Interact_GetStaggerAction>},
    {"Disciple::fni_Interact_GetSideAction", Ask<fni_Interact_GetSideAction>},
    {"Disciple::fni_Interact_GetTurnAction", Ask<fni_Interact_GetTurnAction>},
    {"Disciple::fn_Action_SetShort", AtIndex<fn_Action_SetShort>},
    {"Disciple::fn_HeadLook_Reset", Plain<fn_HeadLook_Reset>},
    {"Disciple::fn_Weapons_HitTest", Plain<fn_Weapons_HitTest>},
    {"Disciple::fni_Weapon_HitTest",
     [](ObjRef a, int k)
     {
         std::int32_t out = 0;
         // The object passed need not be a weapon. When it is not a live object the function
         // writes a diagnostic line and returns with 0, the value it stores on entry.
         fni_Weapon_HitTest(a, &out, Other(a, k));
     }},
    {"Disciple::fn_Weapon_HitObject", WithObject<fn_Weapon_HitObject>},
    {"Disciple::fni_Attack_GetEndAction", AskIndex<std::int32_t, fni_Attack_GetEndAction>},
    {"Disciple::fn_FX_BlockSparks", [](ObjRef a, int k) { fn_FX_BlockSparks(a, HostileVector(k)); }},
    {"Disciple::fn_Cinematic_MergeActions", Plain<fn_Cinematic_MergeActions>},
    {"Disciple::fnb_CinematicLink_Release", Ask<fnb_CinematicLink_Release>},
    {"Disciple::fn_Cinematic_EndWhenOver", Plain<fn_Cinematic_EndWhenOver>},
};
} // namespace

// The way in to this table: the rows and adapters sit in an unnamed namespace, so other source
// files reach them through this function.
Surface SurfaceTable()
{
    // The rows are a constant that lives as long as the program, so a result that refers to them
    // stays valid after the return.
    return kSurfaceRows;
}

} // namespace scripts::disciple
