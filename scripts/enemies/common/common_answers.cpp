/*
 * Holds small decisions shared by several enemy models, each run over a copy that names the
 * model's variables and hooks. Most open a Procedure for the actor, read or write its instance
 * block, and leave by an early return when a condition fails. The functions do not call one
 * another, apart from the behaviour-track test used by the interaction check; what they share is
 * the key cache for the combat manager and the weapon model, and the range code lookup.
 */
#include "scripts/enemies/common/common_answers.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aicolreports.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/enemies/coordination/weapon_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::common
{
namespace
{
constexpr std::int32_t kModeOnline = 4;
constexpr float kGuardTime = 3.0f;
constexpr std::int32_t kGuardOpen = 0x40000000;
constexpr std::int32_t kGuardBroken = 0x800000;
constexpr std::int32_t kNotEnterable = 0x20;

// The order matters: Keys()[0] is read as the combat manager object and Keys()[1] as the weapon
// model.
const KeySpec kKeys[] = {{40, Combat_Manager::kObjectKey}, {42, Weapon::kModelKey}};
KeyCache<2>& Keys()
{
    static KeyCache<2> cache(kKeys);
    cache.Refresh();
    return cache;
}

const RangeCode& CodeOf(std::span<const RangeCode> codes, std::int32_t code, const char* unknown)
{
    static constexpr RangeCode kNoCode{0, 0.0f, 0.0f};
    const auto it = std::find_if(codes.begin(), codes.end(), [&](const RangeCode& c) { return c.code == code; });
    if (it != codes.end())
    {
        return *it;
    }
    // Without a text the unknown code passes silently; either way both limits become 0.
    if (unknown)
    {
        Diag_Hook(unknown, {static_cast<float>(code)});
    }
    return kNoCode;
}
} // namespace

bool RunsOnBehaviourTrack(AI_Function* function)
{
    return function && AI_Flow_IsTrackFunction(2, function) != 0;
}

bool RunsOnBehaviourTrack(const AI_Instance* self, Var<std::uint32_t> function)
{
    // The variable holds the function as a 32-bit address, which has to be turned into a pointer
    // before the test.
    return RunsOnBehaviourTrack(ADDR32_ToPtrAs<AI_Function>(Get(self, function)));
}

void ActorComm_InteractCheck(const InteractCopy& copy, ObjRef actor, std::int32_t* out, const AI_Message& request)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    *out = 0;
    if (!self)
    {
        return;
    }
    // Stored before the tests below, so a refused sender is remembered too.
    Set(self, copy.lastRequester, request.sender);
    std::int32_t mode = 0;
    copy.info(actor, &mode, 0x80);
    const std::int32_t id = request.id & copy.idBits;
    // The answer is already 0 here, so each refusal just returns; the copy's own condition is
    // asked only with a non-zero interaction number.
    if (mode < kModeOnline || RunsOnBehaviourTrack(copy.blocking()) || id == 0)
    {
        return;
    }
    *out = copy.accepts(self, id) ? 1 : 0;
}

void Setup_StoreObject(ModelKey model, Var<ObjRef> variable, ObjRef actor, ObjRef object)
{
    Procedure frame(actor, model);
    if (object != kNoObject)
    {
        Set(frame.instance(), variable, object);
    }
}

void Reference_Add(const WeaponGiftCopy& copy, ObjRef actor, ObjRef object)
{
    AI_Model* weapon = ADDR32_ToPtrAs<AI_Model>(Keys()[1]);
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    // Objects that are not of the weapon model are ignored before the hook is asked for their
    // slot.
    if (!self || !weapon || !AI_Inst_IsModel(ObjectOf(object), weapon))
    {
        return;
    }
    std::int32_t slot = -1;
    copy.offered(object, &slot);
    if (slot == -1)
    {
        Set(self, copy.unslotted, object);
        return;
    }
    // With highToFirst an offered 3 becomes 0, while 0 and 1 stay as they are.
    slot = copy.highToFirst && slot > 1 ? 0 : slot;
    // A slot whose stored reference no longer resolves counts as free; an occupied one keeps its
    // weapon and the new one is not stored.
    if (!ObjectOf(GetAt(self, copy.slots, slot)))
    {
        SetAt(self, copy.slots, slot, object);
    }
}

void AimVector(ModelKey model, Var<MATH_Vector> sight, Var<float> length, ObjRef actor, MATH_Vector* out)
{
    Procedure frame(actor, model);
    const AI_Instance* self = frame.instance();
    const MATH_Vector s = Get(self, sight);
    const float l = Get(self, length);
    *out = {s.x * l, s.y * l, s.z * l};
}

void FindTarget(const TargetCopy& copy, ObjRef actor, ObjRef* out, float firstAngle, std::int32_t filter)
{
    *out = kNoObject;
    const ObjRef combat = Keys()[0];
    Procedure frame(actor, copy.model);
    const AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    MATH_Vector aim{};
    copy.aim(actor, &aim);
    // The second angle is fixed at pi/4, 45 degrees in radians; only the first comes from the
    // caller.
    Combat_Manager::fno_FindBestActor(combat, out, Get(self, copy.alliedType), Get(self, copy.me),
                                      Get(self, copy.position), aim, firstAngle, 0.785398f, 0.0f, 0.0f, filter);
}

bool Distance_InBand(std::span<const RangeCode> codes, float distanceSq, std::int32_t lower, std::int32_t upper,
                     const char* unknown)
{
    // With kDistanceCodes, lower 5 and upper 21 accept squared distances from 25 to 36, so 5 to 6
    // units. An unknown lower code sets no real minimum, while an unknown upper code lets nothing
    // above 0 pass.
    const float least = CodeOf(codes, lower, unknown).lower;
    const float most = CodeOf(codes, upper, unknown).upper;
    return distanceSq >= least && distanceSq <= most;
}

void Alert_Set(const AlertCopy& copy, ObjRef actor, const MATH_Vector& point)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    // State 2 blocks a new alert, but state 1 does not: a later alert then replaces the point and
    // restarts the timer.
    if (!self || Get(self, copy.state) == 2)
    {
        return;
    }
    Set(self, copy.point, point);
    Set(self, copy.state, 1);
    if (Has(copy.timer))
    {
        Set(self, copy.timer, copy.time);
    }
}

void Reaction_Slide_Stop(const SlideStopCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    Set(self, copy.speed, 0.0f);
    Set(self, copy.on, 0);
    Set(self, copy.type, 0);
    Set(self, copy.strength, 0.0f);
    Set(self, copy.limit, 0.0f);
    Set(self, copy.toward, kNoObject);
    Set(self, copy.direction, MATH_Vector{});
}

void Attack_ClearHits(ModelKey model, Run<ObjRef> hits, ObjRef actor)
{
    Procedure frame(actor, model);
    for (std::uint32_t i = 0; i < hits.count; ++i)
    {
        SetAt(frame.instance(), hits, i, kNoObject);
    }
}

void Reactions_Expire(const GuardCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    OBJ_GameObject* target = ObjectOf(Get(self, copy.target));
    // A timer at 0 or a target that no longer resolves skips the tests and goes straight to the
    // reset below.
    if (Get(self, copy.timer) != 0.0f && target)
    {
        std::int32_t open = 0;
        std::int32_t broken = 0;
        copy.hasAll(actor, &open, kGuardOpen);
        copy.hasAll(actor, &broken, kGuardBroken);
        // With a hit reported, a word of 0x40000000 falls through to the reset, while 0x40800000
        // is kept because the broken bit is set as well.
        if (AI_Col_HasReport(target, 0x40) == 0 || open == 0 || broken != 0)
        {
            return;
        }
    }
    // The timer is set again together with the clearing, so the next call finds it running and
    // goes through the target tests.
    Set(self, copy.timer, kGuardTime);
    Set(self, copy.flags, 0);
}

void Navigation_CheckBlocked(const BlockedCopy& copy, ObjRef actor)
{
    Procedure frame(actor, copy.model);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* object = frame.object();
    // A negative path index means no path is under way, and the delay must be exactly 0 before the
    // way is tested.
    if (!self || Get(self, copy.checkDelay) != 0.0f || Get(self, copy.pathIndex) < 0)
    {
        return;
    }
    bool blocked = (Get(self, copy.cellFront) & kNotEnterable) != 0;
    // The reports are looked at only when the cell ahead has not already settled the matter.
    if (!blocked && AI_Col_HasReport(object, 0x80) != 0)
    {
        OBJ_GameObject* other = AI_Col_GetReportOtherObject(object, 0x80);
        // Either of the two low flag bits is enough to exempt the object: flags 0x1 or 0x2 do not
        // block, 0x4 does. A report without an object does not block either.
        blocked = other && (AI_Obj_GetMiscFlags(other) & 0x3) == 0;
    }
    if (blocked)
    {
        Set(self, copy.state, 2);
    }
}

} // namespace scripts::common
