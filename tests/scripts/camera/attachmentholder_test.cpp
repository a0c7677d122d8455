// The attachment holder: default axes for a held slot given none, the creation function only with a
// template, hidden at start, and its removal destroying the owned objects, which let go of it.
#include "scripts/camera/attachmentholder.h"

#include "engine/ai/airesolve.h"
#include "engine/ai/airun.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiobjflags.h"
#include "engine/ai/natives/aiobjlifecycle.h"
#include "engine/world/gameobject.h"
#include "scripts/kit/vars.h"
#include "scripts/player/mirror_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace scripts;

namespace attachmentholder_test
{
// Each array is found by name in the holder's variable table at compile time; GetAt and SetAt then
// take a slot number.
constexpr auto kAxisX = ArrayOf<MATH_Vector>(AttachmentHolder::kVars, "mav_HeldAxisX");
constexpr auto kAxisY = ArrayOf<MATH_Vector>(AttachmentHolder::kVars, "mav_HeldAxisY");
constexpr auto kAxisZ = ArrayOf<MATH_Vector>(AttachmentHolder::kVars, "mav_HeldAxisZ");
constexpr auto kOwned = ArrayOf<ObjRef>(AttachmentHolder::kVars, "mao_Owned");
constexpr auto kTemplates = ArrayOf<ObjRef>(AttachmentHolder::kVars, "mao_OwnedTemplate");

// An owned object's model: its owner word at byte 8, as the owned objects keep it.
constexpr VarRow kOwnedVars[] = {
    {"mi_A", type::Int, 0},
    {"mi_B", type::Int, 4},
    {"mo_Owner", type::Object, 8},
};
// The block is three four-byte words, 12 bytes, so mo_Owner at byte 8 is the last one.
constexpr ModelDescription kOwnedModel = {
    .name = "HeldThing",
    .key = kOwnKeyFirst + 0x2DE,
    .variablesKey = kOwnVariablesFirst + 0x2DE,
    .blockSize = 12,
    .vars = kOwnedVars,
    .keys = {},
    .data = {},
};

// Opens a scene with the three models and makes a holder, but leaves kEventInit to each test,
// because what the variables hold before that event decides what it does.
class AttachmentHolderTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&AttachmentHolder::kModel, &kOwnedModel, &Mirror::kModel});
        holder = Actor(AttachmentHolder::kModel, false);
        self = AI_InstanceOfObject(holder);
    }
    bool Hidden(OBJ_GameObject* object) { return (object->secondFlags & OBJ_SF_HIDDEN) != 0; }

    OBJ_GameObject* holder = nullptr;
    AI_Instance* self = nullptr;
};

TEST_F(AttachmentHolderTest, AHeldSlotWithoutAxesTakesTheDefaultsAndNoTemplateMeansNoCreation)
{
    // Negative zeros compare equal to zero, so slot 0 still counts as having no axes; the sign
    // check on x0.z then proves that the defaults were really written.
    SetAt(self, kAxisX, 0, MATH_Vector{-0.0f, 0.0f, -0.0f});
    // One axis that is not zero is enough to keep the defaults out: X and Y of slot 1 stay zero.
    SetAt(self, kAxisZ, 1, MATH_Vector{0.0f, 0.0f, 1.0f});
    SetAt(self, kOwned, 2, RefOf(Plain()));
    AI_RaiseEvent(holder, kEventInit);
    const MATH_Vector x0 = GetAt(self, kAxisX, 0);
    const MATH_Vector y0 = GetAt(self, kAxisY, 0);
    const MATH_Vector z0 = GetAt(self, kAxisZ, 0);
    EXPECT_EQ(x0.x, 1.0f);
    EXPECT_FALSE(std::signbit(x0.z)) << "the defaults replace a negative zero";
    EXPECT_EQ(y0.y, 1.0f);
    EXPECT_EQ(z0.z, 1.0f);
    EXPECT_EQ(GetAt(self, kAxisX, 1).x, 0.0f) << "a slot with one axis set keeps its axes";
    EXPECT_EQ(GetAt(self, kAxisY, 1).y, 0.0f);
    EXPECT_EQ(GetAt(self, kOwned, 2), kNoObject) << "the owned slots start empty";
    EXPECT_TRUE(Hidden(holder));
    EXPECT_EQ(AI_Obj_TestExtendedBits(holder, 0x4000), 0x4000);
    EXPECT_EQ(self->tracks[2].function, nullptr);
}

TEST_F(AttachmentHolderTest, ATemplateGivesTrackTwoTheCreationFunction)
{
    // One filled template slot is enough, and it need not be the first.
    SetAt(self, kTemplates, 5, RefOf(Plain()));
    QuietActor(Mirror::kModel); // loads the model whose data holds the creation function
    AI_RaiseEvent(holder, kEventInit);
    // The track holds a native pointer while the key resolves to a 32-bit address, so the address
    // is converted before the comparison.
    EXPECT_EQ(self->tracks[2].function,
              ADDR32_ToPtrAs<AI_Function>(AI_ResolveKey(type::Function, AttachmentHolder::kCreateOwnedKey)));
    EXPECT_EQ(AI_Obj_TestExtendedBits(holder, 0x4000), 0);
}

TEST_F(AttachmentHolderTest, ShowingCoversItsObjectsAndItsRemovalDestroysTheOwnedOnes)
{
    // Init has to come before the slots are filled, because it empties the owned ones.
    AI_RaiseEvent(holder, kEventInit);
    OBJ_GameObject* held = Plain();
    SetAt(self, ArrayOf<ObjRef>(AttachmentHolder::kVars, "mao_Held"), 1, RefOf(held));
    // This object carries an owner variable to be cleared, the second is given none, and slots 0
    // and 4 leave a gap, so the removal has to pass over empty slots.
    OBJ_GameObject* first = Actor(kOwnedModel, false);
    setVar<ObjRef>(first, "mo_Owner", RefOf(holder));
    OBJ_GameObject* second = Plain();
    SetAt(self, kOwned, 0, RefOf(first));
    SetAt(self, kOwned, 4, RefOf(second));
    // With 0 the call hides held and owned objects alike; with 1 it shows them and the holder,
    // which init had hidden.
    AttachmentHolder::fn_Show(RefOf(holder), 0);
    EXPECT_TRUE(Hidden(held));
    EXPECT_TRUE(Hidden(second));
    AttachmentHolder::fn_Show(RefOf(holder), 1);
    EXPECT_FALSE(Hidden(holder));
    EXPECT_FALSE(Hidden(held));
    EXPECT_FALSE(Hidden(first));

    AI_RaiseEvent(holder, kEventRemoval);
    EXPECT_TRUE(AI_Obj_WasDestroyed(first));
    EXPECT_TRUE(AI_Obj_WasDestroyed(second));
    EXPECT_FALSE(AI_Obj_WasDestroyed(held)) << "the held objects are not its own";
    EXPECT_EQ(var<ObjRef>(first, "mo_Owner"), kNoObject) << "released before it went";
    EXPECT_EQ(GetAt(self, kOwned, 0), kNoObject);
    EXPECT_EQ(GetAt(self, kOwned, 4), kNoObject);
    // Comes last because the checks above still ask about the destroyed objects.
    AI_Obj_ClearDestroyedList();
}

} // namespace attachmentholder_test
