/*
 * Plays one sample as an optional attack followed by a loop part that is started again at each
 * end. The resource's data block is split into two blocks, and one sub-tool renders whichever is
 * current into a part player, whose output is the tool's output. The player drives the sequence:
 * its near-end callback has the sub-tool prepare the loop block, and its end-of-part callback
 * starts that block and reconnects the sub-tool. From the first end of part on, positions are
 * shifted by the attack's length, so callers see one timeline.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndloopingtool.h"

#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/spartplayer.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndnodechain.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <algorithm>
#include <cassert>
#include <new>

namespace
{
constexpr std::int32_t kTypeSample = 1;
constexpr std::int32_t kTypeMultiTrack = 6;

// FadeVolume is empty in this class, so a position callback has nothing to finish here.
void NoPosition(void*, std::int32_t)
{
}
} // namespace

CToolLoopingSample::CToolLoopingSample()
{
    // The tool is built by placement new in memory from SND_fn_pvMallocSnd, so it has to go
    // through this function and not through delete.
    destroy = SND_DestroyToolOf<CToolLoopingSample>;
    params.pitch = SND_C_ONE;
    params.pan = 64;
    params.flags = SND_C_PAR_2D;
}

CToolLoopingSample::~CToolLoopingSample()
{
    SND_DestroyToolVia(&subTool);
    // SND_DestroyNode takes the address of an SSource pointer, hence the local of the base type.
    SSource* node = player;
    SND_DestroyNode(&node);
}

void CToolLoopingSample::NearEndOfPart(void* user)
{
    auto* tool = static_cast<CToolLoopingSample*>(user);
    // One preparation per part: EndOfPart clears the flag again for the next pass.
    if (tool->subTool && !tool->preloadDone)
    {
        static_cast<CToolStream*>(tool->subTool)->PrepareNextPart(&tool->loop, nullptr);
        tool->preloadDone = true;
    }
}

void CToolLoopingSample::EndOfPart(void* user)
{
    auto* tool = static_cast<CToolLoopingSample*>(user);
    if (tool->subTool)
    {
        // The old input leaves the player before the sub-tool changes block, and the output is
        // asked for again afterwards, so the player does not keep an output from before the
        // switch.
        tool->player->RemoveInput(tool->playerInputId);
        static_cast<CToolStream*>(tool->subTool)->StartNextPart(&tool->loop, tool->resource);
        tool->player->Reset();
        SSource* output = tool->subTool->GetOutput();
        tool->playerInputId = output ? tool->player->AddInput(output) : -1;
    }
    tool->preloadDone = false;
    tool->loopPhase = true;
}

void CToolLoopingSample::Pause()
{
    if (player)
    {
        // The qualified call runs SSource's own Pause, bypassing any override in the player's
        // class; the sub-tool is paused separately below.
        player->SSource::Pause();
    }
    if (subTool)
    {
        subTool->Pause();
    }
}

void CToolLoopingSample::Resume()
{
    if (subTool)
    {
        subTool->Resume();
    }
    if (player)
    {
        player->SSource::Resume();
    }
}

void CToolLoopingSample::SetPosition(SndReal seconds)
{
    if (subTool)
    {
        // Once the loop phase has begun, the sub-tool counts from the start of the loop block.
        // With a 2 s attack, a seek to 3 s then becomes 1 s in the sub-tool.
        subTool->SetPosition(loopPhase ? seconds - loopStart : seconds);
    }
}

SndReal CToolLoopingSample::GetPosition()
{
    if (!subTool)
    {
        return SND_kPositionUnknown;
    }
    const SndReal position = subTool->GetPosition();
    // The two special values are answers, not times, so adding loopStart would destroy them.
    if (!loopPhase || position == SND_kPositionUnknown || position == SND_kPositionEnded)
    {
        return position;
    }
    return position + loopStart;
}

void CToolLoopingSample::GetGains(SndReal& left, SndReal& right)
{
    left = right = SND_C_ONE;
    if (subTool)
    {
        subTool->GetGains(left, right);
    }
}

SSource* CToolLoopingSample::GetOutput()
{
    return player;
}

bool CToolLoopingSample::IsFinished()
{
    return player ? player->IsFinished() : false;
}

void CToolLoopingSample::SetParams(const SndPar& p)
{
    params = p;
    if (resource && resource->type == kTypeSample && resource->sample.block.streamed != 0)
    {
        // The stored copy is clamped too, so the sub-tool gets the limited pitch and not the
        // caller's.
        params.pitch = SND_ClampStreamedPitch(
            params.pitch,
            "Pitch factor cannot be greater than 1.0 for streamed resources 0x%x.\nPitch ratio will be clamp to 1.0)",
            resource->id);
    }
    if (subTool)
    {
        subTool->SetParams(params);
    }
}

void CToolLoopingSample::FadeTrackVolume(SndReal target, SndReal duration, int curve, int track, void* owner)
{
    if (subTool && resource->type == kTypeMultiTrack)
    {
        subTool->FadeTrackVolume(target, duration, curve, track, owner);
    }
}

void CToolLoopingSample::FadeTrackOther(SndReal a, SndReal b, SndReal c, int track, void* owner)
{
    if (subTool && resource->type == kTypeMultiTrack)
    {
        subTool->FadeTrackOther(a, b, c, track, owner);
    }
}

// The caller gets the tool only after the last step; each failure before that destroys the partial
// tool and leaves *out null.
int SND_CreateLoopingSampleTool(CTool** out, const SndFormat& format, SndResource* resource,
                                const SndPar& params)
{
    *out = nullptr;
    if (!resource)
    {
        return -1;
    }
    auto* tool = new (SND_fn_pvMallocSnd(sizeof(CToolLoopingSample))) CToolLoopingSample;
    CTool* made = tool;
    tool->resource = resource;
    if (!tool->SetFormat(format))
    {
        SND_DestroyToolVia(&made);
        return -1;
    }
    const SndDataBlock& block =
        resource->type == kTypeMultiTrack ? resource->multiTrack.block : resource->sample.block;
    // Both blocks start as copies of the whole. A multi-track resource keeps this state:
    // everything loops and the attack is empty.
    tool->loop = block;
    tool->attack = block;
    tool->attack.sizeBytes = 0;
    tool->attack.sizeFrames = 0;
    if (resource->type == kTypeSample)
    {
        const SndSample& sample = resource->sample;
        // The resource's own checks keep the attack within the whole.
        assert(sample.attackBytes <= block.sizeBytes);
        // With 1000 bytes of which 200 are attack, the loop gets 800 bytes starting at byte 200.
        // The attack keeps the original start.
        tool->loop.sizeBytes = block.sizeBytes - sample.attackBytes;
        // The minimum keeps the subtraction from going below zero when the attack frame count
        // exceeds the block's.
        tool->loop.sizeFrames = block.sizeFrames - std::min(sample.attackFrames, block.sizeFrames);
        if (block.streamed != 0)
        {
            // A streamed block is located by its file offset, one in memory by its data pointer,
            // so the same shift is applied to whichever is used.
            tool->loop.fileOffset += sample.attackBytes;
        }
        else
        {
            tool->loop.data = static_cast<std::uint8_t*>(block.data) + sample.attackBytes;
        }
        tool->attack.sizeBytes = sample.attackBytes;
        tool->attack.sizeFrames = sample.attackFrames;
        // Seconds in 16.16 fixed point: 22050 frames at 44100 Hz give 32768, half a second. The
        // shift is done in 64 bits because 32768 frames would already overflow a signed 32-bit
        // value.
        tool->loopStart = sample.frequency != 0 ? static_cast<SndReal>((std::int64_t{sample.attackFrames} << 16) /
                                                                       sample.frequency)
                                                : 0;
    }
    SSource* player = nullptr;
    if (SND_CreatePartPlayer(&player, format) != 0)
    {
        SND_DestroyToolVia(&made);
        return -1;
    }
    tool->player = static_cast<SPartPlayer*>(player);
    tool->player->SetNearEndCallback(CToolLoopingSample::NearEndOfPart, tool);
    tool->player->SetEndOfPartCallback(CToolLoopingSample::EndOfPart, tool);
    tool->player->SetPositionCallback(NoPosition, tool);
    tool->player->immediate = true;
    // Without attack bytes the loop block is played from the outset.
    const SndDataBlock& first = tool->attack.sizeBytes != 0 ? tool->attack : tool->loop;
    if (SND_CreateMemorySampleTool(&tool->subTool, &first, format, resource, params) != 0 ||
        (tool->playerInputId = tool->player->AddInput(tool->subTool->GetOutput())) < 0)
    {
        SND_DestroyToolVia(&made);
        return -1;
    }
    tool->SetParams(params);
    *out = made;
    return 0;
}
