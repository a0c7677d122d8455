/*
 * Converts between decibel levels and linear amplitude in 16.16 fixed point, and looks up the fade
 * curves used to blend one level into another. Both conversions are piecewise linear: a bisection
 * finds the segment, then one multiply and one add give the result. The tables sit in one object
 * that is computed in floating point on first use and only read afterwards. A cross-fade chains
 * these steps: curve to amplitude, a blend in amplitude, then back to decibels.
 */
#include "Extern/Kelm/private/engine/common/src/playback/sndlevels.h"

#include <array>
#include <cmath>

namespace
{
constexpr int kEntries = 128;
// Segment width in dB. Breakpoint 126 lies at -126 * 0.734375 = -92.53125 dB, and SegmentValue
// gives zero amplitude there and below.
constexpr double kStepDb = 0.734375;

// A line y = slope * x + offset. In the amplitude table x is a 16.16 dB level and y is scaled by
// 2^24; in the decibel table x is a 16.16 percentage and y is 16.16 dB.
struct Segment
{
    SndReal slope;
    std::int32_t offset;
};

double RoundHalfAway(double value)
{
    return std::round(value);
}

SndReal Db(double decibels)
{
    // Rounded because a bare cast would truncate toward zero. Percentages and slopes go through
    // here as well.
    return static_cast<SndReal>(RoundHalfAway(decibels * 65536.0));
}

// Curves whose shape is known only by sample rows: indices and levels in dB, interpolated in amplitude
// between the rows, so the curve passes through each row exactly.
constexpr std::array<int, 6> kRowIndex = {0, 16, 32, 64, 96, 127};

struct RowCurve
{
    int curve;
    std::array<double, 6> level;
};

constexpr std::array<RowCurve, 7> kRowCurves = {{
    {4, {-96.0, -52.6057, -35.3218, -17.6578, -7.2263, 0.0}},
    {6, {-96.0, -12.0111, -8.0074, -4.0037, -1.6617, -0.0453}},
    {7, {-96.0, -15.0094, -10.0062, -5.0031, -2.0765, -0.0566}},
    {8, {-96.0, -28.546, -17.869, -5.909, -1.123, -0.011}},
    {9, {-96.0, -34.041, -20.808, -5.88, -0.769, -0.004}},
    {10, {-96.0, -10.78, -7.18, -6.021, -4.998, -0.203}},
    {11, {-96.0, -8.374, -6.296, -6.021, -5.753, -0.335}},
}};

double Amplitude(double decibels)
{
    // -96 dB counts as true zero, so a curve that starts there rises from real silence.
    return decibels <= -96.0 ? 0.0 : std::pow(10.0, decibels / 20.0);
}

double Decibels(double amplitude)
{
    return amplitude <= 0.0 ? -96.0 : std::max(-96.0, 20.0 * std::log10(amplitude));
}

double RowCurveLevel(const RowCurve& row, int index)
{
    for (std::size_t k = 0; k + 1 < kRowIndex.size(); ++k)
    {
        if (index == kRowIndex[k])
        {
            return row.level[k];
        }
        if (index < kRowIndex[k + 1])
        {
            const double t = double(index - kRowIndex[k]) / double(kRowIndex[k + 1] - kRowIndex[k]);
            const double a = Amplitude(row.level[k]);
            return Decibels(a + t * (Amplitude(row.level[k + 1]) - a));
        }
    }
    return row.level.back();
}

double FormulaLevel(int curve, int index)
{
    switch (curve)
    {
    case 0:
        // The + 1 keeps the logarithm finite at index 0 (about -42.1 dB) and brings index 127 to
        // exactly 0 dB.
        return 20.0 * std::log10((index + 1) / 128.0);
    case 1:
        return -96.0 + 0.75 * (index + 1);
    default:
        break;
    }
    if (index == 0)
    {
        // The logarithm of 0 is not finite, so the first entry is set to the floor.
        return -96.0;
    }
    // The factor 10 is for curve 5; the constructor takes curve 4 and curves 6 to 11 from
    // kRowCurves instead.
    const double factor = curve == 2 ? 30.0 : curve == 3 ? 40.0 : 10.0;
    return factor * std::log10(index / 128.0);
}

struct Tables
{
    std::array<SndReal, kEntries> breakpoint{};
    std::array<Segment, kEntries> amplitude{};
    std::array<SndReal, kEntries> percentBreakpoint{};
    std::array<Segment, kEntries> decibel{};
    std::array<std::array<SndReal, kEntries>, SND_C_FADE_CURVE_COUNT> curve{};

    Tables()
    {
        for (int i = 0; i < kEntries; ++i)
        {
            breakpoint[i] = Db(-kStepDb * i);
            percentBreakpoint[i] = Db(100.0 * std::pow(10.0, -kStepDb * i / 20.0));
        }
        // Segments 126 and 127 are left at zero slope and offset, which makes the quietest range
        // come out as exactly 0.
        for (int i = 0; i + 2 < kEntries; ++i)
        {
            const double d0 = -kStepDb * i;
            const double d1 = -kStepDb * (i + 1);
            // Full scale is 2^24, eight bits finer than 16.16, and SND_fn_rDbToAmplitudeSnd shifts
            // those bits out again.
            const double a0 = 16777216.0 * std::pow(10.0, d0 / 20.0);
            const double a1 = 16777216.0 * std::pow(10.0, d1 / 20.0);
            const double slope = (a1 - a0) / (d1 - d0);
            amplitude[i] = {static_cast<SndReal>(RoundHalfAway(slope)),
                            static_cast<std::int32_t>(RoundHalfAway(a0 - slope * d0))};
        }
        for (int i = 0; i + 1 < kEntries; ++i)
        {
            const double p0 = 100.0 * std::pow(10.0, -kStepDb * i / 20.0);
            const double p1 = 100.0 * std::pow(10.0, -kStepDb * (i + 1) / 20.0);
            const double slope = (-kStepDb) / (p1 - p0);
            decibel[i] = {Db(slope), Db(-kStepDb * i - slope * p0)};
        }
        decibel[kEntries - 1] = decibel[kEntries - 2];
        for (int c = 0; c < SND_C_FADE_CURVE_COUNT; ++c)
        {
            const RowCurve* rows = nullptr;
            for (const RowCurve& row : kRowCurves)
            {
                // Stays null for a curve without rows, which then falls back to FormulaLevel.
                rows = row.curve == c ? &row : rows;
            }
            for (int i = 0; i < kEntries; ++i)
            {
                curve[c][i] = Db(rows ? RowCurveLevel(*rows, i) : FormulaLevel(c, i));
            }
        }
    }
};

const Tables& Levels()
{
    static const Tables tables;
    return tables;
}

// Levels above 0 dB stay on segment 0 and extend its line. As an example, -10 dB lies between
// breakpoints 13 (-9.546875) and 14 (-10.28125), so segment 13 is used.
std::int64_t SegmentValue(SndReal level)
{
    const Tables& t = Levels();
    int i = 0;
    if (level <= t.breakpoint[126])
    {
        i = 126;
    }
    else if (level < 0)
    {
        // Bisection for breakpoint[i] >= level > breakpoint[i + 1].
        int low = 0;
        int high = 126;
        while (high - low > 1)
        {
            const int mid = (low + high) / 2;
            if (t.breakpoint[mid] >= level)
            {
                low = mid;
            }
            else
            {
                high = mid;
            }
        }
        i = low;
    }
    const Segment& segment = t.amplitude[i];
    return static_cast<std::int64_t>(SND_fn_rMulRealRealSnd(segment.slope, level)) + segment.offset;
}
}

extern "C" SndReal SND_fn_rDbToAmplitudeSnd(SndReal level)
{
    return static_cast<SndReal>(SegmentValue(level) >> 8);
}

extern "C" SndReal SND_fn_rDbToAmplitudeShiftSnd(SndReal level, std::int32_t shift)
{
    // Full scale 2^24 becomes 2^(shift - 1): a shift of 16 gives 2^24 >> 9 = 32768, and 17 matches
    // SND_fn_rDbToAmplitudeSnd.
    const std::int32_t by = 25 - shift;
    const std::int64_t value = SegmentValue(level);
    if (by <= 0)
    {
        return static_cast<SndReal>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) << (by < -31 ? 31 : -by)));
    }
    return static_cast<SndReal>(value >> (by > 63 ? 63 : by));
}

// The breakpoints fall as the index rises, so a smaller percentage moves the search up. At 100
// percent or more, low stays 0 and the first segment is extended.
extern "C" SndReal SND_fn_rPercentToDbSnd(SndReal percent)
{
    const Tables& t = Levels();
    int low = 0;
    int high = kEntries - 1;
    while (high - low > 1)
    {
        const int mid = (low + high) / 2;
        if (percent < t.percentBreakpoint[mid])
        {
            low = mid;
        }
        else
        {
            high = mid;
        }
    }
    const Segment& segment = t.decibel[low];
    const std::int64_t level = static_cast<std::int64_t>(SND_fn_rMulRealRealSnd(segment.slope, percent)) + segment.offset;
    // At 0 percent the last segment's line reaches about -101.6 dB, hence the floor.
    return level < SND_C_SILENCE_DB ? SND_C_SILENCE_DB : static_cast<SndReal>(level);
}

SndReal SND_FadeCurveEntry(std::int32_t curve, std::int32_t index)
{
    if (curve < 0 || curve >= SND_C_FADE_CURVE_COUNT || index < 0 || index > 127)
    {
        return SND_C_SILENCE_DB;
    }
    return Levels().curve[curve][index];
}

// The index is the top seven fraction bits of the position: 0.5 is 32768, and 32768 >> 9 = 64.
// From 1.0 on, the last entry holds.
extern "C" SndReal SND_fn_rFadeCurveSnd(SndReal position, std::int32_t curve)
{
    // Timer fractions can fall below 0: they play the curve's start.
    const std::int32_t index = position < 0 ? 0 : position < SND_C_ONE ? (position >> 9) : 127;
    return SND_FadeCurveEntry(curve, index);
}

extern "C" SndReal SND_fn_rCrossFadeSnd(SndReal position, std::int32_t curve, SndReal from, SndReal to)
{
    if (from == to)
    {
        // Skips the trip through the tables, which would round the level and cap it at 0 dB.
        return to;
    }
    const bool rising = from < to;
    // A falling fade runs the curve backwards, mirroring the rising one. From 0 dB to silence on
    // curve 0 at position 0.25, along is 0.75, the index 96 and the curve -2.41 dB, so the
    // amplitude is about 0.758.
    const SndReal along = rising ? position : static_cast<SndReal>(std::int64_t{SND_C_ONE} - position);
    const std::int64_t a = SND_fn_rDbToAmplitudeSnd(SND_fn_rFadeCurveSnd(along, curve));
    const std::int64_t ampFrom = SND_fn_rDbToAmplitudeSnd(from);
    const std::int64_t ampTo = SND_fn_rDbToAmplitudeSnd(to);
    const std::int64_t base = rising ? ampFrom : ampTo;
    const std::int64_t span = rising ? ampTo - ampFrom : ampFrom - ampTo;
    std::int64_t amplitude = base + ((a * span) >> 16);
    amplitude = amplitude < 0 ? 0 : amplitude > SND_C_ONE ? SND_C_ONE : amplitude;
    return SND_fn_rPercentToDbSnd(static_cast<SndReal>(amplitude * 100));
}
