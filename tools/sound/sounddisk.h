// A sound disk (the ".FAT"/".BIG" pair the sound library opens) holding written sound files under the names
// the library asks for: the master directory "sound/" joined to the file's name, lower-cased.
#pragma once

#include "tools/archive/namedwriter.h"
#include "tools/sound/sounddescription.h"

#include <vector>

namespace tvm_tools
{

NamedLayout LayOutSoundDisk(const std::vector<SoundFileOut>& files);

} // namespace tvm_tools
