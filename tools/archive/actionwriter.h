// Writers of action kits, actions and channel maps, in the direct and the streamed form (no padding
// fields), written from the block formats alone. Every count and field can be overridden and the
// transition targets written in any order, so that bad blocks can be made on purpose.
#pragma once

#include "tools/archive/worldwriter.h"

#include <array>
#include <cstdint>
#include <vector>

namespace tvm_tools
{

// Field names: "sN.key" per slot.
WrittenItem WriteActionKit(const std::vector<uint32_t>& actionKeys, Form form, const Overrides& overrides = {});

struct ActTransitionDesc
{
    uint32_t target = 0; // the requested action id; 0xFFFE and 0xFFFD hold a layer action's fades
    uint16_t action = 0;
    uint8_t flags = 0;
    uint8_t blend = 0;
};

struct ActItemDesc
{
    std::array<uint32_t, 8> lists{kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey};
    float speed = 60.0f;
    uint32_t channelMap = kNoKey;
    uint8_t repeat = 1;
    uint8_t second = 0;
    uint8_t mode = 0;
    uint8_t flags = 0;
    uint16_t word = 0;
    // Written in the given order; a table follows when there are transitions.
    std::vector<ActTransitionDesc> transitions;
    uint32_t increment = 4;
};

struct ActActionDesc
{
    uint8_t loopItem = 255;
    std::vector<ActItemDesc> items;
};

// Field names: "count", "loop", per item "iN.repeat", "iN.mode", "iN.transition" (the transition word),
// and per table "iN.tcount", "iN.increment".
WrittenItem WriteAction(const ActActionDesc& desc, Form form, const Overrides& overrides = {});

struct ChannelMapEntry
{
    uint8_t position = 0;
    uint8_t id = 0;
    uint8_t model = 0;
};

// The same bytes in both forms. Field name: "count".
WrittenItem WriteChannelMap(const std::vector<ChannelMapEntry>& entries, const Overrides& overrides = {});

} // namespace tvm_tools
