// Windows spellings of fixture paths: "C:" and backslashes, with the letters' case kept or changed, to
// check that the file layer finds mixed-case names on disk.
#pragma once

#include <filesystem>
#include <string>

enum class LetterCase
{
    Keep,
    Lower,
    Upper,
};

std::string WindowsPath(const std::filesystem::path& native, LetterCase letters = LetterCase::Keep);
