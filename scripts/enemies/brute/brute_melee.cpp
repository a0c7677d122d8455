// The Brute's melee (track 2 at close range): steps with alternating feet, turns in place when the enemy
// is beside or behind it, attacks chosen by the enemy's sector, distance and height, the crushing blow on a
// victim, and the hand back to the navigation when the enemy walks away.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_sides.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"

#include <algorithm>
#include <cmath>

namespace scripts::Brute
{
namespace
{
// Lies outside the 50 to 100 range that bhv_Melee accepts, so it is used as the replacement for a
// state that belongs to some other behaviour.
constexpr std::int32_t kStart = 10;
constexpr std::int32_t kChoose = 51;
constexpr std::int32_t kAttacking = 61;
constexpr std::int32_t kRecovering = 62;
constexpr std::int32_t kLeaving = 63;
constexpr std::int32_t kStepping = 83;
// Compared with squared distances, so the enemy has to be about 8.9 away.
constexpr float kLeaveDistanceSq = 80.0f;
constexpr float kProbeLength = 3.8f;

struct Range
{
    float low;
    float high;
};
// Both ends belong to the range.
bool Within(float b, Range r)
{
    return b >= r.low && b <= r.high;
}

// The attacks of the sector table, per foot: the attack and its range of distances.
struct SectorAttack
{
    std::int32_t sector;
    // Indexed by Foot(), so entry 0 is for side 0 and entry 1 for side 1; the ranges below follow
    // the same order.
    std::int32_t attack[2];
    // Plain distances; fni_Attack_Choose takes the root of its squared distance before comparing.
    Range range[2];
};
// Sectors 1, 2, 6, 10 and 11 have no row and are tested by hand in fni_Attack_Choose. The lookup
// stops at the first row of a sector, so a second row for the same sector would never be reached.
constexpr SectorAttack kSectorAttacks[] = {
    {3, {102, 103}, {{1.75f, 3.25f}, {1.75f, 3.25f}}},   {4, {104, 105}, {{1.25f, 2.75f}, {2.15f, 3.65f}}},
    {5, {106, 107}, {{1.35f, 2.85f}, {1.35f, 2.85f}}},   {7, {109, 110}, {{1.75f, 3.25f}, {1.75f, 3.25f}}},
    {8, {111, 112}, {{1.5000001f, 4.3f}, {0.9f, 3.7f}}}, {9, {113, 114}, {{1.15f, 2.65f}, {1.35f, 2.85f}}},
};

// The attacks after which the other foot is next. The flip waits until the attack has ended,
// because the side picks the attack when it is chosen.
bool FlipsFoot(std::int32_t attack)
{
    return attack == 102 || attack == 105 || attack == 107 || attack == 110 || attack == 113 || attack == 119;
}

void FlipFoot(AI_Instance* self)
{
    Set(self, mi_Foot_Side, Get(self, mi_Foot_Side) != 0 ? 0 : 1);
}

// Reduces the stored side to 0 or 1, since the result is used as an array index and added to
// action numbers, as in 126 + o.
std::int32_t Foot(const AI_Instance* self)
{
    return Get(self, mi_Foot_Side) != 0 ? 1 : 0;
}

bool Probe(ObjRef me, const AI_Instance* self, float length)
{
    std::int32_t free = 0;
    fni_Navigation_FindFreeDirection(me, &free, COL_Mul(Get(self, mv_Sight), length));
    return free != 0;
}

std::int32_t SectorOf(ObjRef me, ObjRef object)
{
    std::int32_t sector = 0;
    fni_Direction_GetSector(me, &sector, PositionOf(object));
    return sector;
}

// Not a pure question: fni_Victim_IsValid also drops the victim when the enemy is too far away.
bool VictimValid(ObjRef me)
{
    std::int32_t valid = 0;
    fni_Victim_IsValid(me, &valid);
    return valid != 0;
}

// The attack on the target; -1 for none.
std::int32_t AttackOn(ObjRef me, const AI_Instance* self, ObjRef target)
{
    std::int32_t attack = -1;
    // Only the sector and the distance come from the target. The height and the speed that
    // fni_Attack_Choose weighs are read from mo_Enemy, even when the target is a victim.
    fni_Attack_Choose(me, &attack, SectorOf(me, target), DistanceSqTo(self, target));
    return attack;
}

void StartAttack(ObjRef me, AI_Instance* self, std::int32_t attack)
{
    // Cleared at the start so that AttackEnded sees only a stop raised during this attack.
    Set(self, mb_Charge_Stop, 0);
    fn_Action_Set(me, attack, -1);
    Set(self, mi_State, kAttacking);
}

// Action and state go together: kChoose expects to run on 14 or 15 and reports any other action.
void Walk(ObjRef me, AI_Instance* self)
{
    fn_Action_Set(me, Foot(self) != 0 ? 15 : 14, -1);
    Set(self, mi_State, kChoose);
}

// The step choice: toward the player, a step by the enemy's sector and distance.
bool ChooseStep(ObjRef me, AI_Instance* self)
{
    // The Brute looks toward mo_Target, but the step is picked from the sector and distance of
    // mo_Enemy.
    fn_Sight_SetTarget(me, PositionOf(Get(self, mo_Target)));
    const ObjRef enemy = Get(self, mo_Enemy);
    std::int32_t step = -1;
    fni_Step_Choose(me, &step, SectorOf(me, enemy), DistanceSqTo(self, enemy));
    // On false the action and the state are left alone, so the caller decides what follows:
    // kStepping falls back to a walk start, kChoose tries again on its next turn.
    if (step == -1)
    {
        return false;
    }
    fn_Action_Set(me, step, -1);
    Set(self, mi_State, kStepping);
    return true;
}

// The target, attack and step choices; true when one of them started an action.
bool Choose(ObjRef me, AI_Instance* self)
{
    // A valid victim goes first and ignores the wait after an attack. Without one, a wait above 0
    // allows steps only.
    ObjRef target = Get(self, mo_Enemy);
    if (VictimValid(me))
    {
        target = Get(self, mo_Victim);
    }
    else if (Get(self, mf_Rodeo_MoveWait) > 0.0f)
    {
        return ChooseStep(me, self);
    }
    const std::int32_t attack = AttackOn(me, self, target);
    if (attack != -1)
    {
        StartAttack(me, self, attack);
        return true;
    }
    // No attack reaches the target, so the victim is given up and the Brute steps toward the enemy
    // instead.
    Set(self, mo_Victim, kNoObject);
    return ChooseStep(me, self);
}

// An attack or recovery that ended hands on to the next choice; the follow-ups of 104 and 112 wait.
void AttackEnded(ObjRef me, AI_Instance* self, std::int32_t action)
{
    // While this is above 0, Choose does not attack the enemy again, which puts steps between two
    // attacks.
    Set(self, mf_Rodeo_MoveWait, 1.0f);
    Set(self, mo_Victim, kNoObject);
    if (FlipsFoot(action))
    {
        FlipFoot(self);
    }
    const bool stop = Get(self, mb_Charge_Stop) == 1;
    // The follow-up keeps the state at kAttacking, so its end comes back here with its own action
    // number, which is neither 104 nor 112, and goes on to Walk. None of these actions flips the
    // foot.
    if (action == 104)
    {
        fn_Action_Set(me, stop ? 175 : 174, -1);
        return;
    }
    if (action == 112)
    {
        fn_Action_Set(me, stop ? 177 : 176, -1);
        return;
    }
    Walk(me, self);
}

bool StraightStepPhase(OBJ_GameObject* object, std::int32_t action, bool* late)
{
    // An attack may replace a straight step only near its ends: progress 0.1 is true and early,
    // 0.5 is false, 0.9 is true and late. The late flag is set for any action, so it means
    // something only together with a true result.
    const float progress = Progress(object);
    *late = progress >= 0.85f;
    return (action == 79 || action == 80) && (progress <= 0.2f || *late);
}
// Leaving, once the state's own step has run: with the enemy 80 away or more, an attack that has ended or a
// straight step at its ends (the current action, so an attack or step chosen this turn counts) hands back.
void Leave(ObjRef me, AI_Instance* self, OBJ_GameObject* object)
{
    const std::int32_t action = AI_Act_GetAction(object);
    const ObjRef enemy = Get(self, mo_Enemy);
    bool late = false;
    const bool stepEnds = StraightStepPhase(object, action, &late);
    // Without an enemy the distance part never fires, and the Brute stays in melee.
    const bool fired = enemy != kNoObject && DistanceSqTo(self, enemy) >= kLeaveDistanceSq &&
                       ((InRange(action, 101, 131) && Ended(object)) || stepEnds);
    if (fired)
    {
        // A step this far along counts as taken, so the other foot is next; one left within its
        // first fifth keeps its side.
        if (stepEnds && late)
        {
            FlipFoot(self);
        }
        Set(self, mi_State, kLeaving);
    }
    // The switch is requested in the same turn the state becomes kLeaving. Should a later turn
    // still find that state, the request is repeated once the action has ended.
    if (fired || (Get(self, mi_State) == kLeaving && Ended(object)))
    {
        Set(self, mb_Melee_Request, 0);
        fn_Behaviour_Switch(me, FunctionIn(self, mfn_Return));
    }
}
} // namespace

void fni_Direction_GetSector(ObjRef brute, std::int32_t* out, const MATH_Vector& point)
{
    Procedure frame(brute, kModel);
    // 0.965926 is the cosine of 15 degrees; the sector is measured from the home position and the
    // sight, not from the object's own axes.
    AI_Instance* self = frame.instance();
    *out = common::fni_Direction_Sector(Get(self, mv_Home), Get(self, mv_Sight), point, 0.965926f);
}

// Works from special to general: height first, then a very near enemy, one crossing in front, the
// sector's own attack, and last a general attack for the side. A forced attack overrides the
// outcome, and -1 means none fits.
void fni_Attack_Choose(ObjRef brute, std::int32_t* out, std::int32_t sector, float distanceSq)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    const float b = std::sqrt(std::max(distanceSq, 0.0f));
    const ObjRef enemy = Get(self, mo_Enemy);
    const float h = PositionOf(enemy).z - PositionOf(brute).z;
    const std::int32_t o = Foot(self);
    std::int32_t result = -1;
    bool fallback = true;
    // An enemy this far above is reached only by 120 or 121: at height 3 and distance 3 in sector
    // 1, foot 1 gives 121. At the same height in sector 5 nothing is chosen, and the general
    // attacks stay out too.
    if (h > 2.8f)
    {
        if ((sector == 1 || sector == 2) && h <= 4.0f && Within(b, {2.5f, 4.0f}))
        {
            result = 120 + o;
        }
        fallback = false;
    }
    else
    {
        // Only a first answer, which a better match below may replace: at distance 1.0 in sector 8
        // with foot 1 it starts as 123, then the row's 0.9 to 3.7 range makes it 112.
        result = b < 1.3f ? 122 + o : -1;
        MATH_Vector speed{};
        AI_Dyn_GetSpeed(ObjectOf(enemy), &speed);
        const MATH_Vector toEnemy =
            FlatUnit({PositionOf(enemy).x - Get(self, mv_Home).x, PositionOf(enemy).y - Get(self, mv_Home).y, 0.0f});
        const float c = COL_Dot(toEnemy, FlatUnit(speed));
        const float running = std::sqrt(speed.x * speed.x + speed.y * speed.y + speed.z * speed.z);
        // 0.382683 is the cosine of 67.5 degrees, so the enemy crosses when it moves between 67.5
        // and 112.5 degrees to the line joining them. The speed test keeps a slow or standing
        // enemy from counting.
        const bool crossing = c >= -0.382683f && c <= 0.382683f && running > 2.0f;
        bool special = crossing;
        if (!crossing)
        {
            if (sector == 1 || sector == 2)
            {
                if (o == 0 && Within(b, {1.35f, 2.85f}))
                {
                    result = 116;
                    fallback = false;
                }
                else if (o == 1 && Within(b, {1.25f, 2.75f}))
                {
                    // The fallback stays on here without changing the outcome, since the tests
                    // below want sector 6, 10 or 11, or a result still at -1.
                    result = 117;
                }
                special = true;
            }
            else if (const auto* row = std::find_if(std::begin(kSectorAttacks), std::end(kSectorAttacks),
                                                    [&](const SectorAttack& r) { return r.sector == sector; });
                     row != std::end(kSectorAttacks))
            {
                // Outside the row's range the result is left as it was. At distance 4.0 in sector
                // 3 with foot 0 that is -1, and the general attack 126 takes over.
                if (Within(b, row->range[o]))
                {
                    result = row->attack[o];
                    fallback = false;
                }
            }
            else
            {
                special = true;
            }
        }
        if (special && fallback)
        {
            // Sector 6 is served only by foot 1 and sector 10 only by foot 0; sector 11 has an
            // attack for each foot.
            if (sector == 6 && o == 1 && Within(b, {1.55f, 3.05f}))
            {
                result = 108;
            }
            else if (sector == 10 && o == 0 && Within(b, {1.85f, 3.35f}))
            {
                result = 115;
            }
            else if (sector == 11 && Within(b, {0.4f, 3.2f}))
            {
                result = 118 + o;
            }
        }
        // Sector 11 is left out on purpose of both ranges below, so there an enemy outside 0.4 to
        // 3.2 gets no general attack.
        if (fallback && result == -1 && b <= 4.25f)
        {
            if (InRange(sector, 1, 6))
            {
                result = 126 + o;
            }
            else if (InRange(sector, 7, 10))
            {
                result = 128 + o;
            }
        }
    }
    // A forced attack wins over range, height and sector, even where nothing fitted. It is not
    // cleared here, so it holds for later choices too.
    const std::int32_t forced = Get(self, mi_Attack_Forced);
    *out = forced != -1 ? forced : result;
}

void fni_Victim_IsValid(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    const ObjRef victim = LiveVictim(self);
    if (victim == kNoObject)
    {
        return;
    }
    // The distances are to the enemy, not the victim, and squared: beyond 15 the victim is
    // dropped, from 5 to 15 it is valid as it stands, and nearer than 5 its direction decides.
    const float e = DistanceSqTo(self, Get(self, mo_Enemy));
    if (e > 225.0f)
    {
        Set(self, mo_Victim, kNoObject);
        return;
    }
    if (e >= 25.0f)
    {
        *out = 1;
        return;
    }
    const MATH_Vector home = Get(self, mv_Home);
    const MATH_Vector at = PositionOf(victim);
    const MATH_Vector enemy = Get(self, mv_Enemy_Position);
    const MATH_Vector a = Unit({at.x - home.x, at.y - home.y, at.z - home.z});
    // 0.707107 is the cosine of 45 degrees: with the enemy this close, the victim is worth an
    // attack only if both lie in much the same direction from home.
    const MATH_Vector b = Unit({enemy.x - home.x, enemy.y - home.y, enemy.z - home.z});
    *out = a.x * b.x + a.y * b.y >= 0.707107f ? 1 : 0;
}

void fni_Step_Choose(ObjRef brute, std::int32_t* out, std::int32_t sector, float distanceSq)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    const std::int32_t o = Foot(self);
    std::int32_t step = -1;
    // Gives 79 or 80 by foot when the way along the sight is free, otherwise no step.
    const auto straight = [&] { return Probe(brute, self, kProbeLength) ? (o != 0 ? 80 : 79) : -1; };
    // The foot is added to the first action, so 81 stands for 81 or 82 and 83 for 83 or 84. The
    // sign picks the way along the object's X axis, and the grid test behind it also writes
    // mi_Nav_NeedPath, which is read at the end.
    const auto sideways = [&](float sign, std::int32_t first)
    {
        MATH_Vector x{};
        AI_Obj_GetWorldAxisX(object, &x);
        std::int32_t free = 0;
        fni_Grid_IsFree(brute, &free, COL_Mul(x, sign));
        return free != 0 ? first + o : -1;
    };
    // In sectors 1 and 2, nearer than 2.5 squared (about 1.6), no branch applies: there is no step
    // and the turn wait keeps its value.
    if ((sector == 1 || sector == 2) && distanceSq >= 2.5f)
    {
        Set(self, mf_Turn_Wait, 0.0f);
        step = straight();
    }
    else if (sector == 3 || sector == 4 || sector == 7 || sector == 8)
    {
        Set(self, mf_Turn_Wait, 0.0f);
        const bool one = sector == 3 || sector == 4;
        // Squared again: from about 3.2 outward a straight step, from about 1.05 up to there a
        // sidestep, and nearer than that nothing.
        if (distanceSq >= 10.0f)
        {
            step = straight();
        }
        else if (distanceSq >= 1.1f)
        {
            step = one ? sideways(-1.0f, 81) : sideways(1.0f, 83);
        }
    }
    else if (sector != 1 && sector != 2)
    {
        // Grows by the frame time on each call with the enemy in these sectors, and returns to 0
        // once a sector handled above gets its turn. An enemy about 3.2 away or more is turned to
        // at once; a nearer one has to stay there until the wait reaches 2.0.
        Set(self, mf_Turn_Wait, Get(self, mf_Turn_Wait) + AI_Time_GetFrameTime());
        if (distanceSq >= 10.0f || Get(self, mf_Turn_Wait) >= 2.0f)
        {
            if (sector == 5)
            {
                step = 87 + o;
            }
            else if (sector == 6 || sector == 10 || sector == 11)
            {
                step = 91 + o;
            }
            else if (sector == 9)
            {
                step = 89 + o;
            }
        }
    }
    // A blocked sidestep raises this flag in fni_Grid_IsFree. The behaviour is then handed back,
    // though the step found is still answered to the caller.
    if (Get(self, mi_Nav_NeedPath) == 1)
    {
        fn_Navigation_SetModeBlocked(brute);
        fn_Behaviour_Switch(brute, FunctionIn(self, mfn_Return));
    }
    *out = step;
}

void fni_Grid_IsFree(ObjRef brute, std::int32_t* out, const MATH_Vector& along)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    Set(self, mi_Nav_NeedPath, 0);
    // Paired with fn_Grid_MarkCell at the end; the blocks are read between the two, so the loop
    // leaves by break and not by return.
    fn_Grid_RestoreCell(brute);
    const GridBlock block = CollectBlock(1.35f, PositionOf(brute), along);
    *out = 1;
    const std::int32_t mask = Get(self, mi_Grid_BlockMask);
    for (std::int32_t i = 0; i < block.count; ++i)
    {
        // Cells are kept up to and including the first blocked one; entries after it still hold an
        // earlier test's values. An empty block counts as free.
        SetAt(self, mai_Grid_Cells, i, block.cells[i]);
        if ((block.cells[i] & mask) != 0)
        {
            *out = 0;
            Set(self, mi_Nav_NeedPath, 1);
            break;
        }
    }
    fn_Grid_MarkCell(brute);
}

void fn_Attack_SendHit(ObjRef brute, ObjRef target, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d,
                       std::int32_t e, std::int32_t f, float value, const MATH_Vector& vector, float delay)
{
    Procedure frame(brute, kModel);
    AI_Message hit{};
    hit.id = 1;
    hit.sender = Get(frame.instance(), mo_Me);
    // The fields are added, not masked, as the hit's readers expect.
    const auto word = [](std::int32_t v, int shift) { return static_cast<std::uint32_t>(v) << shift; };
    // Note that c sits below b. For the crushing blow (0, 2, 5, 5, 2) the sum is 0x15A814. A value
    // too wide for its place carries into the next one: an a of 8 would add 1 to c.
    hit.i1 = static_cast<std::int32_t>(0x14u + word(a, 8) + word(c, 11) + word(b, 14) + word(d, 16) + word(e, 19));
    hit.i2 = static_cast<std::int32_t>(word(f, 21));
    hit.f1 = value;
    hit.vec1 = vector;
    OBJ_GameObject* object = ObjectOf(target);
    // A target that no longer resolves to an object gets no message, and the caller is not told.
    if (!object)
    {
        return;
    }
    if (delay != 0.0f)
    {
        AI_Msg_SendDelayed(object, &hit, delay);
    }
    else
    {
        AI_Msg_Send(object, &hit);
    }
}

// One turn runs the step of the current state and then Leave. The paths that return StopTrack skip
// Leave, so the Brute cannot be handed back to the navigation while they wait.
int bhv_Melee()
{
    OBJ_GameObject* object = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const ObjRef me = RefOf(object);
    if (BehaviourWaits(me, self, object, "Brute::bhv_Melee: offline"))
    {
        return StopTrack();
    }
    const std::int32_t action = AI_Act_GetAction(object);
    std::int32_t state = Get(self, mi_State);
    // Only the local copy is replaced; mi_State keeps its foreign value until the start has set an
    // action, so a start that has to wait comes back here.
    if (!InRange(state, 50, 100))
    {
        state = kStart;
    }
    switch (state)
    {
    case kStart:
        // Action 97 may be left only at two points, and each fixes the foot: between 0.4 and 0.6
        // side 1 is next, from 0.85 on side 0. At 0.3 or 0.7 the turn just waits.
        if (action == 97)
        {
            const float progress = Progress(object);
            if (progress > 0.4f && progress < 0.6f)
            {
                Set(self, mi_Foot_Side, 1);
            }
            else if (progress >= 0.85f)
            {
                Set(self, mi_Foot_Side, 0);
            }
            else
            {
                return StopTrack();
            }
        }
        fn_Action_Set(me, Foot(self) != 0 ? 15 : 14, -1);
        Set(self, mi_State, kChoose);
        break;
    case kChoose:
        if (action != 14 && action != 15)
        {
            Diag_Hook("Brute::bhv_Melee: choosing outside a walk start");
        }
        // The answer is not needed: when nothing was chosen the state is still kChoose and the
        // next turn asks again.
        Choose(me, self);
        break;
    case kAttacking:
        if (Ended(object))
        {
            AttackEnded(me, self, action);
            // This is the action read at the top of the turn, so it still names the attack that
            // ended although its follow-up has been set. Stopping here keeps Leave from acting on
            // the follow-up's first turn.
            if (action == 104 || action == 112)
            {
                return StopTrack();
            }
        }
        else if (Progress(object) > 0.6f && LiveVictim(self) != kNoObject)
        {
            fn_Attack_SendHit(me, LiveVictim(self), 0, 2, 5, 5, 2, Get(self, mi_Attack_HitParam), 9999.0f, {}, 0.0f);
            // Cleared right after the blow, otherwise each later turn of the same attack past 0.6
            // would send it again.
            Set(self, mo_Victim, kNoObject);
        }
        break;
    case kStepping:
    {
        if (!InRange(action, 78, 94))
        {
            Diag_Hook("Brute::bhv_Melee: stepping outside a step");
        }
        if (Ended(object))
        {
            // Flipped before the choice, so the next step or attack is picked for the other foot.
            // Turns and sidesteps keep the side.
            if (action == 79 || action == 80)
            {
                FlipFoot(self);
            }
            if (!Choose(me, self))
            {
                Walk(me, self);
            }
            break;
        }
        if (action == 79 || action == 80)
        {
            bool late = false;
            fn_Turn_Enable(me, 1);
            fn_Sight_SetTarget(me, PositionOf(Get(self, mo_Target)));
            Probe(me, self, kProbeLength);
            // The wait after an attack blocks a new one on the enemy but not on a valid victim,
            // the same rule as in Choose.
            if ((Get(self, mf_Rodeo_MoveWait) <= 0.0f || VictimValid(me)) && StraightStepPhase(object, action, &late))
            {
                const ObjRef target = VictimValid(me) ? Get(self, mo_Victim) : Get(self, mo_Enemy);
                const std::int32_t attack = AttackOn(me, self, target);
                if (attack != -1)
                {
                    StartAttack(me, self, attack);
                    // Comes after the attack was picked, so the attack still matches the foot that
                    // was stepping and only what follows uses the other one.
                    if (late)
                    {
                        FlipFoot(self);
                    }
                }
                else
                {
                    Set(self, mo_Victim, kNoObject);
                }
            }
        }
        break;
    }
    case kRecovering:
        if (InRange(action, 101, 131))
        {
            if (!Ended(object))
            {
                return StopTrack();
            }
            Set(self, mf_Rodeo_MoveWait, 1.0f);
            Set(self, mo_Victim, kNoObject);
            if (FlipsFoot(action))
            {
                FlipFoot(self);
            }
            // The flip comes first, so the new side picks between 9 and 7; that action must end
            // before Walk moves the state on.
            fn_Action_Set(me, Foot(self) != 0 ? 9 : 7, -1);
        }
        else if (InRange(action, 6, 10))
        {
            if (!Ended(object))
            {
                return StopTrack();
            }
            Walk(me, self);
        }
        break;
    default:
        break;
    }
    // Leaving is judged after the state's own step, for the default case too, which is where
    // kLeaving ends up.
    Leave(me, self, object);
    return kGoOn;
}

} // namespace scripts::Brute
