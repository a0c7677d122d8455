// A hand-written AI model, byte by byte: a variables file with one saved int "n" (initial 5) and track 0
// = key 0x0F000002, and a function file "n++" with frame size 8, each in the full and the streamed
// layout. The AI writer must reproduce them and the AI readers must read them.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> GoldenVariables(bool streamed);
std::vector<uint8_t> GoldenFunction(bool streamed);
// The CRC-32 name id of "n" in its 30-byte field.
uint32_t GoldenNameId();
