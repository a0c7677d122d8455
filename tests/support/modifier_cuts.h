// Modifier lists cut short: every cut of a list (its records and the terminator) is refused whole and
// leaves the object's list empty, and the whole list loads up to its terminator.
#pragma once

#include <cstdint>
#include <vector>

// Records of the type and flags 0 around each block, then the terminator.
std::vector<std::uint8_t> TEST_ModifierList(std::uint32_t type, const std::vector<std::vector<std::uint32_t>>& blocks);
// Google Test expectations over a fresh object.
void TEST_ExpectEveryCutRefused(const std::vector<std::uint8_t>& list);
