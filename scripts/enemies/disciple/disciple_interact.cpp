// Interactions other actors ask of the Disciple (hits, grabs, holds, throws, weapons, errands): whether it
// accepts, the reaction it plays, the answer, and the clean-up of what it was doing when one takes over.
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aipartgen.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/levels.h"

#include <algorithm>

namespace scripts::Disciple
{
namespace
{
// A request's low 20 bits pick the interaction and higher bits are dropped. For example 0x100029 &
// 0xFFFFF gives 0x29, which is id 41.
constexpr std::int32_t kIdMask = 0xFFFFF;
constexpr std::int32_t kBodyZoneBit = 32;

// The result starts at 0, so a code for which fni_GetActorInfo writes nothing counts as a no. Any
// non-zero value counts as a yes.
bool InteractInfo(ObjRef me, std::int32_t code)
{
    std::int32_t out = 0;
    fni_GetActorInfo(me, &out, code);
    return out != 0;
}

// Handlers call this first and fill i1, f1 or object afterwards, because the message is reset
// here. A handler that leaves out the sender also replaces the one fnm_ActorComm_Interact had put
// in its default answer.
void InteractAnswer(AI_Message* out, std::int32_t yes, ObjRef sender = kNoObject)
{
    AI_Msg_Reset(out);
    out->sender = sender;
    out->id = yes;
}

void Play(ObjRef me, std::int32_t action)
{
    fn_Action_Set(me, action, -1, 1, 1);
}

// The reaction to id 37 while a weapon is held: 83 with the target on the left, else 26; -1 when the
// Disciple's state or action does not allow it.
std::int32_t HeldWeaponReaction(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t state = Get(self, mi_State);
    // The first weapon slot must be occupied as well as the state matching; either failing refuses
    // the reaction.
    if ((state != 165 && !InRange(state, 130, 159)) || GetAt(self, o_WeaponSlot, 0) == kNoObject)
    {
        return -1;
    }
    const std::int32_t action = AI_Act_GetAction(object);
    // The two branches read the state in opposite ways. Without 0x8000 the listed states refuse
    // and the others pass; with it the listed states pass, and elsewhere action 115 or 108 is
    // needed. State 151 is thus refused without 0x8000 and allowed with it.
    if (!InteractInfo(me, 0x8000))
    {
        if (state == 133 || state == 136 || state == 137 || state == 150 || state == 151 || state == 152 ||
            state == 154)
        {
            return -1;
        }
    }
    else if (action != 115 && action != 108 && state != 131 && state != 132 && state != 138 && state != 151)
    {
        return -1;
    }
    // fnb_Interact_Accept lets id 37 through at 0 hit points, so the reaction can start on a spent
    // Disciple. It gets one point back through fn_HP_Set, which keeps the ratio in step. Asking
    // for this reaction therefore changes state and is no mere lookup.
    if (Get(self, mi_HP) == 0)
    {
        fn_HP_Set(me, 1);
    }
    // The target direction is turned into the object's own axes, so the side does not depend on
    // where the Disciple faces in the world. A sideways part of 0.3 gives 83; 0.1 or less,
    // including straight ahead, gives 26.
    const MATH_Vector toward = Get(self, v_ToTargetUnit);
    MATH_Vector local{};
    AI_Obj_DirToLocal(object, &toward, &local);
    return local.y > 0.1f ? 83 : 26;
}

// Ids 41 to 44: what the Disciple does while it is held.
void Grabbed(ObjRef me, AI_Instance* self, OBJ_GameObject* object, AI_Message* out, const AI_Message& request)
{
    // Read before a case below sets a new action, so that id 42 compares its phase with what was
    // playing on arrival.
    const std::int32_t entered = AI_Act_GetAction(object);
    const bool holding = Get(self, mi_State) == 138;
    switch (request.id)
    {
    case 41:
        fn_Action_Set(me, 76, 186, 1, 1);
        break;
    case 42:
    {
        if (!holding)
        {
            Play(me, 0);
        }
        constexpr std::int32_t kByPhase[] = {92, 93, 94, 95};
        // The range test must come before the table is indexed; an i2 outside 0 to 3 sets no phase
        // action. With i2 at 2 the wanted action is 94, and it is not started again if it was
        // already playing.
        if (request.i2 >= 0 && request.i2 <= 3 && entered != kByPhase[request.i2])
        {
            Play(me, kByPhase[request.i2]);
        }
        // A non-zero i1 marks an impact: the effect is placed at the position of o_Channel29 if
        // its object exists, while the damage is applied either way. This precedes the fraction
        // below, so hit points lost at once are counted in it.
        if (request.i1 != 0)
        {
            if (OBJ_GameObject* fx = ObjectOf(Get(self, o_DropImpactFX)))
            {
                AI_PartGen_AddEntry(fx, PositionOf(Get(self, o_Channel29)), {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                    {0.0f, 0.0f, 1.0f}, nullptr);
            }
            fn_Hurt_ApplyDamage(me, static_cast<float>(Get(self, mi_DropDamage)), 1, 0);
        }
        // The answer f1 is the share already used up of the hit points above the threshold. With
        // 100 maximum, a threshold of 20 and 60 left, a is 40, b is 80 and f1 is 0.5. Falling
        // below the threshold clamps a to 0 and gives 1.
        const float a = static_cast<float>(std::max(Get(self, mi_HP) - Get(self, mi_HP_Threshold), 0));
        const float b = static_cast<float>(std::max(Get(self, mi_HP_Max) - Get(self, mi_HP_Threshold), 0));
        // Without room above the threshold the held Disciple counts as spent.
        out->f1 = b > 0.0f ? 1.0f - a / b : 1.0f;
        break;
    }
    case 43:
        if (!holding)
        {
            Play(me, 92);
        }
        break;
    case 44:
        Play(me, 76);
        break;
    default:
        // Takes back the yes that fnm_ActorComm_Interact_Grabbed wrote before calling.
        out->id = 0;
        break;
    }
}

// Id 57: placed before the partner and facing it; heavy when it would reach the threshold.
bool HitWithDamage(ObjRef me, AI_Instance* self, AI_Message* out, const AI_Message& request)
{
    // Starts as a refusal and is settled before anything is moved, so a refused hit leaves the
    // position, the sight and the action alone.
    std::int32_t may = 0;
    fni_Hurt_ReactionState(me, &may, 1, 0);
    if (may == 0)
    {
        return false;
    }
    const ObjRef partner = Get(self, o_InteractPartner);
    fn_Place_FromObject(me, partner, 1.25f, COL_Sub(request.vec2, request.vec1), 0, 1);
    fn_Sight_SetToward(me, partner, 1.0f, 1);
    // Reaching the threshold exactly is already heavy: 50 hit points less a damage of 30 against a
    // threshold of 20 gives 20 <= 20. The 0x10000 code makes the hit heavy whatever the damage.
    const bool heavy = InteractInfo(me, 0x10000) || static_cast<float>(Get(self, mi_HP)) - request.f1 <=
                                                        static_cast<float>(Get(self, mi_HP_Threshold));
    const bool facing = levels::AI_Vec_IsEqual(Get(self, v_Sight), Get(self, v_ToTargetUnit)) != 0;
    // The value is both the answer to the partner and the table index, so the order of kByKind
    // must follow it. Heavy adds 2 and facing adds 1: a heavy hit without facing gives 2 and plays
    // 118. The sum stays within 0 to 3.
    out->i1 = (heavy ? 2 : 0) + (facing ? 1 : 0);
    constexpr std::int32_t kByKind[] = {23, 24, 118, 119};
    Play(me, kByKind[out->i1]);
    fn_Guard_Register(me, 0x200);
    return true;
}

// What ends when an interaction takes the Disciple over.
void CommonEntry(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    // This is the opposite of the mask change id 7 makes while hit points are left, so a later id
    // 7 can undo it.
    AI_Col_ChangeZoneMaskB(object, 0, kBodyZoneBit);
    // The partner was recorded by fnb_Interact_Accept from the request's sender, so this names
    // whoever asked for the current interaction.
    Set(self, o_Hurt_Sender, Get(self, o_InteractPartner));
    if (Get(self, o_Watched) != kNoObject)
    {
        fn_Watch_Leave(me, Get(self, o_Watched), 0);
    }
    fn_Attack_Release(me, 1);
    fn_SpeedHistory_Fill(me, {});
    fn_LeadHistory_Fill(me, {});
    Enemies::fn_Var5_Clear(me);
    fn_PushRequest_Clear(me);
    fn_Slide_Stop(me);
    fn_Weapon_Release(me);
    fn_HeadLook_Reset(me);
    fn_WeaponSlot_SetVisual(me, -1, 2);
    fn_AnimFrequency_Reset(me, 1);
}
} // namespace

// Accept filters the request, the answer is preset to no, and the masked id then picks one branch
// that may turn it into a yes. Grabs, dodges, id 50 and id 57 also end what the Disciple was
// doing, through CommonEntry, but only when the answer came out as 1.
void fnm_ActorComm_Interact(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!out)
    {
        return;
    }
    const ObjRef own = Get(self, o_Me);
    std::int32_t accepted = 0;
    // A null request leaves accepted at 0 and so receives the plain no written below.
    if (request)
    {
        fnb_Interact_Accept(me, &accepted, request);
    }
    InteractAnswer(out, 0, own);
    if (!self || accepted == 0)
    {
        return;
    }
    const std::int32_t id = request->id & kIdMask;
    // The masked id is written back because the handlers compare request->id directly; upper bits
    // left in place would make every one of those comparisons fail.
    request->id = id;
    bool enters = false;
    // The order of the tests matters. Ids 15 to 17, 19, 21, 22, 28, 29 and 39 to 44 also lie
    // inside the 14 to 44 range further down, which sends what is left of it to the grab handler.
    if (id == 40)
    {
        fnm_ActorComm_Interact_HoldSync(me, out, request);
    }
    else if (id == 21 || id == 22 || id == 28 || id == 29 || id == 39)
    {
        Set(self, o_Hurt_Sender, request->sender);
        fnm_ActorComm_Interact_Hit(me, out, request);
    }
    else if (id == 15 || id == 16 || id == 17)
    {
        Set(self, o_Hurt_Sender, request->sender);
        fnm_ActorComm_Interact_Reaction(me, out, request);
    }
    else if (InRange(id, 41, 44))
    {
        fnm_ActorComm_Interact_Grabbed(me, out, request);
    }
    else if (id == 19)
    {
        Set(self, f_Body_HeightRef, request->vec1.z);
        Set(self, o_Hurt_Sender, Get(self, o_InteractPartner));
        // The float runs from the Disciple's present height to the height given in the request,
        // which is also kept in f_Body_HeightRef.
        fn_Player_Float_Set(me, 3, 0, Get(self, v_Position).z, request->vec1.z, 0.25f);
        out->id = 1;
    }
    else if (id == 1)
    {
        // The stagger action plays, yet the answer stays at the preset 0: the result goes to a
        // local that is not passed on. Id 60 works the same way.
        std::int32_t ignored = 0;
        fn_Interact_Stagger(me, &ignored);
    }
    else if (id == 60)
    {
        std::int32_t ignored = 0;
        fn_Interact_TurnToPartner(me, &ignored);
    }
    else if (id == 2 || id == 3)
    {
        out->id = 1;
    }
    else if (id == 7)
    {
        // State 91 is tested first, so it answers 2 even with hit points left. Outside it, a
        // living Disciple answers 0 and has its body zone bit changed back.
        if (Get(self, mi_State) == 91)
        {
            out->i1 = 2;
        }
        else if (Get(self, mi_HP) > 0)
        {
            out->i1 = 0;
            AI_Col_ChangeZoneMaskB(object, kBodyZoneBit, 0);
        }
        out->id = 1;
    }
    else if (id == 51)
    {
        // The codes are tried in order, so 0x400 wins when both hold. When neither holds, the
        // answer remains a no.
        if (InteractInfo(me, 0x400))
        {
            out->i1 = 0;
            out->id = 1;
        }
        else if (InteractInfo(me, 0x800))
        {
            out->i1 = 1;
            out->id = 1;
        }
    }
    else if (id == 50)
    {
        if (InteractInfo(me, 0x400))
        {
            const ObjRef target = Get(self, o_Target);
            // The present target is kept only if there is one and the partner is not the main
            // actor. In the other cases the main actor becomes the target, for instance when it is
            // the one asking.
            const bool keep = target != kNoObject && ObjectOf(Get(self, o_InteractPartner)) != ObjectOf(kMainActor);
            fn_Target_Set(me, keep ? target : kMainActor);
            fnb_Interact_SideReaction(me, &out->id);
            enters = true;
        }
    }
    else if (id == 56)
    {
        // Asks the same reaction question as id 57 but neither moves the Disciple nor plays
        // anything, so a partner can test before it commits.
        fni_Hurt_ReactionState(me, &out->id, 1, 0);
    }
    else if (id == 57)
    {
        out->id = HitWithDamage(me, self, out, *request) ? 1 : 0;
        // Set even if the hit was refused; the test of out->id at the end decides whether the
        // clean-up runs.
        enters = true;
    }
    else if (id == 4 || id == 5)
    {
        if (InteractInfo(me, 0x800000))
        {
            fnm_ActorComm_Interact_Dodge(me, out);
            enters = true;
        }
    }
    else if (InRange(id, 14, 44))
    {
        fnm_ActorComm_Interact_Grab(me, out, request);
        enters = true;
    }
    else if (InRange(id, 250, 252))
    {
        fnm_ActorComm_Interact_BehaviorRequest(me, out, request);
    }
    // The clean-up waits for the handler's verdict, so a refused request does not cost the
    // Disciple its attack, its weapon or the object it watches.
    if (enters && out->id == 1)
    {
        CommonEntry(me, self, object);
    }
}

void fnb_Interact_Accept(ObjRef me, std::int32_t* out, const AI_Message* request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || !request)
    {
        return;
    }
    // The sender is stored before the verdict, so even a refused request changes the partner. The
    // handlers rely on this field rather than on request->sender for turning, placing and pushing.
    Set(self, o_InteractPartner, request->sender);
    std::int32_t mode = 0;
    fni_GetActorInfo(me, &mode, 0x80);
    // Every condition must hold: a mode of at least kModeActive, no cinematic function on track 2,
    // a non-zero id, and not dead. At 0 hit points only ids 32, 37 and 38 still pass, so id 21 is
    // turned away there while id 37 goes on to its reaction.
    const std::int32_t id = request->id & kIdMask;
    *out = mode >= kModeActive && AI_Flow_GetTrackFunction(2) != Keys().Function(kCinematicFn) && id != 0 &&
                   Get(self, mi_Dead) != 1 && (Get(self, mi_HP) != 0 || id == 32 || id == 37 || id == 38)
               ? 1
               : 0;
}

void fnm_ActorComm_Interact_HoldSync(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    InteractAnswer(out, 1, Get(self, o_Me));
    // The move comes before the refusal below, so the Disciple follows the position it is given
    // even when it answers no.
    fn_Position_Set(me, request->vec1, Get(self, v_Sight));
    if (Get(self, mi_State) == 138 || AI_Ani_HasSecondaryIndex(object) != 0)
    {
        out->id = 0;
        return;
    }
    // Before the escape time is reached, an action 77 already playing is kept in step with the
    // request: its speed comes from f2 and its frame from i1. Other actions are left to run.
    if (Get(self, f_Hold_Timer) < Get(self, f_Hold_EscapeTime))
    {
        if (AI_Act_GetAction(object) == 77)
        {
            AI_Ani_SetSpeed(object, 0, request->f2);
            AI_Ani_SetFrame(object, 0, static_cast<float>(request->i1), 0);
        }
    }
    else if (AI_Act_GetAction(object) != 76)
    {
        Play(me, 76);
    }
}

void fnm_ActorComm_Interact_Hit(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    InteractAnswer(out, 1);
    // Id 39 pushes the Disciple and plays no reaction. It uses vec2 as the position and vec1 as
    // both the sight and the push direction.
    if (request->id == 39)
    {
        fn_Position_Set(me, request->vec2, request->vec1);
        const std::int32_t action = AI_Act_GetAction(frame.object());
        MATH_Vector along = request->vec1;
        // During these three actions the push goes against the request's direction: (1, 0, 0)
        // becomes (-1, 0, 0).
        if (action == 71 || action == 81 || action == 189)
        {
            along = COL_Mul(along, -1.0f);
        }
        fn_Push_FromObject(me, Get(self, o_InteractPartner), -1.0f, 1, along);
        return;
    }
    // The ids that reach this point map to 72, 71, 80 and 81 for 21, 22, 28 and 29. The -1 stands
    // for no reaction and turns the answer back to 0.
    std::int32_t reaction = -1;
    fni_Interact_GetReaction(me, &reaction, request->id, 0);
    if (reaction == -1)
    {
        out->id = 0;
        return;
    }
    // Only x and y come from the request; the Disciple's own height is kept so that the placement
    // does not lift or sink it. Reactions 80 and 81 are the ones that use it.
    const MATH_Vector at{request->vec2.x, request->vec2.y, Get(self, v_Position).z};
    if (reaction == 80 || reaction == 81)
    {
        fn_Position_Set(me, at, request->vec1);
    }
    fn_Action_SetShort(me, reaction);
}

void fnm_ActorComm_Interact_Reaction(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    InteractAnswer(out, 0);
    const std::int32_t state = Get(self, mi_State);
    std::int32_t reaction = -1;
    fni_Interact_GetReaction(me, &reaction, request->id, 0);
    // One failed condition is enough to leave the preset no in place. The fight manager is asked
    // after this test, so a refused reaction sends it no request.
    if (state == 85 || state == 86 || state == 105 || state == 106 || !InteractInfo(me, 0x1000) || reaction == -1)
    {
        return;
    }
    const ObjRef fight = Keys()[kFightManager];
    Enemies_FightManager::fn_Actor_Request(fight, kMainActor, fight);
    Play(me, reaction);
    out->id = 1;
}

void fnm_ActorComm_Interact_Grabbed(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The yes is written first because Grabbed fills f1 and may set the id back to 0; the reset
    // would wipe both if it came later.
    InteractAnswer(out, 1, Get(self, o_Me));
    if (self)
    {
        Grabbed(me, self, frame.object(), out, *request);
    }
}

void fn_Interact_Stagger(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    fn_Guard_Register(me, 0x20000000);
    std::int32_t action = 103;
    // The choice depends on the action still playing, so it must be made before Play replaces it.
    // Action 46 leads to 104 and any other to 103.
    fni_Interact_GetStaggerAction(me, &action, AI_Act_GetAction(frame.object()));
    Play(me, action);
    *out = 0;
}

void fn_Interact_TurnToPartner(ObjRef me, std::int32_t* out)
{
    std::int32_t action = 123;
    fni_Interact_GetTurnAction(me, &action);
    Play(me, action);
    *out = 0;
}

void fnb_Interact_SideReaction(ObjRef me, std::int32_t* out)
{
    *out = 0;
    // Without 0x400 the result stays 0 and neither the guard nor the action is touched; the caller
    // passes this result on as its answer.
    if (!InteractInfo(me, 0x400))
    {
        return;
    }
    fn_Guard_Register(me, 0x40000000);
    std::int32_t action = 21;
    fni_Interact_GetSideAction(me, &action);
    Play(me, action);
    *out = 1;
}

void fnm_ActorComm_Interact_Dodge(ObjRef me, AI_Message* out)
{
    Procedure frame(me, kModel);
    InteractAnswer(out, 1);
    out->i1 = 1;
    // A refusal is told through i1 alone. The id stays 1, so the caller still runs its common
    // clean-up in that case, though no guard is registered and action 122 is not played.
    if (!InteractInfo(me, 0x800000) || InRange(Get(frame.instance(), mi_State), 59, 76))
    {
        out->i1 = 0;
        return;
    }
    fn_Guard_Register(me, 0x40000000);
    Play(me, 122);
}

void fnm_ActorComm_Interact_Grab(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    InteractAnswer(out, 1);
    const std::int32_t id = request->id;
    if (id == 26)
    {
        Set(self, mi_Held, 1);
        // The timer is put a full hold duration past the escape time. With an escape time of 3 and
        // a duration of 2 it becomes 5, so an id 40 that finds it still at 3 or more turns to
        // action 76.
        Set(self, f_Hold_Timer, Get(self, f_Hold_Duration) + Get(self, f_Hold_EscapeTime));
        return;
    }
    // Both ids need a weapon in the first slot and the 0x8000 code. Id 38 merely reports the
    // weapon and its kind, while id 32 goes on to play a reaction.
    if (id == 32 || id == 38)
    {
        const ObjRef weapon = GetAt(self, o_WeaponSlot, 0);
        if (weapon == kNoObject || !InteractInfo(me, 0x8000))
        {
            out->id = 0;
            return;
        }
        out->object = weapon;
        std::int32_t kind = 0;
        Weapon::fni_GetWeaponType(weapon, &kind);
        // Kinds 2, 3 and 4 give 1 and the others 0. The value also serves as the variant for id
        // 32: 1 leads to reaction 90 and 0 to 115.
        out->i1 = kind == 2 || kind == 3 || kind == 4 ? 1 : 0;
        if (id == 38)
        {
            return;
        }
        std::int32_t reaction = -1;
        fni_Interact_GetReaction(me, &reaction, id, out->i1);
        if (reaction == -1)
        {
            out->id = 0;
            return;
        }
        Play(me, reaction);
        return;
    }
    // Answers yes without playing anything, and does so before the 0x1000 test, so that test
    // cannot refuse it.
    if (id == 18)
    {
        return;
    }
    if (!InteractInfo(me, 0x1000))
    {
        out->id = 0;
        return;
    }
    // Registered before the remaining tests, so the guard entry is made even when the grab is then
    // refused.
    fn_Guard_Register(me, 0x100);
    if (InteractInfo(me, 0x2000))
    {
        Diag_Hook("AI Error: Grab Block is not supported");
        out->id = 0;
        return;
    }
    std::int32_t reaction = -1;
    fni_Interact_GetReaction(me, &reaction, id, 0);
    // Ids 14, 27 and 33 to 35 have no entry in fni_Interact_GetReaction and end here as a no.
    if (reaction == -1)
    {
        out->id = 0;
        return;
    }
    Play(me, reaction);
}

void fnm_ActorComm_Interact_BehaviorRequest(ObjRef me, AI_Message* out, AI_Message* request)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // The answer stays 0 on both paths, even when the request is carried out, so the sender cannot
    // read success from the id.
    InteractAnswer(out, 0);
    if (request->i1 != 1)
    {
        Diag_Hook("DISCIPLE:: {fnm_ActorComm_Interact_BehaviorRequest: _m_Param.msg_int1} Unknown Interaction SubState",
                  {static_cast<float>(request->id), static_cast<float>(request->i1)});
        return;
    }
    Diag_Hook("Object to Trigger when over'it", {static_cast<float>(request->object)});
    fn_Target_Set(me, kNoObject);
    Set(self, mi_State, 17);
    fn_Behavior_Switch(me, FunctionIn(self, af_Bhv_Pursuit));
    Set(self, mi_GoalPoint_Valid, 1);
    // The position is copied once, so the goal does not follow the object if it moves later; the
    // object itself is kept as the requester.
    Set(self, v_GoalPoint, PositionOf(request->object));
    Set(self, o_Request_Requester, request->object);
    Set(self, mi_Request_SubState, request->i1);
    fn_Path_Clear(me);
    fn_Nav_SetMode(me, 2);
}

// Gives the action for an id, or -1, which callers must test before playing. The variant matters
// for id 32 alone, and 0x8000 changes the result of ids 23, 30 and 32. Id 37 goes through
// HeldWeaponReaction, which may also raise the hit points.
void fni_Interact_GetReaction(ObjRef me, std::int32_t* out, std::int32_t id, std::int32_t variant)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = -1;
    if (!self)
    {
        return;
    }
    switch (id)
    {
    case 15:
        *out = 66;
        break;
    case 16:
        *out = 65;
        break;
    case 17:
        *out = 67;
        break;
    case 20:
        *out = 69;
        break;
    case 21:
        *out = 72;
        break;
    case 22:
        *out = 71;
        break;
    case 23:
        *out = InteractInfo(me, 0x8000) ? 108 : 68;
        break;
    case 24:
        *out = 70;
        break;
    case 25:
        *out = 115;
        break;
    case 28:
        *out = 80;
        break;
    case 29:
        *out = 81;
        break;
    case 30:
        *out = InteractInfo(me, 0x8000) ? 110 : 79;
        break;
    case 31:
        *out = 78;
        break;
    case 32:
        *out = InteractInfo(me, 0x8000) ? (variant == 1 ? 90 : 115) : -1;
        break;
    case 36:
        *out = 82;
        break;
    case 37:
        *out = HeldWeaponReaction(me, self, frame.object());
        break;
    default:
        break;
    }
}

void fni_Interact_GetStaggerAction(ObjRef, std::int32_t* out, std::int32_t action)
{
    *out = action == 46 ? 104 : 103;
}

void fni_Interact_GetSideAction(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    // A negative dot product picks 21, while zero or more picks 22. With sight (1, 0, 0) and
    // v_FromTargetXY (-1, 0, 0) the product is -1, so 21 is chosen.
    const AI_Instance* self = frame.instance();
    *out = COL_Dot(Get(self, v_Sight), Get(self, v_FromTargetXY)) < 0.0f ? 21 : 22;
}

void fni_Interact_GetTurnAction(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    const AI_Instance* self = frame.instance();
    const ObjRef partner = Get(self, o_InteractPartner);
    if (!ObjectOf(partner))
    {
        Diag_Hook("AI Error: NO Interactive Object used");
    }
    // Height is left out, so a partner above or below does not affect the choice. With sight (1,
    // 0, 0) and the partner at (-3, 0) from the Disciple, the product is -1 and 124 is chosen; a
    // partner exactly to the side gives 0 and 123.
    const MATH_Vector toward = FlatUnit(COL_Sub(PositionOf(partner), Get(self, v_Position)));
    *out = COL_Dot(toward, Get(self, v_Sight)) < 0.0f ? 124 : 123;
}

void fn_Action_SetShort(ObjRef me, std::int32_t action)
{
    // The action is cut to 16 bits: 72 stays 72, but -1 would become 65535. The -1 for no reaction
    // must therefore be caught before this call, as fnm_ActorComm_Interact_Hit does.
    Play(me, static_cast<std::int32_t>(static_cast<std::uint16_t>(action)));
}

void fn_HeadLook_Reset(ObjRef me)
{
    Procedure frame(me, kModel);
    Set(frame.instance(), f_Look_Weight, 0.0f);
}

} // namespace scripts::Disciple
