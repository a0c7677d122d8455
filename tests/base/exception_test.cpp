/*
 * Checks that exceptions keep bounded copies of their texts and a counted reference to the device
 * they concern, and that the text helpers stay within their buffers. The reference test hands a
 * device's ownership over to an exception, then throws, copies and assigns it, and looks at when
 * the device is destroyed.
 */
#include "Extern/Base/common/src/base/exception.h"
#include "Extern/Base/common/src/base/text.h"

#include <gtest/gtest.h>

#include <string>

namespace exception_test
{
// Reports its destruction through a flag of the test, which must outlive the device.
class CountedDevice : public cvn::RefCounted
{
public:
    explicit CountedDevice(bool* destroyed) : m_destroyed(destroyed) {}
    ~CountedDevice() override { *m_destroyed = true; }

private:
    bool* m_destroyed;
};

TEST(Exception, MessageIsCutAt4095Characters)
{
    const std::string longText(5000, 'm');
    const cvn::MemoryException e(longText.c_str());
    EXPECT_EQ(std::string(e.GetMessage()), longText.substr(0, 4095));
    EXPECT_STREQ(cvn::Exception(nullptr).GetMessage(), "");
}

TEST(Exception, FileExceptionAppendsTheVirtualPathWithinTheLimit)
{
    const cvn::FileNotFoundException e("File not found", "/disks/x.bf", "/data/x.bf", nullptr, 1, 2);
    EXPECT_STREQ(e.GetMessage(), "File not found - Virtual Path: /disks/x.bf");
    EXPECT_STREQ(e.GetNativePath(), "/data/x.bf");
    EXPECT_EQ(e.GetKind(), 1);
    EXPECT_EQ(e.GetOsError(), 2u);

    const std::string longMessage(4090, 'e');
    const std::string longPath(300, 'p');
    const cvn::FileException cut(longMessage.c_str(), longPath.c_str(), "", nullptr, 9, 0);
    // The message leaves 5 of the 4095 characters, so just " - Vi" of the suffix fits. The path is
    // also kept by itself, cut to 255.
    EXPECT_EQ(std::string(cut.GetMessage()), (longMessage + " - Virtual Path: " + longPath).substr(0, 4095));
    EXPECT_EQ(std::string(cut.GetVirtualPath()), longPath.substr(0, 255));
}

TEST(Exception, FileExceptionHoldsItsOwnDeviceReference)
{
    bool destroyed = false;
    auto* device = new CountedDevice(&destroyed);
    {
        cvn::FileExistsException original("File already exists", "/a", "/a", device, 0, 80);
        // Gives up the test's reference, so the exception alone keeps the device alive from here.
        device->Release();
        EXPECT_FALSE(destroyed);
        try
        {
            // Throws a copy, which is destroyed when the handler ends; the original must still
            // hold the device then.
            throw original;
        }
        catch (const cvn::FileException& caught)
        {
            EXPECT_EQ(caught.GetDevice(), device);
            EXPECT_EQ(caught.GetOsError(), 80u);
        }
        cvn::FileExistsException copy = original;
        // Assigning over an exception with the same device must leave the count balanced: one
        // release too many would destroy it early, one too few would keep it past the scope.
        copy = original;
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(Text, FormatAndCopyStayInsideTheirBuffers)
{
    char buffer[8];
    EXPECT_EQ(cvn::FormatText(buffer, sizeof buffer, "%d", 1234), 4);
    EXPECT_STREQ(buffer, "1234");
    // A cut text returns the buffer size, 8, not the 13 characters it would have needed; 7
    // characters and the null remain.
    EXPECT_EQ(cvn::FormatText(buffer, sizeof buffer, "%s", "much too long"), 8);
    EXPECT_STREQ(buffer, "much to");

    // The smaller of the limit and the buffer size less one decides: 3 characters, then 7. A null
    // source gives an empty text.
    const struct
    {
        const char* source;
        std::size_t limit;
        const char* result;
    } copies[] = {{"abcdef", 3, "abc"}, {"abcdefghijk", 100, "abcdefg"}, {"ab", 100, "ab"}, {nullptr, 5, ""}};
    for (const auto& c : copies)
    {
        cvn::CopyText(buffer, c.source, c.limit, sizeof buffer);
        EXPECT_STREQ(buffer, c.result);
    }
}

} // namespace exception_test
