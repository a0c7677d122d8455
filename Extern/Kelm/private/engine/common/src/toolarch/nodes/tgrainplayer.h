// Loops a sound texture's sample through a looping sample tool of its own, at a pitch that follows the
// exciting level (with a random change of up to 5 % at every trigger) and a volume that follows the level
// against the player's maximum. It plays until it is stopped.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

class CTool;

// What the game asks of a grain player: the texture to play and the exciting level.
struct SndTextureRequest
{
    std::int32_t texture;
    float level;
};

inline constexpr std::int32_t SND_C_NO_TEXTURE = -2;

class TGrainPlayer : public SSource
{
public:
    ~TGrainPlayer() override;

    int AddInput(SSource*) override { return -1; }
    bool ReplaceInput(SSource*, int) override { return false; }
    bool RemoveInput(int) override { return false; }
    bool IsFormatCompatible(const SndFormat& candidate) override;
    SndReal GetPosition() override;
    bool IsFinished() override { return !active; }
    int ReadFrames(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

    void SetParams(float attenuation, const SndTextureRequest& request);
    // From the start, active, then the parameters.
    void Trigger(float attenuation, const SndTextureRequest& request);
    // The player and its tool together.
    int Pause();
    void Resume();

    bool silent = false;
    bool active = false;
    std::uint32_t position = 0;
    CTool* tool = nullptr;
    SSource* toolOutput = nullptr;
    std::int32_t texture = SND_C_NO_TEXTURE;
    float inverseRate = 0.0f;
    float maxLevel = 0.0f;
};

// The texture must exist, be bound to a sample and have a rate; 0 and the player, else -1.
int SND_CreateGrainPlayer(SSource** out, const SndFormat& format, std::int32_t texture, float maxLevel);
