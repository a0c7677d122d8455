// The text language: the build's edition, its languages and the current language (global numbering
// across editions: edition 1 has English 0, French 1, Spanish 2, Italian 3, German 4, Dutch 5).
#pragma once

inline constexpr int TXT_EDITION = 1;

// The same for any edition (3 languages from 6 for edition 0, 1 from 9 for edition 2, 6 from 0 otherwise).
int TXT_GetLanguageCountOf(int edition);
int TXT_GetEditionFirstLanguageOf(int edition);

int TXT_GetLanguageCount();
int TXT_GetEditionFirstLanguage();
int TXT_GetLanguage();
void TXT_SetLanguage(int language);
// The current language relative to the edition's first.
int TXT_GetEditionLanguage();
int TXT_ToGlobalLanguage(int editionLanguage);
// "ENGLISH", "FRENCH"... by the edition-relative number; the first name for a number outside the table.
const char* TXT_GetLanguageName();
