// The light natives on an omni light, a directional one and objects without a light, and the display
// option bit.
#include "engine/ai/natives/ailight.h"

#include "engine/ai/aistack.h"
#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/light.h"
#include "engine/world/gameobject.h"
#include "tests/support/ai_fixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace ailight_test
{
// Light and New enter what they create in m_objects, and TearDown removes it before the base
// fixture shuts down. The display types are registered in SetUp, before a test can create a light.
class LightNativeTest : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        DISP_RegisterTypes();
    }
    void TearDown() override
    {
        for (OBJ_GameObject* object : m_objects)
        {
            OBJ_GameObject_Remove(object, 0);
        }
        AiTest::TearDown();
    }

    // An object holding a new light of the kind.
    OBJ_GameObject* Light(std::uint32_t kind)
    {
        OBJ_GameObject* object = New(OBJ_ID_EXTENDED_DATA | OBJ_ID_GRAPHIC_OBJECT);
        DISP_GraphicObject* light = DISP_Light_Create();
        // The object holds its own reference to the light, which removing the object gives back.
        DISP_RetainGraphicObject(light);
        object->extended->graphicObject = light;
        DISP_Light* record = AI_Lgt_LightOf(object);
        // The low four bits of the flags are the light's kind; the other bits keep what creation
        // gave them.
        record->flags = (record->flags & ~0xFu) | kind;
        return object;
    }
    OBJ_GameObject* New(std::uint32_t identity)
    {
        m_objects.push_back(OBJ_GameObject_Create(identity));
        return m_objects.back();
    }
    std::int32_t Call(OBJ_GameObject* object, std::uint32_t id, std::initializer_list<std::int32_t> ints = {})
    {
        // The light natives take no object argument but work on the current one, so it is set
        // before each call.
        AI_CurObject = AI_CallObject = object;
        return CallWithInts(id, ints);
    }
    float CallFloat(OBJ_GameObject* object, std::uint32_t id)
    {
        // The integer reading is ignored; the same stack top is read again as a float.
        Call(object, id);
        return TopFloat();
    }

    std::vector<OBJ_GameObject*> m_objects;
};

TEST_F(LightNativeTest, RangesChangeOnlyAttenuatedKindsAndKeepNegativeValues)
{
    // Each distance is judged by itself: with -1 and 20 the near radius stays 2 while the far one
    // becomes 20. Zero is not negative and is stored. Kinds 1 and 4 keep both old values.
    struct Case
    {
        std::uint32_t kind;
        float nearDistance;
        float farDistance;
        float expectedNear;
        float expectedFar;
    };
    // The light starts with near 2 and far 5.
    const Case cases[] = {
        {0, -1.0f, 20.0f, 2.0f, 20.0f}, {0, 1.0f, -0.5f, 1.0f, 5.0f}, {1, 1.0f, 20.0f, 2.0f, 5.0f},
        {2, 0.0f, 7.0f, 0.0f, 7.0f},    {3, 3.0f, 4.0f, 3.0f, 4.0f},  {4, 3.0f, 4.0f, 2.0f, 5.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        OBJ_GameObject* object = Light(c.kind);
        AI_Lgt_SetRanges(object, c.nearDistance, c.farDistance);
        EXPECT_EQ(AI_Lgt_LightOf(object)->nearRadius, c.expectedNear);
        EXPECT_EQ(AI_Lgt_LightOf(object)->farRadius, c.expectedFar);
        // Kinds 0, 2 and 3 have ranges. For the others the natives report 0, although the record
        // still holds 2 and 5.
        const bool ranged = c.kind != 1 && c.kind <= 3;
        EXPECT_EQ(CallFloat(object, 8503), ranged ? c.expectedNear : 0.0f);
        EXPECT_EQ(CallFloat(object, 8504), ranged ? c.expectedFar : 0.0f);
    }
}

TEST_F(LightNativeTest, FlagBitsWrapAtThirtyTwoAndTheLowOnesAreTheKind)
{
    OBJ_GameObject* object = Light(0);
    const std::uint32_t start = AI_Lgt_LightOf(object)->flags;
    // Bit numbers are taken modulo 32: 33 means bit 1, which is 0x2, and 65 below means the same
    // bit.
    Call(object, 8507, {33, 1});
    EXPECT_EQ(AI_Lgt_LightOf(object)->flags, start | 0x2);
    EXPECT_EQ(Call(object, 8508, {1}), 1);
    EXPECT_EQ(Call(object, 8508, {65}), 1);
    Call(object, 8507, {1, 0});
    EXPECT_EQ(AI_Lgt_LightOf(object)->flags, start);
    // Any non-zero value sets a bit, 5 as well as 1. Bit 0 is part of the kind, so setting it
    // turns kind 0 into kind 1.
    Call(object, 8507, {0, 5});
    EXPECT_EQ(AI_Lgt_LightOf(object)->flags & 0xF, 1u) << "now a directional light";
    // The kind has changed, so the light no longer takes ranges and its far distance reads 0.
    AI_Lgt_SetRanges(object, 9.0f, 9.0f);
    EXPECT_EQ(CallFloat(object, 8504), 0.0f);
    Call(object, 8501, {0x123456});
    EXPECT_EQ(Call(object, 8500), 0x123456);
}

TEST_F(LightNativeTest, ObjectsWithoutALightReadZeroAndChangeNothing)
{
    OBJ_GameObject* unflagged = Light(0);
    // The light is still attached, but without the flag it must not be found.
    unflagged->identityFlags &= ~OBJ_ID_GRAPHIC_OBJECT;
    OBJ_GameObject* other = New(OBJ_ID_EXTENDED_DATA | OBJ_ID_GRAPHIC_OBJECT);
    other->extended->graphicObject = nullptr;
    // Four ways to have no light: flag cleared, null graphic object, no extended data and no
    // object at all. The cast gives the braced list a single element type.
    for (OBJ_GameObject* object : {unflagged, other, New(0), static_cast<OBJ_GameObject*>(nullptr)})
    {
        EXPECT_EQ(AI_Lgt_LightOf(object), nullptr);
        Call(object, 8501, {7});
        Call(object, 8507, {4, 1});
        AI_Lgt_SetRanges(object, 1.0f, 1.0f);
        EXPECT_EQ(Call(object, 8500), 0);
        EXPECT_EQ(Call(object, 8508, {4}), 0);
        EXPECT_EQ(CallFloat(object, 8503), 0.0f);
        EXPECT_EQ(CallFloat(object, 8504), 0.0f);
    }
    // Put the flag back so that removal releases the light.
    unflagged->identityFlags |= OBJ_ID_GRAPHIC_OBJECT;
    const DISP_Light* light = AI_Lgt_LightOf(unflagged);
    // The colour 7 and the range 1 sent in the loop did not reach the light that was hidden behind
    // the missing flag.
    EXPECT_EQ(light->colour, 0xFFFFFFu);
    EXPECT_EQ(light->nearRadius, 2.0f);
}

TEST_F(LightNativeTest, TheDisplayOptionReportsTheBitAndSwitchesItOnlyForZeroAndOne)
{
    EXPECT_EQ(CallWithInts(8514, {1}), 0) << "no display context";
    auto context = std::make_unique<DISP_DisplayContext>();
    DISP_DisplayContext* saved = DISP_CurrentContext;
    DISP_CurrentContext = context.get();
    struct Step
    {
        std::int32_t state;
        std::int32_t reported;
        bool after;
    };
    // The native reports the bit as it was before the call: the first 1 switches it on yet returns
    // 0, and the final 0 switches it off yet returns 1. With 2 and -1 it just reports.
    const Step steps[] = {{2, 0, false}, {1, 0, true}, {2, 1, true}, {-1, 1, true}, {1, 1, true}, {0, 1, false}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.state);
        EXPECT_EQ(CallWithInts(8514, {step.state}), step.reported);
        EXPECT_EQ((context->displayModes & AI_LGT_DISPLAY_OPTION) != 0, step.after);
    }
    // The global goes back before the local context is destroyed.
    DISP_CurrentContext = saved;
}

} // namespace ailight_test
