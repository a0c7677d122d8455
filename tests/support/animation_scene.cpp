/*
 * Writes a small action archive, loads it through the engine's own loader and fills a world with
 * identical animated objects that play it. The constructor generates the rotations, turns them
 * into track lists, actions and a kit, resolves the kit, and then calls Actor for each object.
 * Frame and ChangeHalf work on the objects built there. The scene sets engine globals such as the
 * current world, the clock's frame time and the loader maps, so two scenes cannot be alive
 * together. Callers check Ok before using objects, because a failed load leaves none.
 */
#include "tests/support/animation_scene.h"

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
#include "tools/archive/actionwriter.h"
#include "tools/archive/bigwriter.h"
#include "tools/archive/eventtrackwriter.h"
#include "tools/archive/worldwriter.h"

#include <cmath>
#include <random>

using namespace tvm_tools;

namespace animation_scene
{
namespace
{
constexpr std::uint32_t kKit = 0x0D000001;
constexpr std::uint32_t kActions = 0x0D000100;
constexpr std::uint32_t kLists = 0x0D000200;
constexpr std::uint16_t kTrackFlags = kEveNoTarget;

// Keys are stored channel by channel, so key k of channel c is at c * kKeys + k, 800 in all. The
// half angles stay within 0.6, which keeps x and y below 0.283 in size; the root for w is
// therefore taken of at least 0.84, and each quaternion has unit length. A fixed seed makes the
// keys repeatable.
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
        // The last key ends the track and takes no time: 24 gaps of 5 frames make the 120 frames
        // of an item, which is why kKeys is 25.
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
        // The track's bone number is the channel's index in the list Actor builds, so both must
        // count channels in the same order.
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

// Looping returns to item 0, so the two lists alternate for as long as the action runs. The two
// actions name the same lists in opposite order, which makes a swap of actions blend between
// different rotations.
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
} // namespace

// Channels form a tree with four children a node: 1 to 4 hang from 0, 5 to 8 from 1, and 31 from
// 7. A father's index is below its child's, so Actor can look the father up while it is still
// adding channels.
int FatherOf(int channel)
{
    return channel == 0 ? -1 : (channel - 1) / 4;
}

MATH_Matrix Offset()
{
    MATH_Matrix m = MATH_IdentityMatrix;
    m.m[3][2] = 0.25f;
    // The elements were written directly, so the matrix's flags must be brought in line with the
    // new translation.
    MATH_MatrixUpdateFlags(&m);
    return m;
}

Scene::Scene()
{
    // m_speedMode saved the earlier value before this body ran and puts it back when the scene is
    // destroyed.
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
    // One loop serves both kinds because there are two actions and two lists; list a holds
    // m_rotations[a], which is what Rotations(a) returns.
    for (std::uint32_t a = 0; a < 2; ++a)
    {
        archive.Add(kActions + a, WriteAction(actions[a], Form::Direct), WriteAction(actions[a], Form::Streamed));
        const EveListDesc list = ItemList(m_rotations[a]);
        archive.Add(kLists + a, WriteEventTrackList(list, Form::Direct), WriteEventTrackList(list, Form::Streamed));
    }
    archive.AddWorldBin(kKit);
    m_ok = BIG_Open(WriteArchiveFile(m_dir, LayOutBig(archive.Build()).bytes).c_str());
    // The request only names where the kit should go; m_kit is filled during LOA_Resolve, so it is
    // tested after that call.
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

// Objects go before the world that lists them, and the loader's state goes last. The archive is
// closed here, ahead of m_dir, whose destructor runs after this body.
Scene::~Scene()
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

void Scene::Frame()
{
    ANI_StepWorld(m_world);
    ANI_PoseWorld(m_world);
}

void Scene::ChangeHalf()
{
    for (int i = 0; i < kObjects; i += 2)
    {
        ANI_AnimData* animation = ANI_Get(Object(i));
        // Each call flips the even-numbered objects between actions 0 and 1, so repeated calls
        // keep causing real changes.
        const std::uint16_t to = animation->actionId == 0 ? 1 : 0;
        const ACT_Transition transition{to, 0, 3};
        ACT_SetAction(Object(i), to, 0, &transition);
    }
}

OBJ_GameObject* Scene::Actor()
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
        // The flag gives the channel its initial matrix, so it must be set before the next line
        // writes through OBJ_GetInitialMatrix.
        OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_INITIAL_MATRIX, OBJ_CURRENT_FLAGS);
        *OBJ_GetInitialMatrix(channel) = offset;
        channel->base->hierarchy->local = offset;
        ANI_AddChannel(list, channel);
    }
    ++list->useCount;
    animation->channelList = list;
    OBJ_AllocBoneArray(object, kChannels, false);
    ANI_AttachChannels(list, object);
    OBJ_SetReferenceMatrix(object, object->matrices);
    animation->actionKit = m_kit;
    // All the objects share the one loaded kit, so each registers its own use of it.
    ACT_UseActionKit(m_kit);
    ACT_SetAction(object, 0, 0, nullptr);
    // Present and filed for display, as a visible actor is: hidden ones do not play their bone tracks.
    object->secondFlags |= OBJ_SF_PRESENT | OBJ_SF_FILED;
    WOR_Table_Push(&m_world->animated, object);
    return object;
}
} // namespace animation_scene
