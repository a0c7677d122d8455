/*
 * Copies the interpreter's global state into a record owned by the caller and back again, so a
 * nested run can overwrite the globals. Both directions cover the same scalars, and touch the
 * parameter storage only when entries are pending.
 */
#include "engine/ai/aicontext.h"

#include <cstring>

void AI_SaveContext(AI_SavedContext* saved)
{
    saved->curInstance = AI_CurInstance;
    saved->callInstance = AI_CallInstance;
    saved->curObject = AI_CurObject;
    saved->callObject = AI_CallObject;
    saved->function = AI_CurFunction;
    saved->cursorAddress = AI_CursorAddress;
    saved->runningTrack = AI_RunningTrack;
    saved->frameBase = AI_FrameBase;
    // Only the stack's position is kept, not its contents, so a nested run has to leave the
    // entries below this offset as they are.
    saved->stackOffset = AI_StackOffset;
    saved->stackCount = AI_StackCount;
    saved->paramOffset = AI_ParamOffset;
    saved->paramCount = AI_ParamCount;
    saved->frameExtent = AI_FrameExtent;
    // With nothing pending the vectors keep what they held; the saved count of zero stops the
    // restore from reading them.
    if (AI_ParamCount > 0)
    {
        std::uint8_t* bytes;
        AI_Tag* tags;
        std::uint32_t* offsets;
        AI_Param_Storage(&bytes, &tags, &offsets);
        // Bytes are measured by the offset, tags and offsets by the count: three parameters
        // filling 12 bytes copy 12 bytes, 3 tags and 3 offsets.
        saved->paramBytes.assign(bytes, bytes + AI_ParamOffset);
        saved->paramTags.assign(tags, tags + AI_ParamCount);
        saved->paramOffsets.assign(offsets, offsets + AI_ParamCount);
    }
}

void AI_RestoreContext(const AI_SavedContext& saved)
{
    AI_CurInstance = saved.curInstance;
    AI_CallInstance = saved.callInstance;
    AI_CurObject = saved.curObject;
    AI_CallObject = saved.callObject;
    AI_CurFunction = saved.function;
    AI_CursorAddress = saved.cursorAddress;
    AI_RunningTrack = saved.runningTrack;
    AI_FrameBase = saved.frameBase;
    AI_StackOffset = saved.stackOffset;
    AI_StackCount = saved.stackCount;
    AI_ParamOffset = saved.paramOffset;
    AI_ParamCount = saved.paramCount;
    AI_FrameExtent = saved.frameExtent;
    if (saved.paramCount > 0)
    {
        std::uint8_t* bytes;
        AI_Tag* tags;
        std::uint32_t* offsets;
        AI_Param_Storage(&bytes, &tags, &offsets);
        std::memcpy(bytes, saved.paramBytes.data(), saved.paramBytes.size());
        std::memcpy(tags, saved.paramTags.data(), saved.paramTags.size() * sizeof(AI_Tag));
        std::memcpy(offsets, saved.paramOffsets.data(), saved.paramOffsets.size() * sizeof(std::uint32_t));
    }
}
