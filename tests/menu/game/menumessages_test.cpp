// The menu message dispatcher over the message texts of loaded text banks and a local-texts fixture.
#include "menu/game/menumessages.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "pc/app/controlspage.h"
#include "pc/app/localsettings.h"
#include "pc/app/menumanager.h"
#include "pc/app/menupagestate.h"
#include "pc/app/profiles.h"
#include "pc/app/shellstate.h"
#include "tests/engine/loading/text_banks.h"
#include "tests/support/game_menu_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace menumessages_test
{
// A text bank to build: its key and how many texts it holds.
struct Bank
{
    std::uint32_t key;
    std::uint32_t count;
};
// The order counts, because the tests also address banks by position: 0 is the 0x0B008C4E row and
// 4 the 0x68005E62 row.
constexpr Bank kBanks[] = {
    {0x0B008C4E, 79}, {0x0B00411F, 22}, {0x0B0041D2, 1}, {0x0B00461D, 16}, {0x68005E62, 10},
};

// Each text names its bank and index ("8C4E.9"), except the ones the rows below need to be otherwise.
const std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> kOwnTexts = {
    {{0x0B008C4E, 26}, "Caf\xE9"},    {{0x0B008C4E, 71}, "OK2"},     {{0x0B00411F, 14}, "OK3"},
    {{0x0B00411F, 12}, "Yes"},        {{0x0B00411F, 11}, "No"},      {{0x0B008C4E, 70}, "Saving %d%%"},
    {{0x0B008C4E, 46}, "Loading %d"}, {{0x0B008C4E, 44}, "Slot %u"}, {{0x0B008C4E, 72}, "Chapter %02d"},
};

// The local texts of every section the dispatcher reads, as "Section.Key", but for the rows below.
const char* const kSections[] = {
    "SoundDefaultConfirm",   "ConfirmInGameQuit",      "GameOptionsDefaultConfirm", "P_SaveConfirmation",
    "SoundApplyConfirm",     "SaveFailed_ReadOnly",    "SaveFailed_WriteFailed",    "LoadFailed_InvalidData",
    "LoadFailed_ReadFailed", "ProfileEmptyName",       "ProfileInvalidName",        "ProfileReservedName",
    "ProfileCreationFailed", "GameOptionsBackConfrim", "ControlsBackConfrim",       "GameSettingsDefaultConfirm",
    "ProfileSavingFailed",   "SaveDeleteConfirm",      "ProfileLoadError",          "SaveOverwriteConfirm",
    "VideoBackConfrim",      "VideoDefaultConfirm",    "VideoApplyValidation",      "DeleteFailed_ReadOnly",
    "ProfileDeletingFailed",
};

// The banks with their texts, as the loader holds them.
std::vector<TextBank> Banks()
{
    std::vector<TextBank> banks;
    for (const Bank& bank : kBanks)
    {
        // The reference stays valid while the texts are added, since the vector of banks grows
        // again only in the next round.
        TextBank& texts = banks.emplace_back(TextBank{bank.key, {}});
        for (std::uint32_t i = 0; i < bank.count; ++i)
        {
            const auto own = kOwnTexts.find({bank.key, i});
            char text[32];
            // The low 16 bits of the key are written as four hex digits, so text 9 of bank
            // 0x0B008C4E reads "8C4E.9". An expected text in the rows below therefore shows
            // exactly where it was fetched from.
            std::snprintf(text, sizeof text, "%04X.%u", bank.key & 0xFFFF, i);
            texts.texts.push_back(own != kOwnTexts.end() ? own->second : text);
        }
    }
    return banks;
}

// Gives each test a running menu world with known texts. The shell, the page state and the pending
// key replacement are globals, so both SetUp and TearDown put them into a known state.
class MenuMessages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        banks.emplace(Banks());
        for (const char* section : kSections)
        {
            // Every value spells out its own place, such as "SoundApplyConfirm.Text", so a wrong
            // section or key shows up in the comparison.
            for (const char* key : {"Text", "OK", "Cancel", "Title"})
                local.Set(section, key, (std::string(section) + "." + key).c_str());
        }
        // These follow the loop because ProfileReservedName is one of its sections: the Text set
        // there is replaced here, while its OK label stays "ProfileReservedName.OK".
        local.Set("ProfileAlreadyExists", "Text", "%s exists");
        local.Set("ProfileReservedName", "Text", "%s is reserved");
        local.Set("ConfirmProfileDelete", "Text", "Delete %s?");
        local.Set("BindReplaceConfirm", "Text", "Give %s to %s, not %s?");
        // The key name holds the numbers 0 and 30, which the box test puts first in
        // MENU_ControlsReplace; the actions 3 and 5 are its last two numbers.
        local.Set("KeysLong", "IOD_0_30", "Space");
        local.Set("Actions", "Action_3", "Jump");
        local.Set("Actions", "Action_5", "Duck");
        // The shell keeps a pointer to a member of this fixture, so TearDown has to clear it
        // before the fixture goes away.
        APP_Shell().localSettings = &local;
        APP_MenuPages = {};
        MENU_ControlsReplace = {};
        menus.Start();
        menus.Document("TVM5Common.ZKM", std::string("package Common 5.0\n") + kMessageBoxPageDescription);
        // The pages are bare areas without layers, which is enough to open them and read their
        // names from the stack.
        menus.Document("TVM5MainMenu.ZKM", "package Main 5.0\narea PAGE P_MainMenu 10\n"
                                           "area PAGE P_CreateProfile 10\narea PAGE P_ProfileMenu 10\n");
        menus.Document("TVM5InGameMenu.ZKM", "package InGame 5.0\narea PAGE P_InGameMenu 10\n"
                                             "area PAGE P_SaveGame 10\narea PAGE P_PreInGameMenu 10\n"
                                             "area PAGE P_GameOver 10\narea PAGE P_SaveConfirmation 10\n");
    }
    void TearDown() override
    {
        // The menus stop first, while the local texts and the banks they may read are still in
        // place; the banks go last.
        menus.Stop();
        g_ProfileList.Clear();
        APP_Shell().localSettings = nullptr;
        APP_MenuPages = {};
        MENU_ControlsReplace = {};
        banks.reset();
    }

    // Clears boxes, transition and open pages between the rows of one test. The typed and selected
    // profile names and the key replacement are kept, so a test can set them once before its loop.
    void Reset()
    {
        // Only the count goes back to 0; the old records stay in the array, and the next box is
        // written over record 0.
        APP_MessageBoxCount = 0;
        APP_MenuTransition = {};
        menus.manager->CloseAllPages();
    }

    // Optional, so that the banks are put in place in SetUp and taken away in TearDown, not with
    // the fixture's constructor and destructor.
    std::optional<TextBanksScope> banks;
    PCLocalSettings local;
    GameMenuWorld menus;
};

TEST_F(MenuMessages, EachBoxMessageOpensItsBox)
{
    // One message and the box it must open. The text is the finished one, after any number or name
    // has been filled in.
    struct Row
    {
        int32_t id;
        const char* text;
        // In these rows the type equals the number of labels that are not empty, from 0 for a
        // plain notice to 3. A single blank counts as a label, as in the error boxes.
        int32_t type;
        int32_t defaultButton;
        const char* labels[3];
        int32_t flags;
    };
    // E: an error box; C: a confirmation; T: a three-way box.
#define E(id, s)                                                                                                       \
    {                                                                                                                  \
        id, s ".Text", 2, 1, {s ".OK", " ", ""}, 0                                                                     \
    }
// Yes and No are texts 12 and 11 of bank 0x0B00411F, even when the question comes from a local
// section that has OK and Cancel texts of its own.
#define C(id, text)                                                                                                    \
    {                                                                                                                  \
        id, text, 2, 3, {"Yes", "No", ""}, 0                                                                           \
    }
// Only the third label comes from the local section; the first two are the bank's Yes and No
// again.
#define T(id, s)                                                                                                       \
    {                                                                                                                  \
        id, s ".Text", 3, 1, {"Yes", "No", s ".Cancel"}, 0                                                             \
    }
    // The fixture names the source of a text: "8C4E.9" is a bank text, "SaveDeleteConfirm.Text" a
    // local one, and a "[HARDCODED]" text is in neither, so the dispatcher supplies it. "Caf?" is
    // bank text 8C4E.26, whose letter 0xE9 is shown as a question mark. The parameter is 7
    // throughout, so "Saving %d%%" gives "Saving 7%" and "Chapter %02d" gives "Chapter 07"; the
    // four rows that print it are the ones with flag 16.
    const Row rows[] = {
        {11, "411F.13", 1, 1, {"OK3", "", ""}, 1},
        {12, "8C4E.9", 1, 1, {"Caf?", "", ""}, 0},
        {13, "8C4E.33", 1, 1, {"Caf?", "", ""}, 0},
        {14, "8C4E.11", 1, 1, {"Caf?", "", ""}, 0},
        {16, "[HARDCODED] AccessingMemoryCard", 0, 0, {"", "", ""}, 0},
        C(17, "SoundDefaultConfirm.Text"),
        {18, "[HARDCODED] ProfileSavingFailed", 1, 1, {"Caf?", "", ""}, 0},
        C(19, "ConfirmInGameQuit.Text"),
        {20, "[HARDCODED] SaveSucceeded", 1, 1, {"Caf?", "", ""}, 0},
        {21, "[HARDCODED] SaveFailed_WriteFailed", 1, 1, {"Caf?", "", ""}, 0},
        {22, "[HARDCODED] LoadFailed_ReadFailed", 1, 1, {"Caf?", "", ""}, 0},
        C(23, "GameOptionsDefaultConfirm.Text"),
        {25, "8C4E.69", 0, 0, {"", "", ""}, 0},
        {26, "Saving 7%", 0, 0, {"", "", ""}, 16},
        C(27, "8C4E.78"),
        C(28, "8C4E.76"),
        {29, "8C4E.74", 1, 1, {"OK2", "", ""}, 0},
        {30, "8C4E.73", 0, 0, {"", "", ""}, 0},
        {31, "Loading 7", 0, 0, {"", "", ""}, 16},
        {32, "Slot 7", 0, 0, {"", "", ""}, 16},
        {33, "Chapter 07", 0, 0, {"", "", ""}, 16},
        {34, "8C4E.53", 0, 0, {"", "", ""}, 0},
        {35, "8C4E.43", 1, 1, {"OK3", "", ""}, 8},
        {36, "8C4E.52", 0, 0, {"", "", ""}, 0},
        {37, "8C4E.32", 1, 1, {"Caf?", "", ""}, 0},
        {38, "8C4E.51", 1, 1, {"OK3", "", ""}, 8},
        C(39, "461D.15"),
        C(40, "P_SaveConfirmation.Title"),
        C(41, "411F.19"),
        {42, "8C4E.75", 0, 0, {"", "", ""}, 0},
        C(44, "411F.20"),
        {47, "[HARDCODED] Profile Name Invalid", 1, 1, {"Caf?", "", ""}, 0},
        {48, "[HARDCODED] Profile Load Error", 1, 1, {"Caf?", "", ""}, 0},
        {49, "[HARDCODED] Profile Failed to Create", 1, 1, {"Caf?", "", ""}, 0},
        C(50, "8C4E.76"),
        C(51, "411F.17"),
        C(52, "5E62.5"),
        C(53, "5E62.6"),
        T(54, "SoundApplyConfirm"),
        E(55, "SaveFailed_ReadOnly"),
        E(56, "SaveFailed_WriteFailed"),
        E(57, "LoadFailed_InvalidData"),
        E(58, "LoadFailed_ReadFailed"),
        E(59, "ProfileEmptyName"),
        E(60, "ProfileInvalidName"),
        {61, "Ann%s exists", 2, 0, {"Yes", "No", ""}, 0},
        {62, "Ann%s is reserved", 2, 1, {"ProfileReservedName.OK", " ", ""}, 0},
        E(63, "ProfileCreationFailed"),
        // A local text that is missing shows as one blank.
        C(64, " "),
        T(65, "GameOptionsBackConfrim"),
        T(66, "ControlsBackConfrim"),
        C(67, "GameSettingsDefaultConfirm.Text"),
        E(68, "ProfileSavingFailed"),
        C(69, "Give [Space] to Jump, not Duck?"),
        C(70, "SaveDeleteConfirm.Text"),
        {71, "Delete Bob?", 2, 0, {"Yes", "No", ""}, 0},
        E(72, "ProfileLoadError"),
        C(73, "SaveOverwriteConfirm.Text"),
        T(74, "VideoBackConfrim"),
        C(75, "VideoDefaultConfirm.Text"),
        {76, "VideoApplyValidation.Text", 2, 3, {"Yes", "No", ""}, 2},
        C(79, "5E62.7"),
        C(82, "8C4E.68"),
        {83, "8C4E.73", 0, 0, {"", "", ""}, 0},
        {87, "5E62.9", 1, 1, {"OK2", "", ""}, 0},
        E(88, "DeleteFailed_ReadOnly"),
        E(89, "ProfileDeletingFailed"),
        {90, "Unknown Message", 2, 1, {"Caf?", " ", ""}, 0},
        {1000, "Unknown Message", 2, 1, {"Caf?", " ", ""}, 0},
    };
#undef E
#undef C
#undef T
    // A typed name that holds a conversion is shown as typed.
    APP_MenuPages.typedProfileName = "Ann%s";
    // Fills the %s of message 71, giving "Delete Bob?".
    APP_MenuPages.selectedProfileName = "Bob";
    // Read by message 69: 0 and 30 lead to the local text IOD_0_30, "Space", shown in brackets,
    // then 3 is Jump and 5 is Duck. The result is "Give [Space] to Jump, not Duck?".
    MENU_ControlsReplace = {0, 30, 3, 5};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.id);
        Reset();
        // A message that opens a box answers 1, and so do the ids 90 and 1000, which get the
        // "Unknown Message" box.
        EXPECT_EQ(1, APP_HandleMenuMessage(row.id, 7));
        // Reset has put the count back to 0, so the new box is in the first record.
        const MessageBoxRecord& box = APP_MessageBoxes[0];
        EXPECT_EQ(row.text, box.text);
        EXPECT_EQ(row.type, box.type);
        EXPECT_EQ(row.defaultButton, box.defaultButton);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(row.labels[i], box.labels[i]) << i;
        EXPECT_EQ(row.flags, box.flags);
        EXPECT_TRUE(box.open);
        // Stack writes a space after each page name; the box page must be the one page open.
        EXPECT_EQ("P_MessageBox ", menus.Stack());
    }
}

TEST_F(MenuMessages, TheMessageTextIsACopyAndTheBankKeepsItsLetters)
{
    // Text number 1 is the bank's text 26. The letter 0xE9 is replaced in the returned string, and
    // the next line checks that the bank still holds it.
    EXPECT_EQ("Caf?", APP_GetMenuMessageText(1));
    EXPECT_STREQ("Caf\xE9", banks->StoredText(0, 26));
    EXPECT_EQ("Yes", APP_GetMenuMessageText(4));
    // The numbers 0 and 48 name no text and give an empty string.
    EXPECT_EQ("", APP_GetMenuMessageText(0));
    EXPECT_EQ("", APP_GetMenuMessageText(48));
    // An index outside its bank gives "".
    banks->SetCount(4, 5);
    EXPECT_EQ("", APP_GetMenuMessageText(46));
}

TEST_F(MenuMessages, PageMessagesRequestTheirPagesWhenNothingIsShown)
{
    // The first four fields set the scene; answer is the returned value and pending the page
    // requested, with 0 for no request.
    struct Row
    {
        int32_t id;
        bool pageOpen;
        bool profileLoaded;
        bool profiles;
        int32_t answer;
        int32_t pending;
    };
    // Message 4 chooses by profile: 8 with none listed, 9 with one listed but not loaded, 7 with
    // one loaded. Messages 6, 7 and 24 make their request only while no page is open and otherwise
    // answer 0, whereas 4, 5 and 8 also do so over an open page.
    const Row rows[] = {
        {4, false, false, false, 8, 8}, {4, true, false, false, 8, 8},     {4, true, false, true, 9, 9},
        {4, false, true, true, 7, 7},   {5, true, false, false, 23, 23},   {6, false, false, false, 24, 24},
        {6, true, false, false, 0, 0},  {7, false, false, false, 22, 22},  {7, true, false, false, 0, 0},
        {8, true, false, false, 7, 7},  {24, false, false, false, 25, 25}, {24, true, false, false, 0, 0},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(::testing::Message() << row.id << " open " << row.pageOpen);
        Reset();
        // The list is global, so an entry added for an earlier row would make a row without
        // profiles take the wrong branch.
        g_ProfileList.Clear();
        if (row.profiles)
            g_ProfileList.Append(new PCHD_ProfileEntry{u"Ann", "."});
        menus.manager->profileLoaded = row.profileLoaded;
        // Cleared for each row, because the last check expects message 8 alone to set it.
        menus.manager->backToMainMenu = false;
        // Page 21 shows as P_InGameMenu on the stack, which the rows without a request look for.
        if (row.pageOpen)
            menus.manager->ShowPage(21, false, true);
        EXPECT_EQ(row.answer, APP_HandleMenuMessage(row.id, 0));
        if (row.pending)
        {
            EXPECT_EQ(MENU_REQUEST_OPEN, APP_MenuTransition.pendingKind);
            EXPECT_EQ(row.pending, APP_MenuTransition.pendingPage);
            EXPECT_EQ(1, APP_MenuTransition.pendingParameter);
            // Even in the rows that opened a page the stack is empty here: the old page is closed
            // at once, while the new one is still only a request.
            EXPECT_EQ("", menus.Stack());
        }
        else
        {
            EXPECT_EQ(MENU_REQUEST_NONE, APP_MenuTransition.pendingKind);
            // Rows without a request all start with a page open, and that page must be left as it
            // was.
            EXPECT_EQ("P_InGameMenu ", menus.Stack());
        }
        EXPECT_EQ(row.id == 8, menus.manager->backToMainMenu);
    }
}

TEST_F(MenuMessages, SettingMessagesAndSpecialAnswers)
{
    // Message 78 loads the package in slot 1 straight away. Message 80 merely sets a flag, and the
    // package goes when the next frame runs, so the order of these checks matters.
    EXPECT_EQ(nullptr, menus.manager->packages[1]);
    EXPECT_EQ(0, APP_HandleMenuMessage(78, 0));
    EXPECT_NE(nullptr, menus.manager->packages[1]);
    EXPECT_EQ(0, APP_HandleMenuMessage(80, 0));
    EXPECT_TRUE(menus.manager->unloadMainMenu);
    menus.Frames(1);
    EXPECT_EQ(nullptr, menus.manager->packages[1]);
    EXPECT_EQ(0, APP_HandleMenuMessage(84, 0));
    EXPECT_EQ(0, APP_MenuPages.navMapEntry);
    EXPECT_EQ(0, APP_HandleMenuMessage(85, 0));
    EXPECT_EQ(1, APP_MenuPages.navMapEntry);

    // Set first so that the change made by message 1 can be seen: it leaves the game state, asks
    // to resume and requests that all pages close.
    menus.manager->inGame = true;
    EXPECT_EQ(0, APP_HandleMenuMessage(1, 0));
    EXPECT_FALSE(menus.manager->inGame);
    EXPECT_TRUE(menus.manager->resumeRequested);
    EXPECT_EQ(MENU_REQUEST_CLOSE_ALL, APP_MenuTransition.pendingKind);

    // These ids, a negative one included, answer 0 without opening a box, unlike 90 and 1000
    // above, which do open one.
    for (int32_t id : {0, 2, 3, 9, 10, 15, 46, 77, 81, 86, -5})
        EXPECT_EQ(0, APP_HandleMenuMessage(id, 0)) << id;
    EXPECT_EQ(0, APP_MessageBoxCount);

    // 43 answers 5 and its notice is answered at once; a refused one leaves the boxes below alone.
    Reset();
    // The box of message 43 is closed again but still takes up a record. With message 45 the count
    // is 2, and three times message 12 brings it to 5, which is the limit.
    EXPECT_EQ(5, APP_HandleMenuMessage(43, 0));
    EXPECT_FALSE(APP_MessageBoxes[0].open);
    EXPECT_EQ(0, APP_HandleMenuMessage(45, 0));
    EXPECT_EQ(2, APP_MessageBoxCount);
    for (int i = 0; i < 3; ++i)
        APP_HandleMenuMessage(12, 0);
    EXPECT_EQ(5, APP_MessageBoxCount);
    // With the records full, 43 still answers 5 but adds nothing, and must not close the box in
    // record 4, which belongs to message 12. A further message 12 then answers 0 because its box
    // is refused.
    EXPECT_EQ(5, APP_HandleMenuMessage(43, 0));
    EXPECT_TRUE(APP_MessageBoxes[4].open);
    EXPECT_EQ(0, APP_HandleMenuMessage(12, 0));

    // Without the menu manager nothing happens.
    Reset();
    // Keeps the pointer so that it can be put back before TearDown, which still has to stop the
    // menus. Reset runs before it is cleared.
    ZelMenu_Manager* manager = g_ZelMenuManager;
    g_ZelMenuManager = nullptr;
    EXPECT_EQ(0, APP_HandleMenuMessage(12, 0));
    EXPECT_EQ(0, APP_HandleMenuMessage(4, 0));
    g_ZelMenuManager = manager;
    EXPECT_EQ(0, APP_MessageBoxCount);
    EXPECT_EQ(MENU_REQUEST_NONE, APP_MenuTransition.pendingKind);
}

} // namespace menumessages_test
