/*
 * Keeps one process-wide journal of window messages, with preset answers that tests can give per
 * message number. The window procedure adds an entry and looks up the answer under one lock, and
 * taking the journal empties the entries but leaves the answers in force. The window helper and
 * the pump drive messages through that procedure.
 */
#include "tests/support/window_journal.h"

#include <map>
#include <mutex>
#include <utility>

namespace
{
struct Journal
{
    std::mutex lock;
    std::vector<JournalEntry> entries;
    std::map<UINT, LRESULT> answers;
};

Journal& TheJournal()
{
    static Journal journal;
    return journal;
}
} // namespace

LRESULT JournalWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    JournalEntry entry{window, message, wParam, lParam, 0, 0, 0, {}};
    // The creation record is valid just while this message is handled, so its values are copied
    // now, with a null title kept as an empty string.
    if (message == WM_CREATE)
    {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        entry.createStyle = static_cast<DWORD>(create->style);
        entry.createWidth = create->cx;
        entry.createHeight = create->cy;
        entry.createName = create->lpszName ? create->lpszName : "";
    }
    Journal& journal = TheJournal();
    {
        // The lock ends with this block, before the default procedure runs: that call can send
        // further messages to this same procedure, and a std::mutex cannot be locked twice by one
        // thread.
        std::lock_guard guard(journal.lock);
        journal.entries.push_back(entry);
        const auto answer = journal.answers.find(message);
        if (answer != journal.answers.end())
        {
            return answer->second;
        }
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

void SetJournalAnswer(UINT message, LRESULT result)
{
    Journal& journal = TheJournal();
    std::lock_guard guard(journal.lock);
    // A second answer for the same message replaces the first.
    journal.answers[message] = result;
}

std::vector<JournalEntry> TakeJournal()
{
    Journal& journal = TheJournal();
    std::lock_guard guard(journal.lock);
    return std::exchange(journal.entries, {});
}

std::vector<UINT> TakeJournalMessages()
{
    std::vector<UINT> messages;
    for (const JournalEntry& entry : TakeJournal())
    {
        messages.push_back(entry.message);
    }
    return messages;
}

HWND CreateJournalWindow(DWORD style, int width, int height, HWND parent, LPCSTR title)
{
    static std::once_flag registered;
    // The class name can be registered once per process, however many windows are made.
    std::call_once(registered,
                   []
                   {
                       WNDCLASSA windowClass{};
                       windowClass.lpfnWndProc = JournalWindowProc;
                       windowClass.lpszClassName = "JournalWindow";
                       RegisterClassA(&windowClass);
                   });
    return CreateWindowExA(0, "JournalWindow", title, style, 0, 0, width, height, parent, nullptr, nullptr, nullptr);
}

int PumpMessages()
{
    int count = 0;
    MSG message;
    // The null window takes messages for all windows of the calling thread, not just journal
    // windows.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
    {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        ++count;
    }
    return count;
}
