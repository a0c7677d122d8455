/*
 * Feeds fuzz bytes to the event-track list loader as the single item of an archive, then resolves
 * and releases the list if one came back. The seed lists are described once and written in both
 * forms, so direct and streamed reading start from the same content. The archive stays open until
 * the list is released, and the loader maps are reset last, ready for the next input.
 */
#include "fuzz/world/eventtrack_target.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/eventtracks.h"
#include "fuzz/world/world_target.h"
#include "tools/archive/eventtrackwriter.h"

#include <limits>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kList = 0x0C000001;

// Fills vectors, rotation and raw values whatever the format, so a caller picks a key form through
// the format alone. The default rotation has a length of about 1.
EveEventDesc Key(std::uint16_t duration, std::uint16_t format, std::vector<Vec3> vectors = {})
{
    EveEventDesc event;
    event.duration = duration;
    event.flags = 0x0080;
    event.payload = EvePayload::Key;
    event.key.format = format;
    event.key.vectors = std::move(vectors);
    event.key.rotation = {0.1f, 0.2f, 0.3f, 0.927f};
    event.key.raw = {300, -20, 7};
    return event;
}

// Every layout and key form the format has, in a few small lists.
std::vector<EveListDesc> Fixtures()
{
    EveTrackDesc headed;
    headed.flags = 0x0003;
    headed.targetKey = kNoKey;
    EveEventDesc warped = Key(6, 0x0009, {{1, 2, 3}});
    warped.key.warp = {{0, 1}, {0.05f, 2}};
    EveEventDesc matrix = Key(6, 0x0004);
    // A rotation of floats without a length: packed as no rotation.
    EveEventDesc undefined = Key(6, 0x0010);
    // The NaN alone leaves the length undefined, and 1e25 squared is 1e50, far beyond the largest
    // float of about 3.4e38.
    undefined.key.rotation = {std::numeric_limits<float>::quiet_NaN(), 1e25f, 0.0f, 1.0f};
    headed.events = {warped, Key(6, 0x0003, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}), matrix, Key(6, 0x0010), undefined};
    EveTrackDesc compact;
    compact.flags = kEveNoTarget | kEveCompact | kEveByteDurations;
    // The three events are alike, and their duration of 6 fits in the single byte that
    // kEveByteDurations allows.
    compact.events = {Key(6, 0x2001), Key(6, 0x2001), Key(6, 0x2001)};
    EveTrackDesc turns;
    turns.flags = kEveNoTarget | kEveCompact | kEveSharedFormat;
    turns.events = {Key(6, 0x0090), Key(6, 0x0090)};
    EveTrackDesc deltas;
    // Both events must agree in format and flags for a track that shares them: each has 0x0110,
    // and Key gives each the flags 0x0080.
    deltas.flags = kEveNoTarget | kEveSharedFormat | kEveSharedFlags;
    deltas.events = {Key(6, 0x0110), Key(6, 0x0110)};
    EveTrackDesc calls;
    calls.flags = kEveNoTarget;
    EveEventDesc call;
    call.duration = 6;
    call.flags = 0x2048;
    call.payload = EvePayload::AI;
    // Sixteen bytes, which is two whole nodes of 8 bytes.
    call.nodes = {1, 0, 0, 0, 33, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 31};
    EveEventDesc ref;
    ref.flags = 0x00A0;
    ref.payload = EvePayload::Reference;
    ref.refEvent = 1;
    EveEventDesc jump;
    jump.flags = 0x2400;
    calls.events = {call, ref, jump};

    EveListDesc first;
    first.tracks = {headed, compact, calls};
    EveListDesc second;
    // The second list is the one with wide flags, so both flag widths are among the seeds.
    second.wideFlags = true;
    second.flags = 0x0001;
    second.tracks = {turns, deltas};
    return {first, second};
}
} // namespace

FUZZ_Outcome FUZZ_EventTracks(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_WorldStart();
    const bool speed = data[0] & 1;
    WrittenItem item;
    item.bytes.assign(data + 1, data + size);
    WorldArchive archive;
    // Direct and streamed copies are the same bytes; the selector decides which way they are read.
    archive.Add(kList, item, item);
    archive.AddWorldBin(kList);
    if (!FUZZ_OpenArchive(LayOutBig(archive.Build()).bytes, "tvm-tracks-fuzz-"))
    {
        return FUZZ_Outcome::Refused;
    }
    auto* list = static_cast<EVE_TrackList*>(FUZZ_Request(kList, EVE_LoadTrackList, speed));
    if (list)
    {
        EVE_ResolveListRefs(list);
        EVE_ReleaseTrackList(list);
    }
    BIG_Close();
    LOA_ResetMaps();
    // Only the null test is made here, because a list that loaded has already been released.
    return list ? FUZZ_Outcome::Ran : FUZZ_Outcome::Refused;
}

std::vector<FUZZ_Seed> FUZZ_EventTrackSeeds()
{
    std::vector<FUZZ_Seed> seeds;
    int n = 0;
    for (const EveListDesc& desc : Fixtures())
    {
        ++n;
        for (const Form form : {Form::Direct, Form::Streamed})
        {
            const std::uint8_t selector = form == Form::Streamed ? 1 : 0;
            seeds.push_back({"list " + std::to_string(n) + (selector ? " streamed" : " direct"),
                             FUZZ_SeedBytes(selector, WriteEventTrackList(desc, form).bytes), FUZZ_Outcome::Ran});
        }
    }
    // Half of the first list's direct bytes, so the data stops before the list is complete.
    std::vector<std::uint8_t> cut = WriteEventTrackList(Fixtures().front(), Form::Direct).bytes;
    cut.resize(cut.size() / 2);
    seeds.push_back({"list cut short", FUZZ_SeedBytes(0, cut), FUZZ_Outcome::Refused});
    return seeds;
}
