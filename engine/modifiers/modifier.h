// Object modifiers: the table of modifier types, the modifier record and the per-object list, created by
// loading an object's stream or copying another object's list, found by type and destroyed with the object.
#pragma once

#include <cstddef>
#include <cstdint>

struct DISP_GraphicObject;
struct OBJ_GameObject;
struct LST_TableRef;
struct LOA_Cursor;
struct MDF_Modifier;

// Pass and state bits of a modifier's flags word.
inline constexpr std::uint32_t MDF_FLAG_DISPLAY = 0x01000000;
inline constexpr std::uint32_t MDF_FLAG_DISABLED = 0x02000000;
inline constexpr std::uint32_t MDF_FLAG_FRAME = 0x04000000;
inline constexpr std::uint32_t MDF_FLAG_UPDATE = 0x08000000;
inline constexpr std::uint32_t MDF_FLAG_FROZEN = 0x10000000;
inline constexpr std::uint32_t MDF_FLAG_HAS_MASK = 0x20000000;
// None of these: the drawing pass.
inline constexpr std::uint32_t MDF_PASS_BITS = 0x0F000000;

inline constexpr int MDF_TYPE_COUNT = 48;
inline constexpr std::uint32_t MDF_LIST_END = 0xFFFFFFFF;

struct MDF_TypeEntry
{
    std::uint32_t id;
    // Makes the data record: a copy of the template data when given, the type's defaults otherwise.
    void (*create)(OBJ_GameObject* object, MDF_Modifier* modifier, const void* templateData);
    void (*destroy)(MDF_Modifier* modifier);
    // The argument is the graphic object, or the owner for the frame bracket.
    void (*apply)(MDF_Modifier* modifier, void* argument);
    void (*unapply)(MDF_Modifier* modifier, void* argument);
    // Reads the type's block through the cursor and returns the bytes it consumed.
    std::uint32_t (*load)(MDF_Modifier* modifier, LOA_Cursor* cursor);
    void (*reinit)(MDF_Modifier* modifier);
    void (*markTextures)(MDF_Modifier* modifier, std::uint8_t* usage);
    // Runs when the modifier receives its owner's channel list; optional (none of the registered types has
    // one).
    void (*attach)(MDF_Modifier* modifier, void* channelList) = nullptr;
};

struct MDF_Modifier
{
    const MDF_TypeEntry* type;
    std::uint32_t flags;
    std::uint32_t targetMask;
    void* data;
    MDF_Modifier* next;
    MDF_Modifier* previous;
    OBJ_GameObject* owner;
    // The channel list an animated owner attached, else null (the owner's group then serves).
    void* group;
};

// Zeroes the table and registers every built type. Engine start.
void MDF_RegisterModifierTypes();
// Zeroes the table: no id is registered.
void MDF_ClearTypeTable();
// Writes one entry (its id picks the slot); ids outside the table are ignored.
void MDF_RegisterType(const MDF_TypeEntry& entry);
// The entry of a registered id, null for any other id. A registered type has a create, a load and an
// apply (the shared empty operation where it does nothing).
const MDF_TypeEntry* MDF_GetTypeEntry(std::uint32_t id);

// The shared operations of types with nothing to do, and the two generic destroys (the second also
// clears the data pointer).
void MDF_EmptyOperation(MDF_Modifier* modifier, void* argument);
void MDF_EmptyModifierOperation(MDF_Modifier* modifier);
void MDF_DestroyData(MDF_Modifier* modifier);
void MDF_DestroyDataClear(MDF_Modifier* modifier);
// The data record of a type's Create: zeroed, from the default allocator.
void* MDF_AllocData(std::size_t size);
// Null now; the loader writes the object of the key there once it is loaded (keys 0 and 0xFFFFFFFF
// leave it null).
void MDF_RequestObject(std::uint32_t key, OBJ_GameObject** out);
// The same for a graphic object (a material, say).
void MDF_RequestGraphicObject(std::uint32_t key, DISP_GraphicObject** out);

// Null (with one logged line per id) for an id that is not registered.
MDF_Modifier* MDF_CreateModifier(OBJ_GameObject* object, std::uint32_t type, const void* templateData);
// Reads records up to the terminator at the cursor (which stays) and links the kept ones at the slot.
// Returns the bytes up to the terminator, excluded; -1 when the list is refused, in which case every
// modifier it made is destroyed and the slot is left as it was.
std::int64_t MDF_LoadModifierList(MDF_Modifier** slot, const LOA_Cursor* cursor, int follow, OBJ_GameObject* object);
// Replaces the object's list by copies of the source list (a null source only clears the head).
void MDF_CopyModifierList(OBJ_GameObject* object, const MDF_Modifier* source);
void MDF_UnlinkModifier(OBJ_GameObject* object, MDF_Modifier* modifier);
// Destroy and free; no unlink.
void MDF_DestroyModifier(MDF_Modifier* modifier);
// Destroys every modifier of a chain, next links taken before each destroy.
void MDF_DestroyChain(MDF_Modifier* first);

// By index: the n-th of the type. Otherwise the type's key: 9, 24 and 27 the first; 23 the key field n;
// 28 the key field n, or for n < 0 the first data word ~n; 46 the first data word n; null for the rest.
MDF_Modifier* MDF_FindModifier(const OBJ_GameObject* object, std::uint32_t type, int byIndex, int n);
// The first data word of types 28 and 46 and the key field of types 23 and 28, for the key mode. The
// types that own them install these readers when they register.
using MDF_KeyReader = std::int32_t (*)(const MDF_Modifier* modifier);
void MDF_SetKeyReaders(std::uint32_t type, MDF_KeyReader firstWord, MDF_KeyReader keyField);

void* MDF_GetGroup(const MDF_Modifier* modifier);
// The n-th object of that group (a channel list, else the owner's group); null for a negative n, past its
// end or without one.
OBJ_GameObject* MDF_GetGroupObject(const MDF_Modifier* modifier, std::int32_t n);
void MDF_ReinitAll(OBJ_GameObject* object);
void MDF_MarkListTextures(MDF_Modifier* first, std::uint8_t* usage);
void MDF_FreezeObject(OBJ_GameObject* object);
void MDF_UnfreezeObject(OBJ_GameObject* object);
// Seconds: the owner's (or its father's) time factor times the frame time; negative during playback.
float MDF_GetFrameTime(const OBJ_GameObject* object);
// The data of the object's first index-row modifier (type 4); null without one. The type table registers
// no type 4, so only lists built by hand hold one.
void* MDF_GetType4Data(const OBJ_GameObject* object);
