// The held-arrow repeat of the list pages: while an arrow key or a list's scroll arrow is held, the list is
// sent the arrow key again after 0.4 s and then every 0.15 s. Pages that step themselves ask only when a
// step is due.
#pragma once

class ListContent;
class MenuControlLayer;
struct MenuPointerRecord;

struct MenuRepeat
{
    enum Source
    {
        KEY,
        MOUSE,
    };

    void Start(Source source, bool upwards, MenuControlLayer* widget);
    void Stop(Source source);
    // Starts the mouse repeat when the left button goes down on one of the list's scroll arrows (upwards for
    // the upper one).
    void StartAtArrow(ListContent* list, MenuControlLayer& widget, const MenuPointerRecord& pointer);
    // Adds the frame time; true when a step is due (then the timer starts again).
    bool Due(float frameTime);
    // Sends the widget its arrow key when a step is due.
    void Step(float frameTime);
    bool Running() const { return keyHeld || mouseHeld; }

    bool keyHeld = false;
    bool mouseHeld = false;
    bool started = false;
    bool upwards = false;
    float timer = 0.0f;
    MenuControlLayer* widget = nullptr;
    // Set while a repeated key is being sent: the handlers ignore their own keys.
    bool sending = false;
};
