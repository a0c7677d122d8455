// Texture block reading as a fuzzing target: the input (after a selector byte) is the block of one key in
// a small archive, read plain or, in speed mode, streamed, and its header and pixels are read and freed;
// or it is the MPEG-2 stream that a video texture reads from the archive and plays.
// Whatever the bytes, this must end without a crash or a sanitizer report.
#pragma once

#include "fuzz/loader/loaderstart.h"
#include "fuzz/targets/fuzz_outcome.h"

#include <cstddef>
#include <cstdint>

// Selector bit 0: streamed (speed mode); bit 1: byte-swapped (plain form only); bit 2: a video stream
// (the other bits then do nothing). Read when the block was read, Ran when the video stream opened and
// played, Refused otherwise (no input, no archive, a block or a stream refused).
FUZZ_Outcome FUZZ_TexBlock(const std::uint8_t* data, std::size_t size);
// Blocks of every type from the writers, in both forms, each behind its selector byte, a block cut short,
// and video streams.
std::vector<FUZZ_Seed> FUZZ_TexBlockSeeds();
