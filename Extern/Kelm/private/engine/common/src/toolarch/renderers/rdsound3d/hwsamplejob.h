// The hardware sample preparation job: runs a buffer builder to its end, at once or a step per call, and
// turns the finished buffers into a hardware sample record (a renderer voice's buffer pair).
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferex.h"

#include <cstdint>

class DSBufferBuilder;
class RDSound3D;
struct SndResource;

struct SndHwSample
{
    std::int32_t inUse;
    std::int32_t preCreated; // the job's pass-through word
    std::uint32_t size;      // intro + loop bytes
    std::uint32_t stamp;     // the renderer's frame when it entered the cache
    SndResource* resource;
    DSBufferEx* intro;
    DSBufferEx* loop; // null for a one-shot
};

// Destroys both buffers and the record (null ignored).
void SND_DestroyHwSample(SndHwSample* sample);

// Job states.
inline constexpr std::int32_t SND_C_JOB_PREPARING = 0;
inline constexpr std::int32_t SND_C_JOB_PREPARED = 1;
inline constexpr std::int32_t SND_C_JOB_FAILED = 2;
inline constexpr std::int32_t SND_C_JOB_DONE = 3;

struct SndHwSampleJob
{
    SndHwSample* result;
    DSBufferBuilder* builder;
    SndResource* resource;
    RDSound3D* renderer;
    std::int32_t passThrough;
    std::int32_t state;
};

// Null when memory runs out; a job whose builder cannot be made starts failed.
SndHwSampleJob* SND_CreateHwSampleJob(RDSound3D* renderer, SndResource* resource, std::int32_t passThrough);
// SND_C_STEP_FAILED, SND_C_STEP_BUSY or SND_C_STEP_DONE.
std::int32_t SND_HwSampleJobStatus(const SndHwSampleJob* job);
void SND_StepHwSampleJob(SndHwSampleJob* job);
// Destroys the job and its builder; a record it made is the caller's.
void SND_DestroyHwSampleJob(SndHwSampleJob* job);
// Runs a job to its end: the record, or null.
SndHwSample* SND_PrepareHwSampleNow(RDSound3D* renderer, SndResource* resource, std::int32_t passThrough);
