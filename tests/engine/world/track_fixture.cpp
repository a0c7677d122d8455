/*
 * Shared support for tests of event tracks: it writes a track list into a one-item archive, loads
 * it through the engine, and builds objects that play it. TrackTest handles archives, loading and
 * release, and the free functions build the descriptions that go in. PlayTest adds the AI globals
 * and owner objects, and advances their tracks step by step. Much of the engine's input travels
 * through the global context from EVE_GetContext, so the selected list, owner and frame time have
 * to be set there before the calls that use them.
 */
#include "tests/engine/world/track_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/airegistry.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/world/gameobject.h"
#include "engine/world/objparts.h"
#include "tests/support/alloc_balance.h"
#include "tools/ai/aiassembler.h"
#include "tools/ai/aiwriter.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace tvm_tools;

void TrackTest::SetUp()
{
    LoadTest::SetUp();
    Select(nullptr, 0);
}

// The context is global and would carry pointers to this test's lists and objects into the next
// one, so it is replaced as a whole.
void TrackTest::TearDown()
{
    *EVE_GetContext() = EVE_Context{.captureEnabled = 1};
    LoadTest::TearDown();
}

bool TrackTest::OpenList(const EveListDesc& desc, const Overrides& overrides)
{
    // A test may open several archives in turn; the previous one is closed and its map entries
    // dropped, so the same key cannot resolve to old data.
    BIG_Close();
    LOA_ResetMaps();
    return Open(SingleItem(kTrackListKey, WriteEventTrackList(desc, Form::Direct, overrides),
                           WriteEventTrackList(desc, Form::Streamed, overrides)));
}

bool TrackTest::OpenBytesItem(const std::vector<std::uint8_t>& bytes)
{
    BIG_Close();
    LOA_ResetMaps();
    WrittenItem item;
    item.bytes = bytes;
    // The same raw bytes serve as direct and streamed form, so a hand-made item reaches the loader
    // unchanged in either mode.
    return Open(SingleItem(kTrackListKey, item, item));
}

EVE_TrackList* TrackTest::LoadOpened(bool speed)
{
    return static_cast<EVE_TrackList*>(Load(kTrackListKey, EVE_LoadTrackList, speed));
}

EVE_TrackList* TrackTest::LoadList(const EveListDesc& desc, bool speed, const Overrides& overrides)
{
    if (!OpenList(desc, overrides))
    {
        ADD_FAILURE() << "archive did not open";
        return nullptr;
    }
    return LoadOpened(speed);
}

::testing::AssertionResult TrackTest::LoadsWithoutLeak(bool speed, bool* loaded)
{
    // A warm-up load, so that one-time allocations are not counted as a leak.
    Release(LoadOpened(speed));
    // The read thread may still free the warm-up's finished request: let the count settle.
    for (int i = 0; i < 50; ++i)
    {
        const AllocBalance settle;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // No net change over a 20 ms window counts as settled. After 50 windows, about one second,
        // the measurement goes ahead anyway.
        if (settle.Blocks() == 0)
        {
            break;
        }
    }
    const AllocBalance balance;
    EVE_TrackList* list = LoadOpened(speed);
    *loaded = list != nullptr;
    Release(list);
    return balance.AtStart();
}

void TrackTest::Release(EVE_TrackList* list)
{
    // The context may point into this list, so the selection is cleared before the memory goes
    // away.
    Select(nullptr, 0);
    EVE_ReleaseTrackList(list);
}

// The track index is not checked against the list and must be in range; with a null list it is
// ignored.
void TrackTest::Select(EVE_TrackList* list, int track)
{
    EVE_GetContext()->list = list;
    EVE_GetContext()->track = list ? &list->tracks[track] : nullptr;
}

EveEventDesc KeyEvent(std::uint16_t duration, const EveKeyDesc& key, std::uint16_t flags)
{
    EveEventDesc event;
    event.duration = duration;
    event.flags = flags;
    event.payload = EvePayload::Key;
    event.key = key;
    return event;
}

EveKeyDesc PositionKey(float x, float y, float z)
{
    EveKeyDesc key;
    key.format = 0x0001;
    key.vectors = {{x, y, z}};
    return key;
}

EveKeyDesc RotationKey(const EveQuat& q)
{
    EveKeyDesc key;
    key.format = 0x0010;
    key.rotation = q;
    return key;
}

EveListDesc OneTrack(std::uint16_t flags, std::vector<EveEventDesc> events, std::uint16_t listFlags)
{
    EveTrackDesc track;
    // The no-target flag is added whatever the caller passes, so these tracks never need a target
    // object.
    track.flags = static_cast<std::uint16_t>(flags | kEveNoTarget);
    track.events = std::move(events);
    EveListDesc list;
    list.flags = listFlags;
    list.tracks = {track};
    return list;
}

EveEventDesc AiCall(std::uint16_t duration, std::uint16_t flags, const AiAssembler& nodes)
{
    EveEventDesc event;
    event.duration = duration;
    // 0x0040 is set on each AI event, so callers pass only the additional flags.
    event.flags = static_cast<std::uint16_t>(0x0040 | flags);
    event.payload = EvePayload::AI;
    event.nodes = AiNodeBytes(nodes.Finish().nodes);
    return event;
}

// The smallest useful AI program: a single node that pushes the given integer.
EveEventDesc PushCall(std::uint16_t duration, std::uint16_t flags, std::int32_t value)
{
    AiAssembler assembler;
    assembler.Int(value);
    return AiCall(duration, flags, assembler);
}

void PlayTest::SetUp()
{
    TrackTest::SetUp();
    AI_CompiledMode = 1;
    AI_InitGlobals();
}

void PlayTest::TearDown()
{
    // Objects are removed while the AI globals and the loader fixture are still alive, the reverse
    // of the order in which they were set up.
    for (OBJ_GameObject* object : m_objects)
    {
        OBJ_GameObject_Remove(object, 0);
    }
    AI_CloseGlobals();
    TrackTest::TearDown();
}

OBJ_GameObject* PlayTest::Owner(EVE_TrackList* list, std::uint32_t identity)
{
    OBJ_GameObject* object = OBJ_GameObject_Create(0x1000 | 0x2000 | OBJ_ID_EVENT_TRACKS | identity);
    auto* set = static_cast<EVE_TrackSet*>(OBJ_AllocZeroed(sizeof(EVE_TrackSet)));
    set->list = list;
    // The set must hang on the object before the attach call, which receives only the object and
    // has to find the set through it.
    object->extended->eventTracks = set;
    EVE_AttachTrackSet(object, 1);
    m_objects.push_back(object);
    return object;
}

int PlayTest::Step(OBJ_GameObject* owner, float dt, float* leftover)
{
    EVE_Context* context = EVE_GetContext();
    // The update call takes neither owner nor time step, so both are handed over through the
    // context and must be written before each step.
    context->owner = owner;
    context->frameTime = dt;
    return EVE_UpdateTrackSet(owner->extended->eventTracks, leftover);
}

// Returns a reference into the owner's set, so changes reach the running track; it must not be
// kept after the owner is removed.
EVE_RunState& PlayTest::State(OBJ_GameObject* owner, int track)
{
    return owner->extended->eventTracks->runStates[track];
}
