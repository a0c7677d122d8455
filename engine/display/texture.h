// The texture table (700 entries) and the palette table (150 entries). Textures and palettes are named
// everywhere by their 16-bit index, -1 for none; an entry's index is its slot. Entries are reference
// counted; an entry is made from an archive key as soon as loaded data names the key, and stays on a
// pending list, in ascending key order, until a texture pass creates it on the device.
#pragma once

#include <cstdint>

struct TEX_Texture
{
    std::uint32_t key;
    // Ordinary texture: width and height. Palettised: palette index and base (or fallback) texture index.
    // Descriptor texture: the TEX_Descriptor address, low half in A. Animated: B is the frame shown.
    std::int16_t wordA;
    std::int16_t wordB;
    std::uint16_t kindFlags;
    std::int16_t index;
    std::uint32_t state;
    // Bytes of the created image.
    std::int32_t size;
};

struct TEX_Palette;

inline constexpr std::int32_t TEX_TEXTURE_CAPACITY = 700;
inline constexpr std::int32_t TEX_PALETTE_CAPACITY = 150;

// Kind flags.
inline constexpr std::uint16_t TEX_KIND_DESCRIPTOR = 0x20;
inline constexpr std::uint16_t TEX_KIND_PALETTISED = 0x40;
inline constexpr std::uint16_t TEX_KIND_ANIMATED = 0x80;
inline constexpr std::uint16_t TEX_KIND_PRIVATE = 0x100;

// State bits of textures and palettes.
inline constexpr std::uint32_t TEX_STATE_COUNT = 0x1FFFFFFF;
inline constexpr std::uint32_t TEX_STATE_IN_USE = 0x20000000;
inline constexpr std::uint32_t TEX_STATE_LOADED = 0x40000000;
inline constexpr std::uint32_t TEX_STATE_CREATED = 0x80000000;

void TEX_InitTables();
// Frees both tables (and the colour data of every palette in use) and clears the module state.
void TEX_FreeTables();

// The in-use entry carrying the index; null for -1, an index beyond the table or a free slot.
TEX_Texture* TEX_GetTexture(std::int32_t index);
TEX_Palette* TEX_GetPalette(std::int32_t index);
// The in-use entry of the key in the lowest slot; null when none.
TEX_Texture* TEX_FindTexture(std::uint32_t key);
TEX_Palette* TEX_FindPalette(std::uint32_t key);
// The next in-use texture at or after the cursor, which moves past it; null at the end.
TEX_Texture* TEX_NextTexture(std::uint16_t* cursor);
// The pending entries in ascending key order: a null cursor starts at the head.
struct MEM_ListNode;
TEX_Texture* TEX_NextPendingTexture(MEM_ListNode** cursor);
TEX_Palette* TEX_NextPendingPalette(MEM_ListNode** cursor);

// -1 for key -1 or a full table. Unless private: raises the pass-pending flag, returns the existing
// entry of the key, or makes one and queues it as pending. A private add always makes an entry, which is
// not queued. The caller takes its references (TEX_AddRef).
std::int32_t TEX_AddTexture(std::uint32_t key, bool isPrivate);
// As TEX_AddTexture, without raising the pass-pending flag.
std::int32_t TEX_AddPalette(std::uint32_t key, bool isPrivate);
void TEX_AddRef(std::int32_t index);
// Word A of the texture becomes the palette index and the palette gains a reference.
void TEX_SetPalette(std::int32_t texture, std::int32_t palette);
// Word B of texture a becomes b and b gains a reference; b's entry (null when either is missing).
TEX_Texture* TEX_SetBaseTexture(std::int32_t a, std::int32_t b);
// Drops a reference; the last one unloads the entry from the device (or from the pending list) and frees
// its slot, with the animation of an animated texture and the palette and base of a palettised one.
void TEX_ReleaseTexture(std::int32_t index);
void TEX_ReleasePalette(std::int32_t index);
// A private copy of a palettised texture bound to a private copy of its palette, or the index as given
// when the texture is not palettised or the tables lack room.
std::int32_t TEX_DuplicatePalettized(std::int32_t index);

void TEX_MarkLoaded(std::int32_t index);
void TEX_MarkPaletteLoaded(std::int32_t index);
// Set the created bit and take the entry off its pending list.
void TEX_MarkCreated(std::int32_t index);
void TEX_MarkPaletteCreated(std::int32_t index);

bool TEX_IsPassPending();
void TEX_ClearPassPending();
std::int32_t TEX_GetCapacity();
std::int32_t TEX_GetPaletteCapacity();
// Entries in use.
std::int32_t TEX_TexturesInUse();
std::int32_t TEX_PalettesInUse();
// -1 when the first key is lower, else 1: an equal key goes behind those already listed.
int TEX_CompareKeys(const void* a, const void* b);
