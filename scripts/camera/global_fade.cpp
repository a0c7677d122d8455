/*
 * Creates a screen fade for an owner object under an id the caller chooses, and gives it a colour
 * and three times. StartScreenFade removes an effect already held under that id, creates the new
 * one and only then sets its values, since the setters find the effect by owner and id.
 */
#include "scripts/camera/global_fade.h"

#include "engine/gfx/effectscript.h"

namespace scripts::Global
{
namespace
{
constexpr std::int32_t kKindScreenFade = 25;
constexpr std::int32_t kFadeIn = 25000;
constexpr std::int32_t kHold = 25001;
constexpr std::int32_t kFadeOut = 25002;
constexpr std::int32_t kColour = 25100;
} // namespace

std::int32_t StartScreenFade(OBJ_GameObject* owner, std::int32_t id, std::uint32_t colour, float fadeIn, float hold,
                             float fadeOut)
{
    // A fade still running under the id would keep it: the new one replaces it.
    if (GFX_EffectList* list = GFX_ScriptList(id))
    {
        GFX_RemoveEffectById(list, id);
    }
    const std::int32_t made = GFX_CreateEffectForObjectWithId(owner, kKindScreenFade, id);
    // With no effect made there is nothing to set values on, so the failure goes back as -1.
    if (made < 0)
    {
        return -1;
    }
    SetFadeColour(owner, id, colour);
    GFX_SetEffectFloat(owner, id, kFadeIn, fadeIn);
    GFX_SetEffectFloat(owner, id, kFadeOut, fadeOut);
    GFX_SetEffectFloat(owner, id, kHold, hold);
    return made;
}

void SetFadeColour(OBJ_GameObject* owner, std::int32_t id, std::uint32_t colour)
{
    GFX_SetEffectInt(owner, id, kColour, static_cast<std::int32_t>(colour));
}

} // namespace scripts::Global
