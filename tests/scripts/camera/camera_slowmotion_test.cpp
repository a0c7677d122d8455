/*
 * Checks how the camera gets, uses and gives back the slow motion, of which the combat manager
 * records a single owner. A request reads the camera's own switch and the manager's owner; a grant
 * makes the camera the owner and puts its scale into the engine's time scale, while a refusal
 * leaves both alone. The request tests use a small camera model with just the needed variables,
 * the ramp test the real one. The time scale is shared engine state, so the tests that change it
 * put it back to 1 at their end.
 */
#include "scripts/camera/camera_slowmotion.h"

#include "engine/ai/aiglobals.h"
#include "engine/ai/natives/aitime.h"
#include "scripts/camera/camera_model.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/enemies/coordination/combat_manager.h"
#include "scripts/enemies/coordination/combat_manager_vars.h"
#include "scripts/kit/diag.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

using namespace scripts;

namespace camera_slowmotion_test
{
// A camera block that reaches the slow-motion switch (byte 112) and time scale (byte 264).
constexpr VarRow kCameraVars[] = {
    {"mai_Before", type::Int, 0, Storage::PlainRun, 28},
    {"mb_SlowMo_Free", type::Int, 112},
    {"mai_Between", type::Int, 116, Storage::PlainRun, 37},
    {"mf_SlowMo_TimeScale", type::Float, 264},
};
// The block size follows from the rows: 28 ints fill bytes 0 to 111, the switch takes 112 to 115,
// 37 ints fill 116 to 263 and the time scale ends at 268. If one run changes, the later offsets
// and this size must change with it.
constexpr ModelDescription kCamera = {.name = "CameraStandIn",
                                      .key = kOwnKeyFirst + 0xE0,
                                      .variablesKey = kOwnVariablesFirst + 0xE0,
                                      .blockSize = 268,
                                      .vars = kCameraVars,
                                      .keys = {},
                                      .data = {}};

struct Report
{
    std::string text;
    std::vector<float> values;
};
// The context must be the vector given to Diag_SetObserver. Text and values are copied, so a
// report stays valid whatever happens to the caller's buffers, and a count of 0 gives an empty
// list.
void KeepReport(void* context, const char* text, const float* values, int count)
{
    static_cast<std::vector<Report>*>(context)->push_back({text, std::vector<float>(values, values + count)});
}

class CameraSlowMotionTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&Combat_Manager::kModel, &kCamera, &Camera::kModel}, {Combat_Manager::kObjectKey});
        OBJ_GameObject* managerObject = Actor(Combat_Manager::kModel, false);
        manager = RefOf(managerObject);
        // The manager is mapped to its object key so that script code looking it up by that key
        // reaches the object whose owner the tests set.
        MapObject(Combat_Manager::kObjectKey, managerObject);
        camera = Actor(kCamera, false);
        setVar<float>(camera, "mf_SlowMo_TimeScale", 0.25f);
        Diag_SetObserver(KeepReport, &reports);
    }
    void TearDown() override { ScriptTest::TearDown(); }
    ObjRef Owner()
    {
        // The 7 keeps a call that writes nothing from passing as "no owner".
        ObjRef owner = 7;
        Combat_Manager::fno_SlowMotion_GetOwner(manager, &owner);
        return owner;
    }
    ObjRef manager = kNoObject;
    OBJ_GameObject* camera = nullptr;
    std::vector<Report> reports;
};

// Asking again as the owner is granted like a first request. With the switch on, the answer is 0
// even though nobody owns the slow motion, and the camera does not become the owner.
TEST_F(CameraSlowMotionTest, TheCameraTakesTheSlowMotionUnlessItIsFreeOrOwned)
{
    const ObjRef other = RefOf(Plain());
    struct Case
    {
        const char* name;
        std::int32_t free;
        ObjRef owner;
        std::int32_t out;
        bool applied;
    };
    const Case cases[] = {
        {"no owner", 0, kNoObject, 1, true},
        {"the camera owns it already", 0, RefOf(camera), 1, true},
        {"the slow motion is free", 1, kNoObject, 0, false},
        {"another object owns it", 0, other, 0, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Set(InstanceOf(manager), Combat_Manager::mo_SlowMotionOwner, c.owner);
        setVar<std::int32_t>(camera, "mb_SlowMo_Free", c.free);
        // A granted case leaves the scale at 0.25, so each case starts again from 1; otherwise a
        // refusal after a grant would seem to have applied the scale.
        AI_Time_SetTimeScale(1.0f);
        std::int32_t out = -7;
        Camera::fni_SlowMotion_Request(RefOf(camera), &out);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(Owner(), c.applied ? RefOf(camera) : c.owner);
        EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), c.applied ? 0.25f : 1.0f) << "the camera's scale, once granted";
    }
    AI_Time_SetTimeScale(1.0f);
}

// The refusal names the requester after its first text and the owner after its second.
TEST_F(CameraSlowMotionTest, ARefusalReportsTheRequesterAndTheOwner)
{
    const ObjRef owner = RefOf(Plain());
    Set(InstanceOf(manager), Combat_Manager::mo_SlowMotionOwner, owner);
    std::int32_t out = -7;
    Camera::fni_SlowMotion_Request(RefOf(camera), &out);
    EXPECT_EQ(out, 0);
    // One refusal arrives as three reports, and a value belongs to the text it came with. The
    // object references travel as floats, so the expected ones are converted in the same way.
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].text, "fni_SlowMotion_Toggle :  ");
    EXPECT_EQ(reports[0].values, std::vector<float>{static_cast<float>(RefOf(camera))});
    EXPECT_EQ(reports[1].text, " can't gain access to Slow Motion cause ");
    EXPECT_EQ(reports[1].values, std::vector<float>{static_cast<float>(owner)});
    EXPECT_EQ(reports[2].text, " already owns it");
    EXPECT_TRUE(reports[2].values.empty());
}

// The camera applies only scales in (0, 1] and only while it owns the slow motion; its ramp raises the
// scale at its rate, never lowers it, and frees the slow motion at 1.
TEST_F(CameraSlowMotionTest, TheRampBringsTheScaleBackToOneWithoutEverLoweringIt)
{
    // The ramp needs its flag, its rate and the real frame time, which the four rows of kCamera do
    // not have.
    OBJ_GameObject* real = Actor(Camera::kModel, false);
    const ObjRef cam = RefOf(real);
    AI_Instance* self = AI_InstanceOfObject(real);
    Set(InstanceOf(manager), Combat_Manager::mo_SlowMotionOwner, cam);
    for (const float scale : {0.0f, 1.5f, -0.5f})
    {
        // The starting 0.5 differs from every scale tried, so a wrongly applied one would show.
        // The range leaves out 0 but includes 1, which is applied next.
        AI_Time_SetTimeScale(0.5f);
        Camera::fn_SlowMotion_ApplyTimeScale(cam, scale);
        EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 0.5f) << scale;
    }
    Camera::fn_SlowMotion_ApplyTimeScale(cam, 1.0f);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f);
    Set(InstanceOf(manager), Combat_Manager::mo_SlowMotionOwner, RefOf(Plain()));
    // This 0.5 is within the range, so only the foreign owner can be why the scale stays at 1.
    Camera::fn_SlowMotion_ApplyTimeScale(cam, 0.5f);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 1.0f) << "another owner";

    // The ownership has to come back first, because the ramp's scale reaches the engine only while
    // the camera owns the slow motion.
    Set(InstanceOf(manager), Combat_Manager::mo_SlowMotionOwner, cam);
    Set(self, Camera::mb_SlowMo_Ramping, 1);
    Set(self, Camera::mb_SlowMo_Free, 0);
    Set(self, Camera::mf_SlowMo_TimeScale, 0.4f);
    Set(self, Camera::mf_RealFrameTime, 0.1f);
    Set(self, Camera::mf_SlowMo_RampRate, 0.0f);
    std::int32_t over = -1;
    Camera::fn_SlowMotion_RampStep(cam, &over);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_SlowMo_TimeScale), 0.4f) << "a rate of 0 keeps the scale";
    // A rate of -1 would take 0.1 off in one step and give 0.3; the scale stays at 0.4 and the
    // ramp is not over.
    Set(self, Camera::mf_SlowMo_RampRate, -1.0f);
    Camera::fn_SlowMotion_RampStep(cam, &over);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_SlowMo_TimeScale), 0.4f) << "never lower";
    EXPECT_EQ(over, 0);
    // A step adds the rate times the real frame time, 3 x 0.1, so 0.4 becomes 0.7 and the next
    // step reaches 1.
    Set(self, Camera::mf_SlowMo_RampRate, 3.0f);
    Camera::fn_SlowMotion_RampStep(cam, &over);
    EXPECT_FLOAT_EQ(Get(self, Camera::mf_SlowMo_TimeScale), 0.7f);
    EXPECT_FLOAT_EQ(AI_Time_GetTimeScale(), 0.7f);
    Camera::fn_SlowMotion_RampStep(cam, &over);
    EXPECT_EQ(over, 1) << "at 1 the slow motion is over";
    AI_Time_SetTimeScale(1.0f);
}

} // namespace camera_slowmotion_test
