// The data blocks of the simulated modifiers as a world's object stream holds them (the words after the
// modifier's framing): strands (type 18, versions 0 to 6) and segmented ropes (type 20, versions 1 to 8).
// The counts can be forced apart from the arrays to write damaged blocks.
#pragma once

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

// Type 18's block with its leading word.
std::vector<uint32_t> StrandBlockWords(const StrandBlockDesc& desc);
std::vector<uint32_t> RopeBlockWords(const RopeBlockDesc& desc);

} // namespace tvm_tools
