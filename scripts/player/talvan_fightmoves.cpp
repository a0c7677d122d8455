// The fight moves: which move the stick and the buttons ask for and toward which opponent, and the move
// itself, chosen by the sector around the player the opponent (or the stick) lies in and by its distance.
#include "engine/ai/natives/aiobjplace.h"
#include "engine/base/vecangle.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_grabentry.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_walls.h"
#include "scripts/player/talvan_weapons.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
// Set on top of an action number by NoBlend to start the attack without blend. It is the sign bit,
// so a marked number is negative as a signed value.
constexpr std::uint32_t kFightmovesNoBlendBit = 0x80000000u;
constexpr std::int32_t kAgreeRequest = 0x10000001;
constexpr float kRequestWindow = 0.3f;
constexpr float kStickPushed = 0.25f;
// 1.047198 is 60 degrees. The same cone serves the first opponent search and the wider second one
// that follows a failed grab.
constexpr float kOpponentCone = 1.047198f;

// What a sector (0 ahead, 1 and 2 the sides, 3 behind) gives.
struct Sector
{
    // The quarter turn in the stick's sense, opposite in sign to the angle given to SectorOf: an
    // opponent at +1.5708 lies in sector 1, whose quarterAngle is -1.5708.
    float quarterAngle;
    std::int32_t grabQuarter;
    std::int32_t vaultQuadrant;
};
constexpr Sector kSectors[] = {{0.0f, 0, 1}, {-1.5707960f, 2, 3}, {1.5707960f, 3, 4}, {3.1415929f, 1, 2}};

// The four move tables, [band][sector] as rows of bands 0 to 2.
struct MoveTable
{
    // Both this array and bySector take the sector first and the band second. TableAction reads in
    // the same order, so a change of order has to be made in all three places.
    ArrayN<std::int32_t, 2> table;
    std::int32_t bySector[4][3];
};
// The inner braces are sectors 0 to 3 and the numbers in them bands 0 to 2. In mai_FightMoveTable
// an opponent in sector 1 at band 2 gives action 678. The second weapon's rows repeat one action
// for bands 1 and 2.
constexpr MoveTable kMoveTables[] = {
    {mai_FightMoveTable, {{768, 769, 676}, {670, 673, 678}, {671, 674, 679}, {672, 675, 677}}},
    {mai_FightMoveTable2, {{780, 781, 704}, {698, 701, 706}, {699, 702, 707}, {700, 703, 705}}},
    {mai_CounterMoveTable, {{770, 771, 686}, {680, 683, 688}, {681, 684, 689}, {682, 685, 687}}},
    {mai_SecondWeaponMoveTable, {{708, 716, 716}, {710, 718, 718}, {711, 719, 719}, {709, 717, 717}}},
};
struct SectorRow
{
    Run<std::int32_t> run;
    std::int32_t bySector[4];
};
// Actions that depend on the sector alone. The row for mai_SpecialMoveActions2 has 694 four times,
// so that move looks the same whichever way the opponent lies.
constexpr SectorRow kSectorRows[] = {
    {mai_SpecialMoveActions, {690, 692, 693, 691}},
    {mai_SpecialMoveActions2, {694, 694, 694, 694}},
    {mai_HeavyMoveTransitions, {725, 726, 727, 728}},
    {mai_HeavyMoveActions, {721, 724, 723, 722}},
};

// Cuts the circle into quarters centred on the sight, with edges at 45 and 135 degrees: 0.5 gives
// 0, 1.0 gives 1, -2.0 gives 2 and 3.0 gives 3. An edge at 45 degrees belongs to the side, one at
// 135 degrees to behind. Whatever matches no test falls to 3, so the result can index kSectors
// directly.
std::int32_t SectorOf(float e)
{
    if (std::fabs(e) < 0.785398f)
    {
        return 0;
    }
    if (e >= 0.785398f && e < 2.356194f)
    {
        return 1;
    }
    if (e > -2.356194f && e <= -0.785398f)
    {
        return 2;
    }
    return 3;
}

// A distance equal to a limit belongs to the farther band: with limits 2.5 and 4.5, 2.4 gives 0,
// 2.5 gives 1 and 4.5 gives 2.
std::int32_t BandOf(float distance, float first, float second)
{
    return distance < first ? 0 : distance < second ? 1 : 2;
}

// The OR is done on the unsigned value because the bit is the sign bit. Compare an action with
// plain numbers or ranges before this call, since the marked value no longer matches them.
std::int32_t NoBlend(std::int32_t action)
{
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kFightmovesNoBlendBit);
}

bool FightmovesPressed(ObjRef actor, const AI_Instance* instance, std::int32_t button, float window)
{
    std::int32_t out = 0;
    fn_WasButtonPressedWithin(actor, &out, Get(instance, mi_PadIndex), button, window);
    return out != 0;
}

bool FightmovesTimePowerOn(ObjRef actor)
{
    std::int32_t on = 0;
    fn_IsTimePowerOn(actor, &on);
    return on != 0;
}

// The flag and the reference are both required, as either can be set without the other being
// usable.
bool HoldsSecondWeapon(const AI_Instance* instance)
{
    return Get(instance, mb_HasSecondWeapon) != 0 && Get(instance, mo_SecondWeapon) != kNoObject;
}

// The sector's entry of a move table; a sector outside the four gives no action.
std::int32_t TableAction(const AI_Instance* instance, ArrayN<std::int32_t, 2> table, std::int32_t band,
                         std::int32_t sector)
{
    // The parameters come as band, then sector, but the array index is {sector, band}, the order
    // in which fn_InitFightMoveTables writes it.
    return GetAt(instance, table, {std::int64_t{sector}, std::int64_t{band}});
}
// The move's attack started without blend (kind 0 is the attack of kind 0's damage) in its sub-state, and
// the move's result.
void FightmovesStartMove(ObjRef actor, AI_Message* out, std::int32_t action, std::int32_t kind, std::int32_t subState,
                         std::int32_t parameter, std::int32_t second)
{
    // The bit is added here without a look at the action, so callers compare it with kNoAction
    // first.
    fn_StartAttackFromTable(actor, NoBlend(action), kind);
    fn_SetPlayerState(actor, subState);
    SetMoveResult(out, parameter, second);
}
} // namespace

// Copies the constant tables into the instance's arrays. The moves below look their actions up in
// those arrays and not in the constants, so this has to run before the first move is chosen.
void fn_InitFightMoveTables(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    for (const MoveTable& t : kMoveTables)
    {
        for (std::int64_t sector = 0; sector < 4; ++sector)
        {
            for (std::int64_t band = 0; band < 3; ++band)
            {
                SetAt(instance, t.table, {sector, band}, t.bySector[sector][band]);
            }
        }
    }
    for (const SectorRow& r : kSectorRows)
    {
        for (std::int64_t sector = 0; sector < 4; ++sector)
        {
            SetAt(instance, r.run, sector, r.bySector[sector]);
        }
    }
}

// Turns stick and buttons into a move number with its search flags and distance, looks for an
// opponent that way and hands both to fn_PerformFightMove. An answer whose id is still 0 means
// that nothing started, which lets the caller try something else with the same press.
void fn_GetFightMoveRequest(ObjRef actor, AI_Message* out, std::int32_t air, std::int32_t vaultOnly)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = {};
    if (!instance || !player)
    {
        return;
    }
    float angle = 0.0f;
    std::int32_t entered = 0;
    // A quadrant entered within the last 0.3 wins over the present angle, so a short flick still
    // gives a direction when the stick is already back at rest. With neither a flick nor a pushed
    // stick there is no request.
    fn_IsStickQuadrantEnteredWithin(actor, &entered, kRequestWindow, 5);
    if (entered)
    {
        angle = Get(instance, mf_StickQuadrantAngle);
    }
    else if (Get(instance, mf_StickStrength) > kStickPushed)
    {
        angle = Get(instance, mf_StickAngle);
    }
    else
    {
        return;
    }
    std::int32_t move = 0;
    // These defaults serve moves 1, 2 and 8; the other moves replace the distance, and most of
    // them the flags too.
    std::int32_t flags = 14;
    float distance = 6.0f;
    ObjRef candidate = kNoObject;
    const bool button0 = FightmovesPressed(actor, instance, 0, kRequestWindow);
    const bool button2 = FightmovesPressed(actor, instance, 2, kRequestWindow);
    const bool button3 = FightmovesPressed(actor, instance, 3, kRequestWindow);
    // The time power comes before the air test, so it turns buttons 2 and 3 into move 8 even in
    // the air. On the ground the current target is remembered as candidate for the check near the
    // end.
    const auto special = [&](std::int32_t airMove, std::int32_t groundMove)
    {
        if (FightmovesTimePowerOn(actor))
        {
            move = 8;
        }
        else if (air)
        {
            move = airMove;
            flags = 2048;
            distance = 3.0f;
        }
        else
        {
            move = groundMove;
            candidate = Get(instance, mo_Target);
        }
    };
    if (vaultOnly)
    {
        // fn_FightStep asks this way first, so that a vault toward an opponent is tried before
        // button 0 counts as a jump.
        if (air || !button0)
        {
            return;
        }
        move = 3;
        flags = 16;
        distance = 3.0f;
    }
    else if (button2 && Get(instance, mb_HasMainWeapon) != 0 && Get(instance, mo_MainWeapon) != kNoObject)
    {
        special(4, 1);
    }
    else if (button3 && (FightmovesTimePowerOn(actor) || air || HoldsSecondWeapon(instance)))
    {
        // Button 3 needs a second weapon only on the ground without the time power. A press that
        // fails this test goes on to the grab below.
        special(5, 2);
    }
    else
    {
        if (air)
        {
            return;
        }
        std::int32_t close = 0;
        if (button3)
        {
            // Button 3 arrives here only on the ground, without the time power and without a
            // second weapon, and then means a grab if someone is close enough.
            fn_FindCloseTarget(actor, &close, 1);
        }
        std::int32_t ready = 0;
        // The throw is considered only when no grab is possible, and its press must be fresher
        // than the others: 0.2 instead of 0.3.
        if (!close && FightmovesPressed(actor, instance, 1, 0.2f))
        {
            fn_IsSecondWeaponReady(actor, &ready);
        }
        if (close)
        {
            move = 6;
            flags = 64;
            distance = 3.0f;
        }
        else if (ready)
        {
            move = 7;
            distance = 20.0f;
        }
        else if (button0)
        {
            move = 3;
            flags = 16;
            distance = 3.0f;
        }
        else
        {
            return;
        }
    }

    // The stick angle counts from the player's sight, so the search direction is the sight turned
    // by it.
    const MATH_Vector direction = TurnedAboutZ(SightOf(player), angle);
    ObjRef opponent = kNoObject;
    fn_FindActorAround(actor, &opponent, 1, frame.self(), kNoObject, direction, kOpponentCone, distance, flags);
    // Without an opponent, moves 1 and 2 accept an object that can be carried; from here on it is
    // passed along as the move's target.
    if ((move == 1 || move == 2) && opponent == kNoObject)
    {
        fn_FindCarryObjectAhead(actor, &opponent, PositionOf(player), direction, 0.5f, 4.5f);
    }
    if (move == 6)
    {
        if (opponent != kNoObject)
        {
            fn_PerformFightMove(actor, out, opponent, 6, angle, 0);
            return;
        }
        // Nobody stood within 3.0 for the grab, so the search is repeated out to 6.0 with the
        // ordinary flags. The last argument of 1 lets move 2 start only if that opponent agrees;
        // there is no strike instead.
        fn_FindActorAround(actor, &opponent, 1, frame.self(), kNoObject, direction, kOpponentCone, 6.0f, 14);
        if (opponent != kNoObject)
        {
            fn_PerformFightMove(actor, out, opponent, 2, angle, 1);
        }
        return;
    }
    // Pushing toward the current target is no change of opponent. The empty answer leaves the
    // press to the attack queue, which continues the combo on that target.
    if (candidate != kNoObject && opponent == candidate)
    {
        return;
    }
    fn_PerformFightMove(actor, out, opponent, move, angle, 0);
}

// Works out the sector and the distance, then hands over to the function of the move. A real
// opponent decides both; without one the stick gives the sector and 0.5 stands for the distance,
// which is band 0 for every move that uses bands.
void fn_PerformFightMove(ObjRef actor, AI_Message* out, ObjRef target, std::int32_t move, float angle,
                         std::int32_t noFallback)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    OBJ_GameObject* player = frame.object();
    *out = {};
    if (!instance || !player)
    {
        return;
    }
    MATH_Vector direction = TurnedAboutZ(SightOf(player), angle);
    // Stick angles grow clockwise and sector angles the other way, hence the sign. A stick at 1.2
    // gives e = -1.2, sector 2, whose quarterAngle of 1.5708 is again in the stick's sense.
    float e = -angle;
    float distance = 0.5f;
    OBJ_GameObject* other = ObjectOf(target);
    if (other)
    {
        const MATH_Vector from = PositionOf(player);
        const MATH_Vector to = PositionOf(other);
        // Height is left out, so an opponent on a step above falls into the same band as one on
        // level ground.
        direction = {to.x - from.x, to.y - from.y, 0.0f};
        distance = std::hypot(direction.x, direction.y);
        MATH_Vector sight = SightOf(player);
        sight.z = 0.0f;
        e = AI_Vec_SignedAngle(&sight, &direction, &MATH_ZAxis);
        // A throw leaves the current target as it is; the other moves make the opponent the
        // target.
        if (move != 7)
        {
            std::int32_t found = 0;
            fn_SelectTarget(actor, &found, target, 1, 0);
        }
    }
    else if (Get(instance, mo_Target) != kNoObject)
    {
        // While a target is held, a move that found no opponent is dropped instead of being done
        // into empty space.
        return;
    }
    const std::int32_t sector = SectorOf(e);
    // Stored before the switch because the vault below reads mf_GrabQuarterAngle again. Both
    // values stay even if the move then fails to start.
    Set(instance, mi_AttackSector, sector);
    Set(instance, mf_GrabQuarterAngle, kSectors[sector].quarterAngle);

    switch (move)
    {
    case 1:
    case 2:
    {
        fn_SayGenericLine(actor, 0);
        std::int32_t agreed = 0;
        // An opponent that agrees gets the move from mai_CounterMoveTable. One that refuses is
        // struck normally, unless the caller ruled that out with noFallback.
        fn_SendActorComm(actor, &agreed, target, kAgreeRequest);
        if (agreed)
        {
            fn_FightMove_Agreed(actor, out, sector, distance);
        }
        else if (!noFallback)
        {
            fn_FightMove_Strike(actor, out, sector, distance, move == 2 ? 1 : 0);
        }
        return;
    }
    case 4:
    case 5:
        fn_SayGenericLine(actor, 0);
        fn_FightMove_Special(actor, out, sector, distance, move == 5 ? 1 : 0);
        return;
    case 9:
    case 10:
    case 11:
        // Move 9 sets neither flag, 10 is the strong form and 11 the plain one.
        // fn_GetFightMoveRequest does not ask for these three.
        fn_FightMove_Heavy(actor, out, sector, move == 10 ? 1 : 0, move == 11 ? 1 : 0);
        return;
    case 7:
        fn_FightMove_SecondWeapon(actor, out, sector, distance, target);
        return;
    default:
        break;
    }
    // Moves 3, 6 and 8 act on the opponent's object itself and end here without one.
    if (!other)
    {
        return;
    }
    std::int32_t started = 0;
    if (move == 6)
    {
        std::int32_t side = 0;
        fn_GetEnemyFacingSide(actor, &side, target);
        fn_Grab_Start(actor, &started, kSectors[sector].grabQuarter, side);
    }
    else if (move == 3)
    {
        fn_TryEnemyVault(actor, &started, kSectors[sector].vaultQuadrant);
        if (started)
        {
            // The direction to the opponent is turned back by the sector's quarter, which keeps
            // the player's facing to within 45 degrees. An opponent at +1.7 is in sector 1, so the
            // new sight lies 1.7 - 1.5708, about 0.13, from the old one.
            AI_Obj_SetSightAndUp(player, TurnedBy(direction, Get(instance, mf_GrabQuarterAngle)), MATH_ZAxis);
        }
    }
    else if (move == 8)
    {
        // Node 0 goes in before the attack starts, so the combo begins at its first step. The
        // sector stored above is then put back to 0, since this move dashes instead of choosing by
        // sector.
        Set(instance, mi_ComboNode, 0);
        fn_StartComboAttack(actor, 0, 0, kNoAction);
        Set(instance, mi_AttackSector, 0);
        Set(instance, mi_AttackFlagD, 0);
        fn_SetPlayerState(actor, 1113);
        fn_DashAroundTarget(actor, 0);
        started = 1;
    }
    if (started)
    {
        SetMoveResult(out, 0, 0);
    }
}

// The distance is not used: the sector and the weapon alone choose the action. The kind is 83 for
// the main weapon and 84 for the second.
void fn_FightMove_Special(ObjRef actor, AI_Message* out, std::int32_t sector, float, std::int32_t second)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = {};
    Set(instance, mi_AttackFlagD, 0);
    const std::int32_t action = GetAt(instance, second ? mai_SpecialMoveActions2 : mai_SpecialMoveActions, sector);
    if (!instance || action == kNoAction)
    {
        return;
    }
    FightmovesStartMove(actor, out, action, second ? 84 : 83, 1117, 1, 1);
    // Counts the special move as the combo's first step, in line with the second value 1 in its
    // result.
    fn_SetComboAfterFirstStep(actor, second);
}

// The plain form starts the sector's own action with kind 0. The others start 729, 730 or 731 and
// pass the sector's entry along as a transition: strong with a second weapon in sector 2 gives
// action 731, kind 35 and transition 727. If plain and strong are both set, plain wins.
void fn_FightMove_Heavy(ObjRef actor, AI_Message* out, std::int32_t sector, std::int32_t strong, std::int32_t plain)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = {};
    Set(instance, mi_AttackFlagD, 0);
    const std::int32_t a = GetAt(instance, plain ? mai_HeavyMoveActions : mai_HeavyMoveTransitions, sector);
    if (!instance || a == kNoAction)
    {
        return;
    }
    if (plain)
    {
        fn_StartAttackKind0(actor, NoBlend(a));
    }
    else
    {
        std::int32_t action = 729;
        std::int32_t kind = 33;
        if (strong)
        {
            const bool second = HoldsSecondWeapon(instance);
            action = second ? 731 : 730;
            kind = second ? 35 : 34;
        }
        float damage = 0.0f;
        fn_GetDamageValue(actor, &damage, kind);
        fn_StartAttack(actor, action, 0, 0, kind, damage, a, 2);
    }
    fn_SetPlayerState(actor, 1114);
    SetMoveResult(out, 0, 0);
}

void fn_FightMove_Strike(ObjRef actor, AI_Message* out, std::int32_t sector, float distance, std::int32_t second)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = {};
    const std::int32_t band = BandOf(distance, 2.5f, 4.5f);
    Set(instance, mi_AttackFlagD, band);
    // Only a close opponent at the side or behind gets a single blow; the rest open a combo. In
    // sector 1 with the main weapon, 2.0 away gives action 670, kind 0 and sub-state 1116, while
    // 3.0 away gives 673, kind 1 and 1117. FightstepEnd keeps the attack queue in 1117, so further
    // presses can follow.
    const bool combo = band != 0 || sector == 0;
    if (combo)
    {
        fn_SetComboAfterFirstStep(actor, second);
    }
    const std::int32_t action = TableAction(instance, second ? mai_FightMoveTable2 : mai_FightMoveTable, band, sector);
    if (!instance || action == kNoAction)
    {
        return;
    }
    if (combo)
    {
        FightmovesStartMove(actor, out, action, second ? 5 : 1, 1117, 1, 1);
        return;
    }
    FightmovesStartMove(actor, out, action, 0, 1116, 1, 0);
}

void fn_FightMove_Agreed(ObjRef actor, AI_Message* out, std::int32_t sector, float distance)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = {};
    // The far limit is 4.0 here, not 4.5 as in a strike: at 4.2 an opponent is in band 2 here but
    // in band 1 there. The kind stays 81 in each band and no combo is opened.
    const std::int32_t band = BandOf(distance, 2.5f, 4.0f);
    Set(instance, mi_AttackFlagD, band);
    const std::int32_t action = TableAction(instance, mai_CounterMoveTable, band, sector);
    if (!instance || action == kNoAction)
    {
        return;
    }
    FightmovesStartMove(actor, out, action, 81, 1116, 1, 0);
}

void fn_FightMove_SecondWeapon(ObjRef actor, AI_Message* out, std::int32_t sector, float distance, ObjRef target)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    *out = {};
    const std::int32_t band = BandOf(distance, 2.5f, 4.5f);
    // Close throws keep an aim point and their own target, middle ones use mo_AttackTarget, and
    // far ones store neither. A throw without an opponent arrives with distance 0.5, so it empties
    // mo_CloseThrowTarget and leaves the aim point unchanged.
    if (band == 0)
    {
        if (target != kNoObject)
        {
            MATH_Vector aim{};
            Combat_Manager::fnv_GetActorAimPoint(CombatManager(), &aim, target);
            Set(instance, mv_ThrowAimPoint, aim);
        }
        Set(instance, mo_CloseThrowTarget, target);
    }
    else if (band == 1)
    {
        Set(instance, mo_AttackTarget, target);
    }
    Set(instance, mi_AttackFlagD, band);
    std::int32_t action = TableAction(instance, mai_SecondWeaponMoveTable, band, sector);
    if (!instance || action == kNoAction)
    {
        return;
    }
    std::int32_t kind = 0;
    fn_GetWeaponObjectKind(actor, &kind, Get(instance, mo_SecondWeapon));
    // Kinds 0 and 1 have their own close actions four numbers higher: 710 in sector 1 becomes 714.
    // The range 708 to 711 is exactly band 0 of the table, so the farther bands are not shifted.
    if ((kind == 1 || kind == 0) && action >= 708 && action <= 711)
    {
        action += 4;
    }
    FightmovesStartMove(actor, out, action, 0, 1116, 0, 0);
}

} // namespace scripts::Talvan
