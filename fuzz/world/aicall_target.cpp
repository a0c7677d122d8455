/*
 * Builds a one-track event list around the input's AI nodes, loads it from an archive and, if the
 * nodes may run, plays it on a temporary object. The verdict on running is taken from the raw
 * nodes before loading, and it separates Ran from Read once the list has loaded. A played list is
 * released with its object, while one that is not played is resolved and released directly. The AI
 * globals span the whole run, and the archive is closed before they are.
 */
#include "fuzz/world/aicall_target.h"

#include "engine/ai/aiglobals.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/eventtracks.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "fuzz/world/world_target.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"
#include "tools/archive/eventtrackwriter.h"

#include <cstring>
#include <functional>

using namespace tvm_tools;

namespace
{
constexpr std::uint32_t kList = 0x0C000002;
// No archive item is written under this key, so a node that refers to it names an object that
// cannot be found here.
constexpr std::uint32_t kUnlisted = 0x0E00BEEF;
constexpr std::uint16_t kAiCall = 0x0040;
// Indexed by selector bits 1-2. Entries 0 and 3 both add no wait flag, so all four values of the
// two bits are valid.
constexpr std::uint16_t kWaitFlags[] = {0, 0x0008, 0x0010, 0};
constexpr std::uint8_t kNodeSize = 8;

// The list: the call, then a plain event for the player to move on to.
EveListDesc CallList(std::vector<std::uint8_t> nodes, std::uint16_t waitFlags)
{
    // The wait flag joins the call flag in one word: with 0x0008 the event's flags start as
    // 0x0048.
    EveEventDesc call;
    call.duration = 6;
    call.flags = static_cast<std::uint16_t>(kAiCall | waitFlags);
    call.payload = EvePayload::AI;
    call.nodes = std::move(nodes);
    EveEventDesc plain;
    plain.duration = 60;
    EveTrackDesc track;
    track.flags = static_cast<std::uint16_t>(0x0001 | kEveNoTarget);
    track.events = {call, plain};
    EveListDesc list;
    list.tracks = {track};
    return list;
}

// Whether the target plays the call (FUZZ_AiRunnable over its nodes).
bool Runnable(const std::vector<std::uint8_t>& bytes)
{
    std::vector<AI_Node> nodes(bytes.size() / kNodeSize);
    // With no nodes the vectors may hand out null pointers, which memcpy must not be given even
    // for zero bytes.
    if (!nodes.empty())
    {
        std::memcpy(nodes.data(), bytes.data(), nodes.size() * kNodeSize);
    }
    return FUZZ_AiRunnable(nodes.data(), static_cast<std::uint32_t>(nodes.size()));
}

// Plays the list's call on an object made for it; removing the object releases the list.
void Play(EVE_TrackList* list)
{
    OBJ_GameObject* owner = OBJ_GameObject_Create(0x1000 | 0x2000 | OBJ_ID_EVENT_TRACKS);
    // The set starts zeroed, so only its list has to be filled in before it is attached. From here
    // the list belongs to the owner, and the caller must not release it again.
    auto* set = static_cast<EVE_TrackSet*>(OBJ_AllocZeroed(sizeof(EVE_TrackSet)));
    set->list = list;
    owner->extended->eventTracks = set;
    EVE_AttachTrackSet(owner, 1);
    EVE_Context* context = EVE_GetContext();
    // The context is shared by the engine, so it is copied here and put back after the update.
    // That happens before the owner is removed, or the context would go on pointing at a destroyed
    // object.
    const EVE_Context saved = *context;
    context->owner = owner;
    context->frameTime = 0.15f;
    EVE_UpdateTrackSet(set, nullptr);
    *context = saved;
    OBJ_GameObject_Remove(owner, 0);
}
} // namespace

FUZZ_Outcome FUZZ_AiCall(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
    {
        return FUZZ_Outcome::Refused;
    }
    FUZZ_WorldStart();
    // Paired with AI_CloseGlobals at the end, which is also reached when the archive or the list
    // is refused. The empty-input return comes earlier and so has nothing to close.
    AI_InitGlobals();
    const bool speed = data[0] & 1;
    // Only whole nodes are kept: an input of 20 bytes has 19 after the selector, which make two
    // nodes of 8 bytes, and the last 3 are dropped.
    const std::vector<std::uint8_t> nodes(data + 1, data + 1 + (size - 1) / kNodeSize * kNodeSize);
    const bool runnable = Runnable(nodes);
    // The shift binds tighter than the mask, so selector 3 gives 3 >> 1 & 3 = 1 and picks 0x0008.
    const EveListDesc desc = CallList(nodes, kWaitFlags[data[0] >> 1 & 3]);
    WorldArchive archive;
    archive.Add(kList, WriteEventTrackList(desc, Form::Direct), WriteEventTrackList(desc, Form::Streamed));
    archive.AddWorldBin(kList);
    // Stays Refused unless the list loads, whether it was the archive or the list that failed.
    FUZZ_Outcome outcome = FUZZ_Outcome::Refused;
    if (FUZZ_OpenArchive(LayOutBig(archive.Build()).bytes, "tvm-aicall-fuzz-"))
    {
        if (auto* list = static_cast<EVE_TrackList*>(FUZZ_Request(kList, EVE_LoadTrackList, speed)))
        {
            outcome = runnable ? FUZZ_Outcome::Ran : FUZZ_Outcome::Read;
            if (runnable)
            {
                Play(list);
            }
            else
            {
                // Nodes that must not run still get their references resolved, so that step is
                // covered for them too.
                EVE_ResolveListRefs(list);
                EVE_ReleaseTrackList(list);
            }
        }
        BIG_Close();
        LOA_ResetMaps();
    }
    AI_CloseGlobals();
    return outcome;
}

std::vector<FUZZ_Seed> FUZZ_AiCallSeeds()
{
    using Build = std::function<void(AiAssembler&)>;
    struct Row
    {
        const char* name;
        Build build;
        // Holds for both forms of the row, as the loop below pushes the same expectation for
        // direct and streamed.
        FUZZ_Outcome expected;
    };
    const Row rows[] = {
        {"arithmetic and a parameter move", [](AiAssembler& a) { a.Int(3).Float(1.5f).Op("*").Op(2102).Op(2103); },
         FUZZ_Outcome::Ran},
        {"comparisons and not", [](AiAssembler& a) { a.Int(3).Float(4).Op("<").Op(2207).Int(1).Op(2214); },
         FUZZ_Outcome::Ran},
        {"jumps inside the call",
         [](AiAssembler& a)
         { a.Int(0).Jump(2304, "skip").Int(1).Label("skip").Int(2).Jump(2300, "end").Int(9).Label("end"); },
         FUZZ_Outcome::Ran},
        {"member access on an unlisted object", [](AiAssembler& a) { a.Ref(40, kUnlisted).Op(2054).Int(5); },
         FUZZ_Outcome::Ran},
        {"references of every kind",
         [](AiAssembler& a) { a.Ref(39, kUnlisted).Ref(42, kList).Ref(43, kList).Ref(40, 1).Ref(47, 0xF0000012); },
         FUZZ_Outcome::Ran},
        {"event value and a wait test", [](AiAssembler& a) { a.EventValue(33).Op(2055).Op(2216); }, FUZZ_Outcome::Ran},
        {"a dynamic call with no table entry", [](AiAssembler& a) { a.Call(9).Int(1).Op(2102).ArgsEnd().Int(4); },
         FUZZ_Outcome::Ran},
        {"a native", [](AiAssembler& a) { a.Constant(40, 0).Op(2054).Native(6016); }, FUZZ_Outcome::Read},
        {"unregistered operator", [](AiAssembler& a) { a.Raw(0, 2999, 0, 2); }, FUZZ_Outcome::Refused},
        {"jump far past the nodes", [](AiAssembler& a) { a.Raw(0x40000000, 2300, 0, 2); }, FUZZ_Outcome::Refused},
        {"unregistered native", [](AiAssembler& a) { a.Native(5000); }, FUZZ_Outcome::Refused},
        {"string constant", [](AiAssembler& a) { a.String("text"); }, FUZZ_Outcome::Refused},
        {"yield, return and stop",
         [](AiAssembler& a) { a.Int(0).Jump(2305, "end").Op(2100).Op(2106).Raw(1, 2053, 0, 2).Label("end"); },
         FUZZ_Outcome::Ran},
        {"body without end", [](AiAssembler& a) { a.Body(9).Int(1); }, FUZZ_Outcome::Refused},
    };
    std::vector<FUZZ_Seed> seeds;
    for (const Row& row : rows)
    {
        AiAssembler nodes;
        row.build(nodes);
        for (const bool speed : {false, true})
        {
            // The streamed copy also waits while the call's result is set.
            const auto selector = static_cast<std::uint8_t>(speed ? 3 : 0);
            seeds.push_back({row.name, FUZZ_SeedBytes(selector, AiNodeBytes(nodes.Finish().nodes)), row.expected});
        }
    }
    return seeds;
}
