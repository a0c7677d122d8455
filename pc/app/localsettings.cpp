/*
 * Parses sectioned text into a map of sections, each a map of keys to values, and answers look-ups
 * from it. Loading takes the whole text from the archive or the loose file, cuts it into lines and
 * stores them one by one, with the current section carried from line to line. The typed getters go
 * through the plain one, whose blank for a missing value matches no known name and so ends in
 * their default.
 */
#include "pc/app/localsettings.h"

#include "engine/loading/nfa.h"
#include "pc/app/log.h"
#include "pc/app/shell.h"
#include "platform/codepage.h"
#include "platform/crtfile.h"
#include "platform/pathmodel.h"

#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
constexpr std::size_t kWideCapacity = 512;

// Strips spaces only, so tabs stay. The result is a view into the caller's text and must not
// outlive it.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
    {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ')
    {
        text.remove_suffix(1);
    }
    return text;
}

const WCHAR* ToWide(const char* text, WCHAR (&buffer)[kWideCapacity])
{
    // Ends the text up front, so the buffer does not show the previous call's text if the
    // conversion writes nothing.
    buffer[0] = 0;
    PLAT_AnsiToWide(text, buffer, kWideCapacity);
    return buffer;
}

int IndexOfName(const char* value, std::initializer_list<const char*> names)
{
    int index = 0;
    for (const char* name : names)
    {
        if (PLAT_EqualNoCase(value, name))
        {
            return index;
        }
        ++index;
    }
    return -1;
}
// The whole entry of the archive, or false when the archive has none.
bool ReadArchiveEntry(NFA_Archive* archive, std::vector<char>& text)
{
    NFA_File* file = NFA_ReadFile(archive, APP_LOCAL_SETTINGS_FILE);
    if (!file)
    {
        return false;
    }
    text.assign(file->data, file->data + file->size);
    NFA_File_Delete(file);
    return true;
}

// The whole loose file, or false when it cannot be opened.
bool ReadLooseFile(std::vector<char>& text)
{
    CRT_FILE* file = crt_fopen(APP_LOCAL_SETTINGS_FILE, "rb");
    if (!file)
    {
        return false;
    }
    char chunk[4096];
    for (std::size_t got; (got = crt_fread(chunk, 1, sizeof chunk, file)) > 0;)
    {
        text.insert(text.end(), chunk, chunk + got);
    }
    crt_fclose(file);
    return true;
}
} // namespace

bool PCLocalSettings::Load()
{
    std::vector<char> text;
    NFA_Archive* archive = APP_GetNamedArchive();
    // With an archive object the loose file is not tried, even when the entry is missing.
    if (archive ? !ReadArchiveEntry(archive, text) : !ReadLooseFile(text))
    {
        return false;
    }
    // Keys ahead of the first section header are dropped, as no section is open. Sections already
    // stored are kept, so a second load adds to them or overwrites their values.
    m_current = nullptr;
    ParseText(text.data(), text.size());
    m_current = nullptr;
    APP_LogPrintf("Version: %s\n", Get("P_MainMenu", "Version"));
    return true;
}

void PCLocalSettings::ProcessLine(const char* line)
{
    const std::string_view text(line);
    if (text.empty() || text.front() == ';')
    {
        return;
    }
    const std::size_t open = text.find('[');
    const std::size_t close = text.rfind(']');
    // Brackets are looked for anywhere in the line and before the equals sign, so "a=[b]" opens
    // section "b" and stores no key. "[]" is no header.
    if (open != std::string_view::npos && close != std::string_view::npos && close > open + 1)
    {
        const std::string name(TrimBlanks(text.substr(open + 1, close - open - 1)));
        // Opens an existing section again or creates it. The pointer stays good while further
        // sections are added, because a map does not move its elements.
        m_current = &m_sections[name];
        return;
    }
    // The first equals sign splits the line: "Name = a=b" stores "a=b" under "Name".
    const std::size_t equals = text.find('=');
    if (!m_current || equals == std::string_view::npos || equals == 0)
    {
        return;
    }
    const std::string key(TrimBlanks(text.substr(0, equals)));
    if (key.empty())
    {
        return;
    }
    // An empty value reads as one blank.
    const std::string_view trimmed = TrimBlanks(text.substr(equals + 1));
    std::string value(trimmed.empty() ? std::string_view(" ") : trimmed);
    // The value is copied here, not moved, so it is still whole when an existing key has to take
    // it below. The last definition wins.
    auto [entry, added] = m_current->try_emplace(key, value);
    if (!added)
    {
        APP_LogPrintf("[Warning] PCLocalSettings::ProcessLine() - Key '%s' is already defined\n", key.c_str());
        entry->second = std::move(value);
    }
}

void PCLocalSettings::ParseText(const char* text, std::size_t length)
{
    std::string line;
    // Runs one step past the text, where a made-up terminator hands over a last line that has no
    // line end. A "\r\n" pair yields an extra empty line, which is ignored, and a zero byte inside
    // the text ends the parsing.
    for (std::size_t i = 0; i <= length; ++i)
    {
        const char c = i < length ? text[i] : '\0';
        if (c == '\n' || c == '\r' || c == '\0')
        {
            ProcessLine(line.c_str());
            line.clear();
            if (c == '\0')
            {
                return;
            }
        }
        else if (line.size() < kMaxLineLength)
        {
            line += c;
        }
    }
}

// The pointer leads into the stored value and holds only until that value is set again or the
// texts are cleared.
const char* PCLocalSettings::Get(const char* section, const char* key) const
{
    const auto found = m_sections.find(section);
    if (found == m_sections.end())
    {
        return " ";
    }
    const auto value = found->second.find(key);
    return value == found->second.end() ? " " : value->second.c_str();
}

const WCHAR* PCLocalSettings::GetWide(const char* section, const char* key) const
{
    static WCHAR buffer[kWideCapacity];
    return ToWide(Get(section, key), buffer);
}

void PCLocalSettings::Set(const char* section, const char* key, const char* value)
{
    m_sections[section][key] = value;
}

int PCLocalSettings::GetLanguage() const
{
    const int language =
        IndexOfName(Get("General", "Language"), {"English", "French", "German", "Spanish", "Italian", "Dutch"});
    return language < 0 ? 0 : language;
}

int PCLocalSettings::GetRegion() const
{
    return IndexOfName(Get("General", "Region"), {"EMEA", "NA"}) == 1 ? 1 : 0;
}

const char* PCLocalSettings::GetKeyName(unsigned int device, unsigned int code, std::int16_t shortName) const
{
    static char name[16];
    if (device == 255)
    {
        return " ";
    }
    char key[32];
    std::snprintf(key, sizeof key, "IOD_%u_%u", device < 3 ? device : 2u, code);
    const std::string full = std::string("[") + Get(shortName ? "Keys" : "KeysLong", key) + "]";
    // The buffer holds 15 characters. A 14-letter name makes 16 with its brackets, so its first 12
    // characters, the opening bracket among them, and "..]" are kept, which is exactly 15.
    if (full.size() > sizeof name - 1)
    {
        std::snprintf(name, sizeof name, "%.12s..]", full.c_str());
    }
    else
    {
        std::snprintf(name, sizeof name, "%s", full.c_str());
    }
    return name;
}

const WCHAR* PCLocalSettings::GetKeyNameWide(unsigned int device, unsigned int code, std::int16_t shortName) const
{
    static WCHAR buffer[kWideCapacity];
    return ToWide(GetKeyName(device, code, shortName), buffer);
}

void PCLocalSettings::Clear()
{
    m_sections.clear();
    // It pointed into the sections just removed.
    m_current = nullptr;
}
