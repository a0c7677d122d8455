// What the manager's modules share among themselves.
#pragma once

#include "engine/gfx/effect.h"

// The running pass's walk: the node it visits next, moved on when that node is unlinked under the walk,
// and the node whose render step runs, with whether the step unlinked it.
struct GFX_PassWalk
{
    GFX_Effect* next;
    const GFX_Effect* rendering;
    bool renderingRemoved;
};
extern GFX_PassWalk GFX_Walk;

// Called for every node unlinked from a list, so that a running walk never visits it again. Inline: every
// delete passes here.
inline void GFX_NoteUnlinked(const GFX_Effect* effect)
{
    if (effect == GFX_Walk.next)
    {
        GFX_Walk.next = effect->next;
    }
    if (effect == GFX_Walk.rendering)
    {
        GFX_Walk.renderingRemoved = true;
    }
}
// A kind-4 glow that asks for a fade-out on deletion starts it (true); any other effect gives false.
bool GFX_StartGlowFadeOut(GFX_Effect* effect);
void GFX_SetCurrentEffect(GFX_Effect* effect, GFX_EffectList* list);
