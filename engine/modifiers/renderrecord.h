// The render-record modifier (type 6): a texture and render parameters attached to an object, kept in a
// global list (whose textures the texture pass keeps loaded) and in the owner's extended data, where the
// renderer reads it while drawing the object. It is also the object's shadow modifier: the shadow manager
// keeps it in the owner's visual while it lives.
#pragma once

#include "engine/base/mathtypes.h"

#include <cstdint>

struct OBJ_GameObject;
struct DISP_DisplayContext;
struct MDF_Modifier;

inline constexpr std::uint32_t MDF_TYPE_RENDER_RECORD = 6;
inline constexpr std::uint32_t MDF_RENDER_RECORD_DEFAULT_FLAGS = 0x45184;

struct MDF_RenderRecord
{
    std::uint32_t flags;
    std::uint32_t textureKey;
    float values[2];
    std::int32_t texture; // 16-bit index, -1 for none
    MDF_RenderRecord* next;
    OBJ_GameObject* owner;
    // The first holds 2.0 by default; the second is a byte repeated four times.
    std::uint32_t words[3];
    MATH_Vector vector;
    // The first holds 1.0 by default.
    std::uint32_t moreWords[2];
    std::uint8_t byte;
    // The modifier that holds the record: the owner's reference names modifiers.
    MDF_Modifier* modifier;
};

// The head of the global list of type-6 records, newest first.
extern MDF_RenderRecord* MDF_RenderRecords;

void MDF_RenderRecord_Register();
// Clears the context's count of render records drawn. Start of the world display.
void MDF_RenderRecord_FrameStart(DISP_DisplayContext* context);
// Sets the usage byte of every listed record's texture.
void MDF_RenderRecord_MarkTextures(std::uint8_t* usage);
