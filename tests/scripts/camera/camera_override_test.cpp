// The override object's placement reaches the camera through its model's row: the five values where
// that model keeps them, the angle brought into range and written back; an object of no listed model
// imposes nothing.
#include "scripts/camera/camera_override.h"

#include "scripts/kit/vars.h"
#include "tests/support/fighter_models.h"
#include "tests/support/script_fixture.h"
#include "tests/support/vector_expect.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_override_test
{
// A carrier that keeps the five values in an order of its own, after a word of something else.
constexpr VarRow kCarrierVars[] = {
    {"mi_Other", type::Int, 0},
    {"mv_Override_Axis", type::Vector, 4},
    {"mf_Override_Angle", type::Float, 16},
    {"mf_Override_Distance", type::Float, 20},
    {"mb_Override_AngleFree", type::Int, 24},
    {"mb_Override_UsePlacement", type::Int, 28},
};
// The block size follows from the rows: the last word starts at 28 and takes 4 bytes, which makes
// 32.
constexpr ModelDescription kCarrier{.name = "OverrideCarrier",
                                    .key = kOwnKeyFirst + 0xC1,
                                    .variablesKey = kOwnVariablesFirst + 0xC1,
                                    .blockSize = 32,
                                    .vars = kCarrierVars,
                                    .keys = {},
                                    .data = {}};
// The variables are looked up by name in the rows above, so moving a row moves its offset here
// too; the distance, for example, comes out at 20.
constexpr Camera::OverrideVariables kCarrierOverride{
    .usesPlacement = VarOf<std::int32_t>(kCarrierVars, "mb_Override_UsePlacement"),
    .angleFree = VarOf<std::int32_t>(kCarrierVars, "mb_Override_AngleFree"),
    .distance = VarOf<float>(kCarrierVars, "mf_Override_Distance"),
    .angle = VarOf<float>(kCarrierVars, "mf_Override_Angle"),
    .axis = VarOf<MATH_Vector>(kCarrierVars, "mv_Override_Axis")};
// Ties the carrier's model key to its variables; the getters depend on this row to find the
// values.
constexpr DispatchRow<const Camera::OverrideVariables*> kCarrierRows[] = {{kCarrier.key, &kCarrierOverride}};

// Starts at -1 throughout, so that a getter that leaves its output alone is not taken for one that
// answers 0.
struct Placement
{
    std::int32_t uses = -1;
    std::int32_t angleFree = -1;
    float distance = -1.0f;
    float angle = -1.0f;
    MATH_Vector axis{-1.0f, -1.0f, -1.0f};
};

// Calls the five getters as the camera would, by object reference. The angle getter may also write
// to the object, so reading is not free of side effects.
Placement Read(OBJ_GameObject* object)
{
    Placement p;
    const ObjRef ref = RefOf(object);
    Camera::fnb_Override_UsesPlacement(ref, &p.uses);
    Camera::fnb_Override_AngleFree(ref, &p.angleFree);
    Camera::fnf_Override_GetDistance(ref, &p.distance);
    Camera::fnf_Override_GetAngle(ref, &p.angle);
    Camera::fnv_Override_GetAxis(ref, &p.axis);
    return p;
}

class CameraOverrideTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&kCarrier, &fighter_models::kStranger});
    }
    // As a member it is built before SetUp runs, so the carrier's row is in place by the time the
    // scene opens. The stranger gets no row.
    TestRows<Camera::OverrideTable> rows{Camera::OverrideModels(), kCarrierRows};
};

TEST_F(CameraOverrideTest, TheCarriersModelSaysWhereItsPlacementLies)
{
    OBJ_GameObject* carrier = Actor(kCarrier, false);
    AI_Instance* self = AI_InstanceOfObject(carrier);
    // Writes through the same variables the row points to, with a different value for each float,
    // so that a mixed-up offset shows.
    Set(self, kCarrierOverride.usesPlacement, 1);
    Set(self, kCarrierOverride.angleFree, 1);
    Set(self, kCarrierOverride.distance, 7.5f);
    Set(self, kCarrierOverride.angle, 30.0f);
    Set(self, kCarrierOverride.axis, MATH_Vector{0.0f, 1.0f, 0.0f});
    const Placement p = Read(carrier);
    EXPECT_EQ(p.uses, 1);
    EXPECT_EQ(p.angleFree, 1);
    EXPECT_FLOAT_EQ(p.distance, 7.5f);
    EXPECT_FLOAT_EQ(p.angle, 30.0f);
    ExpectVectorEq(p.axis, (MATH_Vector{0.0f, 1.0f, 0.0f}));

    // Whole turns are taken off or added: 540 - 360 = 180, -190 + 360 = 170, -540 + 360 = -180.
    // Both ends of the range stay as they are, 180 and -180. The float nearest 1e30 leaves 120
    // when divided by 360; taking off 360 at a time would never change a number that large, so a
    // true remainder is needed.
    const struct
    {
        float angle, expected;
    } angles[] = {{540.0f, 180.0f}, {-190.0f, 170.0f}, {-540.0f, -180.0f}, {1e30f, 120.0f}};
    for (const auto& c : angles)
    {
        SCOPED_TRACE(c.angle);
        // The count is compared before and after, so diagnostics from earlier steps do not matter.
        const int before = static_cast<int>(m_diagnostics.size());
        Set(self, kCarrierOverride.angle, c.angle);
        float angle = 0.0f;
        Camera::fnf_Override_GetAngle(RefOf(carrier), &angle);
        EXPECT_FLOAT_EQ(angle, c.expected);
        EXPECT_FLOAT_EQ(Get(self, kCarrierOverride.angle), c.expected) << "written back";
        EXPECT_EQ(static_cast<int>(m_diagnostics.size()), before) << "the override's angle is not reported";
    }
}

TEST_F(CameraOverrideTest, AnObjectOfNoListedModelImposesNothing)
{
    OBJ_GameObject* stranger = Actor(fighter_models::kStranger, false);
    AI_Instance* self = AI_InstanceOfObject(stranger);
    // Puts a 1 into the first word of the stranger's block, to be found untouched at the end.
    Set(self, Var<std::int32_t>{0}, 1);
    // Three ways to have no row: a model that is not listed, a plain object and no object at all.
    // The cast gives the null the same type as the others, without which the list's type could not
    // be deduced.
    for (OBJ_GameObject* object : {stranger, Plain(), static_cast<OBJ_GameObject*>(nullptr)})
    {
        const Placement p = Read(object);
        // Zeros in place of the -1 defaults show that the getters write their outputs even when
        // they find no row.
        EXPECT_EQ(p.uses, 0);
        EXPECT_EQ(p.angleFree, 0);
        EXPECT_FLOAT_EQ(p.distance, 0.0f);
        EXPECT_FLOAT_EQ(p.angle, 0.0f);
        ExpectVectorEq(p.axis, (MATH_Vector{}));
    }
    EXPECT_EQ(Get(self, Var<std::int32_t>{0}), 1) << "nothing written into another model's block";
}
} // namespace camera_override_test
