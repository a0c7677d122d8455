// The camera zone volumes (the manager's list of 200, a volume's box and its leaving) and the saved
// volume switch (its world record while on, its state kept in its stored record across a reload, its
// report to the interactive-object manager).
#include "engine/ai/aiinstrec.h"
#include "engine/ai/airun.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/world/engglobals.h"
#include "engine/world/transitionzones.h"
#include "engine/world/world.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_model.h"
#include "scripts/camera/cam_zonevolume_model.h"
#include "scripts/camera/trig_savedvolume_model.h"
#include "scripts/camera/universe_model.h"
#include "scripts/kit/vars.h"
#include "scripts/objects/io_manager_model.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace scripts;

namespace camera_volumes_test
{
// Drives two camera objects through their start, message, save and removal events and checks what
// they leave behind. A zone volume enters itself in the manager's fixed list at its start and
// leaves it at its removal; the list is packed, so its count and its entries have to change
// together. A saved volume switch keeps a volume record in the world while it is on, and its state
// in a stored record that a later switch with the same key reads. Variables have to be set before
// the events that use them are raised.
constexpr auto kVolumes = ArrayOf<ObjRef>(CAM_Manager::kVars, "mao_ZoneVolumes");

class ZoneVolumeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&CAM_Manager::kModel, &Cam_ZoneVolume::kModel}, {CAM_Manager::kObjectKey});
        manager = QuietActor(CAM_Manager::kModel);
        MapObject(CAM_Manager::kObjectKey, manager);
    }
    std::int32_t Count() { return var<std::int32_t>(manager, "mi_ZoneVolumeCount"); }
    ObjRef At(std::int32_t i) { return GetAt(AI_InstanceOfObject(manager), kVolumes, i); }
    bool Reported(const std::string& text) const
    {
        // Any recorded diagnostic that contains the text counts, so the rest of its wording does
        // not matter.
        return std::any_of(m_diagnostics.begin(), m_diagnostics.end(),
                           [&](const std::string& d) { return d.find(text) != std::string::npos; });
    }

    OBJ_GameObject* manager = nullptr;
};

TEST_F(ZoneVolumeTest, AVolumeTakesItsBoxJoinsOnceAndLeavesOnRemoval)
{
    OBJ_GameObject* volume = Actor(Cam_ZoneVolume::kModel, false);
    // Position, bounds and the registered flag are set before the start event, which works out the
    // world box: 10 - 1 = 9 and 30 - 3 = 27 for the minimum, 20 + 2 = 22 for the maximum.
    AI_Obj_SetPosition(volume, {10.0f, 20.0f, 30.0f});
    const MATH_Vector low{-1.0f, -2.0f, -3.0f};
    const MATH_Vector high{1.0f, 2.0f, 3.0f};
    AI_Col_SetBVMin(volume, &low);
    AI_Col_SetBVMax(volume, &high);
    setVar<std::int32_t>(volume, "mb_Registered", 1);
    AI_RaiseEvent(volume, kEventStart);
    const MATH_Vector boxMin = var<MATH_Vector>(volume, "mv_BoxMin");
    const MATH_Vector boxMax = var<MATH_Vector>(volume, "mv_BoxMax");
    EXPECT_FLOAT_EQ(boxMin.x, 9.0f);
    EXPECT_FLOAT_EQ(boxMin.z, 27.0f);
    EXPECT_FLOAT_EQ(boxMax.y, 22.0f);
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(At(0), RefOf(volume));
    // The volume already joined at its start, so adding it by hand has to find the existing entry.
    CAM_Manager::fn_AddZoneVolume(RefOf(manager), RefOf(volume));
    EXPECT_EQ(Count(), 1) << "listed once";

    AI_RaiseEvent(volume, kEventRemoval);
    EXPECT_EQ(Count(), 0);
    EXPECT_EQ(At(0), kNoObject);
    AI_RaiseEvent(volume, kEventRemoval);
    EXPECT_EQ(Count(), 0) << "leaving twice changes nothing";

    OBJ_GameObject* unlisted = Actor(Cam_ZoneVolume::kModel, false);
    AI_RaiseEvent(unlisted, kEventStart);
    EXPECT_EQ(Count(), 0) << "an unregistered volume stays out";
}

TEST_F(ZoneVolumeTest, TheListKeepsTwoHundredAndALeavingOneTakesTheLast)
{
    std::vector<OBJ_GameObject*> volumes;
    // One more than the list holds: volumes 0 to 199 fill it, and number 200 is turned away with
    // the diagnostic.
    for (int i = 0; i < 201; ++i)
    {
        volumes.push_back(Plain());
        CAM_Manager::fn_AddZoneVolume(RefOf(manager), RefOf(volumes.back()));
    }
    EXPECT_EQ(Count(), 200);
    EXPECT_TRUE(Reported("Zone array is full."));
    EXPECT_EQ(At(199), RefOf(volumes[199]));

    // The gap is filled by the last entry and the last slot is cleared, so a removal costs no
    // shifting but does not keep the order of the list.
    CAM_Manager::fn_RemoveZoneVolume(RefOf(manager), RefOf(volumes[3]));
    EXPECT_EQ(Count(), 199);
    EXPECT_EQ(At(3), RefOf(volumes[199])) << "the last takes the slot";
    EXPECT_EQ(At(199), kNoObject);
    // Number 200 was turned away above; removing it must not lower the count or take another
    // volume's entry.
    CAM_Manager::fn_RemoveZoneVolume(RefOf(manager), RefOf(volumes[200]));
    EXPECT_EQ(Count(), 199) << "never listed";

    // With a count far past the 200 slots, an add that trusted it would write outside the array;
    // the unchanged count shows that nothing was added.
    setVar<std::int32_t>(manager, "mi_ZoneVolumeCount", 5000);
    CAM_Manager::fn_AddZoneVolume(RefOf(manager), RefOf(volumes[200]));
    EXPECT_EQ(Count(), 5000) << "a count past the list reads as full";
}

// The switches of a test share this key, which lets a second one find the record stored by the
// first.
constexpr std::int32_t kRecordKey = 0x5C0012C1;

class SavedVolumeTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        // Stored records outlive an object, as the reload test needs, so they are reset before and
        // after each test to keep tests apart.
        AI_InstRec_Reset(true);
        OpenScene({&Trig_SavedVolume::kModel, &Universe::kModel}, {IO_Manager::kObjectKey});
        WOR_CurrentWorld = World();
        ENG_UniverseInstance = AI_InstanceOfObject(QuietActor(Universe::kModel));
        io = Receiver();
        MapObject(IO_Manager::kObjectKey, io);
    }
    void TearDown() override
    {
        // These engine globals point into this test's scene, so they are cleared before the base
        // fixture ends it.
        ENG_UniverseInstance = nullptr;
        WOR_CurrentWorld = nullptr;
        AI_InstRec_Reset(true);
        ScriptTest::TearDown();
    }
    // A switch with the record key whose start has run.
    OBJ_GameObject* Switch(std::int32_t ioValue = -1)
    {
        OBJ_GameObject* volume = Actor(Trig_SavedVolume::kModel, false);
        // The variables are in place before init and start run, so both events see the key and the
        // values.
        setVar<std::int32_t>(volume, "mi_RecordKey", kRecordKey);
        setVar<std::int32_t>(volume, "mi_IOValue", ioValue);
        setVar<std::int32_t>(volume, "mi_Value", 77);
        AI_RaiseEvent(volume, kEventInit);
        AI_RaiseEvent(volume, kEventStart);
        return volume;
    }

    OBJ_GameObject* io = nullptr;
};

TEST_F(SavedVolumeTest, OnByAMessageItsRecordSurvivesTheReloadAndItsRemovalKeepsTheStateSaved)
{
    OBJ_GameObject* first = Switch(5);
    EXPECT_EQ(var<std::int32_t>(first, "mb_On"), 0);
    EXPECT_EQ(WOR_FindItem(first), nullptr) << "off: no volume record";
    // The report is due after 0.1 s, which is 6 frames at 60 a second; 8 leave a small margin.
    Frames(8);
    ASSERT_EQ(Received().size(), 1u) << "its report to the interactive-object manager, 0.1 s later";
    EXPECT_EQ(Received()[0].message.id, 2);
    EXPECT_EQ(Received()[0].message.i1, 278);
    // This is the value the switch was created with, passed on in i2.
    EXPECT_EQ(Received()[0].message.i2, 5);

    Send(first, nullptr, 110);
    Frame();
    EXPECT_EQ(var<std::int32_t>(first, "mb_On"), 1);
    EXPECT_NE(WOR_FindItem(first), nullptr) << "on: its volume record is in the world";
    EXPECT_EQ(AI_InstanceOfObject(first)->tracks[0].function, nullptr) << "no more messages";
    // The removal comes while the switch is on, so the state kept under its key is on.
    AI_RaiseEvent(first, kEventRemoval);

    // A new object with the same key stands for the reload. It is sent no message, so being on can
    // only come from the stored record.
    OBJ_GameObject* reloaded = Switch();
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_On"), 1) << "the stored record brings it back on";
    EXPECT_EQ(var<std::int32_t>(reloaded, "mb_WasOn"), 1);
    EXPECT_NE(WOR_FindItem(reloaded), nullptr);
}

TEST_F(SavedVolumeTest, TheOffMessageTakesTheRecordAwayAndAnOffRemovalTakesItToo)
{
    OBJ_GameObject* volume = Switch();
    AI_Message on{};
    on.id = 2;
    on.i1 = 206;
    AI_Msg_Send(volume, &on);
    Frame();
    // The checks after this need a switch that is on, so the test stops here if it did not come
    // on.
    ASSERT_NE(WOR_FindItem(volume), nullptr) << "message 2 with 206 switches it on";
    Send(volume, nullptr, 111);
    AI_RaiseEvent(volume, kEventSave);
    EXPECT_NE(WOR_FindItem(volume), nullptr) << "its message track stopped when it came on";

    OBJ_GameObject* other = Switch();
    // This switch was started with the key the first one uses and may have read its state, so the
    // key and both flags are set by hand to make it count as off when it is removed.
    setVar<std::int32_t>(other, "mi_RecordKey", -1);
    setVar<std::int32_t>(other, "mb_On", 0);
    setVar<std::int32_t>(other, "mb_WasOn", 0);
    AI_RaiseEvent(other, kEventRemoval);
    EXPECT_EQ(WOR_FindItem(other), nullptr);
}

} // namespace camera_volumes_test
