/*
 * Checks that message boxes get an answer without a user and that boxes and debug output are
 * recorded. An answer is looked for in the test's own queue, then in the list from the
 * environment, and last in the box's default button. A DialogScript fills the queue and gives back
 * what was shown. Tests that need an environment variable set it before making the script, and
 * scope end undoes the two in the opposite order.
 */
#include "platform/dialog.h"

#include "tests/support/dialog_script.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace dialog_test
{
// Sets an environment variable for the scope of a test.
class EnvironmentValue
{
public:
    // Replaces a value that is already set. Only the pointer to the name is kept for the
    // destructor, so the name must outlive the object; the tests pass literals.
    EnvironmentValue(const char* name, const std::string& value) : m_name(name) { setenv(name, value.c_str(), 1); }
    ~EnvironmentValue() { unsetenv(m_name); }

private:
    const char* m_name;
};

int Box(UINT type)
{
    return MessageBoxA(nullptr, "text", "caption", type);
}

TEST(Dialog, UnscriptedBoxesTakeTheDefaultButtonButNeverRetry)
{
    struct Case
    {
        UINT type;
        int answer;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OK | MB_DEFBUTTON2, IDOK}, // past the last button: the first
        {MB_OKCANCEL, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO, IDYES},
        {MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_YESNOCANCEL | MB_DEFBUTTON2, IDNO},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON3 | MB_ICONEXCLAMATION, IDIGNORE},
        {MB_ABORTRETRYIGNORE, IDABORT},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDIGNORE}, // Retry is never the unscripted answer
        {MB_RETRYCANCEL | MB_TOPMOST, IDCANCEL},         // the sound driver's box: its caller asks again on Retry
        {MB_RETRYCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION | MB_TASKMODAL, IDYES},
    };
    DialogScript script;
    for (const Case& c : cases)
    {
        // Names the failing row by its type in decimal: MB_YESNO | MB_DEFBUTTON2 | MB_ICONERROR is
        // 0x114 and prints as 276.
        SCOPED_TRACE(c.type);
        EXPECT_EQ(Box(c.type), c.answer);
    }
    EXPECT_EQ(script.Shown().size(), std::size(cases));
}

TEST(Dialog, QueuedAnswersComeFirstThenTheEnvironmentListThenTheDefault)
{
    // Once "bogus" and the empty entry are dropped, three answers remain in this order: no, retry,
    // cancel.
    EnvironmentValue answers("TVM_DIALOG_ANSWERS", " No , retry,bogus,,CANCEL");
    DialogScript script{IDRETRY, IDOK};
    struct Case
    {
        UINT type;
        int answer;
    };
    // The rows depend on their order, since each box uses up an answer: two from the queue, three
    // from the list. The last two find both empty and fall back to the default, where Retry/Cancel
    // gives Cancel.
    const Case cases[] = {
        {MB_RETRYCANCEL, IDRETRY}, // queued
        {MB_YESNO, IDYES},         // queued OK is no button of a Yes/No box: used up, default taken
        {MB_YESNO, IDNO},          // from the list, spaces and case ignored
        {MB_RETRYCANCEL, IDRETRY}, // from the list: a scripted Retry is given
        {MB_OKCANCEL, IDCANCEL},   // "bogus" and the empty entry were dropped
        {MB_RETRYCANCEL, IDCANCEL}, {MB_YESNO, IDYES},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(Box(c.type), c.answer);
    }
}

TEST(Dialog, ClearingReadsTheEnvironmentListAgain)
{
    EnvironmentValue answers("TVM_DIALOG_ANSWERS", "no");
    DialogScript script;
    // The list has a single entry, so the first box uses it up and the second gets the default,
    // Yes. Clearing starts the list over, and the third box gets No again.
    EXPECT_EQ(Box(MB_YESNO), IDNO);
    EXPECT_EQ(Box(MB_YESNO), IDYES);
    PLAT_ClearDialogs();
    EXPECT_EQ(Box(MB_YESNO), IDNO);
}

TEST(Dialog, EveryBoxIsRecordedInMemoryOnStderrAndInTheRecordFile)
{
    // Declared first so that it is destroyed last, after the variable that points into it.
    const TempDir dir;
    const auto log = dir.Path() / "dialogs.log";
    EnvironmentValue file("TVM_DIALOG_LOG", log.string());
    DialogScript script{IDNO};
    const std::string text = "\nFatal Error\n\nMessage: a\\b\tc\r\n";
    testing::internal::CaptureStderr();
    EXPECT_EQ(MessageBoxA(nullptr, text.c_str(), "Error", 0x864), IDNO);
    EXPECT_EQ(MessageBoxA(nullptr, nullptr, nullptr, MB_OK), IDOK);
    const std::string err = testing::internal::GetCapturedStderr();

    // Control characters are escaped to keep one line per box, and the backslash is doubled so
    // that it can't be read as the start of an escape. The null text leaves two spaces before the
    // arrow.
    EXPECT_EQ(err, "message box [Error] \\nFatal Error\\n\\nMessage: a\\\\b\\tc\\r\\n -> no\n"
                   "message box [Error]  -> ok\n");
    // The file must give back the raw text, line breaks and tab included, just as memory does.
    for (const auto& shown : {script.Shown(), ReadDialogRecordFile(log)})
    {
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].type, 0x864u);
        EXPECT_EQ(shown[0].answer, IDNO);
        EXPECT_EQ(shown[1].caption, "Error"); // a box with no caption is titled "Error"
        EXPECT_EQ(shown[1].text, "");
        EXPECT_EQ(shown[1].answer, IDOK);
    }
}

TEST(Dialog, AnswerNamesRoundTrip)
{
    for (const int answer : {IDOK, IDCANCEL, IDABORT, IDRETRY, IDIGNORE, IDYES, IDNO})
    {
        EXPECT_EQ(PLAT_DialogAnswerFromName(PLAT_DialogAnswerName(answer)), answer);
    }
    // Zero can stand for an unknown name because no button has that id.
    EXPECT_EQ(PLAT_DialogAnswerFromName("maybe"), 0);
    EXPECT_EQ(DialogAnswerList({IDYES, IDCANCEL, IDRETRY}), "yes,cancel,retry");
}

TEST(Dialog, DebugOutputIsCapturedOrWrittenToStderrOnRequest)
{
    {
        // The inner scope ends the capture before the stderr checks. A null string adds nothing,
        // and the pieces are joined without a separator.
        DialogScript script;
        OutputDebugStringA("[Input] one\n");
        OutputDebugStringA(nullptr);
        OutputDebugStringA("two");
        EXPECT_EQ(script.DebugOutput(), "[Input] one\ntwo");
    }
    testing::internal::CaptureStderr();
    OutputDebugStringA("dropped line\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    // Set after a call has already run without it, so the choice must not be fixed by the first
    // call.
    setenv("TVM_DEBUG_OUTPUT", "1", 1);
    testing::internal::CaptureStderr();
    OutputDebugStringA("lag line\n");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "lag line\n");
    unsetenv("TVM_DEBUG_OUTPUT");
}

} // namespace dialog_test
