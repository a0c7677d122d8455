// stand-in: the display layer's texture table, descriptors and dynamic-texture generators are not built
// yet: the table holds only the entries the stand-in is given and loads nothing; the module start-up, the
// world attach and the dynamic textures only count their calls; no descriptor or generator state is made.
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
    std::uint32_t state = 0;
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
// Replaces the stand-in's table (the entries are copied; their index fields are set to their slots).
void TEX_StandInSetTextures(const std::vector<TEX_Texture>& textures);

struct TEX_Palette;
// The palette entry of the index; NULL (no palette table yet).
TEX_Palette* TEX_GetPalette(std::int32_t index);

struct TEX_Descriptor;
// The descriptor of a type-4 block (kept for the program's life); null here.
TEX_Descriptor* TEX_GetDescriptor(std::uint32_t key, const std::uint8_t* block, std::uint32_t length);
// The state that the generator of the id makes from its data for a width x height texture; null here.
void* TEX_InitGenerator(std::uint32_t id, const std::uint8_t* data, std::uint32_t length, std::int32_t width,
                        std::int32_t height);

void TEX_InitTables();
void TEX_FreeTables();
// Registers the generators of the dynamic textures.
void TEX_InitGenerators();
// Called whenever the context's world is detached.
void TEX_CloseDynamicTextures(DISP_DisplayContext* context);
// 0 for a null context; otherwise detaches another attached world (closing its dynamic textures),
// attaches the world and returns 1.
std::int32_t TEX_AttachWorld(DISP_DisplayContext* context, WOR_World* world);

// Test control: calls of the module functions above since the program started.
struct TEX_StandInCounts
{
    int initTables;
    int freeTables;
    int initGenerators;
    int closeDynamicTextures;
};
const TEX_StandInCounts& TEX_StandInGetCounts();
