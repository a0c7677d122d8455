/*
 * Wraps fuzz bytes in a small archive, loads them through the engine's own request path and uses
 * whatever comes back. The input is either the root channel map or an action reached through a
 * fixed kit, with a well-formed event list and map beside it for the action's references to find.
 * Opening comes before the request, and what loaded is released before the archive closes and the
 * loader maps are reset, so one input leaves nothing for the next. The seeds are built with the
 * same writers.
 */
#include "fuzz/world/action_target.h"

#include "engine/ai/natives/aiaction.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/action.h"
#include "engine/world/channelmap.h"
#include "fuzz/world/world_target.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/eventtrackwriter.h"

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kKit = 0x0D000001;
constexpr std::uint32_t kAction = 0x0D000100;
constexpr std::uint32_t kList = 0x0D000200;
constexpr std::uint32_t kMap = 0x0D000300;
constexpr std::uint8_t kSpeed = 1;
constexpr std::uint8_t kMapInput = 2;

EveListDesc List()
{
    EveEventDesc key;
    key.duration = 6;
    key.flags = 0x0080;
    key.payload = EvePayload::Key;
    key.key.vectors = {{1, 0, 0}};
    EveTrackDesc track;
    track.flags = kEveNoTarget;
    track.events = {key, key};
    EveListDesc list;
    list.tracks = {track};
    return list;
}

// The first action names the same list in two slots of one item and mixes plain transition keys
// with both fade keys; the second action is default-built, to cover one with nothing set.
std::vector<ActActionDesc> Actions()
{
    ActItemDesc first;
    first.lists[0] = kList;
    first.lists[3] = kList;
    first.channelMap = kMap;
    first.repeat = 0;
    first.transitions = {{7, 1, 0x11, 0x43}, {ACT_FADE_IN_KEY, 0, 0, 5}, {2, 0, 0x40, 3}, {ACT_FADE_OUT_KEY, 0, 0, 9}};
    first.increment = 0;
    ActItemDesc second;
    second.lists[0] = kList;
    second.transitions = {{1, 1, 0x02, 0}};
    ActActionDesc action;
    action.loopItem = 1;
    action.items = {first, second};
    return {action, ActActionDesc{}};
}

std::vector<std::vector<ChannelMapEntry>> Maps()
{
    std::vector<ChannelMapEntry> many;
    for (int i = 0; i < 70; ++i)
    {
        many.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i + 1), 0});
    }
    return {{{0, 1, 0}, {64, 2, 1}, {2, 3, 255}}, many};
}

} // namespace

FUZZ_Outcome FUZZ_Actions(const std::uint8_t* data, std::size_t size)
{
    // The selector byte is read below without another check, so an empty input has to leave here.
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_WorldStart();
    const bool speed = data[0] & kSpeed;
    const bool map = data[0] & kMapInput;
    WrittenItem item;
    // An input of the selector alone gives an empty item, which is still archived and requested.
    item.bytes.assign(data + 1, data + size);
    WorldArchive archive;
    const std::uint32_t root = map ? kMap : kKit;
    if (map)
    {
        // The same bytes serve as direct and streamed copy, so the speed bit alone decides how
        // they are read.
        archive.Add(kMap, item, item);
    }
    else
    {
        // The kit names the action in its first and third slots and puts key 0 between them, so
        // one input covers a shared action and a slot without one.
        archive.Add(kKit, WriteActionKit({kAction, 0, kAction}, Form::Direct),
                    WriteActionKit({kAction, 0, kAction}, Form::Streamed));
        archive.Add(kAction, item, item);
        archive.Add(kList, WriteEventTrackList(List(), Form::Direct), WriteEventTrackList(List(), Form::Streamed));
        archive.Add(kMap, WriteChannelMap(Maps()[0]));
    }
    archive.AddWorldBin(root);
    if (!FUZZ_OpenArchive(LayOutBig(archive.Build()).bytes, "tvm-actions-fuzz-"))
    {
        return FUZZ_Outcome::Refused;
    }
    bool loaded = false;
    if (map)
    {
        auto* channels = static_cast<ANI_ChannelMap*>(FUZZ_Request(kMap, ANI_LoadChannelMap, speed));
        loaded = channels != nullptr;
        ACT_ReleaseSharedBlock(&channels);
    }
    else if (auto* kit = static_cast<ACT_ActionKit*>(FUZZ_Request(kKit, ACT_LoadActionKit, speed)))
    {
        ACT_UseActionKit(kit);
        for (std::uint16_t a = 0; a < kit->count; ++a)
        {
            // 7, 2 and the fade keys occur in the first seed item and 1 in the second, so the
            // searches meet both hits and misses.
            for (std::uint32_t to : {0u, 1u, 2u, 7u, ACT_FADE_IN_KEY, ACT_FADE_OUT_KEY})
            {
                ACT_FindTransition(kit, a, 0, to);
                ACT_FindTransition(kit, a, 1, to);
            }
        }
        ACT_SaveInitActions(kit);
        ACT_FreeActionKit(&kit, 0);
        loaded = true;
    }
    BIG_Close();
    LOA_ResetMaps();
    return loaded ? FUZZ_Outcome::Ran : FUZZ_Outcome::Refused;
}

std::vector<FUZZ_Seed> FUZZ_ActionSeeds()
{
    std::vector<FUZZ_Seed> seeds;
    for (const Form form : {Form::Direct, Form::Streamed})
    {
        const std::uint8_t speed = form == Form::Streamed ? kSpeed : 0;
        const std::string name = speed ? " streamed" : " direct";
        for (const ActActionDesc& action : Actions())
        {
            seeds.push_back({"action of " + std::to_string(action.items.size()) + " items" + name,
                             FUZZ_SeedBytes(speed, WriteAction(action, form).bytes), FUZZ_Outcome::Ran});
        }
        // A map is written in one form only, so its two seeds differ just in the selector: 2 for
        // direct, 3 for streamed.
        for (const std::vector<ChannelMapEntry>& entries : Maps())
        {
            seeds.push_back({"map of " + std::to_string(entries.size()) + name,
                             FUZZ_SeedBytes(speed | kMapInput, WriteChannelMap(entries).bytes), FUZZ_Outcome::Ran});
        }
    }
    // Half of the three-entry map, read in direct mode, stands for an item that ends too early.
    std::vector<std::uint8_t> cut = WriteChannelMap(Maps().front()).bytes;
    cut.resize(cut.size() / 2);
    seeds.push_back({"map cut short", FUZZ_SeedBytes(kMapInput, cut), FUZZ_Outcome::Refused});
    return seeds;
}
