// The rules of the zone selection that pin a choice: equal priorities, priorities of -1 or less, the
// history's choice after the camera was driven, and a switch time of 0 that disables the holds.
#include "engine/world/hierarchy.h"
#include "scripts/camera/camera_modes.h"
#include "scripts/camera/camera_selection.h"
#include "scripts/camera/camera_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace camera_selection_test
{
class CameraSelectionTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kAtA, {});
        Frames(10);
        ASSERT_EQ(var<ObjRef>(camera, "mo_CurrentZone"), Ref(zoneA));
    }
    void List(std::initializer_list<OBJ_GameObject*> zones)
    {
        Camera::fn_TargetZ_ClearZones(Ref(camera));
        std::int32_t slot = 0;
        for (OBJ_GameObject* zone : zones)
        {
            // Listed as they are, the current zone too.
            SetAt(AI_InstanceOfObject(camera), Camera::mao_TargetZ_Zones, slot++, Ref(zone));
        }
    }
};

TEST_F(CameraSelectionTest, TheFirstOfEqualPrioritiesWinsAndMinusOneNeverDoes)
{
    const MATH_Vector overlapping{0.5f, 0.0f, 0.0f};
    OBJ_SetMatrixTranslation(zoneB, &overlapping);
    const struct
    {
        std::int32_t priorityA, priorityB;
        bool bFirst;
        OBJ_GameObject* winner;
    } cases[] = {
        {1, 1, false, zoneA},     {1, 1, true, zoneB},   {1, 2, false, zoneB},
        {-1, -1, false, nullptr}, {-1, 0, false, zoneB}, {-5, -2, true, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.priorityA << " " << c.priorityB << (c.bFirst ? " B first" : ""));
        setVar<std::int32_t>(zoneA, "mi_Priority", c.priorityA);
        setVar<std::int32_t>(zoneB, "mi_Priority", c.priorityB);
        if (c.bFirst)
        {
            List({zoneB, zoneA});
        }
        else
        {
            List({zoneA, zoneB});
        }
        ObjRef chosen = 7;
        Camera::fno_ChooseTargetZone(Ref(camera), &chosen, 0);
        EXPECT_EQ(chosen, c.winner ? Ref(c.winner) : kNoObject);
    }
    // A listed zone of the current zone's priority does not replace it.
    setVar<std::int32_t>(zoneA, "mi_Priority", 1);
    setVar<std::int32_t>(zoneB, "mi_Priority", 1);
    List({zoneB});
    ObjRef higher = 7;
    Camera::fno_GetHigherPriorityZone(Ref(camera), &higher, 1);
    EXPECT_EQ(higher, kNoObject);
    Frames(5);
    EXPECT_EQ(var<ObjRef>(camera, "mo_CurrentZone"), Ref(zoneA));
}

// After the camera was driven every listed zone counts, and the one with the newest history entry wins.
TEST_F(CameraSelectionTest, AfterTheCameraWasDrivenTheNewestHistoryEntryWins)
{
    setVar<std::int32_t>(camera, "mb_ExternallyDriven", 1);
    const struct
    {
        std::initializer_list<OBJ_GameObject*> listed;
        OBJ_GameObject* winner;
    } cases[] = {
        {{zoneB, zoneD}, zoneD},
        {{zoneB}, zoneA},
    };
    for (const auto& c : cases)
    {
        List(c.listed);
        ObjRef chosen = 7;
        Camera::fno_ChooseTargetZone(Ref(camera), &chosen, 1);
        EXPECT_EQ(chosen, Ref(c.winner)) << "D is in the history, B is not; else the active current zone";
    }
}

// A switch time of 0 disables both holds: the camera leaves A at once for B.
TEST_F(CameraSelectionTest, ASwitchTimeOfZeroDisablesTheHold)
{
    const struct
    {
        bool zeroSwitchTime;
        OBJ_GameObject* current;
    } cases[] = {{false, zoneA}, {true, zoneB}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.zeroSwitchTime);
        MoveActor(kAtA);
        Camera::fn_SetCurrentZone(Ref(camera), Ref(zoneA));
        setVar<float>(zoneA, "mf_HoldTime", 100.0f);
        setVar<float>(camera, "mf_ZoneSwitchTime", c.zeroSwitchTime ? 0.0f : var<float>(camera, "mf_PlayTime"));
        MoveActor(kAtB);
        Frames(3);
        EXPECT_EQ(var<ObjRef>(camera, "mo_CurrentZone"), Ref(c.current));
    }
}

} // namespace camera_selection_test
