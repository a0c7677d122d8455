/*
 * Keeps fades and input conditions in two tables whose indices the create functions return, beside
 * a list of the fades now started. ScriptMenu_UpdateTransitions reads the clock once into
 * g_tables.now, and the started fades work out their progress from that one reading and write
 * alphas to their targets. Start and Halt move a fade on and off the running list, and its
 * destructor takes it off as well. Conditions are not stepped by that update: a caller polls Test,
 * which asks the shell's input hooks and keeps the answer for Result.
 */
#include "engine/world/scriptmenutransitions.h"

#include "engine/world/shellhooks.h"

#include "Extern/Base/common/src/base/clock.h"

#include <algorithm>
#include <cmath>

namespace
{
// Two float steps below 1: the value holds just short of its end.
constexpr float kHold = 0.99999988f;
constexpr float kStickDeadZone = 0.3f;
constexpr std::uint64_t kFirstRepeatMs = 300;
constexpr std::uint64_t kRepeatMs = 50;

// The transitions and conditions tables own their entries, which Remove deletes; running only
// borrows pointers. All times are in clock ticks.
struct Tables
{
    std::vector<ScriptMenuTransition*> transitions;
    std::vector<ScriptMenuCondition*> conditions;
    std::vector<ScriptMenuTransition*> running;
    cvn::Stopwatch clock;
    bool clockStarted = false;
    std::uint64_t now = 0;
};

Tables g_tables;

// Seconds from a script as clock ticks, in 64 bits; negative and non-finite times are 0.
std::uint64_t Ticks(float seconds)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also ends here.
    if (!(seconds > 0.0f) || !std::isfinite(seconds))
    {
        return 0;
    }
    const double ticks = static_cast<double>(seconds) * static_cast<double>(cvn::Clock::GetInstance()->ticksPerSecond);
    // Capped because converting a double too large for 64 bits is undefined; fractions of a tick
    // are dropped.
    return ticks >= 9.0e18 ? static_cast<std::uint64_t>(9.0e18) : static_cast<std::uint64_t>(ticks);
}

std::uint8_t Alpha(int value)
{
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

template <class T> int Place(std::vector<T*>& table, T* entry)
{
    // The first null slot is reused before the table grows: with entries A, null, C the new one
    // gets index 1. A null entry does not reserve its slot, so the next call can return the same
    // index.
    const auto free = std::find(table.begin(), table.end(), nullptr);
    if (free != table.end())
    {
        *free = entry;
        return static_cast<int>(free - table.begin());
    }
    table.push_back(entry);
    return static_cast<int>(table.size() - 1);
}

void Unlist(ScriptMenuTransition* transition)
{
    auto& running = g_tables.running;
    running.erase(std::remove(running.begin(), running.end(), transition), running.end());
}

template <class T> void Remove(std::vector<T*>& table, void* owner)
{
    for (T*& entry : table)
    {
        // A null owner matches every entry. For one owner the slots are only set to null, not
        // erased, because erasing would shift the indices already handed out for other owners'
        // entries.
        if (entry && (!owner || entry->Owner() == owner))
        {
            delete entry;
            entry = nullptr;
        }
    }
    if (!owner)
    {
        table.clear();
    }
}
} // namespace

// ---- transitions

ScriptMenuTransition::ScriptMenuTransition(void* owner, std::uint64_t duration, std::uint64_t delay, std::uint64_t end)
    : m_owner(owner), m_duration(duration), m_delay(delay), m_end(end)
{
}

// Without this the running list would keep a pointer to a deleted transition.
ScriptMenuTransition::~ScriptMenuTransition()
{
    Unlist(this);
}

// Removes every occurrence, since AddTarget does not check for duplicates. Targets are not owned,
// so a node has to be taken out before it is destroyed.
void ScriptMenuTransition::RemoveTarget(const ScriptMenuTarget* node)
{
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), node), m_targets.end());
}

int ScriptMenuTransition::Start()
{
    if (IsStarted())
    {
        return 0;
    }
    m_state = 1;
    // The time of the last update, not a fresh clock reading, so fades started between the same
    // two updates share one start time.
    m_startTime = g_tables.now;
    g_tables.running.push_back(this);
    // Writes the start value at once, so targets show it through the delay and do not wait for the
    // next update.
    Apply(0.0f);
    return 1;
}

bool ScriptMenuTransition::Halt()
{
    if (!IsStarted())
    {
        return false;
    }
    m_state = 0;
    Unlist(this);
    return true;
}

int ScriptMenuTransition::Stop()
{
    if (!Halt())
    {
        return 0;
    }
    // The state is already 0 and the transition off the running list when the targets get their
    // end value.
    Apply(1.0f);
    return 1;
}

int ScriptMenuTransition::Abort()
{
    return Halt() ? 1 : 0;
}

int ScriptMenuTransition::Update()
{
    if (m_state == 1)
    {
        // The first update after Start only moves the state from 1 to 2 and applies nothing, as
        // Start has already written the start value. Until then IsStarted is true but IsRunning is
        // false.
        m_state = 2;
        return 1;
    }
    if (m_state != 2)
    {
        return 0;
    }
    const float progress = Progress(g_tables.now);
    if (progress >= 1.0f)
    {
        Stop();
        return 0;
    }
    Apply(progress);
    return 1;
}

// Both the duration and the end count from the end of the delay. With delay 50, duration 100 and
// end 200, elapsed 50 gives 0, 100 gives 0.5, 150 gives kHold and 250 gives 1. An end no greater
// than the duration leaves no hold.
float ScriptMenuTransition::Progress(std::uint64_t now) const
{
    const std::uint64_t elapsed = now > m_startTime ? now - m_startTime : 0;
    if (elapsed <= m_delay)
    {
        return 0.0f;
    }
    const std::uint64_t d = elapsed - m_delay;
    if (d < m_duration)
    {
        return static_cast<float>(static_cast<double>(d) / static_cast<double>(m_duration));
    }
    return d < m_end ? kHold : 1.0f;
}

ScriptMenuAlphaFade::ScriptMenuAlphaFade(void* owner, int kind, std::uint8_t startAlpha, std::uint8_t endAlpha,
                                         std::uint64_t duration, std::uint64_t delay, std::uint64_t end)
    : ScriptMenuTransition(owner, duration, delay, end), m_kind(kind), m_startAlpha(startAlpha), m_endAlpha(endAlpha)
{
}

void ScriptMenuAlphaFade::SetTargetAlpha(ScriptMenuTarget* node, std::uint8_t alpha)
{
    if (m_kind == 0)
    {
        node->SetElementAlpha(alpha);
    }
    else
    {
        node->SetAltElementAlpha(alpha);
    }
}

std::uint8_t ScriptMenuAlphaFade::AlphaAt(float progress) const
{
    // The cast drops the fraction: from 0 to 255, progress 0.5 gives 127, and kHold gives 254, so
    // the full 255 arrives only with progress 1.
    return static_cast<std::uint8_t>((1.0f - progress) * m_startAlpha + progress * m_endAlpha);
}

void ScriptMenuAlphaFade::Apply(float progress)
{
    const std::uint8_t alpha = AlphaAt(progress);
    for (ScriptMenuTarget* node : m_targets)
    {
        if (node)
        {
            SetTargetAlpha(node, alpha);
        }
    }
}

// ---- conditions

int ScriptMenuButtonPressed::Test()
{
    // Without the hook ENG_CallShell answers false, so the condition reads as not pressed.
    m_result = ENG_CallShell(ENG_GetShellHooks().isButtonPressed, m_pad, m_index) ? 1 : 0;
    return m_result;
}

int ScriptMenuButtonReleased::Test()
{
    m_result = ENG_CallShell(ENG_GetShellHooks().isButtonReleased, m_pad, m_index) ? 1 : 0;
    return m_result;
}

ScriptMenuStickPush::ScriptMenuStickPush(void* owner, int pad, int stick, int direction)
    : ScriptMenuCondition(owner, pad, stick), m_direction(direction)
{
}

// Splits the plane along its diagonals, with positive y as up. Ties go to up or down: (1, 1) gives
// 0 and (1, -1) gives 1, while (1, 0.5) gives 3. The zero vector would give 0, but Test rejects it
// by the dead zone first.
int ScriptMenuStickPush::DirectionOf(float x, float y)
{
    if (x <= y && x >= -y)
    {
        return 0;
    }
    if (x >= y && x <= -y)
    {
        return 1;
    }
    return x < y && x < -y ? 2 : 3;
}

int ScriptMenuStickPush::Test()
{
    // Stays zero when no hook fills it, which falls inside the dead zone, so the condition does
    // not fire.
    float v[3] = {0.0f, 0.0f, 0.0f};
    ENG_CallShell(ENG_GetShellHooks().stickVector, m_pad, m_index, v);
    if (std::sqrt(v[0] * v[0] + v[1] * v[1]) < kStickDeadZone || DirectionOf(v[0], v[1]) != m_direction)
    {
        // Letting go or turning to another direction forgets the hold, so the next push fires at
        // once and waits the long first interval again.
        m_fired = 0;
        m_repeating = false;
        m_stopwatch = {};
        m_result = 0;
        return 0;
    }
    bool fire = false;
    if (!m_fired)
    {
        fire = true;
        m_fired = 1;
        m_repeating = false;
        m_stopwatch.Start();
    }
    else
    {
        const std::uint64_t wait =
            (m_repeating ? kRepeatMs : kFirstRepeatMs) * cvn::Clock::GetInstance()->ticksPerMillisecond;
        // The wait runs from the last firing, since the stopwatch restarts there, and at most one
        // repeat fires per test. Tested every 16 ms, a held stick fires at 0, then 304 (the first
        // test past 300), then 368 (the first past 354).
        if (m_stopwatch.GetElapsedTicks() >= wait)
        {
            fire = true;
            m_repeating = true;
            m_stopwatch.Start();
        }
    }
    m_result = fire ? 1 : 0;
    return m_result;
}

// ---- the manager's tables

std::vector<ScriptMenuTransition*>& ScriptMenu_Transitions()
{
    return g_tables.transitions;
}

std::vector<ScriptMenuCondition*>& ScriptMenu_Conditions()
{
    return g_tables.conditions;
}

std::vector<ScriptMenuTransition*>& ScriptMenu_Running()
{
    return g_tables.running;
}

std::uint64_t ScriptMenu_CurrentTime()
{
    return g_tables.now;
}

int ScriptMenu_CreateAlphaFade(void* owner, int kind, int startAlpha, int endAlpha, float duration, float delay,
                               float end)
{
    // Any other kind leaves a null entry in its slot, which every walker skips.
    ScriptMenuTransition* fade = nullptr;
    if (kind == 0 || kind == 1)
    {
        fade = new ScriptMenuAlphaFade(owner, kind, Alpha(startAlpha), Alpha(endAlpha), Ticks(duration), Ticks(delay),
                                       Ticks(end));
    }
    return Place(g_tables.transitions, fade);
}

int ScriptMenu_CreateButtonPressed(void* owner, int pad, int button)
{
    return Place<ScriptMenuCondition>(g_tables.conditions, new ScriptMenuButtonPressed(owner, pad, button));
}

int ScriptMenu_CreateButtonReleased(void* owner, int pad, int button)
{
    return Place<ScriptMenuCondition>(g_tables.conditions, new ScriptMenuButtonReleased(owner, pad, button));
}

int ScriptMenu_CreateStickPush(void* owner, int pad, int stick, int direction)
{
    return Place<ScriptMenuCondition>(g_tables.conditions, new ScriptMenuStickPush(owner, pad, stick, direction));
}

void ScriptMenu_RemoveElements(void* owner)
{
    // Deleting a transition also takes it off the running list through its destructor.
    Remove(g_tables.transitions, owner);
    Remove(g_tables.conditions, owner);
}

void ScriptMenu_Close()
{
    ScriptMenu_RemoveElements(nullptr);
    g_tables.running.clear();
    // Clock and time are reset together: a fade started before the next update gets start time 0,
    // which matches the restarted clock.
    g_tables.clockStarted = false;
    g_tables.now = 0;
}

void ScriptMenu_UpdateTransitions()
{
    if (!g_tables.clockStarted)
    {
        g_tables.clock.Start();
        g_tables.clockStarted = true;
    }
    // Has to be set before the walk, because Update measures progress against it.
    g_tables.now = g_tables.clock.GetElapsedTicks();
    // Every transition of the table, last to first: one not started does nothing, so where two drive one
    // target the one created first writes last.
    const std::vector<ScriptMenuTransition*>& table = g_tables.transitions;
    for (std::size_t i = table.size(); i-- > 0;)
    {
        // What a fade's targets do may empty the table under the walk.
        if (i < table.size() && table[i])
        {
            table[i]->Update();
        }
    }
}

bool ScriptMenu_AnyStarted(const std::vector<ScriptMenuTransition*>& list)
{
    return std::any_of(list.begin(), list.end(), [](const ScriptMenuTransition* t) { return t && t->IsStarted(); });
}

int ScriptMenu_AbortAll(const std::vector<ScriptMenuTransition*>& list)
{
    // An empty list, or one of null entries, answers 1.
    int all = 1;
    for (ScriptMenuTransition* transition : list)
    {
        if (!transition)
        {
            continue;
        }
        // Asked before Abort, which clears the state. A transition started but not yet updated
        // counts as not running.
        if (!transition->IsRunning())
        {
            all = 0;
        }
        transition->Abort();
    }
    return all;
}

void ScriptMenu_RetargetAndStart(const std::vector<ScriptMenuTransition*>& list, ScriptMenuTarget* node)
{
    for (ScriptMenuTransition* transition : list)
    {
        if (!transition)
        {
            continue;
        }
        // Targets are swapped before Start, which writes the start value to them. A transition
        // already started keeps its start time, so the new node joins the fade where it stands.
        // With a null node it runs without targets.
        transition->ClearTargets();
        if (node)
        {
            transition->AddTarget(node);
        }
        transition->Start();
    }
}
