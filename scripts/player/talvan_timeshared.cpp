/*
 * Moves the game clock and the player's own time factor together, and keeps the screen effect, the
 * display and the other interested objects in step with them. RampFrame only computes the next
 * pair of values; ApplyRamp stores that pair, sets the clock and the player, and passes it on
 * through TellTimeScale to the combat manager and then the camera. InverseScale and LeastScale
 * share one floor of 0.01, which keeps the division finite and the lower bound above zero. The
 * effect helpers work on an id kept in one of the player's variables.
 */
#include "scripts/player/talvan_timeshared.h"

#include "engine/ai/aimessages.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/ai/natives/aitime.h"
#include "engine/gfx/effectscript.h"
#include "scripts/camera/camera.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/fx_manager.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/gameinterfacemanager_model.h"
#include "scripts/enemies/coordination/gameinterfacemanager_timedisplay.h"
#include "scripts/kit/keycache.h"
#include "scripts/player/talvan_fight.h"
#include "scripts/player/talvan_fightshared.h"
#include "scripts/player/talvan_timepowers.h"

#include <cmath>

namespace scripts::Talvan
{
namespace
{
constexpr std::int32_t kPowerEffectKind = 26;
constexpr std::int32_t kPhaseParameter = 26100;
constexpr std::int32_t kPowerParameter = 26101;
constexpr std::int32_t kEndingPhase = 2;
constexpr float kLeastScale = 0.01f;
constexpr std::int32_t kRamping = 0x00100190;
constexpr std::int32_t kRampToCamera = 1000;

KeyCache<2>& TimesharedKeys()
{
    // Read by bare index below: 0 is the interface, 1 the camera. Swapping the entries would send
    // the camera's request to the interface.
    static KeyCache<2> cache({{type::Object, GameInterfaceManager::kObjectKey}, {type::Object, Camera::kObjectKey}});
    cache.Refresh();
    return cache;
}
} // namespace

ObjRef InterfaceObject()
{
    return TimesharedKeys()[0];
}

bool TimePowerOn(ObjRef actor)
{
    std::int32_t on = 0;
    fn_IsTimePowerOn(actor, &on);
    return on != 0;
}

bool SlowMotionOn(ObjRef actor)
{
    std::int32_t on = 0;
    fn_IsSlowMotionOn(actor, &on);
    return on != 0;
}

void ShowTimeDisplay(std::int32_t mode)
{
    GameInterfaceManager::fn_SetTimePowerDisplay(InterfaceObject(), mode);
}

void TimeFeedback(float seconds, float a, float b)
{
    FX_Manager::fn_Rumble_Add(FeedbackObject(), 1, seconds, a, b);
}

void TellTimeScale(ObjRef actor, std::int32_t managerId, std::int32_t cameraId, float scale, float factor)
{
    AI_Message message{};
    message.sender = actor;
    message.f1 = scale;
    message.f2 = factor;
    message.id = managerId;
    AI_Message answer{};
    Combat_Manager::fnm_ActorComm(&answer, CombatManager(), &message);
    message.id = cameraId;
    // Cleared between the two calls so the camera starts with an empty answer rather than the
    // manager's.
    answer = {};
    Camera::fnm_ProcessRequest(TimesharedKeys()[1], &answer, &message);
}

std::int32_t NewPowerEffect(OBJ_GameObject* player, std::int32_t phase, std::int32_t power)
{
    const std::int32_t id = GFX_CreateEffectForObject(player, kPowerEffectKind);
    GFX_SetEffectInt(player, id, kPowerParameter, power);
    GFX_SetEffectInt(player, id, kPhaseParameter, phase);
    return id;
}

void EndPowerEffect(OBJ_GameObject* player, AI_Instance* instance, Var<std::int32_t> effect, bool deleteIt)
{
    const std::int32_t id = Get(instance, effect);
    if (id <= 0)
    {
        return;
    }
    if (deleteIt)
    {
        GFX_DeleteEffectById(player, id);
        Set(instance, effect, -1);
        return;
    }
    // The id stays stored here, unlike after a deletion, so a later call with deleteIt can still
    // remove the effect.
    GFX_SetEffectInt(player, id, kPhaseParameter, kEndingPhase);
}

float RampStep(float value, float step, float bound)
{
    return std::isfinite(step) ? value + step : bound;
}

// With a scale of 0.5, a step of 0.1, a scale rate of 2 and a least scale of 0.2, slowing gives
// 0.3; the next frame reaches 0.1 and is lifted to 0.2.
Ramp RampFrame(Ramp ramp, bool slowing, float step, float scaleRate, float factorRate, float least, float factorBound)
{
    if (slowing)
    {
        ramp.scale = RampStep(ramp.scale, -step * scaleRate, least);
        ramp.factor = RampStep(ramp.factor, step * factorRate, factorBound);
    }
    else
    {
        ramp.scale = RampStep(ramp.scale, step * scaleRate, 1.0f);
        ramp.factor = RampStep(ramp.factor, -step * factorRate, 1.0f);
    }
    // Only the scale is limited. The factor can pass its bound by part of a step: 9.8 plus 0.1
    // times 5 is 10.3 against a bound of 10, so a caller that needs it exact must limit it.
    ramp.scale = ramp.scale > 1.0f ? 1.0f : ramp.scale < least ? least : ramp.scale;
    return ramp;
}

Ramp ApplyRamp(ObjRef actor, AI_Instance* instance, Var<float> scaleVar, Var<float> factorVar, Ramp ramp)
{
    // Replaced before anything is stored or sent, so the variable, the player, the message and the
    // returned pair all carry the same factor.
    if (!std::isfinite(ramp.factor))
    {
        ramp.factor = 1.0f;
    }
    Set(instance, scaleVar, ramp.scale);
    AI_Time_SetTimeScale(ramp.scale);
    Set(instance, factorVar, ramp.factor);
    AI_Obj_SetTimeFactor(ObjectOf(actor), ramp.factor);
    TellTimeScale(actor, kRamping, kRampToCamera, ramp.scale, ramp.factor);
    return ramp;
}

float InverseScale()
{
    const float scale = AI_Time_GetTimeScale();
    // A clock scale of 0.25 gives 4; anything at or below 0.01, zero included, gives 100.
    return 1.0f / (scale > kLeastScale ? scale : kLeastScale);
}

float LeastScale(float minimum)
{
    // Written so that a NaN minimum fails the comparison and yields 0.01 as well.
    return minimum > kLeastScale ? minimum : kLeastScale;
}

} // namespace scripts::Talvan
