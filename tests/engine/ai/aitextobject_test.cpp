// The text-object natives on an object that shows a text visual, and on one without.
#include "engine/ai/natives/aitextobject.h"

#include "engine/ai/aiinterp.h"
#include "engine/ai/aistack.h"
#include "engine/display/textvisual.h"
#include "platform/addr32.h"
#include "tests/support/ai_fixture.h"
#include "tests/support/text_rig.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace
{
class TextNativeTest : public AiTest
{
protected:
    int Call(std::uint32_t id, const std::vector<Arg>& args, OBJ_GameObject* object = nullptr)
    {
        return CallOn(object ? object : &rig.object, id, args);
    }

    TextRig rig;
};

TEST_F(TextNativeTest, StringsNumbersAndLetters)
{
    Call(8350, {0, "ab9Z\xE9q"});
    Call(8387, {0, 0, -1});
    EXPECT_EQ(TextOf(rig.text, 0), "AB9Z\xE9Q") << "only a to z change";
    EXPECT_EQ(Call(8357, {0}), 6);
    EXPECT_EQ(Call(8381, {0, 1}), 'B');
    Call(8374, {1, 3.14159f, 2});
    EXPECT_EQ(TextOf(rig.text, 1), "3.14");
    Call(8374, {1, 1.5f, 12});
    EXPECT_EQ(TextOf(rig.text, 1), "1.500000000");
    Call(8355, {1, 1, "xy"});
    EXPECT_EQ(TextOf(rig.text, 1), "1xy.500000000");
    Call(8397, {1, 0, -7});
    EXPECT_EQ(TextOf(rig.text, 1).substr(0, 3), "-71");
    Call(8353, {1, 2, 100});
    EXPECT_EQ(TextOf(rig.text, 1), "-7");
    Call(8352, {0, 0, 2, 0x11223344});
    EXPECT_EQ(Call(8388, {0, 1}), 0x11223344);
    Call(8386, {0, 0, 1, 0x80});
    EXPECT_EQ(static_cast<std::uint32_t>(Call(8388, {0, 0})), 0x80223344u);
    Call(8384, {0, 0, 1, 5});
    EXPECT_EQ(Call(8385, {0, 0}), 5);
    Call(8367, {0, 0x104});
    EXPECT_EQ(Call(8368, {0}), 0x104);
    Call(8365, {0, MATH_Vector{0.25f, 0.5f, 1.0f}});
    EXPECT_EQ(rig.text->strings[0].position.y, 0.5f);
    Call(8396, {});
    EXPECT_EQ(Call(8357, {0}), 0);
}

TEST_F(TextNativeTest, WithoutATextVisualGettersGiveTheirDefaults)
{
    OBJ_GameObject plain{};
    EXPECT_EQ(Call(8357, {0}, &plain), -1);
    EXPECT_EQ(Call(8368, {0}, &plain), 0);
    EXPECT_EQ(Call(8379, {0, 0, -1}, &plain), 0);
    EXPECT_EQ(Call(8364, {0, -1}, &plain), -1);
    EXPECT_EQ(Call(8390, {1, 0, 0, -1}, &plain), -1);
    Call(8350, {0, "x"}, &plain);
    EXPECT_EQ(Call(8357, {64}), -1);
}

TEST_F(TextNativeTest, GlobalSlotsActOnNoObject)
{
    // Script strings lie below 4 GB: static storage.
    static const char longText[] = "qqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqqq";
    Call(8394, {longText, 2});
    EXPECT_EQ(DISP_TextSlot_Length(2), 31);
    Call(8394, {"zz", 8});
    for (int slot = 0; slot < 8; ++slot)
    {
        EXPECT_STRNE(DISP_TextSlot_Get(slot), "zz");
    }
    Call(8395, {0x102, 0, 'A'});
    EXPECT_EQ(DISP_TextSlot_Get(2)[0], 'A') << "slot and index are taken modulo 256";
    Call(8350, {0, "<\\d2>"});
    EXPECT_EQ(TextOf(rig.text, 0).size(), 33u);
}

TEST_F(TextNativeTest, EffectsAndCounts)
{
    Call(8350, {0, "a\nb\nc"});
    EXPECT_EQ(Call(8379, {0, 0, -1}), 3);
    EXPECT_EQ(Call(8364, {0, -1}), 1);
    const int key = Call(8390, {4, 0, 0, -1});
    EXPECT_GE(key, 0);
    Call(8393, {key, 450, 2.0f});
    Call(8392, {key, 400, 0x7F});
    EXPECT_EQ(rig.text->effects[0].p[0], 0x40000000u);
    EXPECT_EQ(rig.text->effects[0].p[2], 0x7Fu);
    Call(8391, {-1});
    EXPECT_EQ(rig.text->effectCount, 0);
    Call(8452, {});
    EXPECT_GE(DISP_TextObjects_Count(), 1);
    DISP_TextObjects_Clear();
}
} // namespace
