// The sound library's MultiTrack resource, written for tests and demo data: a 64-byte header (version,
// track count, total size, id of the last chunk, chunk header size, chunk size, each track's bytes per
// chunk, preload size), a preload block (one size word per track, then each track's preloaded bytes),
// then chunks of one fixed size: id, type 3, each track's byte count, then the tracks' bytes back to back.
// Tracks carry already encoded bytes of any decoder type; the writer only cuts and interleaves them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace tvm_tools
{

struct SoundMultiTrackSettings
{
    std::vector<std::uint32_t> bytesPerChunk; // per track; the last chunk carries what is left
    std::vector<std::uint32_t> preloadBytes;  // per track; empty: no preload
    std::uint32_t chunkSize = 0;              // 0: the header plus every track's bytes per chunk
    std::uint32_t version = 7;
    // Damage for tests: header words replaced after writing ({word index, value}).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> headerWords;
};

struct SoundMultiTrackEncoded
{
    std::vector<std::uint8_t> bytes;
    std::vector<std::size_t> chunkOffsets; // where each chunk starts
};

SoundMultiTrackEncoded EncodeSoundMultiTrack(const std::vector<std::vector<std::uint8_t>>& tracks,
                                             const SoundMultiTrackSettings& settings);

} // namespace tvm_tools
