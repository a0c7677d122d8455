// stand-in: the application's error code (the process's exit code once the game ends); writing a
// non-zero code to "TVMError.DAT" is not built yet.
#pragma once

int APP_GetErrorCode();
void APP_SetErrorCode(int code);
