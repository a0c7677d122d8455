/*
 * Exercises the shared level procedures directly, each test calling them on objects it builds and
 * then reading back instance memory, received messages or diagnostics. The fixture opens one scene
 * with the models the tests make actors of. Raw blocks of ints serve where a procedure reaches its
 * variables by byte offset, and the offsets in the tests have to agree with the ones the
 * procedures use. Where a table of cases shares state such as the diagnostics or the camera's
 * insert, the loop resets it so that one case cannot answer for the next.
 */
#include "scripts/levels/levels.h"

#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/airecord.h"
#include "engine/world/world.h"
#include "platform/addr32.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/camera/cinematic.h"
#include "scripts/camera/global.h"
#include "scripts/camera/global_model.h"
#include "scripts/camera/global_vars.h"
#include "scripts/enemies/brute/actor_manager_model.h"
#include "scripts/enemies/disciple/disciple_model.h"
#include "scripts/enemies/silhouette/silhouette_vars.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

using namespace scripts;

namespace levels_procedures_test
{
// A model under the key whose targets the camera takes over in mode 2.
inline constexpr VarRow kCloseTargetVars[] = {{"unused", type::Int, 0}};
// The one Int accounts for the whole 4-byte block. The cinematic test needs an actor whose model
// has this key, not its contents.
inline constexpr ModelDescription kCloseTarget = {
    .name = "CloseTarget",
    .key = 0xb60024e9,
    .variablesKey = 0x5C00E1F0,
    .blockSize = 4,
    .vars = kCloseTargetVars,
    .keys = {},
    .data = {},
};

class LevelProceduresTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // The two keys listed last are the ones the cinematic test maps its Global and Camera
        // actors to.
        OpenScene({&Actor_Manager::kModel, &kCloseTarget, &Silhouette::kModel, &Disciple::kModel, &Global::kModel,
                   &Camera::kModel},
                  {Global::kObjectKey, 0xcc000403});
    }
    void TearDown() override { ScriptTest::TearDown(); }
    // A storage object: its first word is the owner key.
    ObjRef Storage(std::int32_t owner)
    {
        // Four ints make a 16-byte block with the owner key in word 0. Two storage objects with
        // one key are separate instances, so a value that passes from one to the other must have
        // gone through the record kept for the key.
        AI_Instance* instance =
            Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("words", type::Int, {4})}});
        Set(instance, Var<std::int32_t>{0}, owner);
        return RefOf(Object(instance));
    }
};

TEST_F(LevelProceduresTest, AStorageObjectKeepsItsValueVectorsAndWordsUnderItsOwnerKey)
{
    const ObjRef first = Storage(0x5C00E101);
    levels::fn_Memory_SetValue(first, -1, 77);
    levels::fn_Memory_SetVector(first, 0, {1, 2, 3});
    levels::fn_Memory_SetVector(first, 1, {4, 5, 6});
    levels::fn_Memory_SetVector(first, 2, {7, 7, 7});
    // Word 5 is the z of the second vector. It goes under a key of its own, since under the first
    // key it would overwrite the 6 stored there.
    const ObjRef words = Storage(0x5C00E104);
    levels::fn_Memory_SetValue(words, 5, -5);
    // Other objects under the same keys read what the first ones stored, as a reloaded world's would.
    const ObjRef again = Storage(0x5C00E101);
    const ObjRef wordsAgain = Storage(0x5C00E104);
    struct Case
    {
        ObjRef storage;
        std::int32_t kind;
        std::int32_t value;
        MATH_Vector vector;
    };
    // Kinds 0 and 1 name a whole vector to the vector calls but a single word to the value calls.
    // With {1, 2, 3} in vector 0, word 1 is its y, 2.0f, whose bits are 0x40000000. Kind 2 is no
    // vector, so the {7, 7, 7} is dropped and reads as zero, yet as a word it is the z, 3.0f or
    // 0x40400000. Kind -1 is a value apart from the words.
    const Case cases[] = {
        {again, -1, 77, {}},
        {again, 0, 0x3F800000, {1, 2, 3}},
        {again, 1, 0x40000000, {4, 5, 6}},
        {again, 2, 0x40400000, {}},
        {again, -2, 0, {}},
        {wordsAgain, 5, -5, {}},
        {wordsAgain, 4, 0, {}},
        {wordsAgain, -1, 0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.kind);
        // The 99 and the 9s would be left standing if a getter returned without writing, so the
        // expected zeroes prove that it writes them.
        std::int32_t value = 99;
        MATH_Vector vector{9, 9, 9};
        levels::fn_Memory_GetValue(c.storage, &value, c.kind);
        levels::fn_Memory_GetVector(c.storage, &vector, c.kind);
        EXPECT_EQ(value, c.value) << "words overlay the vectors: word k is component k of the two";
        EXPECT_EQ(vector.x, c.vector.x);
        EXPECT_EQ(vector.z, c.vector.z);
    }
}

TEST_F(LevelProceduresTest, NoOwnerOrNoRecordReadsZeroAndAnUnknownKindStillMakesTheRecord)
{
    std::int32_t value = 99;
    MATH_Vector vector{9, 9, 9};
    // An owner of -1 means no owner: the 5 is dropped, and the read replaces the 99 with 0.
    const ObjRef unowned = Storage(-1);
    levels::fn_Memory_SetValue(unowned, -1, 5);
    levels::fn_Memory_GetValue(unowned, &value, -1);
    EXPECT_EQ(value, 0);
    const ObjRef fresh = Storage(0x5C00E102);
    levels::fn_Memory_GetValue(fresh, &value, -1);
    levels::fn_Memory_GetVector(fresh, &vector, 0);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(vector.y, 0.0f);
    {
        // Reading an absent record must not create one. The braces end this frame before
        // fn_Memory_SetValue is called on the same object.
        Procedure frame(fresh);
        EXPECT_EQ(AI_InstRec_Find(0x5C00E102), 0);
    }
    levels::fn_Memory_SetValue(fresh, -2, 5);
    Procedure frame(fresh);
    EXPECT_EQ(AI_InstRec_Find(0x5C00E102), 1) << "kind -2 stores nothing but makes the record";
}

TEST_F(LevelProceduresTest, VectorsAreEqualOnlyWhenEachDifferenceIsAZero)
{
    // The next float above 1 is about 1.00000012, so the test fails if the comparison forgives
    // even a one-step difference.
    const float next = std::nextafter(1.0f, 2.0f);
    struct Case
    {
        MATH_Vector a, b;
        std::int32_t equal;
    };
    // The rule looks at differences, not operands. The difference of -0.0f and 0 is a zero, so
    // those are equal, while INFINITY - INFINITY is NaN, so two identical infinite vectors are
    // unequal. FLT_MIN is tiny but still a nonzero difference.
    const Case cases[] = {
        {{0, 0, 0}, {-0.0f, 0, 0}, 1},   {{1, 2, 3}, {1, 2, 3}, 1},     {{1, 2, 3}, {1, 2, next}, 0},
        {{next, 0, 0}, {1, 0, 0}, 0},    {{NAN, 0, 0}, {NAN, 0, 0}, 0}, {{INFINITY, 0, 0}, {INFINITY, 0, 0}, 0},
        {{FLT_MIN, 0, 0}, {0, 0, 0}, 0},
    };
    OBJ_GameObject* before = AI_CurObject;
    for (const Case& c : cases)
    {
        EXPECT_EQ(levels::AI_Vec_IsEqual(c.a, c.b), c.equal) << c.a.x << " " << c.b.x;
    }
    EXPECT_EQ(AI_CurObject, before);
}

TEST_F(LevelProceduresTest, TheAngleSettersWriteTheActorManagersQueryAngles)
{
    OBJ_GameObject* manager = Actor(Actor_Manager::kModel);
    // The pair call takes up before down, here 45 and 90 degrees in radians; the single call below
    // writes its one angle, 30 degrees, to both.
    levels::fn_SetAngleLimits(RefOf(manager), 0.785398f, 1.570796f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleUp"), 0.785398f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleDown"), 1.570796f);
    levels::fn_SetAngleLimit(RefOf(manager), 0.523599f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleUp"), 0.523599f);
    EXPECT_EQ(var<float>(manager, "mf_Query_MaxAngleDown"), 0.523599f);
    // This block begins with its owner key, which must survive the call. Comparing it as a float
    // works because the key's bits form a finite number; a NaN would not equal itself.
    const ObjRef other = Storage(0x5C00E103);
    levels::fn_SetAngleLimits(other, 3.0f, 3.0f);
    EXPECT_EQ(Get(InstanceOf(other), Var<float>{0}), std::bit_cast<float>(0x5C00E103)) << "another model is left alone";
}

TEST_F(LevelProceduresTest, ACinematicRaisesTheCountUnlessCountedAndHandsItsTargetToTheCamera)
{
    OBJ_GameObject* global = QuietActor(Global::kModel);
    OBJ_GameObject* camera = QuietActor(Camera::kModel);
    MapObject(Global::kObjectKey, global);
    MapObject(0xcc000403, camera);
    AI_Instance* running = AI_InstanceOfObject(global);
    AI_Instance* cam = AI_InstanceOfObject(camera);
    OBJ_GameObject* close = Actor(kCloseTarget);
    OBJ_GameObject* other = Plain();
    struct Case
    {
        std::int32_t flags;
        OBJ_GameObject* target;
        bool raised;
        double mode;
    };
    // Bit 0 of the flags marks a cinematic that is already counted: 0 and 2 raise the count to 1,
    // while 1 and 3 leave it at 0. The camera takes the target over in all four cases, the null
    // one included.
    const Case cases[] = {{0, close, true, 2}, {1, close, false, 2}, {2, other, true, 3}, {3, nullptr, false, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        AI_Instance* block =
            Instance(tvm_tools::AiVariablesFile{.variables = {tvm_tools::AiArray("words", type::Int, {40})}});
        // Bytes 148 and 80 are words 37 and 20 of the 40-word block, which plays the cinematic's
        // variables.
        Set(block, Var<std::int32_t>{148}, c.flags);
        Set(block, Var<std::uint32_t>{80}, RefOf(c.target));
        const ObjRef cinematic = RefOf(Object(block));
        Set(running, Global::mi_RunningCinematics, 0);
        levels::fn_Cinematic_Begin(cinematic);
        EXPECT_EQ(Get(running, Global::mi_RunningCinematics), c.raised ? 1 : 0);
        // The camera takes the insert over.
        EXPECT_EQ(Get(cam, Camera::mo_InsertTrigger), cinematic);
        EXPECT_EQ(Get(cam, Camera::mo_OverrideObject), RefOf(c.target));
        EXPECT_EQ(Get(cam, Camera::mb_InsertPlaying), 1);
        // Without this the next case would begin with the camera still holding this case's insert.
        Set(cam, Camera::mo_InsertTrigger, kNoObject);
    }
}

// Each clear slot takes a copy of the template (its hand channel missing: none is attached), and every slot
// is finished: its weapon dropped, the slot released.
TEST_F(LevelProceduresTest, AShapeIsSpawnedForEachClearSlotAndEverySlotIsFinished)
{
    // The old world is put back on the last line. The checks in between are EXPECTs, which do not
    // return early, so a failed one cannot skip the restore.
    WOR_World* const previous = WOR_CurrentWorld;
    WOR_CurrentWorld = World();
    OBJ_GameObject* shape = Plain();
    AI_Obj_SetPosition(shape, {1, 2, 3});
    struct Case
    {
        bool filled0, filled1;
        int missingChannels;
    };
    // Only a clear slot gets a copy, and only a copy looks for a channel, so the diagnostic count
    // equals the number of clear slots: {false, true} spawns for slot 0 alone and reports once.
    const Case cases[] = {{true, true, 0}, {false, true, 1}, {false, false, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.filled0 << c.filled1);
        OBJ_GameObject* enemy = Actor(Silhouette::kModel, false);
        AI_Instance* self = AI_InstanceOfObject(enemy);
        const bool filled[] = {c.filled0, c.filled1};
        for (int slot = 0; slot < 2; ++slot)
        {
            SetAt(self, Silhouette::mao_Attachment, slot, filled[slot] ? RefOf(Plain()) : kNoObject);
            SetAt(self, Silhouette::mai_Attachment_InUse, slot, 0);
        }
        Set(self, Silhouette::mo_WeaponTemplate, RefOf(shape));
        m_diagnostics.clear();
        levels::fn_SpawnChannelShapes(RefOf(enemy));
        for (int slot = 0; slot < 2; ++slot)
        {
            EXPECT_EQ(GetAt(self, Silhouette::mao_Attachment, slot), kNoObject) << slot;
            EXPECT_EQ(GetAt(self, Silhouette::mai_Attachment_InUse, slot), 2) << "released, slot " << slot;
        }
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "Shape Channel is not set"),
                  c.missingChannels);
    }
    WOR_CurrentWorld = previous;
}

TEST_F(LevelProceduresTest, AnAttackIsSetUpFromTheBitFieldsOfTheDisciplesActionWords)
{
    struct Case
    {
        std::int32_t a, b;
        std::int32_t word; // the hurt's packed word
        bool invalid;
    };
    // A: b at bits 4-6, f at 7-9, g at 10-11; B: c at bits 1-2, d at 3-5. The hurt packs 20, b at bit 8,
    // d at bit 11, c at bit 14, f at bit 16 and g at bit 19.
    const auto word = [](std::int32_t b, std::int32_t c, std::int32_t d, std::int32_t f, std::int32_t g)
    { return 20 + b * 0x100 + d * 0x800 + c * 0x4000 + f * 0x10000 + g * 0x80000; };
    // In the first case A is 80 + 384 + 2048 = 2512 and B is 2 + 32 = 34, which pack to 0x136514.
    // The packed fields do not overlap, so adding them equals or-ing them. In the last two cases d
    // is 0 and 7, which is reported and replaced by 5; the 4 and 6 before them pass through.
    const Case cases[] = {
        {(5 << 4) | (3 << 7) | (2 << 10), (1 << 1) | (4 << 3), word(5, 1, 4, 3, 2), false},
        {0, 6 << 3, word(0, 0, 6, 0, 0), false},
        {0, 0, word(0, 0, 5, 0, 0), true},
        {-1, -1, word(7, 3, 5, 7, 3), true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.a << " " << c.b);
        OBJ_GameObject* enemy = Actor(Disciple::kModel);
        OBJ_GameObject* victim = Receiver();
        AI_Obj_ChangeControlFlags(victim, 0x40000, 0); // active: the combat manager passes the hurt on
        AI_Instance* self = AI_InstanceOfObject(enemy);
        Set(self, Var<std::int32_t>{420}, c.a);
        Set(self, Var<std::int32_t>{672}, c.b);
        // The 77 is the rank that comes back shifted into the upper bits of i2, and the vector
        // below is the position that comes back in vec1.
        Set(self, Var<std::int32_t>{1916}, 77);
        Set(self, Var<MATH_Vector>{1840}, MATH_Vector{1.0f, 2.0f, 3.0f});
        m_diagnostics.clear();
        const std::size_t before = Received().size();
        levels::fn_SetupAttackFromActionBits(RefOf(enemy), RefOf(victim));
        Frame(); // the victim reads its messages
        EXPECT_EQ(std::count(m_diagnostics.begin(), m_diagnostics.end(), "DISCIPLE:: Invalid Attack Direction"),
                  c.invalid ? 1 : 0);
        // Asserted rather than expected, since the lines below read the last received message and
        // would otherwise judge an older one.
        ASSERT_EQ(Received().size(), before + 1) << "one hurt, at once";
        const AI_Message& hurt = Received().back().message;
        EXPECT_EQ(Received().back().receiver, victim);
        EXPECT_EQ(hurt.id, 1);
        EXPECT_EQ(hurt.i1, c.word);
        EXPECT_EQ(hurt.i2, 77 << 21) << "the rank";
        EXPECT_EQ(hurt.f1, 0.0f) << "no weapon slot is ready";
        EXPECT_EQ(hurt.vec1.x, 1.0f) << "from the Disciple's position";
        EXPECT_EQ(hurt.vec1.z, 3.0f);
    }
}

} // namespace levels_procedures_test
