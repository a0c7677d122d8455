// The demo data's menu packages, read by the game's menu system as the game reads them.
#include "menu/game/menuimagetable.h"
#include "menu/game/menumessages.h"
#include "menu/game/messageboxes.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menulayer.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/menuvocabulary.h"
#include "pc/app/menumanager.h"
#include "tests/support/game_menu_fixture.h"
#include "tools/demo/demomenus.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace demomenus_test
{
class DemoMenus : public GameMenuTest
{
protected:
    void SetUp() override
    {
        GameMenuTest::SetUp();
        Document("TVM5Common.ZKM", tvm_tools::kDemoMenuCommon);
        Document("TVM5MainMenu.ZKM", tvm_tools::kDemoMenuMain);
        Document("TVM5InGameMenu.ZKM", tvm_tools::kDemoMenuInGame);
    }
};

TEST_F(DemoMenus, EveryPackageLoadsWithItsPagesAndTheFirstMessageOpensProfileCreation)
{
    for (int i = 0; i < ZelMenu_Manager::kPackageCount; ++i)
        ASSERT_NE(nullptr, manager->GetPackage(i)) << i;
    for (int page = 0; page < ZelMenu_Manager::kPageCount; ++page)
        EXPECT_NE(nullptr, manager->GetPage(page)) << page;

    // No profile on disk: the first menu message asks for the profile-creation page, opened on the next
    // frame with its name field focused.
    EXPECT_EQ(8, APP_HandleMenuMessage(4, 0));
    Frames(1);
    ASSERT_EQ("P_CreateProfile ", Stack());
    MenuControlLayer* focused = TopPage()->FocusedLayer();
    ASSERT_NE(nullptr, focused);
    EXPECT_EQ("ProfileName", focused->name);
    EXPECT_EQ("Create", focused->neighbours[MENU_DIR_DOWN] ? focused->neighbours[MENU_DIR_DOWN]->name : "");
}

TEST_F(DemoMenus, TheMessageBoxPageIsLaidOutAroundItsText)
{
    ASSERT_EQ(1, APP_OpenMessageBox("Sure?", 2, 3, "Yes", "No", "", 0));
    ASSERT_EQ("P_MessageBox ", Stack());
    APP_LayoutMessageBox(*TopPage(), true);
    for (const auto& layer : TopPage()->Layers())
    {
        if (layer->name == "Legend")
        {
            EXPECT_EQ(1, layer->hidden);
        }
    }
}

// A button tells a player its states apart: one switched off (the main menu's "LoadGame" without saves, the
// pause page's "Nav Map") shows a look of its own, neither the chosen button's nor the plain one.
TEST_F(DemoMenus, EveryPackagesButtonShowsItsDisabledStateApartFromTheSelectedAndThePlainOne)
{
    for (int i = 0; i < ZelMenu_Manager::kPackageCount; ++i)
    {
        SCOPED_TRACE(i);
        auto* area = dynamic_cast<MenuButtonArea*>(manager->GetPackage(i)->GetAreaByName("B_Button"));
        ASSERT_NE(nullptr, area);
        // The keyframe each of the area's layers shows in the state.
        const auto look = [&](int32_t state)
        {
            area->ShowState(state, false);
            std::vector<int32_t> keyframes;
            for (const auto& layer : area->Layers())
                keyframes.push_back(layer->currentKeyframe);
            return keyframes;
        };
        const std::vector<int32_t> disabled = look(MENU_STATE_DISABLED);
        EXPECT_NE(disabled, look(MENU_STATE_SELECTED));
        EXPECT_NE(disabled, look(MENU_STATE_ENABLED));
    }
}

// The load page fills two columns of each row, a save's caption and the time it was made: the row's area has
// a text layer for each, or the date would not show.
TEST_F(DemoMenus, TheLoadPagesRowShowsTheCaptionAndTheTimeOfASave)
{
    const MenuArea* row = manager->GetPackage(1)->GetAreaByName("A_LoadRow");
    ASSERT_NE(nullptr, row);
    for (const char* column : {"Caption", "Time"})
        EXPECT_NE(nullptr, row->FindLayer(column)) << column;
}

// The demo data writes the menu images under the game's table keys: the font first, then every image the
// packages name and the load page's picture of the level's save point (the first save picture), each texture
// under its entry's key.
TEST(DemoMenuImages, TheDemoTexturesAreTheTablesEntries)
{
    const std::vector<tvm_tools::DemoMenuImage> images = tvm_tools::DemoMenuImages();
    const std::vector<tvm_tools::DemoTexture> textures = tvm_tools::DemoMenuTextures();
    ASSERT_EQ(images.size(), textures.size());
    EXPECT_STREQ(images[0].name, MENU_GetImageEntry(0).name);
    EXPECT_NE(textures[0].fontDescKey, 0u);
    for (std::size_t i = 0; i < images.size(); ++i)
    {
        const int index = MENU_FindImageIndex(images[i].name);
        EXPECT_TRUE(index != 0 || i == 0) << images[i].name;
        EXPECT_EQ(images[i].key, MENU_GetImageEntry(index).key) << images[i].name;
        EXPECT_EQ(textures[i].key, images[i].key) << images[i].name;
    }
    for (const char* named : {"Button", "ButtonSelected", "BlackRectangle", "Background", "Cursor", "Field",
                              "Title", "locked", "SaveThumb01"})
    {
        EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                                [&](const tvm_tools::DemoMenuImage& image) { return std::string(image.name) == named; }))
            << named;
    }
}

} // namespace demomenus_test
