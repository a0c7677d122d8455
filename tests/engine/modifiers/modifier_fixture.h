// An owner object with an extended part for modifier tests, with loading of one modifier block from
// bytes and the engine clock set by hand.
#pragma once

#include "engine/modifiers/modifier.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

class ModifierFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Loads one record of the type from the block; null when the list is refused.
    MDF_Modifier* LoadOne(std::uint32_t type, const std::vector<std::uint8_t>& block, std::uint32_t flags = 0);
    // The same on another object with an extended part, appended to its list.
    MDF_Modifier* LoadOneOn(OBJ_GameObject* object, std::uint32_t type, const std::vector<std::uint8_t>& block,
                            std::uint32_t flags = 0);
    // The bytes the block's load consumed: the list length less the 8-byte framing.
    std::int64_t LoadedBytes() const { return m_loaded - 8; }
    // Frame time and game time in seconds; the main loop is marked running.
    static void SetClock(float frameTime, float gameTime);
    // The display's graphic-object types and the particle services, for modifiers that drive generators.
    static void InitDisplayTypes();

    OBJ_GameObject* m_object = nullptr;
    std::int64_t m_loaded = 0;
    AllocBalance m_balance;
};
