// stand-in: the post-processing manager and its effects are not built yet. The renderer option set only
// keeps each option's on/off bit and its numbered parameters (ten per option); reads of an unknown id or
// parameter give 0 and writes to them do nothing.
#pragma once

void DISP_SetRenderOption(int id, int on);
int DISP_IsRenderOptionOn(int id);
void DISP_SetRenderOptionParam(int id, int parameter, float value);
float DISP_GetRenderOptionParam(int id, int parameter);
