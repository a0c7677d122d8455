// stand-in: the menu framework's root object of the game is not built yet.
#pragma once

class GameMenuSystem
{
public:
    // Creates and registers the game's menu framework object.
    static void Create() {}
    static void Release() {}
};
