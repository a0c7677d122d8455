/*
 * Carries the state of the menu texts into the engine's text visuals and effects. An element holds
 * the blend, alpha and visibility that its strings share; a change to blend or alpha goes through
 * Refresh, which has each string apply itself and then updates the background effects. The text
 * itself is sent only when the caller says it has changed.
 */
#include "menu/scriptmenutext.h"

#include "engine/display/textlayout.h"
#include "engine/display/textvisual.h"
#include "engine/gfx/effect.h"
#include "engine/gfx/effectparams.h"
#include "engine/world/world.h"

namespace
{
constexpr std::uint16_t kHidden = 0x400;
constexpr std::uint16_t kUnblended = 0x800;
constexpr int kPanelKind = 23;
constexpr int kGlowKind = 24;
constexpr std::int32_t kPanelAlpha = 23005;
constexpr std::int32_t kGlowAlpha = 24001;
} // namespace

ScriptMenuString::ScriptMenuString(OBJ_GameObject* owner, const ScriptMenuStringFields& fields)
    : m_owner(owner), m_fields(fields)
{
}

void ScriptMenuString::SetPosition(const float* position)
{
    for (int i = 0; i < 3; ++i)
    {
        m_fields.position[i] = position[i];
    }
}

// Blends 0 and 255 return A and B exactly; between them each channel is mixed and truncated, so 0
// and 200 at blend 128 give 100. The alpha product is shifted by 8 rather than divided by 255: a
// top byte of 255 at element alpha 255 becomes 254.
std::uint32_t ScriptMenuString::Colour(std::uint32_t a, std::uint32_t b, std::uint8_t blend, std::uint8_t alpha)
{
    std::uint32_t colour = a;
    if (blend == 255)
    {
        colour = b;
    }
    else if (blend != 0)
    {
        const float f = blend / 255.0f;
        colour = 0;
        for (int shift = 0; shift < 32; shift += 8)
        {
            const float ca = static_cast<float>((a >> shift) & 0xFF);
            const float cb = static_cast<float>((b >> shift) & 0xFF);
            colour |= static_cast<std::uint32_t>(ca * (1.0f - f) + cb * f) << shift;
        }
    }
    const std::uint32_t scaled = ((colour >> 24) * alpha) >> 8;
    return (colour & 0x00FFFFFFu) | scaled << 24;
}

void ScriptMenuString::Apply(const ScriptMenuText& element, bool textChanged) const
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(m_owner);
    if (!visual)
    {
        return;
    }
    const int number = m_fields.stringNumber;
    // Has to come before the letter range is read below, so that first and count belong to the new
    // text.
    if (textChanged)
    {
        DISP_Text_SetString(m_owner, number, GetText());
    }
    const std::uint32_t colour = Colour(m_fields.colourA, m_fields.colourB, element.Blend(), element.Alpha());
    MATH_Vector position{m_fields.position[0], m_fields.position[1], m_fields.position[2]};
    // The offset is added for drawing only; the position in the fields stays as the script gave
    // it.
    if (const float* offset = GetOffset())
    {
        position = {position.x + offset[0], position.y + offset[1], position.z + offset[2]};
    }
    DISP_Text_SetLetterPos(visual, number, &position);
    const int first = DISP_Text_GetFirstLetter(visual, number);
    const int count = DISP_Text_GetLastLetter(visual, number) - first + 1;
    DISP_Text_SetLettersValue(visual, number, first, count, colour);
    // An attribute of -1 leaves the letters' attributes alone.
    if (m_fields.attribute != -1)
    {
        DISP_Text_SetLettersAttr(visual, number, first, count, static_cast<std::uint32_t>(m_fields.attribute), -1);
    }
    const MATH_Vector size{m_fields.size[0], m_fields.size[1], m_fields.size[2]};
    DISP_Text_SetLettersSize(m_owner, number, first, count, &size);
    std::uint16_t flags = m_fields.flags;
    flags = element.Visible() ? flags & ~kHidden : flags | kHidden;
    // The bit is cleared in the local copy only, so it comes back from the fields once the blend
    // returns to 0.
    if (element.Blend() != 0)
    {
        flags &= ~kUnblended;
    }
    DISP_Text_SetStringValue(visual, number, flags);
}

ScriptMenuBankString::ScriptMenuBankString(OBJ_GameObject* owner, const ScriptMenuStringFields& fields, AI_TextRef text)
    : ScriptMenuString(owner, fields), m_text(text)
{
}

// A key of 0xFFFFFFFF stands for no text and skips the bank lookup.
const char* ScriptMenuBankString::GetText() const
{
    return m_text.key == 0xFFFFFFFFu ? nullptr : AI_Txt_GetString(m_text);
}

ScriptMenuOwnString::ScriptMenuOwnString(OBJ_GameObject* owner, const ScriptMenuStringFields& fields, const char* text)
    : ScriptMenuString(owner, fields), m_text(text ? text : "")
{
}

// Shifts add up: moves of 0.02 and 0.03 leave an offset of 0.05. SetPosition does not reset it.
void ScriptMenuOwnString::MoveBy(const float* vector)
{
    for (int i = 0; i < 3; ++i)
    {
        m_offset[i] += vector[i];
    }
}

void ScriptMenuText::AddOwnString(OBJ_GameObject* owner, const char* text, const ScriptMenuStringFields& fields)
{
    m_strings.push_back(std::make_unique<ScriptMenuOwnString>(owner, fields, text));
    Refresh(true);
}

void ScriptMenuText::AddBankString(OBJ_GameObject* owner, AI_TextRef text, const ScriptMenuStringFields& fields)
{
    m_strings.push_back(std::make_unique<ScriptMenuBankString>(owner, fields, text));
    Refresh(true);
}

// The element keeps ownership. The pointer stays valid when more strings are added, because the
// vector holds pointers and not the strings themselves.
ScriptMenuString* ScriptMenuText::GetString(int index) const
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_strings.size())
    {
        return nullptr;
    }
    return m_strings[static_cast<std::size_t>(index)].get();
}

void ScriptMenuText::Refresh(bool textChanged)
{
    if (!m_visible)
    {
        return;
    }
    for (const auto& string : m_strings)
    {
        string->Apply(*this, textChanged);
    }
    for (const std::uint16_t id : m_effects)
    {
        GFX_EffectList* list = GFX_ListForId(WOR_CurrentWorld, id);
        const GFX_Effect* effect = list ? GFX_FindEffectInList(list, id) : nullptr;
        if (!effect)
        {
            // An id whose effect is not found is passed over, and the remaining effects are still
            // updated.
            continue;
        }
        // Just these two kinds have an alpha parameter here, scaled to 0..1; the shown flag below
        // is set for every kind found.
        if (effect->kind == kPanelKind || effect->kind == kGlowKind)
        {
            GFX_SetEffectFloatParam(list, id, effect->kind == kPanelKind ? kPanelAlpha : kGlowAlpha, m_alpha / 255.0f);
        }
        GFX_SetEffectFlag(list, id, 0, m_visible);
    }
}

void ScriptMenuText::Focus()
{
    m_focused = 1;
    m_blend = 255;
    Refresh(false);
}

void ScriptMenuText::Unfocus()
{
    m_focused = 0;
    m_blend = 0;
    Refresh(false);
}

// Leaves m_focused alone, so a colour between the two can be shown without changing which element
// counts as focused.
void ScriptMenuText::SetBlend(std::uint8_t blend)
{
    m_blend = blend;
    Refresh(false);
}

void ScriptMenuText::SetAlpha(std::uint8_t alpha)
{
    m_alpha = alpha;
    Refresh(false);
}

// A bank string ignores SetText and is applied with its own text again. The other strings and the
// effects are not touched.
void ScriptMenuText::SetLastText(const char* text)
{
    if (m_strings.empty())
    {
        return;
    }
    m_strings.back()->SetText(text);
    m_strings.back()->Apply(*this, true);
}

// An own string is drawn at this position plus the offset it has gathered through MoveBy.
void ScriptMenuText::SetLastPosition(float x, float y)
{
    if (m_strings.empty())
    {
        return;
    }
    ScriptMenuString& last = *m_strings.back();
    const float position[3] = {x, y, last.Fields().position[2]};
    last.SetPosition(position);
    last.Apply(*this, false);
}
