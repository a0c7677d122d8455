// A hand-written engine archive of two items, byte by byte: FAT block 0 holds key 0x01000010 ("abc" at
// position 116) and an empty slot, block 1 holds key 0x01000011 ("hello" at 123); universe key 0x3D000001.
// The archive writer must reproduce it and the loader must read it.
#pragma once

#include <cstdint>
#include <vector>

std::vector<uint8_t> GoldenTwoItemArchive();
