/*
 * Turns a ReplayRecord into a short text and back. encodeReplay packs the fields into bytes
 * through Writer, appends a CRC-32 and spells the result after a prefix, six bits to a character;
 * decodeReplay undoes those steps and reads fields through Reader only once the checksum holds.
 * Both must handle the same fields in the same order, since nothing in the bytes names a field.
 * replayEncodable holds the rules for allowed values: decodeReplay applies it last, but
 * encodeReplay does not check, so its caller has to test the record first.
 */
#include "game/replay/replay_code.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>

#ifndef CRASHDOLL_BUILD_COMMIT
// With this fallback the id from replayBuildId depends on the version alone.
#define CRASHDOLL_BUILD_COMMIT "unknown"
#endif

namespace game {
namespace {

constexpr std::string_view kPrefix = "CD2";
// Codes of the first kind timed inputs in game seconds on a clock that a window did not keep.
constexpr std::string_view kOldPrefix = "CD1";
// Goes in as the first byte and is compared before any field is read, so a change to the byte
// layout needs a new number here.
constexpr std::uint8_t kFormat = 2;
// A character's position is its six-bit value ('A' is 0, 'a' 26, '0' 52, '_' 63), so the order is
// part of the format.
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// CRC-32 taken bit by bit, low bit first. The count lets decodeReplay leave out the four stored
// checksum bytes.
std::uint32_t crc32(const std::vector<std::uint8_t>& bytes, std::size_t count) {
    std::uint32_t crc = 0xffffffffu;
    for (std::size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the
        // polynomial is applied without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

struct Writer {
    std::vector<std::uint8_t> bytes;
    // Low byte first whatever the machine's own byte order; Reader::u32 and the checksum read in
    // decodeReplay rely on it.
    void u32(std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    // Seven bits to a byte, lowest first, with the top bit set while more follow: 300 becomes 0xAC
    // 0x02.
    void varint(std::uint64_t v) {
        while (v >= 0x80) {
            bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        bytes.push_back(static_cast<std::uint8_t>(v));
    }
    // Folds the sign into the lowest bit, so small negatives stay short: 0, -1, 1 become 0, 1, 2.
    // Widening first keeps the shift from overflowing an int.
    void signedInt(int v) {
        const auto wide = static_cast<std::int64_t>(v);
        varint(static_cast<std::uint64_t>((wide << 1) ^ (wide >> 63)));
    }
    // Floats go in as their bits: a decimal text would round, and the round would drift.
    void real(float v) { u32(std::bit_cast<std::uint32_t>(v)); }
};

// Reads what Writer wrote. A failure clears ok and nothing sets it again, so a run of fields can
// be read and tested once at the end. It only refers to the bytes, which must outlive it.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::size_t end;
    std::size_t at = 0;
    bool ok = true;
    std::uint8_t byte() {
        // The zero returned past the end has no continuation bit, so a varint cut short stops here
        // too.
        if (at >= end) {
            ok = false;
            return 0;
        }
        return bytes[at++];
    }
    std::uint32_t u32() {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(byte()) << (8 * i);
        return v;
    }
    std::uint64_t varint() {
        std::uint64_t v = 0;
        // Ten bytes at most, at shifts 0 to 63, cover 64 bits; a tenth that still asks for more
        // fails the read.
        for (int shift = 0; shift < 64; shift += 7) {
            const std::uint8_t b = byte();
            v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        ok = false;
        return 0;
    }
    // Any value outside [lo, hi] fails the read, so no later cast can wrap.
    int signedInt(int lo, int hi) {
        const std::uint64_t z = varint();
        // Undoes the folding in Writer::signedInt: 1 gives 0 ^ -1 = -1, and 2 gives 1 ^ 0 = 1.
        const std::int64_t v = static_cast<std::int64_t>(z >> 1) ^ -static_cast<std::int64_t>(z & 1);
        if (v < lo || v > hi) ok = false;
        return ok ? static_cast<int>(v) : 0;
    }
    // Gives 0 after any failure, so the loops in decodeReplay that run up to a count do not start.
    std::size_t count(std::size_t max) {
        const std::uint64_t n = varint();
        if (n > max) ok = false;
        return ok ? static_cast<std::size_t>(n) : 0;
    }
    float real() { return std::bit_cast<float>(u32()); }
};

// Lets -1 through, which stands for no vehicle or no kit; fields that need a real id also test for
// below zero.
bool validId(int id) { return id >= -1 && id <= ReplayLimits::kMaxId; }

} // namespace

// The hash is worked out on the first call and kept.
std::uint32_t replayBuildId() {
    // FNV-1a of the version and the commit it was built from.
    static const std::uint32_t id = [] {
        std::uint32_t h = 2166136261u;
        for (const char c : std::string_view(CRASHDOLL_VERSION "+" CRASHDOLL_BUILD_COMMIT)) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 16777619u;
        }
        return h;
    }();
    return id;
}

bool replayEncodable(const ReplayRecord& r) {
    if (!validId(r.level) || r.level < 0 || !validId(r.doll) || r.doll < 0 || !validId(r.vehicle) ||
        !validId(r.kit))
        return false;
    if (r.pose < 0 || r.pose > ReplayLimits::kMaxPose) return false;
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    if (!(r.power >= 0.0f && r.power <= 1.0f)) return false;
    if (r.props.size() > ReplayLimits::kMaxProps) return false;
    for (const auto& [slot, id] : r.props)
        if (slot < 0 || slot >= static_cast<int>(ReplayLimits::kMaxProps) || !validId(id) || id < 0)
            return false;
    if (r.inputs.size() > ReplayLimits::kMaxInputs) return false;
    std::uint32_t last = 0;
    for (const ReplayInput& in : r.inputs) {
        // Equal frames are fine, but a step back is not: encodeReplay subtracts unsigned frames
        // and the difference would wrap.
        if (in.frame < last || in.frame > ReplayLimits::kMaxInputFrame) return false;
        // Resume is 3, the largest kind that fits the two bits encodeReplay gives it.
        if (static_cast<unsigned>(in.kind) > static_cast<unsigned>(ReplayInputKind::Resume)) return false;
        last = in.frame;
    }
    return true;
}

std::string encodeReplay(const ReplayRecord& r) {
    Writer w;
    w.bytes.push_back(kFormat);
    w.u32(r.build);
    w.varint(r.seed);
    w.signedInt(r.level);
    w.signedInt(r.doll);
    w.signedInt(r.vehicle);
    w.signedInt(r.kit);
    w.signedInt(r.pose);
    w.real(r.power);
    w.varint(r.props.size());
    for (const auto& [slot, id] : r.props) {
        w.signedInt(slot);
        w.signedInt(id);
    }
    // Each input as the frames since the one before and its kind in the low two bits: a plain
    // eject adds two or three characters.
    w.varint(r.inputs.size());
    std::uint32_t last = 0;
    for (const ReplayInput& in : r.inputs) {
        // An Eject (0) 90 frames after the last input gives 90 << 2 = 360, two bytes; a Resume in
        // the same frame gives 3, one byte.
        w.varint((static_cast<std::uint64_t>(in.frame - last) << 2) | static_cast<std::uint64_t>(in.kind));
        last = in.frame;
    }
    // The sum is taken before u32 appends it, so it covers everything but itself.
    w.u32(crc32(w.bytes, w.bytes.size()));

    std::string out(kPrefix);
    std::uint32_t acc = 0;
    int bits = 0;
    for (std::uint8_t b : w.bytes) {
        // acc is never cleared: used bits drift off the top, and only the lowest `bits` of them
        // count.
        acc = (acc << 8) | b;
        bits += 8;
        while (bits >= 6) {
            bits -= 6;
            out += kAlphabet[(acc >> bits) & 0x3f];
        }
    }
    // Two or four bits can be left over; they are padded with zeros below, which decodeReplay
    // insists on.
    if (bits > 0) out += kAlphabet[(acc << (6 - bits)) & 0x3f];
    return out;
}

// The checks run from the text inwards: length, prefix, characters, checksum, format, build, then
// values, so the message names the first thing that is wrong. `error` is written only on failure.
std::optional<ReplayRecord> decodeReplay(std::string_view code, std::uint32_t build, std::string& error) {
    // A pasted code often brings spaces or a line break with it.
    while (!code.empty() &&
           (code.front() == ' ' || code.front() == '\t' || code.front() == '\n' || code.front() == '\r'))
        code.remove_prefix(1);
    while (!code.empty() &&
           (code.back() == ' ' || code.back() == '\t' || code.back() == '\n' || code.back() == '\r'))
        code.remove_suffix(1);
    if (code.size() > ReplayLimits::kMaxCodeLength) {
        error = "that replay code is too long to be one (at most " +
                std::to_string(ReplayLimits::kMaxCodeLength) + " characters)";
        return std::nullopt;
    }
    // Tested before the general prefix check, which would otherwise call an old code no replay
    // code at all.
    if (code.substr(0, kOldPrefix.size()) == kOldPrefix) {
        error = "that replay code comes from an older version of the game, which timed a round's inputs "
                "differently; it cannot be played again here";
        return std::nullopt;
    }
    if (code.substr(0, kPrefix.size()) != kPrefix) {
        error = "that is not a replay code (a code starts with " + std::string(kPrefix) + ")";
        return std::nullopt;
    }
    code.remove_prefix(kPrefix.size());
    std::vector<std::uint8_t> bytes;
    std::uint32_t acc = 0;
    int bits = 0;
    for (const char c : code) {
        // The length of 64 leaves out the array's closing zero, so a zero character in the text is
        // not found.
        const char* at = std::char_traits<char>::find(kAlphabet, 64, c);
        if (!at) {
            error = "the replay code is damaged (it holds a character a code never has)";
            return std::nullopt;
        }
        acc = (acc << 6) | static_cast<std::uint32_t>(at - kAlphabet);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            bytes.push_back(static_cast<std::uint8_t>(acc >> bits));
        }
    }
    // The last character's spare bits are always zero, so a typo there cannot slip past the checksum
    // by changing only bits that carry nothing.
    const bool spareBitsClear = bits < 6 && (acc & ((1u << bits) - 1u)) == 0;
    std::uint32_t stored = 0;
    if (bytes.size() >= 4)
        for (std::size_t i = 0; i < 4; ++i)
            stored |= static_cast<std::uint32_t>(bytes[bytes.size() - 4 + i]) << (8 * i);
    // The checksum covers everything before it; a code cut short or mistyped fails here.
    if (!spareBitsClear || bytes.size() < 9 || crc32(bytes, bytes.size() - 4) != stored) {
        error = "the replay code is damaged (its checksum does not match); copy it again whole";
        return std::nullopt;
    }
    Reader in{bytes, bytes.size() - 4};
    if (in.byte() != kFormat) {
        error = "the replay code was made by another build of the game, which writes codes differently";
        return std::nullopt;
    }
    ReplayRecord r;
    r.build = in.u32();
    if (r.build != build) {
        char text[200];
        std::snprintf(text, sizeof text,
                      "the replay code was made by another build of the game (build %08x; this is %08x), "
                      "so it would not play the same round",
                      r.build, build);
        error = text;
        return std::nullopt;
    }
    r.seed = in.varint();
    r.level = in.signedInt(0, ReplayLimits::kMaxId);
    r.doll = in.signedInt(0, ReplayLimits::kMaxId);
    r.vehicle = in.signedInt(-1, ReplayLimits::kMaxId);
    r.kit = in.signedInt(-1, ReplayLimits::kMaxId);
    r.pose = in.signedInt(0, ReplayLimits::kMaxPose);
    r.power = in.real();
    const std::size_t props = in.count(ReplayLimits::kMaxProps);
    for (std::size_t i = 0; i < props && in.ok; ++i) {
        const int slot = in.signedInt(0, static_cast<int>(ReplayLimits::kMaxProps) - 1);
        const int id = in.signedInt(0, ReplayLimits::kMaxId);
        r.props.emplace_back(slot, id);
    }
    const std::size_t inputs = in.count(ReplayLimits::kMaxInputs);
    // 64 bits wide: the total is checked after each step, so adding even the largest v >> 2 cannot
    // wrap past the limit.
    std::uint64_t frame = 0;
    for (std::size_t i = 0; i < inputs && in.ok; ++i) {
        const std::uint64_t v = in.varint();
        frame += v >> 2;
        if (frame > ReplayLimits::kMaxInputFrame) {
            in.ok = false;
            break;
        }
        // All four values of the low two bits are kinds, so the cast needs no check.
        r.inputs.push_back({static_cast<std::uint32_t>(frame), static_cast<ReplayInputKind>(v & 3u)});
    }
    // Leftover bytes are refused as well. replayEncodable still matters here, because Reader::real
    // lets through any bits for the power.
    if (!in.ok || in.at != in.end || !replayEncodable(r)) {
        error = "the replay code holds values no round can have";
        return std::nullopt;
    }
    return r;
}

} // namespace game
