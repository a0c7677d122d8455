// The hint manager: what it records from actor communication and messages, its procedures and questions,
// the choice by priority with the fades, the first lesson walked through as the player would do it, the
// general chooser's gated hints, and the hint switch.
#include "scripts/objects/hint_manager.h"

#include "engine/ai/airun.h"
#include "engine/ai/aistack.h"
#include "engine/ai/natives/aicolvolume.h"
#include "engine/ai/natives/aiflow.h"
#include "engine/ai/natives/aiobjplace.h"
#include "engine/ai/natives/aitime.h"
#include "engine/ai/natives/aiworld.h"
#include "engine/display/textvisual.h"
#include "engine/loading/bigfile.h"
#include "engine/loading/loadermaps.h"
#include "engine/world/textblocks.h"
#include "engine/world/worldinfo.h"
#include "platform/addr32.h"
#include "scripts/camera/cam_zone_model.h"
#include "scripts/camera/camera_model.h"
#include "scripts/enemies/coordination/actorcomm.h"
#include "scripts/enemies/coordination/helpzone.h"
#include "scripts/kit/procedure.h"
#include "scripts/kit/vars.h"
#include "scripts/levels/caption_display.h"
#include "scripts/objects/io_manager.h"
#include "scripts/objects/protocol.h"
#include "scripts/player/talvan_model.h"
#include "tests/support/io_manager_fixture.h"
#include "tests/support/text_rig.h"
#include "tools/archive/worldwriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace scripts;

namespace hint_manager_test
{
constexpr float kFrame = 1.0f / 60.0f;
// The hints' texts: entry n is "Hint n" for n 0 to 7.
constexpr std::uint32_t kBankKey = 0x5C001F10;
// Eight strings of six letters and a terminator, 7 bytes each. The literal's own terminator ends
// the last one, so sizeof gives 56, the full size of the string data.
char g_bytes[] = "Hint 0\0Hint 1\0Hint 2\0Hint 3\0Hint 4\0Hint 5\0Hint 6\0Hint 7";
std::uint32_t g_ids[8];
TXT_TextTable g_table{8, g_ids, 1};
TXT_StringData g_strings{sizeof g_bytes, g_bytes, 1};
TXT_Block g_block{0, 8, &g_table, &g_strings, 1};

constexpr std::int32_t kInteraction = 0x100000;
// The question masks of the main actor's action and position channels.
constexpr std::int32_t kA = 0x10000000;
constexpr std::int32_t kC = 0x20000000;
// Event code sent to gp when the first lesson ends. Its second number tells how: 0 after the last
// step, 8 when the hints are switched off.
constexpr std::int32_t kLessonEnd = 287;

// Runs the hint manager together with the IO manager, the caption display and the player, and lets
// tests act as the player through PlayerSays(), PlayerAnswers() and the played input.
class HintManagerTest : public IoManagerTest
{
protected:
    void SetUp() override
    {
        IoManagerTest::SetUp();
        std::uint32_t at = 0;
        // Turns each id into the byte offset of its string by stepping over the text and its
        // terminator: 0, 7, 14 and so on up to 49.
        for (std::uint32_t& id : g_ids)
        {
            id = at;
            at += static_cast<std::uint32_t>(std::strlen(g_bytes + at)) + 1;
        }
        OpenScene({&Hint_Manager::kModel, &IO_Manager::kModel, &Caption_Display::kModel, &Talvan::kModel,
                   &HelpZone::kModel, &Camera::kModel, &Cam_Zone::kModel},
                  {IO_Manager::kObjectKey, Hint_Manager::kObjectKey, Caption_Display::kObjectKey, kBankKey,
                   Camera::kObjectKey});
        // Registers the block as already loaded at the bank key's file position. The key has to be
        // among those given to OpenScene above, and the references made by SetText() then lead to
        // g_strings.
        LOA_AddLoadedAddress(BIG_GetFilePos(kBankKey), &g_block, TXT_LoadDescriptor);
        StartIoManager();
        // Word 140 is the switch for the hints, and word 52 counts the first lesson's remaining
        // steps, seven before it begins.
        Univ(140, 1);
        Univ(136, 1);
        Univ(52, 7);
        puppetModel = &Talvan::kModel;
        Puppet();
        caption = Actor(Caption_Display::kModel);
        MapObject(Caption_Display::kObjectKey, caption);
        // Created without its events, because the text references and the visual must be in place
        // before init and start are raised below.
        hint = Actor(Hint_Manager::kModel, false);
        MapObject(Hint_Manager::kObjectKey, hint);
        // The manager only borrows the rig's base data. Its own flags and pointer are kept here
        // and put back in TearDown() before the scene is taken down.
        keptFlags = hint->identityFlags;
        keptBase = hint->base;
        hint->identityFlags |= OBJ_ID_BASE_DATA | OBJ_ID_VISUAL;
        hint->base = &rig.base;
        // Hint n gets entry n, so a text read back from the visual tells which hint is on show.
        // Hints from 8 up have no text unless a test sets one.
        for (int n = 0; n < 8; ++n)
        {
            SetText(n, n);
        }
        AI_RaiseEvent(hint, kEventInit);
        AI_RaiseEvent(hint, kEventStart);
        Frame(kFrame);
        // The player's start-up ran in that frame and put his hands back to 0.
        setVar<std::int32_t>(Puppet(), "mi_MainWeaponHandPos", 2);
        // Several tests require an empty diagnostics list or read its first entry, so reports from
        // the start-up must not remain in it.
        m_diagnostics.clear();
    }
    void TearDown() override
    {
        hint->identityFlags = keptFlags;
        hint->base = keptBase;
        IoManagerTest::TearDown();
    }
    void Univ(std::uint32_t offset, std::int32_t value) { Set(universe, Var<std::int32_t>{offset}, value); }
    // The camera under its key (made once), its current zone the zone of that key.
    void CameraInZone(std::int32_t zoneKey)
    {
        // The camera appears only in tests that ask for it, and later calls just change the zone
        // key of the same object.
        if (!camera)
        {
            camera = QuietActor(Camera::kModel);
            MapObject(Camera::kObjectKey, camera);
        }
        setVar<std::int32_t>(camera, "mi_CurrentZoneKey", zoneKey);
    }
    OBJ_GameObject* camera = nullptr;
    std::int32_t Univ(std::uint32_t offset) { return Get(universe, Var<std::int32_t>{offset}); }
    std::int32_t Int(const char* name) { return var<std::int32_t>(hint, name); }
    // The player set-up as the start event runs it, with this frame's pad.
    void PlayerSetup()
    {
        // bhv_PlayerSetup() takes no object; the Procedure scope makes the hint manager the one it
        // works on.
        Procedure frame(RefOf(hint), Hint_Manager::kModel);
        Hint_Manager::bhv_PlayerSetup();
    }
    void SetInt(const char* name, std::int32_t value) { setVar<std::int32_t>(hint, name, value); }
    void SetText(int hintNumber, std::uint32_t entry)
    {
        AI_TextRef ref{};
        AI_Txt_MakeRef(kBankKey, entry, &ref);
        // A text reference takes two words of the block: the key at the variable's offset and the
        // entry's index 4 bytes after it.
        const std::uint32_t offset = Offset(hint, ("mt_Hint" + std::to_string(hintNumber)).c_str());
        Set(AI_InstanceOfObject(hint), Var<std::int32_t>{offset}, static_cast<std::int32_t>(ref.key));
        Set(AI_InstanceOfObject(hint), Var<std::int32_t>{offset + 4}, static_cast<std::int32_t>(ref.index));
    }
    struct Question
    {
        // The kind and the mask together form the id of the question, and the code is its
        // parameter.
        std::int32_t kind, mask, code;
    };
    // The main actor's state channels (action, position, life) answer yes to these questions, one a
    // channel, and no to any other.
    void PlayerAnswers(const std::vector<Question>& yes)
    {
        struct Channel
        {
            std::int32_t mask;
            const char* code;
            const char* parameter;
        };
        constexpr Channel kChannels[] = {{0x10000000, "mi_CommAction", "mi_CommActionParam"},
                                         {0x20000000, "mi_CommPosition", "mi_CommPositionParam"},
                                         {0x40000000, "mi_CommLife", "mi_CommLifeParam"}};
        for (const Channel& c : kChannels)
        {
            // No question in these tests has kind 99, so a channel without an entry in the list
            // answers no. If two entries share a mask, the later one wins.
            setVar<std::int32_t>(Puppet(), c.code, 99);
            setVar<std::int32_t>(Puppet(), c.parameter, 0);
            for (const Question& q : yes)
            {
                if (q.mask == c.mask)
                {
                    setVar<std::int32_t>(Puppet(), c.code, q.kind);
                    setVar<std::int32_t>(Puppet(), c.parameter, q.code);
                }
            }
        }
    }
    // The main actor tells anyone the code (the hint manager hears it through the dispatch).
    void PlayerSays(std::int32_t code, float value = 0.0f)
    {
        AI_Message request;
        AI_Msg_Reset(&request);
        request.sender = kMainActor;
        // The interaction bit and the code share the id: code 301 is sent as 0x10012D.
        request.id = kInteraction | code;
        request.f1 = value;
        AI_Message answer;
        Combat_Manager::fnm_ActorComm(&answer, kNoObject, &request);
    }
    // The alpha of the face line's first letter (0 without letters).
    std::uint32_t FaceAlpha()
    {
        const DISP_TextString* face = DISP_Text_GetString(rig.text, 1);
        // The alpha is the top byte of the 32-bit colour, hence the shift by 24. The guard covers
        // a string that has not been laid out or has no letters.
        return face && face->letterCount > 0 ? rig.text->letters[face->firstLetter].colour >> 24 : 0;
    }
    std::vector<std::int32_t> LessonEnds()
    {
        std::vector<std::int32_t> values;
        for (const ReceivedMessage& r : Received())
        {
            // Collects the second number of each lesson end in order of arrival, so a repeated
            // report shows up as a longer list.
            if (r.receiver == gp && r.message.id == objects::kMsgEvent && r.message.i1 == kLessonEnd)
            {
                values.push_back(r.message.i2);
            }
        }
        return values;
    }
    // Frames until the hint is shown and its text fully faded in (at most two seconds); the frames it took.
    int UntilShown(std::int32_t n)
    {
        int frames = 0;
        // Gives up after 120 frames without failing, so a caller has to check mi_Shown itself.
        while ((Int("mi_Shown") != n || Int("mi_TextAlpha") < 255) && frames < 120)
        {
            Frame(kFrame);
            ++frames;
        }
        return frames;
    }
    TextRig rig;
    // The manager shows its lines on the rig's text visual.
    std::uint32_t keptFlags = 0;
    OBJ_BaseData* keptBase = nullptr;
    OBJ_GameObject* hint = nullptr;
    OBJ_GameObject* caption = nullptr;
};

TEST_F(HintManagerTest, ActorCommunicationRecordsItsCodesAndAnswersThemWithOne)
{
    struct Case
    {
        std::int32_t id;
        float value;
        const char* name;
        std::int32_t recorded; // the variable's value afterwards
        std::int32_t reply;
    };
    // Code 301 stores its value rounded, 6.6 becoming 7, and is accepted with the 0x00800000 bit
    // too, but not without a bit. Code 70 records 1 for 0.5 and 0 for -1.0. Codes 43 and 400 are
    // answered with 1 yet leave mi_CommState alone, while code 5 is refused.
    const Case cases[] = {
        {kInteraction | 3, 0, "mi_CommState", 3, 1},       {kInteraction | 56, 0, "mi_CommState", 56, 1},
        {kInteraction | 29, 0, "mi_LastCommEvent", 29, 1}, {kInteraction | 41, 0, "mi_LastCommEvent", 41, 1},
        {kInteraction | 301, 6.6f, "mi_CommValue", 7, 1},  {kInteraction | 310, 0, "mi_Comm310", 1, 1},
        {kInteraction | 313, 0, "mi_Comm313", 1, 1},       {kInteraction | 316, 0, "mi_Comm316", 1, 1},
        {kInteraction | 318, 0, "mi_Comm318", 1, 1},       {kInteraction | 70, 0.5f, "mi_Comm70", 1, 1},
        {kInteraction | 70, -1.0f, "mi_Comm70", 0, 1},     {kInteraction | 43, 0, "mi_CommState", -1, 1},
        {kInteraction | 400, 0, "mi_CommState", -1, 1},    {kInteraction | 5, 0, "mi_CommState", -1, 0},
        {0x00800000 | 301, 2.0f, "mi_CommValue", 2, 1},    {301, 9.0f, "mi_CommValue", -1, 0},
        {0x10000000 | 3, 0, "mi_CommState", -1, 0},
    };
    for (const Case& c : cases)
    {
        // Puts the recorded variables back to their starting values, so a case that expects -1 is
        // not misled by the one before it.
        PlayerSetup();
        AI_Message request;
        AI_Msg_Reset(&request);
        request.id = c.id;
        request.f1 = c.value;
        AI_Message reply;
        // 77 is neither answer, so a reply left unwritten is told apart from a refusal.
        reply.id = 77;
        Combat_Manager::fnm_ActorComm(&reply, RefOf(hint), &request);
        EXPECT_EQ(reply.id, c.reply) << std::hex << c.id;
        EXPECT_EQ(Int(c.name), c.recorded) << std::hex << c.id;
    }
    SetInt("mi_Comm70Clear", 1);
    PlayerSays(70, 1.0f);
    EXPECT_EQ(Int("mi_Comm70Clear"), 0) << "70 with 1.0 closes hint 23's gate";
}

// Message 127 enters a zone and 124 leaves one, with the zone's key read from the sender. Several
// keys can share one flag: entering 1008 sets mi_Zone1006, and leaving 2003 clears it.
TEST_F(HintManagerTest, MessagesSetAndClearTheZonesAndRecordTheEvents)
{
    // A camera zone's notice carries the zone's own key as its number.
    OBJ_GameObject* zone = QuietActor(Cam_Zone::kModel);
    const auto fromZone = [&](std::int32_t id, std::int32_t number)
    {
        // The key is written before the message goes out because the manager takes the zone from
        // its sender. The frame then lets the message be handled.
        setVar<std::int32_t>(zone, "mi_Key", number);
        Send(hint, zone, id);
        Frame(kFrame);
    };
    const auto event = [&](std::int32_t code, std::int32_t value)
    {
        // Here 127 is an event code carried inside an event message, unlike the message id 127
        // that fromZone() sends.
        const AI_Message message = objects::EventMessage(RefOf(zone), code, value);
        AI_Msg_SendFull(hint, message.id, zone, nullptr, {}, {}, 0, 0, message.i1, message.i2);
        Frame(kFrame);
    };
    fromZone(127, 1008);
    EXPECT_EQ(Int("mi_Zone1006"), 1);
    fromZone(124, 2003);
    EXPECT_EQ(Int("mi_Zone1006"), 0);
    fromZone(127, 4024);
    EXPECT_EQ(Int("mi_Zone4022"), 1);
    EXPECT_EQ(Int("mi_Zone4022Seen"), 1);
    EXPECT_EQ(Int("mi_Zone4023"), 0);
    // Leaving 4023 does two things: it clears the flag of 4022 and raises the flag of 4023, which
    // entering 4024 had left at 0.
    fromZone(124, 4023);
    EXPECT_EQ(Int("mi_Zone4022"), 0);
    EXPECT_EQ(Int("mi_Zone4023"), 1);
    fromZone(127, 4507);
    EXPECT_EQ(Int("mi_Zone4507Seen"), 0) << "4507 is left, never entered";
    fromZone(124, 4507);
    EXPECT_EQ(Int("mi_Zone4507Seen"), 1);
    EXPECT_EQ(Int("mi_Zone4507"), 0);

    fromZone(127, 1006);
    event(127, 10);
    EXPECT_EQ(Int("mi_Zone1006"), 0);
    fromZone(127, 4022);
    // The value 45 ends zone 4022 and at the same time raises mi_Zone4507, the flag that entering
    // or leaving 4507 did not set.
    event(127, 45);
    EXPECT_EQ(Int("mi_Zone4022"), 0);
    EXPECT_EQ(Int("mi_Event127Dash"), 1);
    EXPECT_EQ(Int("mi_Zone4507"), 1);
    event(127, 55);
    EXPECT_EQ(Int("mi_Value448"), 1);
    event(125, 6);
    EXPECT_EQ(Int("mi_Event125Value"), 6);
    // The clock does not move between the frame and this check, so the recorded time has to match
    // exactly.
    EXPECT_FLOAT_EQ(var<float>(hint, "mf_Event125Time"), AI_Time_GetCurrent());
    event(126, 3);
    EXPECT_EQ(Int("mi_Event126"), 1);
    EXPECT_EQ(Int("mi_Event126Value"), 3);
    event(objects::kEventReport, 2100);
    event(objects::kEventReport, 4150);
    EXPECT_EQ(Int("mi_Report2100"), 1);
    EXPECT_EQ(Int("mi_Report4150"), 1);
}

TEST_F(HintManagerTest, ProceduresAndQuestions)
{
    const ObjRef m = RefOf(hint);
    std::int32_t out = -5;
    struct Blink
    {
        std::int32_t n;
        std::int32_t blinks;
    };
    // Six numbers that blink, two that do not, and the two nearest numbers outside the table, -1
    // and 79, which are answered with 0.
    for (const Blink b : {Blink{22, 1}, Blink{23, 1}, Blink{24, 1}, Blink{26, 1}, Blink{48, 1}, Blink{54, 1},
                          Blink{25, 0}, Blink{0, 0}, Blink{-1, 0}, Blink{79, 0}})
    {
        Hint_Manager::fn_IsBlinking(m, &out, b.n);
        EXPECT_EQ(out, b.blinks) << b.n;
    }
    Hint_Manager::fn_SetValue448(m, 9);
    Hint_Manager::fn_GetValue448(m, &out);
    EXPECT_EQ(out, 9);
    PlayerSays(301, 4.0f);
    Hint_Manager::fn_GetCommValue(m, &out);
    EXPECT_EQ(out, 4);
    PlayerSays(54);
    Hint_Manager::fn_IsCommState(m, &out, 54);
    EXPECT_EQ(out, 1);
    Hint_Manager::fn_IsCommState(m, &out, 3);
    EXPECT_EQ(out, 0);
    PlayerSays(22);
    Hint_Manager::fn_IsLastCommEvent(m, &out, 22);
    EXPECT_EQ(out, 1);

    Hint_Manager::fn_GetPlayerFlag(m, &out);
    EXPECT_EQ(out, 1) << "the main actor's word at 136 is 2";
    // The flag is worked out once and kept until the next frame, so a change of the hand position
    // within the frame goes unseen.
    setVar<std::int32_t>(Puppet(), "mi_MainWeaponHandPos", 1);
    Hint_Manager::fn_GetPlayerFlag(m, &out);
    EXPECT_EQ(out, 1) << "kept for the frame";
    Frame(kFrame);
    Hint_Manager::fn_GetPlayerFlag(m, &out);
    EXPECT_EQ(out, 0) << "the next frame asks again";

    PlayerAnswers({{4, 0x20000000, 3}});
    // out still holds 0 from the question above, so the -1 is written by the call itself.
    for (const std::int32_t index : {3, -1})
    {
        Hint_Manager::fni_AskPlayer_B4_ByIndex(m, &out, index);
        EXPECT_EQ(out, -1) << "an index outside 0-2 asks nothing";
    }
    // The index asks for code index + 1: index 2 matches the code 3 given above, while index 1
    // asks for code 2 and gets no.
    Hint_Manager::fni_AskPlayer_B4_ByIndex(m, &out, 2);
    EXPECT_EQ(out, 1);
    Hint_Manager::fni_AskPlayer_B4_ByIndex(m, &out, 1);
    EXPECT_EQ(out, 0);
}

// Each question asks the main actor its kind and mask as the id and its code as the parameter (any
// parameter for code 0); the answer is 1 only for a yes.
TEST_F(HintManagerTest, TheTenQuestionsAskTheMainActorTheirKindMaskAndCode)
{
    using Ask = void (*)(ObjRef, std::int32_t*);
    struct Case
    {
        Ask ask;
        Question question;
    };
    // The digits in the names are kind and code: A4_5 asks kind 4 on the action mask with code 5.
    const Case cases[] = {
        {Hint_Manager::fni_AskPlayer_A2_1, {2, 0x10000000, 1}},
        {Hint_Manager::fni_AskPlayer_A2_2, {2, 0x10000000, 2}},
        {Hint_Manager::fni_AskPlayer_A2_3, {2, 0x10000000, 3}},
        {Hint_Manager::fni_AskPlayer_A4_3, {4, 0x10000000, 3}},
        {Hint_Manager::fni_AskPlayer_A4_5, {4, 0x10000000, 5}},
        {Hint_Manager::fni_AskPlayer_A4_6, {4, 0x10000000, 6}},
        {Hint_Manager::fni_AskPlayer_B9_4, {9, 0x20000000, 4}},
        {Hint_Manager::fni_AskPlayer_B12_1, {12, 0x20000000, 1}},
        {Hint_Manager::fni_AskPlayer_C1_0, {1, 0x40000000, 0}},
    };
    for (const Case& c : cases)
    {
        const Question& q = c.question;
        struct Answer
        {
            Question given;
            std::int32_t out;
        };
        // Each question meets its exact answer, then one of another kind, then one with another
        // code. The last is a no except for code 0, which takes any parameter: C1_0 still gets 1
        // when the channel holds code 1.
        for (const Answer a : {Answer{q, 1}, Answer{{q.kind + 1, q.mask, q.code}, 0},
                               Answer{{q.kind, q.mask, q.code + 1}, q.code == 0 ? 1 : 0}})
        {
            PlayerAnswers({a.given});
            std::int32_t out = -1;
            c.ask(RefOf(hint), &out);
            EXPECT_EQ(out, a.out) << std::hex << (q.kind | q.mask) << " code " << q.code;
        }
    }
    for (std::int32_t index = 0; index < 3; ++index)
    {
        PlayerAnswers({{4, 0x20000000, index + 1}});
        std::int32_t out = -1;
        Hint_Manager::fni_AskPlayer_B4_ByIndex(RefOf(hint), &out, index);
        EXPECT_EQ(out, 1) << index;
    }
}

// A new proposal wins with a strictly higher priority only. The chosen hint goes from 0 at 30 to
// 24 at 35 and 36 at 50, while 5 at 30 and 25 at 20 change nothing.
TEST_F(HintManagerTest, TheHighestPriorityWinsAndEqualPrioritiesKeepTheFirst)
{
    const ObjRef m = RefOf(hint);
    const AI_TextRef text{kBankKey, 1};
    std::int32_t can = 0;
    Hint_Manager::fn_CanShow(m, &can, 0);
    EXPECT_EQ(can, 1) << "nothing chosen yet";
    Hint_Manager::fn_RequestHint(m, 0, &text);
    EXPECT_EQ(Int("mi_Chosen"), 0);
    Hint_Manager::fn_RequestHint(m, 5, &text);
    EXPECT_EQ(Int("mi_Chosen"), 0) << "hints 0 and 5 share priority 30: the first stays";
    Hint_Manager::fn_RequestHint(m, 25, &text);
    EXPECT_EQ(Int("mi_Chosen"), 0) << "priority 20 is lower";
    Hint_Manager::fn_RequestHint(m, 24, &text);
    EXPECT_EQ(Int("mi_Chosen"), 24) << "hint 24 keeps the data's 35";
    Hint_Manager::fn_RequestHint(m, 36, &text);
    EXPECT_EQ(Int("mi_Chosen"), 36) << "50 replaces any other";
    // With 36 chosen at priority 50, neither lower hints such as 26 at 40 nor numbers outside the
    // table may be shown.
    for (std::int32_t n : {0, 21, 26, 78, 79, -1, 1000})
    {
        Hint_Manager::fn_CanShow(m, &can, n);
        EXPECT_EQ(can, 0) << n;
    }
    Hint_Manager::fn_RequestHint(m, 79, &text);
    EXPECT_EQ(Int("mi_Chosen"), 36);
    EXPECT_TRUE(m_diagnostics.empty()) << "hint numbers outside the table are no proposals";
}

// Plays the lesson from the entry into its zone to the report to gp. Word 52 falls by one with
// each finished step.
TEST_F(HintManagerTest, TheFirstLessonWalksItsSevenStepsThenReportsItsEnd)
{
    // A notice from an object that is no camera zone reads the zone the camera is in.
    CameraInZone(2003);
    Send(hint, Plain(), 127);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Zone1006"), 0) << "another zone";
    CameraInZone(1006);
    Send(hint, Plain(), 127);
    Frame(kFrame);
    ASSERT_EQ(Int("mi_Zone1006"), 1) << "the camera's zone";
    const int fadeIn = UntilShown(0);
    EXPECT_EQ(Int("mi_Shown"), 0);
    // An eighth of a second is 7.5 frames, so the fade needs at least 8. The small allowance
    // absorbs rounding.
    EXPECT_GE(fadeIn * kFrame, 1.0f / 8.0f - 1e-4f) << "the letters take an eighth of a second to 255";
    EXPECT_EQ(FaceAlpha(), 255u);
    EXPECT_EQ(TextOf(rig.text, 1), "Hint 0");
    EXPECT_EQ(TextOf(rig.text, 0), "Hint 0") << "the shadow line";

    struct Step
    {
        std::int32_t code;
        float value;
        std::int32_t next; // the hint shown after the step is done
    };
    const auto doStep = [&](const Step& s)
    {
        // Code 0 stands for the step done by the pad: a button held for 40 frames, about 0.67 s.
        // The other steps are done by a spoken code.
        if (s.code == 0)
        {
            std::vector<InputFrame> held(40);
            for (InputFrame& f : held)
            {
                f.buttons = 1u << 5;
            }
            PlayInput(held);
            Frames(40, kFrame);
        }
        else
        {
            PlayerSays(s.code, s.value);
        }
    };
    PlayerAnswers({{10, 0x20000000, 0}}); // the hold's question
    // Code 3 does not belong to the first step, so the count must stay at 7.
    PlayerSays(3, 0.0f);
    Frames(10, kFrame);
    EXPECT_EQ(Univ(52), 7) << "step 7 looks only at its own code";
    // Six steps that bring the count from 7 down to 1, each with the hint that follows it. The
    // seventh comes after the loop because no hint follows it.
    const Step steps[] = {{301, 1.0f, 1}, {0, 0, 2}, {301, 3.0f, 3}, {21, 0, 4}, {23, 0, 5}, {54, 0, 6}};
    std::int32_t left = 7;
    for (const Step& s : steps)
    {
        doStep(s);
        // One frame is enough for the manager to count the step; the new text needs the further
        // frames of UntilShown().
        Frame(kFrame);
        EXPECT_EQ(Univ(52), --left) << s.code;
        UntilShown(s.next);
        EXPECT_EQ(Int("mi_Shown"), s.next) << s.code;
        EXPECT_EQ(TextOf(rig.text, 1), "Hint " + std::to_string(s.next));
    }
    PlayerSays(301, 59.0f);
    Frame(kFrame);
    EXPECT_EQ(Univ(52), 0);
    // 30 frames are half a second and still inside the wait of one second. The 40 below bring the
    // total to about 1.17 s, past it.
    Frames(30, kFrame);
    EXPECT_TRUE(LessonEnds().empty()) << "the end waits a second";
    EXPECT_EQ(Int("mi_Shown"), -1) << "nothing proposed: the text fades out";
    Frames(40, kFrame);
    EXPECT_EQ(LessonEnds(), std::vector<std::int32_t>{0});
    // The count goes below 0 once the end has been reported, which tells a reported lesson from
    // one that has just run its steps.
    EXPECT_EQ(Univ(52), -1);
    EXPECT_EQ(Int("mi_Zone1006"), 0);
    EXPECT_EQ(Int("mi_TextAlpha"), 0);
}

TEST_F(HintManagerTest, WithHintsOffTheFirstLessonReportsItsEndOnceAndIsNotCalledAgain)
{
    Univ(140, 0);
    CameraInZone(1006);
    Send(hint, Plain(), 127);
    Frames(5, kFrame);
    EXPECT_EQ(LessonEnds(), std::vector<std::int32_t>{8});
    EXPECT_EQ(Int("mi_Zone1006"), 0);
    // The same notice again must neither add a second report nor start the lesson, since the list
    // of ends still holds a single 8.
    Send(hint, Plain(), 127);
    Frames(5, kFrame);
    EXPECT_EQ(LessonEnds(), std::vector<std::int32_t>{8}) << "once";
    EXPECT_EQ(Int("mi_Shown"), -1);
}

TEST_F(HintManagerTest, ACaptionSequenceKeepsTheHintInvisibleAndAChosenHintKeepsItsFade)
{
    // SetUp() gives texts to hints 0 to 7 only, so hint 78 borrows entry 7 here. Its gate variable
    // is what gets it proposed.
    SetText(78, 7);
    SetInt("mi_Gate78", 1);
    Frames(3, kFrame);
    UntilShown(78);
    ASSERT_EQ(Int("mi_Shown"), 78);
    EXPECT_EQ(FaceAlpha(), 255u);
    const float fade = var<float>(hint, "mf_Fade");
    Frames(20, kFrame);
    EXPECT_EQ(var<float>(hint, "mf_Fade"), fade) << "chosen frame after frame, its fade does not restart";
    setVar<std::int32_t>(caption, "mb_Active", 1);
    Frame(kFrame);
    // The caption hides the letters but leaves the manager's own alpha at 255, so the hint is back
    // at full strength one frame after the caption ends, without a new fade.
    EXPECT_EQ(Int("mi_TextAlpha"), 255);
    EXPECT_EQ(FaceAlpha(), 0u) << "the caption holds the screen";
    setVar<std::int32_t>(caption, "mb_Active", 0);
    Frame(kFrame);
    EXPECT_EQ(FaceAlpha(), 255u);
    // Code 301 with 71 closes the gate, and half a second is ample for the text to fade out.
    PlayerSays(301, 71.0f);
    Frames(30, kFrame);
    EXPECT_EQ(Int("mi_Gate78"), 0) << "its code closes the gate";
    EXPECT_EQ(Int("mi_Shown"), -1);
    EXPECT_EQ(Int("mi_TextAlpha"), 0);
}

TEST_F(HintManagerTest, HintThreeIsProposedDirectlyOverAHigherPriority)
{
    // Both hints are made due at once: the gate for hint 3, and event value 1 with a fresh time
    // for hint 26.
    SetInt("mi_Gate3", 1);
    SetInt("mi_Event125Value", 1);
    setVar<float>(hint, "mf_Event125Time", AI_Time_GetCurrent());
    Frames(2, kFrame);
    EXPECT_EQ(Int("mi_Requested"), 3) << "hint 26 (priority 40) came first, hint 3 took the frame anyway";
    PlayerSays(28);
    Frames(2, kFrame);
    EXPECT_EQ(Int("mi_Gate3"), 0);
    EXPECT_EQ(Int("mi_Requested"), 26);
    // About four seconds on top of the four frames already run, so the conversion to int may drop
    // a frame and hint 26 still runs out.
    Frames(static_cast<int>(4.0f / kFrame), kFrame);
    EXPECT_EQ(Int("mi_Event125Value"), 0) << "hint 26 lasts 4 s";
    EXPECT_EQ(Int("mi_Requested"), -1);
}

TEST_F(HintManagerTest, TheButtonCombinationTurnsTheHintsOffOnlyWhileTheSwitchIsEnabled)
{
    InputFrame held;
    held.buttons = (1u << 10) | (1u << 3);
    InputFrame pressed = held;
    pressed.buttons |= 1u << 1;
    // One entry a frame. The first press falls while word 144 is still 0. The third frame lets go
    // of button 1, so the fourth is a new press and meets the enabled switch.
    PlayInput({held, pressed, held, pressed});
    Frames(2, kFrame);
    PlayerSetup();
    EXPECT_EQ(Univ(140), 1) << "the switch is not enabled";
    Univ(144, 1);
    Frame(kFrame);
    PlayerSetup();
    EXPECT_EQ(Univ(140), 1) << "held without the press";
    Frame(kFrame);
    PlayerSetup();
    EXPECT_EQ(Univ(140), 0);
}

// With the time scale at 0 the manager reports it and does not touch mf_Fade, although hint 78 is
// being proposed at the time.
TEST_F(HintManagerTest, ATimeScaleOfZeroIsReportedAndLeavesTheFade)
{
    SetInt("mi_Gate78", 1);
    Frames(3, kFrame);
    const float fade = var<float>(hint, "mf_Fade");
    AI_Time_SetTimeScale(0.0f);
    Frames(3, kFrame);
    // Set back before the checks, so the scale is normal again whatever they find.
    AI_Time_SetTimeScale(1.0f);
    EXPECT_EQ(var<float>(hint, "mf_Fade"), fade);
    EXPECT_FALSE(m_diagnostics.empty());
    EXPECT_EQ(m_diagnostics.front(), "Hint_Manager - time scale 0");
}

// The zones' worlds as the world list's keys, in this order.
constexpr std::uint32_t kZoneWorlds[] = {0x3B001283, 0x2B082848, 0x11003240, 0x0812FF32, 0x04000EE3, 0x3B0012D2,
                                         0x2B08277A, 0x3300C40D, 0x081302DE, 0x3300C9F8, 0x08135260, 0x29002AB9};

// Adds a world list and a camera to the hint manager's scene, so that help zones can be started by
// their registry position in a chosen world. Zone tests look mainly at mi_Chosen and at the
// function left on the zone's track.
class HintZoneTest : public HintManagerTest
{
protected:
    void SetUp() override
    {
        std::vector<tvm_tools::ListKeyEntry> lists;
        for (std::uint32_t key : kZoneWorlds)
        {
            lists.push_back({key, "list"});
        }
        const std::vector<std::uint8_t> table = tvm_tools::WriteListKeyTable(0, lists).bytes;
        // Both list tables get the same bytes. They must be in place before the base SetUp()
        // builds the scene, and WOR_LoadListKeyTable() can read them only after it.
        m_archiveItems = {{tvm_tools::kListKeyTableDirect, table}, {tvm_tools::kListKeyTableStreaming, table}};
        HintManagerTest::SetUp();
        WOR_LoadListKeyTable();
        camera = QuietActor(Camera::kModel);
        MapObject(Camera::kObjectKey, camera);
    }
    void TearDown() override
    {
        // The world tables are freed while the base fixture is still up, the reverse of the order
        // in SetUp().
        WOR_FreeWorldTables();
        HintManagerTest::TearDown();
    }
    // A zone round the origin running the hint zone at the position, in the world it names; its texts are
    // "Hint 1" and "Hint 2".
    OBJ_GameObject* Zone(int position, std::uint32_t world)
    {
        OBJ_GameObject* zone = Actor(HelpZone::kModel, false);
        zone->secondFlags |= OBJ_SF_ACTIVE;
        Puppet()->secondFlags |= OBJ_SF_ACTIVE;
        // The box reaches 2 units from the origin each way. Inside() puts the player at the origin
        // or at (9, 9, 0), well outside.
        const MATH_Vector low{-2, -2, -2};
        const MATH_Vector high{2, 2, 2};
        AI_Col_SetBVMin(zone, &low);
        AI_Col_SetBVMax(zone, &high);
        AI_TextRef ref{};
        AI_Txt_MakeRef(kBankKey, 1, &ref);
        setVar<std::int32_t>(zone, "mi_HelpData", static_cast<std::int32_t>(ref.key));
        Set(AI_InstanceOfObject(zone), Var<std::int32_t>{Offset(zone, "mi_HelpData") + 4},
            static_cast<std::int32_t>(ref.index));
        AI_Txt_MakeRef(kBankKey, 2, &ref);
        setVar<std::int32_t>(zone, "mt_SecondText", static_cast<std::int32_t>(ref.key));
        Set(AI_InstanceOfObject(zone), Var<std::int32_t>{Offset(zone, "mt_SecondText") + 4},
            static_cast<std::int32_t>(ref.index));
        // The index of a world is its place in kZoneWorlds: 0x3B001283 is 0 and 0x3300C9F8 is 9.
        // It is made current before the track starts, so the zone begins in its own world.
        AI_Wor_SetCurrentIndex(static_cast<std::uint32_t>(AI_Wor_FindKeyIndex(static_cast<std::int32_t>(world))));
        Restart(zone, position);
        return zone;
    }
    // The help function of the registry position: the help zone's own from 448, the hint zones' from 484.
    static std::uint32_t KeyOf(int position)
    {
        // Position 484 is entry 0 of the hint zone keys. Below that, 448 is entry 0 of the help
        // keys, 450 is entry 1 and 483 is entry 34. Positions are not checked against the ends of
        // the arrays.
        return position >= 484   ? HelpZone::kHintZoneKeys[position - 484]
               : position == 448 ? HelpZone::kHelpKeys[0]
                                 : HelpZone::kHelpKeys[position - 449];
    }
    static void Restart(OBJ_GameObject* zone, int position)
    {
        // The track calls act on the current object, so the Procedure scope has to name the zone.
        // The same holds for Stop() and Running().
        Procedure frame(RefOf(zone));
        AI_Flow_SwitchTrack(0, Function(KeyOf(position)));
    }
    static void Stop(OBJ_GameObject* zone)
    {
        Procedure frame(RefOf(zone));
        AI_Flow_StopTrack(0);
    }
    static AI_Function* Function(std::uint32_t key)
    {
        return ADDR32_ToPtrAs<AI_Function>(ResolveChecked({type::Function, key}));
    }
    // Gives the function on track 0, or null once the track has stopped.
    static AI_Function* Running(OBJ_GameObject* zone)
    {
        Procedure frame(RefOf(zone));
        return AI_Flow_GetTrackFunction(0);
    }
    void Inside(bool inside) { AI_Obj_SetPosition(Puppet(), inside ? MATH_Vector{0, 0, 0} : MATH_Vector{9, 9, 0}); }
    // Separate from the base fixture's member of the same name, which belongs to CameraInZone().
    // Tests of this class set the camera's variables through this one.
    OBJ_GameObject* camera = nullptr;
};

// What is on the zone's track after one frame: still its own function, the shared wait function,
// or nothing.
enum class After
{
    Stays,
    Waits,
    Stops,
};

TEST_F(HintZoneTest, EachZoneProposesItsHintsInItsWorldAndHandsBackWhenDone)
{
    struct Case
    {
        int position;
        std::vector<Question> yes; // the questions the main actor answers yes
        bool flag;                 // the player flag
        bool inside;
        std::int32_t chosen;
        After after;
    };
    // Position 502 shows how answers combine: action 6 with position 3 gives hint 72, action 6
    // alone gives 70, and neither gives none. A zone that goes on to wait may still propose in
    // that frame, as 484 does with hint 57 when the player is outside.
    const Case cases[] = {
        {484, {}, false, true, 57, After::Stays},
        {484, {}, true, true, -1, After::Stays},
        {484, {}, false, false, 57, After::Waits},
        {487, {{4, kA, 6}}, true, true, 71, After::Stays},
        {487, {}, true, true, -1, After::Waits},
        {491, {}, true, true, 67, After::Stays},
        {491, {{4, kC, 2}}, true, true, -1, After::Waits},
        {489, {{4, kA, 8}}, true, false, 68, After::Stays},
        {489, {}, true, false, -1, After::Waits},
        {492, {{4, kA, 2}}, true, true, 63, After::Stays},
        {492, {}, true, false, -1, After::Waits},
        {493, {}, true, false, 61, After::Waits},
        {493, {{4, kA, 7}}, true, false, 61, After::Stays},
        {495, {}, true, true, 76, After::Stays},
        {496, {{4, kA, 3}}, true, true, 56, After::Stays},
        {496, {{4, kA, 5}}, true, true, 58, After::Stays},
        {497, {}, true, true, 73, After::Stays},
        {497, {{4, kA, 3}}, true, true, -1, After::Stays},
        {498, {{4, kA, 3}}, true, false, 43, After::Stays},
        {498, {}, true, false, -1, After::Waits},
        {499, {}, true, false, 42, After::Stays},
        {499, {{4, kA, 3}}, true, false, -1, After::Waits},
        {500, {}, true, true, 53, After::Stays},
        {501, {}, true, false, 31, After::Waits},
        {502, {{4, kA, 6}, {4, kC, 3}}, true, true, 72, After::Stays},
        {502, {{4, kA, 6}}, true, true, 70, After::Stays},
        {502, {}, true, true, -1, After::Stays},
    };
    for (const Case& c : cases)
    {
        const auto row = static_cast<std::size_t>(c.position - 484);
        // Each position needs the world it belongs to, or it would propose nothing. Positions not
        // named here belong to 0x3B001283.
        const std::uint32_t world = c.position == 491                                               ? 0x0812FF32u
                                    : c.position == 493                                             ? 0x04000EE3u
                                    : c.position == 495                                             ? 0x3B0012D2u
                                    : c.position == 501                                             ? 0x2B08277Au
                                    : (c.position == 487 || c.position == 497 || c.position == 502) ? 0x11003240u
                                    : (c.position >= 498 && c.position <= 500)                      ? 0x2B082848u
                                                                                                    : 0x3B001283u;
        PlayerAnswers(c.yes);
        // Hand position 2 makes the player flag 1 and 0 makes it 0.
        setVar<std::int32_t>(Puppet(), "mi_MainWeaponHandPos", c.flag ? 2 : 0);
        Inside(c.inside);
        OBJ_GameObject* zone = Zone(c.position, world);
        Frame(kFrame);
        const std::string what = std::to_string(c.position) + " with " + std::to_string(c.yes.size()) + " yes";
        EXPECT_EQ(Int("mi_Chosen"), c.chosen) << what;
        EXPECT_EQ(Running(zone),
                  c.after == After::Waits ? Function(HelpZone::kWaitKey) : Function(HelpZone::kHintZoneKeys[row]))
            << what;
        // Zones of earlier cases stay in the scene. Stopping the track and running a frame keeps
        // this one from proposing into the next case.
        Stop(zone);
        Frame(kFrame);
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

TEST_F(HintZoneTest, AZoneOutsideItsWorldWaitsWithoutProposing)
{
    Inside(false);
    OBJ_GameObject* zone = Zone(484, 0x3B001283);
    // Zone() has just made the zone's own world current, so another index is set after it and
    // before the first frame.
    AI_Wor_SetCurrentIndex(1);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Chosen"), -1);
    EXPECT_EQ(var<std::int32_t>(zone, "mi_WorldIndex"), 0);
    // The player is outside, so a volume test would have sent the zone to its wait function. Its
    // own function is still running, which shows that the test was skipped.
    EXPECT_EQ(Running(zone), Function(HelpZone::kHintZoneKeys[0])) << "no volume test in another world";
}

TEST_F(HintZoneTest, TheTimedZoneShowsItsHintForFourSecondsThenWaits)
{
    PlayerAnswers({});
    Inside(true);
    OBJ_GameObject* zone = Zone(485, 0x2B082848);
    Frame(kFrame);
    EXPECT_EQ(Running(zone), Function(HelpZone::kWaitKey)) << "nothing holds before it started: it waits at once";
    // The same zone is started again, since the first start ended in the wait function before the
    // answers were given.
    Restart(zone, 485);
    PlayerAnswers({{4, kC, 2}, {2, kA, 2}}); // and (4, A, 3) no
    int shown = 0;
    // The limit of 400 frames, about 6.7 s, ends the loop if the zone does not get to its wait
    // function. Only frames that really chose hint 48 are counted.
    while (Running(zone) != Function(HelpZone::kWaitKey) && shown < 400)
    {
        Frame(kFrame);
        shown += Int("mi_Chosen") == 48;
    }
    EXPECT_NEAR(shown * kFrame, 4.0f, 3 * kFrame) << "hint 48 for 4 s";
    EXPECT_EQ(var<std::int32_t>(zone, "mi_Result"), 0);
}

TEST_F(HintZoneTest, TheCountingZonesFollowTheCamerasCounterAndStopOnceShown)
{
    PlayerAnswers({});
    setVar<std::int32_t>(Puppet(), "mi_MainWeaponHandPos", 0);
    Inside(true);
    OBJ_GameObject* zone = Zone(486, 0x2B082848);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Chosen"), 33);
    // The counter's move to 1 brings hint 34 and is remembered in mi_Result3. The return to 0 then
    // ends the zone, whereas the same 0 at the start gave hint 33.
    setVar<std::int32_t>(camera, "mi_SubMode", 1);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Chosen"), 34);
    EXPECT_EQ(var<std::int32_t>(zone, "mi_Result3"), 1);
    setVar<std::int32_t>(camera, "mi_SubMode", 0);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Chosen"), -1);
    EXPECT_EQ(Running(zone), nullptr) << "its track stops";
}

TEST_F(HintZoneTest, TheLastZoneShowsItsHintWhileTheValueIsSetAndClearsItOnItsAnswer)
{
    PlayerAnswers({});
    setVar<std::int32_t>(Puppet(), "mi_MainWeaponHandPos", 0);
    Inside(true);
    // The zone proposes hint 74 only while this value is set, so it is raised before the first
    // frame. The matching answer clears it and stops the track.
    Hint_Manager::fn_SetValue448(RefOf(hint), 1);
    OBJ_GameObject* zone = Zone(504, 0x3300C40D);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Chosen"), 74);
    PlayerAnswers({{12, kC, 2}});
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Value448"), 0);
    EXPECT_EQ(Running(zone), nullptr);
}

// The help zone's own members (448, 450 to 483): their world, the main actor's answers, the volume and how
// each leaves.
TEST_F(HintZoneTest, EachHelpMemberShowsItsTextInItsWorldAndLeavesByItsRule)
{
    constexpr std::uint32_t kMain = 0x2B082848;
    constexpr std::uint32_t kCave = 0x3B0012D2;
    constexpr std::uint32_t kHall = 0x3B001283;
    struct Case
    {
        int position;
        std::uint32_t world;
        std::vector<Question> yes;
        bool flag;
        bool inside;
        std::int32_t chosen;
        After after;
    };
    // Position 450 works in two worlds. 454 and 456 treat the same answer in opposite ways: a yes
    // to action 3 sends 454 to wait but keeps 456 running. Members 471 and 475 stop altogether on
    // their yes.
    const Case cases[] = {
        {448, kMain, {}, true, true, 45, After::Stays},
        {448, kMain, {}, true, false, 45, After::Waits},
        {450, kMain, {}, true, true, 46, After::Stays},
        {450, kCave, {}, true, true, 46, After::Stays},
        {450, kMain, {{4, kC, 1}}, true, true, -1, After::Waits},
        {451, kMain, {}, false, true, 33, After::Stays},
        {451, kMain, {}, true, true, -1, After::Stays},
        {454, kMain, {}, true, false, 41, After::Stays},
        {454, kMain, {{4, kA, 3}}, true, false, -1, After::Waits},
        {456, kMain, {{4, kA, 3}}, true, false, -1, After::Stays},
        {456, kMain, {}, true, false, 38, After::Waits},
        {457, kMain, {{4, kA, 3}}, true, true, 39, After::Stays},
        {457, kMain, {}, true, true, -1, After::Waits},
        {466, kCave, {}, true, true, 66, After::Stays},
        {466, kCave, {{2, kA, 3}}, true, true, -1, After::Waits},
        {471, kMain, {}, true, true, 37, After::Stays},
        {471, kMain, {{9, kC, 4}}, true, true, -1, After::Stops},
        {475, kHall, {}, true, true, 64, After::Stays},
        {475, kHall, {{4, kA, 2}}, true, true, -1, After::Stops},
        {480, 0x081302DE, {}, true, true, 31, After::Stays},
        {480, 0x081302DE, {}, false, true, -1, After::Waits},
        {482, kHall, {{4, kA, 3}}, true, true, 56, After::Stays},
        {483, kMain, {}, true, false, 49, After::Waits},
    };
    for (const Case& c : cases)
    {
        PlayerAnswers(c.yes);
        setVar<std::int32_t>(Puppet(), "mi_MainWeaponHandPos", c.flag ? 2 : 0);
        Inside(c.inside);
        OBJ_GameObject* zone = Zone(c.position, c.world);
        Frame(kFrame);
        const std::string what = std::to_string(c.position) + " with " + std::to_string(c.yes.size()) + " yes";
        EXPECT_EQ(Int("mi_Chosen"), c.chosen) << what;
        // A stopped track is expected as null, and a staying one as the function the position was
        // started with, found again through KeyOf().
        AI_Function* const expected = c.after == After::Waits   ? Function(HelpZone::kWaitKey)
                                      : c.after == After::Stops ? nullptr
                                                                : Function(KeyOf(c.position));
        EXPECT_EQ(Running(zone), expected) << what;
        Stop(zone);
        Frame(kFrame);
    }
    EXPECT_TRUE(m_diagnostics.empty());
}

// A gate member raises its gate once and lowers it when the main actor leaves; member 453 lowers the
// universe's hint count on its first yes only, then stops for good.
TEST_F(HintZoneTest, TheGateAndCountingMembersWriteTheirWordsOnce)
{
    PlayerAnswers({});
    Inside(true);
    OBJ_GameObject* zone = Zone(474, 0x3B001283);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Gate4"), 1);
    Inside(false);
    Frame(kFrame);
    EXPECT_EQ(Int("mi_Gate4"), 0) << "lowered on leaving";
    EXPECT_EQ(Running(zone), Function(HelpZone::kWaitKey));
    // Stopped so that the gate zone takes no part in the counting half of the test.
    Stop(zone);

    Univ(68, 3);
    Inside(true);
    // The yes is already there at the first frame. In that single frame the member lowers word 68
    // from 3 to 2, proposes hint 30 and stops its track.
    PlayerAnswers({{11, kC, 0}});
    zone = Zone(453, 0x2B082848);
    Frame(kFrame);
    EXPECT_EQ(Univ(68), 2);
    EXPECT_EQ(Int("mi_Chosen"), 30);
    EXPECT_EQ(Running(zone), nullptr) << "stopped for good";
    // A further frame with the same yes must leave the count at 2.
    Frame(kFrame);
    EXPECT_EQ(Univ(68), 2) << "once";
}

// Armed by message 110, the zone's wait function starts its help when the main actor enters; member 470
// puts text 75 on show every frame and stops 1.5 s after the first yes; outside its world it only notes
// the world's index.
TEST_F(HintZoneTest, AnArmedZoneStartsItsHelpOnEntryAndTheTimedMemberStopsAfterItsTime)
{
    PlayerAnswers({});
    Inside(true);
    OBJ_GameObject* zone = Zone(470, 0x3300C9F8);
    {
        Procedure frame(RefOf(zone));
        // Zone() started the help function on track 0. Here the message handler takes its place
        // and the wait function goes on track 2, where the help will start later.
        AI_Flow_SwitchTrack(0, Function(HelpZone::kMessagesKey));
        AI_Flow_SwitchTrack(2, Function(HelpZone::kWaitKey));
    }
    AI_Instance* block = AI_InstanceOfObject(zone);
    // The block stores the function to start as a 32-bit address, and the wait function puts it on
    // its own track once the zone is armed and the player is inside.
    Set(block, HelpZone::mfn_OnEnter, ADDR32_FromPtr(Function(KeyOf(470))));
    Set(block, HelpZone::mi_RequireInside, 1);
    // Running() looks at track 0, but the wait and help functions of this test live on track 2.
    const auto track2 = [zone]
    {
        Procedure frame(RefOf(zone));
        return AI_Flow_GetTrackFunction(2);
    };
    // The player is inside the whole time, so what holds the zone back in these frames is the
    // missing message.
    Frames(3, kFrame);
    EXPECT_EQ(track2(), Function(HelpZone::kWaitKey)) << "not armed";
    AI_Message arm;
    AI_Msg_Reset(&arm);
    arm.id = 110;
    AI_Msg_Send(zone, &arm);
    Frames(2, kFrame);
    ASSERT_EQ(track2(), Function(KeyOf(470))) << "armed, the actor inside";
    EXPECT_EQ(Int("mi_Chosen"), 75) << "shown before any yes";

    PlayerAnswers({{12, kC, 1}});
    int frames = 0;
    bool everyFrame = true;
    while (track2() != nullptr && frames < 400)
    {
        Frame(kFrame);
        // The frame that stops the track is checked as well, so hint 75 must still be proposed in
        // the last one.
        everyFrame = everyFrame && Int("mi_Chosen") == 75;
        ++frames;
    }
    EXPECT_TRUE(everyFrame);
    EXPECT_NEAR(frames * kFrame, 1.5f, 3 * kFrame) << "stopped 1.5 s after the first yes";

    // 7 is a marker: it must survive the frame in the other world, where the function writes
    // nothing but the index.
    Set(block, HelpZone::mi_Result, 7);
    {
        Procedure frame(RefOf(zone));
        AI_Flow_SwitchTrack(2, Function(KeyOf(470)));
    }
    AI_Wor_SetCurrentIndex(0);
    Frame(kFrame);
    EXPECT_EQ(Get(block, HelpZone::mi_WorldIndex), 9) << "its world's index";
    EXPECT_EQ(Get(block, HelpZone::mi_Result), 7) << "nothing else in another world";
    EXPECT_EQ(Int("mi_Chosen"), -1);
    EXPECT_EQ(track2(), Function(KeyOf(470)));
}

} // namespace hint_manager_test
