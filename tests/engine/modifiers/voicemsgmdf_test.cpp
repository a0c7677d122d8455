// The voice-message modifier: what its block files with the voice-message manager in each sound state,
// the copy's own array and a count the block cannot hold.
#include "engine/modifiers/voicemsgmdf.h"

#include "Extern/Kelm/private/engine/common/src/project/sndbinary.h"
#include "engine/modifiers/modifier.h"
#include "engine/world/gameobject.h"
#include "engine/world/voicemessages.h"
#include "platform/addr32.h"
#include "tests/engine/modifiers/modifier_fixture.h"
#include "tests/support/sound_glue_double/sound_glue_double.h"
#include "tools/archive/modifierblocks.h"

#include "Extern/Base/common/src/base/memory/allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace voicemsgmdf_test
{
class VoiceMessageModifier : public ModifierFixture
{
protected:
    void SetUp() override { ModifierFixture::SetUp(); }
    void TearDown() override
    {
        // The manager's copies go with it, before the fixture checks the allocator.
        SNDG_FreeVoiceMessages();
        ModifierFixture::TearDown();
        SNDG_SoundOn = 0;
        SNDG_SilentMode = 0;
        SNDG_EditorIdMode = 0;
    }

    static std::vector<std::uint8_t> Block(std::int32_t id, const std::vector<std::uint32_t>& editorIds)
    {
        tvm_tools::VoiceBlock b;
        b.id = static_cast<std::uint32_t>(id);
        b.editorIds = editorIds;
        return tvm_tools::WriteVoiceBlock(b, {});
    }

    static const MDF_VoiceMessagesData& Data(const MDF_Modifier* modifier)
    {
        return *static_cast<const MDF_VoiceMessagesData*>(modifier->data);
    }

    // Two loaded sound events, by their handles.
};

// Sound on and resolving: the ids become handles (0xFFFFFFFF becomes 0) and the message is filed with
// flag 1; sound off, silenced or in editor-id mode keep the ids as read, and only an active sound files.
TEST_F(VoiceMessageModifier, TheSoundStateDecidesWhatIsReadAndFiled)
{
    struct Row
    {
        std::uint8_t soundOn, silent;
        std::int32_t editorMode;
        bool resolved, filed;
    };
    const Row rows[] = {
        {1, 0, 0, true, true},
        {1, 0, 1, false, true},
        {0, 0, 0, false, false},
        {1, 1, 0, false, false},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(testing::Message() << int{row.soundOn} << int{row.silent} << row.editorMode);
        SNDG_SoundOn = row.soundOn;
        SNDG_SilentMode = row.silent;
        SNDG_EditorIdMode = row.editorMode;
        VoiceMessageManager* manager = SNDG_CreateVoiceMessages();
        ASSERT_NE(manager, nullptr);

        MDF_Modifier* modifier = LoadOne(MDF_TYPE_VOICE_MESSAGES, Block(42, {11, 0xFFFFFFFF, 12}));
        ASSERT_NE(modifier, nullptr);
        EXPECT_EQ(LoadedBytes(), 24);
        const MDF_VoiceMessagesData& data = Data(modifier);
        EXPECT_EQ(data.id, 42);
        ASSERT_EQ(data.count, 3u);
        const std::vector<std::uint32_t> expected =
            // Resolved without a loaded project: no event answers an id.
            row.resolved ? std::vector<std::uint32_t>{0, 0, 0} : std::vector<std::uint32_t>{11, 0xFFFFFFFF, 12};
        EXPECT_EQ(std::vector<std::uint32_t>(data.array, data.array + 3), expected);

        ASSERT_EQ(manager->messageCount, row.filed ? 1 : 0);
        if (row.filed)
        {
            const VoiceMessage& message = manager->messages[0];
            EXPECT_EQ(message.object, m_object);
            EXPECT_EQ(message.id, 42);
            EXPECT_EQ(message.flag, row.resolved ? 1 : 0);
            ASSERT_EQ(message.objectCount, 3);
            EXPECT_EQ(std::vector<std::uint32_t>(message.objects, message.objects + 3), expected);
        }
        MDF_DestroyChain(m_object->extended->modifiers);
        m_object->extended->modifiers = nullptr;
        EXPECT_EQ(manager->messageCount, 0);
        SNDG_FreeVoiceMessages();
    }
}

// A destroy while sound is off takes back nothing: a message filed under the same id stays.
TEST_F(VoiceMessageModifier, ADestroyWithSoundOffRemovesNothing)
{
    SNDG_SoundOn = 1;
    VoiceMessageManager* manager = SNDG_CreateVoiceMessages();
    manager->Add(nullptr, 7, 0, nullptr, 0);
    SNDG_SoundOn = 0;
    MDF_Modifier* modifier = LoadOne(MDF_TYPE_VOICE_MESSAGES, Block(7, {11}));
    ASSERT_NE(modifier, nullptr);
    MDF_DestroyChain(modifier);
    m_object->extended->modifiers = nullptr;
    EXPECT_EQ(manager->messageCount, 1);
}

// A template copy keeps the id and entries in an array of its own, and an empty template gives none.
TEST_F(VoiceMessageModifier, ACopyHasItsOwnArray)
{
    MDF_Modifier* modifier = LoadOne(MDF_TYPE_VOICE_MESSAGES, Block(3, {5, 6}));
    ASSERT_NE(modifier, nullptr);
    MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_VOICE_MESSAGES, modifier->data);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Data(copy).id, 3);
    ASSERT_EQ(Data(copy).count, 2u);
    EXPECT_NE(Data(copy).array, Data(modifier).array);
    EXPECT_EQ(Data(copy).array[1], 6u);
    MDF_DestroyChain(copy);

    MDF_Modifier* empty = MDF_CreateModifier(m_object, MDF_TYPE_VOICE_MESSAGES, nullptr);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(Data(empty).count, 0u);
    EXPECT_EQ(Data(empty).array, nullptr);
    MDF_DestroyChain(empty);
}

// Only the record that filed the message takes it back: a copy's destroy leaves its template's message,
// and the template's own destroy removes it.
TEST_F(VoiceMessageModifier, OnlyTheRecordThatFiledTheMessageRemovesIt)
{
    SNDG_SoundOn = 1;
    VoiceMessageManager* manager = SNDG_CreateVoiceMessages();
    MDF_Modifier* modifier = LoadOne(MDF_TYPE_VOICE_MESSAGES, Block(9, {11}));
    ASSERT_NE(modifier, nullptr);
    ASSERT_EQ(manager->messageCount, 1);
    MDF_Modifier* copy = MDF_CreateModifier(m_object, MDF_TYPE_VOICE_MESSAGES, modifier->data);
    ASSERT_NE(copy, nullptr);
    MDF_DestroyChain(copy);
    EXPECT_EQ(manager->messageCount, 1);
    MDF_DestroyChain(m_object->extended->modifiers);
    m_object->extended->modifiers = nullptr;
    EXPECT_EQ(manager->messageCount, 0);
}

// A count the block cannot hold refuses the list before anything is allocated or filed; so does a cut
// anywhere in the block.
TEST_F(VoiceMessageModifier, CountsAndCutsTheBlockCannotHoldRefuseTheList)
{
    SNDG_SoundOn = 1;
    VoiceMessageManager* manager = SNDG_CreateVoiceMessages();
    tvm_tools::VoiceBlock lying;
    lying.id = 1;
    lying.editorIds = {11};
    lying.count = 0x40000000;
    EXPECT_EQ(LoadOne(MDF_TYPE_VOICE_MESSAGES, tvm_tools::WriteVoiceBlock(lying, {})), nullptr);
    const std::vector<std::uint8_t> whole = Block(1, {11, 12});
    for (std::size_t size = 0; size < whole.size(); ++size)
    {
        SCOPED_TRACE(size);
        EXPECT_EQ(LoadOne(MDF_TYPE_VOICE_MESSAGES, std::vector<std::uint8_t>(whole.begin(), whole.begin() + size)),
                  nullptr);
    }
    EXPECT_EQ(manager->messageCount, 0);
}

} // namespace voicemsgmdf_test
