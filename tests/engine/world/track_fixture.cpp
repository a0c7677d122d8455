#include "tests/engine/world/track_fixture.h"

#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "tests/support/alloc_balance.h"

#include <chrono>
#include <cstring>
#include <thread>

using namespace tvm_tools;

void TrackTest::SetUp()
{
    LoadTest::SetUp();
    Select(nullptr, 0);
}

void TrackTest::TearDown()
{
    *EVE_GetContext() = EVE_Context{.captureEnabled = 1};
    LoadTest::TearDown();
}

bool TrackTest::OpenList(const EveListDesc& desc, const Overrides& overrides)
{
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
    Release(LoadOpened(speed));
    // The read thread may still free the warm-up's finished request: let the count settle.
    for (int i = 0; i < 50; ++i)
    {
        const AllocBalance settle;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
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
    Select(nullptr, 0);
    EVE_ReleaseTrackList(list);
}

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
