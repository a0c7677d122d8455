/*
 * Times one repeat at a time, for a held key or a held scroll arrow, and turns each due step into
 * a key press for the target list. Starting one source ends the other, while Stop clears only the
 * source it names. Step returns early without a target, which leaves the timer to direct calls of
 * Due.
 */
#include "pc/app/menurepeat.h"

#include "menu/listcontent.h"
#include "menu/menucontrollayer.h"
#include "pc/app/menuhandlers.h"

namespace
{
constexpr float kFirstStep = 0.4f;
constexpr float kNextSteps = 0.15f;
constexpr int32_t kKeyUp = 38;
constexpr int32_t kKeyDown = 40;
} // namespace

void MenuRepeat::Start(Source source, bool up, MenuControlLayer* target)
{
    keyHeld = source == KEY;
    mouseHeld = source == MOUSE;
    started = false;
    upwards = up;
    timer = 0.0f;
    widget = target;
}

void MenuRepeat::StartAtArrow(ListContent* list, MenuControlLayer& target, const MenuPointerRecord& pointer)
{
    if (!list || !(pointer.buttons & MENU_POINTER_LEFT))
        return;
    const int32_t part = list->PartAt(pointer.x, pointer.y);
    if (part == MENU_LIST_HEADER || part == MENU_LIST_FOOTER)
        Start(MOUSE, part == MENU_LIST_HEADER, &target);
}

void MenuRepeat::Stop(Source source)
{
    (source == KEY ? keyHeld : mouseHeld) = false;
}

bool MenuRepeat::Due(float frameTime)
{
    if (!Running())
        return false;
    timer += frameTime;
    if (timer < (started ? kNextSteps : kFirstStep))
        return false;
    // Starting again from zero drops the overshoot, so a long frame gives one step: 0.25 s frames
    // step on the second call and then on each one.
    timer = 0.0f;
    started = true;
    return true;
}

void MenuRepeat::Step(float frameTime)
{
    if (!widget || !Due(frameTime))
        return;
    const MenuKeyEvent key{upwards ? kKeyUp : kKeyDown, 0};
    sending = true;
    widget->Content().OnKeyDown(*widget, key);
    widget->Content().OnKeyUp(*widget, key);
    sending = false;
}
