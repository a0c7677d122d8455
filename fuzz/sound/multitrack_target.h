// The MultiTrack reader as a fuzzing target: the input's first byte chooses the track count (2 to 8), the
// next three seed the request sizes; the rest is a MultiTrack resource, read through a memory source by one
// PCM decoder per track, round robin, in requests of 1 to 1000 frames until every track has ended. Whatever
// the bytes, this must end without a crash, a write past a request, a hang, a leak or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Always returns 0.
int FUZZ_SoundMultiTrack(const std::uint8_t* data, std::size_t size);
// The same run, answering the frames each track gave (none for an input without its lead).
std::vector<std::uint64_t> FUZZ_SoundMultiTrackFrames(const std::uint8_t* data, std::size_t size);
// Files of the writer for 2, 3 and 8 tracks with their four leading bytes.
std::vector<std::vector<std::uint8_t>> FUZZ_SoundMultiTrackSeeds();
