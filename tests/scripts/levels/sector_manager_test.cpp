/*
 * Checks the three lists a sector manager keeps in its script variables (sectors, watched actors,
 * gates) and the ready flag it holds in the universe. The tests call the manager's functions
 * through its reference, then read the results straight from its instance. The sector and watched
 * lists are packed and counted, while the gate list has fixed places that can stand empty.
 */
#include "engine/ai/aiglobals.h"
#include "scripts/levels/sector_manager_vars.h"
#include "tests/scripts/levels/sector_fixture.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace sector_manager_test
{
class SectorManagerTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        OpenLevel();
        self = AI_InstanceOfObject(manager);
        ref = RefOf(manager);
    }
    // Reads count entries from the start of the run, whatever the manager's own counter says, so a
    // cleared entry behind the packed part shows up too.
    std::vector<ObjRef> Entries(scripts::Run<std::uint32_t> run, std::int32_t count)
    {
        std::vector<ObjRef> entries;
        for (std::int32_t i = 0; i < count; ++i)
        {
            entries.push_back(GetAt(self, run, i));
        }
        return entries;
    }
    AI_Instance* self = nullptr;
    ObjRef ref = kNoObject;
};

TEST_F(SectorManagerTest, TheSetUpRaisesTheReadyFlagAndTheRemovalDropsIt)
{
    // OpenLevel has already raised the manager's init and start events, so the flag must be up
    // before the test does anything.
    EXPECT_EQ(Universe(188), 1);
    AI_RaiseEvent(manager, kEventRemoval);
    EXPECT_EQ(Universe(188), 0);
}

TEST_F(SectorManagerTest, TheSectorArrayStaysPackedAndRefusesTheEightySixth)
{
    std::vector<ObjRef> sectors;
    for (std::uint32_t i = 0; i < Sector_Manager::kSectors; ++i)
    {
        sectors.push_back(RefOf(Plain()));
        Sector_Manager::fn_AddZone(ref, sectors.back());
    }
    Sector_Manager::fn_AddZone(ref, sectors[3]);
    EXPECT_EQ(Get(self, Sector_Manager::mi_SectorCount), 85) << "a sector already listed is not added again";
    m_diagnostics.clear();
    Sector_Manager::fn_AddZone(ref, RefOf(Plain()));
    EXPECT_TRUE(Diagnosed("Zone array is full. Resize the array for more zone"));
    EXPECT_EQ(Get(self, Sector_Manager::mi_SectorCount), 85);

    // Just the last entry is marked as inside, so a 1 found at index 0 after the removal must have
    // moved there with sectors[84].
    SetAt(self, Sector_Manager::mai_Inside, 84, 1);
    Sector_Manager::fn_RemoveZone(ref, sectors[0]);
    EXPECT_EQ(Get(self, Sector_Manager::mi_SectorCount), 84);
    EXPECT_EQ(GetAt(self, Sector_Manager::mao_Sectors, 0), sectors[84]) << "the last entry fills the hole";
    EXPECT_EQ(GetAt(self, Sector_Manager::mai_Inside, 0), 1) << "with its inside flag";
    EXPECT_EQ(GetAt(self, Sector_Manager::mao_Sectors, 84), kNoObject);
    Sector_Manager::fn_RemoveZone(ref, sectors[0]);
    EXPECT_EQ(Get(self, Sector_Manager::mi_SectorCount), 84) << "an absent sector changes nothing";

    // A counter of 1000 lies far beyond the 85 places: an add that merely compared it with 85 for
    // equality would write past the array.
    Set(self, Sector_Manager::mi_SectorCount, 1000);
    m_diagnostics.clear();
    Sector_Manager::fn_AddZone(ref, RefOf(Plain()));
    EXPECT_TRUE(Diagnosed("Zone array is full. Resize the array for more zone")) << "a count past the array";
}

TEST_F(SectorManagerTest, TheWatchedListTakesFiveOnceEachAndStaysPacked)
{
    std::vector<ObjRef> actors;
    for (int j = 0; j < 5; ++j)
    {
        actors.push_back(RefOf(Plain()));
        Sector_Manager::fn_AddIO(ref, actors.back());
    }
    m_diagnostics.clear();
    Sector_Manager::fn_AddIO(ref, actors[1]);
    EXPECT_TRUE(Diagnosed("The object already exist in {Sector_Manager}"));
    Sector_Manager::fn_AddIO(ref, RefOf(Plain()));
    EXPECT_TRUE(Diagnosed("The {Sector_Manager} is FULL. No more IO can be added"));
    EXPECT_EQ(Get(self, Sector_Manager::mi_WatchedCount), 5);
    Sector_Manager::fn_RemoveIO(ref, actors[1]);
    EXPECT_EQ(Entries(Sector_Manager::mao_Watched, 5),
              (std::vector<ObjRef>{actors[0], actors[4], actors[2], actors[3], kNoObject}));
    Sector_Manager::fn_RemoveIO(ref, RefOf(Plain()));
    EXPECT_EQ(Get(self, Sector_Manager::mi_WatchedCount), 4) << "an absent actor changes nothing";
}

TEST_F(SectorManagerTest, AGateSlotNamingAnEmptyGlobalSlotIsFree)
{
    // A gate entry may name a global slot instead of an object, and counts as taken only while
    // that slot holds one. Slot 1 is filled here and the main actor's is not, so the entry at
    // index 1 is free again for gates[0].
    AI_Glob_SetObject(Plain(), 1);
    Sector_Manager::fn_AddGate(ref, kSecondSlot);
    Sector_Manager::fn_AddGate(ref, kMainActor);
    std::vector<ObjRef> gates;
    for (int g = 0; g < 11; ++g)
    {
        gates.push_back(RefOf(Plain()));
        Sector_Manager::fn_AddGate(ref, gates.back());
    }
    std::vector<ObjRef> expected = {kSecondSlot};
    expected.insert(expected.end(), gates.begin(), gates.end());
    EXPECT_EQ(Entries(Sector_Manager::mao_Gates, 12), expected) << "slot 1 named the empty main-actor slot";
    const ObjRef late = RefOf(Plain());
    Sector_Manager::fn_AddGate(ref, late);
    EXPECT_EQ(Entries(Sector_Manager::mao_Gates, 12), expected) << "a full list refuses silently";
    AI_Glob_ClearObject(1);
    Sector_Manager::fn_AddGate(ref, late);
    EXPECT_EQ(GetAt(self, Sector_Manager::mao_Gates, 0), late) << "the second slot's object left";
    Sector_Manager::fn_RemoveGate(ref, gates[4]);
    // gates[4] sits at index 5, behind kSecondSlot; its place is left empty instead of being
    // filled from the end.
    EXPECT_EQ(GetAt(self, Sector_Manager::mao_Gates, 5), kNoObject);
}

} // namespace sector_manager_test
