// stand-in: the page controllers of the profile, controls and in-game pages are not built yet: what they
// keep for the menu messages (the typed and selected profile names, the key being bound and its two
// actions, the in-game menu's navigation-map entry) are plain fields here.
#pragma once

#include <cstdint>
#include <string>

struct APP_MenuPageState
{
    // The name typed on the profile-creation page.
    std::string typedProfileName;
    // The profile selected in the profile list.
    std::string selectedProfileName;
    // The controls page: the device and key being bound, and the two actions that want it.
    unsigned int bindDevice = 0;
    unsigned int bindKey = 0;
    unsigned int bindActions[2] = {};
    // The in-game menu offers the navigation map.
    uint8_t navMapEntry = 1;
};

extern APP_MenuPageState APP_MenuPages;
