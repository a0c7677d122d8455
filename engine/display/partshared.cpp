/*
 * Answers small per-object questions for display code: which force receiver an object has, how
 * much time its frame covers, and which shape and textures a visual contributes.
 */
#include "engine/display/partshared.h"

#include "engine/base/engclock.h"
#include "engine/display/displaycontext.h"
#include "engine/display/material.h"
#include "engine/display/placeholders.h"
#include "engine/world/gameobject.h"

#include <cmath>

namespace
{
// Goes up one level only: a father that is itself attached still supplies its own factor.
const OBJ_GameObject* TimeFactorOwner(const OBJ_GameObject* object)
{
    constexpr std::uint32_t kAttached = 0x400000;
    const OBJ_HierarchyData* hierarchy = object->base ? object->base->hierarchy : nullptr;
    const bool attached = (object->identityFlags & kAttached) && hierarchy && hierarchy->father;
    return attached ? hierarchy->father : object;
}
} // namespace

ForceReceiver* OBJ_GetForceSource(const OBJ_GameObject* object)
{
    return object && object->extended ? object->extended->forceReceiver : nullptr;
}

float DISP_ObjFrameTimeAbs(const OBJ_GameObject* object)
{
    const OBJ_GameObject* owner = object ? TimeFactorOwner(object) : nullptr;
    // An attached object whose father has no extended data gets 1, even if it has its own factor.
    const float factor = owner && owner->extended ? owner->extended->timeFactor : 1.0f;
    // The sign is dropped: frame time 0.02 with factor -0.5 gives 0.01.
    return std::fabs(TIM_Clock.frameTime * factor);
}

std::int32_t DISP_SharedPrepare(OBJ_Visual*, DISP_GraphicObject** out)
{
    const bool placeholders = DISP_CurrentContext && (DISP_CurrentContext->displayModes & DISP_MODE_PLACEHOLDERS);
    *out = placeholders ? DISP_GetPlaceholderShape(13) : nullptr;
    // Returns 1 even when out is null, so the result does not promise a shape.
    return 1;
}

void DISP_SharedCollectTextures(DISP_GraphicObject*, std::uint8_t* map, DISP_GraphicObject* material)
{
    DISP_MaterialCollectTextures(material, map);
}
