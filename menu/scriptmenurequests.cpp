/*
 * Shows one script text request at a time on pages bound in advance. Request numbers a copy of the
 * texts and either shows it or queues it; Update, the frame's step, closes timed pages, reopens a
 * request that a priority one interrupted, then shows the queue's head. Show fills the strings,
 * opens the page and has Layout centre them. The steps share m_flags, which holds the timing bits
 * and the priority state.
 */
#include "menu/scriptmenurequests.h"

#include "Extern/Base/common/src/base/clock.h"
#include "engine/display/textlayout.h"
#include "engine/display/textvisual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/world/world.h"
#include "menu/scriptmenumgr.h"
#include "menu/scriptmenunode.h"
#include "menu/scriptmenupage.h"
#include "menu/scriptmenutext.h"

#include <algorithm>

namespace
{
constexpr int kExtraString = 4;
constexpr int kPanelKind = 23;
constexpr std::int32_t kPanelWidth = 23002;
constexpr std::int32_t kPanelHeight = 23003;

// The record can outlive the caller's buffer, so the text is copied. A null text stays null, which
// makes Show leave the string's old text in place.
std::optional<std::string> Copy(const char* text)
{
    return text ? std::optional<std::string>(text) : std::nullopt;
}
} // namespace

bool ScriptMenuRequests::ValidSlot(std::uint32_t slot) const
{
    return slot < static_cast<std::uint32_t>(kSlots) && m_pages[slot];
}

ScriptMenuPage* ScriptMenuRequests::SlotPage(int slot) const
{
    return slot >= 0 && slot < kSlots ? m_pages[slot] : nullptr;
}

ScriptMenuString* ScriptMenuRequests::SlotString(int slot, int string) const
{
    if (slot < 0 || slot >= kSlots || string < 0 || string > kExtraString)
    {
        return nullptr;
    }
    const auto& entry = m_strings[slot][string];
    return entry.element ? entry.element->GetString(entry.entry) : nullptr;
}

// Takes the elements and the first effect as they are now. Items added to the page later are not
// picked up, while strings added to a known element are, because SlotString looks them up by
// index.
void ScriptMenuRequests::BindPageToSlot(int slot, ScriptMenuPage* page)
{
    if (slot < 0 || slot >= kSlots || !page)
    {
        return;
    }
    m_pages[slot] = page;
    for (auto& entry : m_strings[slot])
    {
        entry = {};
    }
    m_effects[slot] = 0;
    if (!page->Items().empty())
    {
        if (ScriptMenuText* element = page->Items().front()->NormalElement())
        {
            m_strings[slot][0] = {element, 0};
            m_strings[slot][kExtraString] = {element, 1};
            m_effects[slot] = element->FirstEffect();
        }
    }
    const auto& extras = page->ExtraItems();
    for (std::size_t i = 0; i < extras.size() && i < 3; ++i)
    {
        if (ScriptMenuText* element = extras[i]->NormalElement())
        {
            m_strings[slot][i + 1] = {element, 0};
        }
    }
}

void ScriptMenuRequests::StopStopwatch()
{
    m_stopwatchRunning = false;
    m_flags &= ~kTimingBits;
}

// Keeps at most a priority head and the latest record after it. With A waiting, priority P gives
// P, A; a later B gives P, B, and A is dropped although its id was handed out.
void ScriptMenuRequests::Enqueue(Record record)
{
    if (m_queue.empty())
    {
        m_queue.push_back(std::move(record));
    }
    else if (m_queue.front().slotValue == kPrioritySlot)
    {
        m_queue.resize(1);
        m_queue.push_back(std::move(record));
    }
    else if (record.slotValue == kPrioritySlot)
    {
        m_queue.push_front(std::move(record));
    }
    else
    {
        m_queue.clear();
        m_queue.push_back(std::move(record));
    }
}

int ScriptMenuRequests::Request(const char* text0, std::uint32_t slotValue, int defaultItem, const char* text1,
                                const char* text2, const char* text3)
{
    // Id 0 marks a page that shows no request: the counter passes over it when it wraps.
    if (++m_counter == 0)
    {
        ++m_counter;
    }
    Record record;
    record.texts[0] = Copy(text0);
    record.texts[1] = Copy(text1);
    record.texts[2] = Copy(text2);
    record.texts[3] = Copy(text3);
    record.slotValue = slotValue;
    record.defaultItem = defaultItem;
    record.id = m_counter;
    const std::uint16_t id = record.id;
    // While a priority request is pending or shown, every new request waits, a second priority one
    // included.
    if (m_flags & kPriorityActive)
    {
        Enqueue(std::move(record));
        return id;
    }
    // The whole value is compared, so slot 4 with a timing bit, such as 0x10004, counts as an
    // ordinary request.
    if (slotValue == kPrioritySlot)
    {
        m_flags |= kPriorityActive;
        ScriptMenuPage* remembered = m_currentSlot != kNoSlot ? ScriptMenuMgr::Top() : nullptr;
        // A timed request that gets interrupted is forgotten instead of being shown again.
        if (m_flags & kTimingBits)
        {
            m_currentSlot = kNoSlot;
        }
        StopStopwatch();
        if (remembered)
        {
            if (remembered->State() == ScriptMenuPage::kOpen)
            {
                remembered->Close(0, nullptr, 1);
            }
            else
            {
                // Close does nothing unless the page is open. The timer lets Update close it once
                // it has settled, and the timing bit sends the priority record to the queue below.
                m_stopwatch.Start();
                m_stopwatchRunning = true;
                m_flags |= kCloseAfter1;
            }
        }
    }
    // Read again, since Close above can change the top page or its state.
    ScriptMenuPage* top = ScriptMenuMgr::Top();
    if (!(m_flags & kTimingBits) && (!top || top->State() == ScriptMenuPage::kOpen))
    {
        Show(record);
        return id;
    }
    Enqueue(std::move(record));
    return id;
}

// The low 16 bits of the value name the slot and the timing bits above them the delay: 0x20002 is
// slot 2, closed after 5 s.
void ScriptMenuRequests::Show(const Record& record)
{
    const std::uint32_t s = record.slotValue;
    const std::uint32_t slot = s & 0xFFFFu;
    // A slot past the six, or one never bound, shows nothing; its id was handed out all the same.
    if (!ValidSlot(slot))
    {
        return;
    }
    m_stopwatch.Start();
    m_stopwatchRunning = true;
    m_flags = (m_flags & ~kTimingBits) | (s & kTimingBits);
    // The priority slot is not recorded, so m_currentSlot and m_currentId still name the request
    // it interrupted.
    if (s != kPrioritySlot)
    {
        m_currentSlot = s;
        m_currentId = record.id;
    }
    m_flags |= kShowing;
    for (int i = 0; i < 4; ++i)
    {
        ScriptMenuString* string = SlotString(static_cast<int>(slot), i);
        if (string && record.texts[i])
        {
            string->SetText(record.texts[i]->c_str());
        }
    }
    // The layout measures the letters: the texts go into the text visual first.
    RefreshSlot(slot, true);
    ScriptMenuPage* page = m_pages[slot];
    const auto& items = page->Items();
    if (!items.empty())
    {
        const bool inRange = record.defaultItem >= 0 && static_cast<std::size_t>(record.defaultItem) < items.size();
        page->SetDefaultItem(items[inRange ? static_cast<std::size_t>(record.defaultItem) : 0]);
    }
    page->SetRequestId(record.id);
    page->Open(1, 0, nullptr);
    Layout(slot);
}

// Joins the boxes of texts 0 to 3, centres the result vertically on 0.5 and fits the panel to it.
// The box starts as the point (0.5, 0.45), so a slot without measurable text still gets the least
// width.
void ScriptMenuRequests::Layout(std::uint32_t slot)
{
    float left = 0.5f;
    float right = 0.5f;
    float top = 0.45f;
    float bottom = 0.45f;
    for (int i = 0; i < 4; ++i)
    {
        const ScriptMenuString* string = SlotString(static_cast<int>(slot), i);
        float box[4];
        if (string &&
            DISP_Text_GetScreenBox(DISP_ObjGetTextVisual(string->Owner()), string->Fields().stringNumber, box))
        {
            left = std::min(left, box[0]);
            top = std::min(top, box[1]);
            right = std::max(right, box[2]);
            bottom = std::max(bottom, box[3]);
        }
    }
    ScriptMenuString* extra = SlotString(static_cast<int>(slot), kExtraString);
    if (extra)
    {
        bottom += 0.025f;
    }
    // With texts from 0.4 to 0.5 and an extra string, bottom is 0.525 and the shift 0.5 - 0.4625 =
    // 0.0375. MoveBy adds this to earlier shifts, which the measured box already includes.
    const float move[3] = {0.0f, 0.5f - (top + bottom) / 2.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
    {
        if (ScriptMenuString* string = SlotString(static_cast<int>(slot), i))
        {
            string->MoveBy(move);
        }
    }
    const std::uint16_t id = m_effects[slot];
    if (id != 0)
    {
        // Texts from 0.2 to 0.8 give a width of 0.7; narrower ones widen to at least 0.5.
        const float w = std::clamp(right - left + 0.1f, 0.5f, 0.9f);
        const float h = std::min(bottom - top + 0.133334f, 0.85f);
        if (extra)
        {
            const float* at = extra->Fields().position;
            // A panel centred on 0.5 ends at (w + 1) / 2, and the extra string sits a little
            // inside that corner: for w 0.7, x is 0.85 - 0.05 = 0.8.
            const float position[3] = {(w + 1.0f) / 2.0f - 0.05f, (h + 1.0f) / 2.0f - 0.066667f, at[2]};
            extra->SetPosition(position);
        }
        GFX_EffectList* list = GFX_ListForId(WOR_CurrentWorld, id);
        const GFX_Effect* effect = list ? GFX_FindEffectInList(list, id) : nullptr;
        if (effect && effect->kind == kPanelKind)
        {
            GFX_SetEffectFloatParam(list, id, kPanelWidth, w);
            GFX_SetEffectFloatParam(list, id, kPanelHeight, h);
        }
    }
    RefreshSlot(slot, false);
}

void ScriptMenuRequests::RefreshSlot(std::uint32_t slot, bool textChanged)
{
    for (int i = 0; i <= kExtraString; ++i)
    {
        if (ScriptMenuText* element = m_strings[slot][i].element)
        {
            element->Refresh(textChanged);
        }
    }
}

void ScriptMenuRequests::Update()
{
    // Nothing moves on while the top page is changing state, so the steps below start with an open
    // page or none.
    ScriptMenuPage* top = ScriptMenuMgr::Top();
    if (top && top->State() != ScriptMenuPage::kOpen)
    {
        return;
    }
    if (m_stopwatchRunning && (m_flags & kTimingBits))
    {
        if (top && top->RequestId() != 0)
        {
            const std::uint64_t seconds = m_stopwatch.GetElapsedTicks() / cvn::Clock::GetInstance()->ticksPerSecond;
            if (((m_flags & kCloseAfter1) && seconds >= 1) || ((m_flags & kCloseAfter5) && seconds >= 5))
            {
                m_flags &= ~kShowing;
                top->Close(0, nullptr, 1);
                top->SetRequestId(0);
                StopStopwatch();
                // While a priority request is active the slot is kept, since the page just closed
                // may have to come back.
                if (!(m_flags & kPriorityActive))
                {
                    m_currentSlot = kNoSlot;
                }
            }
            return;
        }
        StopStopwatch();
    }
    const bool headIsPriority = !m_queue.empty() && m_queue.front().slotValue == kPrioritySlot;
    // The priority request is over once its page is no longer on top. A priority record still at
    // the head has yet to be shown, so the flag stays until then.
    if ((m_flags & kPriorityActive) && top != m_pages[kPrioritySlot] && !headIsPriority)
    {
        m_flags &= ~kPriorityActive;
        StopStopwatch();
        const std::uint32_t slot = m_currentSlot & 0xFFFFu;
        if (m_currentSlot != kNoSlot && ValidSlot(slot))
        {
            m_stopwatch.Start();
            m_stopwatchRunning = true;
            m_flags |= (m_currentSlot & kTimingBits) | kShowing;
            m_pages[slot]->SetRequestId(m_currentId);
            m_pages[slot]->Open(1, 0, nullptr);
            Layout(slot);
        }
        return;
    }
    if (m_queue.empty() || ((m_flags & kPriorityActive) && !headIsPriority))
    {
        return;
    }
    const Record record = std::move(m_queue.front());
    m_queue.pop_front();
    Show(record);
}

void ScriptMenuRequests::EndTimedClose()
{
    StopStopwatch();
}

// A single match unbinds all six slots, not just that owner's. Queued records stay, and Show drops
// them if their slot is still unbound.
void ScriptMenuRequests::ResetFor(const OBJ_GameObject* owner)
{
    for (ScriptMenuPage* page : m_pages)
    {
        if (page && (!owner || page->Owner() == owner))
        {
            m_flags = 0;
            m_currentId = 0;
            for (int slot = 0; slot < kSlots; ++slot)
            {
                m_pages[slot] = nullptr;
                m_effects[slot] = 0;
                for (auto& entry : m_strings[slot])
                {
                    entry = {};
                }
            }
            m_stopwatchRunning = false;
            return;
        }
    }
}

void ScriptMenuRequests::Forget(const ScriptMenuDoomed& doomed)
{
    for (int slot = 0; slot < kSlots; ++slot)
    {
        ScriptMenu_Forget(m_pages[slot], doomed);
        for (auto& entry : m_strings[slot])
        {
            ScriptMenu_Forget(entry.element, doomed);
        }
    }
}
