// What the manager's modules share among themselves.
#pragma once

struct GFX_Effect;

struct GFX_EffectList;

// Called for every node unlinked from a list, so that a running walk never visits it again.
void GFX_NoteUnlinked(const GFX_Effect* effect);
// A kind-4 glow that asks for a fade-out on deletion starts it (true); any other effect gives false.
bool GFX_StartGlowFadeOut(GFX_Effect* effect);
void GFX_SetCurrentEffect(GFX_Effect* effect, GFX_EffectList* list);
