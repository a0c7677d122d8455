// The Brute with a broken foot (track 2): it lies down and gets up again, and while a rider holds on it
// shakes with random moves and throws the rider toward a throw target or a free side.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <cmath>

namespace scripts::Brute
{
namespace
{
// Runs the Brute's downed behaviour as a state machine: each run of bhv_Rodeo makes one Serve
// call, and mi_State picks the case. Getting up goes from kLyingDown through kDown, kRising and
// kStanding to kUp, which hands over to mfn_Return. Shaking loops from kMoving through the
// follow-up states and back. A throw goes from kGrabbed through kTurnReady, kTurning and kThrown
// to kUp, passing its sights and angle along in instance fields. The paths share mi_Foot_Side,
// which selects one action of a pair.
constexpr std::int32_t kLyingDown = 150;
constexpr std::int32_t kDown = 130;
constexpr std::int32_t kShaken = 131;
constexpr std::int32_t kRising = 132;
constexpr std::int32_t kStanding = 133;
constexpr std::int32_t kUp = 134;
constexpr std::int32_t kMoving = 151;
constexpr std::int32_t kFollowUp = 152;
constexpr std::int32_t kRecovering = 153;
constexpr std::int32_t kRecovered = 154;
constexpr std::int32_t kGrabbed = 155;
constexpr std::int32_t kTurnReady = 156;
constexpr std::int32_t kTurning = 157;
constexpr std::int32_t kThrown = 158;

constexpr std::int32_t kLieDownAction = 156;
constexpr std::int32_t kDownIdleAction = 22;
constexpr std::int32_t kRiseAction = 24;
constexpr std::int32_t kShakeAction = 26;
constexpr std::int32_t kStandAction = 7;
constexpr std::int32_t kUpAction = 14;
constexpr std::int32_t kLeftHandChannel = 8;
constexpr std::int32_t kRightHandChannel = 9;
constexpr std::int32_t kThrowDamageType = 5;
constexpr std::int32_t kThrowBit = 0x100000;
constexpr float kGetUpWait = 2.0f;
constexpr float kMoveWait = 2.0f;
constexpr float kMoveWaitAfterStanding = 2.5f;
const MATH_Vector kNoThrowTarget{0.0f, 0.0f, -1.0f};
const MATH_Vector kUpAxis{0.0f, 0.0f, 1.0f};

// The action of the pair for the Brute's side (the second of each pair on side 1).
std::int32_t Sided(const AI_Instance* self, std::int32_t action)
{
    return action + (Get(self, mi_Foot_Side) != 0 ? 1 : 0);
}

void FlipSide(AI_Instance* self)
{
    Set(self, mi_Foot_Side, Get(self, mi_Foot_Side) != 0 ? 0 : 1);
}

// Two values mean no target, kNoThrowTarget and the zero vector, both compared exactly.
// StartThrow, PrepareTurn and Throw each ask again, so a target that changes between them changes
// the branch taken.
bool HasThrowTarget(const AI_Instance* self)
{
    const MATH_Vector t = Get(self, mv_Throw_Target);
    return !(t.x == kNoThrowTarget.x && t.y == kNoThrowTarget.y && t.z == kNoThrowTarget.z) && !IsZero(t);
}

MATH_Vector Minus(const MATH_Vector& v)
{
    return {-v.x, -v.y, -v.z};
}

MATH_Vector Sight(OBJ_GameObject* object)
{
    MATH_Vector s{};
    AI_Obj_GetSight(object, &s);
    return s;
}

MATH_Vector AxisX(OBJ_GameObject* object)
{
    MATH_Vector x{};
    AI_Obj_GetWorldAxisX(object, &x);
    return x;
}

std::int32_t NextMove(ObjRef me, std::int32_t mode)
{
    std::int32_t move = 0;
    fni_Action_GetBest_RodeoMove(me, &move, mode);
    return move;
}

// The grab of a shaking move and the rider's direction of flight: the hand's channel, the hand's code to
// the rider, the throw action by direction (front, left, right) and the camera's view of it.
struct Hand
{
    std::int32_t channel;
    std::int32_t flag;
    std::int32_t code;
    // Indexed by direction 0 to 2. Each number starts a run of three: PrepareTurn and Throw each
    // add 1, so 66 goes on to 67 for the turn and 68 for the release.
    std::int32_t actions[3];
};
constexpr Hand kLeftHand{kLeftHandChannel, 1, 162, {66, 48, 57}};
constexpr Hand kRightHand{kRightHandChannel, 0, 163, {69, 51, 60}};

// Called from kGrabbed with the action that has just ended. It picks the hand from that action,
// asks for a direction, starts the matching throw and tells the camera the line of flight. The
// early returns leave the state at kGrabbed, so the next finished action comes back here.
void StartThrow(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t ended)
{
    const bool shake = ended > 36 && ended <= 44;
    // On side 0 a shake first needs an extra action: 38 leads to 171, and when 171 ends the call
    // passes the check below and picks the left hand. On the other side the throw follows at once.
    if (shake && Get(self, mi_Foot_Side) == 0)
    {
        if (InRange(ended, 38, 40))
        {
            fn_Action_Set(me, 171, -1);
        }
        else if (InRange(ended, 41, 43))
        {
            fn_Action_Set(me, 172, -1);
        }
        return;
    }
    if (!shake && !(ended > 154 && ended <= 179))
    {
        return;
    }
    // Keeps both axes as they are before the throw action plays, because without a target
    // PrepareTurn reads them afterwards and turns the Brute by the difference from its sight at
    // that time.
    Set(self, mv_Rodeo_Sight, Sight(object));
    Set(self, mv_Rodeo_AxisX, AxisX(object));
    const Hand* hand = nullptr;
    if (InRange(ended, 38, 40) || ended == 171)
    {
        hand = &kLeftHand;
    }
    else if (InRange(ended, 41, 43) || ended == 172)
    {
        hand = &kRightHand;
    }
    std::int32_t direction = 0;
    if (hand)
    {
        OBJ_GameObject* channel = AI_Ani_GetChannelObject(object, hand->channel);
        if (!channel)
        {
            Diag_Hook("Brute::bhv_Rodeo: no hand channel for the throw", {static_cast<float>(hand->channel)});
        }
        Set(self, mo_Throw_Hand, RefOf(channel));
        fni_Action_GetBest_ThrowDirection(me, &direction, hand->flag);
        std::int32_t answer = 0;
        Combat_Manager::fni_ActorCommInteract(&answer, me, Get(self, mo_Enemy), hand->code);
        if (InRange(direction, 0, 2))
        {
            fn_Action_Set(me, hand->actions[direction], -1);
        }
    }
    const MATH_Vector at = PositionOf(me);
    MATH_Vector along = Get(self, mv_Rodeo_Sight);
    if (HasThrowTarget(self))
    {
        const MATH_Vector t = Get(self, mv_Throw_Target);
        const MATH_Vector home = Get(self, mv_Home);
        along = {t.x - home.x, t.y - home.y, t.z - home.z};
    }
    else if (direction == 1)
    {
        along = Get(self, mv_Rodeo_AxisX);
    }
    else if (direction == 2)
    {
        along = Minus(Get(self, mv_Rodeo_AxisX));
    }
    fn_Camera_SendMessage207(me, me, at, along, hand == &kLeftHand ? 1 : 0);
    Set(self, mi_State, kTurnReady);
}

// The signed angle the Brute turns through while it throws: toward the target when it has one (only the
// way the throw's side allows), else toward the chosen side.
void PrepareTurn(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    const bool target = HasThrowTarget(self);
    MATH_Vector w{};
    if (target)
    {
        const MATH_Vector t = Get(self, mv_Throw_Target);
        const MATH_Vector home = Get(self, mv_Home);
        w = {t.x - home.x, t.y - home.y, 0.0f};
    }
    else if (a == 48 || a == 51)
    {
        w = Get(self, mv_Rodeo_AxisX);
    }
    else if (InRange(a, 65, 72))
    {
        w = Get(self, mv_Rodeo_Sight);
    }
    else
    {
        w = Minus(Get(self, mv_Rodeo_AxisX));
    }
    w = FlatUnit(w);
    const MATH_Vector f = FlatUnit(target ? Get(self, mv_Sight) : Sight(object));
    // The side of w against F: the sign of (F x up) . w.
    const float side = f.y * w.x - f.x * w.y;
    // Rounding can push the product of two unit vectors just past 1 or -1, where acos would return
    // NaN.
    const float c = std::max(-1.0f, std::min(1.0f, w.x * f.x + w.y * f.y));
    const float turn = std::acos(c);
    float angle = Get(self, mf_Throw_Angle);
    if (!target || InRange(a, 65, 72))
    {
        // This turn may go either way. With f (0, 1) and w (1, 0), side is 1 and turn is pi/2, so
        // the angle is -pi/2.
        angle = side < 0.0f ? turn : -turn;
    }
    else if (a == 48 || a == 51)
    {
        // Actions 48 and 51 allow just positive angles, and 57 and 60 below just negative ones. A
        // target that would need the opposite sign gives 0, so the Brute does not turn.
        angle = side >= 0.0f ? 0.0f : turn;
    }
    else if (a == 57 || a == 60)
    {
        angle = side <= 0.0f ? 0.0f : -turn;
    }
    else
    {
        Diag_Hook("Brute::bhv_Rodeo: the throw action has no turn", {static_cast<float>(a)});
    }
    Set(self, mf_Throw_Angle, angle);
    fn_Action_Set(me, a + 1, -1);
    const MATH_Vector start = Sight(object);
    MATH_Vector up = kUpAxis;
    MATH_Vector end{};
    AI_Vec_RotateAroundAxis(&start, &up, angle, &end);
    Set(self, mv_Throw_SightStart, start);
    Set(self, mv_Throw_SightEnd, end);
    Set(self, mi_State, kTurning);
}

// The throw goes out: toward the target, corrected by the hand's offset from the Brute, else along the
// Brute's sight; the rider hears it through the combat manager with the damage of the throw.
void Throw(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    const MATH_Vector at = PositionOf(me);
    OBJ_GameObject* hand = ObjectOf(Get(self, mo_Throw_Hand));
    if (hand && HasThrowTarget(self))
    {
        const MATH_Vector h = PositionOf(RefOf(hand));
        MATH_Vector t = Get(self, mv_Throw_Target);
        // Shifts the target back by the hand's offset in x and y. With the Brute at (0, 0), the
        // hand at (1, 0) and a target at (10, 5), the target becomes (9, 5), and a flight along
        // (9, 5) from the hand ends at (10, 5). Height is not shifted.
        t = {t.x - (h.x - at.x), t.y - (h.y - at.y), t.z};
        Set(self, mv_Throw_Target, t);
        Set(self, mv_Throw_Direction, MATH_Vector{t.x - at.x, t.y - at.y, t.z - at.z});
    }
    else
    {
        Set(self, mv_Throw_Direction, Sight(object));
    }
    fn_Action_Set(me, a + 1, -1);
    std::int32_t code = 0;
    if (InRange(a, 65, 72))
    {
        code = 164;
    }
    else if (InRange(a, 47, 54))
    {
        code = 165;
    }
    else if (InRange(a, 56, 63))
    {
        code = 166;
    }
    std::int32_t damage = 0;
    fni_GetDammageByAttackType(me, &damage, kThrowDamageType);
    AI_Message request{};
    AI_Message answer{};
    request.sender = me;
    request.object = Get(self, mo_Enemy);
    // The codes lie below the bit, so the OR keeps both: 164 becomes 0x1000A4.
    request.id = code | kThrowBit;
    request.f1 = static_cast<float>(damage);
    Combat_Manager::fnm_ActorComm(&answer, Get(self, mo_Enemy), &request);
    Set(self, mi_State, kThrown);
}

// The states of lying down, getting up and shaking; each returns whether the run ends with a stop.
bool Serve(ObjRef me, AI_Instance* self, OBJ_GameObject* object, std::int32_t a)
{
    const bool ended = Ended(object);
    switch (Get(self, mi_State))
    {
    case kLyingDown:
        if (ended)
        {
            // bhv_Rodeo flips the side after it starts the lying down, so this takes the other
            // half of the pair: action 156 is followed by 23, and 157 by 22.
            fn_Action_Set(me, Sided(self, kDownIdleAction), -1);
            Set(self, mf_Rodeo_Wait, kGetUpWait);
            Set(self, mi_State, kDown);
        }
        return false;
    case kDown:
        if (Get(self, mb_Rodeo_Hold) == 0 && Get(self, mf_Rodeo_Wait) <= 0.0f)
        {
            Set(self, mi_State, kRising);
        }
        return false;
    case kShaken:
        if (!InRange(a, kShakeAction, kShakeAction + 1))
        {
            fn_Action_Set(me, Sided(self, kShakeAction), -1);
            return false;
        }
        if (ended)
        {
            // Must come before NextMove, which reads this wait: a positive value gives mode 0 its
            // own smaller draw.
            Set(self, mf_Rodeo_MoveWait, kMoveWait);
            fn_Action_Set(me, NextMove(me, 0), -1);
            Set(self, mi_State, kMoving);
            return true;
        }
        return false;
    case kRising:
        if (!InRange(a, kRiseAction, kRiseAction + 1))
        {
            fn_Action_Set(me, Sided(self, kRiseAction), -1);
        }
        else if (ended)
        {
            Set(self, mi_State, kStanding);
        }
        return false;
    case kStanding:
        if (!InRange(a, 6, 10))
        {
            fn_Action_Set(me, Sided(self, kStandAction), -1);
            return false;
        }
        if (!ended)
        {
            return true;
        }
        Set(self, mi_State, kUp);
        return false;
    case kUp:
        // Reached after standing or after a throw. A Brute on its down idle, 22 or 23, does not
        // wait for the action to end.
        if (InRange(a, kDownIdleAction, kDownIdleAction + 1) || ended)
        {
            Set(self, mi_FootHP, Get(self, mi_FootHP_Max));
            Set(self, mf_Rodeo_MoveWait, kMoveWaitAfterStanding);
            AI_Act_SetAction(object, Sided(self, kUpAction));
            fn_Behaviour_Switch(me, FunctionIn(self, mfn_Return));
        }
        return true;
    case kMoving:
        if (ended)
        {
            // Actions 30 and 31 finish on the other side, and the side must be set before NextMove
            // chooses: after 30 it is 1, so drawing the same move again gives 31.
            if (a == 30)
            {
                Set(self, mi_Foot_Side, 1);
            }
            else if (a == 31)
            {
                Set(self, mi_Foot_Side, 0);
            }
            const std::int32_t move = NextMove(me, 1);
            fn_Action_Set(me, move, -1);
            if (move > 36 && move <= 44)
            {
                Set(self, mi_State, kFollowUp);
            }
        }
        return false;
    case kFollowUp:
        if (ended)
        {
            // Each row holds the finished action, the next action and the next state. Two moves
            // take a step more: 38 runs 43 and then 168, while 41 runs 168 at once. The parameter
            // a is a copy, so setting 43 cannot make a second row match.
            static constexpr std::int32_t kFollow[][3] = {
                {38, 43, kRecovering}, {42, 40, kRecovering}, {39, 167, kRecovered}, {41, 168, kRecovered}};
            for (const auto& row : kFollow)
            {
                if (a == row[0])
                {
                    fn_Action_Set(me, row[1], -1);
                    Set(self, mi_State, row[2]);
                }
            }
        }
        return false;
    case kRecovering:
        if (ended)
        {
            if (a == 40 || a == 43)
            {
                fn_Action_Set(me, a == 40 ? 167 : 168, -1);
            }
            else
            {
                Diag_Hook("Brute::bhv_Rodeo: unexpected action after the follow-up", {static_cast<float>(a)});
            }
            Set(self, mi_State, kRecovered);
        }
        return false;
    case kRecovered:
        if (ended)
        {
            if (a == 167 || a == 168)
            {
                Set(self, mf_Rodeo_MoveWait, kMoveWait);
                // The recovery leaves the Brute on its other side: the follow-up moves of side 0
                // lead to 168, those of side 1 to 167, and both flip.
                FlipSide(self);
            }
            Set(self, mi_State, kMoving);
        }
        return false;
    case kGrabbed:
        if (ended)
        {
            StartThrow(me, self, object, a);
        }
        return false;
    case kTurnReady:
        if (!InRange(a, 46, 74))
        {
            Diag_Hook("Brute::bhv_Rodeo: the throw action is not a throw", {static_cast<float>(a)});
        }
        if (ended)
        {
            PrepareTurn(me, self, object, a);
        }
        return false;
    case kTurning:
    {
        const MATH_Vector from = Get(self, mv_Throw_SightStart);
        const MATH_Vector to = Get(self, mv_Throw_SightEnd);
        MATH_Vector sight{};
        AI_Vec_Slerp(&from, &to, Progress(object), &sight);
        // Applied before Throw is called, because Throw reads the Brute's sight when there is no
        // target or no hand.
        AI_Obj_SetSightAndUp(object, sight, kUpAxis);
        if (ended)
        {
            Throw(me, self, object, a);
        }
        return false;
    }
    case kThrown:
        if (ended)
        {
            // 50 ends the left hand's throw to direction 1 and 68 its throw straight ahead; only
            // these two swap the side, so kUp then uses the other of 14 and 15.
            if (a == 50 || a == 68)
            {
                FlipSide(self);
            }
            Set(self, mi_State, kUp);
        }
        return false;
    default:
        return false;
    }
}
} // namespace

int bhv_Rodeo()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    const std::int32_t state = Get(self, mi_State);
    // A state outside both ranges counts as a fresh start. One inside resumes where it stands, so
    // setting mi_State to kGrabbed or kShaken beforehand enters there without lying down.
    if (!InRange(state, kLyingDown, kThrown) && !InRange(state, kDown, kUp))
    {
        fn_Action_Set(me, Sided(self, kLieDownAction), -1);
        FlipSide(self);
        Set(self, mi_State, kLyingDown);
    }
    if (Serve(me, self, object, AI_Act_GetAction(object)))
    {
        return StopTrack();
    }
    return kGoOn;
}

void fni_Action_GetBest_RodeoMove(ObjRef brute, std::int32_t* out, std::int32_t mode)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self)
    {
        return;
    }
    // Once the wait is over the draw starts at 3, which leaves out moves 0 to 2 and leads to those
    // that need a follow-up.
    const std::int32_t c =
        Get(self, mf_Rodeo_MoveWait) > 0.0f ? AI_Rand_Int(0, mode == 1 ? 5 : 3) : 3 + AI_Rand_Int(0, 2);
    const std::int32_t side = Get(self, mi_Foot_Side) != 0 ? 1 : 0;
    const float base = Get(self, mi_Type) == kTypeLight ? 500.0f : 4000.0f;
    const bool strong = static_cast<float>(Get(self, mi_HP)) / base >= 0.5f;
    std::int32_t free = 0;
    switch (c)
    {
    case 0:
        // Tries the space ahead, then along the x axis, and falls back to 34 or 35 without a
        // check.
        fni_Grid_IsFree(brute, &free, Sight(object));
        if (free != 0)
        {
            *out = 30 + side;
            break;
        }
        fni_Grid_IsFree(brute, &free, AxisX(object));
        *out = (free != 0 ? 32 : 34) + side;
        break;
    case 1:
        *out = 32 + side;
        break;
    case 2:
        *out = 34 + side;
        break;
    case 3:
    case 4:
        // A strong Brute gets 41 or 39, whose follow-up is a single action. A weaker one may also
        // draw 38 on side 0 or 42 on side 1, which put 43 or 40 in between.
        if (strong)
        {
            *out = side == 0 ? 41 : 39;
        }
        else
        {
            *out = (c == 3 ? 38 : 41) + side;
        }
        break;
    default:
        Diag_Hook("fni_Action_GetBest_RodeoMove: Invalid action");
        *out = c;
        break;
    }
}

} // namespace scripts::Brute
