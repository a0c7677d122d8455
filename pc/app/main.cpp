#include <cstdio>

// stand-in: the game's entry point (start-up, main loop and shutdown) is not built yet.
int main()
{
    std::puts("TVMGame: the start-up, the engine and the launcher are not built yet; nothing to run.");
    return 0;
}
