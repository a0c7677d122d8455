// The 8-byte header of a graphic-object block, the body of the level-of-detail selector, and the two
// rules that drawing an object applies: the render-flag merge and the selector's choice of child.
#pragma once

#include "engine/loading/readers.h"

#include <cstdint>

// Type numbers 0 to 13; a block with a larger number is read as type 0.
inline constexpr std::uint32_t DISP_GRAPHIC_OBJECT_TYPES = 14;
inline constexpr std::uint32_t DISP_GRAPHIC_OBJECT_HEADER_SIZE = 8;
inline constexpr int DISP_DETAIL_MAX_CHILDREN = 6;
// Inside this mask a render flag is set when the base or the visual sets it; outside it only when both do.
inline constexpr std::uint32_t DISP_RENDER_FLAGS_VISUAL_MASK = 0xF2DDAE00;

struct DISP_BlockHeader
{
    std::uint32_t type;
    std::uint32_t version;
};

// Returns the bytes read: 8, or 0 for a block too short to hold the header (type 0, version 0).
std::uint32_t DISP_ReadBlockHeader(LOA_Cursor* cursor, DISP_BlockHeader* header);

struct DISP_DetailSelectorBlock
{
    std::uint8_t count; // at most 6
    std::uint8_t thresholds[DISP_DETAIL_MAX_CHILDREN];
    std::uint32_t keys[DISP_DETAIL_MAX_CHILDREN];
};

// A count above 6 is cut to 6 and only that many keys are read. False when the block ends early.
bool DISP_ReadDetailSelectorBlock(LOA_Cursor* cursor, DISP_DetailSelectorBlock* block);

// The child drawn for a detail value: the first whose threshold is below the detail, never past the last.
int DISP_DetailChildIndex(const std::uint8_t* thresholds, int count, std::uint8_t detail);

std::uint32_t DISP_MergeRenderFlags(std::uint32_t baseFlags, std::uint32_t visualFlags);

// What a visual's prebuilt vertex-buffer block says: leave the visual as it is, clear its buffer, or make
// a buffer of count vertices of size bytes from the vertex bytes (which stay in the block).
inline constexpr int DISP_VISUAL_BUFFER_UNCHANGED = 0;
inline constexpr int DISP_VISUAL_BUFFER_NONE = 1;
inline constexpr int DISP_VISUAL_BUFFER_MADE = 2;

struct DISP_VisualBufferBlock
{
    int kind;
    std::uint32_t count;
    std::uint32_t size;
    const std::uint8_t* vertices;
};

// Reads the block at the cursor and moves it past the block. A damaged block (a length below 8, vertex
// bytes beyond the length or the block, a block that ends early) clears the buffer and logs one line
// naming the key.
DISP_VisualBufferBlock DISP_ReadVisualBufferBlock(LOA_Cursor* cursor, std::uint32_t key);
