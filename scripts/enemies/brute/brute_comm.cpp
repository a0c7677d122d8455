// The Brute's answers to the actor-communication protocol (its state and query questions; interactions
// are its finishing moves) and to the combat manager's information questions, and its parts' answers,
// which are mostly the owner's.
#include "scripts/enemies/brute/brute.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/brute/brute_shared.h"
#include "scripts/enemies/brute/brute_vars.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/procedure.h"

namespace scripts::Brute
{
namespace
{
using namespace scripts::common;

// The handlers that fn_ActorComm_Dispatch chooses from, and the text for a request none of them
// covers.
constexpr ActorCommModel kComm = {fnm_ActorComm_Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                                  "Communication {fnm_ActorComm}  - NOT Supported"};
constexpr std::int32_t kActorFlagReported = 0x40;

// The CanIDO conditions: every one that is asked must hold.
bool CanIDo(ObjRef brute, const AI_Instance* self, std::int32_t c)
{
    // Condition 0x1 needs the Brute online and down to 1 HP or less.
    if ((c & 0x1) && (RunsBehaviour(self, mfn_Offline) || Get(self, mi_HP) > 1))
    {
        return false;
    }
    // Any of these three conditions fails once the death effect has been done.
    if ((c & (0x2 | 0x4 | 0x8)) && Get(self, mb_DeathFX_Done) != 0)
    {
        return false;
    }
    if (c & 0x10)
    {
        std::int32_t inWindow = 0;
        fnb_FinalBlow_InWindow(brute, &inWindow);
        if (inWindow == 0)
        {
            return false;
        }
    }
    // These conditions are refused outright, whatever else holds. With 1 HP, online and inside the
    // final blow window, 0x11 is granted but 0x31 is not, because of 0x20. Bits not tested in this
    // function, such as 0x200, do not affect the answer.
    return (c & (0x20 | 0x40 | 0x80 | 0x100 | 0x400 | 0x800)) == 0;
}
} // namespace

// Both messages must exist; otherwise the call returns without writing an answer.
void fnm_ActorComm(ObjRef brute, AI_Message* out, AI_Message* request)
{
    Procedure frame(brute, kModel);
    if (!out || !request)
    {
        return;
    }
    fn_ActorComm_Dispatch(kComm, brute, brute, out, request);
}

// Answers yes or no in out->id. The low four bits of the request select the question within its
// group, and the first group bit that matches decides.
void fnm_ActorComm_State(ObjRef brute, AI_Message* out, const AI_Message& request)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    // The reset comes before the instance check, so a Brute without an instance still leaves a
    // clean reply and not the previous contents.
    AI_Msg_Reset(out);
    if (!self)
    {
        return;
    }
    const auto word = static_cast<std::uint32_t>(request.id);
    const std::uint32_t sub = word & 0xF;
    const std::int32_t hp = Get(self, mi_HP);
    bool yes = false;
    // Questions about the action are answered no; the empty branch also keeps them from reaching
    // the groups below.
    if (word & kCommAction)
    {
    }
    else if (word & kCommPosition)
    {
        yes = sub == 3 && Get(self, mi_Mode) == kModeOnline && hp > 1;
    }
    else if (word & kCommLife)
    {
        // Question 1 asks for at least 1 HP, and is refused if i1 is 1 while mi_Hurt_Kind is 0;
        // question 2 asks for 0 HP or less. At exactly 1 HP question 1 can be yes, while the
        // position question above, which needs more than 1, is no.
        yes = (sub == 1 && hp >= 1 && !(request.i1 == 1 && Get(self, mi_Hurt_Kind) == 0)) || (sub == 2 && hp <= 0);
    }
    else if (word & kCommMode)
    {
        yes = (sub == 1 && !RunsBehaviour(self, mfn_Idle)) || (sub == 2 && RunsBehaviour(self, mfn_Return));
    }
    out->id = yes ? 1 : 0;
}

// Starts from yes, the reverse of fnm_ActorComm_State: a query that none of the branches handles
// is granted.
void fnm_ActorComm_Queries(ObjRef brute, AI_Message* out, const AI_Message& request)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    AI_Msg_Reset(out);
    if (!self)
    {
        return;
    }
    const auto word = static_cast<std::uint32_t>(request.id);
    const std::int32_t c = request.id & 0x7FFF;
    bool yes = true;
    if (word & kCommCanIDo)
    {
        yes = CanIDo(brute, self, c);
    }
    else if (word & kCommAreYou)
    {
        // Bit 0x1 is tested first, so a request with both bits (0x3) is answered no even when
        // there is an enemy.
        if (c & 0x1)
        {
            yes = false;
        }
        else if (c & 0x2)
        {
            yes = Get(self, mo_Enemy) != kNoObject || Get(self, mo_Opponent) != kNoObject ||
                  Get(self, mo_Target) != kNoObject;
        }
    }
    out->id = yes ? 1 : 0;
}

void fni_GetFootSide(ObjRef brute, std::int32_t* out)
{
    Procedure frame(brute, kModel);
    *out = Get(frame.instance(), mi_Foot_Side);
}

// Info_Identity gets the code first, and the tests below see only what it does not answer. They
// run in order, so a code with several bits is decided by the first that matches.
void fni_GetActorInfo(ObjRef brute, std::int32_t* out, std::int32_t code)
{
    Procedure frame(brute, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const std::int32_t mode = Get(self, mi_Mode);
    // Body and foot HP are added together, for the current and the maximum values alike, so
    // whoever asks sees a single pool.
    if (const auto identity = common::Info_Identity(
            code, {Get(self, mi_Type), WrappingSum(Get(self, mi_HP), Get(self, mi_FootHP)),
                   WrappingSum(Get(self, mi_FootHP_Max), Get(self, mi_HP_Max)), Get(self, mi_AlliedType), mode}))
    {
        *out = *identity;
    }
    else if (code & 0x40)
    {
        *out = (Get(self, mi_ActorFlags) & kActorFlagReported) != 0 ? 1 : 0;
    }
    else if (code & 0x400)
    {
        const std::int32_t state = Get(self, mi_State);
        *out = state != 0 && state != 201 ? 1 : 0;
    }
    else if (code & 0x800)
    {
        std::int32_t owned = 0;
        Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(Keys()[kCombatManager], &owned);
        *out = owned == 0 ? 1 : 0;
    }
    else
    {
        // With 0x200 the HP decides and 0x1000 is ignored: 0x1200 at 0 HP gives 0, while 0x1000
        // alone gives 1 in any mode but offline. Bit 0x8000 forces 0. Foot HP does not count here.
        const bool alive = (code & 0x200) ? Get(self, mi_HP) > 0 : (code & 0x1000) != 0;
        *out = (code & 0x8000) == 0 && mode != kModeOffline && alive ? 1 : 0;
    }
}

} // namespace scripts::Brute

namespace scripts::Brute_Foot
{
namespace
{
constexpr std::uint32_t kCanIDoFootSide = 0x200;

// The part's owner; an ownerless part reports the text.
ObjRef OwnerOf(const AI_Instance* self, const char* text)
{
    const ObjRef owner = Get(self, o_Owner);
    if (owner == kNoObject)
    {
        Diag_Hook(text);
    }
    return owner;
}
} // namespace

// A part answers one question itself, the foot side during the final blow window, and passes the
// rest on to its owner.
void fnm_ActorComm(ObjRef part, AI_Message* out, AI_Message* request)
{
    Procedure frame(part, kModel);
    AI_Instance* self = frame.instance();
    if (!out || !request)
    {
        return;
    }
    AI_Msg_Reset(out);
    if (!self)
    {
        return;
    }
    // An ownerless part cannot pass the question on: it answers no.
    const ObjRef owner = OwnerOf(self, "Enemies_Brute_Foot::fni_ActorContext_Validate: invalid owner");
    if (owner == kNoObject)
    {
        return;
    }
    const auto word = static_cast<std::uint32_t>(request->id);
    // All three tests must hold, because the 0x200 bit has this meaning only within a CanIDO
    // query.
    if ((word & common::kCommQueryBits) && (word & common::kCommCanIDo) && (word & kCanIDoFootSide))
    {
        std::int32_t inWindow = 0;
        Brute::fnb_FinalBlow_InWindow(owner, &inWindow);
        if (inWindow != 0)
        {
            std::int32_t side = 0;
            Brute::fni_GetFootSide(owner, &side);
            // Yes when the part's i_Foot differs from the owner's foot side: with side 1, the foot
            // numbered 0 answers 1 and the foot numbered 1 answers 0. Other condition bits in the
            // same request are not looked at.
            out->id = side != Get(self, i_Foot) ? 1 : 0;
            return;
        }
    }
    Brute::fnm_ActorComm(owner, out, request);
}

// Gives the owner's information as the part's own. The 0 written first is the answer when the
// instance or the owner is missing.
void fni_ActorContext_Validate(ObjRef part, std::int32_t* out, std::int32_t code)
{
    Procedure frame(part, kModel);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    const ObjRef owner = OwnerOf(self, "Enemies_Brute_Foot::fni_ActorContext_Validate: invalid owner");
    if (owner != kNoObject)
    {
        Brute::fni_GetActorInfo(owner, out, code);
    }
}

} // namespace scripts::Brute_Foot
