// The game's menu pages driven through the menu system.
#include "menu/menucontrollayer.h"
#include "pc/app/savelist.h"
#include "tests/engine/loading/text_banks.h"
#include "tests/pc/app/menupages_fixture.h"
#include "tests/support/sound_library_running.h"

namespace menupages_test
{
// Drives the menu pages the way a player does and checks what comes out of them. The fixture tests
// run their body in a folder of their own through InTemp or InFolder, start the manager there and
// open pages with ShowPage, a page request or a menu message. They then press widgets or keys,
// answer boxes and run frames. Results are read from the page stack, the text of the open box, the
// files on disk and the requests sent to the game. Requests() empties its queue as it reads, so a
// bare call before an action drops what came earlier and the next call holds only what that action
// caused.
TEST_F(MenuPagesTest, EveryPageOfThePackagesGetsItsRegisteredHandlers)
{
    InTemp(
        [&]
        {
            manager->Start();
            struct Row
            {
                int page;
                const char* widget;
                std::size_t handlers;
            };
            // The page's own control handler and the generic ones of the table.
            const Row rows[] = {{8, "Create", 1},    {7, "NewGame", 3}, {12, "Easy", 3}, {3, "Video", 4},
                                {21, "Continue", 4}, {24, "Retry", 3},  {6, "Yes", 1}};
            for (const Row& row : rows)
            {
                // The pages are fetched by number without being shown, so the handler counts
                // belong to the page as built, before any display or input. An ASSERT in this
                // lambda ends the lambda alone, not the whole test function.
                MenuPage* page = manager->GetPage(row.page);
                ASSERT_NE(nullptr, page) << row.page;
                MenuControlLayer* widget = page->FindLayer(row.widget)->AsControl();
                ASSERT_NE(nullptr, widget) << row.widget;
                EXPECT_EQ(row.handlers, widget->Handlers().size()) << row.page;
                // Each list holds its reference: the manager keeps none.
                for (MenuEventHandler* handler : widget->Handlers())
                    EXPECT_LE(1u, handler->RefCount());
            }
            EXPECT_EQ(0, APP_GetErrorCode());
        });
}

TEST_F(MenuPagesTest, EachMissingPackageStopsTheGameWithItsName)
{
    for (const char* package : {"TVM5Common.ZKM", "TVM5MainMenu.ZKM", "TVM5InGameMenu.ZKM"})
    {
        SCOPED_TRACE(package);
        // A new folder for each package keeps the three runs apart: what one failed start leaves
        // behind cannot influence the next.
        const TempDir folder;
        InFolder(folder,
                 [&]
                 {
                     // The package has to be gone from the fixture's files before Start() runs,
                     // since the load is attempted there. The key uses the backslash form of the
                     // path.
                     files.erase(std::string("Menu\\") + package);
                     const std::string log = LogLinesOf([&] { manager->Start(); });
                     EXPECT_EQ(APP_ERROR_MENU_PACKAGE, APP_GetErrorCode());
                     // The closing quote and the line end belong to the searched text, so the
                     // message must end with exactly this package name, and a log naming another
                     // package fails.
                     EXPECT_NE(
                         std::string::npos,
                         log.find(std::string("[Error] ZelMenu_Manager::GetPackage() - Unable to load package '") +
                                  package + "'\n"));
                 });
    }
}

// Calls the widget helpers with a name the page does not have and compares a text snapshot of its
// layers before and after. The getters must fall back to 0 and a null pointer.
TEST_F(MenuPagesTest, WidgetHelpersOnAPageWithoutTheWidgetDoNothing)
{
    InTemp(
        [&]
        {
            manager->Start();
            manager->ShowPage(23, false, true);
            ASSERT_EQ("P_PreInGameMenu ", Stack());
            // What the helpers could change on the page's widgets, one line a widget.
            const auto widgets = [&]
            {
                std::string lines;
                for (const auto& layer : TopPage()->Layers())
                {
                    // AsControl() gives null for a layer that is no control, and a dynamic_cast of
                    // null is null again. Such a layer therefore prints -1 for both flags and
                    // checked instead of being dereferenced.
                    MenuControlLayer* control = layer->AsControl();
                    auto* toggle = dynamic_cast<MenuToggleLayer*>(control);
                    lines += layer->name + " " + std::to_string(layer->visible) + std::to_string(layer->hidden) +
                             std::to_string(layer->currentKeyframe) + " " +
                             std::to_string(control ? control->flags : -1) + " " +
                             std::to_string(toggle ? toggle->checked : -1) + "\n";
                }
                return lines;
            };
            const std::string before = widgets();
            // Guards the comparison below: two empty snapshots would be equal as well and would
            // prove nothing.
            ASSERT_NE(before.find("Title"), std::string::npos);
            MENU_SetWidgetChecked("Nothing", true);
            MENU_SetWidgetEnabled("Nothing", false);
            MENU_SetWidgetVisible("Nothing", false);
            MENU_SetSliderValue("Nothing", 5);
            MENU_SetWidgetText("Nothing", u"x");
            MENU_SetWidgetCaption("Nothing", u"x");
            EXPECT_EQ(before, widgets());
            EXPECT_EQ("P_PreInGameMenu ", Stack());
            MENU_SelectWidget("Nothing");
            EXPECT_EQ(0, MENU_GetSliderValue("Nothing"));
            EXPECT_EQ(nullptr, MENU_FindWidget("Nothing"));
            // The lowercase name finds the layer called "Title", so the lookup on the page ignores
            // case. MENU_IsWidget is stricter: it refuses both the other case and the shortened
            // "Titl", so handlers that compare names with it need the exact spelling.
            MenuLayer& title = *TopPage()->FindLayer("title");
            EXPECT_TRUE(MENU_IsWidget(title, "Title"));
            EXPECT_FALSE(MENU_IsWidget(title, "title"));
            EXPECT_FALSE(MENU_IsWidget(title, "Titl"));
        });
}

// The conversion is not a plain division by 100: 37 becomes 0.375, not 0.37, and 0.375 becomes 37
// again. A slider reopened on a stored value thus shows the number the player left it at, and both
// ends stay exactly 0 and 1.
TEST(MenuHandlers, PercentSliders)
{
    EXPECT_EQ(0.0f, MENU_FractionOf(0));
    EXPECT_EQ(1.0f, MENU_FractionOf(100));
    EXPECT_FLOAT_EQ(0.375f, MENU_FractionOf(37));
    EXPECT_EQ(37, MENU_PercentOf(0.375f));
    EXPECT_EQ(100, MENU_PercentOf(1.0f));
    EXPECT_EQ(0, MENU_PercentOf(0.0f));
}

// The hover sound skips the decorations and hidden widgets, the click sound hidden widgets; neither handles
// the event nor changes the widget.
TEST_F(MenuPagesTest, HoverAndClickSoundsOnlyForVisibleWidgetsAndChangeNothing)
{
    InTemp(
        [&]
        {
            manager->Start();
            manager->ShowPage(7, false, true);
            MenuControlLayer* widget = MENU_FindWidget("NewGame");
            ASSERT_NE(nullptr, widget);
            struct Row
            {
                const char* name;
                bool visible;
                int hoverSounds, clickSounds;
            };
            const Row rows[] = {
                {"NewGame", true, 1, 1},
                {"Shmue2", true, 0, 1},
                {"BlackRectangle", true, 0, 1},
                {"NewGame", false, 0, 0},
            };
            // The two handlers are called directly, not through the page, so the counts below come
            // from them and not from whatever else is registered on the widget.
            HoverSoundHandler hover;
            ClickSoundHandler click;
            for (const Row& row : rows)
            {
                SCOPED_TRACE(std::string(row.name) + (row.visible ? "" : " hidden"));
                // One real widget plays every part: it is renamed for each row, because the hover
                // handler tells decorations from buttons by name.
                widget->name = row.name;
                widget->visible = row.visible;
                // Drops the sound calls gathered so far. Without this the sounds of the row before
                // would be counted again.
                SNDG_TakeGlueCalls();
                // False means the event was not handled, so the other handlers of the widget still
                // get it. The hover count is read before the click, which keeps the two sounds
                // apart.
                EXPECT_FALSE(hover.OnPointerEnter(*widget));
                EXPECT_EQ(row.hoverSounds, SoundsPlayed(0xE0006));
                EXPECT_FALSE(click.OnActivate(*widget));
                EXPECT_EQ(row.clickSounds, SoundsPlayed(0xE0005));
                EXPECT_EQ(row.visible, widget->visible != 0);
                EXPECT_TRUE(widget->IsEnabled());
            }
            // The widget belongs to the manager's page and was only borrowed, so its name and
            // visibility are put back before the test ends.
            widget->name = "NewGame";
            widget->visible = true;
        });
}

TEST_F(MenuPagesTest, EscapePressesBackAndNothingWhileARequestIsPending)
{
    InTemp(
        [&]
        {
            manager->Start();
            manager->ShowPage(21, false, true);
            // Set by hand because ShowPage puts the page up directly, without the menu message
            // that would mark the game as running.
            manager->inGame = true;
            Settle();
            TakeMessages(m_menuObject);
            // A page request pending: Escape does nothing.
            APP_RequestOpenMenuPage(3, 0);
            // The key must come before Settle(): only until then is the request still pending. Had
            // Escape acted, it would have pressed "Back" on the pause menu and set
            // resumeRequested.
            Key(MENU_KEY_ESCAPE);
            EXPECT_FALSE(manager->resumeRequested);
            Settle();
            ASSERT_EQ("P_InGameMenu P_Options ", Stack());
            // On the options hub: "Back" closes it with a fade.
            Key(MENU_KEY_ESCAPE);
            Settle();
            ASSERT_EQ("P_InGameMenu ", Stack());
            // The pause menu has both "Continue" and "Back": "Back" resumes.
            Key(MENU_KEY_ESCAPE);
            EXPECT_TRUE(manager->resumeRequested);
            EXPECT_TRUE(APP_IsMenuStackEmpty());
        });
}

TEST_F(MenuPagesTest, MessageBoxButtonsFollowTheKindAndCaptions)
{
    InTemp(
        [&]
        {
            manager->Start();
            struct Row
            {
                const char* what;
                int32_t kind;
                const char* captions[3];
                bool ok, yes, no;
            };
            // A notice shows OK even though its captions are empty. In the fourth row the second
            // caption is a single space, and that is enough to hide "No" although the box is of
            // the two-button kind.
            const Row rows[] = {
                {"notice", 0, {"", "", ""}, true, false, false},
                {"OK", 1, {"Fine", "", ""}, true, false, false},
                {"yes and no", 2, {"Y", "N", ""}, false, true, true},
                {"no second caption", 2, {"Y", " ", ""}, false, true, false},
                {"three", 3, {"Y", "O", "N"}, true, true, true},
            };
            for (const Row& row : rows)
            {
                SCOPED_TRACE(row.what);
                ASSERT_EQ(
                    1, APP_OpenMessageBox("Text", row.kind, 0, row.captions[0], row.captions[1], row.captions[2], 0));
                ASSERT_EQ("P_MessageBox ", Stack());
                EXPECT_EQ(row.ok, TopPage()->FindLayer("OK")->visible != 0);
                EXPECT_EQ(row.yes, TopPage()->FindLayer("Yes")->visible != 0);
                EXPECT_EQ(row.no, TopPage()->FindLayer("No")->visible != 0);
                // OK on a notice answers nothing.
                MenuControlLayer* ok = MENU_FindWidget("OK");
                // OK is hidden for the yes and no kind, so it is enabled by force and activated
                // directly. This shows that the answer depends on the kind of box and not on which
                // buttons it shows.
                ok->SetEnabled(true);
                ok->Activate();
                // Kinds 1 to 3 are closed by the activation, while the notice of kind 0 stays
                // open.
                EXPECT_EQ(row.kind >= 1, !APP_MessageBoxes[0].open);
                // Clears up for the next row: the notice is still open at this point. With the
                // pages closed and the count back at 0, the next box takes the first slot again,
                // which is the one the check above reads.
                APP_AnswerTopMessageBox(MSGBOX_ANSWER_NO);
                manager->CloseAllPages();
                APP_MessageBoxCount = 0;
            }
            // The text shows its first 511 characters.
            ASSERT_EQ(1, APP_OpenMessageBox(std::string(600, 'x').c_str(), 1, 0, "OK", "", "", 0));
            EXPECT_EQ(std::u16string(511, u'x'),
                      dynamic_cast<TextContent&>(TopPage()->FindLayer("Text")->Content()).string);
        });
}

TEST_F(MenuPagesTest, ANoticeStaysThreeSecondsAndAnAutoClosingBoxLeavesAfterTen)
{
    InTemp(
        [&]
        {
            // The fake clock is put in place before the manager starts, so the times of the boxes
            // move only with Advance().
            UseFakeClock();
            manager->Start();
            ASSERT_EQ(1, APP_OpenMessageBox("Wait", 0, 0, "", "", "", 0));
            // A notice answered this early does not leave at once: it must still be there after
            // 2.9 s and be gone after 3.1 s. The test stays 0.1 s off the limit on both sides so
            // that rounding cannot decide it.
            APP_AnswerTopMessageBox(MSGBOX_ANSWER_NONE);
            Advance(2.9f);
            Frames(1);
            EXPECT_EQ(1, APP_MessageBoxCount);
            Advance(0.2f);
            Frames(1);
            EXPECT_EQ(0, APP_MessageBoxCount);
            EXPECT_TRUE(APP_IsMenuStackEmpty());

            ASSERT_EQ(1, APP_OpenMessageBox("Later", 1, 1, "OK", "", "", MSGBOX_FLAG_AUTO_CLOSE));
            // The same margin around ten seconds: still open at 9.9 s, closed at 10.1 s without
            // any answer from the player.
            Advance(9.9f);
            Frames(1);
            EXPECT_TRUE(APP_MessageBoxes[0].open);
            Advance(0.2f);
            Frames(1);
            EXPECT_FALSE(APP_MessageBoxes[0].open);
            // The box is first marked as not open, and one more frame is run before it must have
            // left the count.
            Frames(1);
            EXPECT_EQ(0, APP_MessageBoxCount);
        });
}

TEST_F(MenuPagesTest, ThePauseMenuFollowsThePreInGamePageAfterAQuarterSecond)
{
    InTemp(
        [&]
        {
            // With frames of 0.1 s the quarter second falls between the second update (0.2 s) and
            // the third (0.3 s), well away from either.
            TIM_Clock.frameTime = 0.1f;
            manager->Start();
            APP_HandleMenuMessage(5, 0);
            // The fade-out of the empty stack: the page is pushed on the first frame.
            Frames(1);
            ASSERT_EQ("P_PreInGameMenu ", Stack());
            EXPECT_TRUE(manager->inGame);
            // Its updates: 0.1 s and 0.2 s ask nothing, 0.3 s asks for the pause menu.
            Frames(1);
            EXPECT_EQ(MENU_REQUEST_NONE, APP_MenuTransition.pendingKind);
            Frames(1);
            EXPECT_EQ(MENU_REQUEST_OPEN, APP_MenuTransition.pendingKind);
            EXPECT_EQ(21, APP_MenuTransition.pendingPage);
            // Until here the pause menu is only a pending request. Settle() lets the transition
            // run, and the page is then put on top of the first one, not in its place.
            Settle();
            ASSERT_EQ("P_PreInGameMenu P_InGameMenu ", Stack());
            // The pause is checked after one further frame with the pause menu already on the
            // stack.
            Frames(1);
            EXPECT_EQ(1, GamePaused);
            // Escape presses "Back": the game resumes with one pulse of the menu button.
            Key(MENU_KEY_ESCAPE);
            EXPECT_TRUE(APP_IsMenuStackEmpty());
            EXPECT_EQ(0, GamePaused);
            EXPECT_FALSE(manager->inGame);
        });
}

TEST_F(MenuPagesTest, QuittingFromThePauseMenuWaitsASecondForTheQuitSound)
{
    InTemp(
        [&]
        {
            // The helper holds assertions of its own, and a fatal one returns only from the
            // helper. HasFatalFailure() is what stops this body from going on without a pause
            // menu.
            OpenPauseMenu();
            if (HasFatalFailure())
                return;
            Requests();
            Press("MainMenu");
            ASSERT_EQ("ConfirmInGameQuit %s", BoxText());
            Answer("Yes");
            // The box is gone, yet both pages stay up during the wait, and the quit request must
            // not have been sent so far.
            ASSERT_EQ("P_PreInGameMenu P_InGameMenu ", Stack());
            // Activations during the delay do nothing.
            EXPECT_TRUE(Requests().empty());
            // "Continue" would normally resume the game. Here the quit has already been confirmed,
            // so the press must be lost instead of undoing it.
            Press("Continue");
            EXPECT_FALSE(manager->resumeRequested);
            Frames(10);
            EXPECT_TRUE(APP_IsMenuStackEmpty());
            const auto requests = Requests();
            // Exactly one request: the ignored "Continue" has added nothing, and the quit is not
            // sent again on later frames.
            ASSERT_EQ(1u, requests.size());
            // The queue keeps the id as a signed number while the constant is unsigned, hence the
            // cast before comparing.
            EXPECT_EQ(kQuitToMenu, static_cast<std::uint32_t>(requests[0].first));
            EXPECT_EQ(0x0E00016C, requests[0].second);
        });
}

TEST_F(MenuPagesTest, CreatingTheFirstProfileOpensTheMainMenu)
{
    const TempDir folder;
    InFolder(folder,
             [&]
             {
                 // What 4 opens depends on the profiles. With none, as here, it is the creation
                 // page; with some but none loaded, the profile list; with one selected and
                 // profileLoaded set, the main menu.
                 Open(4);
                 ASSERT_EQ("P_CreateProfile ", Stack());
                 Type("Bob1");
                 Key(MENU_KEY_ENTER);
                 Settle();
                 EXPECT_TRUE(std::filesystem::exists(folder.Path() / "TVMSBProfiles/Bob1/Profile.DAT"));
                 ASSERT_NE(nullptr, PROF_GetCurrentProfile());
                 EXPECT_EQ(std::u16string(u"Bob1"), PROF_GetCurrentProfile()->name);
                 EXPECT_TRUE(manager->profileLoaded);
                 ASSERT_EQ("P_MainMenu ", Stack());
                 // The new profile has no saves, so "LoadGame" is disabled and the focus starts on
                 // "NewGame" instead.
                 EXPECT_FALSE(MENU_FindWidget("LoadGame")->IsEnabled());
                 ASSERT_NE(nullptr, TopPage()->FocusedLayer());
                 EXPECT_EQ("NewGame", TopPage()->FocusedLayer()->name);
                 EXPECT_FALSE(TopPage()->FindLayer("SpecialLoad")->visible);
             });
}

TEST_F(MenuPagesTest, RefusedProfileNamesKeepTheTypedName)
{
    const TempDir folder;
    InFolder(folder,
             [&]
             {
                 CreateProfileFile(folder, u"bob1");
                 // Wipes any page transition left in this global, so that the request below starts
                 // from a clean state.
                 APP_MenuTransition = {};
                 manager->Start();
                 // The creation page is requested by its number, because a profile already exists
                 // in this folder and the usual way in would lead to the profile list.
                 APP_RequestOpenMenuPage(8, 0);
                 Settle();
                 ASSERT_EQ("P_CreateProfile ", Stack());
                 struct Row
                 {
                     std::u16string name;
                     std::string box;
                 };
                 // The third name differs from the existing "bob1" only in case and is still
                 // refused, so names are compared without regard to case. That box carries the
                 // typed name in its text.
                 const Row rows[] = {
                     {u"", "ProfileEmptyName %s"},
                     {u"Bo_b", "ProfileInvalidName %s"},
                     {u"BOB1", "ProfileAlreadyExists BOB1"},
                 };
                 for (const Row& row : rows)
                 {
                     SCOPED_TRACE(row.box);
                     SetNameField(row.name);
                     Press("Create");
                     EXPECT_EQ(row.box, BoxText());
                     Answer("Yes");
                     ASSERT_EQ("P_CreateProfile ", Stack());
                     // The player comes back to the same text and can correct it: a refusal must
                     // not empty the field.
                     EXPECT_EQ(row.name, NameField());
                 }
                 // A single digit is a name.
                 SetNameField(u"7");
                 Press("Create");
                 EXPECT_TRUE(std::filesystem::exists(folder.Path() / "TVMSBProfiles/7/Profile.DAT"));
                 EXPECT_EQ("P_MainMenu ", Stack());
             });
}

TEST_F(MenuPagesTest, BackWithoutAProfileAsksToQuit)
{
    const TempDir folder;
    InFolder(folder,
             [&]
             {
                 Open(4);
                 ASSERT_EQ("P_CreateProfile ", Stack());
                 // The name is only entered, never created. It is there to show that cancelling
                 // the quit returns to the page with its field untouched.
                 SetNameField(u"Kept");
                 Press("Back");
                 ASSERT_EQ("ConfirmQuit %s", BoxText());
                 Answer("No");
                 ASSERT_EQ("P_CreateProfile ", Stack());
                 EXPECT_EQ(u"Kept", NameField());
                 EXPECT_EQ(0, QuitRequested);
                 // The second "Back" has to ask again: the earlier "No" is not remembered.
                 Press("Back");
                 Answer("Yes");
                 EXPECT_EQ(1, QuitRequested);
                 EXPECT_TRUE(APP_IsMenuStackEmpty());
             });
}

TEST_F(MenuPagesTest, TheProfilePageSelectsDeletesAndQuits)
{
    const TempDir folder;
    InFolder(folder,
             [&]
             {
                 OpenOverProfiles(folder, {u"Ann", u"Bob"});
                 ASSERT_EQ("P_ProfileMenu ", Stack());
                 // This reference is used up to the end of the test, across the main menu and
                 // back. That works because the page and its list live on while they are off the
                 // stack.
                 ListContent& list = ProfileList();
                 ASSERT_EQ(2u, list.rows.size());
                 // Quit with No leaves the list as it was.
                 Press("Quit");
                 Answer("No");
                 ASSERT_EQ("P_ProfileMenu ", Stack());
                 EXPECT_EQ(2u, list.rows.size());
                 EXPECT_EQ(0, QuitRequested);
                 // Delete the first with Yes: its folder goes.
                 Press("Delete");
                 // The first row is selected when the page opens, so "Delete" asks about Ann by
                 // name without any choice being made.
                 ASSERT_EQ("ConfirmProfileDelete Ann", BoxText());
                 Answer("Yes");
                 EXPECT_FALSE(std::filesystem::exists(folder.Path() / "TVMSBProfiles/Ann"));
                 ASSERT_EQ(1u, list.rows.size());
                 // Select the remaining one: loaded, current, main menu.
                 Press("Select");
                 ASSERT_NE(nullptr, PROF_GetCurrentProfile());
                 EXPECT_EQ(std::u16string(u"Bob"), PROF_GetCurrentProfile()->name);
                 EXPECT_EQ("P_MainMenu ", Stack());
                 // The main menu's "Back" returns to it with Bob selected again.
                 Press("Back");
                 ASSERT_EQ("P_ProfileMenu ", Stack());
                 // Only Bob is left, so his row is 0. Going back also gives up the current
                 // profile, which has to be selected anew.
                 EXPECT_EQ(0, list.selectedRow);
                 EXPECT_EQ(nullptr, PROF_GetCurrentProfile());
                 // Deleting the last opens the creation page.
                 Press("Delete");
                 Answer("Yes");
                 EXPECT_EQ("P_CreateProfile ", Stack());
                 EXPECT_EQ(0u, PROF_GetProfileCount());
             });
}

TEST_F(MenuPagesTest, TheChosenProfileIsSelectedAgainAfterOthersAreAddedBeforeIt)
{
    const TempDir folder;
    InFolder(folder,
             [&]
             {
                 OpenOverProfiles(folder, {u"Bob", u"Cid"});
                 ASSERT_EQ("P_ProfileMenu ", Stack());
                 ListContent& list = ProfileList();
                 ASSERT_EQ(2u, list.rows.size());
                 // Cid chosen on the list, then "Select".
                 list.selectedRow = list.rows[0].label == u"Cid" ? 0 : 1;
                 // Activating the list makes the page take over the changed row before "Select" is
                 // pressed.
                 Press("ProfileList");
                 Press("Select");
                 ASSERT_EQ("P_MainMenu ", Stack());
                 // The two profiles are created while the main menu is up, and the list is
                 // refreshed, so the row number Cid had before may now belong to someone else. The
                 // page must find him by name.
                 CreateProfileFile(folder, u"Abe");
                 CreateProfileFile(folder, u"Ace");
                 PROF_RefreshProfileList();
                 Press("Back");
                 ASSERT_EQ("P_ProfileMenu ", Stack());
                 ASSERT_EQ(4u, list.rows.size());
                 // Checked before the row is used as an index: a negative row, cast to size_t,
                 // would become a huge number.
                 ASSERT_LE(0, list.selectedRow);
                 // If Cid were in row 0, a page that simply fell back to the first row would pass
                 // too. The check on the label counts only while he is somewhere else.
                 EXPECT_NE(0, list.selectedRow) << "the listing puts the chosen one first: the row tells nothing";
                 EXPECT_EQ(u"Cid", list.rows[static_cast<std::size_t>(list.selectedRow)].label);
             });
}

TEST_F(MenuPagesTest, ADamagedProfileIsRewrittenAndAnUnreadableOneIsLeftAlone)
{
    const TempDir folder;
    InFolder(folder,
             [&]
             {
                 CreateProfileFile(folder, u"Ann");
                 CreateProfileFile(folder, u"Bob");
                 // Ann's file read and found damaged; Bob's cannot be opened (a folder in its place).
                 const std::string annFile = "TVMSBProfiles/Ann/Profile.DAT";
                 std::string damaged = folder.Read(annFile);
                 // Flips one bit in the third byte from the end. The length stays the same and the
                 // file can still be read, so only a check of its contents can reject it.
                 damaged[damaged.size() - 3] ^= 0x01;
                 folder.Write(annFile, damaged);
                 const std::filesystem::path bobFile = folder.Path() / "TVMSBProfiles/Bob/Profile.DAT";
                 std::filesystem::remove(bobFile);
                 // A folder with the file's name makes opening fail while something still exists
                 // at that path, which sets this case apart from a profile without a file.
                 std::filesystem::create_directory(bobFile);
                 Open(4);
                 ASSERT_EQ("P_ProfileMenu ", Stack());
                 const std::string log = LogLinesOf(
                     [&]
                     {
                         Press("Select");
                         EXPECT_EQ("ProfileLoadError %s", BoxText());
                         Answer("Yes");
                     });
                 EXPECT_NE(std::string::npos, log.find("[Error] Profile load failed -> using default options\n"));
                 // The damaged file must have been replaced on disk and not just ignored in
                 // memory: its bytes differ now, and it loads with all of its parts.
                 EXPECT_NE(damaged, folder.Read(annFile));
                 EXPECT_TRUE(PCHD_LoadProfileFile((folder.Path() / annFile).c_str(), PCHD_MASK_ALL));
                 EXPECT_EQ("P_ProfileMenu ", Stack());

                 // Row 1 is Bob. The same box appears as for Ann, but there must be no fall back
                 // to the default options.
                 ProfileList().selectedRow = 1;
                 const std::string quiet = LogLinesOf(
                     [&]
                     {
                         Press("Select");
                         EXPECT_EQ("ProfileLoadError %s", BoxText());
                         Answer("Yes");
                     });
                 EXPECT_EQ(std::string::npos, quiet.find("using default options"));
                 // Had the page tried to rewrite this profile, the folder would have been
                 // replaced. An unreadable file may still hold good data, so it is not touched.
                 EXPECT_TRUE(std::filesystem::is_directory(bobFile));
             });
}

TEST_F(MenuPagesTest, TheDifficultyPageStartsAGameOrGoesBackWithoutOne)
{
    const TempDir folder;
    InFolder(folder,
             [&]
             {
                 // Selects a profile by hand and marks it as loaded, which lets the menu open
                 // directly on the main menu.
                 CreateProfileFile(folder, u"Ann");
                 PROF_RefreshProfileList();
                 ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
                 manager->profileLoaded = true;
                 Open(4);
                 ASSERT_EQ("P_MainMenu ", Stack());
                 Press("NewGame");
                 ASSERT_EQ("P_MainMenu P_StartNewGame ", Stack());
                 EXPECT_EQ("Normal", TopPage()->FocusedLayer()->name);
                 Requests();
                 // The main menu sends the game settings again each time it shows; no game starts.
                 Press("Back");
                 EXPECT_EQ("P_MainMenu ", Stack());
                 EXPECT_TRUE(StartRequests().empty());
                 Press("NewGame");
                 // "Hard" sends the value 2 and clears the whole stack, so the difficulty page and
                 // the main menu under it go together.
                 Press("Hard");
                 EXPECT_EQ("", Stack());
                 EXPECT_EQ(std::vector<std::int32_t>{2}, StartRequests());
                 // One frame is run after the press before the package must have been let go.
                 Frames(1);
                 EXPECT_EQ(nullptr, manager->packages[1]);
             });
}

// Feeds the level list by way of localised texts: a level gets an entry when the group "MapNames"
// holds a text under its key. The helpers read back the caption of an entry and the levels the
// game was asked to load.
class LevelListTest : public MenuPagesTest
{
protected:
    // Names "Level 0".. for the given levels.
    void Names(std::initializer_list<unsigned> levels)
    {
        for (unsigned level : levels)
        {
            // The number is padded to three digits, so level 7 gives "SL_007". Even the largest
            // 32-bit number needs just 3 + 10 characters and the terminator, which fits in 16.
            char key[16];
            std::snprintf(key, sizeof key, "SL_%03u", level);
            m_local.Set("MapNames", key, ("Level " + std::to_string(level)).c_str());
        }
    }
    std::u16string Caption(const char* entry)
    {
        // A cast to a reference throws if the layer has another kind of content, so a wrong entry
        // name or a changed page fails the test instead of reading something unrelated.
        return dynamic_cast<ButtonInstContent&>(TopPage()->FindLayer(entry)->Content()).label;
    }
    // Keeps the parameters of the load requests in the order they were sent. Reading empties the
    // queue, so requests with other ids are lost and a second call finds only newer ones.
    std::vector<std::int32_t> LevelRequests()
    {
        std::vector<std::int32_t> levels;
        for (const auto& [id, parameter] : Requests())
        {
            if (id == kLoadLevel)
                levels.push_back(parameter);
        }
        return levels;
    }
    static constexpr std::int32_t kLoadLevel = 1001;
};

TEST_F(LevelListTest, FortyNamesAreLeafedFifteenAtATime)
{
    InTemp(
        [&]
        {
            std::vector<unsigned> all(40);
            for (unsigned i = 0; i < 40; ++i)
                all[i] = i;
            for (unsigned level : all)
                Names({level});
            manager->Start();
            manager->ShowPage(10, false, true);
            ASSERT_EQ("P_SpecialLoad ", Stack());
            EXPECT_EQ(u"Level 0", Caption("000"));
            EXPECT_FALSE(MENU_FindWidget("Prev15")->IsEnabled());
            struct Step
            {
                const char* button;
                const char16_t* first;
                bool previous, next;
            };
            // Each step moves the first entry by 15 and is held within 0 and 40 - 15 = 25. So it
            // goes from 0 to 15, then to 25 instead of 30, back to 10, then to 0 instead of -5,
            // and to 15 again. A button is disabled exactly when the list stands at its end.
            const Step steps[] = {{"Next15", u"Level 15", true, true},
                                  {"Next15", u"Level 25", true, false},
                                  {"Prev15", u"Level 10", true, true},
                                  {"Prev15", u"Level 0", false, true},
                                  {"Next15", u"Level 15", true, true}};
            for (const Step& step : steps)
            {
                MENU_FindWidget(step.button)->Activate();
                EXPECT_EQ(std::u16string(step.first), Caption("000")) << step.button;
                EXPECT_EQ(step.previous, MENU_FindWidget("Prev15")->IsEnabled());
                EXPECT_EQ(step.next, MENU_FindWidget("Next15")->IsEnabled());
            }
            Requests();
            // Entry "000" is the first line on screen, not level 0. After the last step the list
            // starts at 15, so this is the level to be requested.
            MENU_FindWidget("000")->Activate();
            EXPECT_EQ(std::vector<std::int32_t>{15}, LevelRequests());
            EXPECT_TRUE(APP_IsMenuStackEmpty());
            EXPECT_TRUE(manager->unloadMainMenu);
        });
}

TEST_F(LevelListTest, AGapEndsTheListAndAnEntryPastItStartsNothing)
{
    InTemp(
        [&]
        {
            // Level 5 has no name. The list ends there with five entries, level 6 behind the gap
            // is not offered, and "Next15" stays disabled because everything fits on one page.
            Names({0, 1, 2, 3, 4, 6});
            manager->Start();
            manager->ShowPage(10, false, true);
            EXPECT_EQ(u"Level 4", Caption("004"));
            // An unused entry has a single space as its caption. It can still be activated, and
            // the page itself must see that no level stands behind it.
            EXPECT_EQ(u" ", Caption("005"));
            EXPECT_FALSE(MENU_FindWidget("Next15")->IsEnabled());
            Requests();
            MENU_FindWidget("005")->Activate();
            EXPECT_TRUE(LevelRequests().empty());
            EXPECT_EQ("P_SpecialLoad ", Stack());
            MENU_FindWidget("004")->Activate();
            EXPECT_EQ(std::vector<std::int32_t>{4}, LevelRequests());
        });
}

class OptionPagesTest : public MenuPagesTest
{
protected:
    // Moves a slider as a player would: the value is set first and the widget activated
    // afterwards, so that the page's handler reads the new value.
    void Slide(const char* slider, int value)
    {
        MENU_SetSliderValue(slider, value);
        MENU_FindWidget(slider)->Activate();
    }
};

TEST_F(OptionPagesTest, AMovedVolumeIsSavedWithYesAndPutBackWithNo)
{
    InFolder(m_folder,
             [&]
             {
                 Enter(m_folder, 0);
                 ASSERT_EQ("P_Options P_SoundsMenu ", Stack());
                 ASSERT_TRUE(MENU_FindWidget("MusicSlider")->IsEnabled());
                 EXPECT_EQ(100, MENU_GetSliderValue("MusicSlider"));
                 Slide("MusicSlider", 37);
                 // The setting changes as soon as the slider moves, before anything is confirmed.
                 // "Back" therefore has to ask whether to keep it.
                 EXPECT_FLOAT_EQ(0.375f, APP_GetSettingsManager()->GetVolume(0));
                 Press("Back");
                 ASSERT_NE("", BoxText());
                 Answer("Yes");
                 EXPECT_EQ("P_Options ", Stack());
                 // "Yes" has written the value to the profile on disk, not only to the running
                 // settings.
                 EXPECT_FLOAT_EQ(0.375f, StoredMusic(m_folder));
                 APP_RequestOpenMenuPage(0, 0);
                 Settle();
                 // The stored 0.375 comes back as 37, the position the slider was left at.
                 EXPECT_EQ(37, MENU_GetSliderValue("MusicSlider"));
                 // Again, answered with the second choice: the backup comes back and nothing is saved.
                 Slide("MusicSlider", 80);
                 Press("Back");
                 Answer("OK");
                 EXPECT_EQ("P_Options ", Stack());
                 // The 80 had already been applied while the slider moved. Both the running
                 // setting and the stored one must be at the earlier value again.
                 EXPECT_FLOAT_EQ(0.375f, APP_GetSettingsManager()->GetVolume(0));
                 EXPECT_FLOAT_EQ(0.375f, StoredMusic(m_folder));
                 // Without a change "Back" closes at once.
                 APP_RequestOpenMenuPage(0, 0);
                 Settle();
                 Press("Back");
                 EXPECT_EQ(0, APP_MessageBoxCount);
                 EXPECT_EQ("P_Options ", Stack());
             });
}

TEST_F(OptionPagesTest, ThreeDAudioOffDisablesEaxAndNoToTheDefaultsChangesNothing)
{
    InFolder(m_folder,
             [&]
             {
                 // EAX is offered where a running library's card has it.
                 LibraryRunning library(true);
                 Enter(m_folder, 0);
                 ASSERT_TRUE(APP_GetSettingsManager()->IsEAXAvailable());
                 EXPECT_TRUE(MENU_FindWidget("EAXOn")->IsEnabled());
                 Press("3DAudioOff");
                 // With 3D audio off neither EAX button can be used, even though the card still
                 // offers it.
                 EXPECT_FALSE(MENU_FindWidget("EAXOn")->IsEnabled());
                 EXPECT_FALSE(MENU_FindWidget("EAXOff")->IsEnabled());
                 Press("DefaultSettings");
                 Answer("No");
                 // "No" leaves the page as the player set it, with 3D audio still off, and not as
                 // it was when the page opened.
                 EXPECT_EQ(0, APP_GetSettingsManager()->Get3DAudio());
                 Press("DefaultSettings");
                 Answer("Yes");
                 EXPECT_EQ(1, APP_GetSettingsManager()->Get3DAudio());
                 // Applying the defaults also refreshes the widgets that depend on them: with 3D
                 // audio on again, EAX can be chosen.
                 EXPECT_TRUE(MENU_FindWidget("EAXOn")->IsEnabled());
             });
}

TEST_F(OptionPagesTest, TheGameOptionsHideTheirFourDebugEntries)
{
    InFolder(m_folder,
             [&]
             {
                 // The text for hint frequency 1. It is set before the page opens, and the page
                 // shows it beside the slider once the slider stands on 1.
                 m_local.Set("P_GameOptions", "IF_1", "Rare");
                 Enter(m_folder, 5);
                 ASSERT_EQ("P_Options P_GameOptions ", Stack());
                 for (const char* entry : {"SetupMenuOn", "SetupMenuOff", "CheatsOn", "CheatsOff", "InterfaceOn",
                                           "InterfaceOff", "WorkInProgressOn", "WorkInProgressOff"})
                 {
                     EXPECT_FALSE(TopPage()->FindLayer(entry)->visible) << entry;
                     // Hidden is not enough: the entries must be disabled too, so that neither
                     // keys nor a direct activation can reach them.
                     EXPECT_FALSE(MENU_FindWidget(entry)->IsEnabled()) << entry;
                 }
                 Slide("FrequencySlider", 1);
                 EXPECT_EQ(1, APP_GetSettingsManager()->GetHintFrequency());
                 EXPECT_EQ(u"Rare", dynamic_cast<TextContent&>(TopPage()->FindLayer("FrequencyVal")->Content()).string);
                 Press("Back");
                 Answer("OK");
                 EXPECT_EQ("P_Options ", Stack());
                 // "OK" stands for the second choice here, as on the sound page, so the frequency
                 // returns to what it was before the slider moved.
                 EXPECT_NE(1, APP_GetSettingsManager()->GetHintFrequency());
             });
}

TEST_F(MenuPagesTest, SaveAndLoadOutcomesShowABoxAndReportItsAnswerOnce)
{
    InTemp(
        [&]
        {
            // Only the failed load gets texts. The saved-game box has none and therefore shows its
            // built-in text, marked "[HARDCODED]".
            m_local.Set("LoadFailed_ReadFailed", "Text", "Not read");
            m_local.Set("LoadFailed_ReadFailed", "OK", "OK");
            manager->Start();
            // The report is meant to be called again and again: the first call opens the box and
            // returns 0, further calls return 0 without opening another, and the first call after
            // the answer returns 1 and removes the box.
            EXPECT_EQ(0, MENU_ReportSaveResult(1));
            EXPECT_EQ("[HARDCODED] SaveSucceeded", BoxText());
            EXPECT_EQ(0, MENU_ReportSaveResult(1));
            EXPECT_EQ(1, APP_MessageBoxCount);
            // Puts the game into the state of a save made from the menu, paused with the menu in
            // charge, so that the release after the answer can be seen.
            GamePaused = 1;
            g_ZelMenuManager->inGame = true;
            Answer("OK");
            EXPECT_EQ(1, MENU_ReportSaveResult(1));
            EXPECT_EQ(0, APP_MessageBoxCount);
            EXPECT_EQ(0, GamePaused) << "an answered save lets the game run on";
            EXPECT_FALSE(g_ZelMenuManager->inGame);

            // The answer given to the save box must not count here: the load report opens a box of
            // its own and waits for that one.
            EXPECT_EQ(0, MENU_ReportLoadResult());
            EXPECT_EQ("Not read", BoxText());
            Answer("Yes");
            EXPECT_EQ(1, MENU_ReportLoadResult());
            EXPECT_EQ("P_MainMenu ", Stack());
            EXPECT_EQ(MENU_REQUEST_OPEN, APP_MenuTransition.pendingKind);
            // The main menu is on the stack at once, whereas page 11 is only requested, since no
            // frame has run since the report.
            EXPECT_EQ(11, APP_MenuTransition.pendingPage);
        });
}

// Prepares save files for the profile Ann and opens the save point on them. The helpers read the
// list on the top page and pick the save requests out of the queue.
class SavePagesTest : public MenuPagesTest
{
protected:
    // Ann's saves, each made at the given time {year, month, day, hour, minute}.
    void Saves(const std::vector<std::array<std::uint16_t, 5>>& times)
    {
        CreateProfileFile(m_folder, u"Ann");
        int n = 0;
        for (const auto& time : times)
        {
            SaveFileFields fields;
            fields.place = n;
            // The slots follow the Windows SYSTEMTIME layout: year, month, weekday, day, hour,
            // minute, second, millisecond. The weekday is 3 whatever the date, so it cannot be
            // relied on to match.
            const std::uint16_t full[8] = {time[0], time[1], 3, time[2], time[3], time[4], 0, 0};
            std::copy(std::begin(full), std::end(full), std::begin(fields.time));
            // The file number is the position in the given list, and it also seeds the data, so no
            // two saves have the same contents.
            m_folder.Write(
                "TVMSBProfiles/Ann/Save" + std::to_string(n) + ".SAV",
                SaveFileBytes(fields, PatternedSaveData(PCHD_SAVE_DATA_SIZE, static_cast<std::uint32_t>(n))));
            ++n;
        }
    }
    void OpenSavePoint()
    {
        // The order matters: the manager must be running before a profile is selected, and the
        // profile must be selected before the message opens the page that lists its saves.
        manager->Start();
        ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
        manager->inGame = true;
        APP_HandleMenuMessage(7, 0);
        Settle();
    }
    // Looks the list up anew on each call, so it works only while the save page is on top. With a
    // box open above it, the layer would be searched on the box.
    ListContent& List() { return dynamic_cast<ListContent&>(TopPage()->FindLayer("SaveList")->Content()); }
    std::vector<std::string> TimeCells()
    {
        std::vector<std::string> cells;
        for (const MenuListRow& row : List().rows)
        {
            // The two branches have different types, so the result is a temporary string, and the
            // reference keeps it alive to the end of the loop body. A row without a second cell
            // gives an empty text.
            const std::u16string& text = row.cells.size() > 1 ? row.cells[1].text : u"";
            cells.emplace_back(text.begin(), text.end());
        }
        return cells;
    }
    // Picks the parameters of the requests with id 20. An old save is named by its position in the
    // save list, a new one by -1.
    std::vector<std::int32_t> SaveRequests()
    {
        std::vector<std::int32_t> rows;
        for (const auto& [id, parameter] : Requests())
        {
            if (id == 20)
                rows.push_back(parameter);
        }
        return rows;
    }
};

TEST_F(SavePagesTest, SavesAreListedNewestFirstUnderTheNewSaveRow)
{
    InFolder(m_folder,
             [&]
             {
                 // The files are deliberately out of order in time: file 2 is the newest, then
                 // file 0, then file 1, which is from the day before. Sorting by file number would
                 // give another list.
                 Saves({{2004, 12, 1, 8, 0}, {2004, 11, 30, 23, 59}, {2004, 12, 1, 9, 5}});
                 OpenSavePoint();
                 ASSERT_EQ("P_SaveGame ", Stack());
                 EXPECT_EQ((std::vector<std::string>{"--/--/---- --:--", "12/01/2004 09:05", "12/01/2004 08:00",
                                                     "11/30/2004 23:59"}),
                           TimeCells());
                 EXPECT_EQ(0, List().selectedRow);
                 // The first row stands for a save that does not exist yet, so there is nothing to
                 // delete.
                 EXPECT_FALSE(MENU_FindWidget("Delete")->IsEnabled());
                 // The new-save row asks nothing.
                 Requests();
                 Press("Save");
                 EXPECT_EQ(std::vector<std::int32_t>{-1}, SaveRequests());
                 EXPECT_TRUE(manager->saveRequested);
                 EXPECT_TRUE(APP_IsMenuStackEmpty());
                 // The list of saves stays loaded after the page has closed, in contrast to
                 // leaving with "Back".
                 EXPECT_EQ(3, PCHD_GetSaveCount());
             });
}

TEST_F(SavePagesTest, OverwritingAndDeletingAskFirst)
{
    InFolder(m_folder,
             [&]
             {
                 Saves({{2004, 2, 3, 9, 5}, {2004, 2, 4, 10, 0}});
                 m_local.Set("SaveOverwriteConfirm", "Text", "Overwrite?");
                 m_local.Set("SaveDeleteConfirm", "Text", "Delete?");
                 OpenSavePoint();
                 // Row 2 is the older save, file 0.
                 List().selectedRow = 2;
                 // The page looks at the selected row during its update, so a frame has to pass
                 // before "Delete" follows the change.
                 Frames(1);
                 EXPECT_TRUE(MENU_FindWidget("Delete")->IsEnabled());
                 Requests();
                 Press("Save");
                 EXPECT_EQ("Overwrite?", BoxText());
                 Answer("No");
                 EXPECT_TRUE(SaveRequests().empty());
                 ASSERT_EQ("P_SaveGame ", Stack());
                 // The row is set again after the cancelled question, so the test does not rely on
                 // the selection having survived the box.
                 List().selectedRow = 2;
                 Press("Delete");
                 EXPECT_EQ("Delete?", BoxText());
                 Answer("Yes");
                 EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "TVMSBProfiles/Ann/Save0.SAV"));
                 EXPECT_EQ((std::vector<std::string>{"--/--/---- --:--", "02/04/2004 10:00"}), TimeCells());
                 List().selectedRow = 1;
                 Press("Save");
                 Answer("Yes");
                 // Save1.SAV is the only save left and moves up to position 0. The request carries
                 // this position, not the number in the file name.
                 EXPECT_EQ(std::vector<std::int32_t>{0}, SaveRequests());
                 EXPECT_TRUE(APP_IsMenuStackEmpty());
             });
}

TEST_F(SavePagesTest, BackLeavesTheSavePointAndReleasesTheList)
{
    InFolder(m_folder,
             [&]
             {
                 Saves({{2004, 2, 3, 9, 5}});
                 OpenSavePoint();
                 Requests();
                 Press("Back");
                 EXPECT_TRUE(APP_IsMenuStackEmpty());
                 // No save will follow, so the list is released here. A single message also tells
                 // the game that the player has left.
                 EXPECT_EQ(0, PCHD_GetSaveCount());
                 const auto requests = Requests();
                 ASSERT_EQ(1u, requests.size());
                 EXPECT_EQ(7, requests[0].first);
                 EXPECT_EQ(1000, requests[0].second);
             });
}

// Every save follows a box answered "Yes" (the save point's question, and the overwrite confirmation for an
// old save's row); the outcome's box must still come, and only its own answer lets the game go on.
TEST_F(SavePagesTest, TheOutcomeBoxComesAfterTheYesThatLedToTheSave)
{
    struct Row
    {
        const char* name;
        std::int32_t row;
    };
    // One game saving twice at the save point: first into a new file, then over a save.
    const Row rows[] = {{"a new save", 0}, {"over an old save", 1}};
    InFolder(m_folder,
             [&]
             {
                 // Gives the question that precedes the save point a text by which it can be
                 // recognised.
                 m_local.Set("P_SaveConfirmation", "Title", "Save?");
                 Saves({{2004, 2, 3, 9, 5}});
                 manager->Start();
                 ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
                 manager->inGame = true;
                 for (const Row& row : rows)
                 {
                     SCOPED_TRACE(row.name);
                     // Both passes start with this question, so a "Yes" has already been given
                     // when the outcome is reported. An implementation that looked only at the
                     // last answer would end the report at once.
                     APP_HandleMenuMessage(40, 0);
                     EXPECT_EQ("Save?", BoxText());
                     Answer("Yes");
                     ASSERT_TRUE(APP_IsMenuStackEmpty());
                     APP_HandleMenuMessage(7, 0);
                     Settle();
                     ASSERT_EQ("P_SaveGame ", Stack());
                     // Nothing in this test writes the requested save, so both passes see Ann's
                     // one file: row 0 is the new save and row 1 that file.
                     List().selectedRow = row.row;
                     Frames(1);
                     Requests();
                     Press("Save");
                     // Only an old save brings up the overwrite question. Answering without a box
                     // open would have nothing to act on.
                     if (row.row != 0)
                         Answer("Yes");
                     EXPECT_EQ(1u, SaveRequests().size());
                     // 0 shows that the earlier "Yes" was not taken for the answer to this box,
                     // which is only being opened now.
                     EXPECT_EQ(0, MENU_ReportSaveResult(1));
                     EXPECT_EQ("[HARDCODED] SaveSucceeded", BoxText());
                     EXPECT_EQ(0, MENU_ReportSaveResult(1)) << "the box is still open";
                     Answer("OK");
                     EXPECT_EQ(1, MENU_ReportSaveResult(1));
                     EXPECT_EQ(0, APP_MessageBoxCount);
                 }
             });
}

// Adds saves with chosen places and progress, and the way through the main menu to the load page.
// The profile and folder come from the save page's fixture.
class LoadPageTest : public SavePagesTest
{
protected:
    // Ann's saves at the given places (with the given progress, 0 past its end), each made one second after
    // the one before on the same minute.
    void SavesAt(std::initializer_list<std::int32_t> places, const std::vector<std::int32_t>& progress = {})
    {
        CreateProfileFile(m_folder, u"Ann");
        std::uint16_t second = 0;
        int n = 0;
        for (std::int32_t place : places)
        {
            SaveFileFields fields;
            fields.place = place;
            // The list of progress values may be shorter than that of the places; the saves beyond
            // it keep the default of the fields.
            if (static_cast<std::size_t>(n) < progress.size())
                fields.progress = progress[static_cast<std::size_t>(n)];
            // Save 0 gets second 0 and millisecond 0, save 2 gets second 2 and millisecond 14, so
            // a higher file number is always newer. This holds for up to 60 saves, after which the
            // seconds would pass 59.
            const std::uint16_t time[8] = {2004, 12, 3, 1, 10, 20, second++, static_cast<std::uint16_t>(n * 7)};
            std::copy(std::begin(time), std::end(time), std::begin(fields.time));
            m_folder.Write(
                "TVMSBProfiles/Ann/Save" + std::to_string(n) + ".SAV",
                SaveFileBytes(fields, PatternedSaveData(PCHD_SAVE_DATA_SIZE, static_cast<std::uint32_t>(n))));
            ++n;
        }
    }
    void OpenLoadPage()
    {
        manager->Start();
        ASSERT_TRUE(PROF_SelectProfile(u"Ann"));
        // Without this mark the message would not lead to the main menu, from which the page is
        // opened.
        manager->profileLoaded = true;
        APP_HandleMenuMessage(4, 0);
        Settle();
        // With saves the main menu starts on "LoadGame".
        ASSERT_NE(nullptr, TopPage()->FocusedLayer());
        EXPECT_EQ("LoadGame", TopPage()->FocusedLayer()->name);
        Press("LoadGame");
        ASSERT_EQ("P_MainMenu P_LoadSavedGame ", Stack());
    }
    ListContent& LoadList() { return dynamic_cast<ListContent&>(TopPage()->FindLayer("SaveLoadList")->Content()); }
    // Picks the parameters of the requests with id 21: the position of the save to load.
    std::vector<std::int32_t> LoadRequests()
    {
        std::vector<std::int32_t> saves;
        for (const auto& [id, parameter] : Requests())
        {
            if (id == 21)
                saves.push_back(parameter);
        }
        return saves;
    }
};

TEST_F(LoadPageTest, TheNewestSaveComesFirstToTheMillisecondAndEnterLoadsIt)
{
    InFolder(m_folder,
             [&]
             {
                 SavesAt({3, 4, 5});
                 OpenLoadPage();
                 ASSERT_EQ(3u, LoadList().rows.size());
                 // The value of a row is the position of its save, not its place in the display:
                 // the last file written is the newest and stands first with the value 2.
                 EXPECT_EQ(2, LoadList().rows[0].value);
                 EXPECT_EQ(0, LoadList().rows[2].value);
                 EXPECT_EQ(0, LoadList().selectedRow);
                 Requests();
                 // The list has the focus and its first row is selected, so Enter alone loads the
                 // newest save, without the "Load" button.
                 Key(MENU_KEY_ENTER);
                 EXPECT_EQ(std::vector<std::int32_t>{2}, LoadRequests());
                 EXPECT_TRUE(manager->loadRequested);
                 EXPECT_TRUE(APP_IsMenuStackEmpty());
                 // The list survives for the load.
                 EXPECT_EQ(3, PCHD_GetSaveCount());
             });
}

TEST_F(LoadPageTest, HoldingDownRepeatsAfterAPauseThenSteadily)
{
    InFolder(m_folder,
             [&]
             {
                 SavesAt({1, 2, 3, 4, 5, 6, 7, 8});
                 OpenLoadPage();
                 TIM_Clock.frameTime = 0.05f;
                 ListContent& list = LoadList();
                 MenuControlLayer* widget = MENU_FindWidget("SaveLoadList");
                 ASSERT_EQ(widget, TopPage()->FocusedLayer());
                 // Sends only the press and holds the key, which moves the selection at once. The
                 // key up follows further down.
                 system->PageStack().OnKeyDown({MENU_KEY_DOWN, 0});
                 EXPECT_EQ(1, list.selectedRow);
                 // 0.4 s: one more; then one every 0.15 s.
                 std::vector<int> rows;
                 for (int frame = 1; frame <= 14; ++frame)
                 {
                     Frames(1);
                     rows.push_back(list.selectedRow);
                 }
                 // At 0.05 s a frame, the pause of 0.4 s ends on frame 8, and each further 0.15 s
                 // takes three frames. The row therefore moves on frames 8, 11 and 14.
                 EXPECT_EQ((std::vector<int>{1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4}), rows);
                 system->PageStack().OnKeyUp({MENU_KEY_DOWN, 0});
                 // A key still held would move three more rows in these ten frames, to row 7.
                 // Eight saves leave room for that, so the end of the list cannot hide a repeat
                 // that goes on.
                 Frames(10);
                 EXPECT_EQ(4, list.selectedRow);
             });
}

TEST_F(LoadPageTest, ASaveAtPlace52PlaysItsCinematicInstead)
{
    InFolder(m_folder,
             [&]
             {
                 SavesAt({52});
                 OpenLoadPage();
                 Requests();
                 Press("Load");
                 EXPECT_TRUE(LoadRequests().empty());
                 EXPECT_FALSE(manager->loadRequested);
                 EXPECT_EQ("P_MainMenu ", Stack());
                 EXPECT_TRUE(VIDEO_Playback().openRequested);
                 // Compares the first 12 characters, the length of this name, so anything that
                 // follows it in the buffer does not matter.
                 EXPECT_EQ(std::string("CINE0004.bik"), std::string(VIDEO_Playback().fileName).substr(0, 12));
                 // The playback state is shared, so the request is withdrawn to keep it from
                 // reaching another test.
                 VIDEO_Playback().openRequested = false;
             });
}

// The place and progress come from the save file: a number outside the place run shows no thumbnail, and
// one outside its text bank shows an empty line.
TEST_F(LoadPageTest, PlacesAndProgressOutsideTheirRangeShowNoPictureAndNoText)
{
    struct Row
    {
        std::int32_t place;
        std::int32_t progress;
        std::u16string caption;
        std::int32_t thumbnail;
    };
    // The progress texts' bank; progress p shows text p + 1.
    constexpr std::uint32_t kProgressBank = 0xAC008878;
    // The caption is the progress text, a line break and the place name. Progress -1 still finds
    // text 0, while -2 would be text -1 and 2 would be text 3 of three. For INT32_MAX even adding
    // 1 would overflow. Place 53 has a picture but no name in this small bank, and place 0 has a
    // name but no picture.
    const Row rows[] = {
        {1, 0, u"Middle\nHarbour", 1},    {2, 1, u"End\nCaves", 2}, {53, 0, u"Middle\n", 53},
        {0, -1, u"Start\nNowhere", 0},    {54, -2, u"\n", 0},       {-1, INT32_MAX, u"\n", 0},
        {INT32_MIN, INT32_MIN, u"\n", 0}, {INT32_MAX, 2, u"\n", 0},
    };
    InFolder(m_folder,
             [&]
             {
                 // The banks replace the texts for the length of this scope, so they are set up
                 // before the page builds its captions.
                 const TextBanksScope banks(
                     {{kMenuPlaceBank, {"Nowhere", "Harbour", "Caves"}}, {kProgressBank, {"Start", "Middle", "End"}}});
                 SavesAt({1, 2, 53, 0, 54, -1, INT32_MIN, INT32_MAX}, {0, 1, 0, -1, -2, INT32_MAX, INT32_MIN, 2});
                 OpenLoadPage();
                 const std::size_t count = std::size(rows);
                 ASSERT_EQ(count, LoadList().rows.size());
                 // The newest save, the last written, is the first row.
                 for (std::size_t r = 0; r < count; ++r)
                 {
                     // The saves are written in the order of the table and shown newest first, so
                     // list row 0 belongs to the last of the eight entries, number 7.
                     const Row& row = rows[count - 1 - r];
                     SCOPED_TRACE("place " + std::to_string(row.place));
                     LoadList().selectedRow = static_cast<std::int32_t>(r);
                     // The thumbnail follows the selected row during the update, so one frame has
                     // to run before it is read.
                     Frames(1);
                     ASSERT_FALSE(LoadList().rows[r].cells.empty());
                     EXPECT_EQ(row.caption, LoadList().rows[r].cells[0].text);
                     EXPECT_EQ(row.thumbnail, ThumbnailPlace());
                 }
             });
}

// A load chosen after a delete's "Yes" that then fails still shows why.
TEST_F(LoadPageTest, AFailedLoadAfterADeleteShowsItsBox)
{
    InFolder(m_folder,
             [&]
             {
                 m_local.Set("SaveDeleteConfirm", "Text", "Delete?");
                 m_local.Set("LoadFailed_ReadFailed", "Text", "Not read");
                 SavesAt({3, 4});
                 OpenLoadPage();
                 Press("Delete");
                 Answer("Yes");
                 ASSERT_EQ("P_MainMenu P_LoadSavedGame ", Stack());
                 Requests();
                 Press("Load");
                 EXPECT_EQ(1u, LoadRequests().size());
                 // The "Yes" of the delete question is still the latest answer. The report must
                 // open its own box and return 0 instead of treating that answer as its own.
                 EXPECT_EQ(0, MENU_ReportLoadResult());
                 EXPECT_EQ("Not read", BoxText());
             });
}

TEST_F(LoadPageTest, DeletingTheLastSaveClosesThePageAndDisablesLoadGame)
{
    InFolder(m_folder,
             [&]
             {
                 m_local.Set("SaveDeleteConfirm", "Text", "Delete?");
                 SavesAt({3});
                 OpenLoadPage();
                 Press("Delete");
                 EXPECT_EQ("Delete?", BoxText());
                 Answer("Yes");
                 Settle();
                 // An empty load page would offer nothing to do, so it closes by itself and the
                 // main menu comes forward.
                 EXPECT_EQ("P_MainMenu ", Stack());
                 EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "TVMSBProfiles/Ann/Save0.SAV"));
                 EXPECT_FALSE(MENU_FindWidget("LoadGame")->IsEnabled());
                 // The page was opened from "LoadGame", which is now disabled, so the focus has to
                 // move on to a button that can be pressed.
                 EXPECT_EQ("NewGame", TopPage()->FocusedLayer()->name);
             });
}

} // namespace menupages_test
