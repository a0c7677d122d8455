// The text elements of the script menus: strings of a game object's text visual, drawn in a colour between
// a normal and a focused one, with an element-wide alpha, and the effects that form their background.
#pragma once

#include "engine/ai/natives/aitext.h"
#include "menu/scriptmenuelement.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class ScriptMenuText;

// The fields a script gives a string when it adds it; position and size are copied at once.
struct ScriptMenuStringFields
{
    std::int32_t stringNumber = 0;
    std::int32_t attribute = -1;
    std::uint16_t flags = 0;
    std::uint32_t colourA = 0;
    std::uint32_t colourB = 0;
    float position[3] = {0.0f, 0.0f, 0.0f};
    float size[3] = {0.0f, 0.0f, 0.0f};
};

class ScriptMenuString
{
public:
    ScriptMenuString(OBJ_GameObject* owner, const ScriptMenuStringFields& fields);
    virtual ~ScriptMenuString() = default;
    // Null for no text.
    virtual const char* GetText() const = 0;
    // Own-text strings only.
    virtual void SetText(const char* text) {}
    // 1 for a bank text, 0 for an own text.
    virtual int Kind() const = 0;
    virtual const float* GetOffset() const { return nullptr; }
    virtual void MoveBy(const float* vector) {}
    void SetColourA(std::uint32_t colour) { m_fields.colourA = colour; }
    void SetPosition(const float* position);

    // Writes the string into the owner's text visual as the element shows it.
    void Apply(const ScriptMenuText& element, bool textChanged) const;
    // The colour between A and B at the blend, its alpha scaled by the element alpha.
    static std::uint32_t Colour(std::uint32_t a, std::uint32_t b, std::uint8_t blend, std::uint8_t alpha);
    const ScriptMenuStringFields& Fields() const { return m_fields; }
    OBJ_GameObject* Owner() const { return m_owner; }

private:
    OBJ_GameObject* m_owner;
    ScriptMenuStringFields m_fields;
};

class ScriptMenuBankString final : public ScriptMenuString
{
public:
    ScriptMenuBankString(OBJ_GameObject* owner, const ScriptMenuStringFields& fields, AI_TextRef text);
    const char* GetText() const override;
    int Kind() const override { return 1; }

private:
    AI_TextRef m_text;
};

class ScriptMenuOwnString final : public ScriptMenuString
{
public:
    ScriptMenuOwnString(OBJ_GameObject* owner, const ScriptMenuStringFields& fields, const char* text);
    const char* GetText() const override { return m_text.c_str(); }
    // The buffer grows with the text.
    void SetText(const char* text) override { m_text = text ? text : ""; }
    int Kind() const override { return 0; }
    const float* GetOffset() const override { return m_offset; }
    void MoveBy(const float* vector) override;

private:
    std::string m_text;
    float m_offset[3] = {0.0f, 0.0f, 0.0f};
};

class ScriptMenuText final : public ScriptMenuElement
{
public:
    using ScriptMenuElement::ScriptMenuElement;

    // The string lives in the text visual of its owner. Both apply every string afterwards.
    void AddOwnString(OBJ_GameObject* owner, const char* text, const ScriptMenuStringFields& fields);
    void AddBankString(OBJ_GameObject* owner, AI_TextRef text, const ScriptMenuStringFields& fields);
    void AddEffect(std::uint16_t id) { m_effects.push_back(id); }
    // Null past the end.
    ScriptMenuString* GetString(int index) const;
    int StringCount() const { return static_cast<int>(m_strings.size()); }
    std::uint16_t FirstEffect() const { return m_effects.empty() ? 0 : m_effects.front(); }

    // Applies every string and sets the effects' alpha and shown flag; nothing while not visible.
    void Refresh(bool textChanged);
    void Focus();
    void Unfocus();
    void SetBlend(std::uint8_t blend);
    void SetAlpha(std::uint8_t alpha);
    // Gives the last string the text (own kind) and applies it.
    void SetLastText(const char* text);
    // Moves the last string to the 2D position (its depth kept) and applies it.
    void SetLastPosition(float x, float y);

    bool Visible() const { return m_visible != 0; }
    bool Focused() const { return m_focused != 0; }
    std::uint8_t Blend() const { return m_blend; }
    std::uint8_t Alpha() const { return m_alpha; }

private:
    std::vector<std::unique_ptr<ScriptMenuString>> m_strings;
    std::vector<std::uint16_t> m_effects;
    std::int32_t m_visible = 1;
    std::int32_t m_focused = 0;
    std::uint8_t m_blend = 0;
    std::uint8_t m_alpha = 255;
};
