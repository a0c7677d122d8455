// The demo data set: the smallest set of data files with which the game starts, runs its loop and shuts
// down. Written by the project's own archive writers; nothing of it is kept in the repository.
#pragma once

#include "tools/archive/bigwriter.h"
#include "tools/archive/namedwriter.h"

#include <filesystem>
#include <string>

namespace tvm_tools
{

// "tvm4pclocal.dat": language, region, the version line and the safe-mode question.
std::string DemoLocalSettingsText();
// "TVMData.BF": the local settings.
NamedArchive DemoDataArchive();
// "Talvan.bf": no universe instance yet (key 0xFFFFFFFF), the start world (startworld.h) and a description
// record.
BigArchive DemoEngineArchive();

// Writes into the folder (made when missing): "TVMData.BF", "Talvan.bf", the four sound archive files
// "Sound/Sound.BIG", "Sound/Sound.FAT", "Sound/SoundLocal.BIG" and "Sound/SoundLocal.FAT" (empty
// indexes), "Hardware.INI" and the empty profile folder "TVMSBProfiles". Throws std::runtime_error when
// a file cannot be written.
void WriteDemoDataSet(const std::filesystem::path& folder);

} // namespace tvm_tools
