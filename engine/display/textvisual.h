// stand-in: the text object (an object's text visual, graphic type 10) is not built yet. A text visual is
// a recording: the strings keep what their setters were given and every call adds a line to its journal.
// Tests attach one to an object; an object without one has no text visual.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct OBJ_GameObject;

struct DISP_TextString
{
    std::string text;
    float position[3] = {0.0f, 0.0f, 0.0f};
    std::uint32_t colour = 0;
    std::uint32_t attribute = 0;
    float size[3] = {0.0f, 0.0f, 0.0f};
    std::uint32_t flags = 0;
    // Normalised screen box {left, top, right, bottom} the layout measures.
    float screenBox[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

struct DISP_TextVisual
{
    std::vector<DISP_TextString> strings;
    std::vector<std::string> journal;
};

// The object's text visual; null when it has none.
DISP_TextVisual* DISP_ObjGetTextVisual(const OBJ_GameObject* object);
// Gives the object a text visual of that many strings (0: takes it away).
DISP_TextVisual* DISP_Text_Attach(const OBJ_GameObject* object, int strings);

// Every setter does nothing for a string number outside the visual.
void DISP_Text_SetString(const OBJ_GameObject* object, int string, const char* text);
void DISP_Text_SetLetterPos(DISP_TextVisual* visual, int string, const float* position);
// The letter range of a string: 0 and its length - 1 (-1 for an empty or missing string).
int DISP_Text_GetFirstLetter(const DISP_TextVisual* visual, int string);
int DISP_Text_GetLastLetter(const DISP_TextVisual* visual, int string);
void DISP_Text_SetLettersValue(DISP_TextVisual* visual, int string, int first, int last, std::uint32_t value);
void DISP_Text_SetLettersAttr(DISP_TextVisual* visual, int string, int first, int last, std::uint32_t value);
void DISP_Text_SetLettersSize(const OBJ_GameObject* object, int string, int first, int last, const float* size);
void DISP_Text_SetStringValue(DISP_TextVisual* visual, int string, std::uint32_t value);
std::uint32_t DISP_Text_GetStringValue(const DISP_TextVisual* visual, int string);
// The string's screen box, measured from its letters: false for a missing or empty string.
bool DISP_Text_GetScreenBox(const DISP_TextVisual* visual, int string, float* box);
