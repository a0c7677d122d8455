// The rewind recorder natives over a recorder installed as the engine's.
#include "engine/ai/natives/aivcr.h"

#include "Extern/Base/common/src/base/memory/allocator.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/recorder.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace aivcr_test
{
// Puts a freshly initialised recorder in the engine's global pointer for each test. The natives
// find it there, while the tests set its fields directly to reach a state without recording
// anything.
class VcrNativeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        VCR_Init(&m_recorder);
        ENG_Recorder = &m_recorder;
    }

    void TearDown() override
    {
        // The pointer is cleared before the recorder is destroyed, so nothing can reach it in
        // between. VcrNativeWithoutRecorder also expects to find it null.
        ENG_Recorder = nullptr;
        VCR_Destroy(&m_recorder);
        AiTest::TearDown();
    }

    VCR_Recorder m_recorder{};
};

TEST_F(VcrNativeTest, PredicatesByState)
{
    const struct
    {
        int state;
        std::int32_t rewinding;
        std::int32_t finishing;
        // States 3, 4 and 5 count as rewinding, and 5 is also the finishing one. State 1 is
        // recording; 0 and 6 are neither.
        std::int32_t recording;
    } cases[] = {{0, 0, 0, 0}, {1, 0, 0, 1}, {3, 1, 0, 0}, {4, 1, 0, 0}, {5, 1, 1, 0}, {6, 0, 0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state);
        m_recorder.state = c.state;
        EXPECT_EQ(AI_Vcr_IsRewinding(), c.rewinding);
        EXPECT_EQ(AI_Vcr_IsRewindFinishing(), c.finishing);
        EXPECT_EQ(AI_Vcr_IsRecording(), c.recording);
        // Two ids, 15753 and 15794, answer the same question, so both are held to the same column.
        EXPECT_EQ(CallWithInts(15753, {}), c.rewinding);
        EXPECT_EQ(CallWithInts(15794, {}), c.rewinding);
        EXPECT_EQ(CallWithInts(15795, {}), c.finishing);
        EXPECT_EQ(CallWithInts(15793, {}), c.recording);
    }
}

TEST_F(VcrNativeTest, StartAndStopGuards)
{
    // No entry, or an empty budget: the state stays.
    m_recorder.state = 1;
    // There is budget left, so it is the lack of entries that keeps the rewind from starting.
    m_recorder.budget = 1000000;
    AI_Vcr_StartRewind();
    EXPECT_EQ(m_recorder.state, 1);
    // Only a running rewind takes a stop request.
    for (int state : {1, 4, 5, 6})
    {
        m_recorder.state = state;
        AI_Vcr_RequestStopRewind();
        EXPECT_EQ(m_recorder.state, state);
    }
    m_recorder.state = 3;
    // A stop is a request: it moves state 3 to 4, which still counts as rewinding, and does not
    // end the rewind at once.
    AI_Vcr_RequestStopRewind();
    EXPECT_EQ(m_recorder.state, 4);
    // Pausing without entries leaves the recorder idle.
    m_recorder.state = 1;
    AI_Vcr_Pause();
    EXPECT_EQ(m_recorder.state, 0);
}

TEST_F(VcrNativeTest, BudgetTable)
{
    struct Case
    {
        const char* name;
        std::int64_t budget;
        float seconds;
        std::int64_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The budget is in microseconds and stays between 0 and 7000000. Half a second takes 500000;
    // giving back 5 seconds to 6000000 would make 11000000 and is held at the top. C++ leaves the
    // conversion of NaN or infinity to an integer undefined, so the last three rows fix the
    // answers for them.
    const Case cases[] = {
        {"half a second of a full budget", 7000000, 0.5f, 6500000},
        {"more than there is", 300000, 1.0f, 0},
        {"negative seconds give back, up to the full budget", 6000000, -5.0f, 7000000},
        {"NaN spends nothing", 4000000, nan, 4000000},
        {"an infinite spend empties", 4000000, inf, 0},
        {"an infinite give-back fills", 4000000, -inf, 7000000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_recorder.budget = c.budget;
        AI_Vcr_ConsumeRewindTime(c.seconds);
        EXPECT_EQ(m_recorder.budget, c.expected);
        // The fraction is the budget over the full 7 seconds: 6500000 gives about 0.93.
        EXPECT_EQ(AI_Vcr_GetRewindFraction(), static_cast<float>(c.expected) / 7000000.0f);
    }
}

TEST_F(VcrNativeTest, RewindSpeed)
{
    // With both objects null, the call shows that the speed belongs to the recorder and needs no
    // object.
    AI_CurObject = AI_CallObject = nullptr;
    CallWithInts(15756, {2});
    EXPECT_EQ(m_recorder.rewindSpeed, 2.0f) << "an integer is converted";
    CallWithInts(15755, {});
    EXPECT_EQ(TopFloat(), 2.0f);
    // Values that are not finite are dropped and the speed stays at 2. A negative speed is finite
    // and is stored with its sign.
    AI_Vcr_SetRewindSpeed(std::numeric_limits<float>::quiet_NaN());
    AI_Vcr_SetRewindSpeed(std::numeric_limits<float>::infinity());
    EXPECT_EQ(m_recorder.rewindSpeed, 2.0f);
    AI_Vcr_SetRewindSpeed(-0.5f);
    EXPECT_EQ(m_recorder.rewindSpeed, -0.5f);
}

// Marking (15754) and removing (15792) an object the recorder does not hold leave the entry it holds for
// another object as it was; on the held object they mark its entry and then remove it.
TEST_F(VcrNativeTest, MarkAndRemoveActOnlyOnTheHeldObject)
{
    OBJ_GameObject* held = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    OBJ_GameObject* other = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA);
    // A "do not record" entry: it records nothing, so it needs no tracks.
    auto* entry = static_cast<VCR_Entry*>(MEM_GetDefaultAllocator()->MallocOrThrow(sizeof(VCR_Entry)));
    *entry = VCR_Entry{};
    entry->object = held;
    entry->aspects = VCR_ASPECT_DO_NOT_RECORD;
    // The entry is put into the array by hand, which does not grow it, so there must be room for
    // one.
    ASSERT_GT(m_recorder.entryCapacity, 0);
    // From here the entry is in the recorder's hands: the test does not free it, and does not read
    // it after 15792 has removed it.
    m_recorder.entries[m_recorder.entryCount++] = entry;

    // Both pointers are set, so the natives act on this object whether they go by the current or
    // the target one.
    AI_CurObject = AI_CallObject = other;
    CallWithInts(15754, {});
    CallWithInts(15792, {});
    // A null object matches no entry, so the held one must not be marked.
    AI_Vcr_MarkObject(nullptr);
    ASSERT_EQ(m_recorder.entryCount, 1);
    EXPECT_EQ(m_recorder.entries[0], entry);
    EXPECT_EQ(entry->force, 0);

    AI_CurObject = AI_CallObject = held;
    CallWithInts(15754, {});
    EXPECT_EQ(entry->force, 1);
    CallWithInts(15792, {});
    EXPECT_EQ(m_recorder.entryCount, 0);
    EXPECT_EQ(VCR_FindEntry(&m_recorder, held), nullptr);
    // The objects go last, once the recorder no longer has an entry that points to one of them.
    OBJ_GameObject_Remove(other, 0);
    OBJ_GameObject_Remove(held, 0);
}

TEST(VcrNativeWithoutRecorder, EveryCallIsHarmless)
{
    // This test uses no fixture and depends on earlier tests having put the pointer back to null.
    // The calls that change something must simply return, and the getters answer 0.
    ASSERT_EQ(ENG_Recorder, nullptr);
    AI_Vcr_StartRewind();
    AI_Vcr_ConsumeRewindTime(1.0f);
    AI_Vcr_SetRewindSpeed(1.0f);
    EXPECT_EQ(AI_Vcr_IsRewinding(), 0);
    EXPECT_EQ(AI_Vcr_GetRewindFraction(), 0.0f);
}

} // namespace aivcr_test
