/*
 * Checks how message box flags choose a default answer and how they translate to the system's box
 * and back. DefaultMessageBoxAnswer is called on flags alone, while ShowMessageBox runs against a
 * DialogScript that supplies the pressed button and records the type, caption and text shown. Both
 * tests go through a table of cases.
 */
#include "Extern/Base/common/src/base/messagebox.h"

#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

namespace messagebox_test
{
struct DefaultCase
{
    std::uint32_t flags;
    int answer;
};

struct SystemCase
{
    std::uint32_t flags;
    UINT systemType; // without MB_TOPMOST
    // The button queued in the script; 0 queues none.
    int systemAnswer;
    int answer;
};

TEST(MessageBox, DefaultAnswerOfEverySetAndDefaultButton)
{
    using namespace cvn;
    // A default button beyond the set's last one gives 0, as the third of Retry/Cancel or the
    // second of a lone OK does.
    const DefaultCase cases[] = {
        {kButtonsRetryCancel, kAnswerRetry},
        {kButtonsRetryCancel | kDefaultSecond, kAnswerCancel},
        {kButtonsRetryCancel | kDefaultThird, 0},
        {kButtonsAbortRetryIgnore, kAnswerAbort},
        {kButtonsAbortRetryIgnore | kDefaultFirst, kAnswerAbort},
        {kButtonsAbortRetryIgnore | kDefaultSecond, kAnswerRetry},
        {0x4000010d, kAnswerIgnore},
        {kButtonsOk, kAnswerOk},
        {kButtonsOk | kDefaultSecond, 0},
        {kButtonsOkCancel | kDefaultSecond, kAnswerCancel},
        {kButtonsYesNo, kAnswerYes},
        {0x20000860, kAnswerNo},
        {0x10000060, kAnswerYes},
        {kButtonsYesNoCancel | kDefaultThird, kAnswerCancel},
        {kButtonsYesNoCancel | kDefaultSecond, kAnswerNo},
        {17, 0},
    };
    for (const DefaultCase& c : cases)
    {
        // Failures print the flags in hex, so the case written as 17 appears as 11.
        EXPECT_EQ(DefaultMessageBoxAnswer(c.flags), c.answer) << std::hex << c.flags;
    }
}

TEST(MessageBox, FlagsMapToTheSystemBoxAndItsAnswerBack)
{
    using namespace cvn;
    // The same flags appear with different pressed buttons, which shows that the answer follows
    // the button and not just the default.
    const SystemCase cases[] = {
        {kButtonsOk, MB_OK, IDOK, kAnswerOk},
        {kButtonsOkCancel | kIconInformation, MB_OKCANCEL | MB_ICONINFORMATION, IDCANCEL, kAnswerCancel},
        {kButtonsRetryCancel | kIconQuestion, MB_RETRYCANCEL | MB_ICONQUESTION, IDRETRY, kAnswerRetry},
        {0x4000010d, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON3, IDABORT, kAnswerAbort},
        {0x4000010d, MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON3, IDIGNORE, kAnswerIgnore},
        {0x20000860, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, IDYES, kAnswerYes},
        {kButtonsYesNoCancel, MB_YESNOCANCEL, IDNO, kAnswerNo},
        // No scripted answer: the box's default button.
        {0x20000860, MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, 0, kAnswerNo},
    };
    for (const SystemCase& c : cases)
    {
        DialogScript script;
        if (c.systemAnswer)
        {
            script.Queue(c.systemAnswer);
        }
        EXPECT_EQ(ShowMessageBox(c.flags, "Caption", "Text"), c.answer) << std::hex << c.flags;
        const auto shown = script.Shown();
        // Stops the test here if no box was recorded, since back() on an empty list is undefined.
        ASSERT_FALSE(shown.empty());
        // The topmost bit is expected on each box whatever the flags, so the table leaves it out.
        EXPECT_EQ(shown.back().type, c.systemType | MB_TOPMOST) << std::hex << c.flags;
        EXPECT_EQ(shown.back().caption, "Caption");
        EXPECT_EQ(shown.back().text, "Text");
    }
}

} // namespace messagebox_test
