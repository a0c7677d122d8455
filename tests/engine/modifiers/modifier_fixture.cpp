/*
 * Gives a modifier test its own owner object and a clock that moves only when the test sets it.
 * LoadOneOn wraps a raw block in list framing, runs it through the list loader and compares the
 * list's last node before and after to find the new modifier. TearDown removes the object first
 * and checks the allocator balance last, so whatever the object's list still holds is freed before
 * the count.
 */
#include "tests/engine/modifiers/modifier_fixture.h"

#include "engine/ai/natives/aitime.h"
#include "engine/base/engclock.h"
#include "engine/base/fasttables.h"
#include "engine/display/partgensim.h"
#include "engine/display/smalltypes.h"
#include "engine/loading/readers.h"
#include "engine/world/engglobals.h"
#include "engine/world/gameobject.h"

void ModifierFixture::SetUp()
{
    MATH_Init();
    MDF_RegisterModifierTypes();
    m_object = OBJ_GameObject_Create(OBJ_ID_EXTENDED_DATA | OBJ_ID_BASE_DATA);
    SetClock(0.0f, 0.0f);
}

void ModifierFixture::TearDown()
{
    OBJ_GameObject_Remove(m_object, 0);
    SetClock(0.0f, 0.0f);
    // SetClock has just set this to 1, so the clearing has to come after it.
    ENG_LoopRunning = 0;
    EXPECT_TRUE(m_balance.AtStart());
}

MDF_Modifier* ModifierFixture::LoadOne(std::uint32_t type, const std::vector<std::uint8_t>& block, std::uint32_t flags)
{
    return LoadOneOn(m_object, type, block, flags);
}

MDF_Modifier* ModifierFixture::LoadOneOn(OBJ_GameObject* object, std::uint32_t type,
                                         const std::vector<std::uint8_t>& block, std::uint32_t flags)
{
    std::vector<std::uint8_t> bytes;
    for (std::uint32_t w : {type, flags})
    {
        for (int i = 0; i < 4; ++i)
        {
            // Low byte first: type 25 becomes 19 00 00 00.
            bytes.push_back(static_cast<std::uint8_t>(w >> (8 * i)));
        }
    }
    bytes.insert(bytes.end(), block.begin(), block.end());
    bytes.insert(bytes.end(), 4, 0xFF);
    LOA_Cursor cursor = LOA_MakeCursor(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    const auto last = [object]
    {
        MDF_Modifier* m = object->extended->modifiers;
        while (m && m->next)
        {
            m = m->next;
        }
        return m;
    };
    MDF_Modifier* before = last();
    m_loaded = MDF_LoadModifierList(&object->extended->modifiers, &cursor, 1, object);
    MDF_Modifier* after = last();
    // A record dropped by its mask loads without error but leaves the tail as it was, so it gives
    // null too.
    return m_loaded < 0 || after == before ? nullptr : after;
}

void ModifierFixture::SetClock(float frameTime, float gameTime)
{
    ENG_LoopRunning = 1;
    TIM_Clock.frameTime = frameTime;
    TIM_Clock.gameTimeSeconds = gameTime;
    AI_Time.pauseOffset = 0.0f;
}

void ModifierFixture::InitDisplayTypes()
{
    DISP_InitTypeTable();
    DISP_RegisterTypes();
    DISP_RegisterElementSetTypes();
    DISP_SetParticleServices({});
}
