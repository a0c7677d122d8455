// The effects manager: effect nodes in the three id-addressed lists of a world, the kind table that
// dispatches create, render and free by kind number, the per-frame render pass and the removal rules.
#pragma once

#include <array>
#include <cstdint>

struct OBJ_GameObject;
struct DISP_GraphicObject;
struct WOR_World;

struct GFX_Effect
{
    std::int8_t kind;
    std::uint16_t flags;
    std::uint16_t id;
    void* data;                   // owned
    DISP_GraphicObject* material; // a reference is held while set
    OBJ_GameObject* owner;        // not owned; cleared by GFX_ForgetObject
    GFX_Effect* next;
    float lifetime;
};

// A list head with the in-use bitmap of its id range (null until the list's first ranged create).
struct GFX_EffectList
{
    GFX_Effect* head;
    std::uint32_t* inUse;
    std::uint32_t inUseBits;
};

// Effect flag bits.
inline constexpr std::uint16_t GFX_EF_ACTIVE = 0x0001;
inline constexpr std::uint16_t GFX_EF_BLEND_4 = 0x0002;
inline constexpr std::uint16_t GFX_EF_BLEND = 0x0004;
inline constexpr std::uint16_t GFX_EF_REMOVE_WHEN_FINISHED = 0x0008;
inline constexpr std::uint16_t GFX_EF_FINISHED = 0x0080;

// Id ranges: fixed ids below 1024, automatic ids below 2048, high ids up to 65535.
inline constexpr std::uint32_t GFX_FIRST_AUTOMATIC_ID = 1024;
inline constexpr std::uint32_t GFX_FIRST_HIGH_ID = 2048;
inline constexpr int GFX_KIND_COUNT = 28;

// Indices of a world's lists.
inline constexpr int GFX_LIST_AUTOMATIC = 0;
inline constexpr int GFX_LIST_FIXED = 1;
inline constexpr int GFX_LIST_HIGH = 2;

// Which create functions take a kind.
enum class GFX_Creators : std::uint8_t
{
    None,
    All,
    FixedOnly,
};

struct GFX_KindRow
{
    // The zeroed kind data, or null to refuse.
    void* (*create)(OBJ_GameObject* owner);
    // 0 when the effect has finished.
    int (*render)(GFX_Effect* effect, void* data);
    // Releases what the data holds; the manager frees the block itself.
    void (*release)(GFX_Effect* effect, void* data);
    // Clears the data's references to an object being removed.
    void (*forget)(void* data, const OBJ_GameObject* object);
    // The kind's parameter setters: the data, the number, the entry's low bits and the value.
    void (*setFloat)(void* data, std::int32_t number, std::uint16_t low, float value);
    void (*setInt)(void* data, std::int32_t number, std::uint16_t low, std::int32_t value);
    void (*setVector)(void* data, std::int32_t number, std::uint16_t low, const float* value);
    // The end-of-frame step (kinds 4 and 5).
    void (*endFrame)(GFX_Effect* effect, void* data);
    std::uint16_t creationFlags;
    GFX_Creators creators;
    bool resultUsed;
    // The size of the kind's data block.
    std::uint32_t dataSize;
};

// The kind table, read by the inline lookups below; changed only through GFX_SetKindRow.
extern GFX_KindRow GFX_KindTable[GFX_KIND_COUNT];

// The current effect (last found, created or being rendered) and the list it was found in. A script's
// create also notes its world, whose list by the effect's id is that list, so that script calls by id
// match it without working out the list.
struct GFX_CurrentEffectState
{
    GFX_Effect* effect;
    GFX_EffectList* list;
    WOR_World* scriptWorld;
};
extern GFX_CurrentEffectState GFX_Current;

// The row of a kind 0 to 27 (null outside); tests swap rows through GFX_SetKindRow, which returns the
// row it replaced.
inline const GFX_KindRow* GFX_GetKindRow(int kind)
{
    return kind >= 0 && kind < GFX_KIND_COUNT ? &GFX_KindTable[kind] : nullptr;
}
GFX_KindRow GFX_SetKindRow(int kind, const GFX_KindRow& row);

// The list index an id selects by its low 16 bits: fixed, automatic or high. Looked up by block of 1024
// ids, as every call by id starts here.
inline constexpr std::array<std::uint8_t, 64> GFX_ListOfIdBlock = []
{
    std::array<std::uint8_t, 64> lists{};
    lists.fill(GFX_LIST_HIGH);
    lists[0] = GFX_LIST_FIXED;
    lists[1] = GFX_LIST_AUTOMATIC;
    return lists;
}();
static_assert(GFX_FIRST_AUTOMATIC_ID == 1024 && GFX_FIRST_HIGH_ID == 2048);
inline int GFX_ListIndexForId(std::int32_t id)
{
    return GFX_ListOfIdBlock[(static_cast<std::uint32_t>(id) & 0xFFFF) >> 10];
}
// The list of the world that an id selects.
GFX_EffectList* GFX_ListForId(WOR_World* world, std::int32_t id);

std::int32_t GFX_CreateEffect(GFX_EffectList* list, int kind, OBJ_GameObject* owner);
std::int32_t GFX_CreateEffectHighId(GFX_EffectList* list, int kind, OBJ_GameObject* owner);
std::int32_t GFX_CreateEffectWithId(GFX_EffectList* list, int kind, std::int32_t id, OBJ_GameObject* owner);

// Walks the list for the id and makes the node found current; clears the current effect when none is.
GFX_Effect* GFX_FindEffectByWalk(GFX_EffectList* list, std::uint16_t id);
// The current effect when it is the list's node with the id: scripts address the effect they just made.
// The current effect is always set together with a list, so a null list never matches.
inline GFX_Effect* GFX_CurrentEffectFor(const GFX_EffectList* list, std::int32_t id)
{
    GFX_Effect* effect = GFX_Current.effect;
    return effect && GFX_Current.list == list && effect->id == static_cast<std::uint16_t>(id) ? effect : nullptr;
}
inline GFX_Effect* GFX_FindEffect(GFX_EffectList* list, std::int32_t id)
{
    if (GFX_Effect* effect = GFX_CurrentEffectFor(list, id))
    {
        return effect;
    }
    return GFX_FindEffectByWalk(list, static_cast<std::uint16_t>(id));
}
// Leaves the current effect as it is; the current effect answers for its own list without a walk.
GFX_Effect* GFX_WalkEffectList(const GFX_EffectList* list, std::uint16_t id);
inline GFX_Effect* GFX_FindEffectInList(const GFX_EffectList* list, std::int32_t id)
{
    if (GFX_Effect* effect = GFX_CurrentEffectFor(list, id))
    {
        return effect;
    }
    return GFX_WalkEffectList(list, static_cast<std::uint16_t>(id));
}
void GFX_RemoveEffectById(GFX_EffectList* list, std::int32_t id);
// 1 when only a glow's fade-out was started.
int GFX_DeleteEffect(GFX_EffectList* list, GFX_Effect* effect);
// GFX_DeleteEffect of the list's node with the id, found and unlinked in one walk; 0 when there is none.
int GFX_DeleteEffectWithId(GFX_EffectList* list, std::int32_t id);
// Frees the kind data and the node; does not unlink.
void GFX_DestroyEffect(GFX_Effect* effect);
// With reason 20 the effects whose owner stays in the world's active tables are kept.
void GFX_DestroyAllEffects(GFX_EffectList* list, std::uint32_t reason);
// Destroys the three lists of a world and frees their bitmaps (world closing and destruction).
void GFX_DestroyWorldEffects(WOR_World* world);
inline void GFX_ApplyEffectFlag(GFX_Effect* effect, std::int32_t bit, int on)
{
    const std::uint32_t mask = 1u << (static_cast<std::uint32_t>(bit) & 31);
    effect->flags = static_cast<std::uint16_t>(on ? effect->flags | mask : effect->flags & ~mask);
}
inline void GFX_SetEffectFlag(GFX_EffectList* list, std::int32_t id, std::int32_t bit, int on)
{
    if (GFX_Effect* effect = GFX_FindEffect(list, id))
    {
        GFX_ApplyEffectFlag(effect, bit, on);
    }
}
// The effect holds a reference on the material while it is set.
void GFX_SetEffectMaterial(GFX_EffectList* list, std::int32_t id, DISP_GraphicObject* material);

// Modes: 0 automatic list, 1 fixed list in screen space, 2 high list.
void GFX_RenderEffects(GFX_EffectList* list, int mode);
void GFX_EndFrameEffects(GFX_EffectList* list);
void GFX_RefreshMinimapEffects(GFX_EffectList* list);
// Clears every reference the effects of every loaded world hold to the object; destroys nothing.
void GFX_ForgetObject(const OBJ_GameObject* object);

inline GFX_Effect* GFX_CurrentEffect()
{
    return GFX_Current.effect;
}
inline GFX_EffectList* GFX_CurrentEffectList()
{
    return GFX_Current.list;
}
// The list the latest pass walks; null outside a pass.
GFX_EffectList* GFX_CurrentList();
// The next automatic and high ids (process-wide counters).
std::uint16_t& GFX_AutomaticCounter();
std::uint16_t& GFX_HighCounter();

// Debug check: every node's id is marked in the list's bitmap and no other id is; fixed lists are in
// descending order without repeats.
bool GFX_CheckEffectList(const GFX_EffectList* list, int which);

// Hands the display layer its way to the effects (end-of-frame step and the shared geometry).
void GFX_InstallDisplayHooks();
