/*
 * Turns a text of input statements into simulated keyboard, mouse and pad input. The parser sorts
 * statements into setup actions, which run when the source starts, and timed steps, which are
 * delivered in order once their time has come; a text with a fault in it is never installed. Times
 * are milliseconds from an origin that moves to each wait as it is passed, read from the layer's
 * clock or from a clock that advances by whole frames. One process-wide source holds the script,
 * so a script is set first, then the source is started, then deliveries and frame steps follow.
 */
#include "platform/dinput_script.h"

#include "platform/clock.h"
#include "platform/dinput.h"
#include "platform/dinput_keys.h"
#include "platform/dinput_state.h"
#include "platform/fatal.h"
#include "platform/message.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <strings.h>
#include <thread>
#include <vector>

namespace
{
// One frame at 60 Hz, 16.67 ms, rounded up, so that typed key changes lie at least a frame apart.
constexpr ULONGLONG kFrameMilliseconds = 17;

// One entry of the timed script: either an action or a wait for a file, never both. Steps are
// delivered strictly in list order, so one that is held back holds back those behind it.
struct Step
{
    // Milliseconds from the source's origin, not a clock reading; after a wait they count from the
    // moment it was passed.
    ULONGLONG time;
    std::function<void()> action;
    // Not empty: no action, the steps after it wait until this file exists.
    std::string gate;
    // Waits, with the steps after it, while a key message posted to the main window is still in its queue.
    bool afterKeyMessages = false;
};

// The layer's clock, in nanoseconds.
ULONGLONG Now()
{
    // The counter is used as it comes, without a division by a frequency, so this relies on the
    // layer counting in nanoseconds.
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return static_cast<ULONGLONG>(now.QuadPart);
}

// The script's clock under fixed frames: from the layer's clock at the moment it was turned on, 1/60 s a
// step counted whole (three frames are exactly 50 ms), so "@100" is the sixth frame and never the seventh.
struct FrameClock
{
    bool on = false;
    ULONGLONG base = 0;
    ULONGLONG frames = 0;

    // Multiplying before dividing keeps the rounding from adding up: six frames give 100000000 ns,
    // exactly 100 ms, while six times a rounded 16666666 ns would give 99 whole ms and delay
    // "@100" by a frame.
    ULONGLONG Read() const { return on ? base + frames * 50000000 / 3 : Now(); }
};

// The error_code overload does not throw; a path that cannot be examined counts as a missing file.
bool Exists(const std::string& file)
{
    std::error_code error;
    return std::filesystem::exists(file, error);
}

// Plays one script. m_next only moves forward until Replace installs another script, and step
// times are measured from m_origin, so Start has to run before the first Deliver.
class ScriptedSource final : public PLAT_InputSource
{
public:
    void Start() override
    {
        // The origin is taken before the setup actions run, so time they spend counts towards the
        // first steps under the layer's clock.
        m_origin = m_clock.Read();
        m_started = true;
        for (const auto& action : m_setup)
        {
            action();
        }
    }

    // Runs the due steps in one go and returns at the first that is not due. After a slow frame
    // several steps can therefore run in a single call, still in script order.
    void Deliver() override
    {
        // An action may pump messages; the index and the origin are read again each turn.
        while (m_next < m_steps.size())
        {
            const ULONGLONG now = m_clock.Read();
            const Step& step = m_steps[m_next];
            // The message queue is asked only once the step's time has come. Until the key
            // messages are taken the step stays at the head of the list and is tried again at the
            // next call.
            if (step.time > ElapsedMs(now) || (step.afterKeyMessages && PLAT_KeyMessageWaiting(PLAT_MainWindow())))
            {
                return;
            }
            if (!step.gate.empty())
            {
                // Under the frame clock only the frame's step passes a wait.
                if (m_clock.on || !Exists(step.gate))
                {
                    return;
                }
                // The times of the statements after the wait count from here.
                m_origin = now;
                // The loop goes on after a passed wait, so steps at time 0 behind it run in this
                // same call.
                ++m_next;
                continue;
            }
            // The index moves on before the action runs. An action that pumps messages may lead
            // back into Deliver, which would otherwise run the same step again.
            m_steps[m_next++].action();
        }
    }

    // Installs a script and rewinds to its first step; empty arguments leave a source with nothing
    // to deliver. The clock stays as it is, and clearing m_started keeps StepFrame from looking
    // for waits until Start has set a new origin.
    void Replace(std::vector<std::function<void()>> setup, std::vector<Step> steps, std::string ask)
    {
        m_setup = std::move(setup);
        m_steps = std::move(steps);
        m_ask = std::move(ask);
        m_next = 0;
        m_started = false;
    }

    // The frame clock starts from the present reading of the layer's clock, so an origin taken
    // earlier on that clock stays comparable.
    void UseFrameClock(bool on) { m_clock = FrameClock{on, Now(), 0}; }

    // The count goes up before the waits are examined, so a wait passed here takes the new frame's
    // time as its origin. Frames before Start are counted too, but pass no waits.
    void StepFrame()
    {
        ++m_clock.frames;
        if (m_started)
        {
            PassDueWaits();
        }
    }

private:
    // Milliseconds since the origin (the start, or the delivery that passed the last wait).
    ULONGLONG ElapsedMs(ULONGLONG now) const { return now > m_origin ? (now - m_origin) / 1000000 : 0; }

    // A wait is looked for only here, between two frames, so that a file made from what the frames before
    // showed is found in the same frame of every run, however late the maker saw them.
    void PassDueWaits()
    {
        // Handles a run of consecutive waits and stops at the first step with an action, which is
        // left to Deliver.
        while (m_next < m_steps.size() && !m_steps[m_next].gate.empty())
        {
            const ULONGLONG now = m_clock.Read();
            const Step& step = m_steps[m_next];
            // The maker is asked only when the wait is due and its file is missing. After it has
            // answered the file is looked for again; if it is still missing, the wait stays and
            // the next frame asks once more.
            if (step.time > ElapsedMs(now) || !(Exists(step.gate) || (Ask(step.gate) && Exists(step.gate))))
            {
                return;
            }
            m_origin = now;
            ++m_next;
        }
    }

    // Writes the ask file (whole, by a rename): the frame's number, then the file the wait looks for, so that
    // its maker sees which wait the script stands at; holds the frame until the maker has taken it away: false
    // without one.
    bool Ask(const std::string& gate) const
    {
        // Without an ask statement in the script nobody is asked, and the wait is simply looked at
        // again in the next frame.
        if (m_ask.empty())
        {
            return false;
        }
        const std::string part = m_ask + ".part";
        // The stream is a temporary, so the file is flushed and closed at the end of this line,
        // before the rename puts it under the name the maker watches.
        std::ofstream(part) << m_clock.frames << '\n' << gate << '\n';
        std::error_code error;
        std::filesystem::rename(part, m_ask, error);
        if (error)
        {
            return false;
        }
        // Blocks the calling thread until the ask file is gone, with no time limit, so the maker
        // must remove it even when it has nothing to make.
        while (Exists(m_ask))
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Source for the times of both Start and Deliver; changing it does not move m_origin.
    FrameClock m_clock;
    bool m_started = false;
    std::string m_ask;
    ULONGLONG m_origin = 0;
    std::vector<std::function<void()>> m_setup;
    std::vector<Step> m_steps;
    // Index of the next step to deliver; equal to the number of steps when the script is finished.
    std::size_t m_next = 0;
};

// Built at the first call and kept until the program ends, so references to it may be held.
ScriptedSource& Source()
{
    static ScriptedSource source;
    return source;
}

// Thrown at the first mistake in a statement and caught in PLAT_SetInputScript, which puts the
// source and line in front of the text.
struct Fault
{
    std::string text;
};

bool Same(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Reads a whole word as a number from low to high, both included. Base 0 accepts C notation:
// "0x1F" is 31 and "010" is 8.
long long Number(const std::string& word, long long low, long long high)
{
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(word.c_str(), &end, 0);
    // The empty word needs its own test, because strtoll then stops at the terminator as it does
    // after a good number; a lone "@" ends here. errno catches values too large for long long.
    if (word.empty() || *end != 0 || errno != 0)
    {
        throw Fault{"bad number '" + word + "'"};
    }
    if (value < low || value > high)
    {
        throw Fault{"value out of range '" + word + "'"};
    }
    return value;
}

// The message is posted, not sent, so the window handles it when it next takes messages. Without a
// main window nothing is posted.
void PostActivate(bool active)
{
    if (HWND main = PLAT_MainWindow())
    {
        PostMessageA(main, WM_ACTIVATEAPP, active ? TRUE : FALSE, 0);
    }
}

// Reads statements one at a time and collects the results for the source. The running time and the
// number of attached pads carry over from statement to statement, so one parser serves exactly one
// script.
class Parser
{
public:
    std::vector<std::function<void()>> setup;
    std::vector<Step> steps;
    std::string ask;

    void Statement(const std::string& text)
    {
        std::istringstream in(text);
        m_words.clear();
        for (std::string word; in >> word;)
        {
            m_words.push_back(word);
        }
        m_index = 0;
        // Blank statements and those whose first word begins with # do nothing.
        if (m_words.empty() || m_words[0][0] == '#')
        {
            return;
        }
        // The time is optional; without it the statement takes the running time. It may repeat the
        // time before but not go below it, which keeps the steps in order. A time with no command
        // after it fails as a missing value.
        if (m_words[0][0] == '@')
        {
            const ULONGLONG time = static_cast<ULONGLONG>(Number(m_words[0].substr(1), 0, 1LL << 40));
            if (time < m_time)
            {
                throw Fault{"time goes backwards (" + m_words[0] + ")"};
            }
            m_time = time;
            ++m_index;
        }
        Command(text);
        // Words that the command did not take are a fault, so a surplus value is not silently
        // dropped.
        if (m_index < m_words.size())
        {
            throw Fault{"unexpected '" + m_words[m_index] + "'"};
        }
    }

private:
    // Returns a reference into m_words, good until the next statement; what an action needs later
    // must be captured by value.
    const std::string& Next()
    {
        if (m_index >= m_words.size())
        {
            throw Fault{"missing value"};
        }
        return m_words[m_index++];
    }

    void At(ULONGLONG time, std::function<void()> action) { steps.push_back(Step{time, std::move(action), {}}); }

    // The rest of the statement after its verb, as written.
    std::string Rest(const std::string& text, const std::string& verb)
    {
        // Marks all words as taken, since the text is cut from the raw statement instead. From "@5
        // type  Hello you" this gives "Hello you"; inner and trailing blanks stay, and a bare verb
        // gives an empty string.
        m_index = m_words.size();
        const std::size_t start = text.find_first_not_of(" \t", text.find_first_of(" \t", text.find(verb)));
        return start == std::string::npos ? std::string() : text.substr(start);
    }

    // keyboard, mouse or padN of an attached pad.
    PLAT_InputTarget Device(const std::string& word) const
    {
        if (Same(word, "keyboard"))
        {
            return PLAT_InputTarget{PLAT_InputTarget::Keyboard};
        }
        if (Same(word, "mouse"))
        {
            return PLAT_InputTarget{PLAT_InputTarget::Mouse};
        }
        if (word.size() > 3 && strncasecmp(word.c_str(), "pad", 3) == 0)
        {
            char* end = nullptr;
            const long pad = std::strtol(word.c_str() + 3, &end, 10);
            // Pads are numbered from 0 in the order of their attach statements, so a pad must be
            // attached further up in the script before it can be named.
            if (*end == 0 && pad >= 0 && pad < m_pads)
            {
                return PLAT_InputTarget{PLAT_InputTarget::Pad, static_cast<int>(pad)};
            }
        }
        throw Fault{"unknown device '" + word + "'"};
    }

    // Names go first, so "1" is the key labelled 1 with code 0x02, while "10" is no name and
    // becomes code 10, the 9 key. A numeric code need not be in the key table.
    static unsigned int Key(const std::string& word)
    {
        if (const PLAT_KeyInfo* key = PLAT_KeyByScriptName(word.c_str()))
        {
            return key->dik;
        }
        if (!word.empty() && word[0] >= '0' && word[0] <= '9' && word.size() > 1)
        {
            return static_cast<unsigned int>(Number(word, 1, 255));
        }
        throw Fault{"unknown key '" + word + "'"};
    }

    void Command(const std::string& text)
    {
        const std::string verb = Next();
        if (Same(verb, "key"))
        {
            KeyCommand();
        }
        else if (Same(verb, "type"))
        {
            Type(Rest(text, verb));
        }
        else if (Same(verb, "wait"))
        {
            const std::string file = Rest(text, verb);
            if (file.empty())
            {
                throw Fault{"wait names a file"};
            }
            // The wait itself falls due at the running time, which then restarts at 0: after "@500
            // wait f", a following "@20" means 20 ms after the wait was passed.
            steps.push_back(Step{m_time, {}, file});
            m_time = 0;
        }
        else if (Same(verb, "ask"))
        {
            // Applies to the whole script wherever it stands and whatever its time; a later ask
            // replaces an earlier one.
            ask = Rest(text, verb);
            if (ask.empty())
            {
                throw Fault{"ask names a file"};
            }
        }
        else if (Same(verb, "mouse"))
        {
            MouseCommand();
        }
        else if (Same(verb, "pad"))
        {
            Attach();
        }
        else if (Same(verb, "focus"))
        {
            const std::string& state = Next();
            if (!Same(state, "lost") && !Same(state, "gained"))
            {
                throw Fault{"focus is lost or gained, not '" + state + "'"};
            }
            const bool active = Same(state, "gained");
            // The input layer's focus changes before the message is posted, so the new state is
            // already in place when the window hears of it.
            At(m_time,
               [active]
               {
                   PLAT_Input_Focus(active);
                   PostActivate(active);
               });
        }
        else if (Same(verb, "lose"))
        {
            const PLAT_InputTarget target = Device(Next());
            At(m_time, [target] { PLAT_Input_LoseNextPoll(target); });
        }
        else if (Same(verb, "fail"))
        {
            Fail();
        }
        else if (verb.size() > 3 && strncasecmp(verb.c_str(), "pad", 3) == 0)
        {
            // The bare word "pad" was taken by the attach branch above; here Device checks the
            // number and yields the pad's index.
            PadCommand(Device(verb).pad);
        }
        else
        {
            throw Fault{"unknown statement '" + verb + "'"};
        }
    }

    void KeyCommand()
    {
        const std::string& action = Next();
        const unsigned int dik = Key(Next());
        if (Same(action, "down") || Same(action, "up"))
        {
            const bool down = Same(action, "down");
            At(m_time, [dik, down] { PLAT_Input_Key(dik, down); });
        }
        else if (Same(action, "press"))
        {
            // Both changes happen within one step with no time between them, unlike type, which
            // leaves 17 ms between press and release.
            At(m_time,
               [dik]
               {
                   PLAT_Input_Key(dik, true);
                   PLAT_Input_Key(dik, false);
               });
        }
        else
        {
            throw Fault{"key takes down, up or press, not '" + action + "'"};
        }
    }

    // Lays out press and release steps and moves the running time along. "Ab" at time 0 gives
    // Shift and A down at 0, A up at 17, Shift up at 34, B down at 51 and up at 68, and leaves the
    // time at 85.
    void Type(const std::string& text)
    {
        if (text.empty())
        {
            throw Fault{"missing value"};
        }
        for (const char c : text)
        {
            const bool capital = c >= 'A' && c <= 'Z';
            const char upper = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            const PLAT_KeyInfo* key = upper == ' ' ? PLAT_KeyByDik(DIK_SPACE) : PLAT_KeyByVirtualKey(upper);
            // The character test is needed besides the lookup, since other characters coincide
            // with unrelated virtual keys: "." is 0x2E, which is Delete.
            if (!key || !((upper >= 'A' && upper <= 'Z') || (upper >= '0' && upper <= '9') || upper == ' '))
            {
                throw Fault{std::string("cannot type '") + c + "'"};
            }
            const unsigned int dik = key->dik;
            At(m_time,
               [dik, capital]
               {
                   if (capital)
                   {
                       PLAT_Input_Key(DIK_LSHIFT, true);
                   }
                   PLAT_Input_Key(dik, true);
               });
            m_time += kFrameMilliseconds;
            At(m_time, [dik] { PLAT_Input_Key(dik, false); });
            m_time += kFrameMilliseconds;
            // A window reads Shift when it handles the key's release, a frame later: Shift goes up after that,
            // and never before the window has taken the release (a slow frame may be due for both at once).
            if (capital)
            {
                steps.push_back(Step{m_time, [] { PLAT_Input_Key(DIK_LSHIFT, false); }, {}, true});
                m_time += kFrameMilliseconds;
            }
        }
    }

    void MouseCommand()
    {
        const std::string& action = Next();
        if (Same(action, "move"))
        {
            const LONG dx = static_cast<LONG>(Number(Next(), -1000000, 1000000));
            const LONG dy = static_cast<LONG>(Number(Next(), -1000000, 1000000));
            At(m_time, [dx, dy] { PLAT_Input_MouseMove(dx, dy); });
        }
        else if (Same(action, "down") || Same(action, "up"))
        {
            // Buttons count from 0 and are checked against the layer's maximum, not against the
            // number set by a buttons statement.
            const unsigned int button = static_cast<unsigned int>(Number(Next(), 0, PLAT_MOUSE_BUTTONS - 1));
            const bool down = Same(action, "down");
            At(m_time, [button, down] { PLAT_Input_MouseButton(button, down); });
        }
        else if (Same(action, "wheel"))
        {
            const LONG dz = static_cast<LONG>(Number(Next(), -1000000, 1000000));
            At(m_time, [dz] { PLAT_Input_MouseWheel(dz); });
        }
        else if (Same(action, "buttons"))
        {
            const unsigned int count = static_cast<unsigned int>(Number(Next(), 1, PLAT_MOUSE_BUTTONS));
            // The button count is a setup action: it applies from Start, whatever time the
            // statement carries.
            setup.push_back([count] { PLAT_Input_SetMouseButtonCount(count); });
        }
        else
        {
            throw Fault{"mouse takes move, down, up, wheel or buttons, not '" + action + "'"};
        }
    }

    void Attach()
    {
        if (!Same(Next(), "attach"))
        {
            throw Fault{"pad takes attach"};
        }
        PLAT_PadInfo pad;
        // Takes name=value words up to the end of the statement; fields not given keep the
        // defaults of PLAT_PadInfo. A word without "=" has an empty value and is a fault.
        for (; m_index < m_words.size(); ++m_index)
        {
            const std::string& word = m_words[m_index];
            const std::size_t equals = word.find('=');
            const std::string name = word.substr(0, equals);
            const std::string value = equals == std::string::npos ? std::string() : word.substr(equals + 1);
            if (value.empty())
            {
                throw Fault{"missing value"};
            }
            if (Same(name, "vid"))
                pad.vendor = static_cast<WORD>(Number(value, 0, 0xFFFF));
            else if (Same(name, "pid"))
                pad.product = static_cast<WORD>(Number(value, 0, 0xFFFF));
            else if (Same(name, "id"))
                pad.joystickId = static_cast<WORD>(Number(value, 0, 0xFFFF));
            else if (Same(name, "axes"))
                pad.axes = static_cast<unsigned int>(Number(value, 0, PLAT_PAD_AXES));
            else if (Same(name, "povs"))
                pad.povs = static_cast<unsigned int>(Number(value, 0, PLAT_PAD_POVS));
            else if (Same(name, "buttons"))
                pad.buttons = static_cast<unsigned int>(Number(value, 0, PLAT_PAD_BUTTONS));
            else
                throw Fault{"unknown pad field '" + name + "'"};
        }
        // Setup actions run in script order, so this count matches the order in which the pads are
        // attached.
        ++m_pads;
        setup.push_back([pad] { PLAT_Input_AttachPad(pad); });
    }

    void PadCommand(int pad)
    {
        const std::string& action = Next();
        if (Same(action, "down") || Same(action, "up"))
        {
            const unsigned int button = static_cast<unsigned int>(Number(Next(), 0, PLAT_PAD_BUTTONS - 1));
            const bool down = Same(action, "down");
            At(m_time, [pad, button, down] { PLAT_Input_PadButton(pad, button, down); });
        }
        else if (Same(action, "axis"))
        {
            static const char* const kAxes[PLAT_PAD_AXES] = {"x", "y", "z", "rx", "ry", "rz", "s0", "s1"};
            const std::string& name = Next();
            // PLAT_PAD_AXES is one past the last axis and means that no name matched; the word is
            // then read as an index, so "3" is the same axis as "rx".
            unsigned int axis = PLAT_PAD_AXES;
            for (unsigned int i = 0; i < PLAT_PAD_AXES; ++i)
            {
                if (Same(name, kAxes[i]))
                {
                    axis = i;
                }
            }
            if (axis == PLAT_PAD_AXES)
            {
                axis = static_cast<unsigned int>(Number(name, 0, PLAT_PAD_AXES - 1));
            }
            const LONG raw = static_cast<LONG>(Number(Next(), -32768, 32767));
            At(m_time, [pad, axis, raw] { PLAT_Input_PadAxis(pad, axis, raw); });
        }
        else if (Same(action, "pov"))
        {
            const unsigned int pov = static_cast<unsigned int>(Number(Next(), 0, PLAT_PAD_POVS - 1));
            const std::string& word = Next();
            // A direction is in hundredths of a degree, 9000 being a quarter turn clockwise from
            // up; the centred value lies outside that range and has its own word.
            const DWORD value = Same(word, "centred") ? PLAT_POV_CENTRED : static_cast<DWORD>(Number(word, 0, 35999));
            At(m_time, [pad, pov, value] { PLAT_Input_PadPov(pad, pov, value); });
        }
        else
        {
            throw Fault{"pad takes down, up, axis or pov, not '" + action + "'"};
        }
    }

    // Sets up a call to fail with a given code, as in "fail keyboard Acquire 0x8007001E".
    // DirectInput8Create belongs to no device, so there the code follows directly.
    void Fail()
    {
        static const struct
        {
            const char* name;
            PLAT_InputCall call;
        } kCalls[] = {{"CreateDevice", PLAT_InputCall::Create},
                      {"SetDataFormat", PLAT_InputCall::SetDataFormat},
                      {"SetCooperativeLevel", PLAT_InputCall::SetCooperativeLevel},
                      {"SetProperty", PLAT_InputCall::SetProperty},
                      {"GetProperty", PLAT_InputCall::GetProperty},
                      {"Acquire", PLAT_InputCall::Acquire}};
        const std::string& what = Next();
        PLAT_InputTarget target{PLAT_InputTarget::DirectInput};
        PLAT_InputCall call = PLAT_InputCall::Create;
        if (!Same(what, "DirectInput8Create"))
        {
            target = Device(what);
            const std::string& name = Next();
            bool known = false;
            for (const auto& entry : kCalls)
            {
                if (Same(name, entry.name))
                {
                    call = entry.call;
                    known = true;
                }
            }
            if (!known)
            {
                throw Fault{"unknown call '" + name + "'"};
            }
        }
        // Only codes with the top bit set, which are failures as HRESULTs, are accepted. They are
        // read as long long because they exceed a signed 32-bit number, and the step through DWORD
        // keeps their bits.
        const HRESULT code = static_cast<HRESULT>(static_cast<DWORD>(Number(Next(), 0x80000000LL, 0xFFFFFFFFLL)));
        setup.push_back([target, call, code] { PLAT_Input_FailCall(target, call, code); });
    }

    std::vector<std::string> m_words;
    std::size_t m_index = 0;
    // Running time in milliseconds since the script's start or its last wait; the next step gets
    // this time.
    ULONGLONG m_time = 0;
    int m_pads = 0;
};
} // namespace

PLAT_InputSource& PLAT_ScriptedInputSource()
{
    return Source();
}

// Leaves an empty script on the layer's clock, so neither steps nor a frame count carry over.
void PLAT_ResetScriptedInput()
{
    Source().Replace({}, {}, {});
    Source().UseFrameClock(false);
}

// Turning the clock on again while it is on restarts it at frame 0 from the present moment.
void PLAT_UseFrameInputClock(bool on)
{
    Source().UseFrameClock(on);
}

void PLAT_StepInputFrame()
{
    Source().StepFrame();
}

// Parses the whole text before installing it. Input is reset first, so that happens even when the
// script turns out to be faulty. On failure the result is false and error, which may be null, gets
// the message.
bool PLAT_SetInputScript(const std::string& text, char separator, const std::string& source, std::string* error)
{
    PLAT_ResetInput();
    Parser parser;
    std::size_t line = 1;
    std::size_t start = 0;
    try
    {
        // line counts the pieces between separators, starting at 1; for a script separated by
        // semicolons it is therefore the statement's number.
        for (;; ++line)
        {
            const std::size_t end = text.find(separator, start);
            std::string statement = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
            // Drops the carriage return of files with Windows line ends, which would otherwise
            // become part of a typed text or a file name.
            if (!statement.empty() && statement.back() == '\r')
            {
                statement.pop_back();
            }
            parser.Statement(statement);
            // Tested after the statement has run, so a last piece without a separator still
            // counts, and an empty text makes a valid empty script.
            if (end == std::string::npos)
            {
                break;
            }
            start = end + 1;
        }
    }
    catch (const Fault& fault)
    {
        if (error)
        {
            *error = source + " line " + std::to_string(line) + ": " + fault.text;
        }
        return false;
    }
    Source().Replace(std::move(parser.setup), std::move(parser.steps), std::move(parser.ask));
    return true;
}

// The script file wins over the inline text, and a variable set to nothing counts as unset. With
// neither, the source is left untouched. In a file a semicolon is ordinary text; inline it ends
// the statement, so it cannot be part of a file name there.
void PLAT_LoadInputScript()
{
    std::string text;
    std::string source;
    char separator = ';';
    if (const char* file = std::getenv("TVM_INPUT_SCRIPT"); file && *file)
    {
        std::ifstream in(file, std::ios::binary);
        if (!in)
        {
            PLAT_Fatal("TVM_INPUT_SCRIPT: cannot read the input script \"%s\"", file);
        }
        std::ostringstream content;
        content << in.rdbuf();
        text = content.str();
        source = file;
        separator = '\n';
    }
    else if (const char* inline_ = std::getenv("TVM_INPUT"); inline_ && *inline_)
    {
        text = inline_;
        source = "TVM_INPUT";
    }
    else
    {
        return;
    }
    std::string error;
    if (!PLAT_SetInputScript(text, separator, source, &error))
    {
        PLAT_Fatal("%s", error.c_str());
    }
}
