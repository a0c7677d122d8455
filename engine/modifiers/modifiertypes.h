// stand-in: the object modifier types are not built yet; the table's 48 entries stay empty. A modifier
// node and its type record carry what object creation, copy, removal and re-initialisation call.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct MDF_Modifier;
struct ANI_ChannelList;
struct LOA_Cursor;

// Modifier flag bits.
inline constexpr std::uint32_t MDF_F_SECOND_PASS = 0x1000000;
inline constexpr std::uint32_t MDF_F_SKIPPED = 0x2000000;
inline constexpr std::uint32_t MDF_F_FRAME_OPERATIONS = 0x4000000;
inline constexpr std::uint32_t MDF_F_LIST_A = 0x8000000;

struct MDF_TypeEntry
{
    int id;
    // Each may be null.
    void (*destroy)(MDF_Modifier* modifier);
    void (*reinit)(OBJ_GameObject* object, MDF_Modifier* modifier);
    // Makes the copy's data from the source's.
    void* (*copy)(const MDF_Modifier* source, OBJ_GameObject* copy);
    // The per-frame operations: apply with the object's graphic object, and the pre-frame and
    // post-frame operations of the flagged modifiers.
    void (*apply)(OBJ_GameObject* object, MDF_Modifier* modifier, void* graphicObject);
    void (*preFrame)(OBJ_GameObject* object, MDF_Modifier* modifier);
    void (*postFrame)(OBJ_GameObject* object, MDF_Modifier* modifier);
    // The modifier's object (an animated object or one of its channels) received its channel list.
    void (*attach)(OBJ_GameObject* object, MDF_Modifier* modifier, ANI_ChannelList* list);
};

struct MDF_Modifier
{
    const MDF_TypeEntry* type;
    std::uint32_t flags;
    void* data;
    MDF_Modifier* next;
};

void MDF_RegisterTypes();
// The n-th modifier of the type in the object's list; null when none.
MDF_Modifier* MDF_FindModifier(const OBJ_GameObject* object, int type, int n, std::uint32_t key);
// Rebuilds the copy's list as copies of the source's modifiers, in order.
void MDF_CopyModifierList(const OBJ_GameObject* source, OBJ_GameObject* copy);
// Calls the type's destroy operation and frees the node.
void MDF_DestroyModifier(MDF_Modifier* modifier);
void MDF_ReinitModifiers(OBJ_GameObject* object);

// Reads a modifier list at the cursor (which stays where it is): records {type id, flags, target mask
// when flag 0x20000000, type data}, ended by 0xFFFFFFFF. The types' data is empty for now. With a slot
// the modifiers are appended to it. Returns the length without the end marker, or -1 when the list is
// not whole or names an unknown type.
std::int64_t MDF_LoadModifierList(MDF_Modifier** slot, const LOA_Cursor* cursor, int follow,
                                  OBJ_GameObject* object);
inline constexpr int MDF_TYPE_COUNT = 48;
inline constexpr std::uint32_t MDF_F_TARGET_MASK = 0x20000000;
