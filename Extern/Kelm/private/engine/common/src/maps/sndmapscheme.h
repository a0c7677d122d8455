// stand-in: the map slots, their caches and the map loader are not built
// yet: the scheme only keeps its initialised flag.
#pragma once

#include <cstdint>

extern "C"
{
std::int32_t SND_fn_bInitMapSchemeSnd();
// Not initialised: reported, false.
std::int32_t SND_fn_bUnLoadMapSchemeSnd();
}
