// stand-in: the bank records, their request queue and the bank file loader and unloader are not built
// yet: the scheme only keeps its initialised flag.
#pragma once

#include <cstdint>

extern "C"
{
std::int32_t SND_fn_bInitBankSchemeSnd();
// Not initialised: reported, false.
std::int32_t SND_fn_bUnLoadBankSchemeSnd();
}
