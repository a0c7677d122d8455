// The byte source of a resource streamed from its own file: a loading stream reads ahead while a draining
// one, whose read-ahead is complete, is emptied. The loading streams of the whole library are limited to
// the project's maximum stream count.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/sources/sbytesource.h"

struct SndStreamAsync;

class SStream : public SByteSource
{
public:
    ~SStream() override;

    bool IsFormatCompatible(const SndFormat&) override { return false; }
    void SetPosByte(std::uint32_t) override {}
    std::int32_t GetPosByte() override;
    int ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;
    // Refused (0) while a loading stream is still open, so that stream is never lost.
    int OpenStream(const SndDataBlock& block) override;
    int Attach(const SndDataBlock& block, SndResource* owner) override;

    SndStreamAsync* loadingStream;
    SndStreamAsync* drainingStream;
    std::uint32_t bytesDelivered = 0;
    bool restartPending = false;
    std::uint32_t loadingLength = 0;
    std::uint32_t drainingLength = 0;
    std::uint32_t loadingRemaining = 0;
    std::uint32_t drainingRemaining = 0;
    bool holdsStreamSlot = false;
    // The file last opened, named in the reports.
    char fileName[64] = {};

    SStream();

private:
    int ReadFrom(SndStreamAsync*& stream, std::uint32_t& remaining, std::uint32_t& length,
                 SndReadRequest& request, std::uint32_t& produced, bool loading);
    void Close(SndStreamAsync*& stream, std::uint32_t& remaining, std::uint32_t& length);
    void GiveBackSlot();
};

int SND_CreateStreamSource(SSource** out, const SndDataBlock& block, SndResource* resource);
// The loading streams of the library now (read under the tool mutex).
std::int32_t SND_GetActiveStreamCount();
