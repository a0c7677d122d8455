// The local texts and options: sections of keys and values read once at start-up from
// "tvm4pclocal.dat", and the table of input control names that the keyboard fills.
#pragma once

#include "platform/wintypes.h"

#include <cstdint>
#include <map>
#include <string>

inline constexpr const char* APP_LOCAL_SETTINGS_FILE = "tvm4pclocal.dat";

class PCLocalSettings
{
public:
    // The longest line the parser keeps; the rest of a longer line is dropped.
    static constexpr std::size_t kMaxLineLength = 2047;

    PCLocalSettings() = default;
    virtual ~PCLocalSettings() = default;
    PCLocalSettings(const PCLocalSettings&) = delete;
    PCLocalSettings& operator=(const PCLocalSettings&) = delete;

    // Reads "tvm4pclocal.dat" from the named-file archive (the loose file in the current folder when there
    // is no archive object), parses it and logs "Version: %s\n". False when the file or entry is missing.
    virtual bool Load();
    // Parses one line: a comment, a section header or a key line of the current section.
    virtual void ProcessLine(const char* line);
    // The stored value, or " " when the section or key does not exist.
    virtual const char* Get(const char* section, const char* key) const;
    // Get converted from Windows-1252 (at most 511 characters) into a buffer that the next call overwrites.
    virtual const WCHAR* GetWide(const char* section, const char* key) const;
    virtual void Set(const char* section, const char* key, const char* value);
    // "General"/"Language": English 0, French 1, German 2, Spanish 3, Italian 4, Dutch 5; else 0.
    virtual int GetLanguage() const;
    // "General"/"Region": "EMEA" 0, "NA" 1; else 0.
    virtual int GetRegion() const;
    // "[name]" of an input control from section "Keys" (shortName set) or "KeysLong", key "IOD_%u_%u"
    // (game pads above device 2 share device 2's names); " " for device 255; cut to "[" + 12 + "..]".
    // The text lies in a buffer that the next call overwrites.
    virtual const char* GetKeyName(unsigned int device, unsigned int code, std::int16_t shortName) const;
    virtual const WCHAR* GetKeyNameWide(unsigned int device, unsigned int code, std::int16_t shortName) const;
    virtual void Clear();

private:
    using Section = std::map<std::string, std::string>;

    void ParseText(const char* text, std::size_t length);

    std::map<std::string, Section> m_sections;
    Section* m_current = nullptr;
};
