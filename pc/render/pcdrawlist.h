// Deferred draws: each entry keeps a draw with complete snapshots of the render state and of the shader
// constant cache, so that it can be drawn again later in the frame as it was. The alpha-mask list replays
// its entries writing only the destination alpha (the mask later passes read).
#pragma once

#include "pc/render/renderstate.h"
#include "pc/render/renderstatecache.h"
#include "platform/d3d9.h"

#include <cstdint>
#include <memory>
#include <vector>

class PCIndexList;
struct OBJ_GameObject;

// Whole copies of both states.
struct PCDrawListCopies
{
    RenderStateCache cache;
    RenderState state;
};

// The snapshot is kept in one of two forms that restore the same states. Whole copies serve the entries
// whose replay may change more of the cache than a copy takes (an element draws itself; a skinned key sends
// bones), and every entry of a list that keeps them all: what such a replay changes stays with the entry.
// The other entries keep what a copy of the cache takes (key, bone count, fog on, registers c0-c29, the
// registers in the list's blocks) and the render-state words the alpha-mask replay takes; their replay
// changes only those registers of the copy, so they are restored through one instance whose other
// registers, palette and light block stay empty, as in an entry's whole copy that never served such a draw.
// An entry keeps its whole copies once made.
struct PCDrawListEntry
{
    void* owner = nullptr;
    OBJ_GameObject* currentObject = nullptr;
    std::unique_ptr<PCDrawListCopies> copies;
    VertexShaderKey key{};
    std::uint32_t boneCount = 0;
    std::int32_t fogOn = 0;
    std::uint32_t registerBlock = 0;
    std::uint32_t mode = 0;
    std::uint32_t alphaReference = 0;
    std::int32_t textureIndex = 0;
    std::uint32_t textureFactor = 0;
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
    // A list whose entries are replayed other than by FlushAlphaMask keeps whole copies in every entry.
    explicit PCDrawList(bool wholeCopies = false) : entries(PC_DRAW_LIST_CAPACITY, nullptr), m_wholeCopies(wholeCopies)
    {
    }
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

private:
    // The block holding the main cache's copied registers: the last one when it holds the same, else a new
    // one.
    std::uint32_t KeepRegisters();

    struct RegisterBlock
    {
        float registers[RSC_COPIED_REGISTERS][4];
    };
    bool m_wholeCopies;
    std::vector<RegisterBlock> m_blocks;
    std::uint32_t m_blockCount = 0;
    // The main cache's register writes when the last block was kept.
    std::uint64_t m_lastBlockWrites = 0;
};

extern PCDrawList g_PCAlphaMaskList;
