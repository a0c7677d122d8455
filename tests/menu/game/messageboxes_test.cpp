/*
 * Opens, answers, times out and lays out message boxes. Each open box has a record in
 * APP_MessageBoxes and a P_MessageBox page on the stack; its level counts from 1, so level 1 is
 * record 0. Answering or closing marks the record closed, and a later APP_StepTopMessageBox takes
 * the box away once its timing rule allows. The layout tests work on the page itself and read the
 * positions back from its layers.
 */
#include "menu/game/gameimagecontent.h"
#include "menu/game/menutransition.h"
#include "menu/game/messageboxes.h"
#include "menu/menulayer.h"
#include "menu/menupackage.h"
#include "menu/menupage.h"
#include "pc/app/menumanager.h"
#include "tests/support/game_menu_fixture.h"

#include <gtest/gtest.h>

namespace messageboxes_test
{
class MessageBoxes : public GameMenuTest
{
protected:
    void SetUp() override
    {
        GameMenuTest::SetUp();
        Document("TVM5Common.ZKM", std::string("package Common 5.0\n") + kMessageBoxPageDescription);
        Document("TVM5MainMenu.ZKM", "package Main 5.0\narea PAGE P_MainMenu 10\narea PAGE P_CreateProfile 10\n");
        // Time moves only through Advance, so the limits of 3 s and 10 s can be met exactly.
        UseFakeClock();
    }

    // Opens a type 0 box, which has no buttons, and returns its level, or 0 when five are already
    // open.
    int32_t Notice(int32_t flags = 0) { return APP_OpenMessageBox("Wait", 0, 0, "", "", "", flags); }
};

TEST_F(MessageBoxes, TheOutcomeIsThePositionOfThePressedButton)
{
    struct Row
    {
        int32_t type;
        int32_t answer;
        int32_t outcome;
    };
    // Buttons count in the order Yes, OK, No, leaving out those the type lacks: No is second in
    // type 2 but third in type 3. An answer that is no button of the type, such as 7, gives 0.
    const Row rows[] = {
        {1, MSGBOX_ANSWER_OK, 1},   {2, MSGBOX_ANSWER_YES, 1},  {2, MSGBOX_ANSWER_NO, 2},
        {3, MSGBOX_ANSWER_YES, 1},  {3, MSGBOX_ANSWER_OK, 2},   {3, MSGBOX_ANSWER_NO, 3},
        {0, MSGBOX_ANSWER_NONE, 0}, {2, MSGBOX_ANSWER_NONE, 0}, {2, 7, 0},
    };
    const int32_t level = APP_OpenMessageBox("Sure?", 2, 3, "Yes", "No", "", 0);
    ASSERT_EQ(1, level);
    for (const Row& row : rows)
    {
        // Type and answer are both set anew on the same level, so one open box serves the whole
        // table.
        APP_SetMessageBoxAnswer(level, row.type, row.answer);
        EXPECT_EQ(row.outcome, APP_GetMessageBoxAnswer(level)) << row.type << " " << row.answer;
    }
    // Levels outside 1..5 are ignored and give 0.
    APP_SetMessageBoxAnswer(6, 1, MSGBOX_ANSWER_OK);
    APP_AnswerMessageBox(0, MSGBOX_ANSWER_OK);
    EXPECT_EQ(0, APP_GetMessageBoxAnswer(0));
    EXPECT_EQ(0, APP_GetMessageBoxAnswer(6));
}

TEST_F(MessageBoxes, BoxesStackAsLayersUpToFiveAndBreakTheirLines)
{
    EXPECT_EQ(1, APP_OpenMessageBox("one|two", 1, 1, "OK", "", "", 0));
    EXPECT_EQ("one\ntwo", APP_MessageBoxes[0].text);
    // A backslash followed by n becomes a line break just as | does; the last backslash has no n
    // after it and stays.
    EXPECT_EQ(2, APP_OpenMessageBox("one\\ntwo\\", 1, 1, "OK", "", "", 0));
    EXPECT_EQ("one\ntwo\\", APP_MessageBoxes[1].text);
    for (int32_t level = 3; level <= 5; ++level)
        EXPECT_EQ(level, Notice());
    // The sixth box is refused with 0, and the count and the stack stay at five.
    EXPECT_EQ(0, Notice());
    EXPECT_EQ(5, APP_MessageBoxCount);
    EXPECT_EQ("P_MessageBox P_MessageBox P_MessageBox P_MessageBox P_MessageBox ", Stack());
    EXPECT_FLOAT_EQ(1.0f, APP_MenuTransition.fade);
    EXPECT_TRUE(APP_IsMessageBoxOpen());
    EXPECT_TRUE(APP_MessageBoxes[4].open);
    // The answer goes to the topmost box, which is record 4 while five are open.
    APP_AnswerTopMessageBox(MSGBOX_ANSWER_OK);
    EXPECT_FALSE(APP_MessageBoxes[4].open);
    EXPECT_EQ(MSGBOX_ANSWER_OK, APP_MessageBoxes[4].answer);
}

TEST_F(MessageBoxes, APendingPageOpensFirstAndAPendingBoxPageIsLeftToOpen)
{
    APP_RequestOpenMenuPage(8, 0);
    // Opening the box carries out the waiting page request first, so that page ends up below the
    // box instead of covering it.
    EXPECT_EQ(1, Notice());
    EXPECT_EQ("P_CreateProfile P_MessageBox ", Stack());
    EXPECT_EQ(MENU_REQUEST_NONE, APP_MenuTransition.pendingKind);

    // A pending open of the box page itself stays pending; the record and count are already there.
    APP_MenuTransition.pendingKind = MENU_REQUEST_OPEN;
    APP_MenuTransition.pendingPage = kMenuMessageBoxPage;
    EXPECT_EQ(2, APP_OpenMessageBox("Again", 1, 1, "OK", "", "", 0));
    EXPECT_EQ("Again", APP_MessageBoxes[1].text);
    EXPECT_EQ(MENU_REQUEST_OPEN, APP_MenuTransition.pendingKind);
    EXPECT_EQ("P_CreateProfile P_MessageBox ", Stack());
}

TEST_F(MessageBoxes, ClosedBoxesLeaveByTheirTimingRules)
{
    struct Row
    {
        const char* what;
        int32_t type;
        int32_t flags;
        bool answer;
        float after;
        bool gone;
    };
    // The after value is the number of seconds between opening the box and stepping it. A plain
    // notice stays for 3 s even if closed earlier; flags 8 and 16 lift that wait, and an answered
    // button box has none.
    const Row rows[] = {
        {"notice closed at once, before 3 s", 0, 0, true, 2.9f, false},
        {"notice closed at once, at 3 s", 0, 0, true, 3.0f, true},
        {"quick notice (8)", 0, 8, true, 0.0f, true},
        {"quick notice (16)", 0, 16, true, 0.0f, true},
        {"answered button box", 1, 0, true, 0.0f, true},
        {"auto-closing box left alone, before 10 s", 2, 2, false, 9.9f, false},
        {"open box without auto close", 2, 0, false, 60.0f, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(1, APP_OpenMessageBox("Text", row.type, 0, "", "", "", row.flags));
        if (row.answer)
            APP_CloseMessageBox(1);
        Advance(row.after);
        // For a box whose time has run out, one step closes it and the next removes it, so two
        // steps bring each row to its end state.
        APP_StepTopMessageBox();
        APP_StepTopMessageBox();
        EXPECT_EQ(row.gone ? 0 : 1, APP_MessageBoxCount);
        EXPECT_EQ(row.gone ? "" : "P_MessageBox ", Stack());
        if (row.gone)
        {
            EXPECT_FLOAT_EQ(0.0f, APP_MenuTransition.fade);
        }
        // A row that keeps its box would make the next one open at level 2, so count and pages are
        // cleared by hand.
        APP_MessageBoxCount = 0;
        manager->CloseAllPages();
    }
}

TEST_F(MessageBoxes, AnAutoClosingBoxClosesItselfAfterTenSecondsWithoutAnOutcome)
{
    ASSERT_EQ(1, APP_OpenMessageBox("Keep?", 2, 3, "Yes", "No", "", MSGBOX_FLAG_AUTO_CLOSE));
    EXPECT_TRUE(APP_MessageBoxAutoCloses());
    Advance(10.0f);
    EXPECT_TRUE(APP_MessageBoxAutoCloseElapsed());
    // At exactly 10 s the first step only closes the box. It still counts, with outcome 0 because
    // no button was pressed, until the second step removes it.
    APP_StepTopMessageBox();
    EXPECT_FALSE(APP_MessageBoxes[0].open);
    EXPECT_EQ(0, APP_GetMessageBoxAnswer(1));
    APP_StepTopMessageBox();
    EXPECT_EQ(0, APP_MessageBoxCount);
}

class MessageBoxLayout : public MessageBoxes
{
protected:
    MenuPage& Page() { return *manager->GetPage(kMenuMessageBoxPage); }
    MenuLayer& Layer(const char* name)
    {
        for (const auto& layer : Page().Layers())
        {
            if (layer->name == name)
                return *layer;
        }
        // A reference can't stand for a missing layer, so the wanted name is thrown and shows up
        // in the test's failure.
        throw std::runtime_error(name);
    }
    // Reads the first keyframe, not the content's current state. The cast is unchecked and holds
    // only for layers with a BoxFrameState, such as the text and the buttons.
    MenuBox Box(const char* name) { return static_cast<const BoxFrameState&>(*Layer(name).Keyframes()[0]->state).box; }
    // This unchecked cast needs the page from SetUp, where the layer is an image; the last test
    // asks with dynamic_cast instead.
    GameImageContent& Rectangle() { return static_cast<GameImageContent&>(Layer("BlackRectangle").Content()); }
};

TEST_F(MessageBoxLayout, ButtonsStackUnderTheTextInsideTheRectangle)
{
    struct Row
    {
        const char* what;
        bool hasButtons;
        bool yesVisible;
        bool okVisible;
        // The text's left and top, the tops of Yes, OK and No, and the rectangle.
        int textLeft, textTop, yesTop, okTop, noTop;
        // The rectangle fits 1.34 times the box width and 1.45 times its height: 200 gives 268,
        // and heights of 140, 105 and 50 give 203, 152 and 72. It starts 17% of the width and 20%
        // of the height outside the box: 220 - 34 = 186 and 170 - 28 = 142.
        int rectX, rectY, rectW, rectH;
    };
    // The layers span 250..390 (140 wide, under 200: the box is 200 wide from 220); the text is 30 high and
    // each button 20.
    const Row rows[] = {
        // 20 + 15 + 20 + 15 + 20 + 20 + 30 = 140 high, from 240 - 70.
        {"all three buttons", true, true, true, 310, 170, 220, 255, 290, 186, 142, 268, 203},
        // Yes and No: 20 + 15 + 20 + 20 + 30 = 105.
        {"OK hidden", true, true, false, 310, 188, 238, 273, 273, 186, 167, 268, 152},
        // OK and No: Yes keeps its top, so the text still moves; No goes below OK only.
        {"Yes hidden", true, false, true, 310, 188, 238, 238, 273, 186, 167, 268, 152},
        // No buttons: 20 + 30 = 50 high, the text centred on its own height, the buttons left alone.
        {"no buttons", false, true, true, 250, 225, 300, 300, 300, 186, 205, 268, 72},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.what);
        files.clear();
        // The layout moves the page's layers in place, so each row starts again from a newly built
        // fixture and newly written documents.
        TearDown();
        SetUp();
        Layer("Yes").visible = row.yesVisible ? 1 : 0;
        Layer("OK").visible = row.okVisible ? 1 : 0;
        APP_LayoutMessageBox(Page(), row.hasButtons);
        EXPECT_EQ(row.textLeft, Box("Text").left);
        EXPECT_EQ(row.textTop, Box("Text").top);
        EXPECT_EQ(row.yesTop, Box("Yes").top);
        // A hidden button gets a top but takes up no height, so the next one shares it: with OK
        // hidden, OK and No both stand at 273.
        EXPECT_EQ(row.okTop, Box("OK").top);
        EXPECT_EQ(row.noTop, Box("No").top);
        EXPECT_EQ(1, Rectangle().explicitBox);
        EXPECT_EQ(row.rectX, Rectangle().boxX);
        EXPECT_EQ(row.rectY, Rectangle().boxY);
        EXPECT_EQ(row.rectW, Rectangle().boxWidth);
        EXPECT_EQ(row.rectH, Rectangle().boxHeight);
        EXPECT_EQ(1, Layer("Legend").hidden);
    }
}

TEST_F(MessageBoxLayout, ARectangleThatIsNotAnImageIsLeftAlone)
{
    // This replaces the document from SetUp before Page() is first called. The page also has no
    // buttons and no legend, so the layout has to manage without them.
    Document("TVM5Common.ZKM", "package Common 5.0\narea PAGE P_MessageBox 10\nlayer TEXT BlackRectangle\n"
                               "keyframe 0 None\nlayer TEXT Text\nkeyframe 0 None\n");
    APP_LayoutMessageBox(Page(), true);
    EXPECT_EQ(nullptr, dynamic_cast<GameImageContent*>(&Layer("BlackRectangle").Content()));
}

} // namespace messageboxes_test
