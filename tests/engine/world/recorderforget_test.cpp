// A removed object never comes back through the rewind records of the objects that named it: a child it
// carried and let go is rewound to the carried time without a father, and the captured AI variables lose
// its address. AI records put back only code of the model the object still runs.
#include "engine/ai/aimessages.h"
#include "engine/ai/airegistry.h"
#include "engine/ai/aitypes.h"
#include "engine/base/engclock.h"
#include "engine/world/gameobject.h"
#include "engine/world/hierarchy.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/recorder.h"
#include "engine/world/typedrecords.h"
#include "platform/addr32.h"
#include "tests/engine/world/recorder_fixture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace recorderforget_test
{
constexpr std::int64_t kStep = 17000;
constexpr std::uint16_t kPlaced = 0x0100 | 0x0200;
constexpr std::uint16_t kFatherLink = 0x0001;
constexpr std::uint16_t kAIAspect = 0x1000;
constexpr int kCarryTick = 20;
constexpr int kLetGoTick = 50;
constexpr int kRemoveTick = 60;
constexpr int kLastTick = 90;

class RecorderForgetTest : public RecorderTest
{
protected:
    // Rewinds until the recorder records again, checking after every frame; true when playback went back
    // past the tick.
    bool RewindPast(int tick, const std::function<void()>& check)
    {
        bool reached = false;
        VCR_StartRewind(&m_recorder);
        for (int frame = 1; VCR_IsPlayingBack(&m_recorder) && frame < 400; ++frame)
        {
            Tick(kStep);
            VCR_RewindStep(&m_recorder);
            reached |= VCR_IsPlayingBack(&m_recorder) && m_recorder.sampleClock < tick * kStep;
            check();
        }
        VCR_NotRewinding = 1;
        return reached;
    }
};

TEST_F(RecorderForgetTest, ARewindNeverGivesBackAFatherThatWasRemoved)
{
    OBJ_GameObject* father = NewObject(0);
    OBJ_GameObject* child = NewObject(kPlaced | kFatherLink);
    VCR_AddObject(&m_recorder, child);
    VCR_StartRecording(&m_recorder);
    for (int tick = 1; tick <= kLastTick; ++tick)
    {
        Tick(kStep);
        const std::uint32_t flags = child->identityFlags;
        if (tick == kCarryTick)
        {
            OBJ_ChangeIdentityFlags(child, flags | OBJ_ID_ATTACHED, flags);
            child->base->hierarchy->father = father;
            child->base->hierarchy->local = *child->matrices;
        }
        if (tick == kLetGoTick)
        {
            OBJ_ChangeIdentityFlags(child, flags & ~OBJ_ID_ATTACHED, flags);
        }
        if (tick == kRemoveTick)
        {
            OBJ_GameObject_Remove(father, 0);
        }
        VCR_RecordStep(&m_recorder);
    }
    const bool reached = RewindPast(kLetGoTick,
                                    [&]
                                    {
                                        EXPECT_EQ(EVE_RecordedFather(child), nullptr);
                                        // The hierarchy pass: it reads the father of an attached object.
                                        OBJ_ComputeGlobalMatrix(child);
                                    });
    EXPECT_TRUE(reached);
    VCR_ClearEntries(&m_recorder);
    OBJ_GameObject_Remove(child, 0);
}

TEST_F(RecorderForgetTest, ARewindPutsBackNoRemovedObjectAndOnlyCodeOfTheModel)
{
    struct Block
    {
        std::uint32_t target;
        AI_Message message;
    };
    AI_Node ownNodes[2]{};
    AI_Node foreignNodes[2]{};
    AI_Function own{};
    own.nodes = ownNodes;
    own.nodeCount = 2;
    AI_Function foreign{};
    foreign.nodes = foreignNodes;
    foreign.nodeCount = 2;
    AI_Function* functions[] = {&own};
    AI_VarDesc descs[] = {{0, 1, AI_kTypeObject, 0}, {offsetof(Block, message), 1, AI_kTypeMessage, 0}};
    AI_Variables variables{};
    variables.blockSize = sizeof(Block);
    variables.descs = descs;
    variables.descCount = 2;
    AI_Model model{};
    model.variables = &variables;
    model.functions = functions;
    model.functionCount = 1;
    model.linked = 1;
    Block live{};
    AI_Instance instance{};
    instance.model = &model;
    instance.live = reinterpret_cast<std::uint8_t*>(&live);
    instance.tracks[0] = {AI_NodeWord(&ownNodes[1]), &own, 0.0f};
    // A jump into another model's code, which may be gone when the rewind comes.
    instance.tracks[1] = {AI_NodeWord(&foreignNodes[1]), &foreign, 0.0f};

    OBJ_GameObject* target = NewObject(0);
    const std::uint32_t word = ADDR32_FromPtr(target);
    OBJ_GameObject* actor = NewObject(kPlaced | kAIAspect);
    actor->extended->ai = &instance;
    live.target = live.message.sender = live.message.object = word;
    VCR_AddObject(&m_recorder, actor);
    VCR_StartRecording(&m_recorder);
    for (int tick = 1; tick <= kLastTick; ++tick)
    {
        Tick(kStep);
        if (tick == kLetGoTick)
        {
            // The script lets go of it before it goes.
            live = {};
        }
        if (tick == kRemoveTick)
        {
            OBJ_GameObject_Remove(target, 0);
        }
        VCR_RecordStep(&m_recorder);
    }
    const bool reached = RewindPast(kLetGoTick,
                                    [&]
                                    {
                                        EXPECT_NE(live.target, word);
                                        EXPECT_NE(live.message.sender, word);
                                        EXPECT_NE(live.message.object, word);
                                    });
    EXPECT_TRUE(reached);
    EXPECT_EQ(instance.tracks[0].function, &own);
    EXPECT_EQ(instance.tracks[0].cursor, AI_NodeWord(&ownNodes[1]));
    EXPECT_EQ(instance.tracks[1].function, nullptr);
    EXPECT_EQ(instance.tracks[1].cursor, 0u);
    VCR_ClearEntries(&m_recorder);
    actor->extended->ai = nullptr;
    OBJ_GameObject_Remove(actor, 0);
}

} // namespace recorderforget_test
