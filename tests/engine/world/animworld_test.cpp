#include "engine/base/matrix.h"
#include "engine/display/visual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/anichannels.h"
#include "engine/world/animation.h"
#include "engine/world/animtargets.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objlists.h"
#include "engine/world/skeleton.h"
#include "engine/world/world.h"
#include "engine/world/worldload.h"
#include "platform/addr32.h"
#include "tests/engine/world/action_fixture.h"
#include "tests/support/alloc_balance.h"

using namespace tvm_tools;

namespace animworld_test
{
constexpr std::uint32_t kWorld = 0x0E000001;
constexpr std::uint32_t kObjects = 0x0E000010;
constexpr std::uint32_t kActor = 0x0E000101;
constexpr std::uint32_t kSkeleton = 0x0E000201;
constexpr std::uint32_t kSkeletonTable = 0x0E000202;
constexpr std::uint32_t kBone = 0x0E000210;  // three bones follow
constexpr std::uint32_t kStray = 0x0E000301; // objects that no actor owns follow
constexpr std::uint32_t kStrayGroup = 0x0E000401;
constexpr std::uint32_t kStrayGroupTable = 0x0E000402;

class AnimWorldTest : public ActionTest
{
protected:
    void SetUp() override
    {
        ActionTest::SetUp();
        MEM_PairArray_Init(&ENG_LoadedWorlds, 4, 0.1f);
    }
    void TearDown() override
    {
        if (m_world)
        {
            WOR_World_Destroy(m_world);
        }
        MEM_PairArray_Free(&ENG_LoadedWorlds);
        WOR_CurrentWorld = nullptr;
        ActionTest::TearDown();
    }

    // The world lists the objects in order (the actor and any of its bones), then the stray objects under
    // kStray and the keys after it.
    WorldArchive Archive(std::uint32_t skeletonKey, const std::vector<GaoDesc>& strays = {},
                         const std::vector<std::uint32_t>& order = {kActor})
    {
        WorldArchive archive;
        WowDesc world;
        world.name = "1 animated";
        world.capacity = 16;
        world.objectListKey = kObjects;
        archive.Add(kWorld, WriteWow(world, Form::Direct), WriteWow(world, Form::Streamed));
        std::vector<std::uint32_t> objects = order;
        for (std::uint32_t i = 0; i < strays.size(); ++i)
        {
            objects.push_back(kStray + i);
            archive.Add(kStray + i, WriteGao(strays[i], Form::Direct), WriteGao(strays[i], Form::Streamed));
        }
        archive.Add(kObjects, WriteKeyList(objects, Form::Direct), WriteKeyList(objects, Form::Streamed));
        GaoDesc actor;
        actor.identity = 0x1000 | 0x2000 | 0x2;
        actor.matrix = Translation(3, 0, 0);
        actor.animation.skeletonKey = skeletonKey;
        actor.animation.channelTableKey = kMapKeyBase;
        actor.animation.kitKey = kKitKey;
        archive.Add(kActor, WriteGao(actor, Form::Direct), WriteGao(actor, Form::Streamed));
        archive.Add(kSkeleton, WriteTableRef(kSkeletonTable, 5));
        const std::vector<std::uint32_t> bones = {kBone, kBone + 1, kBone + 2};
        archive.Add(kSkeletonTable, WriteKeyList(bones, Form::Direct), WriteKeyList(bones, Form::Streamed));
        for (int i = 0; i < 3; ++i)
        {
            GaoDesc bone;
            bone.identity = 0x1000 | (i ? 0x400000 : 0);
            bone.fatherKey = i ? bones[i - 1] : kNoKey;
            bone.local = Translation(0, 0, i ? 1.0f : 0.0f);
            archive.Add(bones[i], WriteGao(bone, Form::Direct), WriteGao(bone, Form::Streamed));
        }
        ActActionDesc action;
        action.loopItem = 0;
        action.items = {ItemOf(kListKeyBase)};
        archive.Add(kKitKey, WriteActionKit({kActionKeyBase}, Form::Direct),
                    WriteActionKit({kActionKeyBase}, Form::Streamed));
        archive.Add(kActionKeyBase, WriteAction(action, Form::Direct), WriteAction(action, Form::Streamed));
        archive.Add(kListKeyBase, WriteEventTrackList(RootTrack(60, 1.0f), Form::Direct),
                    WriteEventTrackList(RootTrack(60, 1.0f), Form::Streamed));
        archive.Add(kMapKeyBase, WriteChannelMap({{0, 1, 0}, {1, 2, 0}, {2, 3, 0}}));
        archive.AddWorldBin(kWorld);
        return archive;
    }

    OBJ_GameObject* LoadActor()
    {
        m_world = WOR_LoadWorld(nullptr, kWorld, 1);
        if (!m_world)
        {
            return nullptr;
        }
        WOR_PrepareAfterLoad(m_world);
        return Loaded(kActor);
    }

    // The object loaded under the key; null when the loader holds none (never loaded, or removed since).
    static OBJ_GameObject* Loaded(std::uint32_t key)
    {
        const std::uint32_t address = LOA_GetLoadedAddress(BIG_GetFilePos(key));
        return address == LOA_kNone ? nullptr : ADDR32_ToPtrAs<OBJ_GameObject>(address);
    }

    WOR_World* m_world = nullptr;
};

// What happens between the load and the close.
enum class BeforeClose
{
    Nothing,
    // The middle channel of the actor's list loses its channel flag (as a track may change flags).
    UnflagsAChannel,
    // An object outside the world copies the actor's skeleton: its channels are made in the world.
    OutsiderCopiesIntoTheWorld,
    // An object outside the world, with channels of its own in another world, uses the actor's list.
    OutsiderSharesTheList,
};

struct CloseCase
{
    const char* name;
    std::vector<std::uint32_t> order; // what the world lists before the strays
    std::vector<GaoDesc> strays;
    std::vector<std::uint32_t> groupMembers; // the table of the group kStrayGroup
    BeforeClose before;
    bool closesAsCurrentWorld; // otherwise no world is current at the close
};

TEST_F(AnimWorldTest, SetUpCopiesTheSkeletonAndStartsActionZero)
{
    ASSERT_TRUE(Open(Archive(kSkeleton)));
    OBJ_GameObject* actor = LoadActor();
    ASSERT_NE(actor, nullptr);
    ANI_AnimData* animation = ANI_Get(actor);
    ASSERT_NE(animation, nullptr);
    EXPECT_TRUE(animation->passFlags & ANI_PASS_SET_UP);
    ASSERT_NE(animation->skeleton, nullptr);
    EXPECT_EQ(animation->skeleton->useCount, 1u);
    ASSERT_EQ(ANI_GetChannelCount(animation->channelList), 3u);
    EXPECT_EQ(animation->channelList->word, 5u);
    EXPECT_EQ(animation->channelList->useCount, 1u);
    ASSERT_NE(animation->loadedMap, nullptr);
    EXPECT_EQ(animation->loadedMap, animation->currentMap);
    EXPECT_EQ(animation->loadedMap->useCount, 1);
    EXPECT_EQ(ANI_GetChannelIndex(actor, 3), 2);
    ASSERT_TRUE(actor->base->bones);
    EXPECT_EQ(actor->base->bones->count, 3u);
    EXPECT_NE(OBJ_GetReferenceMatrix(actor), nullptr);
    // The copies, in order, fathers mapped to copies; the first hangs under the actor.
    OBJ_GameObject* copies[3];
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        copies[i] = ANI_GetChannel(animation->channelList, i);
        ASSERT_NE(copies[i], nullptr);
        EXPECT_NE(copies[i], animation->skeleton->table->objects[i]);
        EXPECT_TRUE(copies[i]->identityFlags & OBJ_ID_CHANNEL);
        EXPECT_EQ(copies[i]->base->hierarchy->father, i ? copies[i - 1] : actor);
    }
    EXPECT_EQ(ANI_GetChannelObject(actor, 2), copies[1]);
    // Action 0 plays, and the channels follow the actor.
    EXPECT_EQ(animation->actionId, 0);
    EXPECT_EQ(animation->actionKit->useCount, 1);
    EXPECT_EQ(animation->actionKit->actions[0]->useCount, 3) << "the kit's use, the record's and the player's";
    for (int f = 0; f < 30; ++f)
    {
        ANI_AnimateObject(actor, animation, 1.0f / 60.0f, nullptr);
        ANI_UpdateChannels(actor);
    }
    EXPECT_NEAR(actor->matrices->m[3][0], 3.5f, 1e-4f);
    EXPECT_NEAR(copies[2]->matrices->m[3][0], 3.5f, 1e-4f);
    EXPECT_NEAR(copies[2]->matrices->m[3][2], 2.0f, 1e-4f);
}

TEST_F(AnimWorldTest, WithoutSkeletonTheActorHasPlayersAndAReference)
{
    ASSERT_TRUE(Open(Archive(kNoKey)));
    OBJ_GameObject* actor = LoadActor();
    ASSERT_NE(actor, nullptr);
    ANI_AnimData* animation = ANI_Get(actor);
    EXPECT_EQ(animation->channelList, nullptr);
    EXPECT_FALSE(actor->identityFlags & OBJ_ID_BONE_ARRAY);
    EXPECT_NE(OBJ_GetReferenceMatrix(actor), nullptr);
    EXPECT_TRUE(ANI_HasPlayer(animation->players[0]));
    ANI_SetUpChannelsOnce(actor);
    EXPECT_EQ(animation->channelList, nullptr);
}

TEST_F(AnimWorldTest, CopyFromModelTakesTheSkeletonTheMapsAndHoldsTheFirstPose)
{
    ASSERT_TRUE(Open(Archive(kSkeleton)));
    OBJ_GameObject* model = LoadActor();
    ASSERT_NE(model, nullptr);
    WOR_CurrentWorld = m_world;
    ANI_AnimData* from = ANI_Get(model);
    EVE_TrackList* idle = from->actionKit->actions[0]->items[0].lists[0];
    const std::uint16_t listUses = idle->useCount;

    OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    ANI_CopyFromModel(plain, plain, 0);
    EXPECT_EQ(ANI_Get(plain), nullptr) << "a model without channels gives nothing";

    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    object->matrices->m[3][0] = 7.0f;
    MATH_MatrixUpdateFlags(object->matrices);
    ANI_CopyFromModel(object, model, 0);
    ANI_AnimData* animation = ANI_Get(object);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->skeleton, from->skeleton);
    EXPECT_EQ(from->skeleton->useCount, 2u);
    ASSERT_EQ(ANI_GetChannelCount(animation->channelList), 3u);
    EXPECT_EQ(animation->channelList->useCount, 1u);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, i);
        EXPECT_NE(channel, ANI_GetChannel(from->channelList, i)) << "channels of its own";
        EXPECT_EQ(channel->base->hierarchy->father, i ? ANI_GetChannel(animation->channelList, i - 1) : object);
    }
    ASSERT_TRUE(object->base->bones);
    EXPECT_EQ(object->base->bones->count, 3u);
    EXPECT_EQ(animation->loadedMap, from->loadedMap);
    EXPECT_EQ(animation->currentMap, from->currentMap);
    EXPECT_EQ(from->loadedMap->useCount, 2);
    ASSERT_TRUE(ANI_HasPlayer(animation->players[0]));
    EXPECT_EQ(animation->players[0]->controller.layers[0].set.list, idle);
    EXPECT_EQ(idle->useCount, listUses + 1);
    EXPECT_TRUE(animation->playFlags & ANI_PLAY_FIRST);
    EXPECT_EQ(animation->players[0]->controller.baseSpeed, 0.0f);
    for (int f = 0; f < 10; ++f)
    {
        ANI_AnimateObject(object, animation, 1.0f / 60.0f, nullptr);
        ANI_UpdateChannels(object);
    }
    EXPECT_FLOAT_EQ(object->matrices->m[3][0], 7.0f) << "the first pose is held";

    // Copying again gives back what the first copy took.
    ANI_CopyFromModel(object, model, -1);
    EXPECT_EQ(animation->channelList->useCount, 1u);
    EXPECT_EQ(from->skeleton->useCount, 2u);
    EXPECT_EQ(from->loadedMap->useCount, 2);
    OBJ_GameObject_Remove(object, 0);
    OBJ_GameObject_Remove(plain, 0);
    EXPECT_EQ(from->skeleton->useCount, 1u);
    EXPECT_EQ(from->loadedMap->useCount, 1);
    EXPECT_EQ(idle->useCount, listUses);
}

TEST_F(AnimWorldTest, ClearingTheWorldsAnimationTargetsReachesTheChannelVisuals)
{
    ASSERT_TRUE(Open(Archive(kSkeleton)));
    OBJ_GameObject* actor = LoadActor();
    ASSERT_NE(actor, nullptr);
    ANI_AnimData* animation = ANI_Get(actor);
    OBJ_GameObject* channel = ANI_GetChannel(animation->channelList, 1);
    OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    animation->display.targets[0] = animation->display.targets[1] = channel;
    channel->base->visual->display.targets[0] = channel->base->visual->display.targets[1] = actor;
    WOR_ClearAnimationTargets(nullptr);
    EXPECT_EQ(animation->display.targets[0], channel);
    WOR_ClearAnimationTargets(m_world);
    EXPECT_EQ(animation->display.targets[0], nullptr);
    EXPECT_EQ(animation->display.targets[1], nullptr);
    EXPECT_EQ(channel->base->visual->display.targets[0], nullptr);
    EXPECT_EQ(channel->base->visual->display.targets[1], nullptr);
}

// Objects of the world file flagged as channels that no actor owns (damaged data) are removed with the
// world like any other object (the loader forgets an object as it frees it; the leak checker sees a force
// receiver left behind); the actor's channels, its copies and the skeleton's objects, still go with the
// actor, each once (the sanitizers see a second free).
TEST_F(AnimWorldTest, ClosingTheWorldRemovesChannelObjectsThatNoActorOwns)
{
    GaoDesc bare;
    bare.identity = OBJ_ID_CHANNEL | OBJ_ID_BASE_DATA;
    GaoDesc receiving = bare;
    receiving.identity |= OBJ_ID_EXTENDED_DATA;
    receiving.thirdFlags = 0x20;
    GaoDesc attached = bare;
    attached.identity |= OBJ_ID_ATTACHED;
    attached.fatherKey = kActor;
    // Two members of one group: the last channel to leave a group removes the group's other channels.
    GaoDesc grouped = bare;
    grouped.identity |= OBJ_ID_EXTENDED_DATA | OBJ_ID_GROUP;
    grouped.extended.groupKey = kStrayGroup;
    const std::vector<GaoDesc> strays = {bare, receiving, attached, grouped, grouped};
    WorldArchive archive = Archive(kSkeleton, strays);
    archive.Add(kStrayGroup, WriteTableRef(kStrayGroupTable, 0));
    const std::vector<std::uint32_t> members = {kStray + 3, kStray + 4};
    archive.Add(kStrayGroupTable, WriteKeyList(members, Form::Direct), WriteKeyList(members, Form::Streamed));
    ASSERT_TRUE(Open(archive));
    OBJ_GameObject* actor = LoadActor();
    ASSERT_NE(actor, nullptr);
    for (std::uint32_t i = 0; i < strays.size(); ++i)
    {
        OBJ_GameObject* stray = Loaded(kStray + i);
        ASSERT_NE(stray, nullptr) << i;
        EXPECT_TRUE(stray->identityFlags & OBJ_ID_CHANNEL) << i;
        EXPECT_TRUE(WOR_Table_Contains(&m_world->allObjects, stray)) << i;
    }
    ASSERT_NE(Loaded(kStray + 1)->extended, nullptr);
    EXPECT_NE(Loaded(kStray + 1)->extended->forceReceiver, nullptr);
    ASSERT_NE(Loaded(kStray + 3)->extended->group, nullptr);
    EXPECT_EQ(Loaded(kStray + 3)->extended->group, Loaded(kStray + 4)->extended->group);
    const ANI_AnimData* animation = ANI_Get(actor);
    ASSERT_EQ(ANI_GetChannelCount(animation->channelList), 3u);
    for (std::uint32_t i = 0; i < 3; ++i)
    {
        EXPECT_TRUE(WOR_Table_Contains(&m_world->allObjects, ANI_GetChannel(animation->channelList, i))) << i;
        EXPECT_TRUE(Loaded(kBone + i)->identityFlags & OBJ_ID_CHANNEL) << i;
    }
    WOR_World_Destroy(m_world);
    m_world = nullptr;
    for (std::uint32_t key = kStray; key < kStray + strays.size(); ++key)
    {
        EXPECT_EQ(Loaded(key), nullptr) << std::hex << key;
    }
    for (std::uint32_t key = kBone; key < kBone + 3; ++key)
    {
        EXPECT_EQ(Loaded(key), nullptr) << std::hex << key;
    }
}

// Every object of a closing world goes with it exactly once, whoever else names it: an owner whose walk of
// its skeleton or list stops at a live object that is not a channel, or reads one freed before it; an
// owner outside the world; a list and a skeleton still used by such an owner; a group's last user
// removing a member that the close has not reached. The sanitizers see a second free or a read of a freed
// object; the engine allocator must end a second load and close where it started.
TEST_F(AnimWorldTest, ClosingTheWorldFreesEachOfItsObjectsOnce)
{
    GaoDesc channel;
    channel.identity = OBJ_ID_CHANNEL | OBJ_ID_BASE_DATA;
    GaoDesc grouped = channel;
    grouped.identity |= OBJ_ID_EXTENDED_DATA | OBJ_ID_GROUP;
    grouped.extended.groupKey = kStrayGroup;
    const CloseCase cases[] = {
        {"a skeleton object listed before its actor", {kBone + 1, kActor}, {}, {}, BeforeClose::Nothing, true},
        {"a skeleton object listed after its actor", {kActor, kBone + 1}, {}, {}, BeforeClose::Nothing, true},
        {"a list entry that is no channel any more", {kActor}, {}, {}, BeforeClose::UnflagsAChannel, true},
        {"channels made in the world for an owner outside it",
         {kActor},
         {},
         {},
         BeforeClose::OutsiderCopiesIntoTheWorld,
         true},
        {"a list and a skeleton that an owner outside the world still uses",
         {kActor},
         {},
         {},
         BeforeClose::OutsiderSharesTheList,
         true},
        {"a group's last user removing a member, no world current",
         {kActor},
         {grouped, channel},
         {kStray, kStray + 1},
         BeforeClose::Nothing,
         false},
    };
    for (const CloseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        BIG_Close();
        LOA_ResetMaps();
        WorldArchive archive = Archive(kSkeleton, c.strays, c.order);
        if (!c.groupMembers.empty())
        {
            archive.Add(kStrayGroup, WriteTableRef(kStrayGroupTable, 0));
            archive.Add(kStrayGroupTable, WriteKeyList(c.groupMembers, Form::Direct),
                        WriteKeyList(c.groupMembers, Form::Streamed));
        }
        ASSERT_TRUE(Open(archive));
        std::vector<std::uint32_t> keys = {kActor, kBone, kBone + 1, kBone + 2};
        for (std::uint32_t i = 0; i < c.strays.size(); ++i)
        {
            keys.push_back(kStray + i);
        }
        // The first round warms the loader's buffers.
        for (int round = 0; round < 2; ++round)
        {
            SCOPED_TRACE(round);
            const AllocBalance balance;
            OBJ_GameObject* actor = LoadActor();
            ASSERT_NE(actor, nullptr);
            ASSERT_EQ(ANI_GetChannelCount(ANI_Get(actor)->channelList), 3u);
            OBJ_GameObject* outsider = nullptr;
            WOR_World* elsewhere = nullptr;
            if (c.before == BeforeClose::UnflagsAChannel)
            {
                ANI_GetChannel(ANI_Get(actor)->channelList, 1)->identityFlags &= ~OBJ_ID_CHANNEL;
            }
            if (c.before == BeforeClose::OutsiderSharesTheList)
            {
                elsewhere = WOR_World_New();
                WOR_World_Init(elsewhere, 16, true);
            }
            if (c.before == BeforeClose::OutsiderCopiesIntoTheWorld || elsewhere)
            {
                WOR_CurrentWorld = elsewhere ? elsewhere : m_world;
                outsider = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
                ANI_CopyFromModel(outsider, actor, -1);
                ASSERT_EQ(ANI_GetChannelCount(ANI_Get(outsider)->channelList), 3u);
            }
            if (elsewhere)
            {
                ANI_ShareChannels(outsider, actor);
                ASSERT_EQ(ANI_Get(outsider)->channelList, ANI_Get(actor)->channelList);
            }
            WOR_CurrentWorld = c.closesAsCurrentWorld ? m_world : nullptr;
            WOR_World_Destroy(m_world);
            m_world = nullptr;
            for (std::uint32_t key : keys)
            {
                EXPECT_EQ(Loaded(key), nullptr) << std::hex << key;
            }
            if (outsider)
            {
                // What the outsider still names is its own, in its own world.
                const ANI_AnimData* animation = ANI_Get(outsider);
                for (const ANI_ChannelList* list : {animation->channelList, animation->ownChannelList})
                {
                    for (std::uint32_t i = 0; i < ANI_GetChannelCount(list); ++i)
                    {
                        OBJ_GameObject* kept = ANI_GetChannel(list, i);
                        EXPECT_TRUE(!kept || (elsewhere && WOR_Table_Contains(&elsewhere->allObjects, kept))) << i;
                    }
                }
                for (std::uint32_t i = 0; i < ANI_GetChannelCount(animation->ownChannelList); ++i)
                {
                    EXPECT_NE(ANI_GetChannel(animation->ownChannelList, i), nullptr) << i;
                }
                WOR_CurrentWorld = elsewhere;
                OBJ_GameObject_Remove(outsider, 0);
                WOR_World_Destroy(elsewhere);
            }
            WOR_CurrentWorld = nullptr;
            if (round == 1)
            {
                EXPECT_TRUE(balance.AtStart());
            }
        }
    }
}

} // namespace animworld_test
