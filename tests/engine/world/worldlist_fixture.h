// The engine set up around a super world over the world-list archive (tests/support/world_lists.h).
#pragma once

#include "tests/engine/world/load_fixture.h"
#include "tests/support/world_lists.h"

#include <cstdint>
#include <string>
#include <vector>

// The loader set up, the fixture archive open, the engine's loader hooks installed and a super world (with
// the streaming loader while streaming is given) made; everything released at the end.
class WorldListTest : public LoadTest
{
protected:
    void SetUp() override;
    void TearDown() override;
    // Creates the super world; with streaming, its loader allowed to load.
    void StartSuperWorld(bool streaming);
    // The keys of the worlds loaded at their positions.
    std::vector<std::uint32_t> LoadedWorldKeys() const;
    // The object loaded for the key; null when none.
    static OBJ_GameObject* LoadedObject(std::uint32_t key);
    // The log lines written through the shell.
    static std::vector<std::string>& LogLines();
};
