// The options file "KELM.INI" in the data folder, and the optional debugging library it can ask for.
#pragma once

#include <cstdint>

extern "C"
{
void SND_fn_vLoadOptionsSnd();
// True when the key holds something other than "None"; the buffer holds the text either way.
std::int32_t SND_fn_bGetOptions(const char* section, const char* key, char* buffer, std::uint32_t size);
std::int32_t SND_fn_vSetOptions(const char* section, const char* key, const char* text);
void* SND_fn_vGetHModuleDbg();
void SND_fn_vUnLoadDebugLibSnd();
}

// The options file's path, empty when the data folder left no room for it.
const char* SND_OptionsPath();
