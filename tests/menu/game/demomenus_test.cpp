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
#include <cctype>
#include <map>
#include <regex>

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

// The box's layout puts the text of a box with buttons at x 310: the text, sized by what it says, is centred
// there, over its buttons.
TEST_F(DemoMenus, TheMessageBoxPageIsLaidOutAroundItsText)
{
    ASSERT_EQ(1, APP_OpenMessageBox("Sure?", 2, 3, "Yes", "No", "", 0));
    ASSERT_EQ("P_MessageBox ", Stack());
    APP_LayoutMessageBox(*TopPage(), true);
    std::map<std::string, MenuBox> placed;
    for (const auto& layer : TopPage()->Layers())
    {
        if (layer->name == "Legend")
        {
            EXPECT_EQ(1, layer->hidden);
        }
        MenuBox box{};
        layer->Content().GetBounds(box);
        placed[layer->name] = box;
    }
    const auto middle = [&](const char* name) { return (placed[name].left + placed[name].right) / 2; };
    EXPECT_EQ(middle("Yes"), 310);
    EXPECT_EQ(middle("No"), 310);
    EXPECT_NEAR(middle("Text"), 310, 1);
    EXPECT_LT(placed["Text"].bottom, placed["Yes"].top);
}

// Every control of every page lies inside the 640 x 480 page, where a player sees it and can point at it.
TEST_F(DemoMenus, EveryPagesControlsLieInsideThePage)
{
    for (int index = 0; index < ZelMenu_Manager::kPageCount; ++index)
    {
        MenuPage* page = manager->GetPage(index);
        ASSERT_NE(nullptr, page) << index;
        for (const auto& layer : page->Layers())
        {
            if (!dynamic_cast<MenuControlLayer*>(layer.get()))
                continue;
            MenuBox box{};
            layer->Content().GetBounds(box);
            EXPECT_TRUE(box.left >= 0 && box.right <= 640 && box.top >= 0 && box.bottom <= 480)
                << "page " << index << " " << layer->name << ": " << box.left << "," << box.top << " to " << box.right
                << "," << box.bottom;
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
    for (const char* named : {"Button", "ButtonSelected", "BlackRectangle", "Background", "Cursor", "Field", "Title",
                              "locked", "SaveThumb01"})
    {
        EXPECT_TRUE(std::any_of(images.begin(), images.end(),
                                [&](const tvm_tools::DemoMenuImage& image)
                                { return std::string(image.name) == named; }))
            << named;
    }
}

// The menus' pointer (the common package's cursor area, drawn from its top left corner, its hot spot) is an
// arrow whose tip is that corner: opaque down its left edge and along its diagonal, clear in its top right
// and bottom right corners, so that it never covers a square of the page.
TEST(DemoMenuImages, ThePointerIsAnArrowFromItsTopLeftCorner)
{
    const std::vector<tvm_tools::DemoMenuImage> images = tvm_tools::DemoMenuImages();
    const std::vector<tvm_tools::DemoTexture> textures = tvm_tools::DemoMenuTextures();
    const auto cursor =
        std::find_if(images.begin(), images.end(),
                     [](const tvm_tools::DemoMenuImage& image) { return std::string(image.name) == "Cursor"; });
    ASSERT_NE(cursor, images.end());
    const tvm_tools::DemoTexture& arrow = textures[static_cast<std::size_t>(cursor - images.begin())];
    ASSERT_EQ(arrow.pixels.size(), std::size_t{arrow.width} * arrow.height);
    const auto alpha = [&](double x, double y)
    {
        const std::size_t column = std::min<std::size_t>(static_cast<std::size_t>(x * arrow.width), arrow.width - 1u);
        const std::size_t row = std::min<std::size_t>(static_cast<std::size_t>(y * arrow.height), arrow.height - 1u);
        return arrow.pixels[row * arrow.width + column] >> 24;
    };
    struct Point
    {
        double x, y;
        bool opaque;
    };
    for (const Point& p : {Point{0.0, 0.0, true}, Point{0.0, 0.5, true}, Point{0.0, 0.95, true}, Point{0.3, 0.4, true},
                           Point{0.6, 0.68, true}, Point{0.99, 0.0, false}, Point{0.5, 0.2, false},
                           Point{0.99, 0.99, false}, Point{0.5, 0.95, false}})
    {
        EXPECT_EQ(alpha(p.x, p.y), p.opaque ? 255u : 0u) << p.x << ", " << p.y;
    }
}

// Each control of the demo's packages shows a player's text, not the name the game's handlers know it by: no
// joined words ("NewGame", "TutorialsOn") and no numbered names ("Key_6_1"). The controls page's cells and the
// video page's choices show a blank until the page writes its texts into them.
TEST(DemoMenuCaptions, EveryControlsLabelIsReadable)
{
    const std::regex label("set LABEL \"([^\"]*)\"");
    int labels = 0;
    for (const std::string* package :
         {&tvm_tools::kDemoMenuCommon, &tvm_tools::kDemoMenuMain, &tvm_tools::kDemoMenuInGame})
    {
        for (auto it = std::sregex_iterator(package->begin(), package->end(), label); it != std::sregex_iterator();
             ++it)
        {
            const std::string text = (*it)[1].str();
            ++labels;
            EXPECT_EQ(text.find('_'), std::string::npos) << text;
            for (std::size_t i = 1; i < text.size(); ++i)
            {
                EXPECT_FALSE(std::islower(static_cast<unsigned char>(text[i - 1])) &&
                             std::isupper(static_cast<unsigned char>(text[i])))
                    << text;
            }
        }
    }
    EXPECT_GT(labels, 50);
    for (const char* shown :
         {"set LABEL \"New game\"", "set LABEL \"Main menu\"", "set LABEL \"On\"", "set LABEL \"Inverted\""})
    {
        EXPECT_TRUE(tvm_tools::kDemoMenuMain.find(shown) != std::string::npos ||
                    tvm_tools::kDemoMenuCommon.find(shown) != std::string::npos ||
                    tvm_tools::kDemoMenuInGame.find(shown) != std::string::npos)
            << shown;
    }
}

} // namespace demomenus_test
