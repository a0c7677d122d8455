// The player's side of the actors' communication: the answers from what his behaviours write each frame into
// the four channels, his own requests, the release of what he holds and the forgetting of removed objects.
#include "scripts/player/talvan_actorcomm.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aitime.h"
#include "platform/addr32.h"
#include "scripts/enemies/common/common_actorcomm.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/player/mirror.h"
#include "scripts/player/talvan.h"
#include "scripts/player/talvan_attackvars.h"
#include "scripts/player/talvan_brute.h"
#include "scripts/player/talvan_entryvars.h"
#include "scripts/player/talvan_fightvars.h"
#include "scripts/player/talvan_grab.h"
#include "scripts/player/talvan_linkvars.h"
#include "scripts/player/talvan_movevars.h"
#include "scripts/player/talvan_pushrelease.h"
#include "scripts/player/talvan_states.h"
#include "scripts/player/talvan_targets.h"
#include "scripts/player/talvan_timevars.h"
#include "scripts/player/talvan_vars.h"
#include "scripts/player/talvan_wallvars.h"
#include "scripts/player/talvan_weapons.h"
#include "scripts/player/talvan_weaponvars.h"

namespace scripts::Talvan
{
namespace
{
inline constexpr auto mf_CommPositionTime = VarOf<float>(kVars, "mf_CommPositionTime");
inline constexpr auto mi_TimedIndex = VarOf<std::int32_t>(kVars, "mi_TimedIndex");
inline constexpr auto mi_PushPullMove = VarOf<std::int32_t>(kVars, "mi_PushPullMove");
inline constexpr auto kActorcommPrevFather = VarOf<std::uint32_t>(kVars, "mo_PrevFather");
inline constexpr auto mo_WeaponOffer = VarOf<std::uint32_t>(kVars, "mo_WeaponOffer");
inline constexpr auto mo_PreviousTarget = VarOf<std::uint32_t>(kVars, "mo_PreviousTarget");

constexpr std::uint32_t kLinkedObjectModelKey = 0x1301911F;
// Keeps the low 20 bits of a request, which removes the channel bits at the top: 0x2000000A
// becomes 10, comparable with a stored position.
constexpr std::int32_t kCodeMask = 0xFFFFF;
constexpr std::int32_t kPositionInFight = 10;

// The shared dispatcher gets the player's handlers through this table; a handler left out of it
// would not be reached from fnm_ActorComm.
constexpr common::ActorCommModel kComm = {fni_Interact, fnm_ActorComm_Queries, fnm_ActorComm_State,
                                          "Communication {fnm_ActorComm}  - NOT Supported"};

// True as soon as one of the bits is set; a mask with several bits does not require all of them.
bool Has(std::uint32_t word, std::uint32_t bits)
{
    return (word & bits) != 0;
}

// The reply of a channel: id 1 when the code (and a parameter of 0 or the channel's) matches.
void Channel(AI_Message* answer, const AI_Message& request, std::int32_t code, std::int32_t parameter,
             bool withParameter)
{
    const std::int32_t asked = request.id & kCodeMask;
    const bool parameterMatches = !withParameter || request.i1 == 0 || request.i1 == parameter;
    answer->id = asked == code && parameterMatches ? 1 : 0;
    // The current code is returned even when the match fails, so the asker can learn the real
    // value from a refused question.
    answer->i1 = code;
    if (withParameter)
    {
        answer->i2 = parameter;
    }
}

// Answers 1 unless a rule refuses, so a request with none of the tested bits is granted. When
// several bits are set, each matching rule must let the request pass. b is the second byte of f:
// 0x20 in b is 0x2000 in the request.
std::int32_t CanIDo(ObjRef actor, const AI_Instance* instance, OBJ_GameObject* player, std::uint32_t f)
{
    const std::uint32_t b = (f >> 8) & 0xFF;
    const std::int32_t position = Get(instance, mi_CommPosition);
    if (Has(f, 0x200) && position == 7)
    {
        return 0;
    }
    if (Has(f, 0x0E) || Has(b, 0x20))
    {
        const std::uint32_t next = static_cast<std::uint32_t>(AI_Act_GetNextItemBits(player));
        // Both bits 8 and 9 must be set: 0x300 passes, while 0x100 alone gives 1 and fails.
        const bool bothBits = ((next >> 8) & 0x3) == 0x3;
        const ObjRef target = Get(instance, mo_Target);
        if (target != kNoObject)
        {
            std::int32_t agreed = 0;
            // This query has an effect outside the player: the target is asked even when bothBits
            // is false. agreed starts at 0, so a call that writes nothing counts as no agreement.
            fn_SendActorComm(actor, &agreed, target, 0x01000001);
            if (agreed != 0 && bothBits)
            {
                return 0;
            }
        }
        if (Has(b, 0x20) && Get(instance, mi_TimedIndex) >= 0)
        {
            return 0;
        }
    }
    // Granted only with action 3 in position 9 or 10, and with life code 1 whose parameter is
    // anything but 1.
    if (Has(f, 0x40))
    {
        const std::int32_t action = Get(instance, mi_CommAction);
        if (!(action == 3 && (position == 9 || position == kPositionInFight)))
        {
            return 0;
        }
        if (!(Get(instance, mi_CommLife) == 1 && Get(instance, mi_CommLifeParam) != 1))
        {
            return 0;
        }
    }
    // These bits are refused whatever the player's state, even when combined with a bit that
    // passed the rules above.
    return Has(f, 0xB1) || Has(b, 0x0D) ? 0 : 1;
}

// The bits 0x01 and 0x02 add conditions that must all hold, and 0x10 then decides the answer by
// mode and step. With none of the three set the answer is 1.
std::int32_t AreYou(const AI_Instance* instance, std::uint32_t f)
{
    const std::int32_t mode = Get(instance, mi_CommMode);
    if (Has(f, 0x01) && Get(instance, mi_CommPosition) != kPositionInFight)
    {
        return 0;
    }
    if (Has(f, 0x02) && mode != 1)
    {
        return 0;
    }
    if (Has(f, 0x10))
    {
        const std::int32_t step = Get(instance, mi_SubState);
        // Both ends of the step range count: in mode 1, step 1122 answers 1 and step 1123 answers
        // 0.
        return mode == 1 && step >= 1113 && step <= 1122 ? 1 : 0;
    }
    return 1;
}

void LetGoAndWalk(ObjRef actor)
{
    fn_ReleasePushPull(actor);
    fn_TransitionToMovementOnSight(actor, 0, kNoAction, 0, 0);
}

bool RunsLinkedObjectModel(OBJ_GameObject* object)
{
    static KeyCache<1> cache({{type::Model, kLinkedObjectModelKey}});
    // The cache is static and shared by all calls, so it is refreshed before its entry is read.
    cache.Refresh();
    const AI_Model* model = ADDR32_ToPtrAs<AI_Model>(cache[0]);
    // A missing object or an unresolved model gives false before AI_Inst_IsModel is reached.
    return object && model && AI_Inst_IsModel(object, model);
}
} // namespace

void fnm_ActorComm(ObjRef actor, AI_Message* answer, AI_Message* request)
{
    common::fn_ActorComm_Dispatch(kComm, actor, actor, answer, request);
}

void fnm_ActorComm_State(ObjRef actor, AI_Message* answer, const AI_Message& request)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    // Clears the reply first, because the branches fill different fields; an unsupported request
    // gets just this reset reply.
    AI_Msg_Reset(answer);
    const auto word = static_cast<std::uint32_t>(request.id);
    // The channel bits are tested in a fixed order and the first match wins: 0x30000000 is
    // answered from the action channel alone.
    if (Has(word, 0x10000000))
    {
        Channel(answer, request, Get(instance, mi_CommAction), Get(instance, mi_CommActionParam), true);
    }
    else if (Has(word, 0x20000000))
    {
        Channel(answer, request, Get(instance, mi_CommPosition), Get(instance, mi_CommPositionParam), true);
        if (Get(instance, mi_CommPosition) == kPositionInFight)
        {
            // Only the fight position reports how much real time has passed since its stored time;
            // for other positions f1 stays as the reset left it.
            answer->f1 = AI_Time_GetRealTime() - Get(instance, mf_CommPositionTime);
        }
    }
    else if (Has(word, 0x40000000))
    {
        Channel(answer, request, Get(instance, mi_CommLife), Get(instance, mi_CommLifeParam), true);
    }
    else if (Has(word, 0x80000000))
    {
        // This channel has no parameter, so the request's i1 is ignored and the reply's i2 is not
        // filled.
        Channel(answer, request, Get(instance, mi_CommMode), 0, false);
    }
    else
    {
        Diag_Hook("Communication {fnm_ActorComm_State}  - NOT Supported", {static_cast<float>(request.id)});
    }
}

void fnm_ActorComm_Queries(ObjRef actor, AI_Message* answer, const AI_Message& request)
{
    Procedure frame(actor, kModel);
    const AI_Instance* instance = frame.instance();
    // Done before the instance test, so a player without an instance still returns a reset reply
    // rather than old contents.
    AI_Msg_Reset(answer);
    const auto f = static_cast<std::uint32_t>(request.id);
    if (!instance)
    {
        return;
    }
    if (Has(f, common::kCommCanIDo))
    {
        answer->id = CanIDo(actor, instance, frame.object(), f);
    }
    else if (Has(f, common::kCommAreYou))
    {
        answer->id = AreYou(instance, f);
    }
}

// Acts only in the push-pull and grab states; in any other state nothing changes.
void fn_ReleaseGrabbedEnemy(ObjRef actor)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    if (!instance)
    {
        return;
    }
    const std::int32_t step = Get(instance, mi_SubState);
    switch (Get(instance, mi_State))
    {
    case state::PushPull:
        if (step == 2501 || step == 2502)
        {
            Set(instance, mi_PushPullMove, -1);
            // In steps 2501 and 2502 he may hold nothing yet, so the release depends on
            // mo_HangObject, while the walk transition always follows. Step 2503 releases without
            // this test.
            if (Get(instance, mo_HangObject) != kNoObject)
            {
                fn_ReleasePushPull(actor);
            }
            fn_TransitionToMovementOnSight(actor, 0, kNoAction, 0, 0);
        }
        else if (step == 2503)
        {
            LetGoAndWalk(actor);
        }
        break;
    case state::Grab:
    {
        std::int32_t released = 0;
        // The release is requested from the target, with 36 in steps 2612 and 2613 and 37 in the
        // others. The player's own state is not changed here, and a result still 0 is reported as
        // a failure.
        Combat_Manager::fni_ActorCommInteract(&released, RefOf(frame.object()), Get(instance, mo_Target),
                                              step == 2612 || step == 2613 ? 36 : 37);
        if (released == 0)
        {
            Diag_Hook(" Error with the enemy, must release himself from grab");
        }
        break;
    }
    default:
        break;
    }
}

void fn_ForgetObject(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    AI_Instance* instance = frame.instance();
    // The object must still resolve when this is called; once its reference resolves to nothing,
    // the stored references are left as they are.
    if (!instance || !ObjectOf(object))
    {
        return;
    }
    // Rewrites the slot with the result of fn_ExcludeObject; kept starts as kNoObject, so a result
    // left unwritten empties the slot.
    const auto forget = [&](Var<std::uint32_t> reference)
    {
        ObjRef kept = kNoObject;
        fn_ExcludeObject(actor, &kept, Get(instance, reference), object);
        Set(instance, reference, kept);
    };
    const auto forgetAll = [&](auto slots, std::int64_t count)
    {
        for (std::int64_t i = 0; i < count; ++i)
        {
            ObjRef kept = kNoObject;
            fn_ExcludeObject(actor, &kept, GetAt(instance, slots, i), object);
            SetAt(instance, slots, i, kept);
        }
    };
    forget(mo_HangObject);
    forget(kActorcommPrevFather);
    // The second weapon is dropped through its setter rather than by clearing the variable. The
    // comparison uses resolved objects, and since object is known to resolve, an empty slot cannot
    // match.
    if (ObjectOf(Get(instance, mo_SecondWeapon)) == ObjectOf(object))
    {
        fn_SetSecondWeapon(actor, kNoObject, 0);
    }
    // A new single reference to an object must be added here, or it will survive the object's
    // removal.
    for (const Var<std::uint32_t> reference :
         {mo_MainWeapon, mo_WeaponOffer, mo_Target, mo_PresetTarget, mo_PreviousTarget, mo_GrabTarget, mo_AttackTarget,
          mo_CloseThrowTarget, mo_CarryObject, mo_PlaceTo, mo_PlaceFrom, mo_WaveObject})
    {
        forget(reference);
    }
    // The counts must agree with the array sizes; 10 visits slots 0 to 9. Entries are rewritten in
    // place, so the remaining ones keep their index.
    forgetAll(mao_HitObjects, 10);
    forgetAll(mao_WeaponColliders, 3);
    forgetAll(mao_TrailObjects, 11);
}

// An object that does not resolve or runs another model is ignored, so callers need not check the
// model first.
void fn_RemoveLinkedObjectOfModel(ObjRef actor, ObjRef object)
{
    Procedure frame(actor, kModel);
    if (RunsLinkedObjectModel(ObjectOf(object)))
    {
        fn_ReleaseFollower(actor, object);
    }
}

} // namespace scripts::Talvan
