// A camera zone's messages in the camera scene: registration on and off, deactivation and reactivation,
// the end of a cinematic emptying the queue, and a placement message switching it off.
#include "engine/ai/aimessages.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/kit/vars.h"
#include "tests/support/camera_scene.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace cam_zone_test
{
// Sends messages to the zones of a running scene and watches two things that change separately:
// the zone's own active flag and its place in the manager's row 0. A message is only queued when
// sent, so a frame has to run before its effect can be checked.
class CamZoneTest : public CameraScene
{
protected:
    void SetUp() override
    {
        CameraScene::SetUp();
        LoadCameraScene(kOutside, {});
        // The type check hands track 0 to the message handler, which runs from the next frame.
        Frame();
    }
    void SendZone(OBJ_GameObject* zone, std::int32_t id, std::int32_t parameter = 0)
    {
        AI_Message m;
        AI_Msg_Reset(&m);
        m.id = id;
        m.i1 = parameter;
        AI_Msg_Send(zone, &m);
    }
    // Copies the slots up to the row's count, in slot order, so the comparisons cover order and
    // duplicates too.
    std::vector<ObjRef> Row0()
    {
        AI_Instance* self = AI_InstanceOfObject(manager);
        std::vector<ObjRef> zones;
        const std::int32_t count = GetAt(self, CAM_Manager::mai_ZoneCount, 0);
        for (std::int32_t i = 0; i < count; ++i)
        {
            zones.push_back(GetAt(self, CAM_Manager::mao_Zones, {i, 0}));
        }
        return zones;
    }
    std::int32_t Active(OBJ_GameObject* zone) { return var<std::int32_t>(zone, "mb_Active"); }
};

TEST_F(CamZoneTest, MessagesSwitchTheRegistration)
{
    const std::vector<ObjRef> all{Ref(zoneD), Ref(zoneA), Ref(zoneB)};
    ASSERT_EQ(Row0(), all);

    SendZone(zoneA, 111);
    Frame();
    EXPECT_EQ(Active(zoneA), 0);
    EXPECT_EQ(Row0(), all) << "111 leaves the zone in the table";
    // A second 111 reaches a zone already off and must change nothing; 110 is sent twice below for
    // the same reason.
    SendZone(zoneA, 111);
    Frame();
    EXPECT_EQ(Active(zoneA), 0);

    SendZone(zoneA, 110);
    Frame();
    SendZone(zoneA, 110);
    Frame();
    EXPECT_EQ(Active(zoneA), 1);
    EXPECT_EQ(Row0(), all) << "registered once";

    // Message 7 with 5 takes A out of slot 1 and the last zone, B, moves into the gap. With 6 A
    // registers again and is appended, which leaves the order D, B, A.
    SendZone(zoneA, 7, 5);
    Frame();
    EXPECT_EQ(Row0(), (std::vector<ObjRef>{Ref(zoneD), Ref(zoneB)}));
    EXPECT_EQ(var<std::int32_t>(zoneA, "mi_ActivationState"), 5);
    SendZone(zoneA, 7, 6);
    Frame();
    EXPECT_EQ(Row0(), (std::vector<ObjRef>{Ref(zoneD), Ref(zoneB), Ref(zoneA)})) << "back at the end of its row";
    EXPECT_EQ(var<std::int32_t>(zoneA, "mi_ActivationState"), 6);

    SendZone(zoneB, 7, 6);
    Frame();
    EXPECT_EQ(var<std::int32_t>(zoneB, "mi_ActivationState"), 6);
    EXPECT_EQ(Row0(), (std::vector<ObjRef>{Ref(zoneD), Ref(zoneB), Ref(zoneA)})) << "7/6 alone registers nothing";

    // This message clears the zone's flag but leaves its slot in the table, as 111 does.
    SendZone(zoneB, 2, 206);
    Frame();
    EXPECT_EQ(Active(zoneB), 0);
    EXPECT_EQ(Row0().size(), 3u) << "the manager is not told";
}

TEST_F(CamZoneTest, TheEndOfACinematicDropsTheOlderMessages)
{
    // Both messages wait in the queue for the same frame, the 111 in front. Had it been handled,
    // the flag would be 0.
    SendZone(zoneA, 111);
    SendZone(zoneA, 7, 3);
    Frame();
    EXPECT_EQ(Active(zoneA), 1) << "the 111 before the 7/3 is dropped";
    EXPECT_EQ(AI_Msg_GetCount(zoneA), 0u);
}

} // namespace cam_zone_test
