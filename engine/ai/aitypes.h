// The records of the AI virtual machine: models, functions, their nodes, variables descriptions and
// instances. They live in engine memory (below 4 GB), since node operands, variable words and value
// slots keep their addresses in 32-bit fields.
#pragma once

#include <cstdint>

struct OBJ_GameObject;
struct AI_InstRecord;
struct AI_Code;

// A node: 8 bytes, in memory as in the file. In the file kind is a control-node id and field a type
// id, a native id or an index; linking turns both into table positions.
struct AI_Node
{
    std::uint32_t operand;
    std::int16_t field;
    std::uint8_t flags; // bit value 4 of the first node: the array is linked
    std::uint8_t kind;
};
static_assert(sizeof(AI_Node) == 8);

inline constexpr std::uint8_t AI_kNodeLinked = 4;

// A run's result, a handler's return and a cursor: one pointer-sized word, either a node address or a
// control code below 7.
using AI_Word = std::uintptr_t;
inline constexpr AI_Word AI_kCodeLimit = 7;
// The cursor of a track that starts a compiled function.
inline constexpr AI_Word AI_kCompiledStart = ~AI_Word{0};

inline AI_Word AI_NodeWord(const AI_Node* node)
{
    return reinterpret_cast<AI_Word>(node);
}
inline AI_Node* AI_WordNode(AI_Word word)
{
    return reinterpret_cast<AI_Node*>(word);
}

// A node handler: returns the next node or a control code.
using AI_Handler = AI_Word (*)(AI_Node* node);
// A registered compiled script function: takes nothing, returns 1000.
using AI_ScriptFn = int (*)();
// A type's copy function (source, destination).
using AI_CopyFn = void (*)(const void* source, void* destination);

inline constexpr int AI_kCompiledResult = 1000;

struct AI_Function
{
    AI_Node* nodes;          // null when compiled code replaces them or the file had none
    std::uint32_t nodeCount; // the end node included
    std::int32_t frameSize;  // bytes of the local frame
    std::uint8_t* data;      // string constants
    std::uint32_t dataSize;
    std::int16_t refCount; // one per model that lists it
    AI_ScriptFn compiled;
    std::uint32_t stamp; // world generation of the compiled code's last key resolution
    AI_Code* code;       // the nodes' pre-decoded form (built when they are linked), or null
};

struct AI_VarDesc
{
    std::uint32_t offset;
    std::uint32_t shape; // bits 30-31 dimension count, bits 0-29 element count
    std::uint16_t type;  // type id in the file, type index once linked
    std::uint16_t flags;
};
static_assert(sizeof(AI_VarDesc) == 12);

inline constexpr std::uint16_t AI_kVarSaved = 0x10;
inline constexpr std::uint16_t AI_kVarReinit = 0x20;

inline std::uint32_t AI_ShapeDims(std::uint32_t shape)
{
    return shape >> 30;
}
inline std::uint32_t AI_ShapeCount(std::uint32_t shape)
{
    return shape & 0x3FFFFFFFu;
}

inline constexpr int AI_kTrackCount = 5;

struct AI_Variables
{
    std::uint8_t* block;
    std::uint32_t blockSize;
    AI_VarDesc* descs;
    std::uint32_t descCount;
    std::uint32_t header;
    std::uint32_t* nameIds;
    std::uint32_t nameCount;
    AI_Function* tracks[AI_kTrackCount];
    std::uint32_t eventCount;
    AI_Function** events;
    // The loader hands one record to every request of its file position: the models that hold it count
    // themselves in (at their first preparation), and its type ids become table indices once.
    std::int16_t modelOwners;
    std::uint8_t converted;
};

struct AI_Model
{
    AI_Variables* variables;
    AI_Function** functions;
    std::uint32_t functionCount;
    std::int16_t refCount;
    std::uint8_t linked;
    // Set when the model's function references were counted (at its first preparation).
    std::uint8_t counted;
};

struct AI_Track
{
    AI_Word cursor; // a node, AI_kCompiledStart, or 0 for none
    AI_Function* function;
    float wait;
};

struct AI_Instance
{
    AI_Model* model;
    AI_Track tracks[AI_kTrackCount];
    std::uint8_t track2Changed;
    // Set when the initial-values copy holds a compressed form (length word and LZO1X data).
    std::uint8_t initCompressed;
    std::uint8_t* initCopy;
    std::uint32_t initCopySize;
    std::uint8_t* live;
    std::uint32_t listenerCount;
    void* listeners;
    AI_Variables* own;
    AI_InstRecord* record;
};

inline constexpr int AI_kMaxDynParams = 16;

struct AI_DynFunction
{
    std::uint32_t index;
    std::uint32_t id;
    std::uint32_t modelKey;
    std::uint32_t fileKey;
    AI_Node* body; // the body-start node (kind 28) in some loaded node array
    std::uint32_t paramCount;
    std::uint32_t returnType;
    std::uint32_t paramTypes[AI_kMaxDynParams];
};
