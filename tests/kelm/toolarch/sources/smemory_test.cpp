/*
 * Tests the source node that serves encoded bytes from a block in memory: what each read delivers
 * and reports, and where repositioning leaves the node. A small helper builds a source over a
 * known byte pattern, so a test can compare what it read with the bytes at the expected offset.
 * The tests follow the node's state from running to ended or paused, since that state decides
 * whether a later read gives any data.
 */
#include "Extern/Kelm/private/engine/common/src/toolarch/sources/smemory.h"

#include "Extern/Kelm/private/engine/common/src/errors/snderror.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <vector>

namespace smemory_test
{
// Owns both the bytes and the source that was given a pointer to them. bytes is declared before
// source, so it is destroyed after it, and it must not be resized once the source exists.
struct Memory
{
    explicit Memory(std::uint32_t size, std::uint32_t bufferSize = 0)
    {
        bytes.resize(size);
        // Counts up from 1 and wraps after 255, so neighbouring bytes differ and a read from a
        // shifted position shows up in the comparison.
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{1});
        SndDataBlock block{};
        block.data = bytes.data();
        block.sizeBytes = size;
        block.bufferSize = bufferSize;
        SSource* node = nullptr;
        EXPECT_EQ(SND_CreateByteSource(&node, block, nullptr), 0);
        source.reset(static_cast<SMemory*>(node));
    }
    // Zeroes the output to the requested size first, so nothing from an earlier read can pass for
    // new data.
    int Read(std::uint32_t count, std::uint32_t& produced)
    {
        out.assign(count, 0);
        SndReadRequest request{count, out.data()};
        return source->ReadBytes(request, produced, nullptr);
    }
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> out;
    std::unique_ptr<SMemory> source;
};

// In the third case 950 bytes leave 50, which reports the near end. The next 10 leave 40 and
// report plain more, because the near end is told once. The last read asks for 100, gets 40 and
// ends. A read that takes everything at once skips the near-end status.
TEST(SMemory, ReadsEndAtTheLastByteAndNearTheEndOnce)
{
    struct Case
    {
        std::vector<std::uint32_t> reads;
        std::vector<int> statuses;
    };
    // 1000 bytes, near end once no more than 100 (half the buffer of 200) are left.
    for (const Case& c : {Case{{1000}, {SND_kReadEndNow}},
                          Case{{400, 400, 150, 50}, {SND_kReadMore, SND_kReadMore, SND_kReadNearEnd, SND_kReadEndNow}},
                          Case{{950, 10, 100}, {SND_kReadNearEnd, SND_kReadMore, SND_kReadEndNow}},
                          Case{{999, 1}, {SND_kReadNearEnd, SND_kReadEndNow}}})
    {
        SCOPED_TRACE(c.reads.size());
        Memory m(1000, 200);
        std::uint32_t total = 0;
        for (std::size_t i = 0; i < c.reads.size(); ++i)
        {
            std::uint32_t produced = 0;
            EXPECT_EQ(m.Read(c.reads[i], produced), c.statuses[i]) << i;
            EXPECT_EQ(produced, std::min(c.reads[i], 1000 - total));
            EXPECT_TRUE(std::equal(m.out.begin(), m.out.begin() + produced, m.bytes.begin() + total));
            total += produced;
        }
        EXPECT_EQ(m.source->state, SND_kNodeEnded);
        EXPECT_EQ(m.source->GetPosByte(), SND_kPositionEnded);
        // The end comes along with the last bytes. Only a further read returns the ended status,
        // with nothing produced.
        std::uint32_t produced = 0;
        EXPECT_EQ(m.Read(10, produced), SND_kReadEnded);
        EXPECT_EQ(produced, 0u);
    }
}

TEST(SMemory, AReadPastTheEndGivesTheRestAndEnds)
{
    Memory m(100);
    std::uint32_t produced = 0;
    EXPECT_EQ(m.Read(300, produced), SND_kReadEndNow);
    EXPECT_EQ(produced, 100u);
}

// Up to the size of 1000 the node runs again from the given place. Up to one and a half times the
// size, 1500, the position is clamped to 1000 and the node stays ended without a report. From 1501
// on the request is refused with a report.
TEST(SMemory, SetPosByteRestartsClampsOrRefuses)
{
    struct Case
    {
        std::uint32_t to;
        std::int32_t position; // after a finished read
        int state;
        std::size_t reports;
    };
    for (const Case& c :
         {Case{0, 0, SND_kNodeRunning, 0}, Case{1000, 1000, SND_kNodeRunning, 0},
          Case{1001, SND_kPositionEnded, SND_kNodeEnded, 0}, Case{1500, SND_kPositionEnded, SND_kNodeEnded, 0},
          Case{1501, SND_kPositionEnded, SND_kNodeEnded, 1}})
    {
        SCOPED_TRACE(c.to);
        SND_ClearErrorReports();
        Memory m(1000);
        std::uint32_t produced = 0;
        // Reads to the end first, so the running state in the first two cases can come only from
        // SetPosByte.
        m.Read(1000, produced);
        m.source->SetPosByte(c.to);
        EXPECT_EQ(m.source->state, c.state);
        EXPECT_EQ(m.source->GetPosByte(), c.position);
        // Refused and clamped requests both show 1000: the clamp sets it, while a refusal leaves
        // the position where the finished read put it.
        EXPECT_EQ(m.source->position, c.to <= 1500 ? std::min(c.to, 1000u) : 1000u);
        ASSERT_EQ(SND_ErrorReportCount(), c.reports);
        if (c.reports)
        {
            EXPECT_EQ(SND_ErrorReport(0).text,
                      "SMemory::SetPosByte() -> A position is requested that is out of memory resource range.");
        }
    }
}

TEST(SMemory, ASourceTakesNoInputAndGivesNoFrames)
{
    Memory m(10);
    SndFormat format;
    m.source->GetFormat(format);
    EXPECT_EQ(format.tag, SND_kFormatEncoded);
    EXPECT_EQ(m.source->AddInput(m.source.get()), -1);
    std::uint32_t produced = 0;
    SndReadRequest request{1, m.bytes.data()};
    EXPECT_EQ(m.source->ReadFrames(request, produced, nullptr), SND_kReadError);
    // Pause returns the state from before the call, which is why running is expected here although
    // the next read already reports paused.
    EXPECT_EQ(m.source->Pause(), SND_kNodeRunning);
    EXPECT_EQ(m.Read(5, produced), SND_kReadPaused);
    EXPECT_EQ(produced, 0u);
}

} // namespace smemory_test
