// The engine archive as a fuzzing target: any bytes, taken as "Talvan.bf", are opened and every item
// is read every way the loader offers (direct, followed language tables, resolves, speed mode over each
// bin). Whatever the bytes, this must end, without a crash or a sanitizer report.
#pragma once

#include "fuzz/loader/loaderstart.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Opens the archive at the path (Windows form) and reads everything in it; closes it again.
void FUZZ_ExerciseBigArchive(const char* path);
// Writes the bytes to this process's scratch file and exercises them. Always returns 0.
int FUZZ_BigArchive(const std::uint8_t* data, std::size_t size);
// Small valid archives of every kind of content, written by the archive writer: the seed corpus.
std::vector<std::vector<std::uint8_t>> FUZZ_BigArchiveSeeds();
