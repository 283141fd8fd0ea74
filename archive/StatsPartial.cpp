/*
 * Writes and reads the binary partial of a stats run, all little-endian on any host. It holds a
 * fixed header, each grid point's count of float values followed by the values, the sorted
 * identities of the curves counted, and a trailing FNV-1a checksum over every earlier byte.
 * DecodeStatsPartial checks the mark and version, then reads the header, the columns and the
 * identities through one Reader, bounding each announced count by the bytes left before using it.
 * ReadStatsPartial reads the header alone first, so a file whose size cannot fit what it announces
 * is refused before the rest is read. CurveIdentity hashes a file's device, inode, size and
 * modification time into the identity stored per curve.
 */
#include "archive/StatsPartial.h"

#include "curves/CurveFile.h"
#include "curves/OctaveSmoothing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sys/stat.h>

namespace
{

constexpr char kPartialMark[8] = {'V', 'O', 'X', 'A', 'S', 'T', 'A', 'T'};
// Decoding refuses every other version, so any change to the layout must raise this.
constexpr uint32_t kPartialVersion = 3;
// mark, version, kind, points per octave, serial resistor, smoothing, run,
// curves, refused, first index, grid points
constexpr std::size_t kPartialHeaderBytes = kStatsPartialHeaderBytes;
// Ties the literal field sizes to the shared constant: 8 + 4 * 5 + 8 * 5 = 68 bytes.
static_assert(kPartialHeaderBytes == 8 + 4 + 4 + 4 + 4 + 4 + 8 + 8 + 8 + 8 + 8);
// Byte offsets from the file start. The mark (8), the version, kind, points per octave, resistor
// and smoothing (4 each) and the run (8) reach 36 for curves. Curves, refused and first index (8
// each) then reach 60 for the grid point count.
constexpr std::size_t kCurvesAt = 36, kPointsAt = 60;
constexpr std::size_t kChecksumBytes = 8;
// More files than any archive holds (2^48); keeps every sum of counts exact.
constexpr uint64_t kMaxFiles = uint64_t {1} << 48;

// 64-bit FNV-1a with its standard offset basis and prime, applied byte by byte.
uint64_t Fnv1a(std::span<const unsigned char> bytes)
{
    uint64_t hash = 14695981039346656037ull;
    for (const unsigned char b : bytes) {
        hash ^= b;
        hash *= 1099511628211ull;
    }
    return hash;
}

// One step of splitmix64: every bit of the input moves every bit of the output.
uint64_t Mix(uint64_t value)
{
    value += 0x9E3779B97F4A7C15ull;
    value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ull;
    value = (value ^ (value >> 27)) * 0x94D049BB133111EBull;
    return value ^ (value >> 31);
}

// Writes the value's bytes least significant first; a big-endian host reverses them, so the file
// reads the same on every host.
template <typename T> void Put(std::vector<unsigned char>& out, T value)
{
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    if constexpr (std::endian::native == std::endian::big)
        std::reverse(std::begin(bytes), std::end(bytes));
    out.insert(out.end(), std::begin(bytes), std::end(bytes));
}

// Reads little-endian values from the front of the bytes.
class Reader
{
public:
    explicit Reader(std::span<const unsigned char> bytes)
        : rest_(bytes)
    {
    }
    std::size_t left() const { return rest_.size(); }
    // take itself does no bounds check: each caller makes sure enough bytes remain before it
    // takes.
    template <typename T> T take()
    {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, rest_.data(), sizeof(T));
        if constexpr (std::endian::native == std::endian::big)
            std::reverse(std::begin(bytes), std::end(bytes));
        rest_ = rest_.subspan(sizeof(T));
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }

private:
    std::span<const unsigned char> rest_;
};

// a * b + c, or the largest value where that passes it.
uint64_t SaturatedMulAdd(uint64_t a, uint64_t b, uint64_t c)
{
    // Compares a with (UINT64_MAX - c) / b so the product is never formed when it would overflow;
    // b = 0 just gives c.
    if (b != 0 && a > (UINT64_MAX - c) / b)
        return UINT64_MAX;
    return a * b + c;
}

DecodedStats Refused(std::string reason)
{
    DecodedStats decoded;
    decoded.error = "not a usable partial of voxacurve stats: " + std::move(reason);
    return decoded;
}

// The header fields after the mark and version, checked; the reason otherwise.
std::optional<std::string> ReadHeader(Reader& in, CurveStats& stats)
{
    // The decoder has already required the whole header plus checksum, so these takes stay in
    // bounds; the checks below follow.
    const uint32_t kind = in.take<uint32_t>();
    const uint32_t perOctave = in.take<uint32_t>();
    stats.serialResistor = in.take<float>();
    const uint32_t smoothing = in.take<uint32_t>();
    stats.runs = {in.take<uint64_t>()};
    stats.curves = in.take<uint64_t>();
    stats.refused = in.take<uint64_t>();
    stats.firstIndex = in.take<int64_t>();
    const uint64_t points = in.take<uint64_t>();
    if (kind > 1)
        return "unknown curve kind " + std::to_string(kind);
    if (perOctave < 1 || perOctave > 1000)
        return std::to_string(perOctave) + " points per octave (1 to 1000 are made)";
    stats.kind = kind == 0 ? CurveKind::Response : CurveKind::Impedance;
    stats.perOctave = static_cast<int>(perOctave);
    if (!(stats.serialResistor >= 0.1f && stats.serialResistor <= 4000))
        return "a serial resistor that is no resistor of the viewer";
    if (smoothing != 0 && !IsSmoothingFraction(static_cast<int>(smoothing)))
        return "smoothing to 1/" + std::to_string(smoothing) + " octave, which no run does";
    stats.smoothing = static_cast<int>(smoothing);
    // Each curve needs at least an 8-byte identity, so the bytes left before the checksum cap the
    // count; at least 8 bytes remain here, so the subtraction does not wrap.
    if (stats.curves > (in.left() - kChecksumBytes) / 8)
        return std::to_string(stats.curves) + " curves announced, more than its bytes hold";
    if (stats.refused > kMaxFiles)
        return std::to_string(stats.refused) + " refused files announced, more than a run reads";
    if ((stats.curves == 0) != (points == 0))
        return stats.curves == 0 ? "grid points without curves" : "curves without grid points";
    const OctaveIndices reachable = ReachableGrid(stats.perOctave);
    // The grid must start within the indices reachable at this resolution and end by the last of
    // them: with first index 10 and last reachable 20, at most 11 points fit.
    if (points > 0
        && (stats.firstIndex < reachable.first || stats.firstIndex > reachable.last
            || points > static_cast<uint64_t>(reachable.last - stats.firstIndex) + 1))
        return "grid points at frequencies no curve file reaches";
    // Each point needs at least its 4-byte count.
    if (points > (in.left() - kChecksumBytes) / 4)
        return "truncated: " + std::to_string(points) + " grid points announced";
    stats.columns.resize(points);
    return std::nullopt;
}

// The values of every grid point, checked; the reason otherwise.
std::optional<std::string> ReadColumns(Reader& in, CurveStats& stats)
{
    uint64_t values = 0;
    for (std::vector<float>& column : stats.columns) {
        // Every check leaves the checksum's 8 bytes out, so a truncated file is refused here
        // rather than read into its checksum.
        if (in.left() < 4 + kChecksumBytes)
            return "truncated within its grid points";
        const uint32_t count = in.take<uint32_t>();
        // A grid point holds at most one value per curve.
        if (count > stats.curves)
            return "a grid point with more values than the partial's "
                + std::to_string(stats.curves) + " curves";
        if (count > (in.left() - kChecksumBytes) / 4)
            return "truncated within the values of a grid point";
        column.resize(count);
        for (float& v : column) {
            v = in.take<float>();
            if (!std::isfinite(v))
                return "a value that is not a finite number";
            if (stats.kind == CurveKind::Impedance && !(v > 0))
                return "an impedance that is not above 0 Ohm";
        }
        values += count;
    }
    // Empty columns may lie inside the grid but not at either end.
    if (!stats.columns.empty() && (stats.columns.front().empty() || stats.columns.back().empty()))
        return "its grid starts or ends at a point no curve covers";
    // Every curve gives at least one value, so fewer values than curves means the announced count
    // is wrong.
    if (values < stats.curves)
        return std::to_string(stats.curves) + " curves announced, more than its values hold";
    return std::nullopt;
}

std::optional<std::string> ReadIdentities(Reader& in, CurveStats& stats)
{
    // ReadHeader capped curves at the bytes left divided by 8, so curves * 8 does not overflow.
    if (in.left() < stats.curves * 8 + kChecksumBytes)
        return "truncated within the identities of its curves";
    stats.identities.resize(stats.curves);
    for (uint64_t& identity : stats.identities)
        identity = in.take<uint64_t>();
    // Requires strictly rising identities, which EncodeStatsPartial produces by sorting; equal
    // neighbours mean a curve is counted twice.
    if (std::adjacent_find(stats.identities.begin(), stats.identities.end(),
            [](uint64_t a, uint64_t b) { return a >= b; })
        != stats.identities.end())
        return "the identities of its curves do not rise (one curve counted twice?)";
    return std::nullopt;
}

} // namespace

uint64_t CurveIdentity(uint64_t device, uint64_t inode, uint64_t size, int64_t modifiedNs)
{
    // Chains splitmix64 steps so that a change in any field changes the result through all its
    // bits.
    return Mix(Mix(Mix(Mix(device) ^ inode) ^ size) ^ static_cast<uint64_t>(modifiedNs));
}

// The run is written in place of stats.runs and read back as a one-element runs; identities are
// sorted for ReadIdentities, and the checksum goes last over every byte before it.
std::vector<unsigned char> EncodeStatsPartial(const CurveStats& stats, uint64_t run)
{
    std::vector<unsigned char> out(std::begin(kPartialMark), std::end(kPartialMark));
    Put<uint32_t>(out, kPartialVersion);
    Put<uint32_t>(out, stats.kind == CurveKind::Response ? 0 : 1);
    Put<uint32_t>(out, static_cast<uint32_t>(stats.perOctave));
    Put<float>(out, stats.serialResistor);
    Put<uint32_t>(out, static_cast<uint32_t>(stats.smoothing));
    Put<uint64_t>(out, run);
    Put<uint64_t>(out, stats.curves);
    Put<uint64_t>(out, stats.refused);
    Put<int64_t>(out, stats.firstIndex);
    Put<uint64_t>(out, stats.columns.size());
    for (const std::vector<float>& column : stats.columns) {
        Put<uint32_t>(out, static_cast<uint32_t>(column.size()));
        for (const float v : column)
            Put<float>(out, v);
    }
    std::vector<uint64_t> identities = stats.identities;
    std::sort(identities.begin(), identities.end());
    for (const uint64_t identity : identities)
        Put<uint64_t>(out, identity);
    Put<uint64_t>(out, Fnv1a(out));
    return out;
}

namespace
{

// Why the bytes do not start a partial of this format, or nothing.
std::optional<DecodedStats> RefusedStart(std::span<const unsigned char> bytes)
{
    // Shared by the decoder and the header-only length check so both refuse the same way; the
    // version is read only once its 12 bytes are known to be present.
    if (bytes.size() < sizeof kPartialMark
        || std::memcmp(bytes.data(), kPartialMark, sizeof kPartialMark) != 0)
        return Refused("it does not start with VOXASTAT");
    if (bytes.size() < sizeof kPartialMark + 4)
        return Refused("truncated within its header");
    const uint32_t version = Reader(bytes.subspan(sizeof kPartialMark)).take<uint32_t>();
    if (version != kPartialVersion)
        return Refused("format version " + std::to_string(version) + "; this voxacurve reads "
            + std::to_string(kPartialVersion) + " (write the partial again)");
    return std::nullopt;
}

// Why a file of size bytes cannot hold the partial its header announces,
// in the words the decoder uses where they fit; nothing when it can.
std::optional<std::string> LengthMisfit(uint64_t size, const PartialLength& length)
{
    const std::string announced = std::to_string(length.curves) + " curves at "
        + std::to_string(length.points) + " grid points announced";
    // room is the bytes beyond header and checksum, clamped at 0 so a short file does not wrap
    // around.
    const uint64_t room = size - std::min<uint64_t>(size, kPartialHeaderBytes + kChecksumBytes);
    if (length.curves > room / 8)
        return std::to_string(length.curves) + " curves announced, more than its bytes hold";
    // least and most are the bounds AnnouncedPartialLength derives from the same counts.
    if (size < length.least)
        return "truncated: " + announced + ", at least " + std::to_string(length.least)
            + " bytes, in " + std::to_string(size);
    if (size > length.most)
        return std::to_string(size) + " bytes, more than the " + std::to_string(length.most)
            + " of its " + announced;
    return std::nullopt;
}

DecodedStats Unreadable(const std::string& path)
{
    DecodedStats decoded;
    decoded.error = "cannot be read: " + WhyUnreadable(path);
    return decoded;
}

} // namespace

// The three readers run in order on one Reader, so each starts where the last stopped, and the
// first reason ends the decoding. The checksum is compared only after the structure has been read.
DecodedStats DecodeStatsPartial(std::span<const unsigned char> bytes)
{
    if (auto refused = RefusedStart(bytes))
        return std::move(*refused);
    if (bytes.size() < kPartialHeaderBytes + kChecksumBytes)
        return Refused("truncated within its header");
    Reader in(bytes.subspan(sizeof kPartialMark + 4));
    DecodedStats decoded;
    for (const auto read : {ReadHeader, ReadColumns, ReadIdentities})
        if (const auto error = read(in, decoded.stats))
            return Refused(*error);
    // Any byte between the identities and the checksum is refused, so the content alone fixes the
    // length.
    if (in.left() != kChecksumBytes)
        return Refused(std::to_string(in.left() - kChecksumBytes) + " bytes after its last value");
    const uint64_t checksum = in.take<uint64_t>();
    if (checksum != Fnv1a(bytes.first(bytes.size() - kChecksumBytes)))
        return Refused("its checksum does not match: the file was changed or damaged");
    return decoded;
}

std::vector<unsigned char> WithPartialChecksum(std::span<const unsigned char> bytes)
{
    // Replaces the last eight bytes with the FNV-1a of those before them, so edited bytes can be
    // sealed again; input shorter than eight bytes comes back unchanged.
    std::vector<unsigned char> sealed(bytes.begin(), bytes.end());
    if (sealed.size() < kChecksumBytes)
        return sealed;
    sealed.resize(sealed.size() - kChecksumBytes);
    Put<uint64_t>(sealed, Fnv1a(sealed));
    return sealed;
}

PartialLength AnnouncedPartialLength(std::span<const unsigned char> header)
{
    PartialLength length;
    if (auto refused = RefusedStart(header))
        length.error = std::move(refused->error);
    else if (header.size() < kPartialHeaderBytes)
        length.error = Refused("truncated within its header").error;
    if (length.error)
        return length;
    length.curves = Reader(header.subspan(kCurvesAt)).take<uint64_t>();
    length.points = Reader(header.subspan(kPointsAt)).take<uint64_t>();
    // Each grid point its count of values; each curve 8 bytes of identity
    // and one value at least, a value at every grid point at most.
    const uint64_t fixed = SaturatedMulAdd(length.points, 4, kPartialHeaderBytes + kChecksumBytes);
    // Example: 2 curves at 10 grid points give fixed = 10 * 4 + 76 = 116, least = 116 + 2 * 12 =
    // 140 and most = 116 + 2 * (40 + 8) = 212.
    length.least = SaturatedMulAdd(length.curves, 12, fixed);
    length.most = SaturatedMulAdd(length.curves, SaturatedMulAdd(length.points, 4, 8), fixed);
    return length;
}

// Reads the header, checks the announced length against the size stat reported, and only then
// reads the rest. A file announcing huge counts is refused before a large buffer is allocated.
DecodedStats ReadStatsPartial(const std::string& path)
{
    // A FIFO or a device is refused before it is opened, which could block.
    struct stat st {
    };
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return Unreadable(path);
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return Unreadable(path);
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    // A file shorter than the header is read whole and handed to the decoder, which gives the
    // exact reason.
    std::vector<unsigned char> bytes(std::min<uint64_t>(size, kPartialHeaderBytes));
    const auto readInto = [&](std::size_t from) {
        in.read(reinterpret_cast<char*>(bytes.data() + from),
            static_cast<std::streamsize>(bytes.size() - from));
        // Shrinks the buffer to what was actually read, so a file that shrank after stat reaches
        // the decoder as truncated.
        bytes.resize(from + static_cast<std::size_t>(in.gcount()));
    };
    readInto(0);
    if (in.bad())
        return Unreadable(path);
    if (bytes.size() < kPartialHeaderBytes)
        return DecodeStatsPartial(bytes);
    const PartialLength length = AnnouncedPartialLength(bytes);
    if (length.error)
        return {{}, length.error};
    if (const auto misfit = LengthMisfit(size, length))
        return Refused(*misfit);
    bytes.resize(static_cast<std::size_t>(size));
    // The stream still stands just past the header, so reading resumes there and fills the rest of
    // the buffer.
    readInto(kPartialHeaderBytes);
    if (in.bad())
        return Unreadable(path);
    return DecodeStatsPartial(bytes);
}
