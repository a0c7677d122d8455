// stand-in: see textvisual.h.
#include "engine/display/textvisual.h"

#include <cstdio>
#include <map>
#include <memory>

namespace
{
std::map<const OBJ_GameObject*, std::unique_ptr<DISP_TextVisual>> g_visuals;

DISP_TextString* StringOf(DISP_TextVisual* visual, int string)
{
    if (!visual || string < 0 || static_cast<std::size_t>(string) >= visual->strings.size())
    {
        return nullptr;
    }
    return &visual->strings[static_cast<std::size_t>(string)];
}

void Note(DISP_TextVisual* visual, const char* format, double a, double b, double c, double d)
{
    char line[160];
    std::snprintf(line, sizeof line, format, a, b, c, d);
    visual->journal.emplace_back(line);
}
} // namespace

DISP_TextVisual* DISP_ObjGetTextVisual(const OBJ_GameObject* object)
{
    const auto found = g_visuals.find(object);
    return found == g_visuals.end() ? nullptr : found->second.get();
}

DISP_TextVisual* DISP_Text_Attach(const OBJ_GameObject* object, int strings)
{
    if (strings <= 0)
    {
        g_visuals.erase(object);
        return nullptr;
    }
    auto visual = std::make_unique<DISP_TextVisual>();
    visual->strings.resize(static_cast<std::size_t>(strings));
    DISP_TextVisual* result = visual.get();
    g_visuals[object] = std::move(visual);
    return result;
}

void DISP_Text_SetString(const OBJ_GameObject* object, int string, const char* text)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    if (DISP_TextString* entry = StringOf(visual, string))
    {
        entry->text = text ? text : "";
        visual->journal.push_back("string " + std::to_string(string) + " \"" + entry->text + "\"");
    }
}

void DISP_Text_SetLetterPos(DISP_TextVisual* visual, int string, const float* position)
{
    if (DISP_TextString* entry = StringOf(visual, string))
    {
        for (int i = 0; i < 3; ++i)
        {
            entry->position[i] = position[i];
        }
        Note(visual, "pos %g %g %g %g", string, position[0], position[1], position[2]);
    }
}

int DISP_Text_GetFirstLetter(const DISP_TextVisual* visual, int string)
{
    const DISP_TextString* entry = StringOf(const_cast<DISP_TextVisual*>(visual), string);
    return entry && !entry->text.empty() ? 0 : -1;
}

int DISP_Text_GetLastLetter(const DISP_TextVisual* visual, int string)
{
    const DISP_TextString* entry = StringOf(const_cast<DISP_TextVisual*>(visual), string);
    return entry ? static_cast<int>(entry->text.size()) - 1 : -1;
}

void DISP_Text_SetLettersValue(DISP_TextVisual* visual, int string, int first, int last, std::uint32_t value)
{
    if (DISP_TextString* entry = StringOf(visual, string))
    {
        entry->colour = value;
        char line[80];
        std::snprintf(line, sizeof line, "colour %d %d %d %08X", string, first, last, value);
        visual->journal.emplace_back(line);
    }
}

void DISP_Text_SetLettersAttr(DISP_TextVisual* visual, int string, int first, int last, std::uint32_t value)
{
    if (DISP_TextString* entry = StringOf(visual, string))
    {
        entry->attribute = value;
        Note(visual, "attr %g %g %g %g", string, first, last, value);
    }
}

void DISP_Text_SetLettersSize(const OBJ_GameObject* object, int string, int first, int last, const float* size)
{
    DISP_TextVisual* visual = DISP_ObjGetTextVisual(object);
    if (DISP_TextString* entry = StringOf(visual, string))
    {
        for (int i = 0; i < 3; ++i)
        {
            entry->size[i] = size[i];
        }
        Note(visual, "size %g %g %g %g", string, size[0], size[1], size[2]);
    }
}

void DISP_Text_SetStringValue(DISP_TextVisual* visual, int string, std::uint32_t value)
{
    if (DISP_TextString* entry = StringOf(visual, string))
    {
        entry->flags = value;
        char line[48];
        std::snprintf(line, sizeof line, "flags %d %04X", string, value);
        visual->journal.emplace_back(line);
    }
}

std::uint32_t DISP_Text_GetStringValue(const DISP_TextVisual* visual, int string)
{
    const DISP_TextString* entry = StringOf(const_cast<DISP_TextVisual*>(visual), string);
    return entry ? entry->flags : 0;
}

bool DISP_Text_GetScreenBox(const DISP_TextVisual* visual, int string, float* box)
{
    const DISP_TextString* entry = StringOf(const_cast<DISP_TextVisual*>(visual), string);
    if (!entry || entry->text.empty())
    {
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        box[i] = entry->screenBox[i];
    }
    return true;
}
