/*
 * Answers message boxes without showing them and collects debugger output. MessageBoxA takes the
 * next scripted answer, replaces one that the box has no button for by the default, then reports
 * the box on stderr, in the optional log file and in the in-memory list. Everything shared sits in
 * one DialogState behind one mutex. The public functions that touch it take the lock themselves,
 * and the helpers that receive the state expect it to be held.
 */
#include "platform/dialog.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>

namespace
{
// The in-memory list keeps only the latest boxes, so a game that repeats a warning cannot grow it forever.
constexpr std::size_t kKeptRecords = 1024;

struct AnswerName
{
    int answer;
    const char* name;
};
constexpr AnswerName kAnswerNames[] = {{IDOK, "ok"},       {IDCANCEL, "cancel"}, {IDABORT, "abort"},
                                       {IDRETRY, "retry"}, {IDIGNORE, "ignore"}, {IDYES, "yes"},
                                       {IDNO, "no"}};

// The buttons stand in their order on the box, since the default-button bits of the type are an
// index into them.
struct ButtonSet
{
    int buttons[3];
    int count;
};

struct DialogState
{
    std::mutex lock;
    // Answers queued by code are kept apart from those of the environment, because they are used
    // first and cleared separately.
    std::deque<int> queued;
    std::deque<int> fromEnvironment;
    bool environmentRead = false;
    std::deque<PLAT_DialogRecord> shown;
    bool captureDebug = false;
    std::string debugOutput;
};

// Built on first use, so a box raised while other static objects are being constructed still finds
// a working state.
DialogState& TheState()
{
    static DialogState state;
    return state;
}

ButtonSet ButtonsOf(UINT type)
{
    // The low four bits choose the button set; icon and default-button bits do not matter here.
    // Values without a case get a lone OK button.
    switch (type & 0xF)
    {
    case MB_OKCANCEL:
        return {{IDOK, IDCANCEL}, 2};
    case MB_ABORTRETRYIGNORE:
        return {{IDABORT, IDRETRY, IDIGNORE}, 3};
    case MB_YESNOCANCEL:
        return {{IDYES, IDNO, IDCANCEL}, 3};
    case MB_YESNO:
        return {{IDYES, IDNO}, 2};
    case MB_RETRYCANCEL:
        return {{IDRETRY, IDCANCEL}, 2};
    default:
        return {{IDOK}, 1};
    }
}

// The answer given when nothing is scripted: the default button (one past the last button falls back to
// the first). Nobody is there to fix what a retry waits for, and a caller that asks again on Retry would
// loop for ever, so a default Retry gives the button after it instead (Cancel, or Ignore).
int UnscriptedAnswer(UINT type)
{
    const ButtonSet set = ButtonsOf(type);
    // The default button is numbered in bits 8 to 11. For MB_ABORTRETRYIGNORE with MB_DEFBUTTON2
    // the type is 0x102, the index is 1, which is Retry, and the result moves on to Ignore.
    int index = static_cast<int>((type >> 8) & 0xF);
    if (index >= set.count)
    {
        index = 0;
    }
    if (set.buttons[index] == IDRETRY)
    {
        // Stays inside the array, because Retry is not the last button of either set that has it.
        ++index;
    }
    return set.buttons[index];
}

bool IsButtonOf(UINT type, int answer)
{
    const ButtonSet set = ButtonsOf(type);
    for (int i = 0; i < set.count; ++i)
    {
        if (set.buttons[i] == answer)
        {
            return true;
        }
    }
    return false;
}

// Fills the list from the variable, replacing what was left of an earlier reading. Words are
// lowered and stripped of white space before the lookup, so " Yes,,NO" gives yes and no, and the
// empty entry is skipped.
void ReadEnvironmentAnswers(DialogState& state)
{
    // Set even when the variable is missing, so it is not looked up again for each box.
    state.environmentRead = true;
    state.fromEnvironment.clear();
    const char* list = std::getenv("TVM_DIALOG_ANSWERS");
    if (!list)
    {
        return;
    }
    std::string word;
    for (const char* p = list;; ++p)
    {
        // The terminator is handled like a comma, so the last word is also taken before the loop
        // ends.
        if (*p == ',' || *p == '\0')
        {
            if (!word.empty())
            {
                const int answer = PLAT_DialogAnswerFromName(word.c_str());
                if (answer != 0)
                {
                    state.fromEnvironment.push_back(answer);
                }
                else
                {
                    std::fprintf(stderr, "TVM_DIALOG_ANSWERS: unknown answer \"%s\" ignored\n", word.c_str());
                }
            }
            word.clear();
            if (*p == '\0')
            {
                break;
            }
        }
        else if (!std::isspace(static_cast<unsigned char>(*p)))
        {
            word += static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
        }
    }
}

// The next scripted answer, if any; the caller holds the lock.
int NextScriptedAnswer(DialogState& state)
{
    if (!state.queued.empty())
    {
        const int answer = state.queued.front();
        state.queued.pop_front();
        return answer;
    }
    if (!state.environmentRead)
    {
        ReadEnvironmentAnswers(state);
    }
    if (!state.fromEnvironment.empty())
    {
        const int answer = state.fromEnvironment.front();
        state.fromEnvironment.pop_front();
        return answer;
    }
    // No button has the value 0, so it can stand for "no answer" and the caller's button test
    // turns it down.
    return 0;
}

// Opens and closes the file for each box, so a line is flushed as soon as its box is answered.
// Without a path, or if the file cannot be opened, the box goes unlogged and the program carries
// on.
void AppendRecordFile(const std::string& line)
{
    const char* path = std::getenv("TVM_DIALOG_LOG");
    if (!path || !*path)
    {
        return;
    }
    if (FILE* file = std::fopen(path, "a"))
    {
        std::fputs(line.c_str(), file);
        std::fclose(file);
    }
}
} // namespace

const char* PLAT_DialogAnswerName(int answer)
{
    for (const AnswerName& entry : kAnswerNames)
    {
        if (entry.answer == answer)
        {
            return entry.name;
        }
    }
    return "none";
}

int PLAT_DialogAnswerFromName(const char* name)
{
    for (const AnswerName& entry : kAnswerNames)
    {
        if (std::strcmp(name, entry.name) == 0)
        {
            return entry.answer;
        }
    }
    return 0;
}

// Keeps a record on one line and its tabs meaningful as separators. The backslash is escaped too,
// so a written \n can be told from a backslash followed by an n in the text.
std::string PLAT_EscapeDialogText(const std::string& text)
{
    std::string escaped;
    for (const char c : text)
    {
        switch (c)
        {
        case '\\':
            escaped += "\\\\";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '\t':
            escaped += "\\t";
            break;
        default:
            escaped += c;
        }
    }
    return escaped;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    PLAT_DialogRecord record{caption ? caption : "Error", text ? text : "", type, 0};
    DialogState& state = TheState();
    // Held to the end, so with several threads the answers, the stderr lines, the file and the
    // list all keep the same order. The mutex is not recursive: nothing called from here may take
    // it again.
    std::lock_guard<std::mutex> hold(state.lock);
    const int scripted = NextScriptedAnswer(state);
    // A scripted answer that is not one of this box's buttons could never be clicked: it is used up unheeded.
    record.answer = IsButtonOf(type, scripted) ? scripted : UnscriptedAnswer(type);

    char typeText[16];
    std::snprintf(typeText, sizeof typeText, "0x%08X", type);
    const std::string title = PLAT_EscapeDialogText(record.caption);
    const std::string body = PLAT_EscapeDialogText(record.text);
    const char* answer = PLAT_DialogAnswerName(record.answer);
    std::fprintf(stderr, "message box [%s] %s -> %s\n", title.c_str(), body.c_str(), answer);
    AppendRecordFile(std::string(typeText) + '\t' + answer + '\t' + title + '\t' + body + '\n');

    state.shown.push_back(record);
    if (state.shown.size() > kKeptRecords)
    {
        state.shown.pop_front();
    }
    return record.answer;
}

void OutputDebugStringA(LPCSTR text)
{
    if (!text)
    {
        return;
    }
    DialogState& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    // Capture takes the text whatever the environment says, and nothing is printed meanwhile.
    if (state.captureDebug)
    {
        state.debugOutput += text;
        return;
    }
    // Seen only under a debugger on the original system; some callers write every frame.
    const char* wanted = std::getenv("TVM_DEBUG_OUTPUT");
    if (wanted && std::strcmp(wanted, "1") == 0)
    {
        std::fputs(text, stderr);
    }
}

void PLAT_QueueDialogAnswer(int answer)
{
    DialogState& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.queued.push_back(answer);
}

// Returns a copy made under the lock, oldest first, so the caller can read it while further boxes
// are raised.
std::vector<PLAT_DialogRecord> PLAT_ShownDialogs()
{
    DialogState& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    return {state.shown.begin(), state.shown.end()};
}

void PLAT_ClearDialogs()
{
    DialogState& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.queued.clear();
    state.shown.clear();
    // Answers left from the old reading are dropped when the list is read again. Captured debugger
    // output is not affected by this function.
    state.environmentRead = false;
}

void PLAT_CaptureDebugOutput(bool capture)
{
    DialogState& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    state.captureDebug = capture;
    // Switching clears the text in both directions, so captured output must be fetched before
    // capture is turned off.
    state.debugOutput.clear();
}

std::string PLAT_CapturedDebugOutput()
{
    DialogState& state = TheState();
    std::lock_guard<std::mutex> hold(state.lock);
    return state.debugOutput;
}
