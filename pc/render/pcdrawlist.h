// Deferred draws: each entry keeps a draw with full snapshots of the render state and of the shader
// constant cache, so that it can be drawn again later in the frame as it was. The alpha-mask list replays
// its entries writing only the destination alpha (the mask later passes read).
#pragma once

#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "platform/d3d9.h"

#include <cstdint>
#include <vector>

class PCIndexList;
struct OBJ_GameObject;

struct PCDrawListEntry
{
    void* owner = nullptr;
    OBJ_GameObject* currentObject = nullptr;
    RenderStateCache cache;
    RenderState state;
    // An element that draws itself, or vertices of format 9 owned by the entry until the replay.
    PCIndexList* element = nullptr;
    std::uint8_t* vertices = nullptr;
    std::uint32_t triangleCount = 0;
};

inline constexpr std::uint32_t PC_DRAW_LIST_CAPACITY = 125;
inline constexpr std::uint32_t PC_FORMAT9_STRIDE = 36;

class PCDrawList
{
public:
    PCDrawList() : entries(PC_DRAW_LIST_CAPACITY, nullptr) {}
    ~PCDrawList();
    PCDrawList(const PCDrawList&) = delete;
    PCDrawList& operator=(const PCDrawList&) = delete;

    // Ignored while the list is replaying; the list owns the vertex copy from here on.
    void Add(void* owner, PCIndexList* element, std::uint8_t* vertexCopy, std::uint32_t triangleCount);
    void FlushAlphaMask();
    // Empties the list, freeing the vertex copies not drawn.
    void Discard();

    IDirect3DDevice9* device = nullptr;
    std::vector<PCDrawListEntry*> entries;
    std::uint8_t replaying = 0;
    std::uint32_t count = 0;
    std::uint32_t capacity = PC_DRAW_LIST_CAPACITY;
};

extern PCDrawList g_PCAlphaMaskList;
