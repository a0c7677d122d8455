/*
 * Traces a script value on the debugger output: the native pops a tagged value and an index, and
 * the formatter prints both in one line, by type. The index is only printed, never used for a
 * lookup.
 */
#include "engine/ai/natives/aiworlddebug.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "platform/dialog.h"

#include <cstdio>
#include <cstring>

void AI_Wor_DebugWorld(std::int32_t index, std::uint16_t type, const void* value)
{
    char shown[80];
    float f[3] = {};
    // Only a vector guarantees 12 readable bytes; for other types f[0] alone is filled.
    std::memcpy(f, value, type == AI_kTypeVector ? sizeof f : sizeof f[0]);
    std::uint32_t word;
    std::memcpy(&word, value, 4);
    switch (type)
    {
    case AI_kTypeBool:
    case AI_kTypeInt:
        std::snprintf(shown, sizeof shown, "int %d", static_cast<std::int32_t>(word));
        break;
    case AI_kTypeFloat:
        std::snprintf(shown, sizeof shown, "float %g", f[0]);
        break;
    case AI_kTypeVector:
        std::snprintf(shown, sizeof shown, "vector (%g, %g, %g)", f[0], f[1], f[2]);
        break;
    default:
        std::snprintf(shown, sizeof shown, "type %u 0x%08X", type, word);
        break;
    }
    // Room for the longest line: 28 characters up to the value with index -2147483648, 79 of value
    // and the newline make 108.
    char line[120];
    std::snprintf(line, sizeof line, "AI 8005: world %d, %s\n", index, shown);
    OutputDebugStringA(line);
}

AI_Word AI_Wor_DebugWorld_Native(AI_Node* node)
{
    std::uint8_t value[AI_kLargestValue];
    const AI_Tag tag = AI_Stack_Take(value);
    const std::int32_t index = AI_Stack_TakeInt();
    AI_Wor_DebugWorld(index, tag.type, value);
    return AI_Next(node);
}

const AI_NativeRow AI_WorldDebugRows[] = {{8005, AI_Wor_DebugWorld_Native}};
const std::size_t AI_WorldDebugRowCount = sizeof AI_WorldDebugRows / sizeof AI_WorldDebugRows[0];
