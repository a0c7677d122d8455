/*
 * Translates the library's packed message-box flags into a Win32 MessageBoxA call and the pressed
 * button back into a library answer code. The rows of one table tie each button set to its system
 * type and its answers. ShowMessageBox works out the default button's answer before it opens the
 * box, so it has a result to return when the system's reply matches no known button.
 */
#include "Extern/Base/common/src/base/messagebox.h"

#include "platform/dialog.h"

namespace cvn
{
namespace
{
// answers follows the button order on screen, so a default-button index subscripts it directly.
// Slots from count onward are zero padding.
struct ButtonSet
{
    std::uint32_t code;
    UINT systemType;
    int answers[3];
    int count;
};

constexpr ButtonSet kSets[] = {
    {kButtonsRetryCancel, MB_RETRYCANCEL, {kAnswerRetry, kAnswerCancel}, 2},
    {kButtonsAbortRetryIgnore, MB_ABORTRETRYIGNORE, {kAnswerAbort, kAnswerRetry, kAnswerIgnore}, 3},
    {kButtonsOk, MB_OK, {kAnswerOk}, 1},
    {kButtonsOkCancel, MB_OKCANCEL, {kAnswerOk, kAnswerCancel}, 2},
    {kButtonsYesNo, MB_YESNO, {kAnswerYes, kAnswerNo}, 2},
    {kButtonsYesNoCancel, MB_YESNOCANCEL, {kAnswerYes, kAnswerNo, kAnswerCancel}, 3},
};

const ButtonSet* FindSet(std::uint32_t flags)
{
    for (const ButtonSet& set : kSets)
    {
        // Icon and default bits are masked off first: 0x20000062 compares as 0x62, which is 98,
        // the yes/no/cancel set.
        if (set.code == (flags & 0xFF))
        {
            return &set;
        }
    }
    return nullptr;
}

// 0 for the first button, 1 for the second, 2 for the third, -1 for anything else.
int DefaultIndex(std::uint32_t flags)
{
    switch (flags >> 28)
    {
    case 0:
    case 1:
        return 0;
    case 2:
        return 1;
    case 4:
        return 2;
    default:
        return -1;
    }
}

int FromSystemAnswer(int answer, int fallback)
{
    switch (answer)
    {
    case IDOK:
        return kAnswerOk;
    case IDCANCEL:
        return kAnswerCancel;
    case IDABORT:
        return kAnswerAbort;
    case IDRETRY:
        return kAnswerRetry;
    case IDIGNORE:
        return kAnswerIgnore;
    case IDYES:
        return kAnswerYes;
    case IDNO:
        return kAnswerNo;
    default:
        return fallback;
    }
}
} // namespace

int DefaultMessageBoxAnswer(std::uint32_t flags)
{
    const ButtonSet* set = FindSet(flags);
    const int index = DefaultIndex(flags);
    // An ok/cancel set with the third button as default gives index 2 against a count of 2, so the
    // answer is 0.
    if (!set || index < 0 || index >= set->count)
    {
        return 0;
    }
    return set->answers[index];
}

int ShowMessageBox(std::uint32_t flags, const char* caption, const char* text)
{
    const int fallback = DefaultMessageBoxAnswer(flags);
    const ButtonSet* set = FindSet(flags);
    UINT type = set ? set->systemType : MB_OK;
    // The chain takes the first icon bit that matches, so flags with several icon bits still add
    // one system icon.
    if (flags & kIconExclamation)
    {
        type |= MB_ICONEXCLAMATION;
    }
    else if (flags & kIconInformation)
    {
        type |= MB_ICONINFORMATION;
    }
    else if (flags & kIconQuestion)
    {
        type |= MB_ICONQUESTION;
    }
    else if (flags & kIconError)
    {
        type |= MB_ICONERROR;
    }
    switch (DefaultIndex(flags))
    {
    case 1:
        type |= MB_DEFBUTTON2;
        break;
    case 2:
        type |= MB_DEFBUTTON3;
        break;
    default:
        break;
    }
    type |= MB_TOPMOST;
    return FromSystemAnswer(MessageBoxA(nullptr, text, caption, type), fallback);
}
} // namespace cvn
