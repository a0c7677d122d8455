// The handles of the Silhouette's variables, made from its description.
#pragma once

#include "engine/ai/aimessages.h"
#include "engine/base/mathtypes.h"
#include "scripts/enemies/silhouette/silhouette_model.h"
#include "scripts/enemies/silhouette/silhouette_rows.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::Silhouette
{

// Each row the copies of the common procedures state is the description's variable of that name, at the
// same offset, with the same type, storage and count.
consteval bool StatedRowsMatch()
{
    // Runs entirely at compile time, so it costs nothing in the game. FindVar looks each row up by
    // name, so the order of the stated rows does not matter.
    for (const VarRow& stated : kStatedRows)
    {
        const VarRow& v = FindVar(kVars, stated.name);
        // One difference is enough to fail, because code using the stated row would then read
        // other bytes or another type than the handles below.
        if (v.offset != stated.offset || v.type != stated.type || v.storage != stated.storage ||
            v.count != stated.count)
        {
            return false;
        }
    }
    return true;
}
// Stops the build when the two descriptions drift apart, before a procedure can use a wrong
// offset.
static_assert(StatedRowsMatch());

// Each handle joins a type, a name in the description and a number that rises down the list with
// gaps. Keep the three matched when adding or moving one.
inline constexpr auto mf_LeapSpeedFar = VarOf<float>(kVars, "mf_LeapSpeedFar", 0);
// Speed last sent to the animation by fn_AnimSpeed_Update; when it equals the target the ramp
// values are cleared.
inline constexpr auto mf_AnimSpeed_Current = VarOf<float>(kVars, "mf_AnimSpeed_Current", 1);
inline constexpr auto mi_AlertA_State = VarOf<std::int32_t>(kVars, "mi_AlertA_State", 2);
// Counted down by bhv_Update during cinematics as well.
inline constexpr auto mf_Timer12 = VarOf<float>(kVars, "mf_Timer12", 3);
inline constexpr auto mi_Flags16 = VarOf<std::int32_t>(kVars, "mi_Flags16", 4);
// Nonzero makes the movement track skip fn_AnimSpeed_Update and makes bhv_Update leave the hold
// bit of mi_WaitFlags alone.
inline constexpr auto mb_AnimSpeedFixed = VarOf<std::int32_t>(kVars, "mb_AnimSpeedFixed", 5);
inline constexpr auto mb_BigZone2 = VarOf<std::int32_t>(kVars, "mb_BigZone2", 6);
inline constexpr auto mb_ReactionSide25 = VarOf<std::int32_t>(kVars, "mb_ReactionSide25", 7);
inline constexpr auto mb_LeapVariantA = VarOf<std::int32_t>(kVars, "mb_LeapVariantA", 8);
inline constexpr auto mi_AttackAction = VarOf<std::int32_t>(kVars, "mi_AttackAction", 9);
// Nonzero sends path searches to the target's position plus a fixed offset; 0 sends them to
// mv_NavFallback.
inline constexpr auto mb_PathOffsetTarget = VarOf<std::int32_t>(kVars, "mb_PathOffsetTarget", 10);
inline constexpr auto mf_SlowMo_Factor = VarOf<float>(kVars, "mf_SlowMo_Factor", 11);
// Stands still during cinematics, like mf_Timer96, mf_Timer148, mf_Timer168 and
// mf_AttackStartDelay.
inline constexpr auto mf_Timer48 = VarOf<float>(kVars, "mf_Timer48", 12);
// Kind of the turn on the spot: 1 for more than 90 degrees, 2 or 3 for a short turn to either
// side. Not the kind that indexes maf_TurnRate, which has its own numbering.
inline constexpr auto mi_TurnKind = VarOf<std::int32_t>(kVars, "mi_TurnKind", 13);
inline constexpr auto mf_LeapSpeedNear = VarOf<float>(kVars, "mf_LeapSpeedNear", 14);
// Direction of a slide of type 2; the other types take theirs from an object or from the sight.
inline constexpr auto mv_Slide_Dir = VarOf<MATH_Vector>(kVars, "mv_Slide_Dir", 15);
inline constexpr auto mf_Timer96 = VarOf<float>(kVars, "mf_Timer96", 17);
inline constexpr auto mi_HurtPower = VarOf<std::int32_t>(kVars, "mi_HurtPower", 18);
inline constexpr auto mf_AttackStartDelay = VarOf<float>(kVars, "mf_AttackStartDelay", 19);
inline constexpr auto mi_AnimFreq_LastItem = VarOf<std::int32_t>(kVars, "mi_AnimFreq_LastItem", 20);
// Its height is the reference for the fall test in bhv_Movement, and fn_AnimSync_Step receives it
// each frame.
inline constexpr auto mo_Location = VarOf<ObjRef>(kVars, "mo_Location", 21);
inline constexpr auto mb_Thrown = VarOf<std::int32_t>(kVars, "mb_Thrown", 23);
inline constexpr auto mf_LeapRemaining = VarOf<float>(kVars, "mf_LeapRemaining", 24);
// Once nonzero, bhv_Update stops the navigation work and bhv_Movement stops testing for the fall.
inline constexpr auto mb_Killed = VarOf<std::int32_t>(kVars, "mb_Killed", 25);
inline constexpr auto mi_Reaction_State = VarOf<std::int32_t>(kVars, "mi_Reaction_State", 26);
inline constexpr auto mf_Timer148 = VarOf<float>(kVars, "mf_Timer148", 28);
// Stands in as path destination when there is no target.
inline constexpr auto mo_Engaged = VarOf<ObjRef>(kVars, "mo_Engaged", 29);
inline constexpr auto mo_LOS_Object = VarOf<ObjRef>(kVars, "mo_LOS_Object", 30);
// Rests at -1, not 0, so 0 can be told from no value.
inline constexpr auto mi_HurtExtra2 = VarOf<std::int32_t>(kVars, "mi_HurtExtra2", 31);
inline constexpr auto mi_HurtSide = VarOf<std::int32_t>(kVars, "mi_HurtSide", 32);
inline constexpr auto mf_Hurt_Damage = VarOf<float>(kVars, "mf_Hurt_Damage", 33);
inline constexpr auto mf_Timer168 = VarOf<float>(kVars, "mf_Timer168", 34);
// Holds 0 or 1, rewritten on each run of bhv_Update from bit 0x1 of the item flags; it drives the
// turn in fn_Turn_Update.
inline constexpr auto mb_ItemTurn = VarOf<std::int32_t>(kVars, "mb_ItemTurn", 35);
inline constexpr auto maf_SlowMo_Speed = ArrayOf<float>(kVars, "maf_SlowMo_Speed", 36);
inline constexpr auto mi_SlowMo_StepCount = VarOf<std::int32_t>(kVars, "mi_SlowMo_StepCount", 37);
// Speed change per second. It grows by the ramp up to mf_AnimFreq_RampMax and shrinks by it when
// above.
inline constexpr auto mf_AnimFreq_Rate = VarOf<float>(kVars, "mf_AnimFreq_Rate", 38);
inline constexpr auto mb_AppearHits = VarOf<std::int32_t>(kVars, "mb_AppearHits", 39);
inline constexpr auto mf_AttackDelay = VarOf<float>(kVars, "mf_AttackDelay", 40);
inline constexpr auto mf_Clock224 = VarOf<float>(kVars, "mf_Clock224", 41);
// Reset to 0 on each run of bhv_Movement, so a value set elsewhere lasts only until that track
// runs.
inline constexpr auto mi_Dying = VarOf<std::int32_t>(kVars, "mi_Dying", 42);
inline constexpr auto mv_Nav_Destination = VarOf<MATH_Vector>(kVars, "mv_Nav_Destination", 43);
// Rate at which the slide slows down, per second; it applies after the strength is gone or above
// the limit.
inline constexpr auto mf_Slide_SpeedB = VarOf<float>(kVars, "mf_Slide_SpeedB", 44);
// Rate at which the slide speeds up, per second, while strength is left.
inline constexpr auto mf_Slide_SpeedA = VarOf<float>(kVars, "mf_Slide_SpeedA", 45);
inline constexpr auto mv_AlertA_Point = VarOf<MATH_Vector>(kVars, "mv_AlertA_Point", 47);
// Rests at 1, unlike most hurt fields, which rest at 0.
inline constexpr auto mi_HurtExtra4 = VarOf<std::int32_t>(kVars, "mi_HurtExtra4", 48);
// Seconds in which the actor may turn even if the current item does not ask for it.
inline constexpr auto mf_TurnWindow = VarOf<float>(kVars, "mf_TurnWindow", 49);
// Read for a slide of type 1; the direction runs from the actor's position to this object.
inline constexpr auto mo_Slide_Toward = VarOf<ObjRef>(kVars, "mo_Slide_Toward", 50);
// Chooses the slide's direction: 1 towards an object, 2 a given vector, 3 the actor's own sight.
// Other values give no direction, so the slide ends without a stop call.
inline constexpr auto mi_Slide_Type = VarOf<std::int32_t>(kVars, "mi_Slide_Type", 51);
inline constexpr auto mf_Timer292 = VarOf<float>(kVars, "mf_Timer292", 53);
inline constexpr auto mf_LOS_RetryDelay = VarOf<float>(kVars, "mf_LOS_RetryDelay", 54);
inline constexpr auto mv_HurtFromBody = VarOf<MATH_Vector>(kVars, "mv_HurtFromBody", 55);
inline constexpr auto mi_HurtTestFlags = VarOf<std::int32_t>(kVars, "mi_HurtTestFlags", 56);
// Recorded together with mi_ItemFlags during actions 51 and 52, so the two describe the same
// moment.
inline constexpr auto mi_NextItemBits = VarOf<std::int32_t>(kVars, "mi_NextItemBits", 57);
// State put into mi_State when the turn on the spot is over, just before the next behaviour is
// switched in.
inline constexpr auto mi_TurnNextState = VarOf<std::int32_t>(kVars, "mi_TurnNextState", 58);
// Direction to face, given to fn_TurnInPlace_Start. Its angle to the sight is measured once, when
// the turn is planned.
inline constexpr auto mv_TurnDirection = VarOf<MATH_Vector>(kVars, "mv_TurnDirection", 59);
// Runs down through cinematics too, so a pause for one does not lengthen it.
inline constexpr auto mf_DeathTimer = VarOf<float>(kVars, "mf_DeathTimer", 60);
// Ceiling for mf_AnimFreq_Rate; the relation of the two decides whether the rate rises, holds or
// falls.
inline constexpr auto mf_AnimFreq_RampMax = VarOf<float>(kVars, "mf_AnimFreq_RampMax", 61);
// Fade time of each attachment; bhv_Update counts down slots 0 to 2.
inline constexpr auto maf_Attachment_FadeTime = ArrayOf<float>(kVars, "maf_Attachment_FadeTime", 62);
inline constexpr auto mao_Attachment = RunOf<ObjRef>(kVars, "mao_Attachment", 63);
inline constexpr auto mb_LOS_Request = VarOf<std::int32_t>(kVars, "mb_LOS_Request", 64);
// Rests at -1 when there is no hurt data.
inline constexpr auto mi_Hurt380 = VarOf<std::int32_t>(kVars, "mi_Hurt380", 65);
inline constexpr auto mi_HurtType = VarOf<std::int32_t>(kVars, "mi_HurtType", 66);
// Set again with fn_SetTarget on both the update and movement tracks, so derived target values
// stay fresh. kNoObject means no target.
inline constexpr auto mo_Target = VarOf<ObjRef>(kVars, "mo_Target", 67);
inline constexpr auto mfn_Bhv_Previous = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Previous", 68);
inline constexpr auto mi_HP = VarOf<std::int32_t>(kVars, "mi_HP", 69);
inline constexpr auto mf_ThrowAngle = VarOf<float>(kVars, "mf_ThrowAngle", 70);
inline constexpr auto mb_Soul_NearCamera = VarOf<std::int32_t>(kVars, "mb_Soul_NearCamera", 71);
// Goes on falling after the strength has run out, so it can be above 0 when the slide is formally
// over.
inline constexpr auto mf_Slide_Speed = VarOf<float>(kVars, "mf_Slide_Speed", 72);
inline constexpr auto mv_AlertB_Point = VarOf<MATH_Vector>(kVars, "mv_AlertB_Point", 74);
inline constexpr auto mi_HurtOptions = VarOf<std::int32_t>(kVars, "mi_HurtOptions", 75);
// Must be nonzero for fn_Hurt_Reset to clear anything, so code that fills the hurt data has to set
// it as well.
inline constexpr auto mi_HurtKind = VarOf<std::int32_t>(kVars, "mi_HurtKind", 76);
// Carried from frame to frame so that turning accelerates; a frame that skips the turn for a slide
// or the hold behaviour keeps it.
inline constexpr auto mf_TurnSpeed = VarOf<float>(kVars, "mf_TurnSpeed", 77);
inline constexpr auto mai_Attachment_InUse = RunOf<std::int32_t>(kVars, "mai_Attachment_InUse", 78);
inline constexpr auto mb_Grid_Active = VarOf<std::int32_t>(kVars, "mb_Grid_Active", 79);
inline constexpr auto mf_LOS_ClearTimer = VarOf<float>(kVars, "mf_LOS_ClearTimer", 80);
// Bit 0x8 keeps gravity fixed: fn_Gravity_SetIfChanged then returns without a change.
inline constexpr auto mi_LinkFlags = VarOf<std::int32_t>(kVars, "mi_LinkFlags", 81);
// Item flags as last seen in an attack action without a secondary animation, not those of the
// current item.
inline constexpr auto mi_ItemFlags = VarOf<std::int32_t>(kVars, "mi_ItemFlags", 83);
// Shared by all behaviours, so the numbers must not clash: the turn on the spot uses 17, 18, 88
// and 19, path requests are barred in 53 to 59, and 160 to 180 stop most of the update.
inline constexpr auto mi_State = VarOf<std::int32_t>(kVars, "mi_State", 84);
// Kept as a 32-bit address and turned back into a function when the turn ends.
inline constexpr auto mfn_TurnNextBehaviour = VarOf<std::uint32_t>(kVars, "mfn_TurnNextBehaviour", 85);
inline constexpr auto mb_Attacking = VarOf<std::int32_t>(kVars, "mb_Attacking", 86);
inline constexpr auto maf_SlowMo_Remaining = ArrayOf<float>(kVars, "maf_SlowMo_Remaining", 87);
// Speed the slide climbs to; a speed above it is brought down at mf_Slide_SpeedB.
inline constexpr auto mf_Slide_Limit = VarOf<float>(kVars, "mf_Slide_Limit", 88);
// Remaining seconds of the slide. Above 0 it also keeps the actor from turning, except in actions
// 51 and 52.
inline constexpr auto mf_Slide_Strength = VarOf<float>(kVars, "mf_Slide_Strength", 89);
// Approached without overshoot, so it can be compared with the current speed exactly.
inline constexpr auto mf_AnimSpeed_Target = VarOf<float>(kVars, "mf_AnimSpeed_Target", 90);
inline constexpr auto mf_AlertB_Timer = VarOf<float>(kVars, "mf_AlertB_Timer", 91);
inline constexpr auto mo_HandWeapon = VarOf<ObjRef>(kVars, "mo_HandWeapon", 92);
inline constexpr auto mo_Attacker = VarOf<ObjRef>(kVars, "mo_Attacker", 93);
inline constexpr auto mf_Clock572 = VarOf<float>(kVars, "mf_Clock572", 94);
// Bits that make behaviours wait. bhv_Update owns only the hold bit and must leave the others as
// they are.
inline constexpr auto mi_WaitFlags = VarOf<std::int32_t>(kVars, "mi_WaitFlags", 95);
// Size of the turn as a share, less a lead of 0.3 when it is larger than that. A short turn of 72
// degrees gives 0.8, then 0.5, so the loop ends at progress 0.2; 45 degrees gives 0.2 and goes
// straight to the end state.
inline constexpr auto mf_TurnAmount = VarOf<float>(kVars, "mf_TurnAmount", 96);
inline constexpr auto mf_LastAttackEnd = VarOf<float>(kVars, "mf_LastAttackEnd", 97);
inline constexpr auto mf_Timer588 = VarOf<float>(kVars, "mf_Timer588", 98);
inline constexpr auto mb_EngagedSet = VarOf<std::int32_t>(kVars, "mb_EngagedSet", 99);
inline constexpr auto mi_Init596 = VarOf<std::int32_t>(kVars, "mi_Init596", 100);
inline constexpr auto mb_LOS_Clear = VarOf<std::int32_t>(kVars, "mb_LOS_Clear", 101);
inline constexpr auto mb_AttackRangeFull = VarOf<std::int32_t>(kVars, "mb_AttackRangeFull", 102);
inline constexpr auto mb_AttackFlag = VarOf<std::int32_t>(kVars, "mb_AttackFlag", 103);
// Cleared by fn_Dissolve, because a dissolving actor may leave the grid.
inline constexpr auto mb_KeepOnGrid = VarOf<std::int32_t>(kVars, "mb_KeepOnGrid", 104);
inline constexpr auto mo_LookAt_Target = VarOf<ObjRef>(kVars, "mo_LookAt_Target", 105);
inline constexpr auto mv_AttackerPosition = VarOf<MATH_Vector>(kVars, "mv_AttackerPosition", 106);
inline constexpr auto mi_HurtDirection = VarOf<std::int32_t>(kVars, "mi_HurtDirection", 107);
inline constexpr auto mi_Action20State = VarOf<std::int32_t>(kVars, "mi_Action20State", 109);
// A zero vector means no wish to turn; fn_Turn_Update then leaves the object's sight alone.
inline constexpr auto mv_Nav_WantedDir = VarOf<MATH_Vector>(kVars, "mv_Nav_WantedDir", 110);
// Value that mf_AnimFreq_RampState moves towards, not a factor applied to the speed itself.
inline constexpr auto mf_AnimFreq_RampWeight = VarOf<float>(kVars, "mf_AnimFreq_RampWeight", 111);
// Goes from 0 to 2 and stays there, marking that the first two movement runs are done.
inline constexpr auto mi_FrameCount = VarOf<std::int32_t>(kVars, "mi_FrameCount", 112);
// Lies between 0 and 180, since it comes from an arc cosine; the side is kept in mi_TurnKind.
inline constexpr auto mf_TurnAngleDeg = VarOf<float>(kVars, "mf_TurnAngleDeg", 113);
// Above 0.1, and outside slow motion, the actor counts as leaping unless its action is idle.
inline constexpr auto mf_LeapSpeed = VarOf<float>(kVars, "mf_LeapSpeed", 114);
inline constexpr auto mv_LeapDirection = VarOf<MATH_Vector>(kVars, "mv_LeapDirection", 115);
inline constexpr auto mv_LeapDestination = VarOf<MATH_Vector>(kVars, "mv_LeapDestination", 116);
inline constexpr auto mi_ActorModeCopy = VarOf<std::int32_t>(kVars, "mi_ActorModeCopy", 117);
inline constexpr auto maf_SlowMo_Duration = ArrayOf<float>(kVars, "maf_SlowMo_Duration", 118);
// Amount added to or taken from the rate each frame; its own change is scaled by frame time.
inline constexpr auto mf_AnimFreq_RampState = VarOf<float>(kVars, "mf_AnimFreq_RampState", 119);
inline constexpr auto mb_HoldLinked = VarOf<std::int32_t>(kVars, "mb_HoldLinked", 120);
inline constexpr auto mi_Attack_CompanionB = VarOf<std::int32_t>(kVars, "mi_Attack_CompanionB", 121);
inline constexpr auto mi_HurtExtra3 = VarOf<std::int32_t>(kVars, "mi_HurtExtra3", 122);
inline constexpr auto mi_HurtExtra1 = VarOf<std::int32_t>(kVars, "mi_HurtExtra1", 123);
// Looked at progressively in the end phase of the turn on the spot, and fully once the action has
// ended.
inline constexpr auto mo_TurnLookTarget = VarOf<ObjRef>(kVars, "mo_TurnLookTarget", 124);
inline constexpr auto mf_NextTauntTime = VarOf<float>(kVars, "mf_NextTauntTime", 125);
inline constexpr auto mao_HitList = RunOf<ObjRef>(kVars, "mao_HitList", 126);
inline constexpr auto mb_ZoneB32 = VarOf<std::int32_t>(kVars, "mb_ZoneB32", 128);
// Index of the path in use; -1 means none, which is how a failed search is recognised.
inline constexpr auto mi_Nav_PathIndex = VarOf<std::int32_t>(kVars, "mi_Nav_PathIndex", 129);
inline constexpr auto mi_HurtPush = VarOf<std::int32_t>(kVars, "mi_HurtPush", 130);
inline constexpr auto mi_AnimFreq_LastAction = VarOf<std::int32_t>(kVars, "mi_AnimFreq_LastAction", 131);
// Last position whose grid cell was free; it is not updated while the actor stands on a taken
// cell.
inline constexpr auto mv_LastGoodPosition = VarOf<MATH_Vector>(kVars, "mv_LastGoodPosition", 132);
// Position used as destination each frame. Read it after fn_SetTarget, as bhv_Update does.
inline constexpr auto mv_Target_Position = VarOf<MATH_Vector>(kVars, "mv_Target_Position", 133);
inline constexpr auto mo_DuplicateTemplate = VarOf<ObjRef>(kVars, "mo_DuplicateTemplate", 134);
inline constexpr auto mi_Cinematic_Action = VarOf<std::int32_t>(kVars, "mi_Cinematic_Action", 136);
inline constexpr auto mf_ThrowConeDeg = VarOf<float>(kVars, "mf_ThrowConeDeg", 137);
inline constexpr auto mi_ActorMode = VarOf<std::int32_t>(kVars, "mi_ActorMode", 138);
inline constexpr auto mi_EscapeResult = VarOf<std::int32_t>(kVars, "mi_EscapeResult", 139);
inline constexpr auto mf_AppearValue = VarOf<float>(kVars, "mf_AppearValue", 141);
inline constexpr auto mi_FarDistance = VarOf<std::int32_t>(kVars, "mi_FarDistance", 142);
inline constexpr auto mf_AttackPause = VarOf<float>(kVars, "mf_AttackPause", 143);
// Lets a small turn skip its start and loop actions; a long turn plays all its phases whatever its
// amount.
inline constexpr auto mb_TurnShort = VarOf<std::int32_t>(kVars, "mb_TurnShort", 144);
inline constexpr auto mo_Bone_Pelvis = VarOf<ObjRef>(kVars, "mo_Bone_Pelvis", 145);
inline constexpr auto mv_Target_Sight = VarOf<MATH_Vector>(kVars, "mv_Target_Sight", 146);
// Compared with the running behaviour to tell whether a leap is on; while it is, a path being
// followed is not replaced.
inline constexpr auto mfn_Bhv_Leap = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Leap", 147);
inline constexpr auto mv_Target_SmoothedSpeed = VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedSpeed", 148);
inline constexpr auto mi_Nav_PathCell = VarOf<std::int32_t>(kVars, "mi_Nav_PathCell", 149);
// State 1 follows a path and starts no search; 2 to 5 may search, each with its own conditions,
// and a found path leads back to 1.
inline constexpr auto mi_Nav_State = VarOf<std::int32_t>(kVars, "mi_Nav_State", 150);
// Indexed by the result of TurnKind, 0 to 5, and scaled near a path point before the cap.
inline constexpr auto maf_TurnRate = RunOf<float>(kVars, "maf_TurnRate", 151);
// While it is not 0, path searches wait. It is filled with 3 seconds while a path is followed.
inline constexpr auto mf_Nav_CheckDelay = VarOf<float>(kVars, "mf_Nav_CheckDelay", 152);
inline constexpr auto maf_LookAt_Weight = VarOf<float>(kVars, "maf_LookAt_Weight", 154);
// Killed along with the actor's dissolve, as is mo_Bone_Pelvis.
inline constexpr auto mo_DuplicateBody = VarOf<ObjRef>(kVars, "mo_DuplicateBody", 155);
inline constexpr auto mo_Cinematic_Link = VarOf<ObjRef>(kVars, "mo_Cinematic_Link", 156);
// Uses the same index as maf_TurnRate and the same path factor, but has no cap.
inline constexpr auto maf_TurnAccel = RunOf<float>(kVars, "maf_TurnAccel", 157);
inline constexpr auto mi_HPMax = VarOf<std::int32_t>(kVars, "mi_HPMax", 158);
inline constexpr auto mv_Target_DirXY = VarOf<MATH_Vector>(kVars, "mv_Target_DirXY", 159);
inline constexpr auto mb_RaiseTimer96 = VarOf<std::int32_t>(kVars, "mb_RaiseTimer96", 160);
inline constexpr auto mv_EscapePoint = VarOf<MATH_Vector>(kVars, "mv_EscapePoint", 161);
inline constexpr auto mv_EscapeDirection = VarOf<MATH_Vector>(kVars, "mv_EscapeDirection", 162);
inline constexpr auto mi_ShapeChoice = VarOf<std::int32_t>(kVars, "mi_ShapeChoice", 164);
inline constexpr auto mf_LeapStartTime = VarOf<float>(kVars, "mf_LeapStartTime", 165);
inline constexpr auto mo_Channel10 = VarOf<ObjRef>(kVars, "mo_Channel10", 166);
// The actor's own position as the slide, the grid check and the debug line use it.
inline constexpr auto mv_Nav_Position = VarOf<MATH_Vector>(kVars, "mv_Nav_Position", 167);
// Height compared with that of mo_Location to detect a fall.
inline constexpr auto mf_PositionZ = VarOf<float>(kVars, "mf_PositionZ", 168);
inline constexpr auto mv_Target_SmoothedOffsetToMe =
    VarOf<MATH_Vector>(kVars, "mv_Target_SmoothedOffsetToMe", 169);
inline constexpr auto mb_Grid_CellHeld = VarOf<std::int32_t>(kVars, "mb_Grid_CellHeld", 170);
inline constexpr auto mo_Channel33 = VarOf<ObjRef>(kVars, "mo_Channel33", 172);
inline constexpr auto mi_Filter_Word1392 = VarOf<std::int32_t>(kVars, "mi_Filter_Word1392", 173);
inline constexpr auto mf_LeapMaxTime = VarOf<float>(kVars, "mf_LeapMaxTime", 174);
inline constexpr auto mi_WeaponOwnerValue = VarOf<std::int32_t>(kVars, "mi_WeaponOwnerValue", 175);
inline constexpr auto mi_DialogId = VarOf<std::int32_t>(kVars, "mi_DialogId", 176);
// Nonzero makes bhv_Update report a line from the actor to its target on each frame with a target.
inline constexpr auto mb_Debug = VarOf<std::int32_t>(kVars, "mb_Debug", 177);
inline constexpr auto mi_HitValue = VarOf<std::int32_t>(kVars, "mi_HitValue", 178);
inline constexpr auto mo_Now_Me = VarOf<ObjRef>(kVars, "mo_Now_Me", 179);
inline constexpr auto mfn_Bhv_Watch = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Watch", 180);
inline constexpr auto mi_AppearMode = VarOf<std::int32_t>(kVars, "mi_AppearMode", 182);
inline constexpr auto mf_AppearDelay = VarOf<float>(kVars, "mf_AppearDelay", 183);
inline constexpr auto mi_WaitAction = VarOf<std::int32_t>(kVars, "mi_WaitAction", 184);
inline constexpr auto mi_LeapAwayDistance = VarOf<std::int32_t>(kVars, "mi_LeapAwayDistance", 185);
inline constexpr auto mi_AlliedType = VarOf<std::int32_t>(kVars, "mi_AlliedType", 186);
inline constexpr auto mav_Nav_Path = ArrayOf<MATH_Vector>(kVars, "mav_Nav_Path", 187);
inline constexpr auto mf_HurtStartZ = VarOf<float>(kVars, "mf_HurtStartZ", 188);
inline constexpr auto mi_HitDamage = VarOf<std::int32_t>(kVars, "mi_HitDamage", 190);
inline constexpr auto mai_ShapeChannels = RunOf<std::int32_t>(kVars, "mai_ShapeChannels", 192);
inline constexpr auto mf_TauntInterval = VarOf<float>(kVars, "mf_TauntInterval", 193);
inline constexpr auto mi_NearDistance = VarOf<std::int32_t>(kVars, "mi_NearDistance", 194);
inline constexpr auto mo_DuplicateChannel44 = VarOf<ObjRef>(kVars, "mo_DuplicateChannel44", 195);
inline constexpr auto mfn_Bhv_Attack = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Attack", 196);
// Receives the sender of an interaction request, whatever the answer to the request is.
inline constexpr auto mo_Held = VarOf<ObjRef>(kVars, "mo_Held", 197);
inline constexpr auto mo_NetNode = VarOf<ObjRef>(kVars, "mo_NetNode", 198);
inline constexpr auto mb_Nav_PathFailed = VarOf<std::int32_t>(kVars, "mb_Nav_PathFailed", 199);
inline constexpr auto mi_Appear2180 = VarOf<std::int32_t>(kVars, "mi_Appear2180", 201);
// Indexed by phase first, 0 start, 1 loop and 2 end, then by mi_TurnKind less one. Kind 2 in the
// loop phase is therefore entry {1, 1}.
inline constexpr auto mai_TurnActions = Array2Of<std::int32_t>(kVars, "mai_TurnActions", 202);
inline constexpr auto mo_Target_Reported = VarOf<ObjRef>(kVars, "mo_Target_Reported", 203);
inline constexpr auto mav_Target_SpeedSamples = ArrayOf<MATH_Vector>(kVars, "mav_Target_SpeedSamples", 204);
inline constexpr auto mo_Weapon_Held = VarOf<ObjRef>(kVars, "mo_Weapon_Held", 205);
inline constexpr auto mo_Remains_Template = VarOf<ObjRef>(kVars, "mo_Remains_Template", 207);
inline constexpr auto mi_HPFloor = VarOf<std::int32_t>(kVars, "mi_HPFloor", 208);
inline constexpr auto mo_Channel44 = VarOf<ObjRef>(kVars, "mo_Channel44", 209);
inline constexpr auto mv_Target_Dir = VarOf<MATH_Vector>(kVars, "mv_Target_Dir", 210);
inline constexpr auto mv_Nav_SmoothedSpeed = VarOf<MATH_Vector>(kVars, "mv_Nav_SmoothedSpeed", 212);
inline constexpr auto mb_CanHitTarget = VarOf<std::int32_t>(kVars, "mb_CanHitTarget", 213);
inline constexpr auto mi_Nav_Cell = VarOf<std::int32_t>(kVars, "mi_Nav_Cell", 214);
inline constexpr auto mb_RaiseTimer148 = VarOf<std::int32_t>(kVars, "mb_RaiseTimer148", 215);
// The weapon template a duplicate is made from is the first weapon slot.
inline constexpr Var<ObjRef> mo_WeaponTemplate{RunOf<ObjRef>(kVars, "mao_WeaponSlot", 216).offset};
inline constexpr auto mo_VanishTemplate = VarOf<ObjRef>(kVars, "mo_VanishTemplate", 217);
inline constexpr auto mi_AppearPhase = VarOf<std::int32_t>(kVars, "mi_AppearPhase", 218);
inline constexpr auto mo_Weapon_Hand = VarOf<ObjRef>(kVars, "mo_Weapon_Hand", 219);
inline constexpr auto mm_Stored1 = VarOf<AI_Message>(kVars, "mm_Stored1", 220);
inline constexpr auto mi_Grid_HeldCellValue = VarOf<std::int32_t>(kVars, "mi_Grid_HeldCellValue", 221);
inline constexpr auto mi_Nav_CellFront = VarOf<std::int32_t>(kVars, "mi_Nav_CellFront", 222);
inline constexpr auto mi_Nav_CellBack = VarOf<std::int32_t>(kVars, "mi_Nav_CellBack", 223);
inline constexpr auto mi_Nav_CellLeft = VarOf<std::int32_t>(kVars, "mi_Nav_CellLeft", 224);
inline constexpr auto mf_HurtRecover = VarOf<float>(kVars, "mf_HurtRecover", 226);
inline constexpr auto mo_Cinematic_ActionSource = VarOf<ObjRef>(kVars, "mo_Cinematic_ActionSource", 228);
inline constexpr auto mb_NoLocationPath = VarOf<std::int32_t>(kVars, "mb_NoLocationPath", 229);
inline constexpr auto mv_Target_Offset = VarOf<MATH_Vector>(kVars, "mv_Target_Offset", 230);
// Counted down separately from mf_Nav_CheckDelay, which is the one that holds back searches.
inline constexpr auto mf_Nav_PathDelay = VarOf<float>(kVars, "mf_Nav_PathDelay", 231);
inline constexpr auto mo_DuplicateChannel30 = VarOf<ObjRef>(kVars, "mo_DuplicateChannel30", 233);
inline constexpr auto mo_DuplicateChannel99 = VarOf<ObjRef>(kVars, "mo_DuplicateChannel99", 234);
inline constexpr auto mai_Action_History = RunOf<std::int32_t>(kVars, "mai_Action_History", 235);
inline constexpr auto mav_Nav_SpeedSamples = ArrayOf<MATH_Vector>(kVars, "mav_Nav_SpeedSamples", 236);
inline constexpr auto mf_Action30Time = VarOf<float>(kVars, "mf_Action30Time", 237);
inline constexpr auto mm_Stored2 = VarOf<AI_Message>(kVars, "mm_Stored2", 238);
inline constexpr auto mo_Network = VarOf<ObjRef>(kVars, "mo_Network", 239);
inline constexpr auto mi_Init3052 = VarOf<std::int32_t>(kVars, "mi_Init3052", 240);
inline constexpr auto mi_Nav_CellRight = VarOf<std::int32_t>(kVars, "mi_Nav_CellRight", 241);
inline constexpr auto mf_HoldLinkTime = VarOf<float>(kVars, "mf_HoldLinkTime", 242);
inline constexpr auto mo_Duplicate = VarOf<ObjRef>(kVars, "mo_Duplicate", 243);
inline constexpr auto mb_AppearKeepZoneBits = VarOf<std::int32_t>(kVars, "mb_AppearKeepZoneBits", 244);
// Destination for path searches when mb_PathOffsetTarget is 0, even if there is a target.
inline constexpr auto mv_NavFallback = VarOf<MATH_Vector>(kVars, "mv_NavFallback", 245);
inline constexpr auto mf_AttackRangeMargin = VarOf<float>(kVars, "mf_AttackRangeMargin", 246);
inline constexpr auto mi_Info3120 = VarOf<std::int32_t>(kVars, "mi_Info3120", 247);
inline constexpr auto mo_FX_Impact = VarOf<ObjRef>(kVars, "mo_FX_Impact", 248);
inline constexpr auto mf_Timer3132 = VarOf<float>(kVars, "mf_Timer3132", 249);
inline constexpr auto mo_FX_BloodlessDouble = VarOf<ObjRef>(kVars, "mo_FX_BloodlessDouble", 251);
inline constexpr auto mi_Cinematic_Immediate = VarOf<std::int32_t>(kVars, "mi_Cinematic_Immediate", 252);
inline constexpr auto mo_Spawner = VarOf<ObjRef>(kVars, "mo_Spawner", 253);
inline constexpr auto mo_Channel29 = VarOf<ObjRef>(kVars, "mo_Channel29", 254);
// Stored copy of the object's sight, read back after each turn. Slides of type 3 and the planning
// of a turn on the spot use it, so it has to be current.
inline constexpr auto mv_Nav_Sight = VarOf<MATH_Vector>(kVars, "mv_Nav_Sight", 255);
inline constexpr auto mv_Target_DirToMeXY = VarOf<MATH_Vector>(kVars, "mv_Target_DirToMeXY", 256);
inline constexpr auto mfn_Bhv_Special = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Special", 257);
// While this behaviour runs, fn_Turn_Update does nothing at all.
inline constexpr auto mfn_Bhv_Hold = VarOf<std::uint32_t>(kVars, "mfn_Bhv_Hold", 258);
inline constexpr auto mv_Grid_HeldCell = VarOf<MATH_Vector>(kVars, "mv_Grid_HeldCell", 259);
inline constexpr auto mai_WeaponIds = RunOf<std::int32_t>(kVars, "mai_WeaponIds", 260);
inline constexpr auto mf_LeapNearDistance = VarOf<float>(kVars, "mf_LeapNearDistance", 263);
inline constexpr auto mi_ActorFlags = VarOf<std::int32_t>(kVars, "mi_ActorFlags", 264);
inline constexpr auto mo_Channel30 = VarOf<ObjRef>(kVars, "mo_Channel30", 265);
inline constexpr auto mo_Channel99 = VarOf<ObjRef>(kVars, "mo_Channel99", 266);
inline constexpr auto mv_Target_OffsetToMe = VarOf<MATH_Vector>(kVars, "mv_Target_OffsetToMe", 267);
inline constexpr auto mv_Target_DirToMe = VarOf<MATH_Vector>(kVars, "mv_Target_DirToMe", 268);
inline constexpr auto mo_Channel32 = VarOf<ObjRef>(kVars, "mo_Channel32", 270);
inline constexpr auto mf_LeapDamage = VarOf<float>(kVars, "mf_LeapDamage", 271);

} // namespace scripts::Silhouette
