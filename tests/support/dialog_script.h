// Scripting the answers of message boxes and reading what was shown, in this process or in a program
// started by the test (through TVM_DIALOG_ANSWERS and the TVM_DIALOG_LOG record file).
#pragma once

#include "platform/dialog.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

// Queues answers for the boxes this process shows next and captures the debugger output, both forgotten
// at the end of the scope.
class DialogScript
{
public:
    explicit DialogScript(std::initializer_list<int> answers = {});
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void Queue(int answer) { PLAT_QueueDialogAnswer(answer); }
    std::vector<PLAT_DialogRecord> Shown() const { return PLAT_ShownDialogs(); }
    std::string DebugOutput() const { return PLAT_CapturedDebugOutput(); }
};

// The TVM_DIALOG_ANSWERS text for the answers, e.g. {IDYES, IDCANCEL} -> "yes,cancel".
std::string DialogAnswerList(std::initializer_list<int> answers);
// The boxes written to a record file, in order (none when the file is absent).
std::vector<PLAT_DialogRecord> ReadDialogRecordFile(const std::filesystem::path& path);
