// The application's error code: the process's exit code once the game ends.
#pragma once

int APP_GetErrorCode();
void APP_SetErrorCode(int code);
