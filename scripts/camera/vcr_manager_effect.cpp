/*
 * Makes and ends the screen effect of a rewind, with mi_EffectId as the link between the two
 * steps. Creation stores the id there and passes the current mf_Rate on; ending reads it back,
 * moves the effect to its ending phase and resets the variable to -1.
 */
#include "scripts/camera/vcr_manager_effect.h"

#include "engine/gfx/effectscript.h"
#include "scripts/camera/vcr_manager_model.h"
#include "scripts/kit/vars.h"

namespace scripts::VCR_Manager
{
namespace
{
constexpr std::int32_t kKindRewind = 26;
constexpr std::int32_t kEffectPhase = 26100;
constexpr std::int32_t kEffectStyle = 26101;
constexpr std::int32_t kPhaseRunning = 1;
constexpr std::int32_t kPhaseEnding = 2;
constexpr std::int32_t kNoEffect = -1;
} // namespace

std::int32_t CreateEffect(OBJ_GameObject* manager, AI_Instance* self)
{
    const std::int32_t id = GFX_CreateEffectForObject(manager, kKindRewind);
    Set(self, mi_EffectId, id);
    if (id >= 0)
    {
        GFX_SetEffectInt(manager, id, kEffectStyle, 0);
        GFX_SetEffectInt(manager, id, kEffectPhase, kPhaseRunning);
        GFX_SetEffectFloat(manager, id, kEffectRate, Get(self, mf_Rate));
    }
    return id;
}

void EndEffect(OBJ_GameObject* manager, AI_Instance* self)
{
    const std::int32_t id = Get(self, mi_EffectId);
    if (id != kNoEffect)
    {
        GFX_SetEffectInt(manager, id, kEffectPhase, kPhaseEnding);
        // With the id forgotten, a second call does nothing until another effect is made.
        Set(self, mi_EffectId, kNoEffect);
    }
}

} // namespace scripts::VCR_Manager
