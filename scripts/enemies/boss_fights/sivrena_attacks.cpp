// The boss model's attacks by boss and fight, its slow-motion attack, the hurt its attack sends, its
// dialog lines and its answers about itself.
#include "scripts/enemies/boss_fights/sivrena_attacks.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/ailist.h"
#include "engine/ai/natives/aimath.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aivector.h"
#include "scripts/enemies/boss_fights/sivrena.h"
#include "scripts/enemies/boss_fights/sivrena_actions.h"
#include "scripts/enemies/boss_fights/sivrena_comm.h"
#include "scripts/enemies/boss_fights/sivrena_membership.h"
#include "scripts/enemies/boss_fights/sivrena_messages.h"
#include "scripts/enemies/boss_fights/sivrena_shared.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/dialogmanager_model.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"
#include "scripts/objects/io_manager.h"
#include "scripts/player/talvan_timepowers.h"

#include <algorithm>
#include <span>

namespace scripts::Sivrena
{
namespace
{
// One attack of a table. The range is a squared distance, because it is compared with the squared
// horizontal distance to the target: 9.0 stands for 3 units, 6.25 for 2.5.
struct AttackEntry
{
    std::int32_t action;
    float range;
};
// Sivrena's throw, whose hurt sends the victim toward a throw target (the typed objects of kind 15).
constexpr std::int32_t kThrowAttack = 57;
constexpr std::int32_t kThrowTargetType = 15;
// The second table of each boss repeats the first and adds one attack, 57 for Sivrena and 38 for
// Torveli. A table must not be longer than kAttackEntries, since fn_Attack_Setup copies no more
// slots than that.
constexpr AttackEntry kSivrenaFirst[] = {{62, 9.0f}, {63, 9.0f}, {56, 6.0f}};
constexpr AttackEntry kSivrenaSecond[] = {{62, 9.0f}, {63, 9.0f}, {56, 6.0f}, {57, 7.5f}};
constexpr AttackEntry kTorveliFirst[] = {{62, 9.0f}, {63, 9.0f}, {58, 81.0f}, {65, 6.25f}};
constexpr AttackEntry kTorveliSecond[] = {{62, 9.0f}, {63, 9.0f}, {58, 81.0f}, {65, 6.25f}, {38, 100.0f}};

std::span<const AttackEntry> AttackTable(const AI_Instance* self)
{
    // Only fight 1 uses the longer tables; fights 0 and 2 both get the first one. A boss that is
    // neither Sivrena nor Torveli gets kSivrenaFirst in every fight.
    const bool second = Get(self, mi_Fight) == 1;
    if (IsTorveli(self))
    {
        return second ? std::span<const AttackEntry>(kTorveliSecond) : kTorveliFirst;
    }
    return second && IsSivrena(self) ? std::span<const AttackEntry>(kSivrenaSecond) : kSivrenaFirst;
}

std::int32_t EntryOf(const AI_Instance* self, std::int32_t action)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttackEntries); ++i)
    {
        // Empty slots hold action 0, so without the test for a positive action a request for 0
        // would match one of them. An action that is in no slot gives -1, which callers check
        // before using the index.
        if (GetAt(self, mai_Attack_Action, i) == action && action > 0)
        {
            return i;
        }
    }
    return -1;
}

bool Available(ObjRef actor, std::int32_t action)
{
    std::int32_t yes = 0;
    fnb_Attack_IsAvailable(actor, &yes, action);
    return yes != 0;
}

// Sector 1 of the classification, made from the boss's sight and the direction to the target,
// counts as in front.
bool TargetInFront(ObjRef actor, const AI_Instance* self)
{
    std::int32_t sector = 0;
    Horde::fni_Direction_Classify(actor, &sector, Get(self, mv_Nav_Sight), Get(self, mv_Target_Dir), 0);
    return sector == 1;
}

// The first body effect element that is on; -1 when none is.
std::int32_t FirstElementOn(const AI_Instance* self)
{
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttachments); ++i)
    {
        if (GetAt(self, mai_FX_State, i) == 1)
        {
            return i;
        }
    }
    return -1;
}

bool Between(std::int32_t v, std::int32_t first, std::int32_t last)
{
    return v >= first && v <= last;
}

bool Interruptible(ObjRef actor)
{
    std::int32_t yes = 0;
    fnb_IsAvailable(actor, &yes);
    return yes != 0;
}
} // namespace

// Copies the table of this boss and fight into the slots that the other attack functions read. The
// table is chosen only here, so a change of mi_Fight reaches the slots with the next call. Slots
// past the end of the table are cleared, so a longer table from before leaves nothing behind.
void fn_Attack_Setup(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::span<const AttackEntry> table = AttackTable(self);
    Set(self, mi_Attack_Count, 0);
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttackEntries); ++i)
    {
        const bool used = i < static_cast<std::int32_t>(table.size());
        SetAt(self, mai_Attack_Action, i, used ? table[i].action : 0);
        SetAt(self, maf_Attack_Range, i, used ? table[i].range : 0.0f);
        // A random start value varies which attack wins at first; fn_Attack_MarkUsed later shifts
        // the balance between them.
        SetAt(self, mai_Attack_Priority, i, used ? AI_Rand_Int(1, 4) : 0);
        SetAt(self, mai_Attack_Used, i, 0);
        SetAt(self, mai_Attack_Rest, i, 0);
        if (used)
        {
            Set(self, mi_Attack_Count, WrappingSum(Get(self, mi_Attack_Count), 1));
        }
    }
}

// Among the available attacks whose range is beyond x, the highest priority wins, and the first
// slot wins a tie. With no attack in range, the last available slot is taken. For Sivrena's first
// table and x = 8, only 62 and 63 are in range; priorities 2 and 3 give 63. With x = 100 nothing
// reaches, and the choice ends on the third slot, 56.
void fni_Attack_Select(ObjRef actor, std::int32_t* out, float x)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    std::int32_t choice = -1;
    std::int32_t best = 0;
    bool inRange = false;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttackEntries); ++i)
    {
        const std::int32_t action = GetAt(self, mai_Attack_Action, i);
        const float range = GetAt(self, maf_Attack_Range, i);
        // Once one attack reaches the target, shorter ones are skipped before their availability
        // is asked. Until then every available attack may take the place of the one before it.
        if (action <= 0 || !(range > x || !inRange) || !Available(actor, action))
        {
            continue;
        }
        if (inRange && GetAt(self, mai_Attack_Priority, i) <= best)
        {
            continue;
        }
        choice = i;
        if (range > x)
        {
            best = GetAt(self, mai_Attack_Priority, i);
        }
        // A range equal to x ends the fallback but leaves best at 0, so a later attack with a
        // longer range still replaces it if its priority is above 0.
        if (range >= x)
        {
            inRange = true;
        }
    }
    if (choice < 0)
    {
        Diag_Hook("AI Error: The Actor did not find a valid attack. This should NOT happen");
        *out = -1;
        return;
    }
    *out = GetAt(self, mai_Attack_Action, choice);
}

// Only 38 and 58 carry conditions. Any other number is reported as available, even one in no slot,
// so fni_Attack_Select and fnf_Attack_MaxRange check the slot first.
void fnb_Attack_IsAvailable(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    if (action == 38)
    {
        fnb_SlowMotion_AttackAvailable(actor, out);
        return;
    }
    if (action == 58)
    {
        const ObjRef target = Get(self, mo_Target);
        std::int32_t confirmed = 0;
        // A yes from the target to either question leaves confirmed at 0, and so 58 unavailable.
        // The combat manager is asked only after two refusals, and its answer then decides.
        if (!Answers(actor, target, 1, 0x10000000, 0) && !Answers(actor, target, 4, 0x10000000, 3))
        {
            Combat_Manager::fn_MatrixLayout_QueryActor(Keys()[kCombatManager], &confirmed, Get(self, mo_Now_Me), target,
                                                       2);
        }
        *out = confirmed != 0 ? 1 : 0;
        return;
    }
    *out = 1;
}

void fnf_Attack_GetRange(ObjRef actor, float* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    // Actions 50, 53 and 54 stand in no table, so their ranges are fixed here, squared like those
    // of the tables.
    if (action == 50)
    {
        *out = 6.25f;
    }
    else if (action == 53 || action == 54)
    {
        *out = 2.5f;
    }
    else
    {
        // An action missing from the slots gets 9.0, the range of 62 and 63. Asked about 65, a
        // boss with Sivrena's table answers 9.0, Torveli 6.25.
        const std::int32_t entry = EntryOf(self, action);
        *out = entry >= 0 ? GetAt(self, maf_Attack_Range, entry) : 9.0f;
    }
}

// The longest range among the attacks available now, or 0 when there is none. For Torveli in fight
// 1 this is 100 while 38 is available, 81 when 58 is but 38 is not, and 9 when both are out.
void fnf_Attack_MaxRange(ObjRef actor, float* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = 0.0f;
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttackEntries); ++i)
    {
        const std::int32_t action = GetAt(self, mai_Attack_Action, i);
        if (action > 0 && Available(actor, action))
        {
            *out = std::max(*out, GetAt(self, maf_Attack_Range, i));
        }
    }
}

// The used attack keeps its priority while the others gain a random amount, so attacks left out
// climb until they win. From priorities 2, 3 and 1, using the second with draws of 1 and 2 gives
// 3, 3 and 3, and the next choice falls on the first slot if all are in range. An action in no
// slot changes nothing.
void fn_Attack_MarkUsed(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t entry = EntryOf(self, action);
    if (entry < 0)
    {
        return;
    }
    SetAt(self, mai_Attack_Used, entry, WrappingSum(GetAt(self, mai_Attack_Used, entry), 1));
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(kAttackEntries); ++i)
    {
        if (i != entry && GetAt(self, mai_Attack_Action, i) > 0)
        {
            SetAt(self, mai_Attack_Priority, i, WrappingSum(GetAt(self, mai_Attack_Priority, i), AI_Rand_Int(1, 4)));
        }
    }
}

void fn_Attack_AddRest(ObjRef actor, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (const std::int32_t entry = EntryOf(self, action); entry >= 0)
    {
        // The rest grows by a random amount on top of what is already there; it is not reset by a
        // new call.
        SetAt(self, mai_Attack_Rest, entry, WrappingSum(GetAt(self, mai_Attack_Rest, entry), AI_Rand_Int(5, 11)));
    }
}

// Adds one to the rest of the action and answers with its slot index, not with the count. An
// action in no slot gives -1 and changes nothing.
void fni_Attack_CountRest(ObjRef actor, std::int32_t* out, std::int32_t action)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    *out = EntryOf(self, action);
    if (*out >= 0)
    {
        SetAt(self, mai_Attack_Rest, *out, WrappingSum(GetAt(self, mai_Attack_Rest, *out), 1));
    }
}

// Turns a granted attack into an action. With a free target it prefers the close attack of the
// boss, 50 or 65, and otherwise lets fni_Attack_Select choose; with a busy target it takes action
// 53 or ends the turn. It needs mi_Attack_Requested to be set, and without it only reports the
// call.
void fn_Attack_Start(ObjRef actor, float x)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self || Get(self, mi_Attack_Requested) == 0)
    {
        Diag_Hook("Sivrena::fn_Attack_Start");
        return;
    }
    const ObjRef target = Get(self, mo_Target);
    // Without a target the question is not asked and the boss counts as free to attack.
    const bool busy = target != kNoObject && Answers(actor, target, 1, 0x10000000, 0);
    const std::int32_t fight = Get(self, mi_Fight);
    if (!busy)
    {
        const bool front = TargetInFront(actor, self);
        const bool still = Get(self, mf_Hold_Timer) == 0.0f;
        std::int32_t action = -1;
        if (IsSivrena(self))
        {
            // In fight 0 the charge needs more than half of the health: 51 of 100 allows it, 50
            // does not. In fight 1 it is allowed at any health, in later fights not at all. The
            // doubling is done in 64 bits so that a large health value cannot overflow.
            const bool charges = fight == 0 ? std::int64_t{Get(self, mi_HP)} * 2 > Get(self, mi_HP_Max) : fight == 1;
            if (charges && still && x < 4.0f && front)
            {
                action = 50;
            }
        }
        else
        {
            float range = 0.0f;
            fnf_Attack_GetRange(actor, &range, 65);
            // The table gives 65 a range of 6.25 and the default is 9.0, so x < 4.0, less than 2
            // units, is the tighter limit.
            if (IsTorveli(self) && still && x < range && x < 4.0f && front)
            {
                action = 65;
            }
        }
        if (action == -1)
        {
            fni_Attack_Select(actor, &action, x);
        }
        std::int32_t constraint = -1;
        fni_NoConstraint(actor, &constraint);
        fn_Action_Change(actor, action, constraint, 1, 1);
        return;
    }
    // The target is busy. Sivrena in fight 0 and Torveli in any fight take action 53 if the target
    // is in front; in the other cases the attack is ended at once, so the granted turn is not kept
    // without use.
    const bool waits = (IsSivrena(self) && fight == 0) || IsTorveli(self);
    if (waits && TargetInFront(actor, self))
    {
        fn_Action_Change(actor, 53, -1, 1, 1);
        return;
    }
    fn_Fight_AttackDone(actor, 0);
}

// Decides whether action 38 may be chosen, and 38 stands only in Torveli's second table. The delay
// must have run out and neither the boss nor the player may own slow motion. A missing instance
// gives 0.
void fnb_SlowMotion_AttackAvailable(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    *out = self && IsTorveli(self) && Get(self, mi_Fight) == 1 && !RunsBehaviour(self, mfn_Bhv_Special) &&
                   !RunsBehaviour(self, mfn_Bhv_Cinematic) && Get(self, mf_SlowMotion_Delay) == 0.0f &&
                   Get(self, mi_SlowMotion_Owner) == 0 && !PlayerOwnsSlowMotion()
               ? 1
               : 0;
}

void fn_SlowMotion_AttackStart(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef player = RefOf(AI_Glob_GetObject(0));
    // Slow motion that the player already owns is ended, and none is started in its place.
    // Otherwise it is first claimed from the combat manager in the boss's name and then started.
    if (PlayerOwnsSlowMotion())
    {
        Talvan::fn_EndSlowMotion(player);
    }
    else
    {
        std::int32_t taken = 0;
        Combat_Manager::fni_SlowMotion_Toggle(Keys()[kCombatManager], &taken, Get(self, mo_Now_Me), 1);
        Talvan::fn_StartSlowMotion(player, 2);
    }
    // Both branches set the delay and the owner mark, so fnb_SlowMotion_AttackAvailable refuses
    // until both are back at 0.
    Set(self, mf_SlowMotion_Delay, Get(self, mf_SlowMotion_DelayLimit));
    Set(self, mi_SlowMotion_Owner, 1);
    if (OBJ_GameObject* pelvis = ObjectOf(Get(self, mo_Bone_Pelvis)))
    {
        AI_Mdf_TriggerType47Entry(pelvis, 30);
    }
}

void fn_Attack_SendHurt(ObjRef actor, ObjRef victim)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const std::int32_t next = Get(self, mi_Item_NextBits);
    const std::int32_t bits = Get(self, mi_Item_Bits);
    // The direction is a field of three bits and can hold 0 to 7, but only 1 to 6 are valid. Other
    // values are reported and replaced by 5, so that the hurt is still sent.
    std::int32_t direction = AI_List_GetBitField(bits, 3, 3);
    if (direction < 1 || direction > 6)
    {
        Diag_Hook("SIVRENA ");
        Diag_Hook("ATTACK Setup:  ");
        Diag_Hook("Action Used    ", {static_cast<float>(AI_Act_GetAction(frame.object()))});
        Diag_Hook("Item Used    ", {static_cast<float>(AI_Act_GetActionItem(frame.object()))});
        Diag_Hook("Custom Bit    ", {static_cast<float>(bits)});
        Diag_Hook("Invalid Attack Direction");
        direction = 5;
    }
    // Damage and position both depend on the first body effect element that is on. With none on,
    // the damage is 0 and the position is the boss's own, but the message still goes out.
    std::int32_t damage = 0;
    fni_Attack_Damage(actor, &damage);
    MATH_Vector heading{};
    fnv_Attack_Direction(actor, &heading, victim);
    MATH_Vector at{};
    fnv_Attack_Position(actor, &at);
    fn_Msg_SendHurt(actor, victim, AI_List_GetBitField(next, 4, 3), AI_List_GetBitField(bits, 1, 2), direction,
                    AI_List_GetBitField(next, 7, 3), AI_List_GetBitField(next, 10, 2), Get(self, mi_Push_Kind),
                    static_cast<float>(damage), heading, at, 0.0f);
}

void fni_Attack_Damage(ObjRef actor, std::int32_t* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t element = FirstElementOn(self);
    const std::int32_t base = element >= 0 ? GetAt(self, mai_Element_Damage, element) : 0;
    *out = AI_RoundToInt(static_cast<float>(base) * static_cast<float>(Get(self, mi_Damage_Base)) *
                         Get(self, mf_Damage_Factor));
}

void fnv_Attack_Direction(ObjRef actor, MATH_Vector* out, ObjRef victim)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const MATH_Vector sight = Get(self, mv_Nav_Sight);
    *out = sight;
    // Outside the throw the answer stays the boss's sight, set above. It also stays when no throw
    // target is found or when the victim stands exactly on it.
    if (!self || AI_Act_GetAction(frame.object()) != kThrowAttack)
    {
        return;
    }
    ObjRef marker = kNoObject;
    // The cone is searched from the boss's place along its sight, while the direction is then
    // measured from the victim, so the two lines can differ.
    IO_Manager::fn_FindNearestIO(Keys()[kIOManager], &marker, IO_Manager::kFindType | IO_Manager::kFindCone,
                                 kThrowTargetType, Get(self, mv_Nav_Position), sight, 0.0f, 0.0f, 0.0f, 0.0f);
    if (marker == kNoObject)
    {
        return;
    }
    const MATH_Vector from = PositionOf(victim);
    const MATH_Vector to = PositionOf(marker);
    const MATH_Vector toward{to.x - from.x, to.y - from.y, to.z - from.z};
    // A zero vector has no direction to normalize. For a victim at (0, 0, 0) and a marker at (3,
    // 4, 0) the answer is (0.6, 0.8, 0).
    if (toward.x != 0.0f || toward.y != 0.0f || toward.z != 0.0f)
    {
        AI_Vec_Normalize(&toward, out);
    }
}

void fnv_Attack_Position(ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t element = FirstElementOn(self);
    *out = element >= 0 ? PositionOf(GetAt(self, mao_Attachment, element)) : Get(self, mv_Nav_Position);
}

void fn_Dialog_Play(ObjRef actor, std::int32_t kind)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t line = kind;
    if (IsSivrena(self))
    {
        // Sivrena says nothing in state 161, the state in which WalkToTarget runs.
        if (Get(self, mi_State) == 161)
        {
            return;
        }
        line = kind == 2 ? 0 : kind == 3 ? 4 : kind;
    }
    std::int32_t ticket = 0;
    DialogManager::fn_DialogGeneric_RandomPlay(ResolveChecked({type::Object, DialogManager::kObjectKey}), &ticket,
                                               IsSivrena(self) ? 8 : 7, line, Get(self, mo_Now_Me));
    // The old entry is closed only once a new line has its ticket, and before that ticket is
    // stored. In the other order fn_Dialog_SpeakerDone would report the new line as finished and
    // clear it.
    if (ticket != 0)
    {
        fn_Dialog_SpeakerDone(actor);
        Set(self, mi_Dialog_Entry, ticket);
    }
}

void fn_Dialog_SpeakerDone(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    std::int32_t done = 0;
    DialogManager::fn_Dialog_OnSpeakerDone(ResolveChecked({type::Object, DialogManager::kObjectKey}), &done,
                                           Get(self, mi_Dialog_Entry), Get(self, mo_Now_Me));
    Set(self, mi_Dialog_Entry, 0);
}

// The branches form an order of precedence, so a call with several flags gets one answer, from the
// first branch that matches. Flags that no branch knows give 0, as does a missing instance.
void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flags)
{
    Procedure frame(actor, kModel);
    const AI_Instance* self = frame.instance();
    const std::int32_t state = Get(self, mi_State);
    const auto has = [&](std::int32_t flag) { return (flags & flag) != 0; };
    if (!self)
    {
        *out = 0;
    }
    else if (const auto identity =
                 common::Info_Identity(flags, {Get(self, mi_BossKind), Get(self, mi_HP), Get(self, mi_HP_Max),
                                               Get(self, mi_AlliedType), Get(self, mi_Mode)}))
    {
        *out = *identity;
    }
    else if (has(0x400))
    {
        *out = Interruptible(actor) ? 1 : 0;
    }
    else if (has(0x1000000))
    {
        *out = Interruptible(actor) && (state == 51 || state == 53) ? 1 : 0;
    }
    else if (has(0x800000))
    {
        // Counts as fighting in the idle and move states and in the attack states 200 to 300; the
        // tornado arena from 350 on is not included.
        const bool fighting = state == 51 || state == 53 || Between(state, 150, 190) || Between(state, 200, 300);
        *out = Interruptible(actor) && fighting ? 1 : 0;
    }
    else if (has(0x4000) || (has(0x1000) && !has(0x200)))
    {
        *out = Interruptible(actor) ? 1 : 0;
    }
    else if (has(0x200))
    {
        *out = Get(self, mi_HP) > 0 && Get(self, mi_Mode) != kModeOffline ? 1 : 0;
    }
    else
    {
        *out = 0;
    }
}

void fni_NoConstraint(ObjRef, std::int32_t* out)
{
    *out = -1;
}

} // namespace scripts::Sivrena
