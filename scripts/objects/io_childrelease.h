// The child release: its registered function.
#pragma once

#include "scripts/objects/io_childrelease_model.h"

namespace scripts::IO_ChildRelease
{

// Up to four children of the model attached to the target get 7/107 at once (delay -10.5 s) and are
// marked in the rewind recorder.
int bhv_Release();

} // namespace scripts::IO_ChildRelease
