/*
 * Keeps the open boxes as a stack of records, level n in slot n - 1, with APP_MessageBoxCount as
 * its depth. Opening fills the next record and requests the box page; an answer only marks a
 * record as closed, and APP_StepTopMessageBox later takes it off the stack and closes its page. A
 * record is not wiped when its box leaves, so the answer can be read by level until another box
 * takes the slot. The remaining code fetches numbered message texts and lays out the box page in
 * 640 by 480 coordinates.
 */
#include "menu/game/messageboxes.h"

#include "engine/ai/natives/aitext.h"
#include "engine/base/stopwatch.h"
#include "menu/game/gameimagecontent.h"
#include "menu/game/gamemenusystem.h"
#include "menu/game/menutransition.h"
#include "menu/menulayer.h"
#include "menu/menupage.h"
#include "menu/menusystem.h"

#include <algorithm>
#include <vector>

// The functions here keep it within 0 to kMessageBoxLevels: opening refuses at the limit, and the
// step lowers it only when there is a top box.
int32_t APP_MessageBoxCount = 0;
MessageBoxRecord APP_MessageBoxes[kMessageBoxLevels];

namespace
{
// Both times are in the units of cvn::GetGlobalTime and count from the record's openTime.
constexpr float kMinimumTime = 3.0f;
constexpr float kAutoCloseTime = 10.0f;

// A text bank and the entry within it. Several messages may share one entry, as 10 to 13 do.
struct MessageTextRef
{
    uint32_t bank;
    uint32_t index;
};

// Messages 1..47.
constexpr MessageTextRef kMessageTexts[47] = {
    {0x0B008C4E, 26}, {0x0B008C4E, 71}, {0x0B00411F, 14}, {0x0B00411F, 12}, {0x0B00411F, 11}, {0x0B00411F, 13},
    {0x0B008C4E, 9},  {0x0B008C4E, 33}, {0x0B008C4E, 11}, {0x0B0041D2, 0},  {0x0B0041D2, 0},  {0x0B0041D2, 0},
    {0x0B0041D2, 0},  {0x0B00411F, 17}, {0x0B0041D2, 0},  {0x0B0041D2, 0},  {0x0B0041D2, 0},  {0x0B0041D2, 0},
    {0x0B008C4E, 69}, {0x0B008C4E, 70}, {0x0B008C4E, 78}, {0x0B008C4E, 76}, {0x0B008C4E, 74}, {0x0B008C4E, 73},
    {0x0B008C4E, 44}, {0x0B008C4E, 72}, {0x0B008C4E, 46}, {0x0B008C4E, 53}, {0x0B008C4E, 43}, {0x0B008C4E, 52},
    {0x0B008C4E, 32}, {0x0B008C4E, 51}, {0x0B00461D, 15}, {0x0B00411F, 8},  {0x0B008C4E, 75}, {0x0B00411F, 21},
    {0x0B00411F, 20}, {0x0B008C4E, 37}, {0x0B008C4E, 76}, {0x0B00411F, 17}, {0x68005E62, 5},  {0x68005E62, 6},
    {0x68005E62, 7},  {0x0B008C4E, 68}, {0x68005E62, 8},  {0x68005E62, 9},  {0x0B00411F, 19},
};

// Checked against the array and not against the count, so the record of a box that has already
// left can still be reached.
MessageBoxRecord* Level(int32_t level)
{
    if (level < 1 || level > kMessageBoxLevels)
        return nullptr;
    return &APP_MessageBoxes[level - 1];
}

MessageBoxRecord* Top()
{
    // With no box open this asks for level 0, which gives null.
    return Level(APP_MessageBoxCount);
}

std::string WithLineBreaks(const char* text)
{
    std::string out;
    // The limit counts characters written, so a backslash and 'n' count as one. At most 1023 are
    // kept, and a null text gives an empty string.
    for (const char* at = text ? text : ""; *at && out.size() < kMessageBoxTextSize - 1; ++at)
    {
        if (*at == '|')
        {
            out += '\n';
        }
        else if (at[0] == '\\' && at[1] == 'n')
        {
            out += '\n';
            // Moves onto the 'n'; the loop's own increment then passes it.
            ++at;
        }
        else
        {
            out += *at;
        }
    }
    return out;
}

void RefreshImages()
{
    if (auto* system = dynamic_cast<GameMenuSystem*>(MENU_GetSystem()))
        system->RefreshImages();
}

// Moves every keyframe of the layer to the height y, keeping x.
void PlaceLayer(MenuLayer& layer, int y)
{
    // All keyframes are moved, so that none of them brings the old height back.
    for (const auto& keyframe : layer.Keyframes())
    {
        MenuPoint point = keyframe->state->GetPosition();
        point.y = static_cast<int16_t>(y);
        keyframe->state->SetPosition(point);
    }
}

MenuBox Bounds(MenuLayer& layer)
{
    MenuBox box{};
    layer.Content().GetBounds(box);
    return box;
}
} // namespace

int32_t APP_OpenMessageBox(const char* text, int32_t type, int32_t defaultButton, const char* label1,
                           const char* label2, const char* label3, int32_t flags)
{
    if (APP_MessageBoxCount >= kMessageBoxLevels)
        return 0;
    RefreshImages();
    MessageBoxRecord& record = APP_MessageBoxes[APP_MessageBoxCount];
    record.defaultButton = defaultButton;
    record.text = WithLineBreaks(text);
    record.type = type;
    record.labels[0] = label1 ? label1 : "";
    record.labels[1] = label2 ? label2 : "";
    record.labels[2] = label3 ? label3 : "";
    record.answer = MSGBOX_ANSWER_NONE;
    record.flags = flags;
    record.open = true;
    record.openTime = cvn::GetGlobalTime();
    // The record is complete and counted before the page is requested, because the request can
    // show the page within this call.
    ++APP_MessageBoxCount;
    // A pending open of the box page itself is left to open it; anything else pending goes first.
    APP_RequestOpenMenuPage(kMenuMessageBoxPage, 0);
    return APP_MessageBoxCount;
}

void APP_AnswerTopMessageBox(int32_t answer)
{
    MessageBoxRecord* top = Top();
    // The first answer stands: once the box is marked closed, later presses change nothing, even
    // while a notice waits out its minimum time.
    if (top && top->open)
    {
        top->answer = answer;
        top->open = false;
    }
}

// Unlike the answer to the top box, this replaces an earlier answer. A lower level can be answered
// too, but its box leaves only after those above it have gone.
void APP_AnswerMessageBox(int32_t level, int32_t answer)
{
    if (level > APP_MessageBoxCount)
        return;
    if (MessageBoxRecord* record = Level(level))
    {
        record->answer = answer;
        record->open = false;
    }
}

// Returns the level it was given, even when that level was ignored.
int32_t APP_CloseMessageBox(int32_t level)
{
    APP_AnswerMessageBox(level, MSGBOX_ANSWER_NONE);
    return level;
}

// Changes the record without closing the box, and also accepts a level that is not open.
void APP_SetMessageBoxAnswer(int32_t level, int32_t type, int32_t answer)
{
    if (MessageBoxRecord* record = Level(level))
    {
        record->type = type;
        record->answer = answer;
    }
}

int32_t APP_GetMessageBoxAnswer(int32_t level)
{
    const MessageBoxRecord* record = Level(level);
    if (!record)
        return 0;
    // The result depends on the type: Yes, OK and No of type 3 give 1, 2 and 3, No of type 2 gives
    // 2, and OK of type 1 gives 1. An OK on a notice of type 0 gives 2. A box still waiting for
    // its answer gives 0, the same as one closed without a button.
    switch (record->answer)
    {
    case MSGBOX_ANSWER_OK:
        return record->type == 1 ? 1 : 2;
    case MSGBOX_ANSWER_YES:
        return 1;
    case MSGBOX_ANSWER_NO:
        return record->type == 2 ? 2 : 3;
    default:
        return 0;
    }
}

bool APP_IsMessageBoxOpen()
{
    return APP_MessageBoxCount > 0;
}

bool APP_MessageBoxNeedsMinimumTime()
{
    const MessageBoxRecord* top = Top();
    return top && top->type == 0 && !(top->flags & (MSGBOX_FLAG_QUICK_A | MSGBOX_FLAG_QUICK_B));
}

bool APP_MessageBoxMinimumTimeElapsed()
{
    const MessageBoxRecord* top = Top();
    return top && cvn::GetGlobalTime() - top->openTime >= kMinimumTime;
}

bool APP_MessageBoxAutoCloses()
{
    const MessageBoxRecord* top = Top();
    return top && (top->flags & MSGBOX_FLAG_AUTO_CLOSE);
}

bool APP_MessageBoxAutoCloseElapsed()
{
    const MessageBoxRecord* top = Top();
    if (!top)
        return false;
    // Without the flag the limit is 0 and the time counts as up at once, so callers must also ask
    // APP_MessageBoxAutoCloses, as the step does.
    const float limit = (top->flags & MSGBOX_FLAG_AUTO_CLOSE) ? kAutoCloseTime : 0.0f;
    return cvn::GetGlobalTime() - top->openTime >= limit;
}

void APP_StepTopMessageBox()
{
    MessageBoxRecord* top = Top();
    if (!top)
        return;
    if (top->open)
    {
        // Time running out only marks the box closed, with no answer set; it leaves at a later
        // step.
        if (APP_MessageBoxAutoCloses() && APP_MessageBoxAutoCloseElapsed())
            top->open = false;
        return;
    }
    // A notice closed after 1 unit of time stays for 2 more, being tested again at every step.
    if (APP_MessageBoxNeedsMinimumTime() && !APP_MessageBoxMinimumTimeElapsed())
        return;
    // Lowered before the page closes, so that anything run by the close already sees the box below
    // as the top one.
    --APP_MessageBoxCount;
    APP_RequestCloseMenuPage(0, true);
}

std::string APP_GetMenuMessageText(int32_t number)
{
    if (number < 1 || number > static_cast<int32_t>(std::size(kMessageTexts)))
        return "";
    const MessageTextRef& entry = kMessageTexts[number - 1];
    AI_TextRef ref{};
    if (AI_Txt_MakeRef(entry.bank, entry.index, &ref) < 0)
        return "";
    const char* text = AI_Txt_GetString(ref);
    if (!text)
        return "";
    // The bank's own string stays as loaded: other readers show its accented letters.
    std::string copy(text);
    for (char& c : copy)
    {
        // Where char is signed, these bytes are negative and would fail the test without the cast.
        if (static_cast<unsigned char>(c) > 0x7F)
            c = '?';
    }
    return copy;
}

void APP_LayoutMessageBox(MenuPage& page, bool hasButtons)
{
    // The extremes start swapped, so the first box measured sets both sides.
    int left = 640;
    int right = 0;
    int textHeight = 0;
    int buttonsHeight = 0;
    int buttonHeight = 0;
    int yesTop = -1;
    bool okVisible = false;
    bool yesVisible = false;
    MenuLayer* text = nullptr;
    GameImageContent* rectangle = nullptr;
    std::vector<MenuLayer*> buttons;
    const auto widen = [&](const MenuBox& box)
    {
        left = std::min(left, static_cast<int>(box.left));
        right = std::max(right, static_cast<int>(box.right));
    };
    for (const auto& owned : page.Layers())
    {
        MenuLayer& layer = *owned;
        const bool isButton = layer.name == "OK" || layer.name == "Yes" || layer.name == "No";
        if (layer.name == "BlackRectangle")
        {
            // Only an image of the game can take the box; a layer of another kind gives no rectangle.
            rectangle = dynamic_cast<GameImageContent*>(&layer.Content());
        }
        else if (layer.name == "Text")
        {
            text = &layer;
            const MenuBox box = Bounds(layer);
            textHeight = box.bottom - box.top;
            widen(box);
        }
        else if (isButton && hasButtons)
        {
            if (buttons.size() < 3)
                buttons.push_back(&layer);
            const bool visible = layer.visible != 0;
            const MenuBox box = Bounds(layer);
            if (layer.name == "OK")
                okVisible = visible;
            if (layer.name == "Yes")
            {
                yesVisible = visible;
                yesTop = box.top;
            }
            if (visible)
            {
                buttonHeight = box.bottom - box.top;
                // Adds up the visible buttons with gaps of 15: three buttons 30 high give 30, 75,
                // then 120. Hidden buttons take no room here, though they are still placed below.
                buttonsHeight = buttonHeight + (buttonsHeight == 0 ? 0 : buttonsHeight + 15);
                widen(box);
            }
        }
        else if (layer.name == "Legend")
        {
            layer.hidden = 1;
        }
    }
    // The gap between the text and the first button, the same 20 used when the buttons are placed.
    // It is added even without buttons.
    buttonsHeight += 20;
    if (yesTop > 0 && text && !text->Keyframes().empty())
    {
        FrameState& first = *text->Keyframes().front()->state;
        MenuPoint point = first.GetPosition();
        point.x = 310;
        first.SetPosition(point);
    }
    int width = right - left;
    int boxHeight = buttonsHeight + textHeight;
    // A narrow box gets the span 220 to 420, centred on the page's 320.
    if (width < 200)
    {
        left = 220;
        width = 200;
    }
    int top;
    if (hasButtons)
    {
        // The missing height is split in two, and the upper half is added below the text, pushing
        // the buttons down. A text 20 high with one button of 30 makes 70, so textHeight becomes
        // 35, top 190 and the button's height 245.
        if (boxHeight < 100)
        {
            textHeight += (100 - boxHeight) / 2;
            boxHeight = 100;
        }
        top = 240 - boxHeight / 2;
    }
    else
    {
        if (boxHeight < 40)
        {
            textHeight += (40 - boxHeight) / 2;
            boxHeight = 40;
        }
        top = 240 - textHeight / 2;
    }
    if (text)
        PlaceLayer(*text, top);
    for (MenuLayer* button : buttons)
    {
        // The order downwards is Yes, OK, No, and hidden buttons leave no gap. With a first place
        // of 245 and all three 30 high, they land at 245, 290 and 335.
        int y = top + textHeight + 20;
        if (button->name == "OK" && yesVisible)
            y += buttonHeight + 15;
        if (button->name == "No")
        {
            if (yesVisible)
                y += buttonHeight + 15;
            if (okVisible)
                y += buttonHeight + 15;
        }
        PlaceLayer(*button, y);
    }
    if (rectangle)
    {
        const int y = hasButtons ? top : 240 - boxHeight / 2;
        // The rectangle reaches 17% of the width past each side, 20% of the height above and 25%
        // below. A box at 220 and 200 wide gives a rectangle at about 186 and 268 wide.
        rectangle->SetBox(static_cast<int32_t>(left - 0.17 * width), static_cast<int32_t>(y - 0.2 * boxHeight),
                          static_cast<int32_t>(1.34 * width), static_cast<int32_t>(1.45 * boxHeight));
    }
}
