/*
 * Picks the foes that the camera should frame and works out the point to centre on. The list
 * update rebuilds the foe arrays and their count in the camera's model variables; the centre
 * update averages those foes and shifts the aim from the target point towards them. Both share
 * mf_FramingBlend: a newly listed foe sets it to 0 and the centre update raises it again, which
 * sets how fast the centre may move. The centre uses the foe variables as they stand, so it
 * reflects the current frame only if the lists are rebuilt first.
 */
#include "scripts/camera/camera_framing.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_placement.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/camera_vec.h"
#include "scripts/enemies/brute/actor_manager.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_model.h"
#include "scripts/kit/diag.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"

#include <algorithm>
#include <cmath>

namespace scripts::Camera
{
using vec::Yes;

namespace
{
constexpr const char* kTooMany = "fn_Fight_UpdateFoeLists : Too many ennemies added";
constexpr std::uint32_t kCrowModelKey = 0x2600007A;
constexpr std::uint32_t kBossModelKey = 0x1A005CED;
constexpr std::int32_t kEngagedQuery = static_cast<std::int32_t>(0x80000001u);
constexpr std::int32_t kControlActive = 0x40000;
constexpr std::int32_t kControlOff = 0x200000;
constexpr std::int32_t kFightList = 1;
constexpr std::int32_t kFramingFocusStateBM = 4;

enum Keys
{
    kActorManager,
    kCombatManager,
    kCrowModel,
    kBossModel,
};

const KeyCache<4>& Resolved()
{
    // The cache is built on the first call and refreshed on each one; the specs must stay in the
    // order of the Keys enum, which indexes them.
    static KeyCache<4> keys({KeySpec{type::Object, Actor_Manager::kObjectKey},
                             KeySpec{type::Object, Combat_Manager::kObjectKey}, KeySpec{type::Model, kCrowModelKey},
                             KeySpec{type::Model, kBossModelKey}});
    keys.Refresh();
    return keys;
}

bool RunsModel(OBJ_GameObject* object, std::uint32_t model)
{
    // An empty slot or a model address that resolves to nothing counts as no match.
    const auto* described = ADDR32_ToPtrAs<AI_Model>(model);
    return object && described && AI_Inst_IsModel(object, described) != 0;
}

bool Engaged(ObjRef camera, ObjRef actor)
{
    AI_Message query;
    AI_Msg_Reset(&query);
    query.sender = camera;
    query.id = kEngagedQuery;
    AI_Message answer;
    Combat_Manager::fnm_ActorComm(&answer, actor, &query);
    return answer.id == 1;
}

// The index of the actor in last frame's list, -1 when it was not framed.
std::int32_t FramedBefore(const ObjRef (&before)[kFramedFoes], std::int32_t count, ObjRef actor)
{
    for (std::int32_t j = 0; j < count; ++j)
    {
        if (before[j] == actor)
        {
            return j;
        }
    }
    return -1;
}
} // namespace

void fn_Fight_UpdateFoeLists(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const std::int32_t lastCount = std::clamp(Get(self, mi_Fight_FoeCount), 0, kFramedFoes);
    ObjRef before[kFramedFoes] = {};
    MATH_Vector beforeAt[kFramedFoes] = {};
    // Last frame's foes and positions are copied out first, because the same arrays are refilled
    // from index 0 below.
    for (std::int32_t j = 0; j < kFramedFoes; ++j)
    {
        before[j] = GetAt(self, mao_Fight_Foes, j);
        beforeAt[j] = GetAt(self, mav_Fight_FoePositions, j);
        SetAt(self, mao_Fight_Foes, j, kNoObject);
    }
    Set(self, mi_Fight_FoeCount, 0);
    // Leaving here keeps the list empty, so foes listed again later count as new and reset the
    // blend.
    if (Yes(fnb_MainActor_IsFreeMoving, me))
    {
        return;
    }
    const KeyCache<4>& keys = Resolved();
    ObjRef listed[Actor_Manager::kSlots];
    const std::int32_t listedCount = Actor_Manager::fn_CopyActiveActors(keys[kActorManager], kFightList, listed);
    const MATH_Vector main = Get(self, mv_MainActorPosition);
    std::int32_t count = 0;
    for (std::int32_t i = 0; i < listedCount; ++i)
    {
        const ObjRef actor = listed[i];
        OBJ_GameObject* object = ObjectOf(actor);
        if (!object)
        {
            continue;
        }
        const std::int32_t control = AI_Obj_GetControlFlags(object);
        std::int32_t hp = 0;
        if ((control & kControlActive) == 0 || (control & kControlOff) != 0)
        {
            continue;
        }
        Combat_Manager::fni_GetActorHP(keys[kCombatManager], &hp, actor);
        if (hp <= 0 || !Engaged(me, actor))
        {
            continue;
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        const MATH_Vector d = COL_Sub(at, main);
        const float s = COL_LengthSq(d);
        const std::int32_t j = FramedBefore(before, lastCount, actor);
        // The limits are wider for a foe already framed, so one at the edge does not flicker in
        // and out: at a squared distance of 55 it stays, while a new one is refused. As s is
        // squared, 50 means about 7.1 units and 60 about 7.7.
        const bool inRange = j >= 0 ? s < 60.0f && std::fabs(d.z) < 5.0f : s < 50.0f && std::fabs(d.z) < 3.0f;
        if (!inRange || RunsModel(object, keys[kCrowModel]))
        {
            continue;
        }
        if (count == kFramedFoes)
        {
            Diag_Hook(kTooMany);
            Diag_Hook(kAssert);
            continue;
        }
        if (j >= 0)
        {
            // Each run blends in a tenth of the new position, whatever the frame time: a foe that
            // jumps from x 0 to 10 is listed at 1, then at 1.9.
            at = COL_Mul(COL_Add(COL_Mul(beforeAt[j], 9.0f), at), 0.1f);
        }
        else
        {
            Set(self, mf_FramingBlend, 0.0f);
        }
        SetAt(self, mao_Fight_Foes, count, actor);
        SetAt(self, mav_Fight_FoePositions, count, at);
        SetAt(self, maf_Fight_FoeWeights, count, 1.0f);
        ++count;
        Set(self, mi_Fight_FoeCount, count);
    }
}

void fn_Fight_UpdateFramingCentre(ObjRef camera)
{
    Procedure frame(camera, kModel);
    AI_Instance* self = frame.instance();
    if (!self)
    {
        return;
    }
    const ObjRef me = frame.self();
    const MATH_Vector t = Get(self, mv_TargetPoint);
    const MATH_Vector p = Get(self, mv_PrevTargetPoint);
    const MATH_Vector f = Get(self, mv_FramingCentrePrev);
    const bool fightTarget = Yes(fnb_Focus_IsFightTarget, me);
    MATH_Vector c = t;
    if (fightTarget)
    {
        float h = t.z + (Get(self, mi_Focus_State) == kFramingFocusStateBM ? 1.5f : 1.0f);
        if (!MATH_Vec3IsZero(&f))
        {
            // A quarter of the way from the last height to the new one: 2 and 4 give (6 + 4) / 4 =
            // 2.5. A zero previous centre counts as none, and the height is then taken at once.
            h = (3.0f * f.z + h) * 0.25f;
        }
        c.z = h;
    }
    else if (Get(self, mo_Focus_Object) == kNoObject)
    {
        const std::int32_t count = std::clamp(Get(self, mi_Fight_FoeCount), 0, kFramedFoes);
        MATH_Vector sum{};
        float weights = 0.0f;
        for (std::int32_t i = 0; i < count; ++i)
        {
            const float w = GetAt(self, maf_Fight_FoeWeights, i);
            sum = COL_Add(sum, COL_Mul(GetAt(self, mav_Fight_FoePositions, i), w));
            weights += w;
        }
        // No foes, or weights that sum to zero, leave the centre on the target and avoid a
        // division by zero.
        if (weights != 0.0f)
        {
            MATH_Vector offset = COL_Sub(COL_Mul(sum, 1.0f / weights), t);
            // However far the foes are, they pull the centre at most 1.2 from the target: a mean 6
            // away along x gives 1.2.
            if (COL_Length(offset) > 1.2f)
            {
                offset = ScaledTo(offset, 1.2f);
            }
            c = {t.x + offset.x, t.y + offset.y, vec::Clamped(t.z + offset.z, t.z - 1.0f, t.z + 1.0f)};
        }
    }
    MATH_Vector a = c;
    if (!fightTarget && !MATH_Vec3IsZero(&f))
    {
        const float blend = vec::Clamped(Get(self, mf_FramingBlend) + Get(self, mf_RealFrameTime) * 0.5f, 0.0f, 1.0f);
        Set(self, mf_FramingBlend, blend);
        MATH_Vector moved{};
        // The offsets from each frame's target point are compared, not world positions, so the
        // target's own motion passes straight through and only the shift towards the foes is
        // limited. With a blend of 0.5 and a frame time of 0.02, x and y move by at most 0.01.
        fnv_ClampStepPerAxis(me, &moved, COL_Sub(f, p), COL_Sub(c, t), {blend, blend, 1.0f});
        a = COL_Add(t, moved);
    }
    if (!fightTarget)
    {
        // Outside a fight target the height is the target point's own, so foes shift the centre
        // only horizontally.
        a.z = t.z;
    }
    Set(self, mv_FramingCentre, a);
    Set(self, mv_FramingCentrePrev, a);
}

void fnv_ClampStepPerAxis(ObjRef camera, MATH_Vector* out, MATH_Vector from, MATH_Vector to, MATH_Vector scale)
{
    Procedure frame(camera, kModel);
    const float dt = Get(frame.instance(), mf_RealFrameTime);
    const auto step = [dt](float a, float b, float k)
    {
        float d = b - a;
        const float limit = k * dt;
        // A limit of zero or less does not hold the value back: it goes straight to b, as it does
        // when the gap is within the limit. From 0 to 1 with a limit of 0.25, the result is 0.25.
        if (limit > 0.0f && limit < std::fabs(d))
        {
            d = std::copysign(limit, d);
        }
        return a + d;
    };
    *out = {step(from.x, to.x, scale.x), step(from.y, to.y, scale.y), step(from.z, to.z, scale.z)};
}

void fni_Fight_GetFoeCount(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mi_Fight_FoeCount);
}

void fni_Fight_GetCountA(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mi_Fight_CountA);
}

void fni_Fight_GetCountB(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = Get(frame.instance(), mi_Fight_CountB);
}

void fnb_IsBossFight(ObjRef camera, std::int32_t* out)
{
    Procedure frame(camera, kModel);
    *out = frame.instance() && Get(frame.instance(), mb_Fight_Event100) != 0 &&
                   RunsModel(AI_Glob_GetObject(1), Resolved()[kBossModel])
               ? 1
               : 0;
}

} // namespace scripts::Camera
