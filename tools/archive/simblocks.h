// The data blocks of the simulated modifiers as a world's object stream holds them (the words after the
// modifier's framing): strands (type 18, versions 0 to 6), segmented ropes (type 20, versions 1 to 8),
// water surfaces (type 21, versions 1 to 4) and floating objects (type 24, versions 1 to 9).
// The counts can be forced apart from the arrays to write damaged blocks. As records of a modifier list
// the words go through WordsBlock (tools/archive/modifierblocks.h), which writes either byte order.
#pragma once

#include "tools/archive/modifierblocks.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace tvm_tools
{

struct StrandPointDesc
{
    uint32_t flags = 0;
    uint32_t driver = 0;
    float u = 0.0f;
    float v = 0.0f;
    uint32_t partner = 0; // written from version 4 for points with flag 2
};

struct StrandLinkDesc
{
    uint32_t first = 0;
    uint32_t second = 0;
    float rest = 0.0f;
};

struct StrandPlaneDesc
{
    float normal[3] = {0.0f, 0.0f, 1.0f};
    float distance = 0.0f;
};

struct StrandBlockDesc
{
    uint32_t version = 6;
    uint32_t flags = 0;
    uint32_t relaxationPasses = 2;
    uint32_t linkPasses = 2;
    float gravity[3] = {0.0f, 0.0f, -30.0f};
    float stepSmoothing = 1.0f;
    float windLow[3] = {0.0f, 0.0f, 0.0f};
    float windHigh[3] = {0.0f, 0.0f, 0.0f};
    float noiseScale[2] = {0.8f, 0.8f};
    float noiseSpeed[2] = {1.2f, 1.2f};
    float slowDamping = 0.5f;
    float slidingDamping = 0.95f;
    uint32_t targetChannel = 0xFFFFFFFF;
    uint32_t targetKey = 0;
    float maxStepDisplacement = 0.0f;
    float followFactor = 0.0f;
    std::vector<StrandPointDesc> points;
    std::vector<StrandLinkDesc> links;
    std::vector<StrandPlaneDesc> planes;
    std::optional<uint32_t> pointCount;
    std::optional<uint32_t> linkCount;
    std::optional<uint32_t> planeCount;
};

struct RopeSegmentDesc
{
    uint32_t kind = 0;
    uint32_t index = 0; // not written for kind 8
};

struct RopeBlockDesc
{
    uint32_t version = 8;
    float planeOffset = 0.0f;
    float driftSpeed = 0.0f;
    float forceScale = 0.0f;
    float swingAmplitude = 0.7853982f;
    float swingQuarterPeriod = 0.75f;
    float freeDamping = 0.05f;
    float freeStiffness = 10.0f;
    float reserveA = 10.0f;
    float reserveB = 0.5f;
    float segmentLength = 1.0f;
    float gravity[3] = {0.0f, 0.0f, -9.8f};
    uint32_t reserveC = 0;
    uint32_t reserveD = 0;
    uint32_t flags = 0;
    std::vector<RopeSegmentDesc> segments;
    std::optional<uint32_t> segmentCount;
};

struct WaterBlockDesc
{
    uint32_t version = 4;
    // Rows 0-2 with their fourth floats, the translation, w, and the flag word.
    float matrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    uint32_t matrixFlags = 0;
    float velocityDamping = 0.975f;
    float waveSpeed = 5.0f;
    float impactScale = 1.0f;
    float impactClampScale = 0.8f;
    float rainAmplitude = -0.15f;
    uint32_t rainDrops = 0;
    uint32_t resolution = 700;
    float nearDistance = 10.0f;
    float farDamping = 0.9f;
    uint32_t noRainWhenFar = 1;
    float farDistance = 0.0f;
    uint32_t storedWord = 0; // from version 4
};

struct FloatBlockDesc
{
    uint32_t version = 9;
    float wakeScale = 1.0f;
    uint32_t randomMode = 0; // from version 2
    float randomAmplitude = 1.0f;
    float randomPeriod = 0.0f;
    uint32_t floating = 0; // from version 3
    float driftVelocity[3] = {0.0f, 0.0f, 0.0f};
    float spinSpeed = 0.0f;
    float heightOffset = 0.0f;
    float normalSmoothing = 0.005f;
    float heightBlend = 0.8f;
    float slopePush = 1.0f;
    float sampleSpread = 0.25f;
    float driftPull = 0.1f;
    float velocityResponse = 0.025f;
    float velocityDamping = 0.98f;
    uint32_t particlePush = 0; // from version 8; the parameters follow when nonzero
    float pushParameters[7] = {};
    uint32_t clampToGrid = 0; // from version 9
};

// Type 18's block with its leading word.
std::vector<uint32_t> StrandBlockWords(const StrandBlockDesc& desc);
// Type 18's block in either form: its leading word is absent in the compact (speed-mode) one.
ModifierBlockWriter StrandBlock(const StrandBlockDesc& desc);
std::vector<uint32_t> RopeBlockWords(const RopeBlockDesc& desc);
std::vector<uint32_t> WaterBlockWords(const WaterBlockDesc& desc);
// Version 2 carries 40 bytes after the random fields that the loader passes over.
std::vector<uint32_t> FloatBlockWords(const FloatBlockDesc& desc);

} // namespace tvm_tools
