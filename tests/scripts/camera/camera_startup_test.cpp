// The camera's start-up procedures whose rules pin values: the collision kinds on the second zone mask
// and the timers that a reset drops.
#include "engine/ai/natives/aicolzones.h"
#include "scripts/camera/camera_startup.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_startup_test
{
class CameraStartupTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {});
    }
};

// A start of 0 shows the bits a kind sets and a start of 0xFFFF those it clears: kind 1 sets
// 0x1464 and clears 0x020A. Kind 4 sets 0x166F and kind 5 clears the same bits. Kinds 0 and 6
// change nothing.
TEST_F(CameraStartupTest, EachCollisionKindChangesTheSecondMaskInItsOrder)
{
    const struct
    {
        std::int32_t kind;
        std::int32_t before;
        std::int32_t after;
    } cases[] = {
        {1, 0x0000, 0x1464}, {1, 0xFFFF, 0xFDF5}, {2, 0x0000, 0x166E}, {3, 0xFFFF, 0xFFD7},
        {4, 0x0000, 0x166F}, {5, 0xFFFF, 0xE990}, {6, 0x1234, 0x1234}, {0, 0x1234, 0x1234},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.kind);
        for (OBJ_GameObject* object : {camera, inner, outer})
        {
            AI_Col_SetZoneMaskB(object, c.before);
        }
        // Naming the camera itself as the object carries the change on to both spheres, so all
        // three masks must match.
        Camera::fn_Setup_CollisionMasks(Ref(camera), Ref(camera), c.kind, 1);
        for (OBJ_GameObject* object : {camera, inner, outer})
        {
            EXPECT_EQ(AI_Col_GetZoneMaskB(object), c.after);
        }
        // A sphere's own kind reaches no companion.
        AI_Col_SetZoneMaskB(inner, c.before);
        AI_Col_SetZoneMaskB(outer, c.before);
        Camera::fn_Setup_CollisionMasks(Ref(camera), Ref(inner), c.kind, 1);
        EXPECT_EQ(AI_Col_GetZoneMaskB(inner), c.after);
        EXPECT_EQ(AI_Col_GetZoneMaskB(outer), c.before);
    }
}

// With a play time of 10, starts of 10 and 12 become -1, the mark of a timer that is not running,
// while 9.5 and 0 lie in the past and are kept.
TEST_F(CameraStartupTest, AResetDropsTheTimersThatStartNowOrLater)
{
    const struct
    {
        float start;
        float after;
    } cases[] = {{10.0f, -1.0f}, {12.0f, -1.0f}, {9.5f, 9.5f}, {0.0f, 0.0f}, {-1.0f, -1.0f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.start);
        setVar<float>(camera, "mf_PlayTime", 10.0f);
        for (const char* timer : {"mf_JumpStartTime", "mf_HangStartTime", "mf_ZoneSwitchTime", "mf_AltStartTime"})
        {
            setVar<float>(camera, timer, c.start);
        }
        // The idle timer follows another rule: it is dropped although its start of 3 is well
        // before the play time, so it must stay out of the list of timers above.
        setVar<float>(camera, "mf_IdleStartTime", 3.0f);
        Camera::fn_ResetTimers(Ref(camera));
        for (const char* timer : {"mf_JumpStartTime", "mf_HangStartTime", "mf_ZoneSwitchTime", "mf_AltStartTime"})
        {
            EXPECT_FLOAT_EQ(var<float>(camera, timer), c.after) << timer;
        }
        EXPECT_FLOAT_EQ(var<float>(camera, "mf_IdleStartTime"), -1.0f);
    }
}

} // namespace camera_startup_test
