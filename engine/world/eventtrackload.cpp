// The loader of event-track lists. The item is read twice: a first pass checks every count, key,
// payload and reference and measures each track's key buffer; only a whole list is then allocated,
// filled, and its targets requested. A bad list gives null and leaves nothing behind.
#include "engine/ai/aiinterp.h"
#include "engine/ai/ainodecheck.h"
#include "engine/ai/aitypes.h"
#include "engine/loading/bigread.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/readers.h"
#include "engine/loading/speedmode.h"
#include "engine/world/eventtracks.h"
#include "engine/world/objload.h"
#include "engine/world/transformkeys.h"
#include "platform/addr32.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// The file's flag bits that go into EVE_Track::flags. They don't overlap kLayoutBits, which matter
// only while reading: file flags 0x0181 split into 0x0081 for the track and 0x0100 for the layout.
constexpr std::uint16_t kStoredTrackFlags = 0x40BF;
constexpr std::uint16_t kLayoutBits = 0x3F00;
constexpr std::uint32_t kNameSize = 16;
// The size of a node in the file. CallNodesPass copies nodes straight into AI_Node records, so the
// two sizes must agree.
constexpr std::uint32_t kNodeSize = 8;

// What the checking pass learns about a track. The filling pass reads most fields again from the
// file, but it takes keyFormat and keyBytes from here, so the same plans must be handed to both
// passes.
struct TrackPlan
{
    std::uint16_t flags;
    std::uint16_t layout;
    std::uint16_t boneIndex;
    std::uint16_t keyFormat;
    std::uint16_t eventCount;
    std::uint32_t targetKey;
    std::uint32_t keyBytes; // measured
};

// Both passes run through the same code, so they walk the file identically; null list, event and
// key buffer pointers mean that nothing is stored.
class ListReader
{
public:
    ListReader(const std::uint8_t* data, std::uint32_t size) : m_data(data), m_size(size) {}

    // Reads the whole list; with a null list it only checks it and fills the plans.
    bool Read(EVE_TrackList* list, TrackPlan* plans, std::uint16_t* trackCount, std::uint16_t* listFlags)
    {
        LOA_Cursor c = LOA_MakeCursor(m_data, m_size);
        const std::uint16_t header = LOA_ReadShort(&c, 0);
        // A header with the top bit set announces 32-bit event flags, and the track count follows
        // in the next word. Header 0x8000 and then 3 means three tracks with wide flags; header 3
        // alone means three tracks with 16-bit flags.
        m_wideFlags = header >= 0x8000;
        *trackCount = m_wideFlags ? LOA_ReadShort(&c, 0) : header;
        *listFlags = LOA_ReadShort(&c, 0) & 0x7FFD;
        if (c.overrun)
        {
            return false;
        }
        // The plans must have room for this many tracks; EVE_LoadTrackList decodes the header in
        // the same way to size them.
        for (std::uint16_t t = 0; t < *trackCount; ++t)
        {
            if (!ReadTrack(&c, list ? &list->tracks[t] : nullptr, &plans[t], !list))
            {
                return false;
            }
        }
        return !c.overrun;
    }

private:
    // A track's header is flags, bone index and declared key size, then a target key or, for some
    // layouts, a key format, then the event count. The checking pass measures the events that
    // follow; the filling pass allocates by that measure and reads them again.
    bool ReadTrack(LOA_Cursor* c, EVE_Track* track, TrackPlan* plan, bool checking)
    {
        const std::uint16_t fileFlags = LOA_ReadShort(c, 0);
        plan->flags = fileFlags & kStoredTrackFlags;
        plan->layout = fileFlags & (kLayoutBits | EVE_LAYOUT_NO_TARGET);
        plan->boneIndex = LOA_ReadShort(c, 0);
        const std::uint32_t declared = LOA_ReadInt(c, 0);
        plan->targetKey = kNoTarget;
        std::uint16_t fileFormat = 0;
        if (!(fileFlags & EVE_LAYOUT_NO_TARGET))
        {
            plan->targetKey = LOA_ReadInt(c, 0);
            if (!LOA_IsSpeedMode())
            {
                // Outside speed mode a field of 16 bytes follows the target key; the null
                // destination passes over it.
                LOA_ReadData(c, nullptr, kNameSize, 0);
            }
        }
        else if (!(fileFlags & kLayoutBits))
        {
            // The format word is present only when the track has neither a target nor any of the
            // layout bits; otherwise the format stays 0.
            fileFormat = static_cast<std::uint16_t>(LOA_ReadInt(c, 0));
        }
        const std::uint32_t count = LOA_ReadInt(c, 0);
        // Only 16 bits of the count are kept: a larger one would read the rest as the next track.
        if (c->overrun || count > 0xFFFF)
        {
            return false;
        }
        plan->eventCount = static_cast<std::uint16_t>(count);
        if (checking)
        {
            // The cursor is passed by value, so this look ahead at the first event leaves the real
            // one in place.
            plan->keyFormat = PlanInlineFormat(*c, *plan, fileFormat);
            std::uint32_t used = 0;
            const bool compact = plan->layout & EVE_LAYOUT_COMPACT;
            // The declared size limits the keys of an ordinary track. A compact track has its size
            // worked out from its first key, so the declared one is not used as a limit.
            if (!ReadEvents(c, *plan, compact ? UINT32_MAX : declared, nullptr, nullptr, &used, &plan->flags))
            {
                return false;
            }
            plan->keyBytes = used;
            return true;
        }
        track->flags = plan->flags;
        track->boneIndex = plan->boneIndex;
        track->keyFormat = plan->keyFormat;
        track->eventCount = plan->eventCount;
        // One block holds the keys and then the events: with 24 key bytes the events start at
        // block + 24. An empty track still gets 8 bytes, so there is a block to free.
        const std::size_t eventBytes = sizeof(EVE_Event) * plan->eventCount;
        auto* block = static_cast<std::uint8_t*>(
            MEM_GetDefaultAllocator()->MallocOrThrow(plan->keyBytes + eventBytes ? plan->keyBytes + eventBytes : 8));
        std::memset(block, 0, plan->keyBytes + eventBytes);
        // Without keys the buffer is null and the events start the block; FreeList relies on this
        // to find the address to free.
        track->keyBuffer = plan->keyBytes ? block : nullptr;
        track->events = reinterpret_cast<EVE_Event*>(block + plan->keyBytes);
        std::uint32_t used = 0;
        return ReadEvents(c, *plan, plan->keyBytes, track->keyBuffer, track->events, &used, &track->flags);
    }

    // A compact track that shares a rotation-only format keeps its keys in the events: its format, with
    // 0x4000, becomes the track's key-format override. Learned from the first key.
    std::uint16_t PlanInlineFormat(LOA_Cursor c, const TrackPlan& plan, std::uint16_t keyFormat)
    {
        const std::uint16_t both = EVE_LAYOUT_COMPACT | EVE_LAYOUT_SHARED_FORMAT;
        if ((plan.layout & both) != both || plan.eventCount == 0)
        {
            return keyFormat;
        }
        // These reads must follow the same order as ReadEvents and the start of a key: duration,
        // flags, one word that is passed over, then the format.
        ReadDuration(&c, plan.layout);
        const std::uint16_t flags = ReadFlags(&c);
        if ((flags & EVE_EF_KIND) != EVE_KIND_KEY || (flags & EVE_EF_REFERENCE))
        {
            return keyFormat;
        }
        LOA_ReadShort(&c, 0);
        const std::uint16_t format = LOA_ReadShort(&c, 0);
        if (c.overrun || !EVE_IsRotationOnly(format))
        {
            return keyFormat;
        }
        return format | EVE_KF_PACKED;
    }

    std::uint16_t ReadDuration(LOA_Cursor* c, std::uint16_t layout)
    {
        // Durations count sixtieths of a second, as the player divides them by 60: a byte reaches
        // 255, or 4.25 seconds.
        return (layout & EVE_LAYOUT_BYTE_DURATIONS) ? LOA_ReadByte(c, 0) : LOA_ReadShort(c, 0);
    }

    std::uint16_t ReadFlags(LOA_Cursor* c)
    {
        // Wide flags take four bytes in the file, but their upper 16 bits are dropped.
        return static_cast<std::uint16_t>(m_wideFlags ? LOA_ReadInt(c, 0) : LOA_ReadShort(c, 0));
    }

    bool ReadEvents(LOA_Cursor* c, const TrackPlan& plan, std::uint32_t keyBufferEnd, std::uint8_t* keyBuffer,
                    EVE_Event* events, std::uint32_t* used, std::uint16_t* trackFlags)
    {
        // The read state carries the fill level of the key buffer from event to event. It advances
        // without a buffer too, which is how the checking pass measures the track.
        EVE_KeyReadState keys{};
        keys.keyBufferEnd = keyBufferEnd;
        // Compact keys lie at event index x (key size - 4): every event of the track is a key, and the
        // buffer is (key size - 4) x count whatever size the file declared.
        const bool compact = plan.layout & EVE_LAYOUT_COMPACT;
        std::uint32_t stride = 0;
        std::uint16_t sharedFlags = 0;
        bool keyRead = false;
        for (std::uint16_t i = 0; i < plan.eventCount; ++i)
        {
            EVE_Event event{};
            event.duration = ReadDuration(c, plan.layout);
            if (i == 0 || !(plan.layout & EVE_LAYOUT_SHARED_FLAGS))
            {
                event.flags = ReadFlags(c) & ~0x0002;
                // With shared flags the later events store none and repeat the first event's, less
                // the capture bit: otherwise each event would capture the reference matrix again.
                sharedFlags = event.flags & ~EVE_EF_CAPTURE;
            }
            else
            {
                event.flags = sharedFlags;
            }
            if (c->overrun)
            {
                return false;
            }
            const std::uint16_t kind = event.flags & EVE_EF_KIND;
            // The first key of a compact track sets the stride for the whole track, so it cannot
            // be a reference, and an event of another kind would have no place in the evenly
            // spaced buffer.
            if (compact && (kind != EVE_KIND_KEY || (i == 0 && (event.flags & EVE_EF_REFERENCE))))
            {
                return false;
            }
            if (kind == EVE_KIND_AI)
            {
                if (!ReadAICall(c, &keys, keyBuffer, &event.data))
                {
                    return false;
                }
                *trackFlags |= EVE_TF_TO_RESOLVE;
            }
            else if (kind == EVE_KIND_KEY && (event.flags & EVE_EF_REFERENCE))
            {
                // The word still names a track and an event. ReferencesValid checks it once the
                // list is filled, since it may point to a later track.
                event.data = LOA_ReadInt(c, 0);
                *trackFlags |= EVE_TF_TO_RESOLVE;
            }
            else if (kind == EVE_KIND_KEY)
            {
                std::uint16_t layout = plan.layout & kLayoutBits;
                if (compact && !keyRead)
                {
                    // The first compact key is read without a limit, because the limit depends on
                    // its size. The check after the read covers it, and the filling pass meets the
                    // same bytes again.
                    layout = EVE_LAYOUT_FIRST_COMPACT;
                    keys.keyBufferEnd = UINT32_MAX;
                }
                else if (compact)
                {
                    // Places the key by its event index: with a stride of 12, event 3 starts at
                    // byte 36.
                    keys.keyBufferUsed = i * stride;
                }
                else if (!keyRead)
                {
                    // The first key has no earlier key to share a format with, so it must carry
                    // its own. keyRead is tested rather than the index, as AI events or references
                    // may come before the first key.
                    layout &= ~EVE_LAYOUT_SHARED_FORMAT;
                }
                if (!EVE_ReadKey(c, &keys, keyBuffer, layout, plan.keyFormat, &event.data))
                {
                    return false;
                }
                if (compact && !keyRead)
                {
                    // A key of 16 bytes gives a stride of 12, so ten events need 120 bytes. Packed
                    // keys fit in the event's own word and need no buffer, hence stride 0.
                    stride = (plan.keyFormat & EVE_KF_PACKED) ? 0 : keys.size - 4u;
                    keys.keyBufferEnd = std::min<std::uint32_t>(keyBufferEnd, stride * plan.eventCount);
                    // Refuses a first key that already takes more than the whole buffer worked out
                    // for the track, before the filling pass can write it.
                    if (keys.keyBufferUsed > keys.keyBufferEnd)
                    {
                        return false;
                    }
                }
                keyRead = true;
            }
            if (c->overrun)
            {
                return false;
            }
            if (events)
            {
                events[i] = event;
            }
        }
        *used = compact ? stride * plan.eventCount : keys.keyBufferUsed;
        return true;
    }

    // Whether the call's nodes up to their first end node pass the node check; a call without an end refuses.
    static bool CallNodesPass(const std::uint8_t* at, std::uint32_t n)
    {
        std::uint32_t used = 0;
        // Byte 7 of a node holds its kind. With five nodes and the end at index 2, the scan stops
        // there and three nodes are checked, the end node included.
        while (used < n && at[used * kNodeSize + 7] != AI_kKindEnd)
        {
            ++used;
        }
        if (used == n)
        {
            return false;
        }
        // Copied out because the file data is a plain byte run, which need not be aligned for
        // AI_Node.
        std::vector<AI_Node> nodes(used + 1);
        std::memcpy(nodes.data(), at, nodes.size() * kNodeSize);
        return AI_CheckNodes(nodes.data(), used + 1, nullptr, 0) == 0;
    }

    // {u32 n, n nodes} in the file; the byte count, then the nodes, in the key buffer. The nodes up to
    // their first end node, which are what the call links and runs, must pass the check of a function's
    // nodes: the measuring pass checks them, the filling pass reads the same bytes.
    bool ReadAICall(LOA_Cursor* c, EVE_KeyReadState* keys, std::uint8_t* keyBuffer, std::uint32_t* data)
    {
        const std::uint32_t n = LOA_ReadInt(c, 0);
        // The product is taken in 64 bits: 0x20000000 nodes times 8 would wrap to 0 in 32 bits and
        // pass. A call without nodes is refused too.
        if (c->overrun || n == 0 || std::uint64_t{n} * kNodeSize > LOA_BytesLeft(c))
        {
            return false;
        }
        const std::uint32_t bytes = n * kNodeSize;
        if (!keyBuffer && !CallNodesPass(c->at, n))
        {
            return false;
        }
        // Also summed in 64 bits, so a nearly full buffer cannot wrap round to a small number.
        if (std::uint64_t{keys->keyBufferUsed} + 4 + bytes > keys->keyBufferEnd)
        {
            return false;
        }
        if (keyBuffer)
        {
            // The event's data points at the byte count, not at the first node; Event_CallAI steps
            // over those 4 bytes.
            std::uint8_t* at = keyBuffer + keys->keyBufferUsed;
            std::memcpy(at, &bytes, 4);
            LOA_ReadData(c, at + 4, bytes, 0);
            *data = ADDR32_FromPtr(at);
        }
        else
        {
            LOA_ReadData(c, nullptr, bytes, 0);
        }
        // Counted in both passes: a call of three nodes takes 4 + 24 = 28 bytes.
        keys->keyBufferUsed += 4 + bytes;
        return true;
    }

    static constexpr std::uint32_t kNoTarget = 0xFFFFFFFF;
    const std::uint8_t* m_data;
    std::uint32_t m_size;
    bool m_wideFlags = false;
};

// A reference must name a headed key of another event that is itself no reference: a compact or inline
// word is a size code or a packed rotation, not an address.
bool ReferencesValid(const EVE_TrackList* list)
{
    // Needs the filled list, because the targets' data words are set only then.
    for (std::uint16_t t = 0; t < list->trackCount; ++t)
    {
        const EVE_Track& track = list->tracks[t];
        for (std::uint16_t i = 0; i < track.eventCount; ++i)
        {
            const EVE_Event& event = track.events[i];
            if ((event.flags & EVE_EF_KIND) != EVE_KIND_KEY || !(event.flags & EVE_EF_REFERENCE))
            {
                continue;
            }
            // In a packed track each key's word is read as a rotation, so a reference could not be
            // told apart from one.
            if (track.keyFormat & EVE_KF_PACKED)
            {
                return false;
            }
            // The low half is the track and the high half the event: 0x00020001 names event 2 of
            // track 1.
            const std::uint32_t to = event.data & 0xFFFF;
            const std::uint32_t at = event.data >> 16;
            if (to >= list->trackCount || at >= list->tracks[to].eventCount)
            {
                return false;
            }
            const EVE_Track& other = list->tracks[to];
            const EVE_Event& target = other.events[at];
            if ((target.flags & EVE_EF_KIND) != EVE_KIND_KEY || (target.flags & EVE_EF_REFERENCE) ||
                (other.keyFormat & EVE_KF_PACKED) || (target.data & 1) || target.data == 0)
            {
                return false;
            }
        }
    }
    return true;
}

// Also serves a list whose filling stopped half way, so trackCount and the zeroed track array must
// be in place before the second pass starts.
void FreeList(EVE_TrackList* list)
{
    for (std::uint16_t t = 0; t < list->trackCount; ++t)
    {
        const EVE_Track& track = list->tracks[t];
        MEM_Free(track.keyBuffer ? static_cast<void*>(track.keyBuffer) : track.events);
    }
    MEM_Free(list->tracks);
    MEM_Free(list);
}
} // namespace

void* EVE_LoadTrackList(std::uint32_t position)
{
    std::uint32_t size = 0;
    const std::uint8_t* data = BIG_ReadFile(position, &size, 1);
    if (!data || size == 0)
    {
        return nullptr;
    }
    ListReader reader(data, size);
    std::uint16_t trackCount = 0;
    std::uint16_t listFlags = 0;
    {
        // The track count is needed to size the plans before the reader runs, so the header is
        // decoded here once on its own.
        LOA_Cursor c = LOA_MakeCursor(data, size);
        const std::uint16_t header = LOA_ReadShort(&c, 0);
        trackCount = header >= 0x8000 ? LOA_ReadShort(&c, 0) : header;
        if (c.overrun)
        {
            return nullptr;
        }
    }
    auto* plans = static_cast<TrackPlan*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(TrackPlan) * (trackCount ? trackCount : 1)));
    std::memset(plans, 0, sizeof(TrackPlan) * trackCount);
    // The checking pass: on failure the plans are all there is to free.
    if (!reader.Read(nullptr, plans, &trackCount, &listFlags))
    {
        MEM_Free(plans);
        return nullptr;
    }

    auto* list = static_cast<EVE_TrackList*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(EVE_TrackList)));
    // Zeroed so that tracks which the filling pass never reaches hold null pointers, not stray
    // addresses, when FreeList walks them.
    std::memset(list, 0, sizeof *list);
    list->flags = listFlags;
    list->tracks = static_cast<EVE_Track*>(
        MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(EVE_Track) * (trackCount ? trackCount : 1)));
    std::memset(list->tracks, 0, sizeof(EVE_Track) * trackCount);
    list->trackCount = trackCount;
    if (!reader.Read(list, plans, &trackCount, &listFlags) || !ReferencesValid(list))
    {
        FreeList(list);
        MEM_Free(plans);
        return nullptr;
    }
    for (std::uint16_t t = 0; t < trackCount; ++t)
    {
        // A track without a target keeps a null pointer, and the player then uses the owner.
        if (plans[t].targetKey != 0xFFFFFFFF)
        {
            // Requested only now that the list can no longer be refused: the request is given the
            // address of the track's target field, which must not be freed under it.
            LOA_AddLoadRequest(plans[t].targetKey, reinterpret_cast<void**>(&list->tracks[t].target),
                               OBJ_LoadGameObject, LOA_kReportMissingKey);
        }
    }
    MEM_Free(plans);
    return list;
}
