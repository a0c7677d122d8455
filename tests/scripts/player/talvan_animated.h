// The player fixture's player animated with a test action kit, so that the actions the procedures set are
// played and read back, and the functions registered under keys at hand.
#pragma once

#include "engine/ai/natives/aiaction.h"
#include "scripts/kit/keycache.h"
#include "tests/scripts/player/talvan_actionkit.h"
#include "tests/scripts/player/talvan_fixture.h"

#include <memory>

class TalvanAnimatedTest : public TalvanTest
{
protected:
    TalvanAnimatedTest() { m_playerFlags = OBJ_ID_BASE_DATA | OBJ_ID_DYNAMIC | OBJ_ID_ANIMATED; }
    void SetUp() override
    {
        TalvanTest::SetUp();
        m_kit = std::make_unique<TestActionKit>(m_player);
        m_kit->EndAction();
    }
    void TearDown() override
    {
        m_kit.reset();
        TalvanTest::TearDown();
    }
    static AI_Function* Function(std::uint32_t key)
    {
        scripts::KeyCache<1> cache({{scripts::type::Function, key}});
        cache.Refresh();
        return cache.Function(0);
    }
    AI_Function* Track2() const { return m_instance->tracks[2].function; }
    std::int32_t Action() const { return AI_Act_GetAction(m_player) & 0xFFFF; }

    std::unique_ptr<TestActionKit> m_kit;
};
