// The bank loader and the map loader as fuzzing targets, each behind a fixed valid project written loose
// into "sound/" of the current folder (FUZZ_StartSound's folder, with the playback layer started so that
// the project loads). The bank target: the bytes are the bank file "sound/fuzz.sb0"; the bank is loaded
// step by step to its end and the project unloaded. The maps target: the first four bytes give the size n
// of an event name table, the next n bytes are "sound/gamesnd.et0", the rest "sound/maps.sm0"; the fixed
// map "Fix" and the map "level1" are loaded, submaps 7 and -2 asked for, and the project unloaded. Whatever
// the bytes, this must end without a crash, a hang, a leak or a sanitizer report.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// For the libFuzzer programs, after FUZZ_StartSound: the playback layer over the null sound device.
void FUZZ_StartSoundPlayback();
// Both always return 0.
int FUZZ_SoundBank(const std::uint8_t* data, std::size_t size);
int FUZZ_SoundMaps(const std::uint8_t* data, std::size_t size);
std::vector<std::vector<std::uint8_t>> FUZZ_SoundBankSeeds();
std::vector<std::vector<std::uint8_t>> FUZZ_SoundMapsSeeds();
