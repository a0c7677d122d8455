// The game's message boxes: up to five nested boxes, each shown by pushing the box page as a new layer over
// whatever is open. Also the table of the game's message texts and the layout of the box page around its
// text and buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

class MenuPage;

inline constexpr int kMessageBoxLevels = 5;
// The longest box text kept, terminator included.
inline constexpr std::size_t kMessageBoxTextSize = 1024;

enum : int32_t
{
    MSGBOX_ANSWER_NONE = 0,
    MSGBOX_ANSWER_OK = 1,
    MSGBOX_ANSWER_YES = 2,
    MSGBOX_ANSWER_NO = 3,
};

enum : int32_t
{
    // The buttons ignore presses and the page's cancel input answers OK.
    MSGBOX_FLAG_NO_BUTTONS = 1,
    MSGBOX_FLAG_AUTO_CLOSE = 2,
    // Either lets a notice leave before its minimum time.
    MSGBOX_FLAG_QUICK_A = 8,
    MSGBOX_FLAG_QUICK_B = 16,
};

struct MessageBoxRecord
{
    // 0 none, 1 OK, 2 Yes, 3 No.
    int32_t defaultButton = 0;
    std::string text;
    // 0 notice, 1 OK, 2 Yes and No, 3 Yes, OK and No.
    int32_t type = 0;
    // A label of one blank hides its button.
    std::string labels[3];
    int32_t answer = MSGBOX_ANSWER_NONE;
    int32_t flags = 0;
    bool open = false;
    float openTime = 0.0f;
};

// 0 when no box is shown.
extern int32_t APP_MessageBoxCount;
extern MessageBoxRecord APP_MessageBoxes[kMessageBoxLevels];

// Opens the next level; '|' and a backslash followed by 'n' become line breaks. 0 when five are open.
int32_t APP_OpenMessageBox(const char* text, int32_t type, int32_t defaultButton, const char* label1,
                           const char* label2, const char* label3, int32_t flags);
void APP_AnswerTopMessageBox(int32_t answer);
// Levels outside 1..count are ignored.
void APP_AnswerMessageBox(int32_t level, int32_t answer);
int32_t APP_CloseMessageBox(int32_t level);
void APP_SetMessageBoxAnswer(int32_t level, int32_t type, int32_t answer);
// The position of the pressed button in the box's order; 0 when closed without one or for a bad level.
int32_t APP_GetMessageBoxAnswer(int32_t level);
bool APP_IsMessageBoxOpen();
bool APP_MessageBoxNeedsMinimumTime();
bool APP_MessageBoxMinimumTimeElapsed();
bool APP_MessageBoxAutoCloses();
bool APP_MessageBoxAutoCloseElapsed();
// The box page controller's rule for the top box, once a frame: an automatic close once its time is up,
// and the box leaves (its page closed at once) when it is no longer open and has been shown long enough.
void APP_StepTopMessageBox();
// Message 1..47 from its text bank, bytes above 0x7F shown as '?'; "" for another number, a bank not
// loaded or an index outside the bank.
std::string APP_GetMenuMessageText(int32_t number);
// Places the text, the buttons and the rectangle of the box page around the box's content.
void APP_LayoutMessageBox(MenuPage& page, bool hasButtons);
