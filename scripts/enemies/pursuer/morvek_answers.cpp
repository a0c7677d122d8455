/*
 * Answers what other models ask of Morvek and switches its hit slots, mostly by handing the common
 * procedures a table of Morvek's variables. Questions about its condition end in Info, which reads
 * the instance and, for one flag, asks the combat manager. The same information procedure is part
 * of the interaction table, so the interaction check and direct callers get their answers from one
 * place. The tentacle's slot switch at the end works on the tentacle's own arrays.
 */
#include "scripts/enemies/pursuer/morvek_answers.h"

#include "engine/ai/aimessages.h"
#include "scripts/enemies/common/common_answers.h"
#include "scripts/enemies/common/common_hitslots.h"
#include "scripts/enemies/common/common_values.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/pursuer/morvek_rows.h"
#include "scripts/enemies/pursuer/morvek_shared.h"
#include "scripts/enemies/pursuer/morvek_tentacule_rows.h"
#include "scripts/kit/arith.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/vars.h"

namespace scripts::Morvek
{
namespace
{
constexpr std::uint32_t kCinematicLinkBehaviour = 0x1A0060DF;
constexpr auto kAnswersHP = VarOf<std::int32_t>(kStatedRows, "mi_HP");
constexpr auto kAnswersActorMode = VarOf<std::int32_t>(kStatedRows, "mi_ActorMode");
const KeySpec kAnswersKeys[] = {{40, Combat_Manager::kObjectKey}};
// The cache is static and shared by all callers, and it is refreshed on each call before the
// reference is read.
ObjRef CombatManager()
{
    static KeyCache<1> cache(kAnswersKeys);
    cache.Refresh();
    return cache[0];
}

// Refuses while mi_Word136 is 1 or the hit points are exactly 0; the head's hit points are not
// looked at.
bool Accepts(const AI_Instance* self, std::int32_t)
{
    return Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Word136")) != 1 && Get(self, kAnswersHP) != 0;
}
constexpr common::InteractCopy kInteract = {kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Interact_Requester"),
                                            common::FunctionOfKey<kCinematicLinkBehaviour>, fni_GetActorInfo, Accepts};
// All 32 bits set, which as a signed value is -1.
constexpr std::int32_t kAllGeometry = static_cast<std::int32_t>(0xFFFFFFFFu);
constexpr common::HitSlots kHits = {RunOf<std::int32_t>(kStatedRows, "mai_Hit_State"),
                                    RunOf<ObjRef>(kStatedRows, "mao_Hit_Object")};

// The tests run in a fixed order and the first that matches returns, so for a combined flag the
// order of the blocks is part of the result. A flag that matches nothing gives 0.
std::int32_t Info(const AI_Instance* self, std::int32_t flag)
{
    const std::int32_t mode = Get(self, kAnswersActorMode);
    const std::int32_t hp = Get(self, kAnswersHP);
    // The members are filled by position. The current hit points are head plus body in final boss
    // mode and 0 in any other, so 300 and 900 give 1200 there; the maximum is the sum of both base
    // values in every mode. WrappingSum is used for both additions.
    const common::InfoIdentity identity = {
        Get(self, VarOf<std::int32_t>(kStatedRows, "mi_ActorType")),
        Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Info_ActorMode")) == kFinalBossMode
            ? WrappingSum(Get(self, VarOf<std::int32_t>(kStatedRows, "mi_HeadHP")), hp)
            : 0,
        WrappingSum(Get(self, VarOf<std::int32_t>(kStatedRows, "mi_HeadHP_Base")),
                    Get(self, VarOf<std::int32_t>(kStatedRows, "mi_HP_Base"))),
        Get(self, VarOf<std::int32_t>(kStatedRows, "mi_AlliedType")), mode};
    // An empty answer means the flag asked for none of the identity values, and the tests below
    // take over.
    if (const auto answer = common::Info_Identity(flag, identity))
    {
        return *answer;
    }
    if (flag & 0x40)
    {
        return (Get(self, VarOf<std::int32_t>(kStatedRows, "mi_Flags36")) & 0x40) != 0 ? 1 : 0;
    }
    if (flag & 0x400)
    {
        // States 0 and 201 answer no; every other state answers yes.
        const std::int32_t state = Get(self, VarOf<std::int32_t>(kStatedRows, "mi_State"));
        return state != 0 && state != 201 ? 1 : 0;
    }
    if (flag & 0x800)
    {
        // Starts at 0, so the answer is 1 unless the manager reports the player as owner of the
        // slow motion.
        std::int32_t player = 0;
        Combat_Manager::fni_SlowMotion_IsOwnedByPlayer(CombatManager(), &player);
        return player == 0 ? 1 : 0;
    }
    // A fixed no that also wins over the two tests below: 0x8200 gives 0 even with hit points
    // left.
    if (flag & 0x8000)
    {
        return 0;
    }
    if (flag & 0x200)
    {
        // Needs hit points as well as a mode other than 2 (removed); the 0x1000 test below drops
        // the hit point condition.
        return hp != 0 && mode != 2 ? 1 : 0;
    }
    if (flag & 0x1000)
    {
        return mode != 2 ? 1 : 0;
    }
    return 0;
}
} // namespace

void fn_Setup_Actor_Spawner(ObjRef actor, ObjRef spawner)
{
    common::Setup_StoreObject(kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Spawner"), actor, spawner);
}

void fn_Setup_Actor_Location(ObjRef actor, ObjRef location)
{
    common::Setup_StoreObject(kModelKey, VarOf<ObjRef>(kStatedRows, "mo_Location"), actor, location);
}

void fni_GetActorInfo(ObjRef actor, std::int32_t* out, std::int32_t flag)
{
    // Without an instance of this model the answer is 0, so out is written in either case.
    Procedure frame(actor, kModelKey);
    *out = frame.instance() ? Info(frame.instance(), flag) : 0;
}

void fnv_GetAimVector(ObjRef actor, MATH_Vector* out)
{
    common::AimVector(kModelKey, VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Sight"),
                      VarOf<float>(kStatedRows, "mf_Aim_Length"), actor, out);
}

void fno_FindTarget(ObjRef actor, ObjRef* out)
{
    constexpr common::TargetCopy kTarget = {kModelKey, VarOf<std::int32_t>(kStatedRows, "mi_AlliedType"),
                                            VarOf<ObjRef>(kStatedRows, "mo_Now_Me"),
                                            VarOf<MATH_Vector>(kStatedRows, "mv_Nav_Position"), fnv_GetAimVector};
    // 0.785398 is a quarter of pi, 45 degrees in radians.
    common::FindTarget(kTarget, actor, out, 0.785398f, 0x480D);
}

void fnb_ActorComm_InteractCheck(ObjRef actor, std::int32_t* out, const AI_Message& request)
{
    common::ActorComm_InteractCheck(kInteract, actor, out, request);
}

// Clears only the hit history, the record of whom the attack has struck; no other variable is
// passed on.
void fn_Reset_Variables(ObjRef actor)
{
    common::Attack_ClearHits(kModelKey, RunOf<ObjRef>(kStatedRows, "mao_Hit_History"), actor);
}

void fn_Hit_Enable(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModelKey);
    // The four switches differ only in the action they name; the slots, the index and the full
    // geometry mask are the same.
    common::HitSlots_Switch(kHits, frame.instance(), index, common::HitSwitch::Arm, kAllGeometry);
}

void fn_Hit_Disable(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModelKey);
    common::HitSlots_Switch(kHits, frame.instance(), index, common::HitSwitch::Disarm, kAllGeometry);
}

void fn_HitGeometry_On(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModelKey);
    common::HitSlots_Switch(kHits, frame.instance(), index, common::HitSwitch::GeometryOn, kAllGeometry);
}

void fn_HitGeometry_Off(ObjRef actor, std::int32_t index)
{
    Procedure frame(actor, kModelKey);
    common::HitSlots_Switch(kHits, frame.instance(), index, common::HitSwitch::GeometryOff, kAllGeometry);
}

} // namespace scripts::Morvek

namespace scripts::Morvek_Tentacule
{

// Passes Arm whatever state the slot is in. Unlike Morvek's switches it opens the frame without a
// model key and gives a geometry mask of 0.
void fn_Zone_Toggle(ObjRef actor, std::int32_t index)
{
    constexpr common::HitSlots kSlots = {RunOf<std::int32_t>(kStatedRows, "mai_Segment_State"),
                                         RunOf<ObjRef>(kStatedRows, "mao_Segments")};
    Procedure frame(actor);
    common::HitSlots_Switch(kSlots, frame.instance(), index, common::HitSwitch::Arm, 0);
}

} // namespace scripts::Morvek_Tentacule
