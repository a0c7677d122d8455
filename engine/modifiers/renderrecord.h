// stand-in: the render-record modifier (type 6) is not built yet (the texture registry it references
// counts no uses): its record and the global list of its records, which nothing fills but the tests, the
// frame start that has no counter to clear and the marking of the records' textures.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct DISP_DisplayContext;

struct MDF_RenderRecord
{
    std::uint32_t flags;
    std::uint32_t textureKey;
    float values[2];
    std::int32_t texture; // 16-bit index, -1 for none
    MDF_RenderRecord* next;
    OBJ_GameObject* owner;
    std::uint32_t words[3];
    MATH_Vector vector;
    std::uint32_t moreWords[2];
    std::uint8_t byte;
};

// The head of the global list of type-6 records.
extern MDF_RenderRecord* MDF_RenderRecords;

void MDF_RenderRecord_FrameStart(DISP_DisplayContext* context);
// Sets the usage byte of every listed record's texture.
void MDF_RenderRecord_MarkTextures(std::uint8_t* usage);
