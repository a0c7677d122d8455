#include "engine/ai/aisaveblock.h"

#include "engine/ai/aiinstrec.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/aistack.h"
#include "engine/ai/aitypes.h"
#include "engine/world/engglobals.h"

std::uint8_t AI_SaveBlock[AI_kSaveBlockSize];

namespace
{
// Types whose values are addresses: a save carries them from one run into another, and a crafted save
// could aim the scripts anywhere.
bool HoldsAddress(int typeIndex)
{
    switch (AI_TypeId(typeIndex))
    {
    case 38:
    case 39:
    case 40:
    case 42:
    case 43:
        return true;
    default:
        return false;
    }
}

// Walks the universe's saved variables against the block from byte 32: the dimension words, then the
// elements. A variable that does not fit whole before byte 132 is skipped.
void WalkSavedVariables(bool save)
{
    const AI_Instance* universe = ENG_UniverseInstance;
    const AI_Variables* v = universe && universe->model ? universe->model->variables : nullptr;
    if (!v || !universe->live)
    {
        return;
    }
    std::uint32_t at = AI_kSaveVariables;
    for (std::uint32_t i = 0; i < v->descCount; ++i)
    {
        const AI_VarDesc& desc = v->descs[i];
        if (!(desc.flags & AI_kVarSaved) || desc.type >= AI_kTypeCount)
        {
            continue;
        }
        const std::uint64_t dimBytes = 4ull * AI_ShapeDims(desc.shape);
        const std::uint64_t size = dimBytes + std::uint64_t{AI_ShapeCount(desc.shape)} * AI_TypeSize(desc.type);
        if (at + size > AI_kSaveVariablesEnd || desc.offset + size > v->blockSize)
        {
            AI_Diagnostic("saved variable %u does not fit the saved-game block, skipped", i);
            continue;
        }
        std::uint8_t* live = universe->live + desc.offset;
        std::uint8_t* stored = AI_SaveBlock + at;
        const bool address = HoldsAddress(desc.type);
        if (address)
        {
            AI_Diagnostic("saved variable %u holds addresses, %s", i, save ? "saved as zeros" : "left as it is");
        }
        if (save)
        {
            std::memcpy(stored, live, address ? dimBytes : size);
            if (address)
            {
                std::memset(stored + dimBytes, 0, size - dimBytes);
            }
        }
        else if (!address)
        {
            std::memcpy(live, stored, size);
        }
        at += static_cast<std::uint32_t>(size);
    }
}
} // namespace

void AI_SaveUniverseVariables()
{
    WalkSavedVariables(true);
    AI_Save_WriteWord(AI_kSaveShortSize, AI_InstRec_ShortCount() * AI_kShortRecordSize);
    AI_Save_WriteWord(AI_kSaveExtendedSize, AI_InstRec_ExtendedCount() * AI_kExtendedRecordSize);
}

void AI_LoadUniverseVariables()
{
    WalkSavedVariables(false);
}
