/*
 * Sets up and takes down the global state the recorder depends on: the engine clock, the installed
 * recorder, the current world and the list-key table. The base fixture is set up first and taken
 * down last, so that its loader is there for the whole test.
 */
#include "tests/engine/world/recorder_fixture.h"

#include "engine/base/engclock.h"
#include "engine/loading/bigfile.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/worldinfo.h"

#include <cmath>

using namespace tvm_tools;

template <class Base> void RecorderTestOn<Base>::SetUp()
{
    Base::SetUp();
    TIM_Clock = TIM_EngineClock{};
    VCR_Init(&m_recorder);
    ENG_Recorder = &m_recorder;
    m_world = std::make_unique<CurrentWorld>();
    OpenListKeys(0x0F000001);
}

template <class Base> void RecorderTestOn<Base>::TearDown()
{
    VCR_Destroy(&m_recorder);
    ENG_Recorder = nullptr;
    m_world.reset();
    WOR_FreeWorldTables();
    TIM_Clock = TIM_EngineClock{};
    Base::TearDown();
}

template <class Base> void RecorderTestOn<Base>::OpenListKeys(std::uint32_t currentListKey)
{
    WorldArchive archive;
    archive.Add(kListKeyTableStreaming, WriteListKeyTable(0, {{currentListKey, "current"}, {0x0F000009, "other"}}));
    // A test may call this again for another current key, so the archive opened before is closed
    // first.
    BIG_Close();
    ASSERT_TRUE(this->Open(archive));
    WOR_LoadListKeyTable();
}

template <class Base>
OBJ_GameObject* RecorderTestOn<Base>::NewObject(std::uint16_t extendedFlags, std::uint32_t identity)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | identity);
    object->extended->extendedFlags = extendedFlags;
    object->secondFlags |= OBJ_SF_PRESENT;
    return object;
}

template <class Base> void RecorderTestOn<Base>::Tick(std::int64_t micro)
{
    TIM_Clock.frameDelta = TIM_Clock.realDelta = micro;
    TIM_Clock.gameTime += micro;
    TIM_Clock.realTime += micro;
    // Derived from the microsecond total instead of adding up floats, so rounding does not build
    // up over many frames.
    TIM_Clock.gameTimeSeconds = static_cast<float>(TIM_Clock.gameTime) * 1e-6f;
    TIM_Clock.frameTime = static_cast<float>(micro) * 1e-6f;
}

// The members are defined in this file, so each base that a test uses needs its instantiation
// here.
template class RecorderTestOn<LoadTest>;
template class RecorderTestOn<AnimTest>;

std::int64_t RoundTo(float value, float steps)
{
    // Returns the number of steps, not the rounded value: 0.26 with 10 steps gives 3.
    return std::llround(static_cast<double>(value) * steps);
}
