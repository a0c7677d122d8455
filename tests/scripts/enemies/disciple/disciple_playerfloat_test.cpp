// The Disciple's player floats (keyed channels of stacked levels) and the gravity that ramps through them.
#include "tests/scripts/enemies/disciple/disciple_fixture.h"

#include "engine/ai/natives/aidynamics.h"

#include <gtest/gtest.h>

namespace disciple_playerfloat_test
{
using namespace disciple_fixture;

// Checks the Disciple's table of keyed values and the gravity that reads key 4 from it. The
// helpers wrap the script's own functions: Put and Remove change the table, Step lets time pass,
// and Value and SlotOf read the result back. No test runs a frame, so time moves only through
// Step. The table lives in the Disciple's block, where slot and level counts are also read
// directly.
class DisciplePlayerFloatTest : public DiscipleTest
{
public:
    void SetUp() override
    {
        DiscipleTest::SetUp();
        Init();
        // Start-up reports are dropped here, so a later check on the diagnostics sees only what
        // the test itself caused.
        m_diagnostics.clear();
    }
    void Put(std::int32_t key, std::int32_t level, float start, float end, float duration)
    {
        D::fn_Player_Float_Set(disciple, key, level, start, end, duration);
    }
    float Value(std::int32_t key)
    {
        // A key without a slot reads as 0, so the preset of -1 shows that the getter really wrote
        // its answer.
        float out = -1.0f;
        D::fnf_Player_Float_Get(disciple, &out, key);
        return out;
    }
    std::int32_t SlotOf(std::int32_t key)
    {
        // Neither preset is a valid answer. If the call wrote nothing, slot would stay negative
        // and has would be compared with 0 while still -1, so the expectation fails.
        std::int32_t has = -1;
        std::int32_t slot = -2;
        D::fnb_Player_Float_Has(disciple, &has, &slot, key);
        EXPECT_EQ(has, slot >= 0 ? 1 : 0);
        return slot;
    }
    void Step(float seconds) { D::fn_Player_Float_Update(disciple, seconds); }
    void Remove(std::int32_t key) { D::fn_Player_Float_Remove(disciple, key); }
    MATH_Vector Gravity()
    {
        MATH_Vector g{};
        AI_Dyn_GetGravity(discipleObject, &g);
        return g;
    }
    void SetGravity(const MATH_Vector& g) { AI_Dyn_SetGravity(discipleObject, &g); }
};

// Each case builds the table through its steps, then reads one key's value and slot.
TEST_F(DisciplePlayerFloatTest, LevelsPlayTopFirstAndHandTheirOvershootDown)
{
    struct Case
    {
        const char* what;
        // A lambda without captures converts to this plain function pointer, which is why each one
        // gets the fixture as a parameter.
        void (*build)(DisciplePlayerFloatTest&);
        std::int32_t key;
        float value;
        std::int32_t slot;
        std::int32_t levels;
    };
    const Case cases[] = {
        {"a new key plays its start value at once", [](DisciplePlayerFloatTest& t) { t.Put(3, 0, 2.0f, 6.0f, 1.0f); },
         3, 2.0f, 0, 1},
        {"a level runs linearly",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(3, 0, 2.0f, 6.0f, 1.0f);
             t.Step(0.25f);
         },
         3, 3.0f, 0, 1},
        {"level 2 over level 0 plays first, level 1 kept as it was",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(1, 0, 0.0f, 10.0f, 1.0f);
             t.Step(0.25f);
             // Level 1 was never put, yet it counts: the highest level is 2, so the key holds
             // three levels.
             t.Put(1, 2, 100.0f, 100.0f, 0.5f);
         },
         1, 100.0f, 0, 3},
        {"the overshoot of level 2 is taken from level 0 through the empty level 1",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(1, 0, 0.0f, 10.0f, 1.0f);
             t.Step(0.25f);
             t.Put(1, 2, 100.0f, 100.0f, 0.5f);
             // Level 0 stood at 0.25 s when level 2 covered it. The step of 0.6 s outlasts level 2
             // by 0.1 s, which passes through level 1 and brings level 0 to 0.35 s: 0.35 of the
             // way from 0 to 10 is 3.5, with one level left.
             t.Step(0.6f);
         },
         1, 3.5f, 0, 1},
        {"a level below the count is stored without playing",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(2, 1, 5.0f, 5.0f, 1.0f);
             // Level 1 is already playing, so this put must leave both the value 5 and the count
             // of two alone.
             t.Put(2, 0, -1.0f, -3.0f, 1.0f);
         },
         2, 5.0f, 0, 2},
        {"equal ends keep the value for the whole level",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(4, 0, -7.0f, -7.0f, 1.0f);
             t.Step(0.9f);
         },
         4, -7.0f, 0, 1},
        {"the end of level 0 removes the key",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(3, 0, 2.0f, 6.0f, 0.5f);
             // A step exactly as long as the level already ends it; nothing remains at the end
             // value of 6.
             t.Step(0.5f);
         },
         3, 0.0f, -1, 0},
        {"a level of no duration ends on the next update",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(3, 0, 2.0f, 6.0f, 0.0f);
             t.Step(0.0f);
         },
         3, 0.0f, -1, 0},
        {"removing the first of three moves the third into its slot",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(1, 0, 1.0f, 1.0f, 1.0f);
             t.Put(2, 0, 2.0f, 2.0f, 1.0f);
             // Key 3 gets two levels, unlike the others, so the count read from slot 0 shows that
             // its levels moved along with it.
             t.Put(3, 1, 3.0f, 3.0f, 1.0f);
             t.Remove(1);
         },
         3, 3.0f, 0, 2},
        {"the second of three stays where it is",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(1, 0, 1.0f, 1.0f, 1.0f);
             t.Put(2, 0, 2.0f, 2.0f, 1.0f);
             t.Put(3, 0, 3.0f, 3.0f, 1.0f);
             t.Remove(1);
         },
         2, 2.0f, 1, 1},
        {"a key that has no slot is not removed from another",
         [](DisciplePlayerFloatTest& t)
         {
             t.Put(1, 0, 1.0f, 1.0f, 1.0f);
             t.Remove(2);
         },
         1, 1.0f, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        D::fn_Player_Float_Clear(disciple);
        // The cases share one Disciple, and the count is read straight from the slot, so each
        // slot's count is zeroed to keep one case from showing through in the next.
        for (std::int32_t s = 0; s < 4; ++s)
        {
            SetAt(Block(), D::mi_PlayerFloat_Levels, s, 0);
        }
        c.build(*this);
        EXPECT_NEAR(Value(c.key), c.value, 1e-5f);
        const std::int32_t slot = SlotOf(c.key);
        EXPECT_EQ(slot, c.slot);
        // A removed key has slot -1, which must not be used as an index, so the level count of
        // those rows is not compared.
        if (slot >= 0)
        {
            EXPECT_EQ(GetAt(Block(), D::mi_PlayerFloat_Levels, slot), c.levels);
        }
    }
}

TEST_F(DisciplePlayerFloatTest, ALevelOfFiveAndAFifthKeyAreRefusedAndChangeNothing)
{
    Put(1, 5, 1.0f, 2.0f, 1.0f);
    EXPECT_TRUE(Reported("DISCIPLE:: See an engineer. {fn_Player_Float_Set} is exceeding the maximum number of item"));
    EXPECT_EQ(Get(Block(), D::mi_PlayerFloat_Count), 0);
    for (std::int32_t key = 1; key <= 4; ++key)
    {
        Put(key, 0, static_cast<float>(key), 0.0f, 1.0f);
    }
    // The refused level above has already left a report; without this the check for the fifth key
    // could pass on that old one.
    m_diagnostics.clear();
    Put(9, 0, 9.0f, 9.0f, 1.0f);
    EXPECT_FALSE(m_diagnostics.empty()) << "the fifth key is reported";
    EXPECT_EQ(Get(Block(), D::mi_PlayerFloat_Count), 4);
    EXPECT_EQ(SlotOf(9), -1);
    for (std::int32_t key = 1; key <= 4; ++key)
    {
        // Keys take slots in the order they arrive, so key 1 sits in slot 0 and key 4 in slot 3,
        // untouched by the refused key.
        EXPECT_EQ(SlotOf(key), key - 1);
        EXPECT_FLOAT_EQ(Value(key), static_cast<float>(key));
    }
}

TEST_F(DisciplePlayerFloatTest, TheGravityRampsThroughKeyFourOrIsSetAtOnce)
{
    SetGravity({0.0f, 0.0f, 0.0f});
    D::fn_Gravity_Set(disciple, 0, {1.0f, 2.0f, -25.0f});
    EXPECT_EQ(SlotOf(4), 0);
    EXPECT_FLOAT_EQ(Gravity().z, 0.0f) << "the ramp starts where the gravity stands";
    // Half of -25 after 0.125 s means that the linear ramp takes 0.25 s. The step only moves the
    // value in the table; the gravity follows when it is applied.
    Step(0.125f);
    D::fn_Gravity_ApplyPlayerFloat(disciple);
    EXPECT_FLOAT_EQ(Gravity().x, 0.0f) << "the ramp drives z only";
    EXPECT_NEAR(Gravity().z, -12.5f, 1e-4f);

    D::fn_Gravity_Set(disciple, 1, {1.0f, 2.0f, -25.0f});
    EXPECT_EQ(SlotOf(4), -1) << "the set at once ends the ramp";
    EXPECT_FLOAT_EQ(Gravity().x, 1.0f);
    EXPECT_FLOAT_EQ(Gravity().z, -25.0f);

    D::fn_Gravity_Set(disciple, 0, {1.0f, 2.0f, -25.0f});
    EXPECT_EQ(SlotOf(4), -1) << "a target equal to the present gravity starts no ramp";
    // Key 4 is put by hand because no ramp is running; the next call asks for the gravity already
    // in force and must leave the key alone.
    Put(4, 0, -1.0f, -1.0f, 1.0f);
    D::fn_Gravity_Set(disciple, 1, {1.0f, 2.0f, -25.0f});
    EXPECT_EQ(SlotOf(4), 0) << "nor removes one";

    Set(Block(), D::mi_Motion_Flags, 0x8);
    D::fn_Gravity_Set(disciple, 1, {0.0f, 0.0f, -5.0f});
    EXPECT_FLOAT_EQ(Gravity().z, -25.0f) << "motion flag 0x8 holds the gravity";

    // The test has not cleared motion flag 0x8, yet the reset still brings the gravity to zero and
    // frees key 4.
    D::fn_Gravity_Reset(disciple);
    EXPECT_EQ(SlotOf(4), -1);
    EXPECT_FLOAT_EQ(Gravity().x, 0.0f);
    EXPECT_FLOAT_EQ(Gravity().z, 0.0f);
}

} // namespace disciple_playerfloat_test
