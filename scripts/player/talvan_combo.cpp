// The attack combo: each press of an attack button walks one node down a tree (normal, time power or
// carried object) and plays the node's attack. The main weapon's value limits how deep the first-button
// chain goes; a node whose next first-button step is blocked ends the chain with its finishing blow.
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attacks.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_comboactions.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_weapons.h"

#include <span>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kComboTimer = 10;
constexpr std::int32_t kComboEnterEvent = 10;
constexpr std::int32_t kComboLeaveEvent = 11;
constexpr std::int32_t kComboWindowFlag = 2;
// Added to the action only when the attack starts. The comparisons with table values, such as the
// one for remarks, need the plain number.
constexpr std::uint32_t kComboNoBlendBit = 0x80000000u;
// Shifts time-power blows into their own range of damage kinds: node 1 becomes kind 77. Normal and
// carried blows use the node number itself.
constexpr std::int32_t kTimePowerKindOffset = 76;
constexpr std::int32_t kSecondWeaponStrike = 747;

enum Mode : std::int32_t
{
    kNormal = 0,
    kTimePower = 1,
    kCarry = 2,
};

// One node of a tree: its successors on the first and second button, and its action.
struct Node
{
    // A successor of 0 means there is none: it leads back to the root, which has no action. In the
    // normal tree that counts as blocked, while the other two trees simply return to their start.
    std::int32_t first;
    std::int32_t second;
    std::int32_t action;
};
// Four presses of the first button walk nodes 1, 2, 3 and 4 and play 736, 737, 739 and 741. First,
// first, second goes 1, 2, 10 and plays 736, 737, 752.
constexpr Node kNormalTree[] = {
    {1, 5, kNoAction}, {2, 8, 736},  {3, 10, 737},  {4, 15, 739}, {0, 0, 741},   {17, 6, 745}, {22, 7, 746},
    {0, 0, 747},       {0, 9, 751},  {0, 0, 747},   {0, 11, 752}, {13, 12, 746}, {0, 0, 747},  {14, 0, 744},
    {0, 0, 741},       {0, 16, 753}, {0, 0, 747},   {18, 0, 742}, {19, 20, 739}, {0, 0, 741},  {0, 21, 753},
    {0, 0, 747},       {23, 0, 743}, {24, 25, 739}, {0, 0, 741},  {0, 26, 753},  {0, 0, 747},
};
constexpr Node kTimePowerTree[] = {
    {1, 0, kNoAction}, {2, 0, 657}, {3, 0, 658}, {4, 0, 659}, {0, 0, 660}, {0, 0, kNoAction}, {0, 0, kNoAction},
};
constexpr Node kCarryTree[] = {{1, 0, kNoAction}, {2, 0, 777}, {0, 0, 778}};

// The first index of the mode's section in the combo actions.
std::int64_t SectionFirst(std::int32_t mode)
{
    // The three trees keep their links in separate arrays but share one list of actions, so a node
    // number needs this offset before its action can be looked up.
    return mode == kTimePower ? kComboTimePowerFirst : mode == kCarry ? kComboCarryFirst : 0;
}

// Copies a constant tree into the instance: node 3 of the normal tree stores the links 4 and 15,
// and action 739 at the section's first index plus 3. The sections must not overlap, or a later
// fill would overwrite an earlier one.
void Fill(AI_Instance* instance, ArrayN<std::int32_t, 2> tree, std::int64_t first, std::span<const Node> nodes)
{
    for (std::size_t n = 0; n < nodes.size(); ++n)
    {
        const auto node = static_cast<std::int64_t>(n);
        SetAt(instance, tree, {node, 0}, nodes[n].first);
        SetAt(instance, tree, {node, 1}, nodes[n].second);
        SetComboAction(instance, first + node, nodes[n].action);
    }
}

bool Blocked(ObjRef actor, std::int32_t node)
{
    std::int32_t blocked = 0;
    fn_IsComboStepBlocked(actor, &blocked, node, 0);
    return blocked != 0;
}

// The second-weapon strike takes the action of the held second weapon's kind.
std::int32_t SecondWeaponStrike(ObjRef actor, const AI_Instance* instance)
{
    std::int32_t kind = 0;
    fn_GetWeaponObjectKind(actor, &kind, Get(instance, mo_SecondWeapon));
    // Kinds 2 and 4 share a strike. A kind outside 1 to 4, including the initial 0, keeps the
    // plain strike.
    switch (kind)
    {
    case 1:
        return 749;
    case 3:
        return 750;
    case 2:
    case 4:
        return 748;
    default:
        return kSecondWeaponStrike;
    }
}

bool ShoutsRemark(std::int32_t action)
{
    // In the normal tree these are the blows where the chain changes button: 742 to 744 follow a
    // second-button blow with the first button, and 751 to 753 the reverse.
    return (action >= 742 && action <= 744) || (action >= 751 && action <= 753);
}
} // namespace

void fn_InitComboTables(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Fill(instance, mai_ComboTree, 0, kNormalTree);
    Fill(instance, mai_ComboTreeTimePower, kComboTimePowerFirst, kTimePowerTree);
    Fill(instance, mai_ComboTreeCarry, kComboCarryFirst, kCarryTree);
    fn_ResetCombo(actor);
}

// Puts the chain back at the root in normal mode. It also sets mb_InFight to 1 for every caller,
// and a caller that wants another mode has to set it afterwards, as fn_StartComboAttack does.
void fn_ResetCombo(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mi_ComboMode, std::int32_t{kNormal});
    Set(instance, mi_ComboCountA, 0);
    Set(instance, mi_ComboCountB, 0);
    Set(instance, mi_ComboNode, 0);
    fn_ClearAttackQueue(actor);
    AI_Time_StopTimer(kComboTimer);
    Set(instance, mb_InFight, 1);
}

// Places the chain as if its opening press had already been made, without starting an attack: node
// 5 for the second button, node 1 for the first. The next press then continues from there.
void fn_SetComboAfterFirstStep(ObjRef actor, std::int32_t second)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    Set(instance, mi_ComboMode, std::int32_t{kNormal});
    Set(instance, mi_ComboCountA, second ? 0 : 1);
    Set(instance, mi_ComboCountB, second ? 1 : 0);
    Set(instance, mi_ComboNode, second ? 5 : 1);
}

void fn_IsComboStepBlocked(ObjRef actor, std::int32_t* blocked, std::int32_t node, std::int32_t)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    std::int32_t timePower = 0;
    fn_IsTimePowerOn(actor, &timePower);
    if (timePower)
    {
        *blocked = ComboAction(instance, kComboTimePowerFirst + node) == kNoAction;
        return;
    }
    if (Get(instance, mo_CarryObject) != kNoObject)
    {
        *blocked = ComboAction(instance, kComboCarryFirst + node) == kNoAction;
        return;
    }
    const std::int32_t action = ComboAction(instance, node);
    if (action == kNoAction)
    {
        *blocked = 1;
        return;
    }
    // The value names the last free step of the first-button chain, and the action of the step
    // after it is blocked. A value of 2 blocks 739, the action of node 3. Since actions are
    // compared and not nodes, nodes 18 and 23 are blocked too. Above 3 the weapon sets no limit.
    std::int32_t value = 0;
    fn_GetMainWeaponTableValue(actor, &value, 0);
    *blocked = value <= 3 && action == ComboAction(instance, std::int64_t{value} + 1);
}

void fn_StartComboAttack(ObjRef actor, std::int32_t carried, std::int32_t secondButton, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    std::int32_t timePower = 0;
    fn_IsTimePowerOn(actor, &timePower);
    const std::int32_t mode = carried ? kCarry : timePower ? kTimePower : kNormal;
    // The reset must come before the node is read, because a node number of the old tree would
    // point to an unrelated place in the new one.
    if (mode != Get(instance, mi_ComboMode))
    {
        fn_ResetCombo(actor);
        Set(instance, mi_ComboMode, mode);
    }
    const std::int64_t node = Get(instance, mi_ComboNode);
    const std::int64_t button = secondButton ? 1 : 0;
    std::int32_t next = 0;
    bool finishing = false;
    if (mode == kCarry)
    {
        // A carried object has a single chain, so either button follows the first link.
        next = GetAt(instance, mai_ComboTreeCarry, {node, 0});
    }
    else if (mode == kTimePower)
    {
        next = GetAt(instance, mai_ComboTreeTimePower, {node, button});
    }
    else
    {
        next = GetAt(instance, mai_ComboTree, {node, button});
        // A blocked step returns before the node and the counts change, so the chain stays where
        // it was.
        if (Blocked(actor, next))
        {
            return;
        }
        if (action == kNoAction && Blocked(actor, GetAt(instance, mai_ComboTree, {std::int64_t{next}, 0})))
        {
            // The chain ends here: the node's blow becomes its finishing variant where it has one.
            const std::int32_t own = ComboAction(instance, next);
            // With a weapon value of 2, the second first-button press reaches node 2; node 3 is
            // blocked, so 737 becomes 738 and the chain ends. With 3, the same happens a step
            // later and 739 becomes 740. Other actions have no variant and play unchanged.
            if (own == 737 || own == 739)
            {
                action = own + 1;
                finishing = true;
            }
        }
    }
    Set(instance, mi_ComboNode, next);
    const auto count = secondButton ? mi_ComboCountB : mi_ComboCountA;
    Set(instance, count, WrappingSum(Get(instance, count), 1));
    // An action from the caller, or the finishing variant, takes precedence over the node's own,
    // though the chain has advanced all the same.
    if (action == kNoAction)
    {
        action = ComboAction(instance, SectionFirst(mode) + next);
    }
    if (action == kSecondWeaponStrike)
    {
        action = SecondWeaponStrike(actor, instance);
    }
    // A node without an action in the time-power or carried tree moves the chain on without a blow.
    if (action != kNoAction)
    {
        // The kind comes from the node, not the action, so a finishing variant deals the damage of
        // the blow it replaces.
        const std::int32_t kind = WrappingSum(next, mode == kTimePower ? kTimePowerKindOffset : 0);
        float damage = 0.0f;
        fn_GetDamageValue(actor, &damage, kind);
        fn_StartAttackPlain(actor, static_cast<std::int32_t>(static_cast<std::uint32_t>(action) | kComboNoBlendBit), 0,
                            0, kind, damage);
        if (ShoutsRemark(action))
        {
            fn_SayGenericLine(actor, 2);
        }
    }
    // Reset only after the blow has started, so that the next press opens a new chain from the
    // root.
    if (finishing)
    {
        fn_ResetCombo(actor);
    }
}

void fn_CheckComboWindow(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    *out = 1;
    // The answer stays 1 outside items with this flag. Inside one, the current node itself is
    // tested, not its successor, so a chain still at the root of the normal tree gives 0.
    if (player && AI_Act_TestItemFlags(player, kComboWindowFlag))
    {
        *out = Blocked(actor, Get(frame.instance(), mi_ComboNode)) ? 0 : 1;
    }
}

int bhv_Fight_OnLeave()
{
    const ObjRef actor = RefOf(AI_CurObject);
    Procedure frame(actor, kModel);
    OBJ_GameObject* player = frame.object();
    if (player)
    {
        AI_Flow_RemoveEventListener(player, player, kComboEnterEvent);
        AI_Flow_RemoveEventListener(player, player, kComboLeaveEvent);
    }
    // Done even without a player object, so that the next fight does not resume in the middle of
    // an old chain.
    fn_ResetCombo(actor);
    return kGoOn;
}

} // namespace scripts::Talvan
