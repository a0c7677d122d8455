/*
 * Keeps two fixed-size tables, of textures and of palettes, whose entries are addressed by slot
 * index, shared by key and counted by references held in the low bits of their state. A shared
 * entry waits on its table's pending list until it is marked created, and private entries never
 * join that list. Linking a palette or a base texture to a texture takes a reference, which the
 * texture gives back when it is freed itself. TEX_InitTables must run before entries can be added.
 */
#include "engine/display/texture.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/memlist.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/texanimation.h"
#include "engine/display/texdescriptor.h"
#include "engine/display/texpalette.h"

#include <cstring>

namespace
{
// One table of entries of type T: the entries, their capacity, the number in use, the lowest slot that
// may be free and the pending list.
template <class T> struct Table
{
    T* entries;
    std::int32_t capacity;
    std::int32_t inUse;
    // No free slot lies below this one; it equals the capacity when the table is full.
    std::int32_t nextFree;
    // Holds pointers into entries, so the array must not move while anything is pending.
    MEM_List pending;
};

Table<TEX_Texture> g_textures{};
Table<TEX_Palette> g_palettes{};
// Set when a shared texture is requested; it stays set until TEX_ClearPassPending or
// TEX_FreeTables.
bool g_passPending = false;

template <class T> bool InUse(const T& entry)
{
    return (entry.state & TEX_STATE_IN_USE) != 0;
}

// Zeroed memory means that no slot is in use. The old array is overwritten without being freed, so
// Free has to come first.
template <class T> void Init(Table<T>& table, std::int32_t capacity)
{
    const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(capacity);
    table.entries = static_cast<T*>(MEM_GetDefaultAllocator()->MallocOrThrow(bytes));
    std::memset(table.entries, 0, bytes);
    table.capacity = capacity;
    table.inUse = 0;
    table.nextFree = 0;
    MEM_List_Init(&table.pending, TEX_CompareKeys);
}

// The pending list goes first because it refers to the entries. The emptied table has capacity 0,
// so later lookups find nothing and Add returns -1.
template <class T> void Free(Table<T>& table)
{
    MEM_List_Clear(&table.pending);
    MEM_Free(table.entries);
    table = {};
}

template <class T> T* Get(Table<T>& table, std::int32_t index)
{
    if (index < 0 || index >= table.capacity)
    {
        return nullptr;
    }
    // Add stores the slot number as the entry's index, so this direct hit is the normal case. The
    // scan below runs when the slot is free or holds another index.
    T& slot = table.entries[index];
    if (InUse(slot) && slot.index == index)
    {
        return &slot;
    }
    for (std::int32_t i = 0; i < table.capacity; ++i)
    {
        if (InUse(table.entries[i]) && table.entries[i].index == index)
        {
            return &table.entries[i];
        }
    }
    return nullptr;
}

// Scans from slot 0, so the lowest slot wins if several entries carry the same key.
template <class T> T* Find(Table<T>& table, std::uint32_t key)
{
    for (std::int32_t i = 0; i < table.capacity; ++i)
    {
        if (InUse(table.entries[i]) && table.entries[i].key == key)
        {
            return &table.entries[i];
        }
    }
    return nullptr;
}

// A null cursor starts the walk. The next step reads the cursor's node, so the entry last returned
// must still be on the list at that time; fetch the following one before marking it created.
template <class T> T* NextPending(Table<T>& table, MEM_ListNode** cursor)
{
    MEM_ListNode* node = *cursor ? (*cursor)->next : table.pending.head;
    if (!node)
    {
        return nullptr;
    }
    *cursor = node;
    return static_cast<T*>(node->data);
}

template <class T>
std::int32_t Add(Table<T>& table, std::uint32_t key, bool isPrivate, const char* function, const char* what)
{
    // This key stands for no texture or palette and takes no slot.
    if (key == 0xFFFFFFFF)
    {
        return -1;
    }
    // A shared key that is already present returns its slot without adding a reference. A private
    // request skips the search and gets a slot of its own.
    if (!isPrivate)
    {
        if (T* existing = Find(table, key))
        {
            return existing->index;
        }
    }
    std::int32_t slot = table.nextFree;
    while (slot < table.capacity && InUse(table.entries[slot]))
    {
        ++slot;
    }
    if (slot >= table.capacity)
    {
        // The table never grows: -1 already means "none" to every caller.
        if (table.capacity > 0)
        {
            DISP_LogPrintf("%s: the %s table is full (%d entries), key %08X not added\n", function, what,
                           table.capacity, key);
        }
        return -1;
    }
    ++table.inUse;
    table.nextFree = slot + 1;
    // Moves the hint over used slots: after taking slot 2 with 3 and 4 in use, it becomes 5.
    while (table.nextFree < table.capacity && InUse(table.entries[table.nextFree]))
    {
        ++table.nextFree;
    }
    T& entry = table.entries[slot];
    // Wipes what the slot's former user left. The entry starts with a reference count of 0, so the
    // caller has to add a reference before a release can free it.
    entry = {};
    entry.key = key;
    // The index is kept in 16 signed bits, which limits the capacity a table may have.
    entry.index = static_cast<std::int16_t>(slot);
    entry.state = TEX_STATE_IN_USE;
    if (!isPrivate)
    {
        MEM_List_Insert(&table.pending, &entry);
    }
    return slot;
}

// A released slot may be the lowest free one.
template <class T> void LowerHint(Table<T>& table, const T& entry)
{
    if (entry.index < table.nextFree)
    {
        table.nextFree = entry.index;
    }
}

// An index without an entry is ignored. Only the created bit takes the entry off the pending list;
// a loaded one stays there.
template <class T> void SetState(Table<T>& table, std::int32_t index, std::uint32_t bit)
{
    if (T* entry = Get(table, index))
    {
        entry->state |= bit;
        if (bit == TEX_STATE_CREATED)
        {
            MEM_List_Remove(&table.pending, entry);
        }
    }
}
} // namespace

// Reads the first four bytes of both entries, so the key must remain the first member of
// TEX_Texture and TEX_Palette. It never returns 0: equal keys give 1.
int TEX_CompareKeys(const void* a, const void* b)
{
    std::uint32_t keyA;
    std::uint32_t keyB;
    std::memcpy(&keyA, a, 4);
    std::memcpy(&keyB, b, 4);
    return keyA < keyB ? -1 : 1;
}

void TEX_InitTables()
{
    // Frees the tables of an earlier call; on empty tables this does nothing harmful.
    TEX_FreeTables();
    Init(g_textures, TEX_TEXTURE_CAPACITY);
    Init(g_palettes, TEX_PALETTE_CAPACITY);
}

void TEX_FreeTables()
{
    // The colour arrays belong to the palette entries, so they must go before the table that
    // points to them. The driver is not told to unload anything here.
    for (std::int32_t i = 0; i < g_palettes.capacity; ++i)
    {
        if (InUse(g_palettes.entries[i]))
        {
            MEM_Free(g_palettes.entries[i].colours);
        }
    }
    Free(g_textures);
    Free(g_palettes);
    g_passPending = false;
    TEX_FreeDescriptors();
}

TEX_Texture* TEX_GetTexture(std::int32_t index)
{
    return Get(g_textures, index);
}

TEX_Palette* TEX_GetPalette(std::int32_t index)
{
    return Get(g_palettes, index);
}

TEX_Texture* TEX_FindTexture(std::uint32_t key)
{
    return Find(g_textures, key);
}

TEX_Palette* TEX_FindPalette(std::uint32_t key)
{
    return Find(g_palettes, key);
}

// The cursor is the next slot to look at and starts at 0. With textures in slots 0 and 3 it
// becomes 1, then 4, and then the capacity together with a null result.
TEX_Texture* TEX_NextTexture(std::uint16_t* cursor)
{
    for (std::int32_t i = *cursor; i < g_textures.capacity; ++i)
    {
        if (InUse(g_textures.entries[i]))
        {
            *cursor = static_cast<std::uint16_t>(i + 1);
            return &g_textures.entries[i];
        }
    }
    *cursor = static_cast<std::uint16_t>(g_textures.capacity);
    return nullptr;
}

TEX_Texture* TEX_NextPendingTexture(MEM_ListNode** cursor)
{
    return NextPending(g_textures, cursor);
}

TEX_Palette* TEX_NextPendingPalette(MEM_ListNode** cursor)
{
    return NextPending(g_palettes, cursor);
}

std::int32_t TEX_AddTexture(std::uint32_t key, bool isPrivate)
{
    if (!isPrivate && key != 0xFFFFFFFF)
    {
        // Set before the table is searched, so asking for a texture that is already present also
        // marks the pass as pending.
        g_passPending = true;
    }
    return Add(g_textures, key, isPrivate, "TEX_AddTexture", "texture");
}

std::int32_t TEX_AddPalette(std::uint32_t key, bool isPrivate)
{
    return Add(g_palettes, key, isPrivate, "TEX_AddPalette", "palette");
}

void TEX_AddRef(std::int32_t index)
{
    if (TEX_Texture* texture = TEX_GetTexture(index))
    {
        // Only the count bits are replaced, so a full count wraps to 0 without spilling into the
        // flags above it.
        texture->state = (texture->state & ~TEX_STATE_COUNT) | ((texture->state + 1) & TEX_STATE_COUNT);
    }
}

// Does nothing unless both entries exist. The reference taken on the palette is given back by
// TEX_ReleaseTexture, provided the texture has its palettised flag.
void TEX_SetPalette(std::int32_t texture, std::int32_t palette)
{
    TEX_Texture* entry = TEX_GetTexture(texture);
    TEX_Palette* colours = TEX_GetPalette(palette);
    if (entry && colours)
    {
        entry->wordA = static_cast<std::int16_t>(palette);
        colours->state = (colours->state & ~TEX_STATE_COUNT) | ((colours->state + 1) & TEX_STATE_COUNT);
    }
}

// Returns the base, or null if either texture is missing. A texture may be its own base and then
// holds a reference on itself.
TEX_Texture* TEX_SetBaseTexture(std::int32_t a, std::int32_t b)
{
    TEX_Texture* texture = TEX_GetTexture(a);
    TEX_Texture* base = TEX_GetTexture(b);
    if (!texture || !base)
    {
        return nullptr;
    }
    texture->wordB = static_cast<std::int16_t>(b);
    TEX_AddRef(b);
    return base;
}

void TEX_ReleaseTexture(std::int32_t index)
{
    TEX_Texture* texture = TEX_GetTexture(index);
    // An entry that never received a reference is left alone, and the decrement below cannot
    // borrow from the flag bits.
    if (!texture || (texture->state & TEX_STATE_COUNT) == 0)
    {
        return;
    }
    --texture->state;
    const std::uint32_t count = texture->state & TEX_STATE_COUNT;
    const bool palettised = (texture->kindFlags & TEX_KIND_PALETTISED) != 0;
    // A texture that is its own base holds a reference on itself: the user's last one frees it.
    const bool ownBase = palettised && texture->wordB == texture->index;
    // A texture that is its own base and has one user counts 2; the user's release leaves 1, which
    // is only its own reference, so freeing goes ahead.
    if (count != 0 && !(count == 1 && ownBase))
    {
        return;
    }
    LowerHint(g_textures, *texture);
    if (DISP_CurrentContext && (texture->state & TEX_STATE_CREATED))
    {
        DISP_CurrentContext->driver.v_UnloadTexture(DISP_CurrentContext, index);
    }
    else if (!(texture->state & TEX_STATE_CREATED))
    {
        MEM_List_Remove(&g_textures.pending, texture);
    }
    // Cleared before the base is released, so that a texture that is its own base is not unloaded
    // from the driver a second time.
    texture->state &= ~TEX_STATE_CREATED;
    if (texture->kindFlags & TEX_KIND_ANIMATED)
    {
        TEX_ReleaseAnimation(texture->index);
    }
    if (palettised)
    {
        TEX_ReleasePalette(texture->wordA);
        // Must be cleared before the next call: for a texture that is its own base, the inner
        // release would otherwise release the palette again.
        texture->kindFlags &= ~TEX_KIND_PALETTISED;
        TEX_ReleaseTexture(texture->wordB);
        if (ownBase && count == 1)
        {
            // The inner release took the own reference and has already counted the slot free; the step
            // below does so again.
            ++g_textures.inUse;
        }
    }
    --g_textures.inUse;
    texture->state &= ~TEX_STATE_IN_USE;
}

void TEX_ReleasePalette(std::int32_t index)
{
    TEX_Palette* palette = TEX_GetPalette(index);
    if (!palette || (palette->state & TEX_STATE_COUNT) == 0)
    {
        return;
    }
    --palette->state;
    if ((palette->state & TEX_STATE_COUNT) != 0)
    {
        return;
    }
    LowerHint(g_palettes, *palette);
    if (DISP_CurrentContext && (palette->state & TEX_STATE_CREATED))
    {
        DISP_CurrentContext->driver.v_UnloadPalette(DISP_CurrentContext, index);
    }
    // Only colours the palette keeps for itself are freed with it.
    if (palette->flags & TEX_PALETTE_KEEPS_DATA)
    {
        MEM_Free(palette->colours);
        palette->colours = nullptr;
    }
    if (!(palette->state & TEX_STATE_CREATED))
    {
        MEM_List_Remove(&g_palettes.pending, palette);
    }
    palette->state &= ~TEX_STATE_IN_USE;
    --g_palettes.inUse;
}

// Gives a palettised texture a private twin with its own palette and base entry, so its colours
// can differ from the source's. If a copy cannot be made, the source's own index is returned, and
// the caller can tell by comparing. The copy has no reference yet, while its palette and base have
// one each.
std::int32_t TEX_DuplicatePalettized(std::int32_t index)
{
    const TEX_Texture* source = TEX_GetTexture(index);
    // Two texture slots and one palette slot must be available, so the adds below cannot return
    // -1. With a capacity of 100, a copy is refused from 98 textures in use.
    if (!source || !(source->kindFlags & TEX_KIND_PALETTISED) || g_textures.inUse + 2 >= g_textures.capacity ||
        g_palettes.inUse + 1 >= g_palettes.capacity)
    {
        return index;
    }
    // A source without its palette has nothing to copy.
    const std::int32_t sourcePalette = source->wordA;
    if (!TEX_GetPalette(sourcePalette))
    {
        return index;
    }
    const std::uint32_t key = source->key;
    const std::uint16_t kindFlags = source->kindFlags;
    const std::int32_t sourceBase = source->wordB;
    const std::int32_t copy = TEX_AddTexture(key, true);
    const std::int32_t base = TEX_AddTexture(key, true);
    const std::int32_t palette = TEX_AddPalette(TEX_GetPalette(sourcePalette)->key, true);
    TEX_GetTexture(copy)->kindFlags = kindFlags | TEX_KIND_PRIVATE;
    // The base is not palettised, so releasing it does not lead on to another palette or base.
    TEX_GetTexture(base)->kindFlags = TEX_KIND_PRIVATE;
    TEX_SetPalette(copy, palette);
    TEX_SetBaseTexture(copy, base);
    const TEX_Palette* from = TEX_GetPalette(sourcePalette);
    TEX_Palette* to = TEX_GetPalette(palette);
    to->flags = from->flags;
    // The colours are copied into a new array, so that each palette frees its own.
    if (from->colours)
    {
        const std::uint32_t size = TEX_PaletteDataSize(from);
        to->colours = static_cast<std::uint32_t*>(MEM_GetDefaultAllocator()->MallocOrThrow(size));
        std::memcpy(to->colours, from->colours, size);
    }
    if (DISP_DisplayContext* context = DISP_CurrentContext)
    {
        // The palette is handed to the driver before the texture that is to use it.
        context->driver.l_LoadPalette(context, to, palette);
        context->driver.v_SetTexturePalette(context, copy, static_cast<std::uint32_t>(base), palette, sourceBase);
    }
    // The palette and the new base are marked as created here, while the copy itself is not.
    TEX_MarkPaletteCreated(palette);
    TEX_MarkCreated(base);
    return copy;
}

void TEX_MarkLoaded(std::int32_t index)
{
    // Loaded alone does not end the wait: the entry stays on the pending list until
    // TEX_MarkCreated.
    SetState(g_textures, index, TEX_STATE_LOADED);
}

void TEX_MarkPaletteLoaded(std::int32_t index)
{
    SetState(g_palettes, index, TEX_STATE_LOADED);
}

void TEX_MarkCreated(std::int32_t index)
{
    SetState(g_textures, index, TEX_STATE_CREATED);
}

void TEX_MarkPaletteCreated(std::int32_t index)
{
    SetState(g_palettes, index, TEX_STATE_CREATED);
}

bool TEX_IsPassPending()
{
    return g_passPending;
}

void TEX_ClearPassPending()
{
    g_passPending = false;
}

std::int32_t TEX_GetCapacity()
{
    // The fixed limit, returned even before TEX_InitTables has run.
    return TEX_TEXTURE_CAPACITY;
}

std::int32_t TEX_GetPaletteCapacity()
{
    return TEX_PALETTE_CAPACITY;
}

std::int32_t TEX_TexturesInUse()
{
    return g_textures.inUse;
}

std::int32_t TEX_PalettesInUse()
{
    return g_palettes.inUse;
}
