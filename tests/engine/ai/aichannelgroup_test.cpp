// A skeleton channel put into another object's group and taken out again: the visual it shows, the group
// and graphic-object use counts, the skin flag.
#include "engine/ai/natives/aiobjhierarchy.h"

#include "engine/display/gobjtypes.h"
#include "engine/world/animation.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "tests/engine/world/anim_fixture.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <vector>

using namespace tvm_tools;

namespace aichannelgroup_test
{
// The kit built in SetUp uses this one key both for its action's item and for its root track; the
// two must stay the same for the action to name that track.
constexpr std::uint32_t kIdle = kListKeyBase;
// Build and Entry index the channel list and the map with a literal 0, so another id here means
// changing them as well.
constexpr int kChannelId = 1; // position 0 of the map

// A visual of the type with a held graphic object and material and nothing else, so that the allocator
// count sees only what the channel operations do.
void GiveBareVisual(OBJ_GameObject* object, std::uint32_t type)
{
    // The writes below go through base->visual, so the flag has to be raised first. Group members
    // are created with the flag already and skip this step.
    if (!(object->identityFlags & OBJ_ID_VISUAL))
    {
        OBJ_ChangeIdentityFlags(object, object->identityFlags | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    }
    // Both pointers are stored over what was there without releasing it, so the visual must still
    // be empty when this is called.
    object->base->visual->graphicObject = NewHeldGraphicObject(type);
    object->base->visual->material = &NewHeldMaterial()->header;
}

// Build fills the members and RemoveAll takes the objects away again. A test may repeat that pair,
// as the loops below do, but must not build twice in between, because the pointers to the first
// actor and group would be overwritten.
class ChannelGroupTest : public AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        ActActionDesc action;
        action.loopItem = 0;
        action.items = {ItemOf(kIdle)};
        ASSERT_TRUE(OpenKit(KitOf({action}, {{kIdle, RootTrack(60, 1.0f)}})));
        WarmUp();
    }
    // Objects go before the base fixture is torn down. After a test that has already called
    // RemoveAll, the object list is empty and its loop does nothing.
    void TearDown() override
    {
        RemoveAll();
        AnimTest::TearDown();
    }

    // An actor whose channel 1 has a plain visual of its own, and a source object in a group of two
    // members with geometry visuals.
    void Build()
    {
        m_actor = Actor(LoadKit(false));
        ANI_AnimData* animation = Record(m_actor);
        // The current map is the loaded one, which the record owns.
        animation->loadedMap = animation->currentMap = ThreeChannelMap();
        m_channel = ANI_GetChannel(animation->channelList, 0);
        // The group pointer is read from the extended record, so the channel is given one here;
        // the source is created with its own.
        OBJ_ChangeIdentityFlags(m_channel, m_channel->identityFlags | OBJ_ID_EXTENDED_DATA, OBJ_CURRENT_FLAGS);
        GiveBareVisual(m_channel, DISP_TYPE_PLAIN);
        m_group = NewGroup(2);
        m_source = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
        // The zeroed group starts with a use count of 0. Attaching the source makes it 1, the
        // baseline the tests count from: 2 with the channel in the group, 1 again once it has
        // left.
        GRP_ObjAttachGroup(m_source, m_group);
        // NewGroup has already recorded the two members, so the source sits behind them in the
        // list and the backward walk in RemoveAll reaches it before them.
        m_objects.push_back(m_source);
    }
    // Nothing in the fixture frees the group, its table or its pointer array directly. RemoveAll
    // only removes objects, and the balance test at the end expects those removals to give this
    // memory back too.
    LST_TableRef* NewGroup(int members)
    {
        auto* group = static_cast<LST_TableRef*>(OBJ_AllocZeroed(sizeof(LST_TableRef)));
        group->table = static_cast<LST_ObjectTable*>(OBJ_AllocZeroed(sizeof(LST_ObjectTable)));
        group->table->objects =
            static_cast<OBJ_GameObject**>(OBJ_AllocZeroed(static_cast<std::size_t>(members) * sizeof(OBJ_GameObject*)));
        for (int m = 0; m < members; ++m)
        {
            OBJ_GameObject* member = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
            GiveBareVisual(member, DISP_TYPE_GEOMETRY);
            // The zeroed count doubles as the insert position: with two members it goes from 0 to
            // 1 to 2, and the array has exactly that many places.
            group->table->objects[group->table->count++] = member;
            m_objects.push_back(member);
        }
        return group;
    }
    // Clearing the list lets Build run again in the same test and makes a second call harmless for
    // it. The actor, channel, source and group pointers are not reset, so they must not be used
    // until the next Build.
    void RemoveAll()
    {
        RemoveActors();
        // The source goes last: it holds a use of the group whose members are removed before it.
        for (auto it = m_objects.rbegin(); it != m_objects.rend(); ++it)
        {
            OBJ_GameObject_Remove(*it, 0);
        }
        m_objects.clear();
    }
    DISP_GraphicObject* MemberShape(const LST_TableRef* group, int m) const
    {
        return group->table->objects[m]->base->visual->graphicObject;
    }
    // Entry 0 belongs to kChannelId. It holds the index of the group member shown, or
    // ANI_NO_MODEL.
    std::uint8_t Entry() const { return Record(m_actor)->currentMap->models[0]; }
    bool Skins() const { return Record(m_actor)->skinFlags & ANI_SKIN_FLAG; }

    OBJ_GameObject* m_actor = nullptr;
    OBJ_GameObject* m_channel = nullptr;
    OBJ_GameObject* m_source = nullptr;
    LST_TableRef* m_group = nullptr;
    // Holds the sources, plain objects and group members. The actor is not in it, since
    // RemoveActors takes care of that one.
    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(ChannelGroupTest, AChannelJoinsTheSourcesGroupAndShowsItsFirstMember)
{
    Build();
    DISP_GraphicObject* first = MemberShape(m_group, 0);
    // Sampled before the join, so the later checks see only the channel's use: one more while it
    // shows this member, the same number again after it moves on.
    const int firstUses = first->referenceCount;
    EXPECT_FALSE(Skins());

    AI_Obj_SetChannelGroup(m_actor, kChannelId, m_source);
    EXPECT_TRUE(m_channel->identityFlags & OBJ_ID_GROUP);
    EXPECT_EQ(m_channel->extended->group, m_group);
    EXPECT_EQ(m_group->useCount, 2u) << "the source's use and the channel's";
    EXPECT_EQ(m_channel->base->visual->graphicObject, first);
    EXPECT_EQ(first->referenceCount, firstUses + 1);
    EXPECT_EQ(Entry(), 0) << "the map records the member shown";
    EXPECT_TRUE(Skins()) << "a geometry on a channel skins the skeleton";

    // From one group into another: the first group loses the channel's use.
    LST_TableRef* other = NewGroup(1);
    OBJ_GameObject* otherSource = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
    m_objects.push_back(otherSource);
    GRP_ObjAttachGroup(otherSource, other);
    // No call takes the channel out of the first group in between: the one join must drop the old
    // use (2 to 1) and take the new one (1 to 2).
    AI_Obj_SetChannelGroup(m_actor, kChannelId, otherSource);
    EXPECT_EQ(m_group->useCount, 1u);
    EXPECT_EQ(other->useCount, 2u);
    EXPECT_EQ(m_channel->base->visual->graphicObject, MemberShape(other, 0));
    EXPECT_EQ(first->referenceCount, firstUses);
}

// Taking the channel out of its group empties its visual; whether the channel keeps the (empty) visual
// follows the map's entry for it.
TEST_F(ChannelGroupTest, ASourceInNoGroupEmptiesTheChannel)
{
    struct Row
    {
        const char* name;
        std::uint8_t entry;
        bool keepsVisual;
    };
    const Row rows[] = {
        {"the map names a member: the record stays", 0, true},
        {"the map names none: the visual goes", ANI_NO_MODEL, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        Build();
        // It has an extended record but no group, so passing it as the source asks for the channel
        // to leave its group.
        OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
        m_objects.push_back(plain);
        AI_Obj_SetChannelGroup(m_actor, kChannelId, m_source);
        ASSERT_TRUE(Skins());
        DISP_GraphicObject* shown = MemberShape(m_group, 0);
        // Counted while the channel still shows the member, which is why leaving must bring it
        // down by one.
        const int shownUses = shown->referenceCount;
        // Set after the join, because joining writes the shown member's index, 0, here. The first
        // row therefore leaves the entry as it was, and the second replaces it just before the
        // channel leaves.
        Record(m_actor)->currentMap->models[0] = row.entry;

        AI_Obj_SetChannelGroup(m_actor, kChannelId, plain);
        EXPECT_FALSE(m_channel->identityFlags & OBJ_ID_GROUP);
        EXPECT_EQ(m_group->useCount, 1u);
        EXPECT_EQ(shown->referenceCount, shownUses - 1) << "the channel gave back its use";
        EXPECT_FALSE(Skins());
        EXPECT_EQ((m_channel->identityFlags & OBJ_ID_VISUAL) != 0, row.keepsVisual);
        if (row.keepsVisual)
        {
            EXPECT_EQ(m_channel->base->visual->graphicObject, nullptr);
            EXPECT_EQ(m_channel->base->visual->material, nullptr);
        }
        else
        {
            EXPECT_EQ(m_channel->base->visual, nullptr) << "the emptied record is freed with its flag";
        }

        // Once empty, a second call has no visual to release: nothing changes.
        const std::uint32_t identity = m_channel->identityFlags;
        AI_Obj_SetChannelGroup(m_actor, kChannelId, plain);
        EXPECT_EQ(m_channel->identityFlags, identity);
        RemoveAll();
    }
}

TEST_F(ChannelGroupTest, NothingChangesWithoutAChannelOrASource)
{
    Build();
    OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
    m_objects.push_back(plain);
    // The channel's own graphic object from Build; finding it unchanged after each row shows that
    // the call neither swapped nor emptied the visual.
    DISP_GraphicObject* own = m_channel->base->visual->graphicObject;
    struct Row
    {
        const char* name;
        OBJ_GameObject* object;
        int channel;
        OBJ_GameObject* source;
    };
    // 0x101 is 257, whose low byte is 1, the id of the tested channel. An id cut down to a byte
    // would reach that channel, and the plain source would then empty its visual, which the last
    // check would catch.
    const Row rows[] = {
        {"null source", m_actor, kChannelId, nullptr},    {"an id the map does not hold", m_actor, 9, m_source},
        {"an id past a byte", m_actor, 0x101, plain},     {"an object without animation", plain, kChannelId, m_source},
        {"a null object", nullptr, kChannelId, m_source},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        AI_Obj_SetChannelGroup(row.object, row.channel, row.source);
        EXPECT_EQ(m_group->useCount, 1u);
        EXPECT_FALSE(m_channel->identityFlags & OBJ_ID_GROUP);
        EXPECT_EQ(m_channel->base->visual->graphicObject, own);
    }
}

TEST_F(ChannelGroupTest, JoiningAndLeavingGiveEverythingBack)
{
    // The first pass removes the actor while its channel has neither group nor visual. The second
    // removes it while the channel is back in the group, so the removal itself has to return the
    // channel's uses.
    for (const bool rejoin : {false, true})
    {
        SCOPED_TRACE(rejoin ? "joined again" : "removed without a visual");
        // Taken before Build so that everything Build allocates is counted; the comparison is only
        // meaningful after RemoveAll.
        AllocBalance balance;
        Build();
        OBJ_GameObject* plain = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA);
        m_objects.push_back(plain);
        AI_Obj_SetChannelGroup(m_actor, kChannelId, m_source);
        // With the entry left at 0 the channel would keep its emptied visual on leaving, and the
        // assertion that the visual flag is gone would fail.
        Record(m_actor)->currentMap->models[0] = ANI_NO_MODEL;
        AI_Obj_SetChannelGroup(m_actor, kChannelId, plain);
        ASSERT_FALSE(m_channel->identityFlags & OBJ_ID_VISUAL);
        if (rejoin)
        {
            // A channel without a visual takes the first member's again.
            AI_Obj_SetChannelGroup(m_actor, kChannelId, m_source);
            ASSERT_TRUE(m_channel->identityFlags & OBJ_ID_VISUAL);
            EXPECT_EQ(m_channel->base->visual->graphicObject, MemberShape(m_group, 0));
            EXPECT_TRUE(Skins());
        }
        RemoveAll();
        EXPECT_TRUE(balance.AtStart());
    }
}

} // namespace aichannelgroup_test
