// The blocks of the transform and motion modifiers in every version form their loaders read: vertex wave
// (1), billboard (5), camera placement (7), rotation and translation copies (38, 43), noise scale (26),
// swing (42), transform animator (45), pendulum (22), pendulum set (34), spring (19), lagging axis (13)
// and object chain (14). Written from the stream layouts, not from the loaders' records.
//
// Knobs as for the core blocks (ModifierForm): the other byte order, and the compact form, which leaves out
// the editor words the loaders read as streamed-absent; counts can be forced apart from the arrays.
#pragma once

#include "tools/archive/worldwriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tvm_tools
{

struct WaveRangeDesc
{
    float min = 1.0f, max = 1.0f, scale = 1.0f, rate = 1.0f;
};

struct WaveBlock
{
    uint32_t version = 26; // 26 and later the whole ranges; 25 and earlier the minimums only
    uint32_t flags = 0;
    float phase = 0.0f;
    WaveRangeDesc amplitude, frequency, speed{0.1f, 0.1f, 1.0f, 1.0f};
    int32_t elementId = -1;
};
std::vector<uint8_t> WriteWaveBlock(const WaveBlock& b, const ModifierForm& form);

// Type 5: one editor word, absent in the compact form.
std::vector<uint8_t> WriteBillboardBlock(const uint32_t& word, const ModifierForm& form);

struct CameraPlaceBlock
{
    uint32_t size = 32; // 29 and above carry the channel key
    uint32_t mode = 2;
    float distance = 5.0f;
    int32_t targetIndex = -1;
    uint32_t targetKey = 0xFFFFFFFF;
    float stored[2]{5.0f, 5.0f};
    int32_t channelKey = -1;
};
std::vector<uint8_t> WriteCameraPlaceBlock(const CameraPlaceBlock& b, const ModifierForm& form);

// Types 38 and 43: a skipped word and the target's key.
std::vector<uint8_t> WriteTargetBlock(const uint32_t& targetKey, const ModifierForm& form);

struct NoiseScaleBlock
{
    float minimum[3]{1.0f, 1.0f, 1.0f};
    float maximum[3]{1.0f, 1.0f, 1.0f};
    float rates[3]{1.0f, 1.0f, 1.0f};
};
std::vector<uint8_t> WriteNoiseScaleBlock(const NoiseScaleBlock& b, const ModifierForm& form);

struct SwingAxisDesc
{
    float amplitude = 0.0f, rate = 0.0f;
};

struct SwingBlock
{
    uint32_t version = 1; // 0 carries nothing else
    uint32_t flags = 0;   // axes 0x1, 0x2, 0x4; 0x8 clock-locked
    SwingAxisDesc axes[3];
};
std::vector<uint8_t> WriteSwingBlock(const SwingBlock& b, const ModifierForm& form);

struct AnimatorChannelDesc
{
    int32_t kind = 0;
    std::vector<uint32_t> words; // the kind's fields in stream order
};
// A kind-0 ramp's fields: start, end, start time, duration, period, an unread word, ping-pong.
AnimatorChannelDesc AnimatorRamp(float start, float end, float startTime, float duration, float period,
                                 int32_t pingPong);

struct AnimatorBlock
{
    uint32_t version = 2; // above 1 the reference key and the offset
    uint32_t flags = 0;
    uint32_t referenceKey = 0xFFFFFFFF;
    float offset[3]{};
    std::vector<AnimatorChannelDesc> channels; // one per flagged channel, in channel order
};
std::vector<uint8_t> WriteAnimatorBlock(const AnimatorBlock& b, const ModifierForm& form);

struct PendulumPlaneDesc
{
    float a[3]{}, b[3]{}, c[3]{}, d[3]{};
};

struct PendulumBlock
{
    uint32_t version = 2; // exactly 1 carries the force scale
    uint32_t flags = 0x8;
    float inertia = 1.0f, rodSpeed = 1.0f;
    float constantForce[3]{0.0f, 0.0f, -10.0f};
    std::vector<PendulumPlaneDesc> planes;
    std::optional<uint32_t> planeCount;
    float forceScale = 2.0f;
};
std::vector<uint8_t> WritePendulumBlock(const PendulumBlock& b, const ModifierForm& form);

struct PendulumInstanceDesc
{
    Matrix68 rest, anchor;
    uint32_t extraKey = 0xFFFFFFFF; // from version 3
    uint32_t flags = 0;
    PendulumBlock pendulum;
};

struct PendulumSetBlock
{
    uint32_t version = 3; // 4 and later carry no instances
    int32_t hitSound = -1;
    float hitThreshold = 225.0f;
    float pushRadiusSquared = 1.0f, pushScale = 2.0f, verticalPush = -8.0f;
    std::vector<PendulumInstanceDesc> instances;
    std::optional<uint32_t> instanceCount;
};
std::vector<uint8_t> WritePendulumSetBlock(const PendulumSetBlock& b, const ModifierForm& form);

struct SpringBlock
{
    uint32_t version = 3;
    uint32_t state = 0; // from version 3
    float stiffness = 10.0f, damping = 0.1f;
    float boxMin[3]{-2.0f, 0.0f, 0.0f};
    float boxMax[3]{2.0f, 2.0f, 2.0f};
    float constantForce[3]{0.0f, 0.0f, -10.0f};
    float fieldScale = 5.0f; // from version 2
};
std::vector<uint8_t> WriteSpringBlock(const SpringBlock& b, const ModifierForm& form);

struct LagAxisBlock
{
    float rates[3]{1.0f, 1.0f, 1.0f};
};
std::vector<uint8_t> WriteLagAxisBlock(const LagAxisBlock& b, const ModifierForm& form);

struct ChainBlock
{
    int32_t linkCount = 0;
    float turnRate = 1.0f, stretch = 0.0f, turnRateStep = 0.0f;
    std::array<uint32_t, 20> keys{}; // group indices; always 20 written
};
std::vector<uint8_t> WriteChainBlock(const ChainBlock& b, const ModifierForm& form);

} // namespace tvm_tools
