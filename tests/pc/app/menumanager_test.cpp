/*
 * Drives the menu manager over small packages built in memory and checks loading, page lookup, the
 * page stack, unloading and handler lifetimes. Tests write package descriptions into a map that
 * the menu file system reads, then ask the manager for packages or pages by index. A page index
 * leads to a package and a page name, and the package is loaded when first needed. The menu
 * system, the error code and the manager pointer are process globals, so SetUp prepares the first
 * two and the handler test clears the third itself.
 */
#include "pc/app/menumanager.h"

#include "menu/game/gamemenusystem.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "menu/menupagestack.h"
#include "menu/menusystem.h"
#include "pc/app/commonmenuhandlers.h"
#include "pc/app/errorcode.h"
#include "pc/app/menuhandlers.h"
#include "tests/support/folder_child.h"
#include "tests/support/log_lines.h"
#include "tests/support/menu_fixture.h"
#include "tests/support/temp_dir.h"
#include "tools/menu/menuwriter.h"

#include <gtest/gtest.h>

namespace menumanager_test
{
// The game's package reader makes the shell's folder current, and the shell reads that folder once a
// process: each test loads its packages in a forked child in a folder of its own (where its log and error
// file go), so that the program's later children, which read and write in folders of their own, still find
// the folder they start in.
class MenuManagerTest : public ::testing::Test
{
protected:
    // The manager is a member and so already exists here, before there is a menu system. The file
    // system works on the fixture's map itself: packages that a test writes later are still found.
    void SetUp() override
    {
        MENU_SetSystem(new GameMenuSystem());
        MENU_SetFileSystem(new MemoryFileSystem(files));
        APP_SetErrorCode(0);
    }
    // Runs before the fixture's members are destroyed, so the system is released while the map
    // behind its file system and the manager still exist.
    void TearDown() override { MENU_ReleaseSystem(); }

    // Stores the package under the path the manager asks for, such as "Menu\TVM5Common.ZKM".
    // Writing the same name again replaces the earlier package.
    void Write(const std::string& name, const std::string& description)
    {
        files["Menu\\" + name] = tvm_tools::WriteMenuDocument(description);
    }
    // A page with two buttons; the second is the default one.
    static std::string Page(const std::string& name)
    {
        // The default button is deliberately the second in the list, at height 50 instead of 10,
        // so that a test can tell focus on the default from focus on whichever layer comes first.
        return "area PAGE " + name +
               " 10\nlayer BUTTONINST First\nlink LINK X Look\nneighbours - Second - -\n"
               "keyframe 0 None\nvalue POSITION \"10 10\"\nlayer BUTTONINST Second\nlink LINK X Look\n"
               "neighbours First - - -\nset DEFAULT 1\nkeyframe 0 None\nvalue POSITION \"10 50\"\n";
    }
    // Provides four pages in three packages. P_ProfileMenu, index 9, is left out, and the tests
    // for a page missing from a loaded package rely on that; adding it here would break them.
    void WriteAll()
    {
        Write("TVM5Common.ZKM", "package Common 5.0\n" + Page("P_MessageBox"));
        Write("TVM5MainMenu.ZKM", "package Main 5.0\n" + Page("P_MainMenu") + Page("P_CreateProfile"));
        Write("TVM5InGameMenu.ZKM", "package InGame 5.0\n" + Page("P_InGameMenu"));
    }

    TempDir folder_;
    std::map<std::string, std::string> files;
    ZelMenu_Manager manager;
};

TEST_F(MenuManagerTest, PackagesLoadOnFirstUseAndAFailureIsRetried)
{
    ExpectPassesInFolder(folder_.Path(),
                         [&]
                         {
                             // Packages have the indices 0 to 2, so 3 gives null whatever files
                             // exist. Index 1 is valid but its file is not written yet, which is
                             // the case that sets the error code.
                             EXPECT_EQ(nullptr, manager.GetPackage(3));
                             EXPECT_EQ(nullptr, manager.GetPackage(1));
                             EXPECT_EQ(APP_ERROR_MENU_PACKAGE, APP_GetErrorCode());
                             WriteAll();
                             // The same index succeeds once the file exists, so the earlier
                             // failure was not remembered.
                             MenuPackage* main = manager.GetPackage(1);
                             ASSERT_NE(nullptr, main);
                             EXPECT_EQ("Main", main->name);
                             // A loaded package is kept: the second request returns the same
                             // object instead of reading the file again.
                             EXPECT_EQ(main, manager.GetPackage(1));
                         });
}

TEST_F(MenuManagerTest, PagesComeFromTheirPackagesByIndex)
{
    ExpectPassesInFolder(folder_.Path(),
                         [&]
                         {
                             WriteAll();
                             struct Row
                             {
                                 int index;
                                 const char* package;
                             };
                             // The rows sit at the edges of the index ranges: pages below 7 belong
                             // to package 0, 7 to 20 to package 1, and 21 upwards to package 2.
                             const Row rows[] = {{6, "Common"}, {7, "Main"}, {8, "Main"}, {21, "InGame"}};
                             for (const Row& row : rows)
                             {
                                 MenuPage* page = manager.GetPage(row.index);
                                 ASSERT_NE(nullptr, page) << row.index;
                                 // Ownership is asked of the package itself, so a page of the
                                 // right name from the wrong package would fail. Index 8, for
                                 // example, is not below 7 but is below 21, so package 1 must own
                                 // it.
                                 EXPECT_TRUE(manager.GetPackage(row.index < 7    ? 0
                                                                : row.index < 21 ? 1
                                                                                 : 2)
                                                 ->OwnsArea(page))
                                     << row.index;
                             }
                             // Valid page indices run from 0 to 35; the values just outside both
                             // ends give null.
                             EXPECT_EQ(nullptr, manager.GetPage(-1));
                             EXPECT_EQ(nullptr, manager.GetPage(36));
                             // A page the package does not hold.
                             EXPECT_EQ(nullptr, manager.GetPage(9));
                         });
}

TEST_F(MenuManagerTest, ShowPageMovesThePointerToTheFocusExceptOnTheMainMenu)
{
    ExpectPassesInFolder(folder_.Path(),
                         [&]
                         {
                             WriteAll();
                             EXPECT_TRUE(APP_IsMenuStackEmpty());
                             MenuPageStack& stack = MENU_GetSystem()->PageStack();
                             // Taken before the first page opens, as the reference for whether a
                             // page moved the pointer.
                             const MenuPoint start = stack.CursorPosition();
                             manager.ShowPage(7, false, true);
                             MenuPage* mainMenu = manager.GetPage(7);
                             EXPECT_EQ(mainMenu, APP_GetTopMenuPage());
                             EXPECT_EQ(mainMenu, manager.GetTopPage());
                             // The main menu also has a default button, yet the pointer stays
                             // exactly where it was.
                             EXPECT_EQ(start.x, stack.CursorPosition().x);
                             EXPECT_EQ(start.y, stack.CursorPosition().y);
                             // With true as the second argument the new page takes the place of
                             // the open one, so the stack still holds one page. The later call for
                             // page 6 passes false and is put on top, which makes two.
                             manager.ShowPage(8, true, true);
                             MenuPage* create = manager.GetPage(8);
                             EXPECT_EQ(create, APP_GetTopMenuPage());
                             EXPECT_EQ(1, stack.count);
                             // Focus goes to the button marked as default, and the pointer follows
                             // it, which the changed height below shows.
                             ASSERT_NE(nullptr, create->FocusedLayer());
                             EXPECT_EQ("Second", create->FocusedLayer()->name);
                             EXPECT_TRUE(create->FocusedLayer()->IsSelected());
                             EXPECT_NE(start.y, stack.CursorPosition().y);
                             EXPECT_FALSE(APP_IsMenuStackEmpty());
                             manager.ShowPage(6, false, true);
                             EXPECT_EQ(2, stack.count);
                             manager.CloseAllPages();
                             EXPECT_TRUE(APP_IsMenuStackEmpty());
                         });
}

TEST_F(MenuManagerTest, AMissingPageSetsError302AndPushesNothing)
{
    ExpectPassesInFolder(folder_.Path(),
                         [&]
                         {
                             WriteAll();
                             APP_SetErrorCode(0);
                             // The table's index outside 0..35 is no page, and no error.
                             manager.ShowPage(36, false, true);
                             EXPECT_EQ(0, APP_GetErrorCode());
                             // Index 9 lies in the main menu's range and that package loads, so
                             // the error comes from the absent page and not from an absent file.
                             // The log gives the name that the manager's table holds for the
                             // index.
                             const std::string log = LogLinesOf([&] { manager.ShowPage(9, false, true); });
                             EXPECT_EQ(APP_ERROR_MENU_PACKAGE, APP_GetErrorCode());
                             EXPECT_EQ("[Error] ZelMenu_Manager::GetPage() - Unable to find page 'P_ProfileMenu'\n",
                                       log);
                             EXPECT_TRUE(APP_IsMenuStackEmpty());
                         });
}

TEST_F(MenuManagerTest, APageIsFoundWhateverTheCaseOfItsName)
{
    ExpectPassesInFolder(folder_.Path(),
                         [&]
                         {
                             // P_Other comes first so that a lookup which simply took the
                             // package's first page would be caught.
                             Write("TVM5Common.ZKM", "package Common 5.0\n" + Page("P_Other") + Page("p_messagebox"));
                             MenuPage* page = manager.GetPage(6);
                             ASSERT_NE(nullptr, page);
                             // The page keeps the spelling of its package; only the comparison
                             // ignores case.
                             EXPECT_EQ("p_messagebox", page->name) << "the page of that name, not another one";
                             EXPECT_EQ(0, APP_GetErrorCode());
                         });
}

TEST_F(MenuManagerTest, APageLoadsTheCommonPackageAndItsOwnOnly)
{
    ExpectPassesInFolder(folder_.Path(),
                         [&]
                         {
                             WriteAll();
                             manager.GetPage(6);
                             // A common page needs no second package, so one is loaded in total.
                             EXPECT_EQ(1u, MENU_GetSystem()->Packages().size());
                             manager.GetPage(21);
                             // The array is read directly because GetPackage would load the very
                             // package whose absence is being checked.
                             EXPECT_NE(nullptr, manager.packages[2]);
                             EXPECT_EQ(nullptr, manager.packages[1]);
                         });
}

TEST_F(MenuManagerTest, RequestedUnloadsDropTheirPackages)
{
    ExpectPassesInFolder(folder_.Path(),
                         [&]
                         {
                             WriteAll();
                             ASSERT_NE(nullptr, manager.GetPackage(1));
                             ASSERT_NE(nullptr, manager.GetPackage(2));
                             // Setting the flag only asks for the unload; the package goes when
                             // ApplyUnloads runs. The flag is then cleared, so a later load is not
                             // dropped by an old request.
                             manager.unloadInGameMenu = true;
                             manager.ApplyUnloads();
                             EXPECT_EQ(nullptr, manager.packages[2]);
                             EXPECT_NE(nullptr, manager.packages[1]);
                             EXPECT_FALSE(manager.unloadInGameMenu);
                             // Two packages were loaded and one was dropped. GetPackage, unlike
                             // GetPage, did not bring in the common package, or the count would be
                             // 2.
                             EXPECT_EQ(1u, MENU_GetSystem()->Packages().size());
                             manager.unloadMainMenu = true;
                             manager.unloadInGameMenu = true;
                             // Loads the in-game package again while its unload is still pending.
                             // The request stands, so ApplyUnloads drops the fresh package too.
                             manager.GetPackage(2);
                             manager.ApplyUnloads();
                             EXPECT_EQ(nullptr, manager.packages[1]);
                             EXPECT_EQ(nullptr, manager.packages[2]);
                             EXPECT_FALSE(manager.unloadMainMenu || manager.unloadInGameMenu);
                         });
}
// Handler objects of each kind, counted while they live.
int g_liveHandlers = 0;
// Adds counting to a real handler class. The destructor overrides a virtual one, so the count also
// falls when the object is deleted through a base pointer.
template <class Base> struct CountedHandler : Base
{
    CountedHandler() { ++g_liveHandlers; }
    ~CountedHandler() override { --g_liveHandlers; }
};
// A plain function without arguments, so that its address can be registered as the factory for a
// handler kind.
template <class Base> MenuRefCounted* NewCounted()
{
    return new CountedHandler<Base>();
}

TEST_F(MenuManagerTest, HandlersLiveExactlyAsLongAsThePageListsHoldingThem)
{
    ExpectPassesInFolder(
        folder_.Path(),
        [&]
        {
            WriteAll();
            g_ZelMenuManager = &manager;
            // One handler of each kind is registered for page 8 alone. The manager is given
            // factories, not objects, so it has no handler of its own to keep alive.
            manager.RegisterHandler(NewCounted<MenuPageHandler>, ZelMenu_Manager::HANDLER_PAGE, 8);
            manager.RegisterHandler(NewCounted<MenuControlHandler>, ZelMenu_Manager::HANDLER_CONTROL, 8);
            manager.RegisterHandler(NewCounted<ListControlHandler>, ZelMenu_Manager::HANDLER_WIDGET_HOOK, 8);
            MenuPage* page = manager.GetPage(8);
            ASSERT_NE(nullptr, page);
            // Three registrations give three objects although the page has two buttons; one object
            // per button would have made five.
            EXPECT_EQ(3, g_liveHandlers);
            // Each list holds one reference and the manager none: both buttons share one control handler and
            // one hook, the page's listener list holds the page handler.
            for (const char* name : {"First", "Second"})
            {
                MenuControlLayer* button = page->FindLayer(name)->AsControl();
                ASSERT_NE(nullptr, button) << name;
                // The widget hook is not in this list, so the control handler is the single entry.
                ASSERT_EQ(1u, button->Handlers().size()) << name;
                // The count of 2 is one reference from each button. A third would mean that
                // another owner could keep the handler alive after the page is gone.
                EXPECT_EQ(2u, button->Handlers()[0]->RefCount()) << name;
            }
            // The common package's page has no registration and takes no handler.
            ASSERT_NE(nullptr, manager.GetPage(6));
            EXPECT_EQ(3, g_liveHandlers);
            // Dropping the main menu package destroys page 8 and its lists, which releases the
            // last references, so the live count falls from 3 to 0.
            manager.unloadMainMenu = true;
            manager.ApplyUnloads();
            EXPECT_EQ(0, g_liveHandlers);
            // Cleared because the manager belongs to the fixture and the global must not outlast
            // it.
            g_ZelMenuManager = nullptr;
        });
}

} // namespace menumanager_test
