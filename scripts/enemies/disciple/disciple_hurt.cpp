// The Disciple's reception of a hurt: the message read, the hurt refused or taken, sorted into traps,
// deaths, counters, blocks and ordinary hits; with the guard memory, the cry for help and the landing the
// hurt forces.
#include "scripts/enemies/common/common_hurtfields.h"
#include "scripts/enemies/disciple/disciple.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aianimation.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aidynamics.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aivector.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/dialogmanager.h"
#include "scripts/enemies/coordination/enemies.h"
#include "scripts/enemies/coordination/enemies_fightmanager.h"
#include "scripts/enemies/coordination/weapon.h"
#include "scripts/enemies/disciple/disciple_shared.h"
#include "scripts/enemies/disciple/disciple_vars.h"
#include "scripts/enemies/horde/horde_moves.h"
#include "scripts/enemies/pursuer/morvek_message.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

#include <bit>
#include <cmath>

namespace scripts::Disciple
{
namespace
{
constexpr std::int32_t kMainActorQuery = 0x10012E;
constexpr std::int32_t kMainActorAnswer = 301;
// The low 20 bits of a message id are compared; the bits above them are masked off, so they don't
// affect the match with kMainActorAnswer.
constexpr std::int32_t kHurtIdWord = 0xFFFFF;
constexpr std::uint32_t kKillingDamageBits = 0x4e9ce540;
constexpr std::int32_t kHurtAction = 0x20000000;
constexpr std::int32_t kTargetTaken = 512;
constexpr std::int32_t kLandComm = 37;
constexpr std::uint32_t kGrounded = 0x40000000;
constexpr float kGuardWindow = 3.0f;
constexpr float kLandGravity = -25.0f;

ObjRef HurtManager()
{
    return Keys()[kCombatManager];
}

// Goes from reference to object and back, so that two references naming the same object in
// different ways, such as kMainActor and a direct reference, compare equal.
ObjRef Resolved(ObjRef reference)
{
    return RefOf(ObjectOf(reference));
}

bool Airborne(std::int32_t state)
{
    return InRange(state, 130, 159);
}

// The answer starts at 0, so a question that gets nothing written back counts as a no.
bool HurtAsks(ObjRef me, ObjRef other, std::int32_t kind, std::int32_t parameter)
{
    std::int32_t yes = 0;
    fnb_ActorComm_Ask(me, &yes, other, kind, kHurtAction, parameter);
    return yes != 0;
}

// As with HurtAsks, the result starts at 0, so the action counts as outside its window unless the
// call writes otherwise.
bool ActionInWindow(ObjRef me, std::int32_t action, float progress)
{
    std::int32_t inside = 0;
    fnb_Action_InWindow(me, &inside, action, progress, 0, 1);
    return inside != 0;
}

// The main actor's present attack as the combat manager reports it: its three values.
void ReadMainActorAttack(ObjRef me, AI_Instance* self)
{
    AI_Message request{};
    Morvek::fn_ActorComm_MakeMessage(me, &request, kMainActorQuery, 0, 0);
    AI_Message reply{};
    Combat_Manager::fnm_ActorComm(&reply, HurtManager(), &request);
    std::int32_t a = 0;
    std::int32_t b = 0;
    std::int32_t c = 1;
    // Any other reply leaves the defaults 0, 0 and 1. A reply's x, y and z become A, B and C after
    // rounding, and a C that rounds to 0 is raised to 1. C is therefore nonzero after this
    // function, while fn_Hurt_GetInfoFromMsg stores 0 for other senders.
    if ((reply.id & kHurtIdWord) == kMainActorAnswer)
    {
        b = AI_RoundToInt(reply.vec1.y);
        a = AI_RoundToInt(reply.vec1.x);
        c = AI_RoundToInt(reply.vec1.z);
        c = c == 0 ? 1 : c;
    }
    Set(self, mi_Hurt_PlayerValueA, a);
    Set(self, mi_Hurt_PlayerValueB, b);
    Set(self, mi_Hurt_PlayerValueC, c);
}

// One row of the guard memory's table: the new word when the row applies, or no answer.
struct GuardStep
{
    // w is the guard word as it stands and c the class of the incoming hit; rows test bits of w
    // but compare c as a whole value.
    std::uint32_t w;
    std::uint32_t c;
    bool Has(std::uint32_t bit) const { return (w & bit) != 0; }
};

// The new guard word, or false when the last row (0) applies.
bool NextGuardWord(const GuardStep& g, std::uint32_t* out)
{
    // The rows are tried from top to bottom and the first match wins, so their order is part of
    // the table. Most rows also require that the bit they add is still clear, which lets the same
    // hit class move on to a later row next time.
    const std::uint32_t w = g.w;
    const std::uint32_t c = g.c;
    const auto with = [&](std::uint32_t bit)
    {
        *out = w | bit;
        return true;
    };
    if (g.Has(0x40000) && c == 4 && !g.Has(0x10000))
        return with(0x10000);
    // The bit 0x40000 set here is one of the two that fnb_Hurt_Counter accepts. From 0xa0000000, a
    // hit of class 4 gives 0xa0040000, and the next one adds 0x10000 through the row above.
    if (g.Has(0x20000000) && c == 4 && !g.Has(0x40000))
        return with(0x40000);
    if (g.Has(0x20000000) && c == 8 && !g.Has(0x20000))
        return with(0x20000);
    // Starts a fresh word, dropping everything remembered. A repeat of the same class finds the
    // bit already set, matches no row and so ends in 0.
    if (c == 0x20000000 && !g.Has(0x20000000))
    {
        *out = 0xa0000000u;
        return true;
    }
    if (g.Has(0x800000) && c == 8 && !g.Has(0x100000))
        return with(0x100000);
    if (g.Has(0x800000) && c == 4 && !g.Has(0x200000))
        return with(0x200000);
    if (g.Has(0x400000) && c == 4 && !g.Has(0x80000))
        return with(0x80000);
    // Sets 0x800000, the other bit fnb_Hurt_Counter accepts. Starting from 0xc0000000, successive
    // hits of class 4 give 0xc0800000, 0xc0a00000, 0xc0a00080 and then 0.
    if (g.Has(0x40000000) && c == 4 && !g.Has(0x800000))
        return with(0x800000);
    if (g.Has(0x40000000) && c == 16 && !g.Has(0x400000))
        return with(0x400000);
    // Unlike the 0x20000000 and 0x10000000 rows, this one has no test for a repeat: the class
    // restarts the word at 0xc0000000 each time.
    if (c == 0x40000000)
    {
        *out = 0xc0000000u;
        return true;
    }
    if (g.Has(0x8000) && c == 8 && !g.Has(0x1000))
        return with(0x1000);
    if (g.Has(0x8000) && c == 4 && !g.Has(0x2000))
        return with(0x2000);
    if (g.Has(0x4000) && c == 4 && !g.Has(0x800))
        return with(0x800);
    // From 0x90000000, hits of class 4 give 0x90008000, then 0x9000a000 through the 0x2000 row
    // above, then 0x9000a080. Further ones match here again and leave the word unchanged, so this
    // chain doesn't fall back to 0 on class 4 alone.
    if (g.Has(0x10000000) && c == 4)
    {
        *out = g.Has(0x8000) ? (w & ~0x160u) | 0x80000080u : w | 0x8000u;
        return true;
    }
    // The first hit of class 16 adds 0x4000 and the second clears the whole word. That 0 is a real
    // answer from a matching row, though the caller stores the same value when no row matches.
    if (g.Has(0x10000000) && c == 16)
    {
        *out = g.Has(0x4000) ? 0u : w | 0x4000u;
        return true;
    }
    // The bits 0x80, 0x20, 0x40 and 0x100 exclude one another: this row and the next three set
    // their own and clear the other three. It has to stay below the more specific class 4 rows, or
    // it would take their hits whenever 0x80 is clear.
    if ((c == 4 || c == 128) && !g.Has(0x80))
    {
        *out = (w & ~0x160u) | 0x80000080u;
        return true;
    }
    if (c == 32 && !g.Has(0x20))
    {
        *out = (w & ~0x1c0u) | 0x80000020u;
        return true;
    }
    if (c == 64 && !g.Has(0x40))
    {
        *out = (w & ~0x1a0u) | 0x80000040u;
        return true;
    }
    if (c == 256 && !g.Has(0x100))
    {
        *out = (w & ~0xe0u) | 0x80000100u;
        return true;
    }
    // A toggle: the class sets 0x400 in a fresh word, or clears the word if the bit was there.
    // fnm_Hurt applies the same rule directly when the sender answers yes to its question.
    if (c == 1024)
    {
        *out = g.Has(0x400) ? 0u : 0x80000400u;
        return true;
    }
    if (c == 0x10000000 && !g.Has(0x10000000))
    {
        *out = 0x90000000u;
        return true;
    }
    return false;
}

void Kill(ObjRef me, std::int32_t* out)
{
    fn_Die(me, 15, 0);
    *out = 1;
}

// A kind-1 hurt: a fall or a trap. False when the fall is refused inside the action's window.
void Surroundings(ObjRef me, const Procedure& frame, std::int32_t action, float progress, std::int32_t* out)
{
    AI_Instance* self = frame.instance();
    // Landing comes before the health is set to 0, because fn_Land releases the airborne hold and
    // restores gravity only while health is above 0.
    fn_Land(me, 1);
    switch (Get(self, mi_Hurt_Source))
    {
    case 3:
        // With this report present the death plays as action 112 instead of going through fn_Die;
        // without it, source 3 ends in the common death below.
        if (AI_Col_HasReport(frame.object(), 64) != 0)
        {
            // Even when the fall is refused, the landing above has already taken place.
            if (ActionInWindow(me, action, progress))
            {
                *out = 0;
                return;
            }
            fn_HP_Set(me, 0);
            fn_Action_Set(me, 112, -1, 1, 1);
            *out = 1;
            return;
        }
        break;
    case 4:
        // Sources 4, 5 and 11 differ only in the diagnostic text; like unlisted sources, they go
        // on to the same death.
        Diag_Hook("Disciple: TRAPS - BladeWall");
        break;
    case 5:
        Diag_Hook("Disciple: TRAPS - BladeClaw");
        break;
    case 11:
        Diag_Hook("Disciple: TRAPS - HackSaw");
        break;
    default:
        break;
    }
    fn_HP_Set(me, 0);
    Kill(me, out);
}

// A hit from the actor that holds the Disciple.
void FromGrabber(ObjRef me, const Procedure& frame, const AI_Message& message, bool foe, std::int32_t action,
                 std::int32_t* out)
{
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    // The whole OR chain is the condition, since ?: binds more loosely than ||. An opponent's hit,
    // or a hit during action 23 or 24, passes 1; otherwise it is 0, as for ordinary hits.
    const std::int32_t minimum = foe || action == 23 || action == 24 ? 1 : 0;
    fn_Hurt_ApplyDamage(me, Get(self, f_Hurt_Damage), minimum, Get(self, mi_Hurt_Flags) & 0x1);
    std::int32_t low = 0;
    fni_GetActorInfo(me, &low, 0x8000);
    if (low != 0 && foe)
    {
        // The death depends on both the actor info and an opponent as sender. States 151 and 154
        // each have their own death action; in other states the health is still set to 0, but the
        // hit goes through the visual-only call.
        fn_HP_Set(me, 0);
        const std::int32_t state = Get(self, mi_State);
        if (state == 151)
        {
            fn_Action_Set(me, 109, -1, 1, 1);
        }
        else if (state == 154)
        {
            // The frame is read before the action changes and put back afterwards, so action 110
            // carries on from the point the old animation had reached.
            const float kept = AI_Ani_GetFrame(object, 0);
            fn_Action_Set(me, 110, -1, 1, 1);
            AI_Ani_SetFrame(object, 0, kept, 0);
        }
        else
        {
            fn_Hurt_VisualOnly_Toggle(me, &message, 0, 1, 0);
        }
    }
    else
    {
        fn_Hurt_VisualOnly_Toggle(me, &message, 1, 1, 0);
    }
    *out = 1;
}

// An ordinary hit: refused in the action's window when the attacker agrees, from the grabber, blocked or
// taken with its reaction.
void Ordinary(ObjRef me, const Procedure& frame, const AI_Message& message, bool foe, std::int32_t action,
              float progress, std::int32_t* out)
{
    AI_Instance* self = frame.instance();
    const ObjRef sender = Get(self, o_Hurt_Sender);
    // The attacker is asked only when the action is inside its window; outside it the hit can't be
    // refused here.
    if (ActionInWindow(me, action, progress) && HurtAsks(me, sender, 4, 0))
    {
        *out = 0;
        return;
    }
    std::int32_t grabbed = 0;
    // Tested before the guard, so a hit from the holder is never blocked.
    fnb_Hurt_IsFromGrabber(me, &grabbed, &message, foe ? 1 : 0);
    if (grabbed != 0)
    {
        FromGrabber(me, frame, message, foe, action, out);
        return;
    }
    std::int32_t guard = 0;
    fnb_Guard_IsNeeded(me, &guard, Get(self, mi_Hurt_Kind));
    // A blocked hit ends here with answer 2: no damage is applied, no hit is counted, and the
    // steps below are skipped.
    if (guard != 0)
    {
        fn_Block_SpawnFX(me, GetAt(self, o_WeaponSlot, 0));
        std::int32_t guardAction = -1;
        fni_Guard_ChooseAction(me, &guardAction, 0, Get(self, mi_Hurt_Direction));
        fn_Action_Set(me, guardAction, -1, 1, 1);
        *out = 2;
        return;
    }
    AI_Col_ChangeZoneMaskB(frame.object(), 0, 0x20);
    const ObjRef target = Get(self, o_Target);
    // Reached only by a hit that was not refused, blocked or dealt by the grabber, so those cases
    // leave the attack-ready mark as it was.
    if (target != kNoObject)
    {
        Combat_Manager::fn_Strategy_Attackers_SetAttackReady(HurtManager(), Get(self, o_Me), target, 0);
    }
    float damage = Get(self, f_Hurt_Damage);
    if (RunsBehaviour(self, af_Bhv_Idle))
    {
        // Passing damage as both input and output works because the input is copied by value
        // before the function writes its result.
        fnf_Hurt_LimitDamage(me, &damage, sender, damage);
    }
    fn_Hurt_ApplyDamage(me, damage, 0, Get(self, mi_Hurt_Flags) & 0x1);
    fn_Hurt_CountHit(me);
    fn_Hurt_ChooseReaction(me, out);
}
} // namespace

// The hurt message's fields as this model keeps them.
constexpr common::HurtFieldVars kHurtFields{mi_Hurt_Kind,    mi_Hurt_Source,  mi_Hurt_Power, mi_Hurt_Direction,
                                            mi_Hurt_BitsA14, mi_Hurt_BitsA19, mi_Hurt_Flags, mi_Hurt_Category,
                                            mi_Hurt_BitsB19, mi_Hurt_Rank};

// Turns the message into the stored hurt fields that the other hurt functions read, so it must run
// before any of them looks at kind, flags, category or sender. It also corrects the sender, the
// position and the damage where the message alone isn't enough.
void fn_Hurt_GetInfoFromMsg(ObjRef me, const AI_Message* message)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || !message)
    {
        return;
    }
    const ObjRef self_ = Resolved(Get(self, o_Me));
    ObjRef sender = message->sender;
    // A hurt naming the Disciple itself as sender is credited to the main actor. If that is again
    // the Disciple, nothing is stored and the fields keep their earlier values.
    if (Resolved(sender) == self_)
    {
        sender = kMainActor;
        Diag_Hook("DISCIPLE:: FOR DEBUG ONLY: GetInfoFromMsg");
        if (Resolved(sender) == self_)
        {
            return;
        }
    }
    // Stored first, because the flags, ranks and direction tested further down are read back from
    // these fields.
    common::Hurt_StoreFields(self, kHurtFields, *message);
    Set(self, o_Hurt_Sender, sender);
    Set(self, o_Hurt_Object, message->object);
    Set(self, v_Hurt_Position, message->vec1);
    Set(self, f_Hurt_Damage, message->f1);
    Set(self, v_Hurt_Direction, Unit(COL_Sub(message->vec1, PositionOf(Get(self, o_BodyChannel)))));
    // The null test matters: two references that both resolve to no object would otherwise compare
    // equal and pass for the main actor.
    const bool fromMain = ObjectOf(sender) != nullptr && ObjectOf(sender) == ObjectOf(kMainActor);
    if (fromMain)
    {
        ReadMainActorAttack(me, self);
        if ((Get(self, mi_Hurt_Flags) & 0x2) != 0)
        {
            Set(self, f_Hurt_Damage, std::bit_cast<float>(kKillingDamageBits));
        }
    }
    else
    {
        Set(self, mi_Hurt_PlayerValueA, 0);
        Set(self, mi_Hurt_PlayerValueB, 0);
        Set(self, mi_Hurt_PlayerValueC, 0);
        // A zero position counts as not given, and the sender's own position takes its place; a
        // hurt from the main actor isn't checked this way.
        if (IsZero(message->vec1))
        {
            Diag_Hook("DISCIPLE:: The Position in {msg_vec1} is invalid. Check the sender hurt message");
            Set(self, v_Hurt_Position, PositionOf(sender));
        }
    }
    // An object running this model hits on the main actor's behalf. Being credited here, it also
    // skips the opponent test below and keeps its damage.
    if (RunsModel(sender, kMainHitModel))
    {
        Set(self, o_Hurt_Sender, kMainActor);
    }
    else if (!IsOpponent(self, sender))
    {
        // A sender that is not an opponent never deals damage. If its rank is also below the
        // minimum, power, category and the A19 bits are cleared too; at or above the minimum they
        // stay and can still shape the reaction.
        if (Get(self, mi_Hurt_Rank) < Get(self, mi_Hurt_MinRank))
        {
            Set(self, mi_Hurt_Power, 0);
            Set(self, mi_Hurt_Category, 0);
            Set(self, mi_Hurt_BitsA19, 0);
        }
        Set(self, f_Hurt_Damage, 0.0f);
    }
    // Later choices, such as the guard action, read this field, so a missing direction becomes 3
    // rather than staying 0.
    if (Get(self, mi_Hurt_Direction) == 0)
    {
        Diag_Hook("DISCIPLE:: No Direction found in the Hurt Message");
        Set(self, mi_Hurt_Direction, 3);
    }
}

// Sorts one hurt and reports through out: 0 when refused or ignored, 1 for a death or a hit from
// the grabber, 2 for a block; for an ordinary hit fn_Hurt_ChooseReaction fills it in. The order of
// the tests decides which rule wins, and each early return leaves the later bookkeeping undone.
void fnm_Hurt(ObjRef me, std::int32_t* out, const AI_Message* message)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    *out = 0;
    if (!self || !object || !message)
    {
        return;
    }
    // Action, progress and state are sampled before the calls below, so the window tests judge the
    // moment at which the hurt arrived.
    const std::int32_t action = AI_Act_GetAction(object);
    const float progress = Progress(object);
    const std::int32_t state = Get(self, mi_State);
    // These refusals come before anything is changed, so a hurt turned away here leaves watch,
    // dialog and guard memory untouched.
    if (Get(self, mi_ActorMode) != kModeActive || CinematicRunning() || state == 113 || state == 190 ||
        RunsBehaviour(self, af_Bhv_Blocking))
    {
        return;
    }
    const ObjRef watched = Get(self, o_Watched);
    if (watched != kNoObject)
    {
        fn_Watch_Leave(me, watched, 0);
    }
    fn_Dialog_Stop(me);
    // Tested before the health check further down, because the grabber's death starts action 109
    // with health already at 0. A category 4 hit from the main actor can thus still kill here;
    // other hits go on to the general tests.
    if (action == 108 || action == 109)
    {
        fn_Hurt_GetInfoFromMsg(me, message);
        if (ObjectOf(Get(self, o_Hurt_Sender)) == ObjectOf(kMainActor) && ObjectOf(kMainActor) &&
            Get(self, mi_Hurt_Category) == 4)
        {
            Kill(me, out);
            return;
        }
    }
    else if (action == 117)
    {
        // During action 117 the counter has the last word: even its 0 ends the hurt. The message
        // is read first because fnb_Hurt_Counter takes flags, category and sender from the stored
        // fields.
        fn_Hurt_GetInfoFromMsg(me, message);
        fnb_Hurt_Counter(me, out);
        return;
    }
    if (InRange(state, 164, 169) || Get(self, mi_HP) == 0)
    {
        return;
    }
    fn_Attack_Release(me, 1);
    fn_Airborne_Set(me, 0);
    fn_Hurt_GetInfoFromMsg(me, message);
    const std::int32_t kind = Get(self, mi_Hurt_Kind);
    const std::int32_t flags = Get(self, mi_Hurt_Flags);
    // Kind 2 skips the cry for help, the guard memory, the refusal and the block. The reaction's
    // answer is dropped, so out stays 0 although damage was applied.
    if (kind == 2)
    {
        fn_Hurt_SlowMotionDefault(me);
        fn_Hurt_ApplyDamage(me, Get(self, f_Hurt_Damage), 0, flags & 0x1);
        std::int32_t ignored = 0;
        fn_Hurt_ChooseReaction(me, &ignored);
        return;
    }
    const ObjRef sender = Get(self, o_Hurt_Sender);
    // Only a Disciple without a target calls for help, and only against an opponent. Kinds 1 and 7
    // are left out, as is a sender the fight manager already flags with kTargetTaken.
    if (kind != 1 && kind != 7 && Get(self, o_Target) == kNoObject && IsOpponent(self, sender))
    {
        std::int32_t taken = 0;
        Enemies_FightManager::fni_Actor_TestFlags(Keys()[kFightManager], &taken, sender, kTargetTaken);
        if (taken == 0)
        {
            // The combat behaviour is saved before fn_CryForHelp sets a new target.
            Set(self, af_Bhv_Previous, Get(self, af_Bhv_Combat));
            fn_CryForHelp(me, sender);
        }
    }
    // Read again here rather than earlier, since the cry for help just above may have given the
    // Disciple a target.
    const ObjRef target = Get(self, o_Target);
    if (target != kNoObject)
    {
        Combat_Manager::fn_ActorCounter_Update(HurtManager(), target, 0);
    }
    fn_WeaponSlots_Stow(me, -1);
    fn_InfoFlags_Change(me, 0x100, 0);
    // Kinds 1 and 7 wipe the guard memory instead of adding to it, but still restart its timer.
    if (kind == 1 || kind == 7)
    {
        Set(self, mi_GuardFlags, 0);
        Set(self, f_GuardTimer, kGuardWindow);
    }
    else if (HurtAsks(me, sender, 3, 3))
    {
        // Same outcome as registering class 1024: a word holding 0x400 becomes 0, any other
        // becomes 0x80000400.
        const std::int32_t guard = Get(self, mi_GuardFlags);
        Set(self, f_GuardTimer, kGuardWindow);
        Set(self, mi_GuardFlags, (guard & 0x400) != 0 ? 0 : static_cast<std::int32_t>(0x80000400u));
    }
    else
    {
        fn_Guard_Register(me, 4);
    }
    const bool foe = IsOpponent(self, sender);
    if (kind == 7)
    {
        // As in Surroundings, landing goes first so that it still sees a living Disciple.
        fn_Land(me, 1);
        Kill(me, out);
        return;
    }
    if (kind == 1)
    {
        Surroundings(me, frame, action, progress, out);
        return;
    }
    Ordinary(me, frame, *message, foe, action, progress, out);
}

// While the Disciple is in one of the listed states or actions, only its interaction partner
// counts as the grabber. In the other airborne states, any sender that is not an opponent does.
void fnb_Hurt_IsFromGrabber(ObjRef me, std::int32_t* out, const AI_Message* message, std::int32_t opponent)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self || !frame.object() || !message)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    const std::int32_t action = AI_Act_GetAction(frame.object());
    // States 151 and 154 also lie in the airborne range, but are settled here: in state 151 a hit
    // from someone other than the partner gives 0, even from a non-opponent.
    if (state == 115 || state == 151 || state == 154 || action == 118 || action == 119)
    {
        const ObjRef partner = Get(self, o_InteractPartner);
        *out = partner != kNoObject && Resolved(partner) == Resolved(message->sender) ? 1 : 0;
        return;
    }
    *out = opponent == 0 && Airborne(state) ? 1 : 0;
}

// Despite its name it can only raise the damage. When the hit would leave health above the
// threshold and the attacker is on side 2, the damage becomes exactly what brings health down to
// it: with health 100, threshold 30 and damage 20, the result is 70.
void fnf_Hurt_LimitDamage(ObjRef me, float* out, ObjRef attacker, float damage)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = damage;
    if (!self || attacker == kNoObject)
    {
        return;
    }
    const std::int32_t hp = Get(self, mi_HP);
    const std::int32_t threshold = Get(self, mi_HP_Threshold);
    // A hit that reaches or passes the threshold by itself is left unchanged.
    if (!(static_cast<float>(hp) - damage > static_cast<float>(threshold)))
    {
        return;
    }
    std::int32_t side = 0;
    const MATH_Vector toAttacker = COL_Sub(PositionOf(attacker), Get(self, v_Position));
    Horde::fni_Direction_Classify(me, &side, toAttacker, Get(self, v_Sight), 0);
    if (side == 2)
    {
        *out = static_cast<float>(hp - threshold);
    }
}

void fnb_Hurt_Counter(ObjRef me, std::int32_t* out)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    // A counter needs action progress below one half and hurt flag 0x1; otherwise the answer stays
    // 0.
    if (!self || !frame.object() || !(Progress(frame.object()) < 0.5f) || (Get(self, mi_Hurt_Flags) & 0x1) == 0)
    {
        return;
    }
    std::int32_t a = 0;
    std::int32_t b = 0;
    // Asked separately because either bit is enough; a single query for both bits would demand
    // them together.
    fnb_GuardFlags_HasAll(me, &a, 0x800000);
    fnb_GuardFlags_HasAll(me, &b, 0x40000);
    if (a == 0 && b == 0)
    {
        return;
    }
    const std::int32_t category = Get(self, mi_Hurt_Category);
    const ObjRef sender = Get(self, o_Hurt_Sender);
    // Categories 0, 1 and 3 are countered with action 111, while 2 and 5 kill. Any other category,
    // 4 included, leaves the answer at 0 and changes nothing.
    if (category == 0 || category == 1 || category == 3)
    {
        fn_Sight_SetToward(me, sender, 1.0f, 1);
        fn_Action_Set(me, 111, -1, 1, 1);
        *out = 1;
    }
    else if (category == 2 || category == 5)
    {
        fn_Sight_SetToward(me, sender, 1.0f, 1);
        fn_Die(me, 15, 0);
        *out = 1;
    }
}

// Makes the attacker target, opponent and looked-at actor at once, then tells the combat manager.
// The zone is placed at the Disciple's own position, not at the attacker's.
void fn_CryForHelp(ObjRef me, ObjRef attacker)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self || attacker == kNoObject)
    {
        return;
    }
    fn_Target_Set(me, attacker);
    Set(self, mi_LookAt_Mode, 1);
    Set(self, mi_LookAt_On, 1);
    Set(self, o_Opponent, attacker);
    Set(self, o_LookAt, attacker);
    Combat_Manager::fni_CryForHelp_AddZone(HurtManager(), static_cast<std::int32_t>(Get(self, o_Me)), attacker,
                                           Get(self, v_Position), 10.0f);
    fn_Airborne_Set(me, 0);
}

// Restarts the guard timer and moves the guard word on by one hit. From an empty word, class 4
// gives 0x80000080; a second one matches no row and brings it back to 0, so plain hits alternate
// between the two.
void fn_Guard_Register(ObjRef me, std::int32_t hitClass)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    Set(self, f_GuardTimer, kGuardWindow);
    std::uint32_t word = 0;
    if (!NextGuardWord({static_cast<std::uint32_t>(Get(self, mi_GuardFlags)), static_cast<std::uint32_t>(hitClass)},
                       &word))
    {
        word = 0;
    }
    Set(self, mi_GuardFlags, static_cast<std::int32_t>(word));
}

void fn_Block_SpawnFX(ObjRef me, ObjRef weapon)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    // A missing instance gives a null template, so the one test below covers both cases before
    // self is read again.
    OBJ_GameObject* effectTemplate = self ? ObjectOf(Get(self, o_BlockFX_Template)) : nullptr;
    OBJ_GameObject* w = ObjectOf(weapon);
    if (!effectTemplate || !w)
    {
        return;
    }
    OBJ_GameObject* copy = AI_Obj_Duplicate(effectTemplate, Get(self, v_Position), ObjectOf(Get(self, o_Me)));
    if (!copy)
    {
        return;
    }
    // The copy takes the weapon's placement first, and its position is then replaced by the
    // weapon's point A. The last turn, a quarter circle in radians, is about the copy's own X axis
    // and so builds on the copied orientation.
    AI_Obj_CopyPlacement(copy, w);
    AI_Obj_SetWorldToMain(copy);
    MATH_Vector point{};
    Enemies::fnv_GetWorldPointA(weapon, &point);
    AI_Obj_SetPosition(copy, point);
    AI_Obj_RotateLocalX(copy, 1.5708f);
}

void fn_Dialog_Stop(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    const std::int32_t line = Get(self, mi_DialogLine);
    if (line == 0)
    {
        return;
    }
    std::int32_t ignored = 0;
    DialogManager::fn_Dialog_OnSpeakerDone(Keys()[kDialogManager], &ignored, line, Get(self, o_Me));
    Set(self, mi_DialogLine, 0);
}

// Brings the Disciple back to its grounded setup. The release from the air, the gravity and the
// path reset need health above 0; the zone, flag and push resets below run for a dead one too.
void fn_Land(ObjRef me, std::int32_t flag)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    if (!self || !object)
    {
        return;
    }
    const std::int32_t state = Get(self, mi_State);
    const bool alive = Get(self, mi_HP) > 0;
    // State 136 is released only when flag is nonzero; the other airborne states don't depend on
    // it.
    if (Airborne(state) && (state != 136 || flag != 0) && alive)
    {
        std::int32_t ignored = 0;
        Combat_Manager::fni_ActorCommInteract(&ignored, Get(self, o_Me), Get(self, o_InteractPartner), kLandComm);
        AI_Col_ChangeZoneMaskA(object, 0, 0x2);
    }
    if (alive)
    {
        AI_Col_ChangeGeometryFlags(object, -1, 0);
        MATH_Vector gravity{};
        AI_Dyn_GetGravity(object, &gravity);
        // The whole vector is compared, so a sideways pull also counts as a difference, and the
        // 0.01 tolerance avoids starting a change when gravity is already normal.
        if (COL_Length(COL_Sub(gravity, {0.0f, 0.0f, kLandGravity})) > 0.01f)
        {
            fn_Player_Float_Set(me, 4, 0, gravity.z, kLandGravity, 0.25f);
        }
        fn_Airborne_Set(me, 0);
        Set(self, mi_Path_Index, -1);
    }
    AI_Col_SetZoneCenter(object, 1, {0.0f, 0.0f, 1.35f});
    AI_Col_ChangeZoneMaskA(object, 0x401, 0x2);
    AI_Col_ChangeZoneMaskB(object, 0, 0x20);
    AI_Dyn_SetFlags(object, kGrounded, 0);
    Set(self, mi_Held, 0);
    fn_Push_Clear(me);
    // In state 161 neither the height correction nor the steering mark is applied.
    if (state != 161)
    {
        const float ground = Get(self, f_GroundHeight);
        const float z = Get(self, v_Position).z;
        // A height within 0.01 of the ground is left alone. At z 3.2 over ground 3.0, the float is
        // set up from 3.2 to 3.0.
        if (std::fabs(ground - z) > 0.01f)
        {
            fn_Player_Float_Set(me, 3, 0, z, ground, 0.25f);
        }
        fn_Recover_MarkSteer(me);
    }
}

// Clears the point and the normal together with the switch, so no old contact remains for the next
// push.
void fn_Push_Clear(ObjRef me)
{
    Procedure frame(me, kModel);
    AI_Instance* self = frame.instance();
    Set(self, v_Push_Point, MATH_Vector{});
    Set(self, v_Push_Normal, MATH_Vector{});
    Set(self, mi_Push_On, 0);
}

} // namespace scripts::Disciple
