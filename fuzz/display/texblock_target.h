// Texture block reading as a fuzzing target: the input (after a selector byte) is the block of one key in
// a small archive, read plain or, in speed mode, streamed, and its header and pixels are read and freed;
// or it is the MPEG-2 stream that a video texture reads from the archive and plays.
// Whatever the bytes, this must end without a crash or a sanitizer report.
#pragma once

#include "fuzz/loader/loaderstart.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Selector bit 0: streamed (speed mode); bit 1: byte-swapped (plain form only); bit 2: a video stream
// (the other bits then do nothing). Always returns 0.
int FUZZ_TexBlock(const std::uint8_t* data, std::size_t size);
// The same, telling what came of it: 1 the block was read, 0 it was refused, -1 nothing was read (no input,
// no archive, or a video stream).
int FUZZ_TexBlockRead(const std::uint8_t* data, std::size_t size);
// Blocks of every type from the writers, in both forms, each behind its selector byte.
std::vector<std::vector<std::uint8_t>> FUZZ_TexBlockSeeds();
