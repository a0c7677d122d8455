// The sound project loader as a fuzzing target: the bytes are the project file "sound/gamesnd.sp0", loose
// in the current folder; the project is loaded and unloaded. Whatever the bytes, this must end without a
// crash, a hang, a leak or a sanitizer report. Without a started playback layer a load ends at the
// renderer hand-over, after every read and check of the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// For the libFuzzer program, once before the first input: a fresh temporary folder made current with the file layer's
// reader over it, loose files allowed, the library's thread layer, settings and table of contents, master "sound/".
void FUZZ_StartSound();
// Always returns 0.
int FUZZ_SoundProject(const std::uint8_t* data, std::size_t size);
// Projects of the writer (every table, maps, localised, damaged words): the seed corpus.
std::vector<std::vector<std::uint8_t>> FUZZ_SoundProjectSeeds();
