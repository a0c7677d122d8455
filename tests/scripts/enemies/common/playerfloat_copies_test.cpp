// The per-player float tables of the boss model and the Silhouette on their stated rows: ramps played from
// the highest step down, the overshoot carried into the next step, the entry gone after its step 0, and the
// refusals of a sixth step and a fifth key.
#include "tests/scripts/enemies/common/navigation_fixture.h"

#include "scripts/enemies/boss_fights/sivrena_body.h"
#include "scripts/enemies/silhouette/silhouette_body.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace playerfloat_copies_test
{
using namespace navigation_fixture;

struct FloatCopy
{
    const ModelDescription* model;
    void (*set)(ObjRef, std::int32_t, std::int32_t, float, float, float);
    void (*update)(ObjRef);
    void (*remove)(ObjRef, std::int32_t);
    void (*clear)(ObjRef);
};
const FloatCopy kCopies[] = {
    {&stated_models::kSivrena, scripts::Sivrena::fn_Player_Float_Set, scripts::Sivrena::fn_Player_Float_Update,
     scripts::Sivrena::fn_Player_Float_Remove, scripts::Sivrena::fn_Player_Float_Clear},
    {&stated_models::kSilhouette, scripts::Silhouette::fn_Player_Float_Set, scripts::Silhouette::fn_Player_Float_Update,
     scripts::Silhouette::fn_Player_Float_Remove, scripts::Silhouette::fn_Player_Float_Clear},
};

class PlayerFloatCopiesTest : public NavigationTest
{
protected:
    // The actor of the copy's model, and the entries of its table as the block holds them.
    ObjRef Make(const FloatCopy& c)
    {
        copy = &c;
        object = NavigationTest::Make(*c.model, {});
        return RefOf(object);
    }
    std::int32_t Count() { return Get(Block(), StatedVar<std::int32_t>(*copy->model, "mi_PlayerFloat_Count")); }
    std::int32_t Key(std::int32_t e)
    {
        return Get(Block(), Var<std::int32_t>{StatedVar<std::int32_t>(*copy->model, "mai_PlayerFloat_Key").offset +
                                              4u * static_cast<std::uint32_t>(e)});
    }
    std::int32_t Steps(std::int32_t e)
    {
        return Get(Block(), Var<std::int32_t>{StatedVar<std::int32_t>(*copy->model, "mai_PlayerFloat_Steps").offset +
                                              4u * static_cast<std::uint32_t>(e)});
    }
    // The value of the key's entry; NaN when no entry holds the key.
    float Value(std::int32_t key)
    {
        for (std::int32_t e = 0; e < 4; ++e)
        {
            if (Key(e) == key && e < Count())
            {
                return Get(Block(), Var<float>{StatedVar<float>(*copy->model, "maf_PlayerFloat_Value").offset + 4u +
                                               4u * static_cast<std::uint32_t>(e)});
            }
        }
        return std::numeric_limits<float>::quiet_NaN();
    }
    void Play(float seconds)
    {
        Frame(seconds);
        copy->update(RefOf(object));
    }
    AI_Instance* Block() { return AI_InstanceOfObject(object); }
    std::int32_t Diagnostics(const std::string& text)
    {
        return static_cast<std::int32_t>(std::count(m_diagnostics.begin(), m_diagnostics.end(), text));
    }

    const FloatCopy* copy = nullptr;
    OBJ_GameObject* object = nullptr;
};

TEST_F(PlayerFloatCopiesTest, ThreeStepsPlayAsARiseAHoldAndAFallThenTheEntryGoes)
{
    for (const FloatCopy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        const ObjRef a = Make(c);
        c.set(a, 3, 0, 0.4f, 0.0f, 0.1f);
        c.set(a, 3, 1, 0.4f, 0.4f, 0.5f);
        c.set(a, 3, 2, 0.0f, 0.4f, 0.4f);
        EXPECT_EQ(Steps(0), 3);
        EXPECT_FLOAT_EQ(Value(3), 0.0f) << "the highest step plays at once from its start";
        Play(0.2f);
        EXPECT_NEAR(Value(3), 0.2f, 1e-5f) << "half way up";
        Play(0.25f);
        EXPECT_NEAR(Value(3), 0.4f, 1e-5f) << "the hold";
        EXPECT_EQ(Steps(0), 2);
        Play(0.4f);
        EXPECT_NEAR(Value(3), 0.4f, 1e-5f);
        EXPECT_EQ(Steps(0), 2);
        Play(0.1f);
        EXPECT_EQ(Steps(0), 1) << "the fall";
        EXPECT_NEAR(Value(3), 0.2f, 1e-4f);
        Play(0.1f);
        EXPECT_EQ(Count(), 0) << "step 0 ran out: the entry is removed";
        EXPECT_EQ(Key(0), 0);
    }
}

TEST_F(PlayerFloatCopiesTest, ALongFrameCarriesItsOvershootIntoTheNextStepOfThatEntryOnly)
{
    for (const FloatCopy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        const ObjRef a = Make(c);
        c.set(a, 1, 0, 1.0f, 0.0f, 1.0f);
        c.set(a, 1, 1, 0.0f, 1.0f, 0.1f);
        c.set(a, 2, 0, 0.0f, 1.0f, 1.0f);
        Play(0.3f);
        EXPECT_NEAR(Value(1), 0.8f, 1e-5f) << "0.2 s into step 0";
        EXPECT_NEAR(Value(2), 0.3f, 1e-5f) << "the other entry ran 0.3 s";
        // A step set at or below the active one changes its values, not which step plays.
        c.set(a, 2, 0, 0.5f, 0.5f, 2.0f);
        EXPECT_NEAR(Value(2), 0.3f, 1e-5f);
        Play(0.1f);
        EXPECT_FLOAT_EQ(Value(2), 0.5f) << "equal start and end hold the value";
    }
}

TEST_F(PlayerFloatCopiesTest, ASixthStepAndAFifthKeyAreRefusedWithTheirTexts)
{
    for (const FloatCopy& c : kCopies)
    {
        SCOPED_TRACE(c.model->name);
        const ObjRef a = Make(c);
        m_diagnostics.clear();
        c.set(a, 7, 5, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(Diagnostics("See an engineer. {fn_Player_Float_Set} is exceeding the maximum number of item"), 1);
        EXPECT_EQ(Count(), 0);
        for (std::int32_t key = 1; key <= 4; ++key)
        {
            c.set(a, key, 0, 1.0f, 1.0f, 1.0f);
        }
        c.set(a, 5, 0, 1.0f, 1.0f, 1.0f);
        EXPECT_EQ(Count(), 4) << "the table holds four entries";
        EXPECT_EQ(Diagnostics("{fn_Player_Float_Set} has no free entry for a fifth key"), 1);
        EXPECT_TRUE(std::isnan(Value(5)));

        // The removed key's entry takes the last one, and the last is emptied.
        c.remove(a, 1);
        EXPECT_EQ(Count(), 3);
        EXPECT_EQ(Key(0), 4);
        EXPECT_EQ(Key(3), 0);
        c.remove(a, 9);
        EXPECT_EQ(Count(), 3) << "a key without an entry is ignored";
        c.clear(a);
        EXPECT_EQ(Count(), 0);
        EXPECT_EQ(Key(0), 0);
    }
}

} // namespace playerfloat_copies_test
