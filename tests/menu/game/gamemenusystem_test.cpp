/*
 * Runs the game's menu system against documents held in memory and checks what it builds from
 * them: packages, fonts, texture stages and page size. The fixture installs a system and a memory
 * file system as the global ones. A test then hands Load a text description, which is written as a
 * menu document and read back through the system's normal package path. Textures come from a
 * global texture table that the system matches to its image list by key when RefreshImages runs.
 * The last test works without the fixture and makes each allocation of the constructor throw in
 * turn.
 */
#include "engine/display/texture.h"
#include "menu/buttoninstcontent.h"
#include "menu/game/gamefont.h"
#include "menu/game/gamemenuproviders.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/gametexturestage.h"
#include "menu/game/menuimagetable.h"
#include "menu/menuarea.h"
#include "menu/menucontrollayer.h"
#include "menu/menudrawcontext.h"
#include "menu/menuelementfactory.h"
#include "menu/menufont.h"
#include "menu/menuinterpolation.h"
#include "menu/menupackage.h"
#include "menu/textcontent.h"
#include "tests/menu/game/failing_new.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/texture_table.h"
#include "tools/menu/menuwriter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <new>
#include <string>

namespace gamemenusystem_test
{
class GameMenuSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Construction installs a GameFileSystem of its own, so the memory file system has to be
        // set after this line to stay in force.
        m_system = new GameMenuSystem();
        MENU_SetSystem(m_system);
        // The documents come from memory instead of the game's C-runtime files.
        MENU_SetFileSystem(new MemoryFileSystem(files));
    }
    void TearDown() override
    {
        // The release must take the factory, the fonts and the default font with it; the checks
        // below make every fixture test a leak check as well.
        MENU_ReleaseSystem();
        // The texture table is global and would otherwise carry one test's textures into the next.
        TextureTable_Set({});
        EXPECT_EQ(nullptr, MENU_GetElementFactory());
        EXPECT_EQ(nullptr, MENU_GetFontManager());
        EXPECT_EQ(0, GameFont::live);
        EXPECT_EQ(nullptr, MENU_GetDefaultGameFont());
    }

    MenuPackage* Load(const std::string& name, const std::string& description)
    {
        // The key is folder, backslash and name, such as "Menu\A.ZKM", which is the path
        // LoadPackage looks up from its two arguments.
        files["Menu\\" + name] = tvm_tools::WriteMenuDocument(description);
        return m_system->LoadPackage("Menu", name);
    }

    // Load adds entries after the file system was made from this map, so the file system has to
    // see later changes to it.
    std::map<std::string, std::string> files;
    // Owned through the global menu system: MENU_ReleaseSystem ends its life, so the fixture does
    // not delete it.
    GameMenuSystem* m_system = nullptr;
};

TEST(MenuImageTable, NamedRunsAreConsecutiveAndTheRestIsUnused)
{
    EXPECT_STREQ("MenuFont", MENU_GetImageEntry(0).name);
    // SaveThumb01 to SaveThumb53 fill entries 1 to 53, directly after MenuFont at 0.
    const int thumbs = MENU_FindImageIndex("SaveThumb01");
    EXPECT_EQ(1, thumbs);
    EXPECT_STREQ("SaveThumb53", MENU_GetImageEntry(thumbs + 52).name);
    // The lookup ignores case: "sword01" finds the first entry of the run whose last name is
    // "Sword18", 17 places on.
    const int swords = MENU_FindImageIndex("sword01");
    EXPECT_STREQ("Sword18", MENU_GetImageEntry(swords + 17).name);
    EXPECT_EQ(MENU_FindImageIndex("Zarbi05") + 1, MENU_FindImageIndex("locked"));
    // An unknown name gives 0, which is also the index of MenuFont, so the result alone does not
    // tell a miss from that image.
    EXPECT_EQ(0, MENU_FindImageIndex("NoSuchImage"));
    EXPECT_EQ(nullptr, MENU_GetImageEntry(kMenuImageCount - 1).name);
    EXPECT_EQ(0xFFFFFFFFu, MENU_GetImageEntry(kMenuImageCount - 1).key);
}

TEST_F(GameMenuSystemTest, TextureStagesBindByBareNameAndReportTheirSize)
{
    GameTextureStage stage;
    MenuPackage package("P");
    struct Row
    {
        const char* file;
        const char* image;
    };
    // Binding drops the folders and everything from the first dot, then ignores case:
    // "x\y\blackrectangle.v2.tga" becomes "blackrectangle". A name not in the table falls back to
    // entry 0, MenuFont.
    const Row rows[] = {
        {"Textures\\Menu\\Button.tga", "Button"},
        {"Button", "Button"},
        {"x\\y\\blackrectangle.v2.tga", "BlackRectangle"},
        {"Unknown.tga", "MenuFont"},
    };
    for (const Row& row : rows)
    {
        stage.Bind(package, "Menu", row.file);
        EXPECT_STREQ(row.image, MENU_GetImageEntry(stage.imageIndex).name) << row.file;
    }
    int32_t width = 0;
    int32_t height = 0;
    // No texture has been matched to the Button image yet, so the stage reports 1 x 1 instead of 0
    // x 0.
    stage.Bind(package, "Menu", "Button.tga");
    stage.GetSize(width, height);
    EXPECT_EQ(1, width);
    EXPECT_EQ(1, height);

    // The key is what ties a texture to an image entry, so the test textures borrow theirs from
    // the table.
    const uint32_t buttonKey = MENU_GetImageEntry(MENU_FindImageIndex("Button")).key;
    const uint32_t fieldKey = MENU_GetImageEntry(MENU_FindImageIndex("Field")).key;
    TEX_Texture button{};
    button.key = buttonKey;
    button.wordA = 128;
    button.wordB = 64;
    // wordB is left at 0 by the braces, which gives the zero side tested at the end.
    TEX_Texture field{};
    field.key = fieldKey;
    field.wordA = 32;
    TEX_Texture font{};
    font.key = MENU_GetImageEntry(0).key;
    font.wordA = 256;
    font.wordB = 256;
    TextureTable_Set({button, field, font});
    // The stage is not bound again after this, yet reports 128 x 64 below: it finds the texture
    // through its image index when asked.
    m_system->RefreshImages();
    int filled = 0;
    for (TEX_Texture* image : m_system->images)
        filled += image != nullptr;
    EXPECT_EQ(3, filled);
    stage.GetSize(width, height);
    EXPECT_EQ(128, width);
    EXPECT_EQ(64, height);
    // A side of 0 reports 1 x 1.
    stage.Bind(package, "Menu", "Field.tga");
    stage.GetSize(width, height);
    EXPECT_EQ(1, width);
    EXPECT_EQ(1, height);
}

TEST_F(GameMenuSystemTest, TheLastPackageLoadedSetsThePageSizeAndActionsAreInert)
{
    ASSERT_NE(nullptr, Load("A.ZKM", "package A 5.0\npagesize 800 600\n"));
    EXPECT_EQ(800, MENU_GetDrawContext()->pageWidth);
    MenuPackage* b = Load("B.ZKM", "package B 5.0\npagesize 320 240\narea BUTTON Look 10\narea PAGE Main 10\n"
                                   "layer BUTTONINST Go\nlink LINK B Look\non Activate PushPage B Main\n"
                                   "font External Main 24 2\n");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ(320, MENU_GetDrawContext()->pageWidth);
    EXPECT_EQ(240, MENU_GetDrawContext()->pageHeight);
    // An External font is the game's font with its document's SIZE and OFFSETY, and the first one made is
    // the default font of the screen texts.
    ASSERT_EQ(1u, b->Fonts().size());
    auto* font = dynamic_cast<GameFont*>(b->Fonts()[0]);
    ASSERT_NE(nullptr, font);
    EXPECT_EQ(24, font->nativeHeight);
    EXPECT_EQ(2, font->offsetY);
    EXPECT_EQ(font, MENU_GetDefaultGameFont());
    // A document that fails to load gives null and adds no package, so the count stays at the two
    // loaded before.
    EXPECT_EQ(nullptr, Load("Missing.ZKM", "package M 5.0\ncut 10\n"));
    EXPECT_EQ(2u, m_system->Packages().size());

    // The layer's action pushes page Main of package B, which exists, so the empty page stack
    // shows that the action itself does nothing.
    MenuControlLayer* go = b->GetAreaByName("Main")->Layers()[0]->AsControl();
    ASSERT_NE(nullptr, go);
    go->Activate();
    EXPECT_TRUE(m_system->PageStack().Entries().empty());
    EXPECT_NE(nullptr, dynamic_cast<GameTextureStage*>(MENU_GetElementFactory()->CreateMaterial().get()));
}
TEST_F(GameMenuSystemTest, TextLayersAndLaterPackagesFindTheExternalFontByItsName)
{
    MenuPackage* a = Load("A.ZKM", "package A 5.0\nfont External Main 24 0\narea PAGE P 10\nlayer TEXT Title\n"
                                   "set FONT Main\nset STRING \"Hi\"\nkeyframe 0 None\n");
    ASSERT_NE(nullptr, a);
    ASSERT_EQ(1u, a->Fonts().size());
    MenuFont* font = a->Fonts()[0];
    EXPECT_STREQ("Main", font->Name());
    // The cast relies on the layer being declared as TEXT in the document above.
    const auto& title = static_cast<TextContent&>(a->GetAreaByName("P")->Layers()[0]->Content());
    EXPECT_EQ(font, title.font);
    // The font manager finds a font it holds whatever the case: a later package shares it.
    MenuPackage* b = Load("B.ZKM", "package B 5.0\nfont External main 24 0\n");
    ASSERT_NE(nullptr, b);
    ASSERT_EQ(1u, b->Fonts().size());
    EXPECT_EQ(font, b->Fonts()[0]);
    // One live GameFont proves that the second package made no font of its own.
    EXPECT_EQ(1, GameFont::live);
}

TEST(GameMenuSystemConstruction, AnAllocationThatThrowsAtAnyStepLeavesNothingBehind)
{
    long failures = 0;
    // The value of allowed is the zero-based number of the allocation that throws. The loop has no
    // limit of its own and ends when construction gets through without a failure.
    for (long allowed = 0;; ++allowed)
    {
        // Taken each round: a failed check keeps its message alive.
        const long before = FailingNew::LiveBlocks();
        std::unique_ptr<GameMenuSystem> system;
        bool fired = false;
        {
            // The inner block limits the failing to the constructor, so that the checks afterwards
            // can allocate normally.
            FailingNew failing(allowed);
            try
            {
                system = std::make_unique<GameMenuSystem>();
            }
            catch (const std::bad_alloc&)
            {
            }
            // Has to be read while the object that counts the allocations still exists.
            fired = failing.Fired();
        }
        if (system)
        {
            EXPECT_FALSE(fired);
            EXPECT_NE(nullptr, MENU_GetElementFactory());
            EXPECT_NE(nullptr, MENU_GetInterpolation());
            EXPECT_NE(nullptr, MENU_GetFontManager());
            EXPECT_NE(nullptr, dynamic_cast<GameFileSystem*>(MENU_GetFileSystem()));
            // The system is destroyed before the count, so this also checks that a complete system
            // gives back all its blocks.
            system.reset();
            EXPECT_EQ(before, FailingNew::LiveBlocks());
            break;
        }
        ++failures;
        // Without a thrown allocation a missing system would repeat for ever, so this check ends
        // the test instead of going on.
        ASSERT_TRUE(fired) << allowed;
        // Read before the checks below, which may allocate.
        const long live = FailingNew::LiveBlocks();
        EXPECT_EQ(before, live) << "blocks left alive when allocation " << allowed << " throws";
        EXPECT_EQ(nullptr, MENU_GetElementFactory()) << allowed;
        EXPECT_EQ(nullptr, MENU_GetInterpolation()) << allowed;
        EXPECT_EQ(nullptr, MENU_GetFontManager()) << allowed;
        // The getter makes a default file system when none is installed: it must not be the game's.
        EXPECT_EQ(nullptr, dynamic_cast<GameFileSystem*>(MENU_GetFileSystem())) << allowed;
        // Drops the default file system that the getter has just made, so that the next round
        // starts with none installed.
        MENU_SetFileSystem(nullptr);
    }
    // The system itself, the draw context, the three providers, the factory, the tables, the font
    // provider, the font manager and the file system are each at least one allocation.
    EXPECT_GE(failures, 10);
}

} // namespace gamemenusystem_test
