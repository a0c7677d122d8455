// Action kits written into an archive with their actions, track lists and channel maps, and loaded
// through the loader directly or in speed mode; the loaded kit is described as text for comparisons.
#pragma once

#include "engine/ai/natives/aiaction.h"
#include "engine/world/action.h"
#include "tests/engine/world/track_fixture.h"
#include "tools/archive/actionwriter.h"

#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::uint32_t kKitKey = 0x0D000001;
inline constexpr std::uint32_t kActionKeyBase = 0x0D000100;
inline constexpr std::uint32_t kListKeyBase = 0x0D000200;
inline constexpr std::uint32_t kMapKeyBase = 0x0D000300;

struct KitDesc
{
    std::vector<std::uint32_t> slots; // action keys
    std::vector<std::pair<std::uint32_t, tvm_tools::ActActionDesc>> actions;
    std::vector<std::pair<std::uint32_t, tvm_tools::EveListDesc>> lists;
    std::vector<std::pair<std::uint32_t, std::vector<tvm_tools::ChannelMapEntry>>> maps;
    std::size_t kitBytes = SIZE_MAX; // the kit's leading bytes kept in each form, to cut it
};

class ActionTest : public TrackTest
{
protected:
    void TearDown() override;

    // Writes the kit and everything it names as a fresh archive, with the kit's bin.
    bool OpenKit(const KitDesc& desc);
    // Opens one item as the whole archive, the same bytes in both forms.
    bool OpenItem(std::uint32_t key, const tvm_tools::WrittenItem& direct, const tvm_tools::WrittenItem& streamed);
    ACT_ActionKit* LoadKit(bool speed);
    // Takes the uses that an object's set-up takes: the kit and each of its actions.
    static void UseKit(ACT_ActionKit* kit);
};

// A list of one root position track moving along x by `speed` units a second for `frames` frames, in
// keys every `step` frames.
tvm_tools::EveListDesc RootTrack(std::uint16_t frames, float speed, std::uint16_t step = 5);
// One item playing the list at speed 60, repeated `repeat` times.
tvm_tools::ActItemDesc ItemOf(std::uint32_t listKey, std::uint8_t repeat = 1);

// What a kit holds: counts, loop items, every item field, lists and maps by key, transitions in order.
std::string DescribeKit(const ACT_ActionKit* kit);
