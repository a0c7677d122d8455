/*
 * Prepares a hardware sample by stepping a buffer builder and then wrapping its buffers in a
 * record. A job goes from PREPARING to PREPARED to DONE, or to FAILED, and the caller alternates
 * between asking the status and stepping until the status is no longer busy. The builder lives
 * only as long as it is needed, while the finished record outlives the job. SND_PrepareHwSampleNow
 * runs the same sequence in one call.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/hwsamplejob.h"

#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/runtime/sndmemory.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/dsbufferbuilder.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/renderers/rdsound3d/rdsound3d.h"

namespace
{
// Clearing the pointer makes a repeated call harmless: a failed step destroys the builder, and
// SND_DestroyHwSampleJob later comes here again.
void DestroyBuilder(SndHwSampleJob* job)
{
    delete job->builder;
    job->builder = nullptr;
}

// The buffers taken from the builder belong to the job from here on: they go into the record, or
// are deleted if the record cannot be allocated. They must therefore outlive the builder, which is
// destroyed in both cases.
void MakeRecord(SndHwSampleJob* job)
{
    DSBufferEx* intro = nullptr;
    DSBufferEx* loop = nullptr;
    job->builder->GetBuffers(&intro, &loop);
    const SndSample& s = job->resource->sample;
    const std::uint32_t total = s.block.sizeBytes;
    // A looping sample is split at the end of its attack: 1000 bytes with an attack of 300 give an
    // intro of 300 and a loop of 700. A one-shot is all intro.
    const std::uint32_t introBytes = s.looping ? s.attackBytes : total;
    const std::uint32_t loopBytes = s.looping ? total - introBytes : 0;
    try
    {
        auto* record = static_cast<SndHwSample*>(SND_fn_pvMallocSnd(sizeof(SndHwSample)));
        *record = SndHwSample{0, job->passThrough, introBytes + loopBytes, 0, job->resource, intro, loop};
        job->result = record;
        job->state = SND_C_JOB_DONE;
    }
    catch (const cvn::MemoryException&)
    {
        delete intro;
        delete loop;
        job->state = SND_C_JOB_FAILED;
    }
    DestroyBuilder(job);
}
} // namespace

void SND_DestroyHwSample(SndHwSample* sample)
{
    if (sample == nullptr)
    {
        return;
    }
    delete sample->intro;
    delete sample->loop;
    SND_fn_vFreeSnd(sample);
}

SndHwSampleJob* SND_CreateHwSampleJob(RDSound3D* renderer, SndResource* resource, std::int32_t passThrough)
{
    SndHwSampleJob* job;
    try
    {
        job = static_cast<SndHwSampleJob*>(SND_fn_pvMallocSnd(sizeof(SndHwSampleJob)));
    }
    catch (const cvn::MemoryException&)
    {
        return nullptr;
    }
    *job = SndHwSampleJob{nullptr, nullptr, resource, renderer, passThrough, SND_C_JOB_PREPARING};
    IDirectSound8* object = RDSound3D::GetDSObject();
    // From here on a failure still returns a job, so the caller learns of it from the status and
    // must destroy the job as usual. A job left in PREPARING always has a builder, which the step
    // function relies on.
    if (renderer == nullptr || object == nullptr)
    {
        job->state = SND_C_JOB_FAILED;
        return job;
    }
    try
    {
        job->builder = new DSBufferBuilder();
    }
    catch (const cvn::MemoryException&)
    {
        job->state = SND_C_JOB_FAILED;
        return job;
    }
    job->builder->Build(object, resource);
    return job;
}

std::int32_t SND_HwSampleJobStatus(const SndHwSampleJob* job)
{
    switch (job->state)
    {
    case SND_C_JOB_FAILED:
        return SND_C_STEP_FAILED;
    case SND_C_JOB_DONE:
        return SND_C_STEP_DONE;
    // PREPARED counts as busy because the record does not exist yet; one more step makes it.
    default:
        return SND_C_STEP_BUSY;
    }
}

void SND_StepHwSampleJob(SndHwSampleJob* job)
{
    if (job->builder != nullptr)
    {
        job->builder->Step();
    }
    if (job->state == SND_C_JOB_PREPARING)
    {
        const std::int32_t result = job->builder->Result();
        job->state = result == SND_C_STEP_BUSY   ? SND_C_JOB_PREPARING
                     : result == SND_C_STEP_DONE ? SND_C_JOB_PREPARED
                                                 : SND_C_JOB_FAILED;
    }
    else if (job->state == SND_C_JOB_PREPARED)
    {
        MakeRecord(job);
    }
    if (job->state == SND_C_JOB_FAILED)
    {
        DestroyBuilder(job);
    }
}

void SND_DestroyHwSampleJob(SndHwSampleJob* job)
{
    if (job != nullptr)
    {
        DestroyBuilder(job);
        SND_fn_vFreeSnd(job);
    }
}

SndHwSample* SND_PrepareHwSampleNow(RDSound3D* renderer, SndResource* resource, std::int32_t passThrough)
{
    SndHwSampleJob* job = SND_CreateHwSampleJob(renderer, resource, passThrough);
    if (job == nullptr)
    {
        return nullptr;
    }
    while (SND_HwSampleJobStatus(job) == SND_C_STEP_BUSY)
    {
        SND_StepHwSampleJob(job);
    }
    // The result must be read before the job is freed. Destroying the job leaves the record alone.
    SndHwSample* record = SND_HwSampleJobStatus(job) == SND_C_STEP_DONE ? job->result : nullptr;
    SND_DestroyHwSampleJob(job);
    return record;
}
