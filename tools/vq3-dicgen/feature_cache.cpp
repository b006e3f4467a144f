/*
 * feature_cache.cpp: sample features kept between builds, keyed by an MD5 digest of what
 * decides them.
 *
 *   featureCacheKey, loadCachedFeatures, storeCachedFeatures
 *
 * A file is "features-KEY.bin": the 8-byte tag, the record size and count (little-endian
 * 32 and 64 bits), then the records as the workers write them. It is written beside its place
 * and renamed, so a build stopped half-way leaves no file that looks whole.
 */
#include "feature_cache.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <type_traits>

#include "platform/crypto.h"

namespace fs = std::filesystem;

namespace dicgen {

namespace {

// Turns a build plan into a digest and keeps the plan's features in a file named after it.
// featureCacheKey lines up the tag, the record size, the file digests and the plan's values in one
// byte string and hashes that. loadCachedFeatures and storeCachedFeatures only build the file name
// from the key, which is not written into the file, so both need the key of the very plan the
// features belong to. A load that returns false means computing the features and storing them.
constexpr char kTag[8] = {'V', 'Q', 'D', 'G', 'F', 'C', '0', '2'};
constexpr size_t kHeaderBytes = sizeof kTag + 4 + 8;

// The header's numbers have a fixed byte order, but the records are copied with the memory layout
// of the program that wrote them.
static_assert(std::is_trivially_copyable_v<SampleFeature>, "records are kept as bytes");

// Opened at its end, so that tellg gives the size to allocate. An empty file gives an empty
// vector, not nullopt; a short read gives nullopt.
std::optional<std::vector<char>> readFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return std::nullopt;
    std::vector<char> bytes(static_cast<size_t>(in.tellg()));
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad() || in.gcount() != static_cast<std::streamsize>(bytes.size())) return std::nullopt;
    return bytes;
}

/* The digest of a file's bytes, appended to the key's text. */
bool addFileDigest(const std::string &path, std::string *text) {
    const auto bytes = readFile(path);
    if (!bytes) return false;
    const auto digest = platform::md5(bytes->data(), bytes->size());
    text->append(reinterpret_cast<const char *>(digest.data()), digest.size());
    return true;
}

// Each value takes eight bytes, lowest first, whatever its type, so neighbouring values cannot run
// together: 258 becomes 02 01 and six zero bytes, and -1 becomes eight FF bytes.
template <typename T>
void addValue(std::string *text, T value) {
    static_assert(std::is_integral_v<T> || std::is_enum_v<T>);
    const auto v = static_cast<uint64_t>(value);
    for (int i = 0; i < 8; ++i) text->push_back(static_cast<char>(v >> (8 * i)));
}

std::string hex(const platform::Md5Digest &digest) {
    static const char kDigits[] = "0123456789abcdef";
    std::string s;
    for (uint8_t b : digest) {
        s.push_back(kDigits[b >> 4]);
        s.push_back(kDigits[b & 15]);
    }
    return s;
}

fs::path cacheFile(const std::string &dir, const std::string &key) {
    return fs::path(dir) / ("features-" + key + ".bin");
}

void putLe(uint8_t *p, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint64_t getLe(const uint8_t *p, int bytes) {
    uint64_t v = 0;
    // Widened before the shift: a uint8_t would be promoted to int, too narrow for the shifts of
    // the 8-byte count.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(p[i]) << (8 * i);
    return v;
}

}  // namespace

std::optional<std::string> featureCacheKey(const std::vector<std::string> &keyFiles,
                                           const std::vector<FontSource> &fonts,
                                           const std::vector<SampleJob> &jobs,
                                           const std::vector<RenderSetting> &settings,
                                           std::string *error) {
    std::string text(kTag, sizeof kTag);
    addValue(&text, sizeof(SampleFeature));
    for (const std::string &path : keyFiles) {
        if (!addFileDigest(path, &text)) {
            *error = "cannot read the cache key file " + path;
            return std::nullopt;
        }
    }
    addValue(&text, fonts.size());
    // A font counts by its bytes, not its path, so moving the file keeps the key. The order of the
    // fonts counts too.
    for (const FontSource &f : fonts) {
        if (!addFileDigest(f.path, &text)) {
            *error = "cannot read the font " + f.path;
            return std::nullopt;
        }
        addValue(&text, f.style);
        addValue(&text, f.proportional);
    }
    addValue(&text, settings.size());
    for (const RenderSetting &s : settings) {
        addValue(&text, s.pixelSize);
        addValue(&text, s.threshold);
        addValue(&text, s.quarterTurn);
        addValue(&text, s.blur);
        addValue(&text, s.noise);
        addValue(&text, s.turnTenths);
        addValue(&text, s.seed);
        addValue(&text, s.gaussTenths);
        addValue(&text, s.jpegQuality);
        addValue(&text, s.salt);
        addValue(&text, s.widthPercent);
        addValue(&text, s.asciiOnly);
        // The three go in together as soon as one is set: sharpened alone adds 0, 1, 0.
        if (s.greyNoise != 0 || s.sharpened || s.apart) {
            /* Only settings that use them add these, so older keys stay as they were. */
            addValue(&text, s.greyNoise);
            addValue(&text, s.sharpened);
            addValue(&text, s.apart);
        }
        if (s.alsoLatin) addValue(&text, s.alsoLatin);
    }
    addValue(&text, jobs.size());
    for (const SampleJob &j : jobs) {
        addValue(&text, j.code);
        addValue(&text, static_cast<uint32_t>(j.character));
        addValue(&text, j.font);
        addValue(&text, j.style);
        addValue(&text, j.turned);
    }
    return hex(platform::md5(text.data(), text.size()));
}

bool loadCachedFeatures(const std::string &dir, const std::string &key,
                        std::vector<SampleFeature> *out) {
    const auto bytes = readFile(cacheFile(dir, key).string());
    if (!bytes || bytes->size() < kHeaderBytes) return false;
    const auto *p = reinterpret_cast<const uint8_t *>(bytes->data());
    if (std::memcmp(p, kTag, sizeof kTag) != 0) return false;
    if (getLe(p + sizeof kTag, 4) != sizeof(SampleFeature)) return false;
    const uint64_t count = getLe(p + sizeof kTag + 4, 8);
    // The division comes first because the product can wrap. With 8-byte records, a count of 2^61
    // would multiply to 0 and match a file that is all header; 2^61 > 0 / 8 refuses it. The second
    // test refuses left-over bytes.
    if (count > (bytes->size() - kHeaderBytes) / sizeof(SampleFeature) ||
        bytes->size() - kHeaderBytes != count * sizeof(SampleFeature)) {
        return false;
    }
    // *out is first touched here, so a refused file leaves it as it was.
    out->resize(static_cast<size_t>(count));
    // An empty vector may have a null data pointer, which memcpy must not be given even for 0
    // bytes.
    if (count > 0) std::memcpy(out->data(), p + kHeaderBytes, bytes->size() - kHeaderBytes);
    return true;
}

bool storeCachedFeatures(const std::string &dir, const std::string &key,
                         const std::vector<SampleFeature> &features) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Decides instead of the error code above, so a folder that already exists is fine.
    if (!fs::is_directory(dir, ec)) return false;
    const fs::path file = cacheFile(dir, key);
    const fs::path tmp = file.string() + ".tmp";
    {
        std::ofstream outFile(tmp, std::ios::binary | std::ios::trunc);
        uint8_t header[kHeaderBytes];
        std::memcpy(header, kTag, sizeof kTag);
        putLe(header + sizeof kTag, sizeof(SampleFeature), 4);
        putLe(header + sizeof kTag + 4, features.size(), 8);
        outFile.write(reinterpret_cast<const char *>(header), sizeof header);
        outFile.write(reinterpret_cast<const char *>(features.data()),
                      static_cast<std::streamsize>(features.size() * sizeof(SampleFeature)));
        // Closed before the test, since the last buffered bytes may fail only when flushed. The
        // test also covers a failed open or write.
        outFile.close();
        if (!outFile) {
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, file, ec);
    if (ec) {
        fs::remove(tmp, ec);
        return false;
    }
    /* One plan's features are kept: the files of earlier keys go. */
    std::vector<fs::path> stale;
    // Collected first and removed afterwards, as it is unspecified whether a running directory
    // iterator notices removals.
    for (const auto &entry : fs::directory_iterator(dir, ec)) {
        const std::string name = entry.path().filename().string();
        // The prefix also matches a ".tmp" file left by a stopped build, so that goes too.
        if (entry.path() != file && name.rfind("features-", 0) == 0) stale.push_back(entry.path());
    }
    // A file that cannot be removed does not fail the store: the new one is already in place.
    for (const fs::path &old : stale) fs::remove(old, ec);
    return true;
}

}  // namespace dicgen
