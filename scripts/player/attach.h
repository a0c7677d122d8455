// The attachment model's registered function.
#pragma once

namespace scripts::Attach
{

// Keeps each of the two objects on its channel object with its own axes.
int bhv_KeepOnChannels();

} // namespace scripts::Attach
