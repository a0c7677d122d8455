// The CrowMaster's fight on track 2: its slot in the combat manager's layout, the dodges, the combos and
// their follow-ups, the moves toward the slot, the stuns, the holds, the disengagement when the target runs
// off, and the level teleport (vanish, the flock sent ahead, reappear at the next level's point).
#include "scripts/enemies/crowmaster/crowmaster.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/crowmaster/crowmaster_body.h"
#include "scripts/enemies/crowmaster/crowmaster_comm.h"
#include "scripts/enemies/crowmaster/crowmaster_fight.h"
#include "scripts/enemies/crowmaster/crowmaster_frame.h"
#include "scripts/enemies/crowmaster/crowmaster_membership.h"
#include "scripts/enemies/crowmaster/crowmaster_navigation.h"
#include "scripts/enemies/crowmaster/crowmaster_path.h"
#include "scripts/enemies/crowmaster/crowmaster_shared.h"
#include "scripts/enemies/crowmaster/crowmaster_vars.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

namespace scripts::CrowMaster
{
namespace
{
constexpr std::int32_t kCombatStance = 14;
constexpr std::int32_t kStunEnd = 15;
constexpr std::int32_t kDashEnd = 21;
constexpr std::int32_t kDash = 89;
constexpr std::int32_t kDisengage = 87;
constexpr std::int32_t kReappear = 55;
constexpr std::int32_t kFightModeBits = 0x200000;
constexpr std::int32_t kStateQuestion = 0x10000000;
constexpr std::int32_t kFlockCall = 206;

// What one frame of the fight reads once: the actor, its block, its action and how far its animation ran.
struct Fight
{
    ObjRef me;
    AI_Instance* self;
    OBJ_GameObject* object;
    std::int32_t a;
    float r;
    bool ended;

    // a, r and ended are a snapshot that Play does not refresh. Code that goes on judging the
    // action after a Play has to call this again, or it would still see the old action as ended.
    void Read()
    {
        a = AI_Act_GetAction(object);
        r = AnimationShare(object);
        ended = AI_Act_IsActionEnded(object) != 0;
    }
    void Play(std::int32_t action) const { fn_SetAction(me, action, -1, 1, 1); }
    std::int32_t State() const { return Get(self, mi_State); }
    void To(std::int32_t state) const { Set(self, mi_State, state); }
    ObjRef Target() const { return Get(self, mo_Target); }
    bool TargetSaysYes() const
    {
        std::int32_t yes = 0;
        fnb_ActorComm_Ask(me, &yes, Target(), kStateQuestion, 1, 0);
        return yes != 0;
    }
    // Squared, so limits compared with it are squared too. A target without an object gives 0 and
    // thus never counts as out of reach.
    float TargetDistanceSq() const
    {
        OBJ_GameObject* t = ObjectOf(Target());
        return t ? AI_Obj_GetDistanceSqXY(object, t) : 0.0f;
    }
    // Toward the main actor it keeps, unless a dash has just ended or it holds its target.
    void Face() const
    {
        // Asks for the action afresh instead of using a, since a Play earlier in the frame may
        // have changed it.
        if (AI_Act_GetAction(object) != kDashEnd && State() != 54)
        {
            FacePlayer(me, self);
        }
    }
    void Stance(std::int32_t state) const
    {
        Play(kCombatStance);
        To(state);
    }
};

// A squared distance: 60 is about 7.7 units and 1000 about 31.6. Disengage compares it with
// TargetDistanceSq.
float FightReach(const AI_Instance* self)
{
    return Get(self, mi_Info_FightMode) == kFightSingleLevel ? 1000.0f : 60.0f;
}

// The combo choice: a combo started (state 61) or none.
bool ChooseCombo(Fight& f)
{
    // The category comes from where the target stands, and the first action from that category and
    // the squared distance.
    std::int32_t category = 0;
    fni_Action_ChooseApproach(f.me, &category, PositionOf(f.Target()));
    std::int32_t first = -1;
    fni_SelectCombo(f.me, &first, category, f.TargetDistanceSq());
    if (first == -1)
    {
        return false;
    }
    // Cleared before the first action starts, so that a hit from an earlier combo is not counted
    // for this one.
    Set(f.self, mb_Attack_Hit, 0);
    f.Play(first);
    // When this is reached from Decide, SecondGroup sees state 61 in the same frame and Combo
    // already runs.
    f.To(61);
    fn_Fight_AttackDone(f.me, 0);
    f.Face();
    return true;
}

// The move toward the layout slot when it should move, -1 for none.
std::int32_t MoveWanted(Fight& f, std::int32_t current)
{
    std::int32_t needs = 0;
    fnb_NeedsToMove(f.me, &needs);
    std::int32_t move = -1;
    if (needs != 0)
    {
        fni_SelectMove(f.me, &move, current);
    }
    return move;
}

// From the decision: a move other than the running action; a strafe or step starts the move state.
void NextMove(Fight& f, std::int32_t current)
{
    const std::int32_t move = MoveWanted(f, current);
    // A move equal to the running action is dropped so that it is not restarted each frame.
    if (move == -1 || move == current)
    {
        return;
    }
    f.Play(move);
    // Action 14 is no real move, so the fight stays in its decision state; only other moves are
    // followed up by Moving in state 83.
    if (move != kCombatStance)
    {
        f.To(83);
    }
}

// The combat decision of state 51; false when nothing more runs this frame.
bool Decide(Fight& f)
{
    // The dodges lie in this range and run to their end before anything else is decided. After
    // that comes the stance and one try at a combo.
    if (InRange(f.a, 26, 37))
    {
        if (f.ended)
        {
            f.Play(kCombatStance);
            f.Read();
            ChooseCombo(f);
        }
        return true;
    }
    fn_Fight_AttackDone(f.me, 1);
    std::int32_t dodge = -1;
    fni_GetDodgeAction(f.me, &dodge);
    // fni_GetDodgeAction answers 32 to 35 when action 14 is not running, and those are passed
    // over: 28 is played, while 33 lets the decision go on.
    if (dodge != -1 && !InRange(dodge, 31, 36))
    {
        f.Play(dodge);
        return true;
    }
    // Needs the ready flag, a yes from the target and a run-out wait timer. Returning false ends
    // the frame, so state 57 starts its action on the next one.
    if (Get(f.self, mb_Counter_Ready) == 1 && f.TargetSaysYes() && Get(f.self, mf_Wait_Timer) <= 0.0f)
    {
        f.To(57);
        return false;
    }
    if (ChooseCombo(f))
    {
        return true;
    }
    NextMove(f, f.a);
    f.Face();
    return true;
}

// The step after a combo action ended, by the combo; -1 ends it, 0 leaves it.
std::int32_t ComboNext(std::int32_t combo, std::int32_t a)
{
    // Combos 0 to 4 normally go from 18 to 82 and then end. Combo 2 goes 18, 19, end; combo 3 goes
    // 19, 18, 82, end.
    if (combo >= 0 && combo <= 4)
    {
        if (combo == 2 && a == 18)
        {
            return 19;
        }
        if (combo == 3 && a == 19)
        {
            return 18;
        }
        return a == 18 ? 82 : -1;
    }
    if (combo == -1 || (combo >= 5 && combo <= 8))
    {
        if (combo == 5 && a == 18)
        {
            return 19;
        }
        if (combo == 6 && a == 19)
        {
            return 18;
        }
        return a == 18 ? 82 : -1;
    }
    // Combo 9 runs 18, 19, 20 and ends. Combo 10 runs 19, 18, 85, and Combo itself turns 85 into
    // 20 before the end.
    if (combo == 9)
    {
        if (a == 18)
        {
            return 19;
        }
        if (a == 19)
        {
            return 20;
        }
    }
    if (combo == 10)
    {
        if (a == 19)
        {
            return 18;
        }
        if (a == 18)
        {
            return 85;
        }
    }
    if (combo == 11 && a == 18)
    {
        return 85;
    }
    if (combo == 12 && a == 19)
    {
        return 20;
    }
    // For combos 9 and up, 20 and 21 close the combo. Any other unmatched action gives 0, which
    // starts nothing and leaves the state at 61.
    return a == 20 || a == 21 ? -1 : 0;
}

void EndCombo(Fight& f)
{
    Set(f.self, mf_Attack_Delay, 2.0f);
    f.Play(kCombatStance);
    fn_Fight_AttackDone(f.me, 1);
    f.To(51);
}

// Runs state 61. While an action plays it moves a dash along and looks for a follow-up; once the
// action ended it plays the next one or closes the combo.
void Combo(Fight& f)
{
    if (!f.ended)
    {
        // The follow-up is asked for whatever the target answers, so a window can spend its arming
        // although the target says no.
        const bool yes = f.TargetSaysYes();
        std::int32_t step = -1;
        if (f.a == 18)
        {
            fni_ComboStep_Side(f.me, &step);
        }
        else if (f.a == 19)
        {
            fni_ComboStep_Back(f.me, &step);
        }
        else if (f.a == 20)
        {
            fni_ComboStep_None(f.me, &step);
        }
        if (f.a == kDash)
        {
            // The position is rebuilt from the dash's origin each frame, not added up: with a
            // vector of length 6 and r at 0.5 the actor stands 3 units from the origin. The speed
            // is zeroed so that it adds no motion of its own.
            MATH_Vector way = Get(f.self, mv_Dash_Vector);
            AI_Vec_SetLength(&way, f.r * COL_Length(way));
            AI_Obj_SetPosition(f.object, COL_Add(Get(f.self, mv_Dash_Origin), way));
            const MATH_Vector still{};
            AI_Dyn_SetSpeed(f.object, &still);
        }
        if (yes && step != -1)
        {
            f.Play(step);
            // State 63 waits for the follow-up to end, then sets the attack delay and returns to
            // the decision.
            f.To(63);
            fn_Fight_AttackDone(f.me, 1);
            return;
        }
        f.Face();
        return;
    }
    // 83, 84 and 85 lead into 19 or 20 and must be caught before ComboNext, which would answer -1
    // for them in combos 0 to 8 and cut the combo short.
    if (f.a == 83)
    {
        f.Play(19);
        return;
    }
    if (f.a == 84 || f.a == 85)
    {
        f.Play(20);
        return;
    }
    if (f.a == kDash)
    {
        f.Play(kDashEnd);
        // The actor is turned toward the target in the ground plane only. Standing exactly on it
        // leaves no direction, so the actor's own sight is used instead.
        MATH_Vector d = COL_Sub(PositionOf(f.Target()), Get(f.self, mv_Nav_Position));
        d.z = 0.0f;
        if (d.x == 0.0f && d.y == 0.0f)
        {
            Diag_Hook("CrowMaster::bhv_Combat: the dash ends on its target");
            d = Get(f.self, mv_Nav_Sight);
        }
        AI_Obj_SetUpAndSight(f.object, d, MATH_ZAxis);
        const MATH_Vector still{};
        AI_Dyn_SetSpeed(f.object, &still);
        return;
    }
    // After a dash this sees action 21, for which every combo answers -1, so the combo closes.
    const std::int32_t next = ComboNext(Get(f.self, mi_Combo), f.a);
    if (next == -1)
    {
        EndCombo(f);
    }
    else if (next != 0)
    {
        f.Play(next);
    }
}

void Moving(Fight& f)
{
    // Only reports the mismatch; the state is carried on with as it is.
    if (!InRange(f.a, 45, 57) && !InRange(f.a, 81, 113))
    {
        Diag_Hook("CrowMaster::bhv_Combat: a move state without a move action");
    }
    if (!f.ended)
    {
        f.Face();
        // The limit is squared, so 47 and 48 give way to 94 within about 1.7 units of the target.
        if ((f.a == 47 || f.a == 48) && f.TargetDistanceSq() < 3.0f)
        {
            f.Play(94);
        }
        return;
    }
    // Fixed successors come before any new choice: 95 leads to 48, 48 to 94, and only after 94 is
    // the next step decided. 0 means there is no successor.
    const std::int32_t follow = f.a == 50 ? 96 : f.a == 51 ? 97 : f.a == 95 ? 48 : f.a == 48 ? 94 : 0;
    if (follow != 0)
    {
        f.Play(follow);
        return;
    }
    // A yes from the target holds back the combo and sets the attack delay, even if the wait timer
    // still bars state 57. A combo is tried only on a no.
    if (Get(f.self, mb_Counter_Ready) == 1)
    {
        if (f.TargetSaysYes())
        {
            Set(f.self, mf_Attack_Delay, 2.0f);
            if (Get(f.self, mf_Wait_Timer) <= 0.0f)
            {
                f.To(57);
                return;
            }
        }
        else if (ChooseCombo(f))
        {
            return;
        }
    }
    // Unlike NextMove, this may start the same move again, because the previous run of it has
    // ended.
    const std::int32_t move = MoveWanted(f, f.a);
    if (move == -1 || move == kCombatStance)
    {
        f.Stance(51);
        return;
    }
    f.Play(move);
}

void Holding(Fight& f)
{
    if (f.ended)
    {
        f.Stance(51);
        // Re-arms the message for the next hold.
        Set(f.self, mb_Interaction36_Sent, 0);
        f.Read();
        ChooseCombo(f);
        return;
    }
    // Interaction 36 goes out once per hold, on the first frame at or past half of the animation;
    // the flag stops later frames from repeating it.
    if (f.r >= 0.5f && Get(f.self, mb_Interaction36_Sent) == 0)
    {
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, Get(f.self, mo_Now_Me), f.Target(), 36);
        Set(f.self, mb_Interaction36_Sent, 1);
    }
}

void ShapesOf(Fight& f, std::int32_t on)
{
    fn_Shape_Mdf46_Toggle(f.me, Get(f.self, mo_Channel30), on, on);
    fn_Shape_Mdf46_Toggle(f.me, Get(f.self, mo_Soul), on, on);
}

void Vanish(Fight& f)
{
    // The shapes are switched off and the flock is sent while the vanishing action may still run,
    // once the timer stands at 2.3 or less.
    if (Get(f.self, mf_Teleport_Timer) <= 2.3f)
    {
        Set(f.self, mb_Teleporting, 1);
        ShapesOf(f, 0);
        // Attachment state 3 doubles as the mark that this part was done, so the destination is
        // picked and the flock called once per teleport.
        if (GetAt(f.self, mai_Attachment_State, 0) != 3)
        {
            AI_Obj_SetUpdateDisabled(ObjectOf(GetAt(f.self, mao_Attachment, 0)), 1);
            SetAt(f.self, mai_Attachment_State, 0, 3);
            ObjRef destination = kNoObject;
            fno_GetLevelTeleport(f.me, &destination);
            // Kept for the jump below, so the actor arrives at the very point the flock was sent
            // to, even if the life level changes in between.
            Set(f.self, mo_Teleport_Destination, destination);
            if (OBJ_GameObject* flock = ObjectOf(Get(f.self, mo_CrowManager)))
            {
                AI_Message call{};
                call.id = 2;
                call.i1 = kFlockCall;
                call.i2 = 1;
                call.sender = RefOf(f.object);
                OBJ_GameObject* pelvis = ObjectOf(Get(f.self, mo_Bone_Pelvis));
                if (pelvis)
                {
                    AI_Obj_GetPosition(pelvis, &call.vec1);
                }
                else
                {
                    Diag_Hook("CrowMaster::bhv_Combat: no pelvis for the flock's call");
                }
                call.vec2 = PositionOf(destination);
                AI_Msg_Send(flock, &call);
            }
        }
    }
    // Both conditions must hold: action 54 has ended and the timer has run out.
    if (!(f.a == 54 && f.ended) || Get(f.self, mf_Teleport_Timer) > 0.0f)
    {
        return;
    }
    if (OBJ_GameObject* point = ObjectOf(Get(f.self, mo_Teleport_Destination)))
    {
        MATH_Vector at{};
        MATH_Vector sight{};
        AI_Obj_GetPosition(point, &at);
        AI_Obj_GetSight(point, &sight);
        // The collision zones are moved along with the object, and the navigation state is updated
        // last so that it works from the new place and sight.
        AI_Obj_SetPosition(f.object, at);
        AI_Col_SetZoneMatrixPosition(f.object, at);
        AI_Obj_SetUpAndSight(f.object, sight, MATH_ZAxis);
        fn_Navigation_UpdateState(f.me);
    }
    else
    {
        Diag_Hook("CrowMaster::bhv_Combat: no teleport destination");
    }
    // Hidden waits on this timer unless mb_Reappear_Now cuts it short. It is set without a
    // destination too, and the actor then reappears where it vanished.
    Set(f.self, mf_Hidden_Timer, 12.0f);
    f.To(85);
}

void Hidden(Fight& f)
{
    if (Get(f.self, mb_Reappear_Now) == 0 && Get(f.self, mf_Hidden_Timer) > 0.0f)
    {
        return;
    }
    Set(f.self, mb_Teleporting, 0);
    Set(f.self, mb_Reappear_Now, 0);
    f.Play(kReappear);
    ShapesOf(f, 1);
    AI_Obj_SetUpdateDisabled(ObjectOf(GetAt(f.self, mao_Attachment, 0)), 0);
    // Leaving state 3 lets the next Vanish run its one-time part again.
    SetAt(f.self, mai_Attachment_State, 0, 2);
    fn_Cloth_TriggerFX(f.me, 0);
    fn_RobeSmoke_Toggle(f.me, 1);
    fn_Cloth_Toggle(f.me, 0);
    // Gravity, dynamics flags and collision are set before state 86 takes over, which only waits
    // for the reappearing action to end.
    const MATH_Vector gravity{0.0f, 0.0f, -50.0f};
    AI_Dyn_SetGravity(f.object, &gravity);
    AI_Dyn_SetFlags(f.object, 0x40000004, 0);
    AI_Col_ChangeZoneMaskA(f.object, 1, 0);
    AI_Col_ChangeGeometryFlags(f.object, -1, 0);
    f.To(86);
}

// The second group; false when nothing more runs this frame.
bool SecondGroup(Fight& f)
{
    switch (f.State())
    {
    case 53:
        if (f.ended)
        {
            Set(f.self, mi_Hit_Count, 0);
            f.Stance(51);
        }
        return true;
    case 54:
        Holding(f);
        return true;
    case 61:
        Combo(f);
        return true;
    case 63:
        if (f.ended)
        {
            Set(f.self, mf_Attack_Delay, 2.0f);
            f.Stance(51);
        }
        return true;
    case 64:
        // A move action must finish first. The frame ends early while 6 to 9 plays, so Disengage
        // cannot interrupt it.
        if (InRange(f.a, 12, 39))
        {
            if (!f.ended)
            {
                return false;
            }
            f.Read();
        }
        if (InRange(f.a, 6, 9))
        {
            if (f.ended)
            {
                f.Stance(51);
            }
            return false;
        }
        return true;
    case 83:
        Moving(f);
        return true;
    case 84:
        Vanish(f);
        return true;
    case 85:
        Hidden(f);
        return true;
    case 86:
        if (f.ended)
        {
            f.Play(kCombatStance);
            // 17 lies outside the fight's own states, so bhv_Combat starts from its entry again
            // when it next runs. False keeps Disengage from acting after the switch.
            f.To(17);
            fn_Path_Clear(f.me);
            fn_SwitchBehaviour(f.me, FunctionIn(f.self, mfn_Bhv_Navigation));
            return false;
        }
        return true;
    case 174:
        // The sequence is 68, then 69 until the timer of 3 runs out, then 110, and the decision
        // state once that ended.
        if (f.a == 68)
        {
            if (f.ended)
            {
                f.Play(69);
                Set(f.self, mf_Grab_Timer, 3.0f);
            }
        }
        else if (f.a == 69)
        {
            if (Get(f.self, mf_Grab_Timer) <= 0.0f)
            {
                f.Play(110);
            }
        }
        else if (f.ended)
        {
            f.Stance(51);
        }
        return true;
    default:
        return true;
    }
}

// The first group; false when nothing more runs this frame.
bool FirstGroup(Fight& f)
{
    switch (f.State())
    {
    case 51:
        return Decide(f);
    // The wait without a layout slot: it stands in the stance facing the player until KeepSlot
    // finds a slot and sets 51.
    case 52:
        FacePlayer(f.me, f.self);
        if (f.a != kCombatStance)
        {
            f.Play(kCombatStance);
        }
        return true;
    case 57:
        if (InRange(f.a, 6, 9))
        {
            // Stops early when the target no longer says yes. The new wait of 4 to 9 keeps Decide
            // from returning here at once.
            if (f.ended || !f.TargetSaysYes())
            {
                f.Play(kCombatStance);
                Set(f.self, mf_Attack_Delay, 2.0f);
                Set(f.self, mf_Wait_Timer, AI_Rand_Float(4.0f, 9.0f));
                f.To(51);
            }
        }
        else
        {
            f.Play(AI_Rand_Int(0, 2) == 1 ? 7 : 8);
            fn_Dialog_RandomPlay(f.me, 0);
        }
        return true;
    case 65:
        if (f.ended)
        {
            f.Stance(51);
        }
        return true;
    case 66:
        // A stun runs in two parts: 88 or one of 99 to 104, then 15, and only the end of 15 leads
        // back to the decision.
        if (f.a == kStunEnd)
        {
            if (f.ended)
            {
                f.Stance(51);
            }
        }
        else if ((f.a == 88 || InRange(f.a, 99, 104)) && f.ended)
        {
            f.Play(kStunEnd);
        }
        return true;
    default:
        return true;
    }
}

// The layout slot and the side of the target against it.
void KeepSlot(Fight& f)
{
    fn_Layout_Update(f.me);
    const std::int32_t state = f.State();
    if (Get(f.self, mi_LayoutSlot) != -1)
    {
        MATH_Vector d = COL_Sub(Get(f.self, mv_Target_Position), Get(f.self, mv_LayoutSlotCentre));
        // With the target exactly on the slot's centre there is no direction to normalize, so the
        // last dot and side are kept.
        if (d.x != 0.0f || d.y != 0.0f)
        {
            AI_Vec_NormalizeXY(&d);
            const MATH_Vector dir = Get(f.self, mv_Target_Dir);
            Set(f.self, mf_Layout_Dot, COL_Dot(d, dir));
            Set(f.self, mv_Layout_Side, COL_Cross(d, dir));
        }
        // Runs before FirstGroup, so a fight that has just entered or regained its slot decides in
        // the same frame.
        if (state == 11 || state == 52)
        {
            f.To(51);
        }
    }
    else if (f.a != 66 && f.a != 67 && state != 54 && state != 66 && !InRange(state, 84, 86))
    {
        // Losing the slot breaks off other states: a combo in 61 falls to 52 and FirstGroup plays
        // the stance. Holds, stuns and the teleport states 84 to 86 go on, as do actions 66 and
        // 67.
        f.To(52);
    }
}

// The target ran off: action 87, then back to the approach once it ended.
void Disengage(Fight& f)
{
    // Both groups may have started another action, so the snapshot is renewed before it is judged.
    f.Read();
    if (f.State() == 79)
    {
        if (f.ended)
        {
            // State 2 and the cleared path are in place before the approach takes over the track,
            // so it does not start on the fight's leftovers.
            f.To(2);
            Set(f.self, mf_Approach_Timer, 8.0f);
            fn_Path_Clear(f.me);
            fn_SwitchBehaviour(f.me, FunctionIn(f.self, mfn_Bhv_Approach));
        }
        return;
    }
    // Out of reach alone is not enough: a move action must have ended, or 48 must be in its first
    // 20 or last 15 percent.
    if (f.TargetDistanceSq() > FightReach(f.self) &&
        ((InRange(f.a, 12, 39) && f.ended) || (f.a == 48 && (f.r <= 0.2f || f.r >= 0.85f))))
    {
        f.Play(kDisengage);
        f.To(79);
    }
}
} // namespace

int bhv_Combat()
{
    Fight f{RefOf(AI_CurObject), AI_CurInstance, AI_CurObject, 0, 0.0f, false};
    if (!BehaviourMayRun(f.me, f.self, f.object, false))
    {
        return kGoOn;
    }
    f.Read();
    const std::int32_t state = f.State();
    // A state from another behaviour, such as the 2 or 17 set on leaving the fight, counts as a
    // fresh entry and becomes 11.
    if (state != 174 && !InRange(state, 50, 100))
    {
        f.To(11);
    }
    if (f.State() == 11)
    {
        // Entry waits while action 42 is in the middle of its animation; nothing is set up until
        // it nears its end.
        if (f.a == 42 && f.r > 0.15f && f.r < 0.85f)
        {
            return kGoOn;
        }
        Enemies_FightManager::fn_Actor_SetModeBits(Keys()[kFightManager], Get(f.self, mo_Now_Me), kFightModeBits);
        if (Get(f.self, mo_Spawner) != kNoObject)
        {
            Diag_Hook("Enemies::CrowMaster enters combat from its spawner");
        }
        f.Play(kCombatStance);
    }
    const bool withTarget = ObjectOf(f.Target()) != nullptr;
    if (withTarget)
    {
        KeepSlot(f);
    }
    std::int32_t contact = 0;
    fnb_Contact_Check(f.me, &contact, 0);
    if (!FirstGroup(f))
    {
        return kGoOn;
    }
    // FirstGroup may have played a new action; without this, SecondGroup would take the old
    // action's end for the new one's.
    f.Read();
    if (!SecondGroup(f))
    {
        return kGoOn;
    }
    if (withTarget)
    {
        Disengage(f);
    }
    return kGoOn;
}

} // namespace scripts::CrowMaster
