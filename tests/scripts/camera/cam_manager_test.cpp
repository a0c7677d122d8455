// The camera manager's registry and mode switch, procedure by procedure, on a manager and zones made by
// the test; the camera is a receiver that keeps the messages it is sent.
#include "engine/ai/airesolve.h"
#include "engine/ai/aiscript.h"
#include "engine/ai/natives/aiflow.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_manager.h"
#include "scripts/camera/cam_manager_vars.h"
#include "scripts/camera/cam_zone_vars.h"
#include "scripts/camera/camera_model.h"
#include "scripts/kit/vars.h"
#include "tests/support/script_fixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace scripts;

namespace cam_manager_test
{
// Builds a manager actor with emptied tables for each test and calls the manager's procedures on
// it directly, without running its script. A zone's usedAs value picks the row; registration
// appends the zone and, in a parallel table, its key, and raises that row's count. Selection,
// inserts, key look-up and removal then work on those tables, so the tests register zones first.
// Only the mode test needs a frame, because the camera has to take its message from the queue.
class CamManagerTest : public ScriptTest
{
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        OpenScene({&CAM_Manager::kModel, &Cam_Zone::kModel});
        manager = Actor(CAM_Manager::kModel, false);
        self = AI_InstanceOfObject(manager);
        // The tests count registrations from 0 and expect freed slots to hold no object and key
        // -1, so both tables are emptied before the first zone arrives.
        CAM_Manager::fn_ClearZones(Ref(manager));
    }
    ObjRef Ref(OBJ_GameObject* object) const { return RefOf(object); }
    // A zone of the row (usedAs 1 goes to row 0, 2 to row 1) with its key.
    ObjRef Zone(std::int32_t usedAs, std::int32_t key)
    {
        OBJ_GameObject* zone = Actor(Cam_Zone::kModel, false);
        setVar<std::int32_t>(zone, "mi_ZoneUsedAs", usedAs);
        setVar<std::int32_t>(zone, "mi_Key", key);
        return RefOf(zone);
    }
    // The slot comes first and the row second: At(3, 0) is the fourth slot of row 0.
    ObjRef At(std::int32_t slot, std::int32_t row) { return GetAt(self, CAM_Manager::mao_Zones, {slot, row}); }
    std::int32_t KeyAt(std::int32_t slot, std::int32_t row)
    {
        return GetAt(self, CAM_Manager::mai_ZoneKeys, {slot, row});
    }
    std::int32_t Count(std::int32_t row) { return GetAt(self, CAM_Manager::mai_ZoneCount, row); }
    int Diagnosed(const std::string& text) const
    {
        // Only a diagnostic equal to the whole text counts, blanks and dashes included, so part of
        // a message finds nothing.
        return static_cast<int>(std::count(m_diagnostics.begin(), m_diagnostics.end(), text));
    }

    OBJ_GameObject* manager = nullptr;
    AI_Instance* self = nullptr;
};

TEST_F(CamManagerTest, AZoneRegistersOnceAndAFullRowCountsItsOverflow)
{
    const ObjRef first = Zone(1, 100);
    CAM_Manager::fn_RegisterZone(Ref(manager), first);
    CAM_Manager::fn_RegisterZone(Ref(manager), first);
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(At(0, 0), first);
    EXPECT_EQ(KeyAt(0, 0), 100);
    // The first zone already holds slot 0, so 199 more, with keys 101 to 299, fill the row to
    // exactly 200.
    for (std::int32_t i = 1; i < 200; ++i)
    {
        CAM_Manager::fn_RegisterZone(Ref(manager), Zone(1, 100 + i));
    }
    ASSERT_EQ(Count(0), 200);
    // The 201st zone is turned away: the count stays at 200, the row's overflow counter goes to 1
    // and one diagnostic is given, while row 1 keeps its own zeros.
    const ObjRef extra = Zone(1, 999);
    CAM_Manager::fn_RegisterZone(Ref(manager), extra);
    EXPECT_EQ(Count(0), 200);
    EXPECT_EQ(GetAt(self, CAM_Manager::mai_ZoneOverflow, 0), 1);
    EXPECT_EQ(Diagnosed(" ----- OVERFLOW -----"), 1);
    EXPECT_EQ(Count(1), 0);
    EXPECT_EQ(GetAt(self, CAM_Manager::mai_ZoneOverflow, 1), 0);
}

TEST_F(CamManagerTest, RemovalMovesTheRowsLastZoneIntoTheFreedSlot)
{
    std::vector<ObjRef> zones;
    for (std::int32_t i = 0; i < 5; ++i)
    {
        zones.push_back(Zone(1, 10 + i));
        CAM_Manager::fn_RegisterZone(Ref(manager), zones.back());
    }
    // The zone about to be unregistered is also the one an insert would return to. That reference
    // has to be dropped even when the last argument, 0, keeps the zone in the table.
    setVar<ObjRef>(manager, "mo_ZoneBeforeInsert", zones[1]);
    CAM_Manager::fn_UnregisterZone(Ref(manager), zones[1], 0);
    EXPECT_EQ(Count(0), 5) << "without removal the table stays";
    EXPECT_EQ(var<ObjRef>(manager, "mo_ZoneBeforeInsert"), kNoObject);

    // Slot 3 of five is freed, so the zone of slot 4 moves there together with its key 14, and
    // slot 4 is reset. A key left behind would make look-ups by key return the wrong zone.
    CAM_Manager::fn_UnregisterZone(Ref(manager), zones[3], 1);
    EXPECT_EQ(Count(0), 4);
    EXPECT_EQ(At(3, 0), zones[4]);
    EXPECT_EQ(KeyAt(3, 0), 14);
    EXPECT_EQ(At(4, 0), kNoObject);
    EXPECT_EQ(KeyAt(4, 0), -1);

    // This zone now sits in slot 3, the last one in use, so removal just empties it and slot 2 is
    // untouched.
    CAM_Manager::fn_UnregisterZone(Ref(manager), zones[4], 1);
    EXPECT_EQ(Count(0), 3);
    EXPECT_EQ(At(3, 0), kNoObject);
    EXPECT_EQ(At(2, 0), zones[2]);
}

TEST_F(CamManagerTest, OnlyRowZeroZonesAreSelected)
{
    const ObjRef chosen = Zone(1, 1);
    const ObjRef alternate = Zone(2, 2);
    CAM_Manager::fn_RegisterZone(Ref(manager), chosen);
    CAM_Manager::fn_RegisterZone(Ref(manager), alternate);
    // The alternate lies in slot 0 of row 1; the refusal shows that its slot number there is not
    // taken for an index into row 0.
    CAM_Manager::fn_SetSelectedZone(Ref(manager), alternate);
    EXPECT_EQ(Diagnosed("CAM_Manager: fn_SetSelectedZone(), Invalid Index"), 1);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_SelectedZone"), 0) << "unchanged";
    // The selected index was 0 before and slot 0 is also the right answer, so it is the requested
    // mode 1 that shows the selection took place.
    CAM_Manager::fn_SetSelectedZone(Ref(manager), chosen);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_SelectedZone"), 0);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_RequestedMode"), 1);
    // No object is a valid request, not an error: it stores index -1 and asks for mode 5.
    CAM_Manager::fn_SetSelectedZone(Ref(manager), kNoObject);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_SelectedZone"), -1);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_RequestedMode"), 5);
}

TEST_F(CamManagerTest, AZoneInsertStartsOnlyInTheZoneAndFollowModes)
{
    const ObjRef normal = Zone(1, 1);
    const ObjRef insert = Zone(1, 2);
    CAM_Manager::fn_RegisterZone(Ref(manager), normal);
    CAM_Manager::fn_RegisterZone(Ref(manager), insert);
    // Mode 1 comes last on purpose: nothing in the loop resets the insert flag, and the end of the
    // insert below needs the one started here.
    for (std::int32_t mode : {4, 5, 1})
    {
        SCOPED_TRACE(mode);
        setVar<std::int32_t>(manager, "mi_SelectedZone", 0);
        setVar<std::int32_t>(manager, "mi_RequestedMode", mode);
        CAM_Manager::fn_StartZoneInsert(Ref(manager), insert);
        const bool starts = mode == 1;
        EXPECT_EQ(var<std::int32_t>(manager, "mb_ZoneInsert"), starts ? 1 : 0);
        // A started insert remembers the zone of slot 0 and selects slot 1, where the insert zone
        // was registered.
        EXPECT_EQ(var<ObjRef>(manager, "mo_ZoneBeforeInsert"), starts ? normal : kNoObject);
        EXPECT_EQ(var<std::int32_t>(manager, "mi_SelectedZone"), starts ? 1 : 0);
    }
    // Ending the insert goes back to the remembered zone and so to index 0.
    CAM_Manager::fn_EndZoneInsert(Ref(manager));
    EXPECT_EQ(var<std::int32_t>(manager, "mb_ZoneInsert"), 0);
    EXPECT_EQ(var<std::int32_t>(manager, "mi_SelectedZone"), 0);
}

TEST_F(CamManagerTest, AZoneIsFoundByKeyInItsRowAndWithRetryInTheOther)
{
    const ObjRef chosen = Zone(1, 40);
    const ObjRef alternate = Zone(2, 41);
    CAM_Manager::fn_RegisterZone(Ref(manager), chosen);
    CAM_Manager::fn_RegisterZone(Ref(manager), alternate);
    // Key 41 lies in row 1, so from row 0 it is found only with retry 1; key 40 shows the same
    // from row 1. Key -1 marks an empty slot and must match nothing.
    const struct
    {
        std::int32_t key, row, retry;
        ObjRef found;
    } cases[] = {
        {40, 0, 0, chosen},    {41, 0, 0, kNoObject}, {41, 0, 1, alternate}, {40, 1, 1, chosen},
        {42, 0, 1, kNoObject}, {-1, 0, 1, kNoObject}, {40, 2, 1, kNoObject}, {40, -1, 1, kNoObject},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.key << " row " << c.row << " retry " << c.retry);
        // Starting from 7 shows that the procedure writes its result even when it finds nothing.
        ObjRef found = 7;
        CAM_Manager::fno_GetZoneFromKey(Ref(manager), &found, c.key, c.row, c.retry);
        EXPECT_EQ(found, c.found);
    }
    // Rows 2 and -1 both give no object, yet the text appears once over the eight cases.
    EXPECT_EQ(Diagnosed("Invalid Array Type for Zone"), 1);
}

TEST_F(CamManagerTest, TheRequestedModeIsToldToTheCameraAndPutsItsFunctionOnTrack2)
{
    OBJ_GameObject* camera = Receiver();
    setVar<ObjRef>(manager, "mo_Camera", RefOf(camera));
    // Mode 0 puts the idle function on the track without telling the camera; mode 6 does neither
    // and reports 0, so its function entry is not used.
    const struct
    {
        std::int32_t mode;
        bool message;
        std::uint32_t function;
        std::int32_t changed;
    } cases[] = {
        {1, true, CAM_Manager::kZoneModeKey, 1},  {2, true, CAM_Manager::kIdleModeKey, 1},
        {3, true, CAM_Manager::kIdleModeKey, 1},  {4, true, CAM_Manager::kWaitCinematicKey, 1},
        {5, true, CAM_Manager::kIdleModeKey, 1},  {0, false, CAM_Manager::kIdleModeKey, 1},
        {6, false, CAM_Manager::kIdleModeKey, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        const std::size_t before = Received().size();
        setVar<std::int32_t>(manager, "mi_RequestedMode", c.mode);
        std::int32_t changed = -1;
        std::uint32_t function = 0;
        {
            // The procedure runs outside the manager's turn, so the scope makes the manager the
            // running object; stopping a track by number alone depends on it too. The block ends
            // the scope before the frame runs.
            AI_ProcedureScope scope(manager, self);
            CAM_Manager::fn_ApplyRequestedMode(Ref(manager), &changed, 2);
            // The function is read before the stop empties the track. That stop also lets mode 6
            // find 0 here instead of the function of mode 0.
            function = ADDR32_FromPtr(self->tracks[2].function);
            // The manager's own turn would apply the mode again: only the camera runs.
            AI_Flow_StopTrack(2);
        }
        Frame();
        EXPECT_EQ(changed, c.changed);
        ASSERT_EQ(Received().size(), before + (c.message ? 1 : 0));
        if (c.message)
        {
            const AI_Message& sent = Received().back().message;
            EXPECT_EQ(sent.id, 114);
            EXPECT_EQ(sent.i1, c.mode);
            EXPECT_EQ(sent.object, Ref(manager));
            EXPECT_EQ(var<std::int32_t>(manager, "mi_Mode"), c.mode);
        }
        EXPECT_EQ(function, c.changed ? AI_ResolveKey(type::Function, c.function) : 0u);
    }
}

} // namespace cam_manager_test
