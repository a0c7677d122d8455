// Texture users: textures bound by archive key to the objects that show them (a texture filled at run
// time, say). One entry per key, in insertion order, keeps its texture alive while its use count is above
// 0; the objects whose visual holds one are drawn again by the later-draw list.
#pragma once

#include <cstdint>

struct DISP_TextureUser
{
    std::uint32_t key;
    std::int16_t texture; // index in the texture table, -1 for none
    std::uint16_t useCount;
    DISP_TextureUser* next;
};

// The entry of the key. Found: with addReference its count rises and, unless withoutTexture, its texture
// gains a reference. Not found: null unless create; else a new entry with count 1 (0 withoutTexture) and,
// unless withoutTexture, the key's texture added with one reference.
DISP_TextureUser* DISP_TextureUser_Get(std::uint32_t key, bool create, bool addReference, bool withoutTexture);
// One more use of the entry and of its texture (Get's found path); nothing for null.
void DISP_TextureUser_AddUse(DISP_TextureUser* entry);
// Count - 1 and one reference of the texture given back; at 0 the entry is unlinked and freed. An entry
// whose count is already 0 (made without texture, never referenced) is left alone.
void DISP_TextureUser_Release(DISP_TextureUser* entry);
// Sets map[texture] = 1 for every entry whose texture lies inside the map's count bytes.
void DISP_TextureUser_MarkUsed(std::uint8_t* map, std::int32_t count);
