// The renderer option set: 31 numbered screen effects (ids 0-30) that scripts, effects, modifiers and zones
// switch on and off and tune through numbered parameters. Ids outside 0-30 change nothing and read 0; each
// such call logs one line.
#pragma once

void DISP_SetRenderOption(int id, int on);
int DISP_IsRenderOptionOn(int id);
void DISP_SetRenderOptionParam(int id, int parameter, float value);
float DISP_GetRenderOptionParam(int id, int parameter);
void DISP_SetRenderOptionWithParam(int id, int on, int parameter, float value);
