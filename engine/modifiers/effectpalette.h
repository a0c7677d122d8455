// The palette work of the effect modifier's burn and fade: a saved copy of a selector child's palette,
// recoloured toward a burnt colour (the same lightness, an orange hue of low saturation) and written back.
// A palette's 256 entries start at byte 96 of its data with its flag 0x40; only the entries that fit in
// the palette's data are read or written.
#pragma once

#include <cstdint>

struct MAT_Material;
struct OBJ_GameObject;

inline constexpr std::uint32_t MDF_PALETTE_ENTRIES = 256;

// The owner's material when it is a selector holding a child at the index, that child; else null.
MAT_Material* MDF_Effect_FindChildTexture(const OBJ_GameObject* owner, std::int32_t index);
// Saves the entries of the child's palette into *saved (256 entries) unless a copy is held or the index is
// below 0. A child level asking for a palette of its own gets a private copy of its texture first.
void MDF_Effect_SavePalette(const OBJ_GameObject* owner, std::int32_t index, std::uint32_t** saved);
// Writes the saved entries back into the child's palette.
void MDF_Effect_RestorePalette(MAT_Material* child, const std::uint32_t* saved);
// Entries whose saved alpha lies in [lowest, highest] move toward their burnt colour by f.
void MDF_Effect_RecolourPalette(MAT_Material* child, float f, std::uint32_t lowestAlpha, std::uint32_t highestAlpha,
                                const std::uint32_t* saved);
// Entries below alpha a take their burnt colour, those from a to b move back toward their own colour.
void MDF_Effect_GradientPalette(MAT_Material* child, std::int32_t a, std::int32_t b, const std::uint32_t* saved);
// A packed colour (red in the low byte) with its lightness kept and the burnt hue and saturation; top byte 0.
std::uint32_t MDF_Effect_BurntColor(std::uint32_t colour);
