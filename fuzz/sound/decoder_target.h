// The sound library's decoders as fuzzing targets: the input's first byte chooses mono or stereo (its low
// bit), the next three seed the request sizes; the rest is a resource's data, read through a memory source
// and the decoder of the given type in requests of 1 to 2000 frames until the decoder ends. Whatever the
// bytes, this must end without a crash, a write past a request, a hang, a leak or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Always returns 0.
int FUZZ_SoundDecoder(int decoderType, const std::uint8_t* data, std::size_t size);
// The same run, answering the frames each of its two passes decoded (none for an input without its lead).
std::vector<std::uint64_t> FUZZ_SoundDecodedFrames(int decoderType, const std::uint8_t* data, std::size_t size);
// Streams of the writers for that decoder type, mono and stereo, with their four leading bytes.
std::vector<std::vector<std::uint8_t>> FUZZ_SoundDecoderSeeds(int decoderType);
