// The files of the test aids that environment variables turn on (object dump, object trace).
#pragma once

#include <string>

// The file the variable names; empty when it is unset or too long.
std::string ENG_TestAidPath(const char* variable);
// Appends the text to the file, creating it; a file that cannot be opened is left alone.
void ENG_AppendToFile(const std::string& path, const std::string& text);
