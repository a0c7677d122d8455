#include "pc/app/menurepeat.h"

#include "menu/menucontrollayer.h"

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

void MenuRepeat::Stop(Source source)
{
    (source == KEY ? keyHeld : mouseHeld) = false;
}

void MenuRepeat::Step(float frameTime)
{
    if (!Running() || !widget)
        return;
    timer += frameTime;
    if (timer < (started ? kNextSteps : kFirstStep))
        return;
    const MenuKeyEvent key{upwards ? kKeyUp : kKeyDown, 0};
    sending = true;
    widget->Content().OnKeyDown(*widget, key);
    widget->Content().OnKeyUp(*widget, key);
    sending = false;
    timer = 0.0f;
    started = true;
}
