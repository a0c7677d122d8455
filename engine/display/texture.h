// stand-in: the display layer's texture table and descriptors are not built yet: the texture and palette
// tables hold only the entries the stand-in is given (and the private copies made of them) and load nothing; the module start-up and the world attach only count
// their calls (the attach closes the dynamic textures of a world it replaces); no descriptor is made.
#pragma once

#include <cstdint>
#include <vector>

struct TEX_Texture
{
    std::uint32_t key = 0;
    // Width and height in pixels for an ordinary texture.
    std::int16_t wordA = 0;
    std::int16_t wordB = 0;
    std::uint16_t kindFlags = 0;
    std::int16_t index = 0;
    std::uint32_t state = 0; // the reference count in bits 0-28
    std::int32_t size = 0;
};

struct DISP_DisplayContext;
struct WOR_World;

// The first entry with the key; NULL when none.
TEX_Texture* TEX_FindTexture(std::uint32_t key);
// The entry at the index; NULL for -1 or an index with no entry.
TEX_Texture* TEX_GetTexture(std::int32_t index);
// The index of the key's entry, added at the end when absent (a private add always adds); -1 for key -1.
std::int32_t TEX_AddTexture(std::uint32_t key, bool isPrivate);
// Raises the entry's reference count; nothing for an index with no entry.
void TEX_AddRef(std::int32_t index);
// Lowers the entry's reference count (never below 0); nothing for an index with no entry.
void TEX_ReleaseTexture(std::int32_t index);
// Texture kind flags.
inline constexpr std::uint16_t TEX_KIND_PALETTISED = 0x40;
inline constexpr std::uint16_t TEX_KIND_PRIVATE = 0x100;
// For a palettised texture (its word A the palette index): a new private entry bound to a copy of its
// palette; any other index is returned as given.
std::int32_t TEX_DuplicatePalettized(std::int32_t index);
// Replaces the stand-in's table (the entries are copied; their index fields are set to their slots).
void TEX_StandInSetTextures(const std::vector<TEX_Texture>& textures);

struct TEX_Palette;
// The palette entry of the index; NULL for an index with no entry.
TEX_Palette* TEX_GetPalette(std::int32_t index);
// Replaces the stand-in's palette table (entries copied, index fields set to their slots; the colour data
// stays the caller's, that of copies the stand-in's).
void TEX_StandInSetPalettes(const std::vector<TEX_Palette>& palettes);

struct TEX_Descriptor;
// The descriptor of a type-4 block (kept for the program's life); null here.
TEX_Descriptor* TEX_GetDescriptor(std::uint32_t key, const std::uint8_t* block, std::uint32_t length);

void TEX_InitTables();
void TEX_FreeTables();
// 0 for a null context; otherwise detaches another attached world (closing its dynamic textures),
// attaches the world and returns 1.
std::int32_t TEX_AttachWorld(DISP_DisplayContext* context, WOR_World* world);

// Test control: calls of the module functions above since the program started.
struct TEX_StandInCounts
{
    int initTables;
    int freeTables;
};
const TEX_StandInCounts& TEX_StandInGetCounts();
