// The demo's sound: the project "gamesnd" with one bank "demo" in the set the engine asks for when the
// start world list loads (named after the list's key), written into the main sound disk; the localised
// disk stays empty (the demo is not localised). The bank holds the menu theme (2-D, looping over two parts
// of 1 s: a 660 Hz tone in Ogg Vorbis streamed from its own entry of the disk, then an 880 Hz tone in
// IMA-ADPCM at 22050 Hz in the bank's memory), a 3-D noise burst, a one-shot 880 Hz blip and an event that
// stops the theme; every event follows its object. The level's sounds follow (tools/demo/demolevelsounds.h).
#pragma once

#include <cstdint>
#include <filesystem>

namespace tvm_tools
{

inline constexpr uint32_t kDemoMenuThemeEvent = 0x0014002E;
inline constexpr uint32_t kDemoNoiseEvent = 0x0014002F;
inline constexpr uint32_t kDemoBlipEvent = 0x00140030;
inline constexpr uint32_t kDemoStopThemeEvent = 0x00140031;

// Writes "Sound/Sound.FAT", "Sound/Sound.BIG" and the empty "Sound/SoundLocal" pair under the folder.
void WriteDemoSound(const std::filesystem::path& folder);

} // namespace tvm_tools
