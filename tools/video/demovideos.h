// The demo data set's videos: short synthetic videos (320 x 240, two seconds, one tone track) under the
// names the game asks for, in the folder's "Video/".
#pragma once

#include <filesystem>

namespace videow
{
void WriteDemoVideos(const std::filesystem::path& folder);
}
