/*
 * Builds animated test objects by hand and steps them. Actor makes an object with a three-channel
 * chain, ties the kit to it and records it in m_actors, which RemoveActors empties. Frame then
 * advances the animation and poses the channels, and the small accessors read the result back.
 * KitOf turns action descriptions into a kit whose slot numbers are their indexes.
 */
#include "tests/engine/world/anim_fixture.h"

#include "engine/ai/aiglobals.h"
#include "engine/base/matrix.h"
#include "engine/world/aniplayer.h"
#include "engine/world/anistep.h"
#include "engine/world/channellist.h"
#include "engine/world/channelmap.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/worldtables.h"

#include <cstring>

void AnimTest::SetUp()
{
    ActionTest::SetUp();
    AI_InitGlobals();
}

void AnimTest::TearDown()
{
    // Actors go first, while the AI globals and the base fixture they were created under still
    // exist; the rest undoes SetUp in reverse.
    RemoveActors();
    AI_CloseGlobals();
    ActionTest::TearDown();
}

void AnimTest::RemoveActors()
{
    for (OBJ_GameObject* object : m_actors)
    {
        OBJ_GameObject_Remove(object, 0);
    }
    // Clearing drops the removed pointers, so a test may call this itself and TearDown then finds
    // nothing to remove twice.
    m_actors.clear();
}

void AnimTest::WarmUp()
{
    RemoveActors();
    Actor(LoadKit(false));
    Frame(m_actors.back(), 1.0f / 60.0f);
    RemoveActors();
}

OBJ_GameObject* AnimTest::Actor(ACT_ActionKit* kit, std::uint32_t extraIdentity)
{
    OBJ_GameObject* object =
        OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_EXTENDED_DATA | OBJ_ID_ANIMATED | extraIdentity);
    ANI_AnimData* animation = object->base->animation;
    ANI_ChannelList* list = ANI_CreateChannelList();
    OBJ_GameObject* father = object;
    for (int i = 0; i < 3; ++i)
    {
        OBJ_GameObject* channel = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_ATTACHED);
        channel->base->hierarchy->father = channel->base->hierarchy->initialFather = father;
        OBJ_ChangeIdentityFlags(channel, channel->identityFlags | OBJ_ID_INITIAL_MATRIX, OBJ_CURRENT_FLAGS);
        MATH_Matrix offset = MATH_IdentityMatrix;
        // Row 3 holds the translation: channel 0 sits on the object and each later one a unit
        // along z from its father, so the chain stands at z 0, 1 and 2.
        offset.m[3][2] = i == 0 ? 0.0f : 1.0f;
        MATH_MatrixUpdateFlags(&offset);
        *OBJ_GetInitialMatrix(channel) = offset;
        channel->base->hierarchy->local = offset;
        ANI_AddChannel(list, channel);
        father = channel;
    }
    ++list->useCount;
    animation->channelList = list;
    OBJ_AllocBoneArray(object, 3, false);
    ANI_AttachChannels(list, object);
    OBJ_SetReferenceMatrix(object, object->matrices);
    animation->actionKit = kit;
    ACT_UseActionKit(kit);
    // Set last, once the kit, channels, bones and reference matrix are in place.
    ACT_SetAction(object, 0, 0, nullptr);
    m_actors.push_back(object);
    return object;
}

void AnimTest::Frame(OBJ_GameObject* object, float dt, const MATH_Vector* speed)
{
    ANI_AnimateObject(object, Record(object), dt, speed);
    ANI_UpdateChannels(object);
}

ANI_AnimData* AnimTest::Record(OBJ_GameObject* object)
{
    return object->base->animation;
}

ANI_Player* AnimTest::First(OBJ_GameObject* object)
{
    return Record(object)->players[0];
}

ANI_ChannelMap* AnimTest::ThreeChannelMap()
{
    auto* map = static_cast<ANI_ChannelMap*>(OBJ_AllocZeroed(sizeof(ANI_ChannelMap)));
    // Ids past position 2 stay 0xFF; the use count and count must be written after this fill.
    std::memset(map, 0xFF, sizeof *map);
    map->useCount = 1;
    map->count = 3;
    for (std::uint8_t i = 0; i < 3; ++i)
    {
        map->ids[i] = static_cast<std::uint8_t>(i + 1);
    }
    return map;
}

float AnimTest::X(OBJ_GameObject* object)
{
    return object->matrices->m[3][0];
}

KitDesc KitOf(const std::vector<tvm_tools::ActActionDesc>& actions,
              const std::vector<std::pair<std::uint32_t, tvm_tools::EveListDesc>>& lists)
{
    KitDesc kit;
    for (std::size_t i = 0; i < actions.size(); ++i)
    {
        // The third action, index 2, gets kActionKeyBase + 2 and slot 2.
        const std::uint32_t key = kActionKeyBase + static_cast<std::uint32_t>(i);
        kit.slots.push_back(key);
        kit.actions.emplace_back(key, actions[i]);
    }
    kit.lists = lists;
    return kit;
}
