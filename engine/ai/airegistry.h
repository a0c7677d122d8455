// The registry: the compiled script functions by the key of their ".ofc" file (positions 0-1036), the
// sentinel at 1037, then the control-node, type, operator, function-native and field-native tables, and
// past them 128 more script positions for this system's own models (the demo world's and the tests'), which
// the game's 1037 would otherwise leave no room for. One id map (19005 entries) gives every registered id
// its position within its own table.
//
// Script subsystems and native families hand in constant tables before AI_InitGlobals; the id map is
// built once from them. Every refusal here is a start-up fault and ends the process.
#pragma once

#include "engine/ai/aitypes.h"

#include <cstddef>
#include <cstdint>

struct MATH_Vector;

union AI_RegistryFn
{
    AI_ScriptFn script;
    AI_Handler handler;
    AI_CopyFn copy;
};

struct AI_RegistryEntry
{
    std::uint32_t key;
    AI_RegistryFn fn;
};

// An entry of the type table: key = size << 16 | type id.
using AI_TypeInfo = AI_RegistryEntry;

inline constexpr int AI_kScriptPositions = 1037;
inline constexpr int AI_kSentinelPosition = 1037;
inline constexpr int AI_kControlCount = 22;
inline constexpr int AI_kTypeCount = 27;
inline constexpr int AI_kOperatorCount = 75;
inline constexpr int AI_kFunctionNativeCount = 1319;
inline constexpr int AI_kFieldNativeCount = 27;
inline constexpr int AI_kExtraScriptFirst = 2508;
inline constexpr int AI_kExtraScriptPositions = 128;
inline constexpr int AI_kRegistrySize = AI_kExtraScriptFirst + AI_kExtraScriptPositions;
// The script slots: the game's positions, then the extra ones; a slot's registry position.
inline constexpr int AI_kScriptSlots = AI_kScriptPositions + AI_kExtraScriptPositions;
inline constexpr int AI_ScriptSlotPosition(int slot)
{
    return slot < AI_kScriptPositions ? slot : AI_kExtraScriptFirst + (slot - AI_kScriptPositions);
}
inline constexpr bool AI_IsScriptPosition(std::uint32_t position)
{
    return position < static_cast<std::uint32_t>(AI_kScriptPositions) ||
           (position >= static_cast<std::uint32_t>(AI_kExtraScriptFirst) &&
            position < static_cast<std::uint32_t>(AI_kRegistrySize));
}
inline constexpr std::uint32_t AI_kIdMapSize = 19005;
inline constexpr std::uint16_t AI_kNoPosition = 0xFFFF;

inline constexpr std::uint32_t AI_kFunctionNativeFirst = 4096;
inline constexpr std::uint32_t AI_kFunctionNativeLast = 19004;
inline constexpr std::uint32_t AI_kFieldNativeFirst = 512;
inline constexpr std::uint32_t AI_kFieldNativeLast = 564;

extern AI_RegistryEntry AI_Registry[AI_kRegistrySize];
extern AI_RegistryEntry* const AI_ControlNodes;
extern AI_TypeInfo* const AI_Types;
extern AI_RegistryEntry* const AI_Operators;
extern AI_RegistryEntry* const AI_NativeTable;
extern AI_RegistryEntry* const AI_FieldNatives;
extern std::uint16_t AI_IdMap[AI_kIdMapSize];

// The implementation of a function native that gives its target's vector through an out-pointer and takes
// no argument, by the native's table position (null for every other native): the run loop calls it
// straight for "x = o.Native()".
using AI_VectorGetter = void (*)(OBJ_GameObject* object, MATH_Vector* out);
extern AI_VectorGetter AI_NativeVectors[AI_kFunctionNativeCount];

// 1 in this game: functions that the registry knows by key run their compiled code.
extern std::uint32_t AI_CompiledMode;

// Type indices that the interpreter names.
inline constexpr int AI_kTypeBool = 0;
inline constexpr int AI_kTypeInt = 1;
inline constexpr int AI_kTypeFloat = 2;
inline constexpr int AI_kTypeVector = 3;
inline constexpr int AI_kTypeString = 4;
inline constexpr int AI_kTypeFunction = 5;
inline constexpr int AI_kTypeObject = 6;
inline constexpr int AI_kTypeMessage = 7;
inline constexpr int AI_kTypeModel = 8;
inline constexpr int AI_kTypeTextRef = 10;
inline constexpr int AI_kLargestValue = 52;

// The value sizes by type index, as the type table's keys give them (read on every push and take).
inline constexpr std::uint8_t AI_kTypeSizes[AI_kTypeCount] = {4, 4, 4, 12, 4,  4,  4,  52, 4,  4,  8,  4, 4, 4,
                                                              4, 4, 8, 12, 12, 12, 12, 12, 12, 12, 12, 4, 12};
inline std::uint32_t AI_TypeSize(int typeIndex)
{
    return AI_kTypeSizes[typeIndex];
}
inline std::uint16_t AI_TypeId(int typeIndex)
{
    return static_cast<std::uint16_t>(AI_Types[typeIndex].key);
}
// The type index of a type id; -1 when the type table has no such id.
int AI_TypeIndexOf(std::uint32_t typeId);

// Which table a node kind's field names.
enum class AI_FieldTable : std::uint8_t
{
    None,
    Types,
    Operators,
    FunctionNatives,
    FieldNatives,
};
// The control-node position of a kind id, -1 for an id that is not a control node.
int AI_ControlPositionOf(std::uint32_t kindId);
AI_FieldTable AI_FieldTableOfKind(std::uint32_t kindId);
// Whether the id is registered in that table.
bool AI_IsRegisteredIn(AI_FieldTable table, std::uint32_t id);

// A row of a script subsystem's table.
struct AI_ScriptRow
{
    std::uint32_t position;
    std::uint32_t key;
    AI_ScriptFn function;
};
// Enters the rows at their positions. Refused: a position past 1036, a position filled twice, key 0 or
// 0xFFFFFFFF.
void AI_InstallScripts(const AI_ScriptRow* rows, std::size_t count);
// Empties every script position (tests restore the registry through it).
void AI_ClearScripts();
// Installed script entries + 1 (the sentinel).
int AI_GetRegistryCount();
// The first filled script position whose key matches; null when none.
AI_ScriptFn AI_FindScript(std::uint32_t key);

struct AI_NativeRow
{
    std::uint32_t id;
    AI_Handler handler;
    // A vector getter's implementation, which the handler calls (AI_NativeVectors).
    AI_VectorGetter vector = nullptr;
};
enum class AI_NativeKind : std::uint8_t
{
    Function,
    Field,
};
// Hands in one family's constant table; it is entered when AI_RegisterNatives builds the map. A table
// already handed in is ignored. Refused once the map is built, and (at the build) an id outside its kind's
// range or registered twice.
void AI_InstallNatives(AI_NativeKind kind, const AI_NativeRow* rows, std::size_t count);
// Builds the id map from the fixed tables and every installed family (AI_InitGlobals calls it).
void AI_RegisterNatives();
// Forgets the installed families and lets the map be built again (AI_CloseGlobals and tests).
void AI_UnregisterNatives();
bool AI_NativesRegistered();
