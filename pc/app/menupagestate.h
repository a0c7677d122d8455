// What the pages keep for the menu messages: the refused name of the profile-creation page, the pending
// name of the profile page and the pause menu's navigation-map entry.
#pragma once

#include <cstdint>
#include <string>

struct APP_MenuPageState
{
    // The last name the profile-creation page refused (ANSI, at most 10 bytes).
    std::string typedProfileName;
    // The profile page's pending name (ANSI, at most 10 bytes).
    std::string selectedProfileName;
    // The pause menu offers the navigation map (messages 84 and 85 switch it).
    uint8_t navMapEntry = 1;
};

extern APP_MenuPageState APP_MenuPages;
