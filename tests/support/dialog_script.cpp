/*
 * Prepares the dialog answers of this process and reads back the record file another one wrote.
 * DialogScript clears the dialog state at both ends of its scope, so scopes must not overlap. A
 * record line is split at its tabs first and unescaped afterwards, field by field.
 */
#include "tests/support/dialog_script.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace
{
std::string Unescape(const std::string& text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i)
    {
        // A backslash that ends the text has nothing to escape and is kept.
        if (text[i] != '\\' || i + 1 == text.size())
        {
            plain += text[i];
            continue;
        }
        switch (text[++i])
        {
        case 'n':
            plain += '\n';
            break;
        case 'r':
            plain += '\r';
            break;
        case 't':
            plain += '\t';
            break;
        default:
            // Any other escaped character stands for itself, so a doubled backslash becomes one.
            plain += text[i];
        }
    }
    return plain;
}
} // namespace

DialogScript::DialogScript(std::initializer_list<int> answers)
{
    PLAT_ClearDialogs();
    PLAT_CaptureDebugOutput(true);
    for (const int answer : answers)
    {
        PLAT_QueueDialogAnswer(answer);
    }
}

DialogScript::~DialogScript()
{
    PLAT_ClearDialogs();
    PLAT_CaptureDebugOutput(false);
}

std::string DialogAnswerList(std::initializer_list<int> answers)
{
    std::string list;
    for (const int answer : answers)
    {
        list += list.empty() ? "" : ",";
        list += PLAT_DialogAnswerName(answer);
    }
    return list;
}

std::vector<PLAT_DialogRecord> ReadDialogRecordFile(const std::filesystem::path& path)
{
    std::vector<PLAT_DialogRecord> records;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        std::vector<std::string> fields;
        std::size_t start = 0;
        for (std::size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start))
        {
            fields.push_back(line.substr(start, tab - start));
            start = tab + 1;
        }
        fields.push_back(line.substr(start));
        // Four fields mean exactly three tabs; a tab inside a text has to be written as \t. A bad
        // line fails the test, but the lines after it are still read.
        if (fields.size() != 4)
        {
            ADD_FAILURE() << "malformed dialog record: " << line;
            continue;
        }
        const UINT type = static_cast<UINT>(std::strtoul(fields[0].c_str(), nullptr, 16));
        records.push_back(
            {Unescape(fields[2]), Unescape(fields[3]), type, PLAT_DialogAnswerFromName(fields[1].c_str())});
    }
    return records;
}
