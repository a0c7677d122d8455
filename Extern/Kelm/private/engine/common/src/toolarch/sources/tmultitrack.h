// The MultiTrack reader: one byte source carrying the chunked, interleaved data of 2 to 8 music tracks,
// shared by one decoder per track. Each decoder reads through it as if it were alone: the reader knows
// the track by the caller, hands out the track's preloaded bytes first, then its bytes from a ring of
// chunks, reading more chunks when the calling track needs more than the ring holds for it.
#pragma once

#include "Extern/Kelm/private/engine/common/src/toolarch/nodes/ssource.h"

#include <vector>

inline constexpr std::uint32_t SND_kMultiTrackMostTracks = 8;

class TMultiTrack : public SSource
{
public:
    explicit TMultiTrack(std::uint32_t tracks);

    int AddInput(SSource* in) override;
    bool ReplaceInput(SSource* in, int id) override;
    bool RemoveInput(int id) override;
    bool IsFormatCompatible(const SndFormat& candidate) override;
    // Track 0's byte position; -2.0 once the input has ended.
    std::int32_t GetPosByte() override;
    // `caller` is the track's registered reader.
    int ReadBytes(SndReadRequest& request, std::uint32_t& produced, SSource* caller) override;

    // The reader of track `index`; false for no key, an index out of range or a track that has one.
    bool SetTrackKey(SSource* key, std::uint32_t index);
    bool RemoveTrackKey(SSource* key);
    // 2 to 8 tracks; every key is cleared and the data is read again from its start.
    bool SetTrackCount(std::uint32_t n);

    struct Preload
    {
        std::uint32_t size;
        std::uint32_t data; // offset in the preload block
        std::uint32_t consumed;
        bool done;
    };
    struct TrackPos
    {
        std::uint32_t cursor;
        std::uint32_t start;
    };

    void (*destroyNode)(SSource**) = SND_DestroyNode;
    SSource* input = nullptr;
    SndReadRequest request{0, nullptr};
    std::vector<SSource*> trackKeys;
    std::vector<std::uint8_t> ring;
    std::vector<std::uint64_t> slotSequence; // order in which the slots were filled; 0 while empty
    std::vector<TrackPos> trackPos;          // slotCount x trackCount
    std::vector<std::uint8_t> readBuffer;
    std::uint32_t readCarry = 0; // bytes of a chunk not yet whole, at the front of readBuffer
    std::vector<std::uint32_t> slotOf;
    std::vector<std::uint8_t> trackEnded;
    bool inputEnded = false;
    bool initialised = false;
    bool headerRead = false;
    bool failed = false;
    bool nearEnd = false;
    bool waiting = false;
    std::int32_t currentTrack = -1;
    std::uint32_t slotCount = 0;
    std::uint32_t newestChunkId = 0;
    std::int32_t newestSlot = -1;
    std::uint64_t newestSequence = 0;
    std::uint64_t ringSize = 0;
    std::uint32_t trackCount;
    std::uint32_t largestTrackRequest = 0;
    std::uint32_t track0Bytes = 0;
    std::int32_t waitingTrack = -1;
    std::uint8_t header[64] = {};
    std::uint32_t headerFill = 0;
    std::vector<std::uint8_t> preloadBlock;
    std::uint32_t preloadFill = 0;
    std::vector<Preload> preload;

private:
    std::uint32_t HeaderWord(std::uint32_t word) const;
    std::uint32_t SlotWord(std::uint32_t slot, std::uint32_t word) const;
    bool HeaderValid() const;
    bool PreloadValid() const;
    // Reads until `filled` reaches `need`; 0 (or 5 near the end), 6 not yet there, -1 failed or cut.
    int Gather(std::uint8_t* into, std::uint32_t need, std::uint32_t& filled);
    int Initialize();
    bool BuildRing();
    void ResetRing();
    bool PrepareSlot(std::uint32_t slot);
    TrackPos& Pos(std::uint32_t slot, std::uint32_t track) { return trackPos[std::size_t{slot} * trackCount + track]; }
    bool IsLastChunk(std::uint32_t slot) const;
    std::uint32_t CopyFromPreload(std::uint32_t track, std::uint8_t* out, std::uint32_t count, bool& finishedNow);
    std::uint64_t ChunksNeeded(std::uint32_t track, std::uint32_t bytes);
    int ReadChunks(std::uint64_t chunks);
    std::uint32_t CopyFromRing(std::uint32_t track, std::uint8_t* out, std::uint32_t bytes);
    void FreePreloadIfDone();
    // Reports a caller that is no track's reader; -1.
    int UnknownReader();
    // Reports, marks the reader failed and ended; -1.
    int Fail(const char* text);
};

// 0 and a reader of `trackCount` tracks (1 to 8), or -1.
int SND_CreateMultiTrack(TMultiTrack** out, std::uint32_t trackCount);
