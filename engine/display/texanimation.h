// Animated textures: each shows one of its frame textures at a time, switched by a per-frame step that
// counts whole ticks of 1/60 s.
#pragma once

#include <cstdint>

struct TEX_AnimationFrame;

struct TEX_Animation
{
    std::int16_t textureIndex; // -1: a free record
    std::uint16_t period;
    std::uint8_t frameCount;
    std::uint8_t currentFrame; // 255 without frames
    std::int16_t timeLeft;     // ticks of 1/60 s
    TEX_AnimationFrame* frames;
};

// Takes the frame list (freed by the release). Word B of the animated texture shows frame 0.
void TEX_AddAnimation(std::int16_t textureIndex, std::uint8_t frameCount, std::uint16_t period,
                      TEX_AnimationFrame* frames);
TEX_Animation* TEX_FindAnimation(std::int16_t textureIndex);
// Frees the record for reuse and releases each frame texture once.
void TEX_ReleaseAnimation(std::int16_t textureIndex);
void TEX_StepAnimations();
// Records ever used, free ones included.
std::int32_t TEX_AnimationCount();
void TEX_FreeAnimations();
