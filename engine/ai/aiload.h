// stand-in: the AI file loaders are not built yet; an instance key loads nothing.
#pragma once

#include <cstdint>

void* AI_LoadInstance(std::uint32_t position);
