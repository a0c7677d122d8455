/*
 * Creates, finds and destroys the effects kept in a world's linked lists. Fixed ids below 1024
 * live in a list sorted by falling id; ranged ids are taken from a running counter, with a bitmap
 * per list telling which are live. Creation picks the id first, then runs the kind's create step,
 * then links the node. Removal unlinks the node, clears its bit and tells a running pass before
 * anything is freed. GFX_Current remembers the effect last created or found and must be cleared
 * before that effect's memory goes.
 */
#include "engine/gfx/effect.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/display/material.h"
#include "engine/gfx/effectinternal.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/glow.h"
#include "engine/gfx/sharedgeometry.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{
// The lifetime of a new effect: no frame time changes it.
constexpr std::uint32_t kEndlessBits = 0x7F7FFFF8;
// Every bitmap starts at the first automatic id: fixed ids are never marked.
constexpr std::uint32_t kBitmapBase = GFX_FIRST_AUTOMATIC_ID;
// One past the largest 16-bit id.
constexpr std::uint32_t kIdEnd = 0x10000;
constexpr std::uint32_t kAutomaticBits = GFX_FIRST_HIGH_ID - kBitmapBase;
// Counted from 1024, not from the first high id, so one index formula serves both ranges. That
// gives 64512 bits, or 2016 words.
constexpr std::uint32_t kHighBits = kIdEnd - kBitmapBase;
constexpr std::uint32_t kReasonKeepOwners = 20;

// The next id to try in each range. All lists share these counters, so ids advance even when the
// creations go to different lists.
std::uint16_t g_automaticCounter = GFX_FIRST_AUTOMATIC_ID;
std::uint16_t g_highCounter = GFX_FIRST_HIGH_ID;

Allocator* Engine()
{
    return MEM_GetDefaultAllocator();
}

// The bitmap covers the automatic ids or every id from 1024; a fixed id wraps to an index past either.
// Inlined: every link and unlink of a ranged list comes through here.
[[gnu::always_inline]] inline bool BitOf(const GFX_EffectList* list, std::uint16_t id, std::uint32_t* word,
                                         std::uint32_t* mask)
{
    // Id 1100 gives index 76, so word 2 and bit 12. Fixed id 5 wraps to 4294966277, which the
    // range test below rejects.
    const std::uint32_t index = std::uint32_t{id} - kBitmapBase;
    if (!list->inUse || index >= list->inUseBits)
    {
        return false;
    }
    *word = index >> 5;
    *mask = 1u << (index & 31);
    return true;
}

// False also when the list has no bitmap or the id lies outside it.
bool IsLive(const GFX_EffectList* list, std::uint16_t id)
{
    std::uint32_t word, mask;
    return BitOf(list, id, &word, &mask) && (list->inUse[word] & mask);
}

[[gnu::always_inline]] inline void MarkId(GFX_EffectList* list, std::uint16_t id, bool live)
{
    std::uint32_t word, mask;
    // An id the map doesn't cover is passed over silently, so fixed lists can share the unlink
    // code.
    if (BitOf(list, id, &word, &mask))
    {
        list->inUse[word] = live ? list->inUse[word] | mask : list->inUse[word] & ~mask;
    }
}

void MakeBitmap(GFX_EffectList* list, std::uint32_t bits)
{
    const std::size_t bytes = bits / 8;
    list->inUse = static_cast<std::uint32_t*>(Engine()->MallocOrThrow(bytes));
    std::memset(list->inUse, 0, bytes);
    list->inUseBits = bits;
    // Nodes linked before the map existed are marked now; otherwise their ids would be handed out
    // again.
    for (GFX_Effect* node = list->head; node; node = node->next)
    {
        MarkId(list, node->id, true);
    }
}

// The first bitmap index in [from, to) whose bit is clear; `to` when every one is set. Whole words of
// live ids are passed over at once: a list near its capacity holds long runs of them.
std::uint32_t FirstClearBit(const std::uint32_t* words, std::uint32_t from, std::uint32_t to)
{
    std::uint32_t index = from;
    while (index < to)
    {
        // The shift drops the bits below index and fills with zeros from the top, so zero means
        // that no clear bit is left in this word. With bits 0 to 3 live and index 2, two trailing
        // zeros give index 4.
        const std::uint32_t clear = ~words[index >> 5] >> (index & 31);
        if (clear != 0)
        {
            const std::uint32_t found = index + static_cast<std::uint32_t>(std::countr_zero(clear));
            // The word may reach past the range, so a clear bit found beyond its end counts as
            // none.
            return found < to ? found : to;
        }
        // Moves to the start of the next word: 37 becomes 64.
        index = (index | 31) + 1;
    }
    return to;
}

// The first bitmap index in [from, to) that no live effect holds; ids past the map are never marked, so
// they count as free. `to` when every one is live.
std::uint32_t FirstFree(const GFX_EffectList* list, std::uint32_t from, std::uint32_t to)
{
    // The map may end before the range does. When every mapped bit is set, the result is the first
    // index past the map, which is below `to` and therefore free.
    const std::uint32_t mapped = list->inUse ? std::min(to, list->inUseBits) : 0;
    return from < mapped ? FirstClearBit(list->inUse, from, mapped) : from;
}

// The bitmap index of the first id at or after the counter that no live effect of the range holds,
// wrapping once to the range's start; -1 when all are live.
std::int64_t SearchFreeIndex(const GFX_EffectList* list, std::uint16_t counter, std::uint32_t first, std::uint32_t end)
{
    // A counter outside the range restarts at its first id. This is how the high counter recovers
    // after id 65535, when it has wrapped to 0.
    const std::uint32_t from = counter < first || counter >= end ? first : counter;
    const std::uint32_t start = from - kBitmapBase;
    std::uint32_t found = FirstFree(list, start, end - kBitmapBase);
    if (found == end - kBitmapBase)
    {
        // The second leg covers only what the first skipped. If the search began at the range's
        // start, this leg is empty and returns start at once, meaning full.
        found = FirstFree(list, first - kBitmapBase, start);
        if (found == start)
        {
            return -1;
        }
    }
    return found;
}

// SearchFreeIndex, answered inline when the counter's own id is free: scripts delete what they made.
[[gnu::always_inline]] inline std::int64_t NextFreeIndex(const GFX_EffectList* list, std::uint16_t counter,
                                                         std::uint32_t first, std::uint32_t end)
{
    // The bitmap must exist by now, as it is read without a null test; CreateRanged makes it
    // first.
    const std::uint32_t index = std::uint32_t{counter} - kBitmapBase;
    if (counter >= first && counter < end && index < list->inUseBits &&
        !(list->inUse[index >> 5] & (1u << (index & 31))))
    {
        return index;
    }
    return SearchFreeIndex(list, counter, first, end);
}

// Null covers both a refused kind and a create step that gave nothing; creators turn either into
// -1 before making a node.
void* CreateData(int kind, bool withId, OBJ_GameObject* owner)
{
    const GFX_KindRow* row = GFX_GetKindRow(kind);
    if (!row || !row->create || row->creators == GFX_Creators::None ||
        (row->creators == GFX_Creators::FixedOnly && !withId))
    {
        return nullptr;
    }
    return row->create(owner);
}

GFX_Effect* NewNode(int kind, std::uint16_t id, void* data, OBJ_GameObject* owner)
{
    auto* node = static_cast<GFX_Effect*>(Engine()->MallocOrThrow(sizeof(GFX_Effect)));
    node->kind = static_cast<std::int8_t>(kind);
    // Read without a range check: the kind has already passed CreateData.
    node->flags = GFX_KindTable[kind].creationFlags;
    node->id = id;
    node->data = data;
    node->material = nullptr;
    node->owner = owner;
    node->next = nullptr;
    // The bits are copied because an assignment would convert the integer's value. As a 32-bit
    // float they lie just under the largest finite number, where neighbours are 2^104 apart, so
    // subtracting a frame time rounds back to the same value.
    std::memcpy(&node->lifetime, &kEndlessBits, sizeof node->lifetime);
    return node;
}

// Inlined into the two ranged creators, so that each gets its range as constants.
[[gnu::always_inline]] inline std::int32_t CreateRanged(GFX_EffectList* list, int kind, OBJ_GameObject* owner,
                                                        std::uint16_t& counter, std::uint32_t first, std::uint32_t end,
                                                        std::uint32_t bits)
{
    if (!list || !GFX_EnsureSharedGeometry())
    {
        return -1;
    }
    // The first ranged creation fixes the map's size for this list. A later id beyond it is still
    // linked, but has no bit.
    if (!list->inUse)
    {
        MakeBitmap(list, bits);
    }
    // Checked before the kind's create step, so that a full range creates nothing.
    const std::int64_t found = NextFreeIndex(list, counter, first, end);
    if (found < 0)
    {
        return -1;
    }
    // If this fails, neither the counter nor the bitmap has changed, so the id stays available.
    void* data = CreateData(kind, false, owner);
    if (!data)
    {
        return -1;
    }
    const auto index = static_cast<std::uint32_t>(found);
    const auto id = static_cast<std::uint16_t>(index + kBitmapBase);
    // After id 65535 this becomes 0, which the next search takes as outside the range.
    counter = static_cast<std::uint16_t>(id + 1);
    GFX_Effect* node = NewNode(kind, id, data, owner);
    // Ranged lists have the newest effect first; uniqueness comes from the bitmap, not from list
    // order.
    node->next = list->head;
    list->head = node;
    // The id's bit is the index found, when the map covers it.
    if (index < list->inUseBits)
    {
        list->inUse[index >> 5] |= 1u << (index & 31);
    }
    GFX_Current = {node, list, nullptr};
    return id;
}

// The link that holds the first node with the id; null when none does.
GFX_Effect** LinkOf(GFX_EffectList* list, std::uint16_t id)
{
    // Returning the link rather than the node lets a caller unlink by one write, whether the link
    // is the list's head or another node's next.
    for (GFX_Effect** link = &list->head; *link; link = &(*link)->next)
    {
        if ((*link)->id == id)
        {
            return link;
        }
    }
    return nullptr;
}

// Frees the kind data and the node. MEM_Free hands each block straight to the allocator that owns it.
[[gnu::always_inline]] inline void FreeNode(GFX_Effect* effect)
{
    // The order matters: the release step still needs the node and its data, the data block goes
    // next, and the node goes last because its fields are read until then.
    if (effect->data)
    {
        // A node's kind is always 0-27: create refuses any other.
        if (const auto release = GFX_KindTable[effect->kind].release)
        {
            release(effect, effect->data);
        }
        MEM_Free(effect->data);
    }
    if (effect->material)
    {
        DISP_ReleaseGraphicObject(effect->material);
    }
    MEM_Free(effect);
}

// Takes the node out of its list and unmarks its id; the caller frees it.
[[gnu::always_inline]] inline GFX_Effect* Unlink(GFX_EffectList* list, GFX_Effect** link)
{
    GFX_Effect* node = *link;
    *link = node->next;
    MarkId(list, node->id, false);
    // Must run while the node is still allocated: a walk about to visit it is moved on to its next
    // pointer.
    GFX_NoteUnlinked(node);
    return node;
}

void UnlinkAndDestroy(GFX_EffectList* list, GFX_Effect** link)
{
    GFX_DestroyEffect(Unlink(list, link));
}

void ForgetInList(GFX_EffectList* list, const OBJ_GameObject* object)
{
    // Visits every node, not just those the object owns, because a kind's data may refer to an
    // object that isn't the effect's owner.
    for (GFX_Effect* node = list->head; node; node = node->next)
    {
        if (node->owner == object)
        {
            node->owner = nullptr;
        }
        const GFX_KindRow* row = GFX_GetKindRow(node->kind);
        if (row && row->forget && node->data)
        {
            row->forget(node->data, object);
        }
    }
}

// With reason 20 an effect stays if it has an owner whose OBJ_SF_ACTIVATION_BLOCKED flag is clear.
// Effects without an owner go, and any other reason keeps nothing.
bool Kept(const GFX_Effect* node, std::uint32_t reason)
{
    return reason == kReasonKeepOwners && node->owner && !(node->owner->secondFlags & OBJ_SF_ACTIVATION_BLOCKED);
}

} // namespace

GFX_CurrentEffectState GFX_Current = {};

// On true the effect stays linked and allocated, so the caller must not free it.
bool GFX_StartGlowFadeOut(GFX_Effect* effect)
{
    if (effect->kind != 4 || !effect->data)
    {
        return false;
    }
    auto* glow = static_cast<GFX_Glow*>(effect->data);
    if (!(glow->glowFlags & GFX_GLOW_FADE_ON_DELETE))
    {
        return false;
    }
    glow->glowFlags |= GFX_GLOW_REMOVE_AT_ZERO;
    glow->deletionMarker = -1;
    return true;
}

void GFX_SetCurrentEffect(GFX_Effect* effect, GFX_EffectList* list)
{
    GFX_Current = {effect, list, nullptr};
}

std::uint16_t& GFX_AutomaticCounter()
{
    return g_automaticCounter;
}

std::uint16_t& GFX_HighCounter()
{
    return g_highCounter;
}

GFX_EffectList* GFX_ListForId(WOR_World* world, std::int32_t id)
{
    return world ? &world->effectLists[GFX_ListIndexForId(id)] : nullptr;
}

std::int32_t GFX_CreateEffect(GFX_EffectList* list, int kind, OBJ_GameObject* owner)
{
    return CreateRanged(list, kind, owner, g_automaticCounter, GFX_FIRST_AUTOMATIC_ID, GFX_FIRST_HIGH_ID,
                        kAutomaticBits);
}

std::int32_t GFX_CreateEffectHighId(GFX_EffectList* list, int kind, OBJ_GameObject* owner)
{
    return CreateRanged(list, kind, owner, g_highCounter, GFX_FIRST_HIGH_ID, kIdEnd, kHighBits);
}

// Creates an effect under a caller-chosen id, or gives -1 if the id is taken, is 1024 or above, or
// the kind can't be created.
std::int32_t GFX_CreateEffectWithId(GFX_EffectList* list, int kind, std::int32_t id, OBJ_GameObject* owner)
{
    if (!list || !GFX_EnsureSharedGeometry())
    {
        return -1;
    }
    // Only the low 16 bits count: 65541 means id 5.
    const std::uint16_t low = static_cast<std::uint16_t>(id);
    if (low >= GFX_FIRST_AUTOMATIC_ID)
    {
        return -1;
    }
    GFX_Effect** link = &list->head;
    // Ids fall along the list, so the walk can stop at the first smaller one. With 9, 5, 2 in the
    // list, id 4 stops at 2 and is linked after 5. A duplicate is caught before the create step
    // runs.
    while (*link && (*link)->id >= low)
    {
        if ((*link)->id == low)
        {
            return -1;
        }
        link = &(*link)->next;
    }
    void* data = CreateData(kind, true, owner);
    if (!data)
    {
        return -1;
    }
    GFX_Effect* node = NewNode(kind, low, data, owner);
    node->next = *link;
    *link = node;
    GFX_Current = {node, list, nullptr};
    return low;
}

GFX_Effect* GFX_FindEffectByWalk(GFX_EffectList* list, std::uint16_t id)
{
    if (!list)
    {
        return nullptr;
    }
    GFX_Effect** link = LinkOf(list, id);
    // A miss clears the current effect too, while a null list above leaves it as it was.
    GFX_Current = link ? GFX_CurrentEffectState{*link, list, nullptr} : GFX_CurrentEffectState{};
    return GFX_Current.effect;
}

// The same search as GFX_FindEffectByWalk, but it leaves GFX_Current alone.
GFX_Effect* GFX_WalkEffectList(const GFX_EffectList* list, std::uint16_t id)
{
    if (!list)
    {
        return nullptr;
    }
    for (GFX_Effect* node = list->head; node; node = node->next)
    {
        if (node->id == id)
        {
            return node;
        }
    }
    return nullptr;
}

// Removes at once, without a glow's fade-out. The current effect is cleared even when no node has
// the id.
void GFX_RemoveEffectById(GFX_EffectList* list, std::int32_t id)
{
    GFX_Current = {};
    if (!list)
    {
        return;
    }
    if (GFX_Effect** link = LinkOf(list, static_cast<std::uint16_t>(id)))
    {
        UnlinkAndDestroy(list, link);
    }
}

// Answers 1 when the effect lives on to fade out, and 0 otherwise. The node is looked up again by
// its id, so it must belong to the list passed in.
int GFX_DeleteEffect(GFX_EffectList* list, GFX_Effect* effect)
{
    if (!effect)
    {
        return 0;
    }
    if (GFX_StartGlowFadeOut(effect))
    {
        return 1;
    }
    GFX_RemoveEffectById(list, effect->id);
    return 0;
}

int GFX_DeleteEffectWithId(GFX_EffectList* list, std::int32_t id)
{
    GFX_Effect** link = list ? LinkOf(list, static_cast<std::uint16_t>(id)) : nullptr;
    if (!link)
    {
        return 0;
    }
    if (GFX_StartGlowFadeOut(*link))
    {
        return 1;
    }
    // Cleared before freeing, so FreeNode can be called directly without GFX_DestroyEffect's test.
    // A miss or a started fade-out leaves the current effect unchanged.
    GFX_Current = {};
    FreeNode(Unlink(list, link));
    return 0;
}

// Frees without unlinking, so the node must already be out of its list.
void GFX_DestroyEffect(GFX_Effect* effect)
{
    if (!effect)
    {
        return;
    }
    if (GFX_Current.effect == effect)
    {
        GFX_Current = {};
    }
    FreeNode(effect);
}

void GFX_DestroyAllEffects(GFX_EffectList* list, std::uint32_t reason)
{
    if (!list)
    {
        return;
    }
    GFX_Effect** link = &list->head;
    while (GFX_Effect* node = *link)
    {
        if (Kept(node, reason))
        {
            link = &node->next;
            continue;
        }
        // The link isn't advanced here: unlinking has already stored the following node in it.
        UnlinkAndDestroy(list, link);
    }
    if (GFX_Current.list == list && !GFX_Current.effect)
    {
        GFX_Current.list = nullptr;
    }
}

void GFX_DestroyWorldEffects(WOR_World* world)
{
    for (GFX_EffectList& list : world->effectLists)
    {
        GFX_DestroyAllEffects(&list, 0);
        // With the pointer and size reset, a later ranged creation builds a new map.
        if (list.inUse)
        {
            Engine()->Free(list.inUse);
            list.inUse = nullptr;
            list.inUseBits = 0;
        }
        if (GFX_Current.list == &list)
        {
            GFX_Current = {};
        }
    }
}

void GFX_SetEffectMaterial(GFX_EffectList* list, std::int32_t id, DISP_GraphicObject* material)
{
    GFX_Effect* effect = GFX_FindEffect(list, id);
    if (!effect || effect->material == material)
    {
        return;
    }
    // The node holds its own reference to the material, which FreeNode gives up.
    DISP_RetainGraphicObject(material);
    DISP_ReleaseGraphicObject(effect->material);
    effect->material = material;
}

void GFX_ForgetObject(const OBJ_GameObject* object)
{
    if (!object)
    {
        return;
    }
    auto forgetWorld = [object](WOR_World* world)
    {
        for (GFX_EffectList& list : world->effectLists)
        {
            ForgetInList(&list, object);
        }
    };
    ENG_ForEachLoadedWorld([&](WOR_World* world, std::uint32_t) { forgetWorld(world); });
    // The current world is visited separately in case it isn't among the loaded ones. If it is,
    // its effects are visited twice, so a kind's forget step must accept the same object again.
    if (WOR_CurrentWorld)
    {
        forgetWorld(WOR_CurrentWorld);
    }
}

// Checks a list against its rules: a fixed list must fall strictly and stay below 1024, and a
// ranged list must match its bitmap exactly.
bool GFX_CheckEffectList(const GFX_EffectList* list, int which)
{
    std::uint32_t count = 0;
    // Above any 16-bit id, so the first node passes the order test.
    std::int32_t previous = 0x10000;
    for (const GFX_Effect* node = list->head; node; node = node->next)
    {
        ++count;
        if (which == GFX_LIST_FIXED)
        {
            if (node->id >= previous || node->id >= GFX_FIRST_AUTOMATIC_ID)
            {
                return false;
            }
            previous = node->id;
        }
        else if (!IsLive(list, node->id))
        {
            return false;
        }
    }
    if (which == GFX_LIST_FIXED || !list->inUse)
    {
        return which == GFX_LIST_FIXED || count == 0;
    }
    const std::uint32_t words = list->inUseBits / 32;
    std::uint32_t marked = 0;
    for (std::uint32_t i = 0; i < words; ++i)
    {
        marked += static_cast<std::uint32_t>(std::popcount(list->inUse[i]));
    }
    // Every node was found marked above, so equal totals rule out both bits without a node and two
    // nodes sharing an id: such a pair counts 2 against one bit.
    return marked == count;
}
