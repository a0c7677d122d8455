/*
 * Plays one looping sample with pitch and volume derived from a level. SND_CreateGrainPlayer
 * builds the player with a silent tool over the texture's sample; Trigger makes it active, and
 * SetParams turns the level into tool parameters, building a new tool when the texture changes.
 * ReadFrames then pulls frames from the tool's output and fills up what is missing with zeros. The
 * player owns the tool, and toolOutput has to change whenever the tool does.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tgrainplayer.h"

#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"
#include "Extern/Kelm/private/engine/common/src/playback/sndpar.h"
#include "Extern/Kelm/private/engine/common/src/project/sndprojecttables.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndreal.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/tsynthbase.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/tools/sndtoolfactory.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr double kLowestPitch = 0.009f;
// A bound for levels and pitches that keeps them inside the 16.16 range.
constexpr double kLoudest = 30000.0;

// The sample a texture plays, or null.
SndResource* TextureSample(const SndSoundTexture* texture)
{
    if (texture == nullptr || texture->resource == nullptr || texture->resource->type != SND_C_RES_SAMPLE)
    {
        return nullptr;
    }
    return texture->resource;
}

SndPar GrainParams(SndReal volume, SndReal pitch)
{
    SndPar params{};
    params.volume = volume;
    params.pitch = pitch;
    params.pan = 64;
    params.flags = SND_C_PAR_2D;
    return params;
}

// Replaces the player's tool by one over the sample; false (the old one kept) when it cannot be made.
bool MakeTool(TGrainPlayer& player, SndResource* sample, const SndPar& params)
{
    CTool* made = nullptr;
    if (sample == nullptr || SND_CreateLoopingSampleTool(&made, player.format, sample, params) != 0)
    {
        return false;
    }
    // The new tool exists before the old one goes, so a failure above leaves the old tool in
    // place.
    SND_DestroyToolVia(&player.tool);
    player.tool = made;
    player.toolOutput = made->GetOutput();
    return true;
}
} // namespace

TGrainPlayer::~TGrainPlayer()
{
    SND_DestroyToolVia(&tool);
}

bool TGrainPlayer::IsFormatCompatible(const SndFormat& candidate)
{
    return candidate.tag == format.tag && candidate.bits == format.bits && candidate.rate == format.rate;
}

SndReal TGrainPlayer::GetPosition()
{
    if (!active || format.rate == 0)
    {
        return SND_kPositionUnknown;
    }
    // Frames to 16.16 seconds: 24000 frames at 48000 Hz give 32768, or 0.5. In 32 bits the shift
    // would overflow from frame 65536 on.
    return static_cast<SndReal>((std::int64_t{position} << 16) / format.rate);
}

int TGrainPlayer::ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource*)
{
    produced = 0;
    if (state != SND_kNodeRunning)
    {
        return state == SND_kNodePaused || state == SND_kNodeEnded ? state : SND_kReadError;
    }
    produced = request.count;
    // While silent the tool is not read and position stands still.
    if (!active || silent || toolOutput == nullptr)
    {
        return SND_kReadSilence;
    }
    std::uint32_t got = 0;
    const int status = toolOutput->ReadFrames(request, got, this);
    // The caller mixes the whole request: what the tool left unwritten is silence.
    const std::uint32_t written = status == SND_kReadSilence ? 0 : std::min(got, request.count);
    const std::size_t frameBytes = std::size_t{format.channels} * sizeof(std::int16_t);
    // With 256 frames asked and 200 written, the last 56 are zeroed; produced stays 256.
    std::memset(static_cast<std::uint8_t*>(request.buffer) + written * frameBytes, 0,
                (request.count - written) * frameBytes);
    position += request.count;
    return SND_kReadMore;
}

void TGrainPlayer::SetParams(float attenuation, const SndTextureRequest& request)
{
    const bool changed = request.texture != texture;
    const SndSoundTexture* wanted = changed ? SND_fn_pstGetSoundTexture(request.texture) : nullptr;
    if (changed)
    {
        inverseRate = wanted != nullptr && wanted->rate != 0.0f ? 1.0f / wanted->rate : 0.0f;
    }
    const float d = std::min(request.level, maxLevel);
    // A level of 300 at a rate of 600 gives 0.5, moved by the random factor to between 0.475 and
    // 0.525.
    const double pitch = d * inverseRate * (1.0f + 0.05f * (2.0f * SND_NextRandom() - 1.0f));
    SndReal volume = SND_C_SILENCE_DB;
    // A maximum of 0 would divide by zero, so the volume stays at silence.
    if (maxLevel > 0.0f)
    {
        // The percentage is halved: a grain at the full level plays 6 dB down.
        const SndReal percent =
            SND_RealFromDouble(std::clamp(d / maxLevel * 100.0, 0.0, 100.0) / 2.0 * 65536.0);
        const double db = SND_RealToDouble(SND_fn_rPercentToDbSnd(percent)) - attenuation;
        // At -96 dB or below the volume stays at silence, which also makes ReadFrames skip the
        // tool.
        if (db > -96.0)
        {
            volume = SND_RealFromDouble(std::min(db, kLoudest) * 65536.0);
        }
    }
    silent = volume == SND_C_SILENCE_DB;
    // A level of 0 would give pitch 0; the floor keeps it at 0.009.
    const SndPar params = GrainParams(
        volume,
        SND_RealFromDouble((pitch >= kLowestPitch ? std::min(pitch, kLoudest) : kLowestPitch) * 65536.0));
    if (changed)
    {
        if (!MakeTool(*this, TextureSample(wanted), params))
        {
            return;
        }
        // Stored only once the tool is made, so a failed change is tried again at the next call.
        texture = request.texture;
    }
    if (tool != nullptr)
    {
        tool->SetParams(params);
    }
}

void TGrainPlayer::Trigger(float attenuation, const SndTextureRequest& request)
{
    position = 0;
    active = true;
    SetParams(attenuation, request);
}

int TGrainPlayer::Pause()
{
    if (tool != nullptr)
    {
        tool->Pause();
    }
    return SSource::Pause();
}

void TGrainPlayer::Resume()
{
    SSource::Resume();
    if (tool != nullptr)
    {
        tool->Resume();
    }
}

int SND_CreateGrainPlayer(SSource** out, const SndFormat& format, std::int32_t texture, float maxLevel)
{
    *out = nullptr;
    const SndSoundTexture* entry = SND_fn_pstGetSoundTexture(texture);
    SndResource* sample = TextureSample(entry);
    // A null entry gives a null sample, so the rate is read only from an entry that exists; a rate
    // of 0 has no inverse.
    if (sample == nullptr || entry->rate == 0.0f)
    {
        return -1;
    }
    auto* player = new TGrainPlayer;
    SSource* made = player;
    player->inverseRate = 1.0f / entry->rate;
    player->maxLevel = maxLevel;
    // The format comes first because the tool is built from player.format.
    if (!player->SetFormat(format) || !MakeTool(*player, sample, GrainParams(SND_C_SILENCE_DB, SND_C_ONE)))
    {
        SND_DestroyNode(&made);
        return -1;
    }
    player->texture = texture;
    *out = made;
    return 0;
}
