/*
 * Checks the registry calls against a text file named by TVM_REGISTRY_FILE. RegistryFile writes
 * the text and sets the variable for one scope, and ReadProfilesPath walks down to the product's
 * key, reads one value and closes what it opened. The tables vary the file's text and the buffer's
 * size, and the last test covers size queries, multi-level paths and closed handles. The variable
 * is shared by the process and changes from case to case, so lookups have to follow its current
 * setting.
 */
#include "platform/registry.h"

#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace registry_test
{
// One name for each level below HKEY_LOCAL_MACHINE, in the order they are opened.
const char* const kProductKeys[] = {"SOFTWARE", "Corvane", "Talvan of Meravo Shadow Beneath", "1.00.999"};

// Points the registry at a file (or at none) for the scope of a test.
class RegistryFile
{
public:
    explicit RegistryFile(const std::string& contents)
    {
        setenv("TVM_REGISTRY_FILE", m_dir.Write("registry", contents).c_str(), 1);
    }
    // The variable is cleared before m_dir is destroyed, since members go after the destructor's
    // body, so it does not outlive the directory it points into.
    ~RegistryFile() { unsetenv("TVM_REGISTRY_FILE"); }

private:
    TempDir m_dir;
};

// Opens the product's key one key at a time, as the game does, closing every key it opened; the value's
// result, and its text when found.
LONG ReadProfilesPath(std::string* text, DWORD capacity = 1024, DWORD* size = nullptr)
{
    // Holds just the handles opened here. The predefined HKEY_LOCAL_MACHINE is not among them and
    // is not closed.
    std::vector<HKEY> opened;
    HKEY key = HKEY_LOCAL_MACHINE;
    LONG result = ERROR_SUCCESS;
    for (const char* name : kProductKeys)
    {
        HKEY next = nullptr;
        result = RegOpenKeyExA(key, name, 0, KEY_READ, &next);
        if (result != ERROR_SUCCESS)
        {
            // A failed open must leave no handle behind. The keys opened before it are still
            // closed below.
            EXPECT_EQ(next, nullptr);
            break;
        }
        opened.push_back(next);
        key = next;
    }
    if (result == ERROR_SUCCESS)
    {
        // The fill shows whether a failed read wrote anything, and the extra byte gives buffer[0]
        // a place even for capacity 0.
        std::vector<BYTE> buffer(capacity + 1, 0xEE);
        DWORD type = 0;
        DWORD bytes = capacity;
        result = RegQueryValueExA(key, "Profiles_Path", nullptr, &type, buffer.data(), &bytes);
        // Passed on before the result is looked at, because a read that fails for lack of room
        // also reports the size it needs.
        if (size)
        {
            *size = bytes;
        }
        if (result == ERROR_SUCCESS)
        {
            EXPECT_EQ(type, REG_SZ);
            *text = reinterpret_cast<const char*>(buffer.data());
            // The size counts the terminator, so an empty value has size 1.
            EXPECT_EQ(bytes, text->size() + 1);
        }
        else
        {
            EXPECT_EQ(buffer[0], 0xEE) << "a failed read leaves the buffer alone";
        }
    }
    for (HKEY k : opened)
    {
        EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
    }
    return result;
}

TEST(Registry, ProfilesPathLookups)
{
    struct Case
    {
        const char* name;
        const char* file;
        LONG result;
        const char* text;
    };
    // Blanks before the name and before the equals sign are dropped, but those after it belong to
    // the value: "profiles_path = C:\Saves" gives a text that starts with a blank, and the first
    // case keeps its trailing one. The CR of a CR LF ending is not part of the value.
    const Case cases[] = {
        {"value found",
         "; the product\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow Beneath\\1.00.999]\n"
         "Profiles_Path=/home/player/My Profiles \n",
         ERROR_SUCCESS, "/home/player/My Profiles "},
        {"names without regard to case, CR LF lines",
         "[hkey_local_machine\\software\\CORVANE\\talvan of meravo shadow beneath\\1.00.999]\r\n"
         "  profiles_path = C:\\Saves\r\n",
         ERROR_SUCCESS, " C:\\Saves"},
        {"empty value",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow "
         "Beneath\\1.00.999]\nProfiles_Path=\n",
         ERROR_SUCCESS, ""},
        {"first definition wins",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow "
         "Beneath\\1.00.999]\nProfiles_Path=/a\n"
         "Profiles_Path=/b\n",
         ERROR_SUCCESS, "/a"},
        {"missing value",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow Beneath\\1.00.999]\nOther=1\n",
         ERROR_FILE_NOT_FOUND, ""},
        {"value of another key",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane]\nProfiles_Path=/x\n"
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow Beneath\\1.00.999]\n",
         ERROR_FILE_NOT_FOUND, ""},
        {"missing key",
         "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow Beneath\\1.00.998]\n"
         "Profiles_Path=/x\n",
         ERROR_FILE_NOT_FOUND, ""},
        {"value before any key", "Profiles_Path=/x\n", ERROR_FILE_NOT_FOUND, ""},
        {"empty file", "", ERROR_FILE_NOT_FOUND, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a registry remembered from the first file would fail the
        // later ones.
        RegistryFile file(c.file);
        std::string text;
        EXPECT_EQ(ReadProfilesPath(&text), c.result);
        // ReadProfilesPath writes the text only on success, so the failing cases expect it to stay
        // empty.
        EXPECT_EQ(text, c.text);
    }
}

TEST(Registry, AbsentFileIsAnEmptyRegistry)
{
    // Neither a file that is not there nor an empty setting gets an error of its own: the key is
    // simply not found.
    for (const char* path : {"/nonexistent/registry", ""})
    {
        setenv("TVM_REGISTRY_FILE", path, 1);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
        EXPECT_EQ(key, nullptr);
    }
    unsetenv("TVM_REGISTRY_FILE");
}

TEST(Registry, BufferTooSmallGivesTheNeededSize)
{
    RegistryFile file("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Corvane\\Talvan of Meravo Shadow Beneath\\1.00.999]\n"
                      "Profiles_Path=/profiles\n");
    struct Case
    {
        DWORD capacity;
        LONG result;
    };
    // "/profiles" has 9 characters and needs 10 bytes with its terminator. Capacity 9 would hold
    // the letters alone and is still refused, and each case reports 10.
    const Case cases[] = {{8, ERROR_MORE_DATA}, {9, ERROR_MORE_DATA}, {10, ERROR_SUCCESS}, {1024, ERROR_SUCCESS}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.capacity);
        std::string text;
        DWORD size = 0;
        EXPECT_EQ(ReadProfilesPath(&text, c.capacity, &size), c.result);
        EXPECT_EQ(size, 10u);
    }
}

TEST(Registry, SizeQueriesPathsAndHandles)
{
    RegistryFile file("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Maker\\Product]\nName=abc\n");
    HKEY key = nullptr;
    // One call may go down several levels, and the case of the names does not matter.
    ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\maker\\PRODUCT", 0, KEY_READ, &key), ERROR_SUCCESS);
    DWORD size = 0;
    // Without a data buffer the call only reports the size, here three letters and the terminator.
    // A buffer without a size is an error, as its room is unknown.
    EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(size, 4u);
    BYTE data[8];
    EXPECT_EQ(RegQueryValueExA(key, "name", nullptr, nullptr, data, nullptr), ERROR_INVALID_PARAMETER);

    HKEY same = nullptr;
    // An empty subkey name opens the same key again under a handle that has to be closed by
    // itself. The first handle is closed successfully afterwards.
    EXPECT_EQ(RegOpenKeyExA(key, "", 0, KEY_READ, &same), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(same), ERROR_SUCCESS);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // After the close the handle is dead, both for a second close and as the parent of another
    // open.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    HKEY child = nullptr;
    EXPECT_EQ(RegOpenKeyExA(key, "Sub", 0, KEY_READ, &child), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);
}

} // namespace registry_test
