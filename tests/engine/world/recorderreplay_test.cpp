// Record a scripted scene, rewind about a second of it, record on: at every rewind tick the objects are as
// they were at the time the recorder names, and after it the scene goes on exactly as it went the first
// time. Every true value stays on its rounding grid, so the per-tick checksums compare exactly.
#include "engine/ai/aitypes.h"
#include "engine/base/crc32.h"
#include "engine/base/engclock.h"
#include "engine/base/matrixrotation.h"
#include "engine/world/action.h"
#include "engine/world/gameobject.h"
#include "engine/world/objflags.h"
#include "engine/world/objparts.h"
#include "engine/world/recorder.h"
#include "engine/world/typedrecords.h"
#include "engine/world/worldtables.h"
#include "tests/engine/world/recorder_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

namespace recorderreplay_test
{
// Time in microseconds: 17 ms a tick, so tick n ends at n * 17000, provided the clock starts at 0.
constexpr std::int64_t kStep = 17000;
constexpr std::uint16_t kPlaced = 0x0100 | 0x0200;
constexpr std::uint16_t kFatherLink = 0x0001;
constexpr std::uint16_t kDynamics = 0x2000;
constexpr std::uint8_t kTimeFactorBit = 0x80;
// Per millisecond: 3/1024 unit along x, 5/4096 rad about z.
constexpr float kSpeed = 3.0f / 1024.0f;
constexpr float kTurn = 5.0f / 4096.0f;
// The scripted events lie after tick 121, where the rewind is expected to end, so the second pass
// over ticks 122 to 180 plays them again. Attach, action and detach (130, 150, 160) fall between
// the sample ticks 121, 147 and 177. State put back only at samples would therefore show the wrong
// father or action on some tick in between.
constexpr int kAttachTick = 130;
constexpr int kDetachTick = 160;
constexpr int kDuplicateTick = 147;
// Inside the rewound second, between the copies and the detach.
constexpr int kActionTick = 150;
// An item of 11 frames then one of 7, at 1.02 frames a tick: no item ends on a tick.
constexpr std::uint32_t kElevenFrames = kListKeyBase;
constexpr std::uint32_t kSevenFrames = kListKeyBase + 1;
constexpr std::uint16_t kActionAspect = 0x0400;
constexpr std::uint16_t kAIAspect = 0x1000;
constexpr int kRecordTicks = 180; // 3 060 ms
// The first recording step takes a recorder-wide sample, then one each 510 ms; new entries force one.
constexpr int kSampleTicks = 30;
constexpr int kStopRequestFrame = 40;

// Reads back the sine and cosine that SetYaw stores. atan2 folds the angle into -pi to pi: a turn
// that starts at 0 and gains 85/4096 rad a tick passes pi on tick 152 and reads as negative from
// there.
float Yaw(const OBJ_GameObject* object)
{
    return std::atan2(object->matrices->m[0][1], object->matrices->m[0][0]);
}

// Overwrites only the upper left 2x2 block with a pure rotation about z. Position and the z row
// stay, but any scale or tilt held in that block is lost, so it suits only upright, unscaled
// objects.
void SetYaw(OBJ_GameObject* object, float yaw)
{
    MATH_Matrix& m = *object->matrices;
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    m.m[0][0] = c;
    m.m[0][1] = s;
    m.m[1][0] = -s;
    m.m[1][1] = c;
    m.flags |= 0x4;
}

// After the second item the action starts again at item 0. Build makes two with the items swapped,
// 11 then 7 frames and 7 then 11, so a switch of action also changes which item index is due on
// later ticks.
tvm_tools::ActActionDesc Looping(std::uint32_t first, std::uint32_t second)
{
    tvm_tools::ActActionDesc action;
    action.items = {ItemOf(first), ItemOf(second)};
    action.loopItem = 0;
    return action;
}

// Runs one scripted scene and checks it against itself. Scenario builds the objects, drives and
// records 180 ticks with a checksum for each, rewinds while comparing every frame with the
// checksum of the tick it shows, then drives the remaining ticks again from the restored state.
// Drive mostly adds to what it finds in the objects, so an error the rewind leaves behind carries
// on into the later checksums.
class RecordThenReplay : public RecorderTestOn<AnimTest>
{
protected:
    void Build()
    {
        // The actor's removal frees the kit with its last use: each run loads it again.
        ASSERT_TRUE(OpenKit(KitOf({Looping(kElevenFrames, kSevenFrames), Looping(kSevenFrames, kElevenFrames)},
                                  {{kElevenFrames, RootTrack(11, 0.0f)}, {kSevenFrames, RootTrack(7, 0.0f)}})));
        ACT_ActionKit* kit = LoadKit(false);
        ASSERT_NE(kit, nullptr);
        m_actor = Actor(kit);
        m_actor->extended->extendedFlags = kActionAspect;
        m_actor->secondFlags |= OBJ_SF_PRESENT;
        m_mover = NewObject(kPlaced);
        m_turner = NewObject(kPlaced);
        m_father = NewObject(0);
        m_child = NewObject(kPlaced | kFatherLink);
        m_child->matrices->m[3][1] = 2.0f;
        m_heavy = NewObject(0x0100 | kDynamics | kAIAspect, OBJ_ID_DYNAMIC);
        m_heavy->byteB |= kTimeFactorBit;
        // The AI variable block is the single integer m_live. The model, the instance and the
        // block are members of the fixture, and the object only points at them.
        m_variables.blockSize = sizeof m_live;
        m_model.variables = &m_variables;
        m_instance.model = &m_model;
        m_instance.live = reinterpret_cast<std::uint8_t*>(&m_live);
        m_live = 0;
        m_heavy->extended->ai = &m_instance;
        DYN_DynamicsData* dynamics = m_heavy->base->dynamics;
        dynamics->momentum = {0.0f, 0.0f, 0.0f};
        // The order fixes the entry indices: these five take 0 to 4, so the copies made later are
        // looked for at 5 and 6. m_father is left out on purpose of the count; it is known only
        // through the child's father link.
        for (OBJ_GameObject* object : {m_mover, m_turner, m_child, m_heavy, m_actor})
        {
            VCR_AddObject(&m_recorder, object);
        }
        ASSERT_EQ(m_recorder.entryCount, 5);
        VCR_StartRecording(&m_recorder);
    }

    void Free()
    {
        // The instance is held by value in the fixture, so the object is unhooked from it before
        // being removed.
        m_heavy->extended->ai = nullptr;
        RemoveActors();
        for (OBJ_GameObject* object : {m_mover, m_turner, m_child, m_heavy, m_father})
        {
            OBJ_GameObject_Remove(object, 0);
        }
        // Tick 147 is driven twice, so the list holds two pairs of copies, and the rewind has
        // already removed the first pair. Looking a pointer up in the recorder first keeps a copy
        // that is gone from being removed again.
        for (OBJ_GameObject* copy : m_copies)
        {
            if (VCR_FindEntry(&m_recorder, copy))
            {
                WOR_RemoveObject(m_world->world, copy);
                OBJ_GameObject_Remove(copy, 0);
            }
        }
        m_copies.clear();
    }

    static int TickOf(std::int64_t time) { return static_cast<int>(time / kStep); }
    // True at ticks 1, 31, 61, 91 and 121, then at 147 and 177: the copies made at 147 force a
    // sample, and the 30-tick spacing counts on from there instead of reaching 151.
    static bool SampleTick(int tick)
    {
        return tick < kDuplicateTick ? (tick - 1) % kSampleTicks == 0 : (tick - kDuplicateTick) % kSampleTicks == 0;
    }

    // The driver's increments for the frame that ends at the tick.
    void Drive(int tick)
    {
        Frame(m_actor, static_cast<float>(kStep) * 1e-6f);
        if (tick == kActionTick)
        {
            ACT_SetAction(m_actor, 1, 0, nullptr);
        }
        // One tick adds 51/1024 unit here and 85/4096 rad below, whole steps of the grids Words
        // rounds to.
        m_mover->matrices->m[3][0] += kSpeed * 17.0f;
        SetYaw(m_turner, Yaw(m_turner) + kTurn * 17.0f);
        if (tick == kAttachTick || tick == kDetachTick)
        {
            const std::uint32_t flags = m_child->identityFlags;
            const std::uint32_t wanted = tick == kAttachTick ? flags | OBJ_ID_ATTACHED : flags & ~OBJ_ID_ATTACHED;
            OBJ_ChangeIdentityFlags(m_child, wanted, flags);
            if (tick == kAttachTick)
            {
                // The local matrix is a copy of the child's matrix at this tick. The detach at
                // tick 160 only clears the flag and leaves this father pointer alone.
                m_child->base->hierarchy->father = m_father;
                m_child->base->hierarchy->local = *m_child->matrices;
            }
        }
        if (SampleTick(tick))
        {
            // These values are set outright and hold until the next sample tick, which is why
            // Words reads them only on sample ticks. At tick 121 they are momentum 121/64, time
            // factor 1 + 2/8 = 1.25 and variable 605.
            DYN_DynamicsData* dynamics = m_heavy->base->dynamics;
            dynamics->momentum.y = static_cast<float>(tick) / 64.0f;
            m_heavy->extended->timeFactor = 1.0f + static_cast<float>(tick % 7) / 8.0f;
            m_live = tick * 5;
        }
        if (tick == kDuplicateTick)
        {
            for (int i = 0; i < 2; ++i)
            {
                // The copies are not added to the recorder here, yet Scenario expects seven
                // entries: duplicating a recorded object has to enter its copies as well.
                m_copies.push_back(OBJ_GameObject_Duplicate(m_world->world, m_mover, 1, 0, nullptr));
            }
        }
    }

    std::uint32_t Checksum(int tick) const
    {
        const std::vector<std::int64_t> words = Words(tick);
        return g_Crc32Table.Update(words.data(), words.size() * sizeof(std::int64_t));
    }

    // Reduces the scene to integers, so that tiny float differences do not change the checksum.
    // The copies are not part of it; Scenario follows them through the entry count.
    std::vector<std::int64_t> Words(int tick) const
    {
        std::vector<std::int64_t> words;
        std::int64_t key = 0;
        for (const OBJ_GameObject* object : {m_mover, m_turner, m_child, m_heavy})
        {
            words.push_back(++key);
            for (int axis = 0; axis < 3; ++axis)
            {
                words.push_back(RoundTo(object->matrices->m[3][axis], 1024.0f));
            }
            words.push_back(RoundTo(Yaw(object), 4096.0f));
            const OBJ_GameObject* father = EVE_RecordedFather(const_cast<OBJ_GameObject*>(object));
            // 5 stands for the expected father, -1 for none and -2 for some other object, so a
            // wrong father gives a different checksum from a missing one.
            words.push_back(father == m_father ? 5 : father ? -2 : -1);
            if (SampleTick(tick) && object == m_heavy)
            {
                const DYN_DynamicsData* dynamics = object->base->dynamics;
                // Less the mark a rewind's end leaves for the next dynamics step.
                words.push_back(dynamics->flags & ~0x800000u);
                words.push_back(RoundTo(dynamics->momentum.y, 1024.0f));
                words.push_back(RoundTo(object->extended->timeFactor, 1024.0f));
                words.push_back(m_live);
            }
        }
        const ANI_AnimData* animation = Record(m_actor);
        // Only the action and the item index are compared, not the position inside the item.
        words.push_back(animation->actionId);
        words.push_back(animation->item);
        return words;
    }

    struct Run
    {
        // Filled by the first pass only; the rewind and the resumed pass are compared with it. The
        // sequence also takes in those two phases, so that whole runs can be compared.
        std::map<int, std::uint32_t> recorded; // by tick
        std::vector<std::uint32_t> sequence;
        int removalTick = -1;
        int endTick = -1;
    };

    Run Scenario()
    {
        Run run;
        Build();
        for (int tick = 1; tick <= kRecordTicks; ++tick)
        {
            Tick(kStep);
            Drive(tick);
            // Recording comes after the driver, so the state stored for a time is the one the
            // driver left at the end of that tick.
            VCR_RecordStep(&m_recorder);
            run.recorded[tick] = Checksum(tick);
            run.sequence.push_back(run.recorded[tick]);
        }
        EXPECT_EQ(m_recorder.entryCount, 7);
        EXPECT_EQ(m_recorder.entries[5]->object, m_copies.at(0));
        EXPECT_EQ(m_recorder.entries[6]->object, m_copies.at(1));

        VCR_StartRewind(&m_recorder);
        EXPECT_EQ(m_recorder.state, VCR_STATE_REWINDING);
        for (int frame = 1; VCR_IsPlayingBack(&m_recorder) && frame < 200; ++frame)
        {
            Tick(kStep);
            if (frame == kStopRequestFrame)
            {
                VCR_RequestRewindStop(&m_recorder);
            }
            VCR_RewindStep(&m_recorder);
            // During playback the sample clock names the time shown. On the frame that ends the
            // rewind playback is already over, and the game clock holds the time recording resumes
            // from.
            const std::int64_t at = VCR_IsPlayingBack(&m_recorder) ? m_recorder.sampleClock : TIM_Clock.gameTime;
            EXPECT_EQ(at % kStep, 0) << "frame " << frame;
            const int tick = TickOf(at);
            EXPECT_EQ(Checksum(tick), run.recorded[tick]) << "rewind frame " << frame << " at tick " << tick;
            run.sequence.push_back(Checksum(tick));
            // Back to five entries means both copies are gone; the first such tick is kept.
            if (run.removalTick < 0 && m_recorder.entryCount == 5)
            {
                run.removalTick = tick;
            }
        }
        EXPECT_EQ(m_recorder.state, VCR_STATE_RECORDING);
        run.endTick = TickOf(TIM_Clock.gameTime);

        const int resumed = run.endTick;
        // From tick 121 this covers 122 to 180, up to where the first pass stopped.
        for (int tick = resumed + 1; tick <= resumed + 59; ++tick)
        {
            Tick(kStep);
            Drive(tick);
            VCR_RecordStep(&m_recorder);
            EXPECT_EQ(Checksum(tick), run.recorded[tick]) << "after the rewind, tick " << tick;
            run.sequence.push_back(Checksum(tick));
        }
        Free();
        // Comes after Free, which still needs the entries to tell which copies exist.
        VCR_ClearEntries(&m_recorder);
        return run;
    }

    OBJ_GameObject* m_mover = nullptr;
    OBJ_GameObject* m_turner = nullptr;
    OBJ_GameObject* m_father = nullptr;
    OBJ_GameObject* m_child = nullptr;
    OBJ_GameObject* m_heavy = nullptr;
    OBJ_GameObject* m_actor = nullptr;
    AI_Variables m_variables{};
    AI_Model m_model{};
    AI_Instance m_instance{};
    std::int32_t m_live = 0;
    std::vector<OBJ_GameObject*> m_copies;
};

TEST_F(RecordThenReplay, RewindShowsTheRecordedPastAndRecordingGoesOnFromIt)
{
    const Run first = Scenario();
    // The rewind stops at the first sample boundary after the request: 2 057 ms, 1 003 ms back.
    EXPECT_EQ(first.endTick, 121);
    // Both copies go in the same frame, the one after their entry clocks reach 0: a tick before the tick
    // they were made in they are still there.
    EXPECT_EQ(first.removalTick, kDuplicateTick - 2);

    // Ticks are worked out from absolute game time, so the second run needs a clock that starts
    // over. Equal sequences then show that the first run left nothing behind that changes the
    // outcome.
    TIM_Clock = TIM_EngineClock{};
    const Run second = Scenario();
    EXPECT_EQ(first.sequence, second.sequence);
}

} // namespace recorderreplay_test
