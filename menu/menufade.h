// stand-in: the menu framework's page fade and font references are not built yet: the fade level is a
// stored value and the font refresh is only counted.
#pragma once

// The menu fade level, 0 to 1; the video layer and the subtitles set it directly.
void MENU_SetFadeLevel(float level);
float MENU_GetFadeLevel();
// Refreshes the menu system's font references (before subtitles start).
void MENU_RefreshFontReferences();
// Test control: refreshes since the start.
int MENU_FontRefreshCount();
