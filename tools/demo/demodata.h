// The demo data set: the smallest set of data files with which the game starts, runs its loop and shuts
// down. Written by the project's own archive writers; nothing of it is kept in the repository.
#pragma once

#include "tools/ai/aiwriter.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/namedwriter.h"
#include "tools/demo/startworld.h"

#include <filesystem>
#include <string>

namespace tvm_tools
{

// "tvm4pclocal.dat": language, region, the version line and the safe-mode question.
std::string DemoLocalSettingsText();
// "TVMData.BF": the local settings.
NamedArchive DemoDataArchive();
// The demo universe AI: its instance key, and the offset of its saved int variable "frames" that its
// track-0 function adds 1 to.
inline constexpr uint32_t kDemoUniverseKey = 0x7A000001;
inline constexpr uint32_t kDemoFramesOffset = 0;
// The universe's track 1 waits a second, then traces the frame count through the world native.
inline constexpr uint16_t kDemoWaitNative = 7100;
inline constexpr uint16_t kDemoTraceNative = 8005;
// The universe's track 2 asks once (guarded by its variable "asked") for the start list through native
// 8006; its jump operator jumps when the value it takes is set.
inline constexpr uint16_t kDemoLoadListNative = 8006;
inline constexpr uint16_t kDemoJumpIfSet = 2305;
// With the start list it sends menu message 4 (the first menu page) through the menu-message native.
inline constexpr uint16_t kDemoMenuMessageNative = 16186;
inline constexpr int32_t kDemoFirstMenuMessage = 4;
// "Talvan.bf": the description record, the start world (startworld.h) and the universe AI (instance, model, variables and function in
// the universe key's bin, streamed layout; every key in the FAT too).
BigArchive DemoEngineArchive(const std::vector<uint32_t>& startWorlds = {kDemoFirstWorld, kDemoMainWorld});

// Writes into the folder (made when missing): "TVMData.BF", "Talvan.bf", the four sound archive files
// "Sound/Sound.BIG", "Sound/Sound.FAT" (the demo's sound project, demosound.h), "Sound/SoundLocal.BIG" and
// "Sound/SoundLocal.FAT" (empty), "Hardware.INI", the three menu packages in "Menu" and the empty profile folder
// "TVMSBProfiles". Throws std::runtime_error when
// a file cannot be written.
void WriteDemoDataSet(const std::filesystem::path& folder);

} // namespace tvm_tools
