// The rewind recorder's tests: an archive with a world-list key table (recording is allowed only with
// one), a current world, a recorder installed as the engine's, and the engine clock stepped by hand. Built
// over the loader's fixture, or over the animated objects' one when a scene needs actors.
#pragma once

#include "engine/world/recorder.h"
#include "tests/engine/world/anim_fixture.h"
#include "tests/engine/world/load_fixture.h"

#include <cstdint>
#include <memory>

struct OBJ_GameObject;

template <class Base> class RecorderTestOn : public Base
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Opens a list-key table whose current entry is the list key.
    void OpenListKeys(std::uint32_t currentListKey);
    // An object with extended (and base) data and the extended flags.
    OBJ_GameObject* NewObject(std::uint16_t extendedFlags, std::uint32_t identity = 0);
    // Moves the engine clock by a frame of that many microseconds.
    static void Tick(std::int64_t micro);

    VCR_Recorder m_recorder{};
    std::unique_ptr<CurrentWorld> m_world;
};

using RecorderTest = RecorderTestOn<LoadTest>;

// Rounds to the nearest multiple of 1/steps.
std::int64_t RoundTo(float value, float steps);
