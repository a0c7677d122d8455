// The game's menu system over documents held in memory, with the menu manager, a clean request and fade
// state and no message box; documents are written with the package writer. Stop removes everything.
#pragma once

#include "tests/support/fake_clock.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

class MenuPage;
class ZelMenu_Manager;
class GameMenuSystem;

class GameMenuWorld
{
public:
    void Start();
    void Stop();

    // Writes the description as "Menu\<name>" for the manager's packages to find.
    void Document(const std::string& name, const std::string& description);
    // The names of the stacked pages, bottom first, each followed by a blank.
    std::string Stack() const;
    MenuPage* TopPage() const;
    void Frames(int count);
    // The global stopwatch on the layer's fake clock, started at 0 s; Advance moves it on.
    void UseFakeClock();
    void Advance(float seconds);

    std::map<std::string, std::string> files;
    ZelMenu_Manager* manager = nullptr;
    GameMenuSystem* system = nullptr;
    std::unique_ptr<FakeClockScope> clock;
};

class GameMenuTest : public ::testing::Test, public GameMenuWorld
{
protected:
    void SetUp() override { Start(); }
    void TearDown() override { Stop(); }
};

// The box page of the common package: the rectangle, the text, the three buttons and the legend.
extern const char* const kMessageBoxPageDescription;
