// An action kit held in memory for a test's player: its slots are empty, so that setting an action only
// records the action's number (read back with AI_Act_GetAction); Play makes an action of the test's own
// items the current one, at an item, for the natives that read the current and the next item. Every use
// count starts high so that nothing the player does frees the test's records, and the destructor takes
// them off the object (its layer slots with them) before the scene removes it.
#pragma once

#include "engine/world/action.h"
#include "engine/world/eventtracks.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

struct OBJ_GameObject;

class TestActionKit
{
public:
    // The object must have been created animated.
    explicit TestActionKit(OBJ_GameObject* object);
    ~TestActionKit();
    TestActionKit(const TestActionKit&) = delete;
    TestActionKit& operator=(const TestActionKit&) = delete;

    // Items given by their flags and script bits; 255 for no loop item. The action has not ended.
    void Play(const std::vector<std::pair<std::uint8_t, std::uint16_t>>& items, std::uint8_t item,
              std::uint8_t loopItem = 255);
    // The current action has played to its end (of the kit's object, or of a copy of it).
    void EndAction();
    static void EndAction(OBJ_GameObject* object);
    // The kit defines the slot with the test's action; the action of the slot (null when empty).
    void Define(std::uint16_t slot);
    ACT_Action* Slot(std::uint16_t slot) const;
    // The first layer of the object's first player plays a track of the frames, at the frame given, for
    // the natives that read and set animation frames; taken off again by the destructor.
    void PlayTrack(std::uint16_t frames, float atFrame);
    // The layers of the object's first player (created with OBJ_ID_EIGHT_LAYERS for layers past 0) hold
    // the track too, for the natives that ask whether a layer has a list; taken off by the destructor.
    void ListLayers(std::initializer_list<int> layers);

private:
    static constexpr std::uint16_t kSlots = 1024;
    static constexpr std::uint16_t kUses = 1000;

    OBJ_GameObject* m_object;
    std::vector<ACT_Action*> m_slots = std::vector<ACT_Action*>(kSlots, nullptr);
    ACT_ActionKit m_kit{};
    std::vector<ACT_ActionItem> m_items;
    ACT_Action m_action{};
    EVE_Event m_event{};
    EVE_Track m_track{};
    EVE_TrackList m_list{};
    EVE_RunState m_runState{};
    bool m_trackBound = false;
    std::vector<int> m_listedLayers;
};
