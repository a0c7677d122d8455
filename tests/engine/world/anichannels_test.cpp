/*
 * Checks how animated objects hold, lend and draw their channels. AnimTest supplies kits and
 * actors, ChannelShareTest keeps one loaded kit for its tests, and ChannelVisualTest adds a group
 * whose members carry the visuals a channel can show. The sharing tests follow one pattern: note
 * the lists, skeletons or kits first, borrow another object's, then compare pointers, use counts
 * and fathers after the return. The drawing tests make their own display context current, and
 * remove their actors before they clear and destroy it. The look-at tests call ANI_LookAt
 * repeatedly and read the result back from the channels' local matrices.
 */
#include "engine/base/fasttables.h"
#include "engine/base/matrix.h"
#include "engine/display/display.h"
#include "engine/display/displaycontext.h"
#include "engine/display/displayhooks.h"
#include "engine/display/lightowner.h"
#include "engine/loading/handles.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/anichannels.h"
#include "engine/world/anilookat.h"
#include "engine/world/animation.h"
#include "engine/world/anipasses.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objgroup.h"
#include "engine/world/objlists.h"
#include "engine/world/skeleton.h"
#include "tests/engine/world/anim_fixture.h"
#include "tests/engine/world/object_fixture.h"
#include "tests/support/alloc_balance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

using namespace tvm_tools;

namespace anichannels_test
{
constexpr std::uint32_t kIdle = kListKeyBase;

// The item and the track must carry the same key, kIdle, since that key is what ties the action's
// item to its animation.
KitDesc OneActionKit()
{
    ActActionDesc action;
    action.loopItem = 0;
    action.items = {ItemOf(kIdle)};
    return KitOf({action}, {{kIdle, RootTrack(60, 1.0f)}});
}

OBJ_GameObject* FatherOf(OBJ_GameObject* channel)
{
    return channel->base->hierarchy->father;
}

// Tests that need a second kit, or a kit that goes away with its actors, load one of their own
// beside m_kit.
class ChannelShareTest : public AnimTest
{
protected:
    void SetUp() override
    {
        AnimTest::SetUp();
        ASSERT_TRUE(OpenKit(OneActionKit()));
        m_kit = LoadKit(false);
        ASSERT_NE(m_kit, nullptr);
    }
    ACT_ActionKit* m_kit = nullptr;
};

TEST_F(ChannelShareTest, SharingAndUnsharingRestoreListsAndFathers)
{
    OBJ_GameObject* a = Actor(m_kit);
    OBJ_GameObject* b = Actor(m_kit);
    // Both lists are noted before sharing, because afterwards the record of a points at the list
    // of b and its own list is reachable only through ownChannelList.
    ANI_ChannelList* own = Record(a)->channelList;
    ANI_ChannelList* shared = Record(b)->channelList;
    OBJ_GameObject* root = ANI_GetChannel(shared, 0);
    OBJ_GameObject* second = ANI_GetChannel(shared, 1);

    ANI_ShareChannels(a, b);
    EXPECT_EQ(Record(a)->channelList, shared);
    EXPECT_EQ(Record(a)->ownChannelList, own);
    EXPECT_EQ(shared->useCount, 2u);
    EXPECT_EQ(FatherOf(root), a) << "the channel that hung under the other hangs under the object";
    EXPECT_EQ(FatherOf(second), root) << "the other channels keep their fathers";

    // A repeated share must neither raise the count to 3 nor store the borrowed list in
    // ownChannelList. Either would leave the own list lost or the shared one never freed after a
    // single unshare.
    ANI_ShareChannels(a, b);
    EXPECT_EQ(shared->useCount, 2u) << "sharing the list in use again changes nothing";
    EXPECT_EQ(Record(a)->ownChannelList, own);

    ANI_UnshareChannels(a, b);
    EXPECT_EQ(Record(a)->channelList, own);
    EXPECT_EQ(Record(a)->ownChannelList, nullptr);
    EXPECT_EQ(shared->useCount, 1u);
    EXPECT_EQ(FatherOf(root), b);
}

// ANI_Reset is given only the borrower, so it has to find the lender's list by itself and undo the
// share as ANI_UnshareChannels does: father, own list and use count all return.
TEST_F(ChannelShareTest, ResetTakesBackTheOwnList)
{
    OBJ_GameObject* a = Actor(m_kit);
    OBJ_GameObject* b = Actor(m_kit);
    ANI_ChannelList* own = Record(a)->channelList;
    ANI_ShareChannels(a, b);
    ANI_Reset(a);
    EXPECT_EQ(ANI_GetChannel(Record(b)->channelList, 0)->base->hierarchy->father, b);
    EXPECT_EQ(Record(a)->channelList, own);
    EXPECT_EQ(Record(a)->ownChannelList, nullptr);
    EXPECT_EQ(Record(b)->channelList->useCount, 1u);
}

// Either object may go first: the shared list lives until its last user gives it back.
TEST_F(ChannelShareTest, FreeingASharedListWaitsForItsLastUse)
{
    for (const bool ownerFirst : {true, false})
    {
        SCOPED_TRACE(ownerFirst ? "owner freed first" : "user freed first");
        // The warm-up runs before the balance starts, so what it allocates is not counted. The kit
        // is loaded after the start, so the balance at the end covers the kit as well as both
        // actors.
        WarmUp();
        AllocBalance balance;
        ACT_ActionKit* kit = LoadKit(false);
        OBJ_GameObject* user = Actor(kit);
        OBJ_GameObject* owner = Actor(kit);
        ANI_ChannelList* shared = Record(owner)->channelList;
        OBJ_GameObject* channel = ANI_GetChannel(shared, 2);
        ANI_ShareChannels(user, owner);
        // The test removes both objects itself, so the fixture's list must no longer hold them
        // when it comes to remove its actors.
        m_actors.clear();
        OBJ_GameObject_Remove(ownerFirst ? owner : user, 0);
        // Two users minus one leaves 1 in either order. The list pointer was taken from the
        // owner's record beforehand, so it can still be read when the owner is the one that went.
        EXPECT_EQ(shared->useCount, 1u);
        EXPECT_FALSE(channel->secondFlags & OBJ_SF_REMOVED) << "the channels of the list stay";
        if (ownerFirst)
        {
            EXPECT_EQ(Record(user)->channelList, shared);
            EXPECT_EQ(ANI_GetChannel(Record(user)->channelList, 2), channel);
        }
        else
        {
            EXPECT_EQ(ANI_GetChannel(shared, 0)->base->hierarchy->father, owner)
                << "the channels that hung under the freed user hang under the owner again";
        }
        OBJ_GameObject_Remove(ownerFirst ? user : owner, 0);
        EXPECT_TRUE(balance.AtStart());
    }
}

// An animated actor whose channel 0 is a group member: the group's members carry the visuals it can show.
class ChannelVisualTest : public ChannelShareTest
{
protected:
    void SetUp() override
    {
        ChannelShareTest::SetUp();
        m_actor = Actor(m_kit);
        ANI_AnimData* animation = Record(m_actor);
        // The two maps are separate allocations. That lets the tests tell a change recorded in the
        // current map alone from one recorded in both.
        animation->loadedMap = ThreeChannelMap();
        animation->currentMap = ThreeChannelMap();
        m_channel = ANI_GetChannel(animation->channelList, 0);
        OBJ_ChangeIdentityFlags(m_channel, m_channel->identityFlags | OBJ_ID_VISUAL | OBJ_ID_EXTENDED_DATA,
                                OBJ_CURRENT_FLAGS);
        GiveVisualResources(m_channel, DISP_TYPE_GEOMETRY);
        m_group = static_cast<LST_TableRef*>(OBJ_AllocZeroed(sizeof(LST_TableRef)));
        m_group->table = static_cast<LST_ObjectTable*>(OBJ_AllocZeroed(sizeof(LST_ObjectTable)));
        // The array has room for exactly the three members the loop files, so the size and the
        // loop bound must change together.
        m_group->table->objects = static_cast<OBJ_GameObject**>(OBJ_AllocZeroed(3 * sizeof(OBJ_GameObject*)));
        for (int m = 0; m < 3; ++m)
        {
            // The middle member has no visual: it counts, but never matches.
            const std::uint32_t visual = m == 1 ? 0 : OBJ_ID_VISUAL;
            OBJ_GameObject* member = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | visual);
            if (visual)
            {
                GiveVisualResources(member, DISP_TYPE_GEOMETRY);
            }
            m_members.push_back(member);
            // The zeroed count serves as the write index, so members land at 0, 1 and 2 and the
            // count ends at 3. A model index in a channel map refers to these positions.
            m_group->table->objects[m_group->table->count++] = member;
        }
        GRP_ObjAttachGroup(m_channel, m_group);
    }
    void TearDown() override
    {
        // The actors go first, because channel 0 is attached to the group whose table points at
        // these members. The base teardown comes last, once nothing of this fixture is left.
        RemoveActors();
        for (OBJ_GameObject* member : m_members)
        {
            OBJ_GameObject_Remove(member, 0);
        }
        ChannelShareTest::TearDown();
    }

    DISP_GraphicObject* Shown() const { return m_channel->base->visual->graphicObject; }
    // Valid for members 0 and 2 only, since member 1 is created without a visual.
    DISP_GraphicObject* Of(int member) const { return m_members[member]->base->visual->graphicObject; }

    OBJ_GameObject* m_actor = nullptr;
    OBJ_GameObject* m_channel = nullptr;
    LST_TableRef* m_group = nullptr;
    std::vector<OBJ_GameObject*> m_members;
};

TEST_F(ChannelVisualTest, ModelIndicesPickAGroupMembersVisual)
{
    ANI_AnimData* animation = Record(m_actor);
    DISP_GraphicObject* own = Shown();
    DISP_RetainGraphicObject(own); // held by the test, so that its count can be read after the change
    const int ownUses = own->referenceCount;
    const int modelUses = Of(2)->referenceCount;

    // With the last argument false, the first number is a position in the channel list. With true,
    // as in the next test, it is an id looked up through the channel map.
    ANI_SetChannelVisual(m_actor, 0, 2, false);
    EXPECT_EQ(Shown(), Of(2));
    EXPECT_EQ(Of(2)->referenceCount, modelUses + 1) << "the channel holds a use of the model's graphic object";
    EXPECT_EQ(own->referenceCount, ownUses - 1) << "and gave back its own";
    DISP_ReleaseGraphicObject(own);
    EXPECT_EQ(animation->currentMap->models[0], 2);
    EXPECT_EQ(animation->loadedMap->models[0], 0xFF) << "by position only the current map records";

    ANI_SetChannelVisual(m_actor, 0, 0, false);
    EXPECT_EQ(Shown(), Of(0)) << "index 0 is the first member";
    EXPECT_EQ(Of(2)->referenceCount, modelUses);

    ANI_SetChannelVisual(m_actor, 0, 1, false);
    EXPECT_EQ(Shown(), Of(0)) << "a member without a visual is no model: the channel keeps its record";
    EXPECT_EQ(m_channel->base->visual->textureUser, nullptr) << "but gives back its display resources";

    // The index is recorded even though no member matches it: the current map holds 7 afterwards,
    // which the check after the -1 call relies on.
    ANI_SetChannelVisual(m_actor, 0, 7, false);
    EXPECT_EQ(Shown(), Of(0)) << "past the group: no model";

    ANI_SetChannelVisual(m_actor, 0, -1, false);
    EXPECT_EQ(animation->currentMap->models[0], 7) << "-1 records nothing";

    ANI_SetChannelVisual(m_actor, 5, 2, false);
    EXPECT_EQ(Shown(), Of(0)) << "a position past the list does nothing";
}

TEST_F(ChannelVisualTest, HideThenShowRecordsTheShownMember)
{
    ANI_AnimData* animation = Record(m_actor);
    ANI_SetChannelVisual(m_actor, 1, 2, true); // id 1 is position 0
    ASSERT_EQ(Shown(), Of(2));
    EXPECT_EQ(animation->loadedMap->models[0], 2) << "by id both maps record";
    EXPECT_EQ(ANI_GetChannelObject(m_actor, 255), m_channel);

    // The value -3 hides the channel instead of choosing a model. It sets 0x20000000 together with
    // the hidden flag, and -2 clears the two together.
    ANI_SetChannelVisual(m_actor, 1, -3, true);
    EXPECT_TRUE(m_channel->secondFlags & OBJ_SF_HIDDEN);
    EXPECT_TRUE(m_channel->secondFlags & 0x20000000);
    EXPECT_EQ(ANI_GetChannelObject(m_actor, 255), nullptr) << "id 255 skips hidden channels";

    // The call names no model, so the index is worked out by comparing the channel's visual with
    // those of the group. The channel shows the visual of member 2, so both maps must hold 2.
    ANI_SetChannelVisual(m_actor, 1, -2, true);
    EXPECT_FALSE(m_channel->secondFlags & OBJ_SF_HIDDEN);
    EXPECT_FALSE(m_channel->secondFlags & 0x20000000);
    EXPECT_EQ(animation->currentMap->models[0], 2) << "the last member of the group, found by its visual";
    EXPECT_EQ(animation->loadedMap->models[0], 2);
    EXPECT_EQ(ANI_GetChannelObject(m_actor, 255), m_channel);
}

TEST_F(ChannelVisualTest, TheMapChoosesEachChannelsVisual)
{
    ANI_AnimData* animation = Record(m_actor);
    // Writing the map alone changes nothing on the channel; ANI_ApplyChannelMap is what turns the
    // stored index into a shown visual.
    animation->currentMap->models[0] = 2;
    ANI_ApplyChannelMap(m_actor);
    EXPECT_EQ(Shown(), Of(2));
    EXPECT_TRUE(animation->skinFlags & ANI_SKIN_FLAG) << "a geometry without material flag 0x40 skins";
    // A null map means going back to the loaded one. Its entry for this channel is 0xFF, which
    // makes no choice, so the visual picked before stays.
    ANI_SetChannelMap(m_actor, nullptr);
    EXPECT_EQ(animation->currentMap, animation->loadedMap);
    EXPECT_EQ(Shown(), Of(2)) << "0xFF in the loaded map changes nothing";
}

TEST_F(ChannelShareTest, ModifiersOfTheObjectAndItsChannelsTakeTheListAsTheirGroup)
{
    OBJ_GameObject* actor = Actor(m_kit);
    ANI_ChannelList* list = Record(actor)->channelList;
    OBJ_GameObject* channel = ANI_GetChannel(list, 1);
    MDF_Modifier* first = AddModifier(actor, 3, 0);
    MDF_Modifier* second = AddModifier(actor, 4, 0);
    MDF_Modifier* onChannel = AddModifier(channel, 5, 0);
    // The modifiers of a type with an attach operation run it with the list; the others only store it.
    static std::vector<std::pair<const MDF_Modifier*, void*>> attached;
    attached.clear();
    // Static because the modifiers still point at this entry when the test body ends and the
    // fixture removes the actor. It is a copy, so the shared type entry keeps its own attach
    // operation.
    static MDF_TypeEntry withAttach{};
    withAttach = *second->type;
    withAttach.attach = [](MDF_Modifier* m, void* l) { attached.emplace_back(m, l); };
    second->type = &withAttach;
    onChannel->type = &withAttach;
    ANI_AttachGroupToModifiers(actor, list);
    for (const MDF_Modifier* m : {first, second, onChannel})
    {
        EXPECT_EQ(MDF_GetGroup(m), list);
    }
    // The first modifier keeps its original type and so is missing from the record, though it
    // stores the list like the others. The order shows that the object's own modifiers are handled
    // before those of its channels.
    EXPECT_EQ(attached, (std::vector<std::pair<const MDF_Modifier*, void*>>{{second, list}, {onChannel, list}}));
}

// Channel 0 shows a visual, channel 1 a hidden one, channel 2 is skinned over two bones.
TEST_F(ChannelShareTest, TheSkeletonDrawsItsShownChannelsFromTheBones)
{
    MATH_Init();
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    DISP_CurrentContext = context;
    for (const bool filed : {true, false})
    {
        SCOPED_TRACE(filed ? "filed for display" : "not filed");
        OBJ_GameObject* actor = Actor(LoadKit(false));
        ANI_ChannelList* list = Record(actor)->channelList;
        OBJ_GameObject* channels[3];
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            channels[i] = ANI_GetChannel(list, i);
            OBJ_ChangeIdentityFlags(channels[i], channels[i]->identityFlags | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
            GiveVisualResources(channels[i], DISP_TYPE_EMPTY); // drawn without a device
        }
        channels[1]->secondFlags |= OBJ_SF_HIDDEN;
        // The bone array is what makes channel 2 a skinned one. It is drawn differently from the
        // plain channels, whether or not the object is filed.
        OBJ_AllocBoneArray(channels[2], 2, true);
        Frame(actor, 1.0f / 60.0f);
        // The actor is moved only after the frame has posed its channels, so channel 0 still holds
        // its old place when the display starts. A channel placed by the display ends at 5; one
        // left alone keeps the posed value.
        const float posed = channels[0]->matrices->m[3][0];
        actor->matrices->m[3][0] = 5.0f;
        MATH_MatrixUpdateFlags(actor->matrices);
        if (filed)
        {
            actor->secondFlags |= OBJ_SF_FILED;
        }
        JournalScope journal;
        ANI_DisplaySkeleton(actor);
        EXPECT_EQ(context->animatedOwner, nullptr) << "the owner is named only while its channels draw";
        // Of three channels with visuals, the hidden one drops out. Filed, channels 0 and 2 draw,
        // which makes 2; not filed, only the skinned channel 2 draws, which makes 1.
        const std::size_t draws = std::count(journal.calls.begin(), journal.calls.end(), "DISP_RenderObject");
        EXPECT_EQ(draws, filed ? 2u : 1u) << "the hidden channel is never drawn; the skinned one always is";
        for (OBJ_GameObject* channel : channels)
        {
            EXPECT_EQ(channel->fadeLevel, 255);
        }
        EXPECT_EQ(std::memcmp(channels[2]->matrices, actor->matrices, sizeof(MATH_Matrix)), 0);
        EXPECT_FLOAT_EQ(channels[0]->matrices->m[3][0], filed ? 5.0f : posed) << "placed only when filed";
        // The flag was set by hand without filing the object anywhere, so it is taken off again
        // before the actor is removed.
        actor->secondFlags &= ~OBJ_SF_FILED;
        RemoveActors();
    }
    DISP_CurrentContext = nullptr;
    DISP_DestroyDisplayContext(context);
}

// The object pass raises a scripted channel's AI events around its draw; a pass that must not run scripts
// under it draws the skeleton without them.
TEST_F(ChannelShareTest, TheSkeletonRaisesChannelEventsOnlyWhenAsked)
{
    MATH_Init();
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    DISP_CurrentContext = context;
    // Gives the driver an empty object-matrix call, so that a draw which gets as far as setting
    // the matrix has something to run without a device.
    context->driver.v_SetObjectMatrix = [](const MATH_Matrix*) {};
    const DISP_ShellHooks saved = DISP_GetShellHooks();
    // A lambda without captures can reach only variables of static lifetime, so the event list is
    // static. It is cleared at each turn because it outlives a single pass.
    static std::vector<std::pair<OBJ_GameObject*, int>> events;
    DISP_ShellHooks hooks = saved;
    hooks.objectEvent = [](OBJ_GameObject* object, int event) { events.emplace_back(object, event); };
    DISP_SetShellHooks(hooks);
    OBJ_GameObject* actor = Actor(LoadKit(false));
    actor->secondFlags |= OBJ_SF_FILED;
    OBJ_GameObject* channel = ANI_GetChannel(Record(actor)->channelList, 0);
    OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_VISUAL | OBJ_ID_EXTENDED_DATA, OBJ_CURRENT_FLAGS);
    GiveVisualResources(channel, DISP_TYPE_EMPTY);
    // Never run: the hook above takes the events.
    channel->identityFlags |= OBJ_ID_AI;
    // The pointer leads to the channel itself, not to a real script instance. It must be cleared,
    // together with the AI flag, before the actor is removed, or the removal could treat the
    // channel as an instance.
    channel->extended->ai = reinterpret_cast<AI_Instance*>(channel);
    // The channel's type drawn as a visible one, with nothing to draw.
    DISP_GraphicObjectType& type = *channel->base->visual->graphicObject->type;
    const DISP_GraphicObjectType savedType = type;
    type.Prepare = [](OBJ_Visual*, DISP_GraphicObject**) { return 1; };
    type.Render = [](OBJ_GameObject*) {};
    for (const bool raise : {true, false})
    {
        SCOPED_TRACE(raise ? "object pass" : "without events");
        events.clear();
        ANI_DisplaySkeletonRaising(actor, raise);
        using Events = std::vector<std::pair<OBJ_GameObject*, int>>;
        // Only channel 0 has a visual and the AI flag, so the other channels add nothing. It
        // receives event 0 and then event 1, or no event at all when raising is off.
        const Events expected = raise ? Events{{channel, 0}, {channel, 1}} : Events{};
        EXPECT_EQ(events, expected);
    }
    type = savedType;
    channel->identityFlags &= ~OBJ_ID_AI;
    channel->extended->ai = nullptr;
    actor->secondFlags &= ~OBJ_SF_FILED;
    RemoveActors();
    DISP_SetShellHooks(saved);
    DISP_CurrentContext = nullptr;
    DISP_DestroyDisplayContext(context);
}

// While the channels of an object that has a render record (a type-6 modifier) are drawn, the context says
// so; the channels of any other object, and whatever is drawn after the skeleton, see the mark clear.
TEST_F(ChannelShareTest, TheContextMarksTheChannelsOfAnObjectWithARenderRecordWhileTheyAreDrawn)
{
    MATH_Init();
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    DISP_CurrentContext = context;
    context->driver.v_SetObjectMatrix = [](const MATH_Matrix*) {};
    OBJ_GameObject* actor = Actor(m_kit);
    actor->secondFlags |= OBJ_SF_FILED;
    OBJ_GameObject* channel = ANI_GetChannel(Record(actor)->channelList, 0);
    OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_VISUAL, OBJ_CURRENT_FLAGS);
    GiveVisualResources(channel, DISP_TYPE_EMPTY);
    DISP_GraphicObjectType& type = *channel->base->visual->graphicObject->type;
    const DISP_GraphicObjectType savedType = type;
    static std::vector<bool> seen;
    type.Prepare = [](OBJ_Visual*, DISP_GraphicObject**) { return 1; };
    static std::vector<OBJ_GameObject*> owners;
    // The marks are cleared by the time ANI_DisplaySkeleton returns, so they are sampled from
    // inside the draw itself.
    type.Render = [](OBJ_GameObject*)
    {
        seen.push_back(DISP_CurrentContext->channelDrawing);
        owners.push_back(DISP_CurrentContext->animatedOwner);
    };
    // Only the presence of a render record matters here, so an empty one on the stack will do. The
    // actor's pointer to it is cleared before the actor is removed.
    MDF_Modifier record{};
    for (const bool withRecord : {true, false})
    {
        SCOPED_TRACE(withRecord ? "with a render record" : "without");
        seen.clear();
        owners.clear();
        actor->extended->renderRecord = withRecord ? &record : nullptr;
        ANI_DisplaySkeleton(actor);
        // The braces make a list of one entry, so this also checks that exactly one channel was
        // drawn: channel 0, the only one given a visual.
        EXPECT_EQ(seen, std::vector<bool>{withRecord});
        EXPECT_EQ(owners, std::vector<OBJ_GameObject*>{actor}) << "the channel is drawn for its skeleton";
        EXPECT_FALSE(context->channelDrawing) << "cleared once the channels are drawn";
        EXPECT_EQ(context->animatedOwner, nullptr) << "and the owner with it, so a later draw lights itself";
    }
    actor->extended->renderRecord = nullptr;
    type = savedType;
    actor->secondFlags &= ~OBJ_SF_FILED;
    RemoveActors();
    DISP_CurrentContext = nullptr;
    DISP_DestroyDisplayContext(context);
}

// A skinned skeleton is lit from its object's per-frame light record, made at the first display. An object
// that shares another's channels takes that object's record once the other was brought up to the frame,
// with a handle on the other and a use of each light of its own; when it is displayed first it lights
// itself. Freeing both gives every handle back.
TEST_F(ChannelShareTest, ASkinnedSkeletonTakesTheLightRecordOfTheObjectWhoseChannelsItShares)
{
    MATH_Init();
    DISP_DisplayContext* context = DISP_CreateDisplayContext();
    DISP_CurrentContext = context;
    // Counted before the actors exist, so the final comparison covers the handles of both light
    // records as well as the one the user holds on the owner.
    const int handles = LOA_HandlesInUse();
    OBJ_GameObject* owner = Actor(m_kit);
    OBJ_GameObject* user = Actor(m_kit);
    ANI_ShareChannels(user, owner);
    for (OBJ_GameObject* actor : {owner, user})
    {
        Record(actor)->skinFlags |= ANI_SKIN_FLAG;
    }

    // The owner is displayed first, which stamps its record with the current frame. The user can
    // take that record only while the stamp matches.
    ANI_DisplaySkeleton(owner);
    DISP_OwnerLightRecord* record = DISP_Light_OwnerRecordOf(owner);
    ASSERT_NE(record, nullptr) << "made, in use, at the first display";
    EXPECT_TRUE(record->flags & DISP_OWNER_INITIALISED);
    EXPECT_EQ(Record(owner)->sharedDisplayHandle, nullptr) << "lit from its own record";
    EXPECT_EQ(Record(owner)->sharedDisplayFrame, DISP_FrameCounter());
    // The light the owner's record holds this frame.
    int light = 0;
    // The light is just an address to make a handle from. The handle's first use belongs to the
    // owner's record, and the copy taken by the user adds the second.
    record->lights[0] = LOA_GetHandleFromAddress(&light);
    record->count = 1;
    record->ambient = 0x00123456;

    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass == 0 ? "first display of the frame" : "again in the same frame");
        ANI_DisplaySkeleton(user);
        const DISP_OwnerLightRecord* taken = DISP_Light_OwnerRecordOf(user);
        ASSERT_NE(taken, nullptr);
        EXPECT_NE(taken, record);
        EXPECT_EQ(taken->ambient, 0x00123456u);
        ASSERT_EQ(taken->count, 1);
        EXPECT_EQ(taken->lights[0], record->lights[0]);
        // The count is 2 after the second pass as well, so displaying again in the same frame must
        // not pile up another use of the light.
        EXPECT_EQ(record->lights[0]->count, 2) << "one use for each record";
        void* from = nullptr;
        LOA_GetHandleAddress(Record(user)->sharedDisplayHandle, &from);
        EXPECT_EQ(from, owner);
        EXPECT_EQ(Record(user)->sharedDisplayHandle->count, 1) << "the same source keeps its one handle";
    }

    // Only the counter advances and the owner is not displayed again, so its stamp is now one
    // frame behind. The user must then light itself and let go of the owner.
    ++context->frameCounter;
    // Kept aside because the display clears the record's pointer, and the count of the handle has
    // to be read after that.
    LOA_Handle* held = Record(user)->sharedDisplayHandle;
    ANI_DisplaySkeleton(user);
    EXPECT_EQ(Record(user)->sharedDisplayHandle, nullptr) << "the owner's record is a frame old";
    EXPECT_EQ(held->count, 0);
    EXPECT_EQ(Record(user)->lightStamp, context->frameCounter);

    RemoveActors();
    EXPECT_EQ(LOA_HandlesInUse(), handles);
    DISP_CurrentContext = nullptr;
    DISP_DestroyDisplayContext(context);
}

// An actor whose channel 1 is the neck (map id 0) and channel 2 the head (map id 1).
class LookAtTest : public AnimTest
{
protected:
    OBJ_GameObject* Looker(std::uint8_t itemFlags)
    {
        ActActionDesc action;
        action.loopItem = 0;
        action.items = {ItemOf(kIdle)};
        action.items[0].flags = itemFlags;
        // EXPECT and not ASSERT, because the fatal form returns without a value and cannot be used
        // in a function that returns the actor.
        EXPECT_TRUE(OpenKit(KitOf({action}, {{kIdle, RootTrack(60, 0.0f)}})));
        OBJ_GameObject* actor = Actor(LoadKit(false));
        auto* map = static_cast<ANI_ChannelMap*>(OBJ_AllocZeroed(sizeof(ANI_ChannelMap)));
        // Filling with 0xFF first leaves every id and model unset, so the use count, the channel
        // count and the three ids must be written after it. Id 0 then leads to channel 1, the
        // neck, and id 1 to channel 2, the head.
        std::memset(map, 0xFF, sizeof *map);
        map->useCount = 1;
        map->count = 3;
        map->ids[0] = 5;
        map->ids[1] = 0;
        map->ids[2] = 1;
        Record(actor)->loadedMap = Record(actor)->currentMap = map;
        return actor;
    }
    // Turns a channel's local matrix about the up axis.
    static void Orient(OBJ_GameObject* channel, float yaw)
    {
        MATH_Matrix* m = &channel->base->hierarchy->local;
        const float c = std::cos(yaw);
        const float s = std::sin(yaw);
        m->m[0][0] = c;
        m->m[0][1] = s;
        m->m[1][0] = -s;
        m->m[1][1] = c;
        MATH_MatrixUpdateFlags(m);
    }
    // Yaw and pitch of a channel's sight in its father's axes.
    static std::pair<float, float> Angles(OBJ_GameObject* channel)
    {
        const MATH_Matrix* m = &channel->base->hierarchy->local;
        const float x = -m->m[1][0];
        const float y = -m->m[1][1];
        const float z = -m->m[1][2];
        return {std::atan2(x, -y), std::atan2(z, std::sqrt(x * x + y * y))};
    }
};

// The limits of one look-at type, in radians. The yaw limits hold to either side of straight
// ahead, while pitchOffset shifts the whole pitch range up.
struct LookType
{
    int type;
    float neckYaw;
    float headYaw;
    float pitchOffset;
};

TEST_F(LookAtTest, RandomTargetsStayWithinEachTypesLimits)
{
    const LookType types[] = {{0, 2.0943952f, 1.0471976f, 0.0f},
                              {1, 1.5707964f, 0.7853982f, 0.5235988f},
                              {2, 1.5707964f, 0.7853982f, 0.6108653f},
                              {3, 1.5707964f, 0.7853982f, 0.37088245f}};
    // The fixed seed gives the same targets on every run, so a failure can be repeated.
    std::mt19937 random(24);
    std::uniform_real_distribution<float> coordinate(-10.0f, 10.0f);
    constexpr float kSlack = 1e-4f;
    for (const LookType& limits : types)
    {
        for (const bool keepRange : {false, true})
        {
            SCOPED_TRACE(::testing::Message() << "type " << limits.type << (keepRange ? " keep range" : ""));
            OBJ_GameObject* actor = Looker(0x04);
            OBJ_GameObject* neck = ANI_GetChannelObject(actor, 0);
            OBJ_GameObject* head = ANI_GetChannelObject(actor, 1);
            ASSERT_NE(neck, nullptr);
            ASSERT_NE(head, nullptr);
            for (int target = 0; target < 40; ++target)
            {
                const MATH_Vector point{coordinate(random), coordinate(random), coordinate(random)};
                // Each call turns the channels only part of the way, so the limits are checked
                // after every step and not just at the end. The next target starts from wherever
                // the last one left the neck and head.
                for (int call = 0; call < 8; ++call)
                {
                    ANI_LookAt(actor, &point, 0.5f, limits.type, keepRange, false, false, false);
                    const auto [neckYaw, neckPitch] = Angles(neck);
                    EXPECT_LE(std::fabs(neckYaw), limits.neckYaw + kSlack);
                    // The pitch range is 25 degrees up and 45 down around the offset. For type 1,
                    // with an offset of 30 degrees, the neck may pitch from -15 to 55.
                    EXPECT_LE(neckPitch, limits.pitchOffset + 0.43633232f + kSlack);
                    EXPECT_GE(neckPitch, limits.pitchOffset - 0.7853982f - kSlack);
                    EXPECT_LE(std::fabs(Angles(head).first), limits.headYaw + kSlack);
                }
            }
            RemoveActors();
        }
    }
}

TEST_F(LookAtTest, TheNeckTurnsTowardAPointWithinReach)
{
    OBJ_GameObject* actor = Looker(0x04);
    OBJ_GameObject* neck = ANI_GetChannelObject(actor, 0);
    // Ahead and to the side, level with the neck (which stands 1 above the root).
    const MATH_Vector point{-3.0f, -3.0f, 1.0f};
    // If each call closes half of the remaining angle, thirty calls leave about a billionth of it,
    // far below the tolerance. The wanted yaw, atan2(-3, 3), is -45 degrees and lies well within
    // the 90 that type 1 allows.
    for (int call = 0; call < 30; ++call)
    {
        ANI_LookAt(actor, &point, 0.5f, 1, false, false, true, false);
    }
    EXPECT_NEAR(Angles(neck).first, std::atan2(-3.0f, 3.0f), 1e-3f);
    EXPECT_NEAR(Angles(neck).second, 0.0f, 1e-3f);
    EXPECT_EQ(Record(actor)->lookAtCounter, 0);
}

TEST_F(LookAtTest, WithoutPermissionTheHeadReturnsForSixFrames)
{
    OBJ_GameObject* actor = Looker(0);
    OBJ_GameObject* neck = ANI_GetChannelObject(actor, 0);
    Orient(neck, 1.0f);
    const MATH_Vector point{5.0f, 0.0f, 0.0f};
    std::vector<float> yaws;
    for (int call = 0; call < 9; ++call)
    {
        // The item lacks the flag that Looker(0x04) sets, so neither the point nor the rate of 0.9
        // takes effect. From a yaw of 1.0 the neck goes to 0.6, 0.36, 0.216 and so on, reaches
        // about 0.047 at the sixth call, and the last three calls leave it there.
        ANI_LookAt(actor, &point, 0.9f, 1, false, false, false, false);
        yaws.push_back(Angles(neck).first);
    }
    EXPECT_EQ(Record(actor)->lookAtCounter, 6);
    for (int call = 0; call < 6; ++call)
    {
        EXPECT_NEAR(yaws[call], std::pow(0.6f, call + 1.0f), 1e-4f) << "rate 0.4 toward rest, call " << call;
    }
    EXPECT_EQ(yaws[8], yaws[5]) << "after six frames nothing moves";
}

// A skeleton record of its own for an actor of the fixture: its use is the actor's.
LST_TableRef* GiveSkeleton(OBJ_GameObject* actor)
{
    auto* skeleton = static_cast<LST_TableRef*>(OBJ_AllocZeroed(sizeof(LST_TableRef)));
    skeleton->useCount = 1;
    actor->base->animation->skeleton = skeleton;
    return skeleton;
}

// A form change: the object takes the other's skeleton and bones, keeps its own aside, and gets them back
// when it asks for its own; asking again for what it has changes nothing.
TEST_F(ChannelShareTest, ASharedSkeletonIsGivenBackWhenTheObjectTakesItsOwn)
{
    OBJ_GameObject* a = Actor(m_kit);
    OBJ_GameObject* b = Actor(m_kit);
    LST_TableRef* own = GiveSkeleton(a);
    LST_TableRef* other = GiveSkeleton(b);
    ANI_ChannelList* ownList = Record(a)->channelList;

    ANI_ShareSkeleton(a, b);
    EXPECT_EQ(Record(a)->skeleton, other);
    EXPECT_EQ(Record(a)->ownSkeleton, own);
    EXPECT_EQ(other->useCount, 2u);
    EXPECT_EQ(own->useCount, 1u) << "the kept skeleton keeps its use";
    EXPECT_EQ(Record(a)->channelList, Record(b)->channelList) << "the bones come with the skeleton";

    // The second call must not put the borrowed skeleton into ownSkeleton, or the object could no
    // longer get its own back.
    ANI_ShareSkeleton(a, b);
    EXPECT_EQ(other->useCount, 2u);

    // Naming the object as its own source is the request to return to what it had. The bones go
    // back with the skeleton, and the use of the other one is released.
    ANI_ShareSkeleton(a, a);
    EXPECT_EQ(Record(a)->skeleton, own);
    EXPECT_EQ(Record(a)->ownSkeleton, nullptr);
    EXPECT_EQ(other->useCount, 1u);
    EXPECT_EQ(Record(a)->channelList, ownList);

    // Removed while sharing, the object releases both skeletons (the sanitizer's leak check sees the rest).
    ANI_ShareSkeleton(a, b);
    // The object a was made first and so stands first in the fixture's list. It is taken out
    // because the test removes it here, while it still borrows from b.
    m_actors.erase(m_actors.begin());
    OBJ_GameObject_Remove(a, 0);
    EXPECT_EQ(other->useCount, 1u);
}

// The animation set: the object plays its action from the other's kit, and its own kit comes back with
// the action in play started again from it.
TEST_F(ChannelShareTest, ASharedAnimationSetRestartsTheActionAndIsGivenBack)
{
    // A kit of two actions, the second form's, loaded beside the first.
    ActActionDesc still;
    // Two actions set this kit apart from the fixture's single-action one, and both use the same
    // item and track.
    still.items = {ItemOf(kIdle)};
    ASSERT_TRUE(OpenKit(KitOf({still, still}, {{kIdle, RootTrack(60, 0.0f)}})));
    ACT_ActionKit* second = LoadKit(false);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, m_kit);
    OBJ_GameObject* a = Actor(m_kit);
    OBJ_GameObject* b = Actor(second);
    // Read after b was made, so the baseline already includes b's use and the share must add
    // exactly one.
    const std::uint16_t secondUses = second->useCount;

    ANI_ShareActionKit(a, b);
    EXPECT_EQ(Record(a)->actionKit, second);
    EXPECT_EQ(Record(a)->ownActionKit, m_kit);
    EXPECT_EQ(second->useCount, secondUses + 1);
    EXPECT_EQ(Record(a)->actionId, 0);
    // The same action id now leads into the borrowed kit, which shows that the action was started
    // again and not left pointing into the old kit.
    EXPECT_EQ(Record(a)->action, second->actions[0]);
    // Runs the restarted action for one frame, so that the new kit is played and not merely
    // stored. The same is done after the own kit returns.
    Frame(a, 1.0f / 60.0f);

    ANI_ShareActionKit(a, a);
    EXPECT_EQ(Record(a)->actionKit, m_kit);
    EXPECT_EQ(Record(a)->ownActionKit, nullptr);
    EXPECT_EQ(second->useCount, secondUses);
    EXPECT_EQ(Record(a)->action, m_kit->actions[0]);
    Frame(a, 1.0f / 60.0f);
}

} // namespace anichannels_test
