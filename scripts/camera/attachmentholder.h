// The attachment holder's registered functions and the procedures other models call on it.
#pragma once

#include "scripts/camera/attachmentholder_model.h"
#include "scripts/kit/objref.h"

#include <cstdint>

namespace scripts::AttachmentHolder
{

int bhv_init();
int bhv_destroy();

// Keeps the holder and every object it holds or owns out of the per-frame update (show 0) or puts them
// back.
void fn_Show(ObjRef holder, std::int32_t show);
// Unbinds, releases and destroys each owned object in slot order; a destruction that does not complete
// stops there.
void fn_DestroyOwned(ObjRef holder);

} // namespace scripts::AttachmentHolder
