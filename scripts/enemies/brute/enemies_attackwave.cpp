/*
 * Grows a hitting zone around an object from nothing towards a radius and hurts what it touches,
 * harder near the centre. bhv_Start arms a wave made at run time and puts bhv_Update on track 2,
 * which turns the falling timer into a zone size and hands it to fn_Attack_CollectHits. There a
 * touched object must be hurtable, new to the wave's list and, unless excused, in clear sight. The
 * hurt then leaves through the beam's sender with the wave's own kind. The object destroys itself
 * when its timer is down to kRemoveAfter.
 */
#include "scripts/enemies/brute/enemies_attackwave.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolrays.h"
#include "engine/ai/natives/aicolzones.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aimdfseq.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aisound.h"
#include "engine/ai/natives/aitime.h"
#include "engine/collision/colvec.h"
#include "scripts/enemies/brute/enemies_attackbeam.h"
#include "scripts/enemies/brute/enemies_attackhit.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/kit/keycache.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/trackend.h"
#include "scripts/kit/vars.h"

#include <algorithm>

namespace scripts::Enemies_AttackWave
{
namespace
{
constexpr std::int32_t kGenerated = 0x20000;
constexpr std::int32_t kWaveZones = 3;
constexpr std::uint32_t kSound = 0xf03a000e;
constexpr std::int32_t kSoundGroup = 2;
constexpr std::int32_t kRayThrough = 32;
constexpr std::uint32_t kCollected = 64;

struct Keys
{
    AI_Function* update;
    std::uint32_t sound;
    ObjRef combat;
};

// The positions read in the return follow the order of the specs above it: 0 the update, 1 the
// sound, 2 the combat object. Reordering one means reordering the other.
Keys Resolved()
{
    static KeyCache keys({KeySpec{type::Function, kUpdateKey}, KeySpec{type::SoundEvent, kSound},
                          KeySpec{type::Object, Combat_Manager::kObjectKey}});
    keys.Refresh();
    return {keys.Function(0), keys[1], keys[2]};
}

// The distance's share of the radius, the nearer the centre the larger (1 at the centre, 0 at the edge).
float Nearness(float distance, float radius)
{
    // Distance 2 in a radius of 8 gives 0.75. Anything past the edge is held at 0, and a radius of
    // 0 gives 0 without a division.
    return 1.0f - (radius > 0.0f ? std::min(distance / radius, 1.0f) : 1.0f);
}
} // namespace

int bhv_Start()
{
    OBJ_GameObject* wave = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    // Done for both kinds of wave, so neither touches anything with the size its zone was set up
    // with.
    AI_Col_SetZoneSize(wave, 3, {0.0f, 0.0f, 0.0f});
    if (!AI_Obj_TestIdentityFlags(wave, kGenerated))
    {
        // A wave placed in the level waits: only a copy made at run time grows.
        AI_Col_ChangeZoneMaskA(wave, 0, kWaveZones);
        // No track is switched on this path, so a placed wave gets no update, sound or effect.
        AI_Obj_ChangeExtendedBits(wave, AI_kWaitForMessage, 0);
        return kGoOn;
    }
    const Keys keys = Resolved();
    AI_Col_ChangeZoneMaskA(wave, kWaveZones, 0);
    AI_Snd_PlayEvent(wave, kSoundGroup, keys.sound);
    if (OBJ_GameObject* fx = ObjectOf(Get(self, mo_WaveFX)))
    {
        // The effect takes the wave's position once, before it is triggered; later frames do not
        // move it.
        AI_Obj_SetPositionFromObject(fx, wave);
        AI_Mdf_TriggerType47Entry(fx, 0);
    }
    AI_Flow_SwitchTrack(2, keys.update);
    Set(self, mf_Wave_Timer, Get(self, mf_Wave_Duration));
    return kGoOn;
}

int bhv_Update()
{
    OBJ_GameObject* wave = AI_CurObject;
    AI_Instance* self = AI_CurInstance;
    const float timer = Get(self, mf_Wave_Timer) - AI_Time_GetFrameTime();
    Set(self, mf_Wave_Timer, timer);
    if (timer <= kRemoveAfter)
    {
        // Hands back the destruction's own result instead of kGoOn, and nothing after it uses the
        // wave.
        return AI_Obj_Destroy(wave);
    }
    if (timer >= 0.0f)
    {
        const float duration = Get(self, mf_Wave_Duration);
        // The timer falls from the duration to zero: with 0.25 left of 1 the wave is 0.75 done,
        // and a radius of 8 gives a size of 6.
        const float done = duration > 0.0f ? 1.0f - timer / duration : 1.0f;
        fn_Attack_CollectHits(RefOf(wave), done * Get(self, mf_Wave_Radius));
    }
    return kGoOn;
}

void fn_Attack_CollectHits(ObjRef wave, float size)
{
    Procedure frame(wave, kModel);
    AI_Instance* self = frame.instance();
    OBJ_GameObject* me = frame.object();
    // A hurt kind of -1 turns the hits off altogether; the zone is then not resized either.
    if (!self || Get(self, mi_WaveHit_HurtKind) == -1)
    {
        return;
    }
    AI_Col_SetZoneSize(me, 3, {size, size, size});
    std::uint32_t touching[kCollected] = {};
    const std::int32_t count = attack_hit::CollectTouching(me, touching, kCollected);
    MATH_Vector position{};
    AI_Obj_GetPosition(me, &position);
    OBJ_GameObject* main = AI_Glob_GetObject(0);
    const float radius = Get(self, mf_Wave_Radius);
    for (std::int32_t i = 0; i < count; ++i)
    {
        OBJ_GameObject* object = ObjectOf(touching[i]);
        // An object enters the list before its sight is checked, so it gets one ray test a wave:
        // if it is hidden when first touched, later frames do not try it again.
        if (!attack_hit::IsHurtable(object, position) ||
            attack_hit::Admit(self, mao_WaveHitList, mi_WaveHitCount, touching[i]) != attack_hit::Admission::Added)
        {
            continue;
        }
        const bool isMain = object == main;
        const std::int32_t least = Get(self, isMain ? mi_PlayerMinDamage : mi_MinDamage);
        const std::int32_t most = Get(self, isMain ? mi_PlayerMaxDamage : mi_MaxDamage);
        // mb_NoRayCheck spares only the other objects the ray; the main actor is checked every
        // time.
        bool clear = !isMain && Get(self, mb_NoRayCheck) != 0;
        if (!clear)
        {
            std::int32_t seen = 0;
            fn_RayCheck(wave, &seen, touching[i]);
            clear = seen != 0;
        }
        if (!clear)
        {
            continue;
        }
        MATH_Vector at{};
        AI_Obj_GetPosition(object, &at);
        const MATH_Vector toTarget = COL_Sub(at, position);
        const float k = Nearness(COL_Length(toTarget), radius);
        const float span = static_cast<float>(most) - static_cast<float>(least);
        // Least 5, most 20 and k 0.75 give 5 + 0.75 x 15 = 16.25, so 16. Negative results become
        // 0.
        const std::int32_t damage = std::max(AI_RoundToInt(static_cast<float>(least) + k * span), 0);
        // k under 0.25 means farther out than three quarters of the radius, beyond 6 for a radius
        // of 8.
        const std::int32_t power = Get(self, k < 0.25f ? mi_WaveHit_PowerOuter : mi_WaveHit_Power);
        fn_Attack_SendHit(wave, touching[i], power, 2, 5, 5, 2, 2, static_cast<float>(damage), toTarget, position,
                          0.0f);
    }
}

// Writes 1 when nothing stands between the wave and the target, and 0 when something does or the
// target is gone.
void fn_RayCheck(ObjRef wave, std::int32_t* out, ObjRef target)
{
    Procedure frame(wave);
    *out = 0;
    OBJ_GameObject* object = ObjectOf(target);
    if (!object)
    {
        return;
    }
    MATH_Vector position{};
    AI_Obj_GetPosition(frame.object(), &position);
    const MATH_Vector from = COL_Add(position, MATH_Vector{0.0f, 0.0f, 1.0f});
    MATH_Vector to{};
    Combat_Manager::fnv_GetActorInfoVector(Resolved().combat, &to, target);
    // Any object the ray meets counts as a block, so the target must not stop it. The bit is set
    // on the target for this one cast, and the whole saved mask is put back so that a bit it
    // already had survives.
    const std::int32_t saved = AI_Col_GetZoneMaskB(object);
    AI_Col_ChangeZoneMaskB(object, kRayThrough, 0);
    const OBJ_GameObject* met = AI_Col_RayCast(frame.object(), from, COL_Sub(to, from), 256, 0, 0, 1);
    AI_Col_SetZoneMaskB(object, saved);
    *out = met ? 0 : 1;
}

// Takes no kind from its caller but reads it from the wave's variables, then passes everything
// else on unchanged.
void fn_Attack_SendHit(ObjRef wave, ObjRef target, std::int32_t power, std::int32_t side, std::int32_t direction,
                       std::int32_t category, std::int32_t reach, std::int32_t rank, float strength,
                       const MATH_Vector& toTarget, const MATH_Vector& position, float delay)
{
    Procedure frame(wave, kModel);
    Enemies_AttackBeam::fn_Attack_SendHit(wave, target, power, Get(frame.instance(), mi_WaveHit_HurtKind), side,
                                          direction, category, reach, rank, strength, toTarget, position, delay);
}

} // namespace scripts::Enemies_AttackWave
