/*
 * Pushes SDL user events through the pump and has two listeners write a letter and the event's
 * code into one shared string, so that the string shows who was called and in what order.
 */
#include "platform/sdl/sdl_events.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

namespace sdl_events_test
{
struct Journal
{
    std::string calls;
};

void ListenA(const SDL_Event& event, void* user)
{
    if (event.type == SDL_USEREVENT)
        static_cast<Journal*>(user)->calls += 'A' + std::to_string(event.user.code);
}

void ListenB(const SDL_Event& event, void* user)
{
    if (event.type != SDL_USEREVENT)
        return;
    static_cast<Journal*>(user)->calls += 'B' + std::to_string(event.user.code);
    // B leaves after its first event; A, added earlier, keeps getting them.
    PLAT_Sdl_RemoveEventListener(ListenB, user);
}

void Push(int code)
{
    SDL_Event event{};
    event.type = SDL_USEREVENT;
    event.user.code = code;
    ASSERT_EQ(SDL_PushEvent(&event), 1);
}

TEST(SdlEvents, EveryListenerGetsEveryEventInOrderAndMayLeaveDuringThePump)
{
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    Journal journal;
    PLAT_Sdl_AddEventListener(ListenA, &journal);
    // The same function and user pointer again: the expected text has a single A1 for event 1, so
    // the repeat adds nothing and the one removal below is enough to silence A.
    PLAT_Sdl_AddEventListener(ListenA, &journal);
    PLAT_Sdl_AddEventListener(ListenB, &journal);
    Push(1);
    Push(2);
    PLAT_Sdl_PumpEvents();
    EXPECT_EQ(journal.calls, "A1B1A2");

    journal.calls.clear();
    PLAT_Sdl_RemoveEventListener(ListenA, &journal);
    Push(3);
    PLAT_Sdl_PumpEvents();
    EXPECT_EQ(journal.calls, "");
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace sdl_events_test
