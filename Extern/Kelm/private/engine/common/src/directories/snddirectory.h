// stand-in: the data directories are not built yet; the soft directory (the data folder given at the
// library's start) is only stored.
#pragma once

extern "C"
{
void SND_fn_vSetSoftDirectory(const char* path);
const char* SND_fn_szGetSoftDirectory();
}
