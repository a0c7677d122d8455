/*
 * Gives a native path a drive prefix, backslashes and the wanted letter case.
 */
#include "tests/support/winpath.h"

#include <cctype>

std::string WindowsPath(const std::filesystem::path& native, LetterCase letters)
{
    std::string path = "C:" + native.string();
    // The drive letter goes through the loop too: "/tmp/Ab" in lower case becomes "c:\tmp\ab".
    for (char& c : path)
    {
        if (c == '/')
        {
            c = '\\';
        }
        else if (letters == LetterCase::Lower)
        {
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        else if (letters == LetterCase::Upper)
        {
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
    }
    return path;
}
