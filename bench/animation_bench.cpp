// The frame's animation work (ANI_StepWorld + ANI_PoseWorld, channels placed in the world) over 200
// animated objects of 32 channels, each playing a looping action of two 2-second items whose lists hold
// root position and rotation tracks and one rotation track a channel, keys every 5 frames; against a plain
// loop doing the same key interpolation over the same decoded keys with the same maths: per object and
// channel a time cursor, the two packed rotations unpacked and slerped, the matrix built and composed with
// the father's and with the object's. Both sides are checked to give the same channel matrices before
// timing. Counters: engine allocator calls and operator new calls over 1000 steady frames, in the looping
// scene and with half the objects changing action with a blend every 2 s.
#include "engine/ai/aiglobals.h"
#include "engine/base/engclock.h"
#include "engine/base/matrix.h"
#include "engine/base/matrixrotation.h"
#include "engine/base/quaternion.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/bigstream.h"
#include "engine/loading/loaderflags.h"
#include "engine/loading/loadermaps.h"
#include "engine/loading/loadrequest.h"
#include "engine/loading/speedmode.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/action.h"
#include "engine/world/animation.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/transformkeys.h"
#include "engine/world/world.h"
#include "engine/world/worldload.h"
#include "engine/world/worldtables.h"
#include "tests/support/big_archive_file.h"
#include "tests/support/counting_allocator.h"
#include "tests/support/temp_dir.h"
#include "tools/archive/actionwriter.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/archive/worldwriter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace
{
std::atomic<std::int64_t> g_news{0};
}

// Every plain form of new and delete goes through malloc and free, the news counted.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    ++g_news;
    return std::malloc(size ? size : 1);
}

void* operator new(std::size_t size)
{
    if (void* block = operator new(size, std::nothrow))
    {
        return block;
    }
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    return operator new(size, std::nothrow);
}

void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete(void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

void operator delete[](void* block) noexcept
{
    std::free(block);
}

void operator delete[](void* block, std::size_t) noexcept
{
    std::free(block);
}

void operator delete[](void* block, const std::nothrow_t&) noexcept
{
    std::free(block);
}

namespace
{
using namespace tvm_tools;

constexpr int kObjects = 200;
constexpr int kChannels = 32;
constexpr int kStep = 5;          // frames between keys
constexpr int kItemFrames = 120;  // 2 s
constexpr int kKeys = kItemFrames / kStep + 1;
constexpr float kDt = 1.0f / 60.0f;
constexpr std::uint32_t kKit = 0x0D000001;
constexpr std::uint32_t kActions = 0x0D000100;
constexpr std::uint32_t kLists = 0x0D000200;
constexpr std::uint16_t kTrackFlags = kEveNoTarget;

int FatherOf(int channel)
{
    return channel == 0 ? -1 : (channel - 1) / 4;
}

// One item's rotations: per channel, kKeys quaternions.
std::vector<MATH_Quaternion> ItemRotations(unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> angle(-0.6f, 0.6f);
    std::vector<MATH_Quaternion> keys(static_cast<std::size_t>(kChannels) * kKeys);
    for (MATH_Quaternion& q : keys)
    {
        const float a = angle(random);
        const float b = angle(random);
        q = {std::sin(a) * 0.5f, std::sin(b) * 0.5f, 0.0f, 0.0f};
        q.w = std::sqrt(1.0f - q.x * q.x - q.y * q.y);
    }
    return keys;
}

EveEventDesc Key(std::uint16_t duration, const EveKeyDesc& key)
{
    EveEventDesc event;
    event.duration = duration;
    event.flags = 0x0080;
    event.payload = EvePayload::Key;
    event.key = key;
    return event;
}

EveListDesc ItemList(const std::vector<MATH_Quaternion>& rotations)
{
    EveListDesc list;
    EveTrackDesc position;
    position.flags = kTrackFlags;
    EveTrackDesc rotation;
    rotation.flags = kTrackFlags;
    for (int k = 0; k < kKeys; ++k)
    {
        const std::uint16_t duration = k + 1 < kKeys ? kStep : 0;
        EveKeyDesc at;
        at.format = 0x0001;
        at.vectors = {{0.0f, 0.0f, 0.0f}};
        position.events.push_back(Key(duration, at));
        EveKeyDesc turn;
        turn.format = 0x0010;
        rotation.events.push_back(Key(duration, turn));
    }
    list.tracks = {position, rotation};
    for (int c = 0; c < kChannels; ++c)
    {
        EveTrackDesc track;
        track.flags = kTrackFlags;
        track.bone = static_cast<std::uint16_t>(c);
        for (int k = 0; k < kKeys; ++k)
        {
            const MATH_Quaternion& q = rotations[static_cast<std::size_t>(c) * kKeys + k];
            EveKeyDesc turn;
            turn.format = 0x0010;
            turn.rotation = {q.x, q.y, q.z, q.w};
            track.events.push_back(Key(k + 1 < kKeys ? kStep : 0, turn));
        }
        list.tracks.push_back(track);
    }
    return list;
}

ActActionDesc TwoItems(std::uint32_t first, std::uint32_t second)
{
    ActActionDesc action;
    action.loopItem = 0;
    for (const std::uint32_t list : {first, second})
    {
        ActItemDesc item;
        item.lists[0] = list;
        action.items.push_back(item);
    }
    return action;
}

MATH_Matrix Offset()
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][2] = 0.25f;
    MATH_MatrixUpdateFlags(&m);
    return m;
}

// The engine's side: the kit loaded from an archive and the objects in a world.
class Scene
{
public:
    Scene()
    {
        LOA_SpeedModeEnabled = 1;
        LOA_ResetMaps();
        LOA_InitAsyncReader();
        BIG_InitBinSizes(0);
        WOR_InitVisitedTable();
        MDF_RegisterModifierTypes();
        AI_InitGlobals();
        m_rotations[0] = ItemRotations(1);
        m_rotations[1] = ItemRotations(2);
        WorldArchive archive;
        archive.Add(kKit, WriteActionKit({kActions, kActions + 1}, Form::Direct),
                    WriteActionKit({kActions, kActions + 1}, Form::Streamed));
        const ActActionDesc actions[2] = {TwoItems(kLists, kLists + 1), TwoItems(kLists + 1, kLists)};
        for (std::uint32_t a = 0; a < 2; ++a)
        {
            archive.Add(kActions + a, WriteAction(actions[a], Form::Direct), WriteAction(actions[a], Form::Streamed));
            const EveListDesc list = ItemList(m_rotations[a]);
            archive.Add(kLists + a, WriteEventTrackList(list, Form::Direct),
                        WriteEventTrackList(list, Form::Streamed));
        }
        archive.AddWorldBin(kKit);
        m_ok = BIG_Open(WriteArchiveFile(m_dir, LayOutBig(archive.Build()).bytes).c_str());
        LOA_AddLoadRequest(kKit, reinterpret_cast<void**>(&m_kit), ACT_LoadActionKit, LOA_kReportMissingKey);
        LOA_Resolve();
        m_ok = m_ok && m_kit;
        m_world = WOR_World_New();
        WOR_World_Init(m_world, 16, true);
        WOR_CurrentWorld = m_world;
        TIM_Clock.frameTime = kDt;
        for (int i = 0; m_ok && i < kObjects; ++i)
        {
            m_objects.push_back(Actor());
        }
    }
    ~Scene()
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        WOR_World_Destroy(m_world);
        WOR_CurrentWorld = nullptr;
        AI_CloseGlobals();
        BIG_Close();
        LOA_FreeMaps();
        WOR_FreeVisitedTable();
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    bool Ok() const { return m_ok; }
    void Frame()
    {
        ANI_StepWorld(m_world);
        ANI_PoseWorld(m_world);
    }
    const std::vector<MATH_Quaternion>& Rotations(int item) const { return m_rotations[item]; }
    OBJ_GameObject* Object(int i) const { return m_objects[static_cast<std::size_t>(i)]; }
    // Half the objects swap actions with a 4-frame blend.
    void ChangeHalf()
    {
        for (int i = 0; i < kObjects; i += 2)
        {
            ANI_AnimData* animation = ANI_Get(Object(i));
            const std::uint16_t to = animation->actionId == 0 ? 1 : 0;
            const ACT_Transition transition{to, 0, 3};
            ACT_SetAction(Object(i), to, 0, &transition);
        }
    }

private:
    OBJ_GameObject* Actor()
    {
        OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | OBJ_ID_ANIMATED);
        ANI_AnimData* animation = object->base->animation;
        ANI_ChannelList* list = ANI_CreateChannelList();
        const MATH_Matrix offset = Offset();
        for (int c = 0; c < kChannels; ++c)
        {
            OBJ_GameObject* channel = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
            OBJ_GameObject* father = FatherOf(c) < 0 ? object : ANI_GetChannel(list, FatherOf(c));
            channel->base->hierarchy->father = channel->base->hierarchy->initialFather = father;
            OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_INITIAL_MATRIX, OBJ_CURRENT_FLAGS);
            *OBJ_GetInitialMatrix(channel) = offset;
            channel->base->hierarchy->local = offset;
            WOR_Table_Push(&list->objects, channel);
        }
        ++list->useCount;
        animation->channelList = list;
        OBJ_AllocBoneArray(object, kChannels, false);
        ANI_AttachChannels(list, object);
        OBJ_SetReferenceMatrix(object, object->matrices);
        animation->actionKit = m_kit;
        ACT_UseActionKit(m_kit);
        ACT_SetAction(object, 0, 0, nullptr);
        // Present and filed for display, as a visible actor is: hidden ones do not play their bone tracks.
        object->secondFlags |= OBJ_SF_PRESENT | OBJ_SF_FILED;
        WOR_Table_Push(&m_world->animated, object);
        return object;
    }

    TempDir m_dir;
    bool m_ok = false;
    ACT_ActionKit* m_kit = nullptr;
    WOR_World* m_world = nullptr;
    std::vector<OBJ_GameObject*> m_objects;
    std::vector<MATH_Quaternion> m_rotations[2];
};

// The plain loop: packed keys per item and channel, a cursor per object, the channel matrices.
class Plain
{
public:
    explicit Plain(const Scene& scene)
        : m_world(static_cast<std::size_t>(kObjects) * kChannels), m_bones(kChannels)
    {
        for (int item = 0; item < 2; ++item)
        {
            const std::vector<MATH_Quaternion>& rotations = scene.Rotations(item);
            m_packed[item].resize(rotations.size());
            for (std::size_t k = 0; k < rotations.size(); ++k)
            {
                EVE_PackQuaternion(&m_packed[item][k], &rotations[k]);
            }
        }
    }

    void Frame()
    {
        // The cursor walks from key to key, the time within the key carried over, as a track's does.
        constexpr float kKeyTime = kStep / 60.0f;
        m_time += kDt;
        while (m_time >= kKeyTime)
        {
            m_time -= kKeyTime;
            if (++m_key == kKeys - 1)
            {
                m_key = 0;
                m_item ^= 1;
            }
        }
        const int key = m_key;
        const float s = m_time / kKeyTime;
        const MATH_Matrix offset = Offset();
        for (int o = 0; o < kObjects; ++o)
        {
            for (int c = 0; c < kChannels; ++c)
            {
                const std::uint32_t* packed = &m_packed[m_item][static_cast<std::size_t>(c) * kKeys + key];
                MATH_Quaternion a;
                MATH_Quaternion b;
                EVE_UnpackQuaternion(packed[0], &a);
                EVE_UnpackQuaternion(packed[1], &b);
                MATH_Quaternion q;
                MATH_QuatSlerpShortest(&q, &a, &b, s);
                MATH_Matrix local = offset;
                MATH_MatrixFromQuaternion(&local, &q);
                MATH_MatrixUpdateFlags(&local);
                MATH_Matrix& bone = m_bones[static_cast<std::size_t>(c)];
                if (FatherOf(c) < 0)
                {
                    bone = local;
                }
                else
                {
                    MATH_MatrixMul(&bone, &local, &m_bones[static_cast<std::size_t>(FatherOf(c))]);
                }
                // Placed in the world by the object's matrix, which the root tracks keep at the origin.
                MATH_MatrixMul(&m_world[static_cast<std::size_t>(o) * kChannels + c], &bone, &m_objectMatrix);
            }
        }
    }
    const MATH_Matrix& Channel(int object, int channel) const
    {
        return m_world[static_cast<std::size_t>(object) * kChannels + channel];
    }

private:
    std::vector<std::uint32_t> m_packed[2];
    std::vector<MATH_Matrix> m_world;
    std::vector<MATH_Matrix> m_bones;
    MATH_Matrix m_objectMatrix = MATH_IdentityMatrix;
    float m_time = 0.0f; // within the key
    int m_key = 0;
    int m_item = 0;
};

// The largest difference of the first three rows and the translation, over every channel.
float Difference(const Scene& scene, const Plain& plain)
{
    float worst = 0.0f;
    for (int o = 0; o < kObjects; ++o)
    {
        const ANI_AnimData* animation = ANI_Get(scene.Object(o));
        for (int c = 0; c < kChannels; ++c)
        {
            const MATH_Matrix& engine = *ANI_GetChannel(animation->channelList, c)->matrices;
            const MATH_Matrix& loop = plain.Channel(o, c);
            for (int r = 0; r < 4; ++r)
            {
                for (int k = 0; k < 3; ++k)
                {
                    worst = std::max(worst, std::fabs(engine.m[r][k] - loop.m[r][k]));
                }
            }
        }
    }
    return worst;
}

void BM_AnimationFrame(benchmark::State& state)
{
    Scene scene;
    if (!scene.Ok())
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    Plain plain(scene);
    // Compared within the first item and again after the change to the second.
    float difference = 0.0f;
    for (int f = 1; f <= 150; ++f)
    {
        scene.Frame();
        plain.Frame();
        if (f == 30 || f == 150)
        {
            difference = std::max(difference, Difference(scene, plain));
        }
    }
    if (difference > 1e-5f)
    {
        state.SkipWithError("the engine and the plain loop place the channels differently");
        return;
    }
    for (auto _ : state)
    {
        scene.Frame();
    }
    state.counters["difference"] = difference;
}
BENCHMARK(BM_AnimationFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainKeyLoop(benchmark::State& state)
{
    Scene scene;
    Plain plain(scene);
    for (auto _ : state)
    {
        plain.Frame();
        benchmark::DoNotOptimize(plain.Channel(kObjects - 1, kChannels - 1));
    }
}
BENCHMARK(BM_PlainKeyLoop)->Unit(benchmark::kMicrosecond);

// Allocation calls over 1000 steady frames after a warm-up; with changes, half the objects swap action
// with a blend every 2 s.
void BM_SteadyAllocations(benchmark::State& state)
{
    const bool changes = state.range(0) != 0;
    Scene scene;
    if (!scene.Ok())
    {
        state.SkipWithError("the scene did not load");
        return;
    }
    const auto run = [&](int frames)
    {
        for (int f = 1; f <= frames; ++f)
        {
            if (changes && f % 120 == 0)
            {
                scene.ChangeHalf();
            }
            scene.Frame();
        }
    };
    run(600);
    std::int64_t engineCalls = 0;
    std::int64_t heapCalls = 0;
    for (auto _ : state)
    {
        CountingAllocator counting;
        const std::int64_t news = g_news.load();
        run(1000);
        engineCalls = counting.Calls();
        heapCalls = g_news.load() - news;
    }
    state.counters["engine_allocator_calls"] = static_cast<double>(engineCalls);
    state.counters["operator_new_calls"] = static_cast<double>(heapCalls);
}
BENCHMARK(BM_SteadyAllocations)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);
} // namespace
