// The interpreter state that a run started from inside another run (an event, a called function, the
// event of a delivered message) saves first and puts back afterwards, so the outer run goes on as if
// nothing had happened.
#pragma once

#include "engine/ai/aistack.h"

#include <cstdint>
#include <vector>

struct AI_SavedContext
{
    AI_Instance* curInstance;
    AI_Instance* callInstance;
    OBJ_GameObject* curObject;
    OBJ_GameObject* callObject;
    AI_Function* function;
    AI_Word* cursorAddress;
    std::int32_t runningTrack;
    std::uint32_t frameBase;
    std::uint32_t stackOffset;
    std::uint32_t stackCount;
    std::uint32_t paramOffset;
    std::uint32_t paramCount;
    std::uint32_t frameExtent;
    // The pending parameter entries; empty in the common case of none.
    std::vector<std::uint8_t> paramBytes;
    std::vector<AI_Tag> paramTags;
    std::vector<std::uint32_t> paramOffsets;
};

void AI_SaveContext(AI_SavedContext* saved);
void AI_RestoreContext(const AI_SavedContext& saved);
