// The textures a world uses: one byte per texture-table entry, 1 where an object of the world (through
// its graphic object and material, its bones and its modifiers) or a type-6 render record uses it.
#pragma once

#include <cstdint>

struct DISP_DisplayContext;
struct WOR_World;

// A new zeroed map of count bytes from the default engine allocator, marked for the world (none for a
// null world); the caller frees it.
std::uint8_t* DISP_CollectWorldTextures(DISP_DisplayContext* context, std::int32_t count, WOR_World* world);
