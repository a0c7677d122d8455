/*
 * Checks that the life upgrade display turns the player's upgrade bits into nine shown or hidden
 * objects and opens the rewards only when all nine bits are set. The fixture makes the objects
 * once and lets the player's start-up finish; Run then writes the player's state, links a fresh
 * display to the shared objects and steps one frame. The display acts in that frame and removes
 * itself, unless the player is not ready, in which case it stays for a later one.
 */
#include "engine/ai/natives/aiobjlifecycle.h"
#include "scripts/levels/levels.h"
#include "scripts/levels/life_upgrade_display.h"
#include "scripts/player/talvan_model.h"
#include "tests/scripts/levels/sector_fixture.h"
#include "tests/support/player_weapon.h"

#include <gtest/gtest.h>

using namespace scripts;

namespace life_upgrade_display_test
{
constexpr float kFrame = 1.0f / 60.0f;

class LifeUpgradeDisplayTest : public LevelTest
{
protected:
    void SetUp() override
    {
        LevelTest::SetUp();
        OpenLevel({&Life_Upgrade_Display::kModel, &Talvan::kModel});
        for (OBJ_GameObject*& display : displays)
        {
            display = Plain();
        }
        reward = Plain();
        second = Plain();
        weapon = Plain();
        sector = NewSector([](OBJ_GameObject*) {});
        // The player's start-up runs in his first frame and ends with him ready.
        puppetModel = &Talvan::kModel;
        // Run writes mb_InitDone itself, which holds only once the start-up is over; a start-up
        // still to come would set the flag again.
        Puppet();
        Frame(kFrame);
    }
    // The display run once with the player's upgrade bits, its weapon count and its ready flag.
    OBJ_GameObject* Run(std::int32_t bits, std::int32_t count = 0, std::int32_t ready = 1)
    {
        setVar<std::int32_t>(Puppet(), "mi_LifeUpgradeBits", bits);
        player_weapon::Hold(AI_InstanceOfObject(Puppet()), RefOf(weapon), count);
        setVar<std::int32_t>(Puppet(), "mb_InitDone", ready);
        OBJ_GameObject* display = Actor(Life_Upgrade_Display::kModel, false);
        for (std::uint32_t i = 0; i < 9; ++i)
        {
            // The nine links lie one after another from byte 4, so display 0 is at 4 and display 8
            // at 36. They must be in place before the frame in which the display acts.
            Set(AI_InstanceOfObject(display), Var<std::uint32_t>{4 + 4 * i}, RefOf(displays[i]));
        }
        setVar<std::uint32_t>(display, "mo_Reward", RefOf(reward));
        setVar<std::uint32_t>(display, "mo_SecondReward", RefOf(second));
        setVar<std::uint32_t>(display, "mo_RewardSector", RefOf(sector));
        Frame(kFrame);
        return display;
    }
    static bool Shown(const OBJ_GameObject* object) { return !(object->secondFlags & OBJ_SF_HIDDEN); }

    OBJ_GameObject* displays[9] = {};
    OBJ_GameObject* reward = nullptr;
    OBJ_GameObject* second = nullptr;
    OBJ_GameObject* sector = nullptr;
    OBJ_GameObject* weapon = nullptr;
};

TEST_F(LifeUpgradeDisplayTest, TheHeldUpgradesShowAndTheRewardOpensOnlyWithAllNine)
{
    struct Case
    {
        const char* what;
        std::int32_t bits;
        std::int32_t count;
        bool rewardShown;
        bool secondShown;
        bool sectorOn;
    };
    // 0x1FF & ~0x10 is 0x1EF, with bit 4 clear, so only displays[4] is hidden. The reward needs
    // the nine bits alone, while the second reward and its sector also need a weapon count below
    // full: 4 opens them, 5 does not.
    const Case cases[] = {
        {"eight upgrades", 0x1FF & ~0x10, 0, false, false, false},
        {"all nine", 0x1FF, 4, true, true, true},
        {"all nine with a full weapon count", 0x1FF, 5, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The cases share these objects, so what the all-nine case opened is closed again before
        // the next.
        AI_Obj_SetUpdateDisabled(second, 1);
        levels::fn_Sector_SwitchOff(RefOf(sector));
        OBJ_GameObject* display = Run(c.bits, c.count);
        for (std::uint32_t i = 0; i < 9; ++i)
        {
            EXPECT_EQ(Shown(displays[i]), ((c.bits >> i) & 1) != 0) << "display " << i;
        }
        EXPECT_EQ(Shown(reward), c.rewardShown);
        EXPECT_EQ(Shown(second), c.secondShown);
        EXPECT_EQ(var<std::int32_t>(sector, "mi_WantedMember") == 1, c.sectorOn);
        EXPECT_TRUE(display->secondFlags & OBJ_SF_REMOVED) << "the display deactivates itself";
    }
}

TEST_F(LifeUpgradeDisplayTest, ItWaitsForThePlayersReadyFlag)
{
    EXPECT_EQ(var<std::int32_t>(Puppet(), "mb_InitDone"), 1) << "his start-up has ended";
    OBJ_GameObject* display = Run(0x1FF, 0, 0);
    EXPECT_FALSE(display->secondFlags & OBJ_SF_REMOVED);
    EXPECT_TRUE(Shown(displays[0])) << "untouched";
    setVar<std::int32_t>(Puppet(), "mb_InitDone", 1);
    Frame(kFrame);
    EXPECT_TRUE(display->secondFlags & OBJ_SF_REMOVED) << "it runs again until the player is ready";
}

} // namespace life_upgrade_display_test
