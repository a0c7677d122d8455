/*
 * Stores the current language by its global number and converts to and from the number within an
 * edition by the offset of the edition's first language.
 */
#include "pc/app/textlanguage.h"

#include <iterator>

namespace
{
int g_language = 0;
}

int TXT_GetLanguageCountOf(int edition)
{
    switch (edition)
    {
    case 0:
        return 3;
    case 1:
        return 6;
    default:
        return 1;
    }
}

int TXT_GetEditionFirstLanguageOf(int edition)
{
    switch (edition)
    {
    case 0:
        return 6;
    case 2:
        return 9;
    default:
        return 0;
    }
}

int TXT_GetLanguageCount()
{
    return TXT_GetLanguageCountOf(TXT_EDITION);
}

int TXT_GetEditionFirstLanguage()
{
    return TXT_GetEditionFirstLanguageOf(TXT_EDITION);
}

int TXT_GetLanguage()
{
    return g_language;
}

void TXT_SetLanguage(int language)
{
    g_language = language;
}

int TXT_GetEditionLanguage()
{
    // In edition 1 the offset is 0 and both numbers agree; with edition 0's offset of 6, global 7
    // would be 1.
    return g_language - TXT_GetEditionFirstLanguage();
}

int TXT_ToGlobalLanguage(int editionLanguage)
{
    return editionLanguage + TXT_GetEditionFirstLanguage();
}

const char* TXT_GetLanguageName()
{
    static const char* const kNames[] = {"ENGLISH", "FRENCH", "SPANISH", "ITALIAN", "GERMAN", "DUTCH"};
    const int index = TXT_GetEditionLanguage();
    // TXT_SetLanguage stores its value unchecked, so the index is tested before the table is read.
    return index >= 0 && index < static_cast<int>(std::size(kNames)) ? kNames[index] : kNames[0];
}
