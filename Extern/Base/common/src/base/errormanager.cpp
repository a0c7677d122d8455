/*
 * Turns a fatal error or warning into text, writes it to its category's output and asks the user
 * in a message box how to go on. BASE_FatalError and BASE_Warning drive the whole path: they take
 * the lock, format into the shared message buffer and pass it to Fatal or Warning. Those enter the
 * same critical section again, which the owning thread may do, so the buffer stays unchanged until
 * the report is done. A fatal error ends in Exit, whereas a warning hands the answer back to the
 * call site.
 */
#include "Extern/Base/common/src/base/errormanager.h"

#include "Extern/Base/common/src/base/messagebox.h"
#include "Extern/Base/common/src/base/singleton.h"
#include "Extern/Base/common/src/base/text.h"

#include "platform/clock.h"
#include "platform/dialog.h"
#include "platform/fatal.h"
#include "platform/process.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// The default buttons are No here and Ignore below, so just pressing Enter ends the process after
// a fatal error but carries on after a warning.
constexpr std::uint32_t kFatalBox = cvn::kButtonsYesNo | cvn::kIconError | cvn::kDefaultSecond;
constexpr std::uint32_t kWarningBox =
    cvn::kButtonsAbortRetryIgnore | cvn::kIconExclamation | cvn::kDefaultThird;
constexpr std::uint32_t kSeeAgainBox = cvn::kButtonsYesNo | cvn::kDefaultFirst;

alignas(ErrorManager) unsigned char g_storage[sizeof(ErrorManager)];

// The default output of every category: the debugger output, then a 1-ms pause for its reader.
class DebuggerOutput : public cvn::OutputStream
{
public:
    void Write(const char* text) override
    {
        OutputDebugStringA(text);
        Sleep(1);
    }
};

// Appends within the buffer, always terminated.
void Append(char* buffer, const char* text)
{
    // A null text adds nothing. With 2000 characters already in the buffer, the copy is given the
    // remaining 48 bytes.
    const std::size_t used = std::strlen(buffer);
    cvn::CopyText(buffer + used, text ? text : "", ErrorManager::kTextSize, ErrorManager::kTextSize - used);
}
} // namespace

ErrorManager* ErrorManager::GetInstance()
{
    return SingletonHolder<ErrorManager>::Get(
        "ErrorManager", [] { return new (g_storage) ErrorManager; },
        [](ErrorManager* manager) { manager->~ErrorManager(); });
}

ErrorManager::ErrorManager() : m_defaultOutput(new DebuggerOutput)
{
    InitializeCriticalSection(&m_lock);
    // Ids are handed out in call order, so these three must come first and in this order to match
    // kRoot, kDefault and kBase.
    AddCategory(-1, "Root");
    AddCategory(kRoot, "Default");
    AddCategory(kRoot, "Base");
}

ErrorManager::~ErrorManager()
{
    // Each category holds its own reference, so an output shared by several is released once for
    // each of them.
    for (std::uint32_t i = 0; i < m_categoryCount; ++i)
    {
        m_categories[i].output->Release();
    }
    m_defaultOutput->Release();
    DeleteCriticalSection(&m_lock);
}

int ErrorManager::AddCategory(int parent, const char* name)
{
    EnterCriticalSection(&m_lock);
    int id = kDefault;
    if (m_categoryCount < kMaxCategories)
    {
        id = static_cast<int>(m_categoryCount++);
        Category& category = m_categories[id];
        category.parent = parent;
        // Only the pointer is kept, so the string must live as long as the category. The same
        // holds for option names.
        category.name = name;
        category.output = m_defaultOutput;
        category.output->AddRef();
        category.optionCount = 0;
    }
    LeaveCriticalSection(&m_lock);
    return id;
}

void ErrorManager::AddOption(int category, const char* name)
{
    EnterCriticalSection(&m_lock);
    if (category >= 0 && static_cast<std::uint32_t>(category) < m_categoryCount)
    {
        Category& c = m_categories[category];
        if (c.optionCount < kMaxOptions)
        {
            c.options[c.optionCount++] = name;
        }
    }
    LeaveCriticalSection(&m_lock);
}

void ErrorManager::SetOutput(int category, cvn::OutputStream* output)
{
    EnterCriticalSection(&m_lock);
    if (category >= 0 && static_cast<std::uint32_t>(category) < m_categoryCount)
    {
        // Referencing the new output first keeps it alive when it is the one the category already
        // has.
        output->AddRef();
        m_categories[category].output->Release();
        m_categories[category].output = output;
    }
    LeaveCriticalSection(&m_lock);
}

const char* ErrorManager::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    FormatV(format, args);
    va_end(args);
    return m_message;
}

const char* ErrorManager::FormatV(const char* format, va_list args)
{
    // A null format leaves an empty message; a long one is cut to 2047 characters.
    m_message[0] = '\0';
    if (format)
    {
        std::vsnprintf(m_message, sizeof m_message, format, args);
    }
    return m_message;
}

int ErrorManager::Enter(int category)
{
    // The lock is held until Leave, so other threads wait while a box is open. Finding the flag
    // set therefore means that the same thread has come in again.
    EnterCriticalSection(&m_lock);
    if (m_inDialog)
    {
        // A report raised while a dialog of this manager is open is a programming error.
        DebugBreak();
    }
    m_inDialog = true;
    return (category < 0 || static_cast<std::uint32_t>(category) >= m_categoryCount) ? kDefault : category;
}

void ErrorManager::Leave()
{
    m_inDialog = false;
    LeaveCriticalSection(&m_lock);
}

int ErrorManager::Fatal(int category, const char* message, const char* file, unsigned line)
{
    const int id = Enter(category);
    char text[kTextSize];
    cvn::FormatText(text, sizeof text,
                    "\nFatal Error\n\nMessage: %s\n\nFilename: %s\nLineNo: %u\n\nDo you want to debug ?\n",
                    message ? message : "None", file ? file : "", line);
    m_categories[id].output->Write(text);
    const int answer = cvn::ShowMessageBox(kFatalBox, "Error", text);
    if (answer == cvn::kAnswerNo)
    {
        Exit();
    }
    // Yes does not break here: BASE_FatalError does that once this has returned.
    if (answer != cvn::kAnswerYes)
    {
        DebugBreak();
    }
    Leave();
    return answer;
}

int ErrorManager::Warning(int category, bool* suppress, const char* message, const char* file, unsigned line)
{
    const int id = Enter(category);
    // Append looks for the terminator, so the text must start out empty.
    char text[kTextSize] = {};
    char number[16];
    cvn::FormatText(number, sizeof number, "%u", line);
    Append(text, message);
    Append(text, "\n\nFilename: ");
    Append(text, file);
    Append(text, "\nLineNo: ");
    Append(text, number);
    Append(text, "\n\nPress 'Retry' to debug\n");
    // Written before the flag is tested, so a suppressed warning still reaches the output.
    m_categories[id].output->Write(text);
    int answer = cvn::kAnswerIgnore;
    if (!*suppress)
    {
        answer = cvn::ShowMessageBox(kWarningBox, "Warning", text);
        switch (answer)
        {
        case cvn::kAnswerAbort:
            // Exit does not return, so control cannot fall into the next case.
            Exit();
        case cvn::kAnswerRetry:
            break;
        case cvn::kAnswerIgnore:
            // This answer replaces Ignore as the return value, so the caller gets the reply to the
            // second question. No silences the box for later warnings that pass the same flag.
            answer = cvn::ShowMessageBox(kSeeAgainBox, "Warning",
                                         "Do you want to see again any new occurence of this warning ?");
            if (answer == cvn::kAnswerNo)
            {
                *suppress = true;
            }
            break;
        default:
            DebugBreak();
            break;
        }
    }
    Leave();
    return answer;
}

void ErrorManager::Exit()
{
    PLAT_EndAfterFatalError();
}

void BASE_FatalError(int category, const char* file, unsigned line, const char* format, ...)
{
    ErrorManager* manager = ErrorManager::GetInstance();
    if (manager)
    {
        // Taken before formatting because the message buffer is shared. It is not released here,
        // since each path from this point ends the process.
        EnterCriticalSection(manager->Lock());
        va_list args;
        va_start(args, format);
        const char* message = manager->FormatV(format, args);
        va_end(args);
        if (manager->Fatal(category, message, file, line) == cvn::kAnswerYes)
        {
            DebugBreak();
        }
    }
    // Also reached when there is no manager; the process then ends without a report.
    ErrorManager::Exit();
}

int BASE_Warning(int category, bool* suppress, const char* file, unsigned line, const char* format, ...)
{
    ErrorManager* manager = ErrorManager::GetInstance();
    if (!manager)
    {
        return cvn::kAnswerIgnore;
    }
    EnterCriticalSection(manager->Lock());
    va_list args;
    va_start(args, format);
    const char* message = manager->FormatV(format, args);
    va_end(args);
    const int answer = manager->Warning(category, suppress, message, file, line);
    LeaveCriticalSection(manager->Lock());
    // The break waits until the lock has been released.
    if (answer == cvn::kAnswerRetry)
    {
        DebugBreak();
    }
    return answer;
}
