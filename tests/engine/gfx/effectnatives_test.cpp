/*
 * Exercises the effect natives from the script side: arguments go on the script stack, a native
 * runs by its number, and the test then reads the result from the stack or looks at the effect
 * lists, the render options or the recorded driver calls. Effects sit in three lists of the world,
 * fixed ids up to 1023, automatic ids from 1024 and high ids from 2048, and much of the checking
 * is about which list a call may touch. Several tests call the GFX functions directly to prepare
 * state or to test the layer under the natives. World, current object, display context and option
 * locks are shared globals, so a test that changes one puts it back before it ends.
 */
#include "engine/display/displaycontext.h"
#include "engine/display/gobjtypes.h"
#include "engine/display/material.h"
#include "engine/display/visual.h"
#include "engine/gfx/compound.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/gfx/effectrecords.h"
#include "engine/gfx/effectscript.h"
#include "engine/modifiers/renderoptionlocks.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"
#include "engine/world/world.h"
#include "pc/render/renderoptions.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/effects_fixture.h"
#include "tests/support/recording_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace effectnatives_test
{
// Joins the script machine of AiTest with an effects world. The helpers pick the stack type from
// the C++ type of each argument, so a literal's suffix decides what the native receives.
class EffectNatives : public AiTest
{
protected:
    void SetUp() override
    {
        AiTest::SetUp();
        m_fx = std::make_unique<EffectsFixture>();
        // The counter is reached through a reference and would otherwise carry over from earlier
        // tests; starting it here makes the first automatic effect of each test get id 1024.
        GFX_AutomaticCounter() = GFX_FIRST_AUTOMATIC_ID;
    }
    void TearDown() override
    {
        // Reverse order of SetUp: the effects world was built on top of the AiTest state and goes
        // before it.
        m_fx.reset();
        AiTest::TearDown();
    }

    // Pushes the values, first first, on an emptied stack and runs the native.
    template <class... Values> void Call(std::uint32_t id, Values... values)
    {
        // Results that an earlier native left behind must not lie among the new arguments. The
        // fold below pushes from left to right, so the last value ends on top of the stack.
        AI_ClearStacks();
        (Push(values), ...);
        CallNative(id);
    }
    // Overloads choose the pushed type: 3 goes as an integer, 3.0f as a float. A double or an
    // unsigned value is ambiguous between these two and does not compile.
    static void Push(std::int32_t value) { AI_Stack_PushInt(value); }
    static void Push(float value) { AI_Stack_PushFloat(value); }
    static void Push(OBJ_GameObject* object) { AI_Stack_PushObject(object); }
    static void Push(MATH_Vector value) { AI_Stack_PushVector(value); }

    std::unique_ptr<EffectsFixture> m_fx;
};

TEST_F(EffectNatives, CreatingThroughTheNatives)
{
    EXPECT_EQ(CallWithInts(15400, {24}), -1) << "compound effects need a fixed id";
    // The same kind of call gives 1024 or 2048 depending on the native, because each one numbers
    // its effects in a range of its own.
    EXPECT_EQ(CallWithInts(15400, {25}), 1024);
    EXPECT_EQ(CallWithInts(15423, {25}), 2048);
    // An id of 2000 belongs to the automatic range and is refused with -1, while 12 lies in the
    // fixed range and comes back as the id.
    EXPECT_EQ(CallWithInts(15403, {25, 2000}), -1);
    EXPECT_EQ(CallWithInts(15403, {24, 12}), 12);
    // Nothing has id 2000, so this deletion must leave effect 1024 in its list.
    CallWithInts(15401, {2000});
    EXPECT_EQ(EffectsFixture::Ids(m_fx->automatic()), (std::vector<int>{1024}));
    CallWithInts(15401, {1024});
    EXPECT_EQ(m_fx->automatic()->head, nullptr);
    EXPECT_TRUE(m_fx->ListsConsistent());
}

TEST_F(EffectNatives, ArgumentsAreConvertedToTheirKinds)
{
    ASSERT_EQ(GFX_CreateEffectWithId(m_fx->fixed(), 25, 3, nullptr), 3);
    // The value is pushed as an integer although 25000 is a float parameter; it must arrive as
    // 3.0f, not as the bit pattern of 3.
    Call(15416, 3, 25000, 3);
    EXPECT_EQ(GFX_GetEffectFloatParam(m_fx->fixed(), 3, 25000), 3.0f);
    struct Row
    {
        float given;
        std::int32_t stored;
    };
    // Floats for an integer parameter round to nearest, with ties going to the even number: 2.5
    // gives 2 but 3.5 gives 4. Truncation would fail on 2.6, rounding halves up would fail on 2.5.
    for (const Row row : {Row{2.6f, 3}, Row{2.5f, 2}, Row{3.5f, 4}, Row{-1.5f, -2}})
    {
        Call(15418, 3, 25100, row.given);
        EXPECT_EQ(GFX_GetEffectIntParam(m_fx->fixed(), 3, 25100), row.stored) << row.given;
    }
    Call(15415, 3, 25000);
    EXPECT_EQ(TopFloat(), 3.0f);
}

TEST_F(EffectNatives, AMissingVectorReadsAsZero)
{
    ASSERT_EQ(GFX_CreateEffectWithId(m_fx->fixed(), 24, 3, nullptr), 3);
    GFX_FindEffect(m_fx->fixed(), 3);
    static_cast<GFX_CompoundEffect*>(GFX_FindEffect(m_fx->fixed(), 3)->data)->origin = {1, 2, 3};
    // Four combinations, of which just effect 3 with number 24200 has a value. Effect 4 does not
    // exist, and 24201 yields nothing on the effect that does.
    for (const std::int32_t id : {3, 4})
    {
        for (const std::int32_t number : {24200, 24201})
        {
            Call(15419, id, number);
            // The type is checked even for the missing values: a script that asked for a vector
            // must find one on the stack, filled with zeros.
            ASSERT_EQ(Top().type, AI_kTypeVector);
            MATH_Vector v;
            std::memcpy(&v, Top().address, sizeof v);
            const bool present = id == 3 && number == 24200;
            EXPECT_EQ(v.x, present ? 1.0f : 0.0f);
            EXPECT_EQ(v.z, present ? 3.0f : 0.0f);
        }
    }
}

TEST_F(EffectNatives, TheGlobalSwitchIsTheLockByte)
{
    // Index -1 addresses all 31 options, 0 to 30, at once. The native writes the same state that
    // MDF_IsRenderOptionLocked reads, so no effect needs to exist.
    CallWithInts(15426, {-1, 1});
    for (int option = 0; option < 31; ++option)
    {
        EXPECT_EQ(MDF_IsRenderOptionLocked(option), 1) << option;
    }
    // 31 is one past the last option. The unlock must be ignored, neither reaching option 30 nor
    // being taken for the -1 that means all.
    CallWithInts(15426, {31, 0});
    EXPECT_EQ(MDF_IsRenderOptionLocked(30), 1);
    // Besides testing the unlock, this leaves no option locked for the tests that follow.
    CallWithInts(15426, {-1, 0});
    EXPECT_EQ(MDF_IsRenderOptionLocked(0), 0);
}

TEST_F(EffectNatives, PostEffectsOutsideTheOptionsDoNothing)
{
    // The two values lie just outside the accepted numbers: 31 follows the last option, and -2 is
    // negative without being the -1 that another native treats as all options.
    for (const std::int32_t option : {31, -2})
    {
        Call(15600, option, 1, 0, 5.0f);
        EXPECT_EQ(CallWithInts(15602, {option}), 0);
        Call(15601, option, 0);
        EXPECT_EQ(TopFloat(), 0.0f);
    }
    // The same call with an option in range does take effect, which shows that the zeros above
    // come from the refused numbers and not from a native that does nothing.
    Call(15600, 4, 1, 0, 0.0f);
    EXPECT_EQ(CallWithInts(15602, {4}), 1);
    // Render options outlive the effect lists, so option 4 is switched off again by hand.
    GFX_SetPostEffect(4, 0, 0, 0.0f);
}

TEST_F(EffectNatives, WithoutACurrentWorldNothingHappens)
{
    WOR_World* world = WOR_CurrentWorld;
    WOR_CurrentWorld = nullptr;
    // Natives that create answer -1, the query answers 0 and the rest just return. These are
    // EXPECTs on purpose of control flow: an ASSERT that failed would leave the function with the
    // current world still null.
    EXPECT_EQ(CallWithInts(15400, {25}), -1);
    EXPECT_EQ(CallWithInts(15403, {25, 1}), -1);
    EXPECT_EQ(CallWithInts(15423, {25}), -1);
    EXPECT_EQ(CallWithInts(15417, {1, 25100}), 0);
    CallWithInts(15401, {1});
    CallWithInts(15410, {1, 0, 1});
    CallWithInts(15425, {});
    Call(15516, 0, 0.0f, 1.0f, 1.0f);
    // The world comes back before the lists are examined; both must be empty, so no call fell back
    // on a world it had seen before.
    WOR_CurrentWorld = world;
    EXPECT_EQ(m_fx->automatic()->head, nullptr);
    EXPECT_EQ(m_fx->fixed()->head, nullptr);
}

TEST_F(EffectNatives, TheScreenFadeRestartsAtId1023)
{
    GFX_StartScreenFade(0x00FF0000, 0.5f, 1.0f, 0.5f);
    // One rendered frame of 0.25 seconds moves the first fade along, so that a clock of zero after
    // the second start proves a restart and not just an unused effect.
    m_fx->SetFrameTime(0.25f);
    GFX_RenderEffects(m_fx->fixed(), 1);
    GFX_StartScreenFade(0x000000FF, 0.0f, 0.5f, 1.0f);
    // A single 1023 means that the second fade replaced the first one instead of being added
    // beside it.
    ASSERT_EQ(EffectsFixture::Ids(m_fx->fixed()), (std::vector<int>{1023}));
    auto* fade = static_cast<GFX_ScreenFade*>(m_fx->fixed()->head->data);
    EXPECT_EQ(fade->clock, 0.0f);
    EXPECT_EQ(fade->colour, 0x000000FFu);
    EXPECT_EQ(fade->hold, 0.5f);
    EXPECT_EQ(fade->fadeOut, 1.0f);

    // A glow that fades on deletion at 1023 does not keep the fade out.
    GFX_DestroyAllEffects(m_fx->fixed(), 0);
    ASSERT_EQ(GFX_CreateEffectWithId(m_fx->fixed(), 4, 1023, nullptr), 1023);
    static_cast<GFX_Glow*>(m_fx->fixed()->head->data)->glowFlags = 0x20;
    GFX_StartScreenFade(0, 0, 1, 1);
    // The head is dereferenced next, hence the ASSERT. Kind 25 shows that the fade took the id; a
    // glow left in place would show up as kind 4.
    ASSERT_NE(m_fx->fixed()->head, nullptr);
    EXPECT_EQ(m_fx->fixed()->head->kind, 25);
}

TEST_F(EffectNatives, RemovingScreenEffectsTakesEveryPostProcessingEffect)
{
    // Forty neighbours of the same kind make the native remove nodes while it walks the list;
    // losing the next pointer after a removal would leave some of them behind.
    for (int i = 0; i < 40; ++i)
    {
        ASSERT_GE(GFX_CreateEffect(m_fx->automatic(), 26, nullptr), 0);
    }
    // The one effect of another kind in the automatic list, which must survive the sweep around
    // it.
    GFX_CreateEffect(m_fx->automatic(), 25, nullptr);
    for (int i = 0; i < 3; ++i)
    {
        GFX_CreateEffectHighId(m_fx->high(), 26, nullptr);
    }
    // Same kind as the victims but in the fixed list, which the native does not sweep, so id 9 is
    // still there afterwards.
    GFX_CreateEffectWithId(m_fx->fixed(), 26, 9, nullptr);
    // These options are switched on directly, not through an effect, and the native must still
    // turn them off.
    DISP_SetRenderOption(17, 1);
    DISP_SetRenderOption(4, 1);
    // This lock is not cleared by the test itself: it has to vanish through the free step of the
    // removed kind 26 effects.
    MDF_LockRenderOptionBlend(21, 1);
    CallWithInts(15425, {});
    ASSERT_EQ(EffectsFixture::Ids(m_fx->automatic()).size(), 1u);
    EXPECT_EQ(m_fx->automatic()->head->kind, 25);
    EXPECT_EQ(m_fx->high()->head, nullptr);
    EXPECT_EQ(EffectsFixture::Ids(m_fx->fixed()), (std::vector<int>{9}));
    EXPECT_EQ(DISP_IsRenderOptionOn(17), 0);
    EXPECT_EQ(DISP_IsRenderOptionOn(4), 0);
    EXPECT_EQ(MDF_IsRenderOptionLocked(21), 0) << "their free steps ran";
    EXPECT_TRUE(m_fx->ListsConsistent());
}

// The passing effects (id 1024 on) go from all three lists whatever their kind; the fixed ids stay.
TEST_F(EffectNatives, ClearingTransientEffectsKeepsTheFixedIds)
{
    // A kind 25 effect, which the script native for screen effects would have spared; here the id
    // range alone decides.
    const std::int32_t passing = GFX_CreateEffect(m_fx->automatic(), 25, nullptr);
    ASSERT_GE(passing, 1024);
    GFX_CreateEffectHighId(m_fx->high(), 26, nullptr);
    // The highest fixed id, right at the border to 1024, guards against an off-by-one in the
    // range.
    GFX_CreateEffectWithId(m_fx->fixed(), 25, 1023, nullptr);
    GFX_CreateEffectWithId(m_fx->fixed(), 26, 9, nullptr);
    DISP_SetRenderOption(17, 1);
    DISP_SetRenderOption(4, 1);
    GFX_ClearTransientEffects();
    EXPECT_EQ(m_fx->automatic()->head, nullptr);
    EXPECT_EQ(m_fx->high()->head, nullptr);
    std::vector<int> kept = EffectsFixture::Ids(m_fx->fixed());
    // The order within the list is not under test, so the ids are sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<int>{9, 1023}));
    EXPECT_EQ(DISP_IsRenderOptionOn(17), 0);
    EXPECT_EQ(DISP_IsRenderOptionOn(4), 0);
    EXPECT_TRUE(m_fx->ListsConsistent());
}

TEST_F(EffectNatives, AMaterialFromAnObject)
{
    DISP_GraphicObject* sub = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(sub);
    MAT_MaterialList* empty = MAT_ListNewEmpty();
    MAT_MaterialList* one = MAT_ListNewEmpty();
    MAT_ListSetCount(one, 1);
    one->subMaterials[0] = sub;
    DISP_RetainGraphicObject(&empty->header);
    DISP_RetainGraphicObject(&one->header);
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    ASSERT_EQ(GFX_CreateEffectWithId(m_fx->fixed(), 25, 2, nullptr), 2);
    // One case: the object's material list, the sub-material number given to the native and the
    // material the effect must end up with. With one entry, number 5 wraps to 5 % 1 = 0 and yields
    // sub; -1 asks for the list itself.
    struct Row
    {
        MAT_MaterialList* multi;
        std::int32_t n;
        DISP_GraphicObject* expected;
    };
    // No sub-materials: the multi-material itself, without a division.
    for (const Row row : {Row{empty, 3, &empty->header}, Row{one, 5, sub}, Row{one, -1, &one->header}})
    {
        object->base->visual->material = &row.multi->header;
        Call(15412, 2, object, row.n);
        EXPECT_EQ(GFX_FindEffect(m_fx->fixed(), 2)->material, row.expected) << row.multi->count << " " << row.n;
    }
    // The effect still refers to the last material, so it has to go before the reference count of
    // sub can be checked.
    GFX_DestroyAllEffects(m_fx->fixed(), 0);
    // The test lent this pointer to the visual without retaining it, so it is taken back before
    // the object is removed.
    object->base->visual->material = nullptr;
    OBJ_GameObject_Remove(object, 0);
    EXPECT_EQ(sub->referenceCount, 2) << "the list's retain and the test's";
    // The lists are released ahead of sub because one of them still points to it; the test's own
    // reference keeps sub alive until the last line.
    DISP_ReleaseGraphicObject(&empty->header);
    DISP_ReleaseGraphicObject(&one->header);
    DISP_ReleaseGraphicObject(sub);
}

TEST_F(EffectNatives, AnExplosionTakesTheMaterialOfTheObjectsVisual)
{
    DISP_GraphicObject* material = DISP_NewGraphicObject(DISP_TYPE_MATERIAL);
    DISP_RetainGraphicObject(material);
    OBJ_GameObject* object = OBJ_GameObject_Create(OBJ_ID_BASE_DATA | OBJ_ID_VISUAL);
    OBJ_GameObject* me = OBJ_GameObject_Create(OBJ_ID_BASE_DATA);
    // The current object becomes the owner of the emitters, while the object passed as an argument
    // only lends its material.
    AI_CurObject = me;
    // Without a material, a duration of 0 or a non-finite size: nothing.
    Call(15514, 1.0f, 1.0f, MATH_Vector{0, 0, 0}, object);
    // The call above ran without a material. From here on the material is present, so each of the
    // next three calls fails for one reason alone: zero duration, infinite size, null object.
    object->base->visual->material = material;
    Call(15514, 1.0f, 0.0f, MATH_Vector{0, 0, 0}, object);
    Call(15514, INFINITY, 1.0f, MATH_Vector{0, 0, 0}, object);
    Call(15514, 1.0f, 1.0f, MATH_Vector{0, 0, 0}, static_cast<OBJ_GameObject*>(nullptr));
    EXPECT_EQ(m_fx->automatic()->head, nullptr);
    // The good call makes four emitters. Each gets the height 3 raised by 0.1, hence the 3.1
    // below.
    Call(15514, 2.0f, 1.0f, MATH_Vector{1, 2, 3}, object);
    int count = 0;
    for (const GFX_Effect* node = m_fx->automatic()->head; node; node = node->next, ++count)
    {
        EXPECT_EQ(node->kind, 13);
        EXPECT_EQ(node->owner, me);
        EXPECT_EQ(node->material, material);
        EXPECT_FLOAT_EQ(static_cast<const GFX_ParticleEmitter*>(node->data)->position.z, 3.1f);
    }
    EXPECT_EQ(count, 4);
    // The emitters refer to both the owner and the material, so they are destroyed before either
    // is given up.
    GFX_DestroyAllEffects(m_fx->automatic(), 0);
    AI_CurObject = nullptr;
    object->base->visual->material = nullptr;
    OBJ_GameObject_Remove(object, 0);
    OBJ_GameObject_Remove(me, 0);
    DISP_ReleaseGraphicObject(material);
}

TEST_F(EffectNatives, TheScreenShade)
{
    ENG_DisplayContext = nullptr;
    // Taking the recording also empties it, so the next Take shows just the calls made in between.
    RecordingDriver_Take();
    EXPECT_EQ(CallWithInts(15402, {0, 300}), -1);
    EXPECT_TRUE(RecordingDriver_Take().empty());

    ENG_DisplayContext = m_fx->display.get();
    // Starting from zero makes the mode bit 0x400000 that the drawing leaves behind visible on its
    // own.
    m_fx->display->displayModes = 0;
    // The return value is -1 here too, although the shade is drawn; the recorded calls are what
    // tells this case from the one without a context.
    EXPECT_EQ(GFX_DrawScreenShade(0, 300), -1);
    const std::vector<std::string> lines = RecordingDriver_Take();
    ASSERT_EQ(lines.size(), 3u);
    // The second argument ends up in the top byte of the colour and is clamped to 0..255: 300
    // becomes 0xff, and -5 further down becomes 0x00.
    EXPECT_EQ(lines[1], "v_SetRenderMode(-1, 0x00000000, 0xff000000)");
    // Finding the name at position 0 is a prefix test; the arguments of the draw call are left
    // open.
    EXPECT_EQ(lines[2].rfind("v_DrawElement(", 0), 0u);
    EXPECT_EQ(m_fx->display->displayModes, 0x400000u);
    GFX_DrawScreenShade(0, -5);
    EXPECT_EQ(RecordingDriver_Take()[1], "v_SetRenderMode(-1, 0x00000000, 0x00000000)");
    // The context points into the fixture, which is about to be destroyed.
    ENG_DisplayContext = nullptr;
}

TEST_F(EffectNatives, LifetimeAndFlagsById)
{
    // With a null object the effect still lands in the automatic list of the current world.
    const std::int32_t id = GFX_CreateEffectForObject(nullptr, 14);
    GFX_SetEffectLifetime(nullptr, id, 1.5f);
    // Flags are addressed by bit number, so 0 stands for the lowest bit, checked below as
    // GFX_EF_ACTIVE.
    GFX_SetEffectFlagById(nullptr, id, 0, 1);
    GFX_SetEffectInt(nullptr, id, 14100, 0x113);
    GFX_SetEffectFloat(nullptr, id, 14000, 0.25f);
    const GFX_Effect* effect = GFX_FindEffectInList(m_fx->automatic(), id);
    EXPECT_EQ(effect->lifetime, 1.5f);
    EXPECT_TRUE(effect->flags & GFX_EF_ACTIVE);
    EXPECT_EQ(GFX_GetEffectInt(nullptr, id, 14100), 0x113);
    EXPECT_EQ(GFX_GetEffectFloat(nullptr, id, 14000), 0.25f);
    // No effect has the next id. The write must go nowhere, and the deletion after it must still
    // find the right effect.
    GFX_SetEffectLifetime(nullptr, id + 1, 9.0f);
    GFX_DeleteEffectById(nullptr, id);
    EXPECT_EQ(m_fx->automatic()->head, nullptr);
}

// The writes by id that scripts make to an effect other than the one just made: found by a walk of the
// id's own list, which makes it current; the newer effect keeps its values.
TEST_F(EffectNatives, WritesByIdReachAnOlderEffect)
{
    struct Row
    {
        int kind;
        std::int32_t floatNumber;
        std::int32_t intNumber;
    };
    // In these kinds the float numbers start at kind times 1000 and the integer numbers 100
    // higher, for example 25001 and 25100.
    const Row rows[] = {{25, 25001, 25100}, {14, 14003, 14101}, {15, 15002, 15100}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.kind);
        const std::int32_t older = GFX_CreateEffectForObject(nullptr, row.kind);
        const std::int32_t newer = GFX_CreateEffectForObject(nullptr, row.kind);
        ASSERT_GE(older, 0);
        ASSERT_NE(older, newer);
        GFX_SetEffectFloat(nullptr, older, row.floatNumber, 2.5f);
        EXPECT_EQ(GFX_CurrentEffect(), GFX_FindEffectInList(m_fx->automatic(), older));
        // The writes alternate between the two effects, so a lookup that kept using the effect
        // found last would put a value into the wrong one.
        GFX_SetEffectInt(nullptr, newer, row.intNumber, 7);
        GFX_SetEffectInt(nullptr, older, row.intNumber, 0x11223344);
        GFX_SetEffectFlagById(nullptr, newer, 0, 1);
        GFX_SetEffectLifetime(nullptr, older, 4.0f);
        EXPECT_EQ(GFX_GetEffectFloat(nullptr, older, row.floatNumber), 2.5f);
        EXPECT_EQ(GFX_GetEffectFloat(nullptr, newer, row.floatNumber), 0.0f);
        EXPECT_EQ(GFX_GetEffectInt(nullptr, older, row.intNumber), 0x11223344);
        EXPECT_EQ(GFX_GetEffectInt(nullptr, newer, row.intNumber), 7);
        EXPECT_EQ(GFX_FindEffectInList(m_fx->automatic(), older)->lifetime, 4.0f);
        EXPECT_TRUE(GFX_FindEffectInList(m_fx->automatic(), newer)->flags & GFX_EF_ACTIVE);
        // The same low bits in the fixed list's range address nothing there.
        GFX_SetEffectFloat(nullptr, older - GFX_FIRST_AUTOMATIC_ID, row.floatNumber, 9.0f);
        // For the first pair the id just written to was 1024 - 1024 = 0, so the 9.0f must not have
        // reached the older effect.
        EXPECT_EQ(GFX_GetEffectFloat(nullptr, older, row.floatNumber), 2.5f);
        GFX_DeleteEffectById(nullptr, newer);
        GFX_DeleteEffectById(nullptr, older);
        EXPECT_EQ(m_fx->automatic()->head, nullptr);
    }
}

// An effect that a script just made answers writes by its id only while its world is the current one:
// another world's effect with the same id takes them there, and with no current world nothing does.
TEST_F(EffectNatives, WritesByIdFollowTheCurrentWorld)
{
    // One kind of write together with the test that tells whether it arrived. Lambdas without
    // captures convert to these plain function pointers.
    struct Row
    {
        const char* name;
        void (*write)(std::int32_t id);
        bool (*written)(const GFX_Effect* effect);
    };
    const Row rows[] = {
        {"float", [](std::int32_t id) { GFX_SetEffectFloat(nullptr, id, 25001, 2.5f); },
         [](const GFX_Effect* e) { return static_cast<const GFX_ScreenFade*>(e->data)->hold == 2.5f; }},
        {"int", [](std::int32_t id) { GFX_SetEffectInt(nullptr, id, 25100, 0x11223344); },
         [](const GFX_Effect* e) { return static_cast<const GFX_ScreenFade*>(e->data)->colour == 0x11223344u; }},
        {"flag", [](std::int32_t id) { GFX_SetEffectFlagById(nullptr, id, 6, 1); },
         [](const GFX_Effect* e) { return (e->flags & 0x40) != 0; }},
        {"lifetime", [](std::int32_t id) { GFX_SetEffectLifetime(nullptr, id, 4.0f); },
         [](const GFX_Effect* e) { return e->lifetime == 4.0f; }},
    };
    WOR_World* other = WOR_World_New();
    WOR_World_Init(other, 16, true);
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // The counter is set back before both creations so that the two worlds hold effects with
        // equal ids. The local effect is made last, which leaves it as the one just created when
        // the writes begin.
        GFX_AutomaticCounter() = GFX_FIRST_AUTOMATIC_ID;
        const std::int32_t there = GFX_CreateEffect(&other->effectLists[GFX_LIST_AUTOMATIC], 25, nullptr);
        GFX_AutomaticCounter() = GFX_FIRST_AUTOMATIC_ID;
        const std::int32_t here = GFX_CreateEffectForObject(nullptr, 25);
        ASSERT_EQ(here, there);
        const GFX_Effect* mine = GFX_FindEffectInList(m_fx->automatic(), here);
        const GFX_Effect* theirs = GFX_WalkEffectList(&other->effectLists[GFX_LIST_AUTOMATIC], there);

        WOR_CurrentWorld = nullptr;
        row.write(here);
        EXPECT_FALSE(row.written(mine)) << "no current world";
        // The id is the same in both worlds, so only the current world can decide which effect
        // receives the write.
        WOR_CurrentWorld = other;
        row.write(here);
        WOR_CurrentWorld = m_fx->world;
        EXPECT_FALSE(row.written(mine)) << "the other world was current";
        EXPECT_TRUE(row.written(theirs));
        // The identical write succeeds once the own world is current, so the failures above were
        // due to the world and not to the write.
        row.write(here);
        EXPECT_TRUE(row.written(mine));

        GFX_DeleteEffectById(nullptr, here);
        // The other world is not current, so its effect is removed through its list directly; both
        // lists are empty again for the next row.
        GFX_RemoveEffectById(&other->effectLists[GFX_LIST_AUTOMATIC], there);
    }
    WOR_World_Destroy(other);
    EXPECT_TRUE(m_fx->ListsConsistent());
}

TEST_F(EffectNatives, ComponentsThroughTheNatives)
{
    ASSERT_EQ(GFX_CreateEffectWithId(m_fx->fixed(), 24, 30, nullptr), 30);
    // id, index, flags, x, y, width, height, main material, fill material.
    Call(15454, 30, 2, 0x21, 1.0f, 2.0f, 3.0f, 4.0f, 7, 300);
    auto* bar = dynamic_cast<GFX_QuadComponent*>(GFX_GetComponent(30, 2));
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->flags, 0x21u);
    EXPECT_EQ(bar->x, 1.0f);
    EXPECT_EQ(bar->height, 4.0f);
    EXPECT_EQ(bar->mainMaterial, 7);
    EXPECT_EQ(bar->fillMaterial, 255) << "a material number saturates into its byte";
    Call(15447, 30, 2, 0.75f);
    Call(15444, 30, 2);
    EXPECT_EQ(AI_Stack_TakeInt(), 0x21);
    Call(15446, 30, 2);
    EXPECT_EQ(AI_Stack_TakeFloat(), 0.75f);
    // The first mask is set and the second cleared: 0x21 with 0x100 added and 0x20 removed gives
    // 0x101.
    Call(15445, 30, 2, 0x100, 0x20);
    EXPECT_EQ(bar->flags, 0x101u);
    // The values come as floats and are clamped into bytes: 4 stays 4, 300 becomes 255 and -2
    // becomes 0.
    Call(15459, 30, 2, 4.0f, 300.0f, -2.0f);
    EXPECT_EQ(bar->flashMaterial, 4);
    EXPECT_EQ(bar->alpha, 255);
    EXPECT_EQ(bar->mainOverlayMaterial, 0);
    Call(15465, 30, 2, 5.0f, 6.0f, 7.0f, 8.0f, 1, 2);
    EXPECT_EQ(bar->y, 6.0f);
    EXPECT_EQ(bar->fillMaterial, 2);
    Call(15463, 30, 2, 2.5f);
    Call(15462, 30, 2);
    EXPECT_EQ(AI_Stack_TakeFloat(), 2.5f);
    Call(15449, 30, 2, 0.5f);
    Call(15448, 30, 2);
    EXPECT_EQ(AI_Stack_TakeFloat(), 0.5f);
    Call(15461, 30, 2);
    EXPECT_TRUE(bar->flags & 0x2);
    // The object creators draw "me".
    Call(15452, 30, 3, 1, 0.0f, 1.0f);
    auto* object = dynamic_cast<GFX_ObjectComponent*>(GFX_GetComponent(30, 3));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->object(), AI_CurObject);
    // Every quad creator; a wrong index destroys what it made.
    for (const std::uint32_t id : {15453u, 15455u, 15456u, 15466u})
    {
        // All four creators use index 4 in turn, so each one after the first replaces the
        // component of the one before.
        Call(id, 30, 4, 1, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
        EXPECT_NE(dynamic_cast<GFX_QuadComponent*>(GFX_GetComponent(30, 4)), nullptr) << id;
        // Index 64 is out of range, and the component made for it is reachable from nowhere.
        // Comparing the number of live blocks before and after is how a leak would show.
        const std::int64_t live = EffectsFixture::LiveBlocks();
        Call(id, 30, 64, 1, 0.0f, 0.0f, 1.0f, 1.0f, 0, 0);
        EXPECT_EQ(EffectsFixture::LiveBlocks(), live) << id;
    }
    GFX_DestroyAllEffects(m_fx->fixed(), 0);
}

} // namespace effectnatives_test
