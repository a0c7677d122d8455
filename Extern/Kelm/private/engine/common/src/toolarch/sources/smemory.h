// The byte source of a resource loaded into memory with its bank.
#pragma once

#include "Extern/Kelm/private/engine/common/src/resources/sndresource.h"
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"

class SMemory : public SByteSource
{
public:
    bool IsFormatCompatible(const SndFormat&) override { return false; }
    // Up to the size restarts a finished source; up to 500 bytes past it clamps to the end; further is
    // reported and ignored.
    void SetPosByte(std::uint32_t offset) override;
    std::int32_t GetPosByte() override;
    int ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    int OpenStream(const SndDataBlock&) override { return 1; }
    int Attach(const SndDataBlock& block, SndResource* owner) override;

    std::uint32_t position = 0;
    SndDataBlock block{};
    bool nearEndSignalled = false;
    std::uint32_t nearEndThreshold = 0;
};

int SND_CreateMemorySource(SSource** out, const SndDataBlock& block, SndResource* resource);
