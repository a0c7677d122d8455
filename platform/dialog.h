// Message boxes and debugger output. A box never blocks: it is written as a line on stderr and in the
// record file named by TVM_DIALOG_LOG, and answered by a policy: the answers queued by a test, then the
// answers listed in TVM_DIALOG_ANSWERS ("yes,no,retry,..."), then the box's default button. With nothing
// scripted the answer is never Retry: a box whose default is Retry gets the next button (Retry/Cancel:
// Cancel, as a closed box; Abort/Retry/Ignore: Ignore), so a caller that asks again on Retry still ends.
#pragma once

#include "platform/wintypes.h"

#include <string>
#include <vector>

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_RETRYCANCEL = 0x00000005;
inline constexpr UINT MB_ICONERROR = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_TASKMODAL = 0x00002000;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Goes to stderr only when TVM_DEBUG_OUTPUT=1 (else it is dropped), unless a test captures it.
void OutputDebugStringA(LPCSTR text);

// Test control.
struct PLAT_DialogRecord
{
    std::string caption;
    std::string text;
    UINT type;
    int answer;
};
// The stderr line reads "message box [caption] text -> answer", caption and text escaped as below.
// The record file has one line per box: the type as 0x%08X, the answer's name, the caption and the text,
// separated by tabs; in caption and text a backslash, newline, carriage return and tab are written as
// \\, \n, \r and \t. Answer names: ok, cancel, abort, retry, ignore, yes, no.
const char* PLAT_DialogAnswerName(int answer);
// 0 for an unknown name.
int PLAT_DialogAnswerFromName(const char* name);
std::string PLAT_EscapeDialogText(const std::string& text);

// A queued or listed answer that is not one of the box's buttons is used up and the default stands.
void PLAT_QueueDialogAnswer(int answer);
std::vector<PLAT_DialogRecord> PLAT_ShownDialogs();
// Forgets queued answers and shown boxes, and reads TVM_DIALOG_ANSWERS again on the next box.
void PLAT_ClearDialogs();
// Debugger output is kept in memory while capture is on (else it goes to stderr).
void PLAT_CaptureDebugOutput(bool capture);
std::string PLAT_CapturedDebugOutput();
