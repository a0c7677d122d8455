// Event-track lists written from descriptions and read through the loader, directly or in speed mode,
// with the event-track context set to a track so that the key accessors can be used.
#pragma once

#include "engine/world/eventtracks.h"
#include "tests/engine/world/load_fixture.h"
#include "tools/ai/aiassembler.h"
#include "tools/archive/eventtrackwriter.h"

#include <cstdint>
#include <vector>

inline constexpr std::uint32_t kTrackListKey = 0x0C000001;

class TrackTest : public LoadTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the list in both forms as the one item of a fresh archive (fresh loader maps too).
    bool OpenList(const tvm_tools::EveListDesc& desc, const tvm_tools::Overrides& overrides = {});
    bool OpenBytesItem(const std::vector<std::uint8_t>& bytes);
    EVE_TrackList* LoadOpened(bool speed);
    EVE_TrackList* LoadList(const tvm_tools::EveListDesc& desc, bool speed, const tvm_tools::Overrides& overrides = {});
    // Loads the opened item twice, releasing what loads; the second load must leave the engine
    // allocator as it found it (the first one warms the loader's read buffers). The second result.
    ::testing::AssertionResult LoadsWithoutLeak(bool speed, bool* loaded);
    // Releases what the test loaded.
    void Release(EVE_TrackList* list);

    // Points the context at a track, for the key accessors.
    static void Select(EVE_TrackList* list, int track);
};

// A key event of the description.
tvm_tools::EveEventDesc KeyEvent(std::uint16_t duration, const tvm_tools::EveKeyDesc& key,
                                 std::uint16_t flags = 0x0080);
tvm_tools::EveKeyDesc PositionKey(float x, float y, float z);
tvm_tools::EveKeyDesc RotationKey(const tvm_tools::EveQuat& q);

struct OBJ_GameObject;

// A list of one track without target record.
tvm_tools::EveListDesc OneTrack(std::uint16_t flags, std::vector<tvm_tools::EveEventDesc> events,
                                std::uint16_t listFlags = 0);
// An AI call running the assembled nodes.
tvm_tools::EveEventDesc AiCall(std::uint16_t duration, std::uint16_t flags, const tvm_tools::AiAssembler& nodes);
// An AI call that pushes the int constant (the operand of its first node, at payload + 4).
tvm_tools::EveEventDesc PushCall(std::uint16_t duration, std::uint16_t flags, std::int32_t value);

// Lists played on objects made for the test, with the AI globals started.
class PlayTest : public TrackTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // An object playing the list, its tracks reset; removed when the test ends.
    OBJ_GameObject* Owner(EVE_TrackList* list, std::uint32_t identity = 0);
    // Plays the owner's set by dt outside the world pass; returns EVE_UpdateTrackSet's result.
    static int Step(OBJ_GameObject* owner, float dt, float* leftover = nullptr);
    static EVE_RunState& State(OBJ_GameObject* owner, int track = 0);

    std::vector<OBJ_GameObject*> m_objects;
};
