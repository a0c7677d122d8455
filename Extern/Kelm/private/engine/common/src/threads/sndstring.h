// Bounded ASCII string functions of the sound library; other bytes pass unchanged.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C"
{
std::int32_t SND_fn_lStriCmp(const char* a, const char* b);
std::int32_t SND_fn_lStrLwr(char* text);
char* SND_fn_vStrncpy(char* destination, const char* source, std::size_t size);
char* SND_fn_vStrncat(char* destination, const char* source, std::size_t size);
}
