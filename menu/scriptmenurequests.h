// The script text requests: six slots, each a script page bound in advance, that show short texts at once
// when no other script page is in the way, or later from a queue. Slot 4 is the priority slot: its request
// interrupts the one shown, which is shown again afterwards. A request can close itself after 1 or 5 s.
#pragma once

#include "engine/base/stopwatch.h"
#include "menu/scriptmenuelement.h"

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

class ScriptMenuPage;
class ScriptMenuString;
class ScriptMenuText;

class ScriptMenuRequests
{
public:
    static constexpr int kSlots = 6;
    static constexpr std::uint32_t kNoSlot = 6;
    static constexpr std::uint32_t kPrioritySlot = 4;
    static constexpr std::uint32_t kShowing = 0x8;
    static constexpr std::uint32_t kPriorityActive = 0x10;
    static constexpr std::uint32_t kCloseAfter1 = 0x10000;
    static constexpr std::uint32_t kCloseAfter5 = 0x20000;
    static constexpr std::uint32_t kTimingBits = kCloseAfter1 | kCloseAfter5;

    // Slots outside 0..5 and a null page are refused.
    void BindPageToSlot(int slot, ScriptMenuPage* page);
    int Request(const char* text0, std::uint32_t slotValue, int defaultItem, const char* text1, const char* text2,
                const char* text3);
    // The frame's step.
    void Update();
    // The return action's part.
    void EndTimedClose();
    // Resets the state when a slot page of the owner (any, with null) exists.
    void ResetFor(const OBJ_GameObject* owner);
    void Forget(const ScriptMenuDoomed& doomed);

    std::uint32_t Flags() const { return m_flags; }
    std::uint32_t CurrentSlot() const { return m_currentSlot; }
    std::uint16_t CurrentId() const { return m_currentId; }
    std::size_t QueueLength() const { return m_queue.size(); }
    ScriptMenuPage* SlotPage(int slot) const;
    // The slot's string 0..3, or 4 for the extra string; null when it has none.
    ScriptMenuString* SlotString(int slot, int string) const;

private:
    struct SlotEntry
    {
        ScriptMenuText* element = nullptr;
        int entry = 0;
    };
    struct Record
    {
        std::optional<std::string> texts[4];
        std::uint32_t slotValue = 0;
        int defaultItem = 0;
        std::uint16_t id = 0;
    };

    void Enqueue(Record record);
    void Show(const Record& record);
    void Layout(std::uint32_t slot);
    void RefreshSlot(std::uint32_t slot, bool textChanged);
    void StopStopwatch();
    bool ValidSlot(std::uint32_t slot) const;

    ScriptMenuPage* m_pages[kSlots] = {};
    SlotEntry m_strings[kSlots][5];
    std::uint16_t m_effects[kSlots] = {};
    std::uint16_t m_counter = 0;
    std::uint16_t m_currentId = 0;
    std::uint32_t m_currentSlot = kNoSlot;
    std::uint32_t m_flags = 0;
    cvn::Stopwatch m_stopwatch;
    bool m_stopwatchRunning = false;
    std::deque<Record> m_queue;
};
