/*
 * Drives the error manager's fatal errors and warnings with scripted dialog answers and checks the
 * box texts, the button types, the returned answers and what reaches a category's output stream.
 * Answers are queued before the report that consumes them, in the order in which the boxes open.
 * Reports that end the process run as death tests in a child process. The manager is a single
 * shared instance, so a test that replaces a category's output puts a debugger echo back
 * afterwards.
 */
#include "Extern/Base/common/src/base/errormanager.h"
#include "Extern/Base/common/src/base/messagebox.h"

#include "platform/process.h"
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace errormanager_test
{
// Records what a category's reports write; optionally runs something while the report is open.
class RecordingOutput : public cvn::OutputStream
{
public:
    void Write(const char* text) override
    {
        written += text;
        // Runs once: a report from inside comes back here.
        if (during)
        {
            // The callback is moved out and the member cleared before the call, because a report
            // made inside the callback writes to this same stream. Otherwise it would start itself
            // again without end. The explicit null matters, since a moved-from std::function may
            // still hold something.
            const std::function<void()> run = std::move(during);
            during = nullptr;
            run();
        }
    }

    std::string written;
    // Empty by default, in which case the stream just records.
    std::function<void()> during;
};

// What a category writes by default: the debugger output.
class DebuggerEcho : public cvn::OutputStream
{
public:
    void Write(const char* text) override { OutputDebugStringA(text); }
};

// Installs a recording output on a category for the test's duration.
struct OutputScope
{
    // The manager takes its own reference in SetOutput, and the one from new stays with this
    // scope, so the recorded text can be read until the scope ends.
    explicit OutputScope(int category) : category(category), output(new RecordingOutput)
    {
        ErrorManager::GetInstance()->SetOutput(category, output);
    }
    // The replacement goes in first, so the category is not left without an output. Releasing the
    // echo then leaves the manager as its one owner, and releasing the recording drops the scope's
    // reference.
    ~OutputScope()
    {
        cvn::OutputStream* echo = new DebuggerEcho;
        ErrorManager::GetInstance()->SetOutput(category, echo);
        echo->Release();
        output->Release();
    }

    int category;
    RecordingOutput* output;
};

constexpr const char* kFatalText =
    "\nFatal Error\n\nMessage: %s\n\nFilename: file.cpp\nLineNo: 12\n\nDo you want to debug ?\n";

// Builds the expected text for the file name and line that the tests pass, file.cpp and 12; the
// buffer leaves ample room for their short messages.
std::string FatalText(const char* message)
{
    char text[512];
    std::snprintf(text, sizeof text, kFatalText, message);
    return text;
}

TEST(ErrorManager, FatalShowsItsTextAndAnswersYes)
{
    ErrorManager* errors = ErrorManager::GetInstance();
    // The percent signs must come out as they went in: a message used as a format string would
    // read arguments that do not exist. A null message is shown as "None".
    const struct
    {
        const char* message;
        const char* shown;
    } cases[] = {{"Disk on fire %s %n", "Disk on fire %s %n"}, {nullptr, "None"}};
    for (const auto& c : cases)
    {
        OutputScope output(ErrorManager::kBase);
        // Yes is the answer that lets Fatal return; on No the process would end and take the test
        // run with it.
        DialogScript script({IDYES});
        EXPECT_EQ(errors->Fatal(ErrorManager::kBase, c.message, "file.cpp", 12), cvn::kAnswerYes);
        const auto shown = script.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Error");
        EXPECT_EQ(shown[0].text, FatalText(c.shown));
        // The second button of a Yes/No box is No, so ending the process is the preselected
        // choice.
        EXPECT_EQ(shown[0].type, UINT{MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2 | MB_TOPMOST});
        EXPECT_EQ(output.output->written, FatalText(c.shown));
    }
}

TEST(ErrorManager, UnknownCategoryReportsUnderDefault)
{
    OutputScope output(ErrorManager::kDefault);
    // One answer for each of the two reports, both of a kind that lets the call return.
    DialogScript script({IDYES, IDRETRY});
    ErrorManager* errors = ErrorManager::GetInstance();
    // 999 lies above the category range and -5 below it, so both ends of the range check are
    // covered.
    errors->Fatal(999, "lost", "file.cpp", 12);
    bool suppress = false;
    errors->Warning(-5, &suppress, "astray", "file.cpp", 12);
    EXPECT_NE(output.output->written.find("Message: lost"), std::string::npos);
    EXPECT_NE(output.output->written.find("astray"), std::string::npos);
}

TEST(ErrorManagerDeathTest, FatalAnsweredNoEndsWithMinusOne)
{
    // The exit code is -1, of which the system keeps the low eight bits: 255. The last argument is
    // matched against the child's error output, so the report's text has to arrive there.
    EXPECT_EXIT(ErrorManager::GetInstance()->Fatal(ErrorManager::kBase, "Out of luck", "file.cpp", 12),
                testing::ExitedWithCode(255), "Message: Out of luck");
}

TEST(ErrorManagerDeathTest, FatalErrorEndsTheProcessEvenAfterYes)
{
    // The answer is queued inside the statement, so it exists in the child alone and cannot leak
    // into later tests. Fatal would return on Yes, but BASE_FatalError ends the process
    // regardless. The text also shows that its arguments are formatted into the message.
    EXPECT_EXIT(
        {
            PLAT_QueueDialogAnswer(IDYES);
            BASE_FatalError(ErrorManager::kBase, "file.cpp", 7, "code %d", 42);
        },
        testing::ExitedWithCode(255), "Message: code 42");
}

TEST(ErrorManager, WarningTextAndAnswers)
{
    ErrorManager* errors = ErrorManager::GetInstance();
    // This line number exceeds the largest signed 32-bit value, 2147483647; printed as signed it
    // would read -294967296.
    const std::string text = "Careful\n\nFilename: file.cpp\nLineNo: 4000000000\n\nPress 'Retry' to debug\n";
    {
        DialogScript script({IDRETRY});
        bool suppress = false;
        EXPECT_EQ(errors->Warning(ErrorManager::kBase, &suppress, "Careful", "file.cpp", 4000000000u),
                  cvn::kAnswerRetry);
        const auto shown = script.Shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Warning");
        EXPECT_EQ(shown[0].text, text);
        // The third button, Ignore, is preselected, so a stray key press neither aborts nor breaks
        // into the debugger.
        EXPECT_EQ(shown[0].type, UINT{MB_ABORTRETRYIGNORE | MB_ICONEXCLAMATION | MB_DEFBUTTON3 | MB_TOPMOST});
        EXPECT_FALSE(suppress);
    }
    {
        // Ignore, then Yes to "see again": the second box's answer, and the warning still shows next time.
        DialogScript script({IDIGNORE, IDYES});
        bool suppress = false;
        EXPECT_EQ(errors->Warning(ErrorManager::kBase, &suppress, "Careful", "file.cpp", 1), cvn::kAnswerYes);
        const auto shown = script.Shown();
        ASSERT_EQ(shown.size(), 2u);
        EXPECT_EQ(shown[1].text, "Do you want to see again any new occurence of this warning ?");
        EXPECT_EQ(shown[1].type, UINT{MB_YESNO | MB_TOPMOST});
        EXPECT_FALSE(suppress);
    }
}

TEST(ErrorManager, SuppressionBelongsToOneCallSite)
{
    ErrorManager* errors = ErrorManager::GetInstance();
    bool siteA = false;
    bool siteB = false;
    DialogScript script({IDIGNORE, IDNO});
    // Ignore opens the second question, and No to that one is what sets the caller's flag. The
    // return value comes from the second box.
    EXPECT_EQ(errors->Warning(ErrorManager::kBase, &siteA, "A", "a.cpp", 1), cvn::kAnswerNo);
    EXPECT_TRUE(siteA);
    const std::size_t boxes = script.Shown().size();
    // With the flag set, the call answers Ignore by itself: no box opens and no queued answer is
    // used up.
    EXPECT_EQ(errors->Warning(ErrorManager::kBase, &siteA, "A", "a.cpp", 1), cvn::kAnswerIgnore);
    EXPECT_EQ(script.Shown().size(), boxes);
    script.Queue(IDRETRY);
    // Site B has its own flag, still false, so its warning shows although site A is silenced. Each
    // call site must therefore pass a flag that outlives the call.
    EXPECT_EQ(errors->Warning(ErrorManager::kBase, &siteB, "B", "b.cpp", 2), cvn::kAnswerRetry);
    EXPECT_EQ(script.Shown().size(), boxes + 1);
}

TEST(ErrorManagerDeathTest, WarningAbortEndsWithMinusOne)
{
    // As with fatal errors, the answer is queued in the child, and Abort ends that process with
    // -1, seen as 255.
    EXPECT_EXIT(
        {
            PLAT_QueueDialogAnswer(IDABORT);
            bool suppress = false;
            ErrorManager::GetInstance()->Warning(ErrorManager::kBase, &suppress, "Stop here", "file.cpp", 3);
        },
        testing::ExitedWithCode(255), "Stop here");
}

TEST(ErrorManager, ReportInsideAnOpenReportBreaks)
{
    ErrorManager* errors = ErrorManager::GetInstance();
    OutputScope output(ErrorManager::kBase);
    bool inner = false;
    // Runs from within the outer warning's write, while that report is still in progress, which is
    // how the nesting comes about on a single thread.
    output.output->during = [&]
    {
        output.output->during = nullptr;
        errors->Warning(ErrorManager::kBase, &inner, "inner", "file.cpp", 2);
    };
    DialogScript script({IDRETRY, IDRETRY});
    // The count runs on through the whole process, so the test compares against its value before
    // the reports.
    const int breaks = PLAT_IgnoredDebugBreaks();
    bool outer = false;
    errors->Warning(ErrorManager::kBase, &outer, "outer", "file.cpp", 1);
    // Both warnings are answered Retry, yet there is one break: it comes from the nesting, and the
    // Retry answer itself is just returned to the caller.
    EXPECT_EQ(PLAT_IgnoredDebugBreaks(), breaks + 1);
}

TEST(ErrorManager, FullCategoryTableFallsBackToDefault)
{
    ErrorManager* errors = ErrorManager::GetInstance();
    int last = 0;
    // Running past the maximum fills the table however many categories exist already. From then on
    // each call hands back the default category instead of an invalid index.
    for (int i = 0; i < ErrorManager::kMaxCategories + 5; ++i)
    {
        last = errors->AddCategory(ErrorManager::kBase, "Extra");
        // Adds more options than a category can hold. No result is checked; the surplus calls just
        // have to leave the manager intact.
        for (int option = 0; option < ErrorManager::kMaxOptions + 3; ++option)
        {
            errors->AddOption(last, "Option");
        }
    }
    EXPECT_EQ(last, ErrorManager::kDefault);
}

TEST(ErrorManager, FormatIsBoundedAndNullGivesEmptyText)
{
    ErrorManager* errors = ErrorManager::GetInstance();
    // The lock is held from the call until the returned text has been read, since Format returns a
    // pointer to text that the manager keeps.
    EnterCriticalSection(errors->Lock());
    const std::string longText(5000, 'x');
    // 5000 characters exceed the buffer, so the text is cut to one less than its size, leaving
    // room for the terminating null.
    EXPECT_EQ(std::string(errors->Format("%s", longText.c_str())).size(), ErrorManager::kTextSize - 1u);
    EXPECT_STREQ(errors->Format(nullptr), "");
    LeaveCriticalSection(errors->Lock());
}

} // namespace errormanager_test
