/*
 * Keeps animated textures in one growing array and switches their frames by writing a frame's
 * texture index into word B of the animated texture. Adding fills a free or new record and shows
 * frame 0; the step turns elapsed time into whole ticks and moves on the records whose time has
 * run out. The array may move when it grows, so a record pointer must not be kept across a later
 * add.
 */
#include "engine/display/texanimation.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/base/engclock.h"
#include "engine/display/texblock.h"
#include "engine/display/texture.h"

#include <cstring>

namespace
{
constexpr std::int32_t kGrowth = 16;
constexpr std::uint8_t kNoFrame = 255;

TEX_Animation* g_animations = nullptr;
std::int32_t g_count = 0;
std::int32_t g_capacity = 0;
float g_accumulator = 0.0f;

void ShowFrame(const TEX_Animation& animation, std::int16_t index)
{
    if (TEX_Texture* texture = TEX_GetTexture(animation.textureIndex))
    {
        texture->wordB = index;
    }
}

// Reuses the first released record before it extends the array, so the count never shrinks on a
// release. The caller must set textureIndex, or the record still counts as free.
TEX_Animation* FreeRecord()
{
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        if (g_animations[i].textureIndex == -1)
        {
            return &g_animations[i];
        }
    }
    if (g_count == g_capacity)
    {
        g_capacity += kGrowth;
        g_animations = static_cast<TEX_Animation*>(MEM_GetDefaultAllocator()->ReallocOrThrow(
            g_animations, sizeof(TEX_Animation) * static_cast<std::size_t>(g_capacity)));
    }
    return &g_animations[g_count++];
}
} // namespace

// The frames' texture indices must be set before the call, because frame 0 is shown at once.
// Without frames word B gets -1.
void TEX_AddAnimation(std::int16_t textureIndex, std::uint8_t frameCount, std::uint16_t period,
                      TEX_AnimationFrame* frames)
{
    TEX_Animation* animation = FreeRecord();
    animation->textureIndex = textureIndex;
    animation->period = period;
    animation->frameCount = frames ? frameCount : 0;
    animation->frames = frames;
    const bool hasFrames = frames && frameCount > 0;
    animation->currentFrame = hasFrames ? 0 : kNoFrame;
    animation->timeLeft = hasFrames ? static_cast<std::int16_t>(frames[0].duration) : 0;
    ShowFrame(*animation, hasFrames ? frames[0].index : -1);
}

TEX_Animation* TEX_FindAnimation(std::int16_t textureIndex)
{
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        if (g_animations[i].textureIndex == textureIndex && textureIndex != -1)
        {
            return &g_animations[i];
        }
    }
    return nullptr;
}

void TEX_ReleaseAnimation(std::int16_t textureIndex)
{
    TEX_Animation* animation = TEX_FindAnimation(textureIndex);
    if (!animation)
    {
        return;
    }
    // Marked free first, so a lookup made while the frame textures are released no longer finds
    // this record.
    animation->textureIndex = -1;
    for (std::uint8_t i = 0; animation->frames && i < animation->frameCount; ++i)
    {
        TEX_ReleaseTexture(animation->frames[i].index);
    }
    MEM_Free(animation->frames);
    animation->frames = nullptr;
    animation->frameCount = 0;
}

void TEX_StepAnimations()
{
    g_accumulator += TIM_Clock.frameTime;
    const auto ticks = static_cast<std::int32_t>(g_accumulator * 60.0f);
    // Only the whole ticks are taken off; the rest counts towards the next step. For example, 0.04
    // s gives 2.4, so 2 ticks pass and about 0.0067 s remains.
    g_accumulator -= static_cast<float>(ticks) * 0.016666668f;
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        TEX_Animation& animation = g_animations[i];
        if (animation.textureIndex == -1 || animation.frameCount == 0 || !animation.frames)
        {
            continue;
        }
        const std::int32_t left = animation.timeLeft - ticks;
        // Zero still holds the frame; it changes once the time falls below zero, by one frame per
        // step however many ticks passed.
        if (left >= 0)
        {
            animation.timeLeft = static_cast<std::int16_t>(left);
            continue;
        }
        animation.currentFrame = static_cast<std::uint8_t>((animation.currentFrame + 1) % animation.frameCount);
        const TEX_AnimationFrame& frame = animation.frames[animation.currentFrame];
        animation.timeLeft = static_cast<std::int16_t>(frame.duration);
        ShowFrame(animation, frame.index);
    }
}

std::int32_t TEX_AnimationCount()
{
    return g_count;
}

void TEX_FreeAnimations()
{
    for (std::int32_t i = 0; i < g_count; ++i)
    {
        MEM_Free(g_animations[i].frames);
    }
    MEM_Free(g_animations);
    g_animations = nullptr;
    g_count = g_capacity = 0;
    g_accumulator = 0.0f;
}
