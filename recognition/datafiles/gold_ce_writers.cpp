// The second-opinion and company-name classifiers' files, byte by byte (see gold_ce_writers.h).
#include "datafiles/gold_ce_writers.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "datafiles/dictionary_writers.h"
#include "le_bytes.h"

namespace datafiles {

namespace {

// Room for the four int32 section offsets that open both template files; the first section
// therefore starts at byte 16.
constexpr size_t kOffsetBytes = 16;
// The factor 4 is a 2-byte mean plus a 2-byte weight per element: 3807 x 15 x 4 = 228,420 bytes.
constexpr size_t kGoldCoarseBytes = kGoldClasses * kGoldCoarse * 4;
constexpr size_t kGoldFineBytes = kGoldClasses * kGoldFine * 4 + kGoldClasses * 4;
constexpr size_t kGoldCodeBytes = kGoldClasses * 2 + kGoldCodeTable * 2;
constexpr size_t kProjectionBytes = (kGoldFeatures * kGoldAxes + 2 * kGoldAxes) * 4;
// Ties the section sizes to the published file size at compile time: 16 + 228,420 + 2,299,428 +
// 138,684 + 691,200 = 3,357,748. A changed count or element width stops the build here.
static_assert(kOffsetBytes + kGoldCoarseBytes + kGoldFineBytes + kGoldCodeBytes +
                  kProjectionBytes ==
              kGoldFileBytes);

constexpr size_t kCeCoarseBytes = kCeClasses * kGoldCoarse * 4;
constexpr size_t kCeFineBytes = kCeClasses * kGoldFine * 4 + kCeClasses * 4;
// The trailing kCeClasses * 2 is the int16 direction per class, which has no section constant of
// its own.
static_assert(kOffsetBytes + kCeCoarseBytes + kCeFineBytes + kProjectionBytes + kCeClasses * 2 ==
              kCeTemplateFileBytes);

/* The projection section both template files share: 574 rows of 300 weights, then 300 axis
 * offsets and 300 axis scales. */
void putProjection(LeBytes &b, const std::vector<float> &rows, const std::vector<float> &offsets,
                   const std::vector<float> &scales) {
    b.values(rows, kGoldFeatures * kGoldAxes);
    b.values(offsets, kGoldAxes);
    b.values(scales, kGoldAxes);
}

// Lets unique_ptr close the file on early returns. The result of fclose is dropped here, so a
// caller that needs it must release the pointer and close the file itself.
struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};

/* Writes the first n values of v (fewer when v is shorter) at offset. */
template <class T>
bool writeAt(FILE *file, size_t offset, const std::vector<T> &v, size_t n) {
    const size_t have = v.size() < n ? v.size() : n;
    // An empty array succeeds without touching the file, so the zeros already there stand for it.
    if (have == 0) return true;
    if (std::fseek(file, static_cast<long>(offset), SEEK_SET) != 0) return false;
    return std::fwrite(v.data(), sizeof(T), have, file) == have;
}

}  // namespace

std::vector<uint8_t> goldFileBytes(const GoldModel &m) {
    // Each offset is the previous one plus that section's full size: 16, 228,436, 2,527,864 and
    // 2,666,548. They are right only while the arrays below go out in this order and at their
    // fixed counts, whatever the model holds.
    const auto a = static_cast<int32_t>(kOffsetBytes);
    const auto b = static_cast<int32_t>(a + kGoldCoarseBytes);
    const auto c = static_cast<int32_t>(b + kGoldFineBytes);
    const auto d = static_cast<int32_t>(c + kGoldCodeBytes);
    LeBytes out;
    for (int32_t offset : {a, b, c, d}) out.put(offset);
    out.values(m.coarseMeans, kGoldClasses * kGoldCoarse);
    out.values(m.coarseWeights, kGoldClasses * kGoldCoarse);
    out.values(m.fineMeans, kGoldClasses * kGoldFine);
    out.values(m.fineWeights, kGoldClasses * kGoldFine);
    out.values(m.constants, kGoldClasses);
    out.values(m.codes, kGoldClasses);
    out.values(m.codeToClass, kGoldCodeTable);
    putProjection(out, m.projection, m.offsets, m.scales);
    return out.take();
}

int16_t goldCoarseMeanWord(uint8_t first, uint8_t second) {
    // The cap keeps the sum within one byte (at most 253), so the second value cannot spill into
    // the first one's half. For example 200 and 0 give 0xFD and 0x80, the word 0xFD80, which is
    // negative as int16.
    auto byte = [](uint8_t v) { return static_cast<uint16_t>(128 + (v > 125 ? 125 : v)); };
    return static_cast<int16_t>(static_cast<uint16_t>(byte(first) << 8 | byte(second)));
}

uint16_t goldCoarseWeightWord(uint8_t first, uint8_t second) {
    auto byte = [](uint8_t w) {
        // Weights are clamped to 1 .. 15 before scaling, so 0 and 20 become 4 and 60 and the word
        // is 0x043C.
        return static_cast<uint16_t>(4 * (w < 1 ? 1 : (w > 15 ? 15 : w)));
    };
    return static_cast<uint16_t>(byte(first) << 8 | byte(second));
}

std::vector<uint8_t> ceTemplateFileBytes(const CeTemplates &m) {
    const auto coarse = static_cast<int32_t>(kOffsetBytes);
    const auto fine = static_cast<int32_t>(coarse + kCeCoarseBytes);
    const auto projection = static_cast<int32_t>(fine + kCeFineBytes);
    LeBytes out;
    /* The third offset is not read; it names the projection section too. */
    for (int32_t offset : {coarse, fine, projection, projection}) out.put(offset);
    out.values(m.coarseMeans, kCeClasses * kGoldCoarse);
    out.values(m.coarseWeights, kCeClasses * kGoldCoarse);
    out.values(m.fineMeans, kCeClasses * kGoldFine);
    out.values(m.fineWeights, kCeClasses * kGoldFine);
    out.values(m.fineBiases, kCeClasses);
    putProjection(out, m.projection, m.axisBiases, m.axisScales);
    // The directions follow the axis scales directly and no header offset points at them; they
    // start 691,200 bytes after the projection offset.
    out.values(m.directions, kCeClasses);
    return out.take();
}

bool writeCeDiscriminantFile(const std::string &path, const CeDiscriminant &m) {
    std::unique_ptr<FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
    if (!file) return false;
    // Closes the new, empty file before it is resized by path.
    file.reset();
    std::error_code error;
    std::filesystem::resize_file(path, kCeDiscriminantFileBytes, error);
    if (error) return false;
    // Reopened with "r+b" because "wb" would truncate the file and lose the size just set.
    file.reset(std::fopen(path.c_str(), "r+b"));
    if (!file) return false;
    const size_t means = kCeClasses * kGoldFine;
    const size_t eigen = kCeClasses * kCeAxes * kGoldFine;
    const size_t perAxis = kCeClasses * kCeAxes;
    size_t at = 0;
    bool ok = writeAt(file.get(), at, m.means, means);
    // The position advances by the array's full size, not by what was written, so a short array
    // leaves zeros behind it and the next one still starts at its place. The eigenvectors take one
    // byte per element, hence no factor 8 there.
    at += means * 8;
    ok = ok && writeAt(file.get(), at, m.eigenvectors, eigen);
    at += eigen;
    ok = ok && writeAt(file.get(), at, m.eigenWeights, perAxis);
    at += perAxis * 8;
    ok = ok && writeAt(file.get(), at, m.projectedMeans, perAxis);
    at += perAxis * 8;
    ok = ok && writeAt(file.get(), at, m.divisors, kCeClasses);
    at += kCeClasses * 8;
    ok = ok && writeAt(file.get(), at, m.addends, kCeClasses);
    // Buffered data may fail to reach the disk until the close, so its result counts too. Closing
    // comes first in the expression so that it also happens after a failed write; release()
    // prevents a second close.
    return std::fclose(file.release()) == 0 && ok;
}

std::vector<uint8_t> ceCharTableBytes(const std::vector<CeCharRecord> &records) {
    LeBytes out;
    out.put(static_cast<int32_t>(kCeClasses));
    for (size_t i = 0; i < kCeClasses; ++i) {
        // Records past the 6777th are ignored.
        const CeCharRecord r = i < records.size() ? records[i] : CeCharRecord{};
        out.raw(r.text.data(), r.text.size());
        // Text and code are put separately to give 5 bytes a record; copying the struct whole
        // would bring in its padding.
        out.put(r.code);
    }
    return out.take();
}

std::string writeEmptyCeFiles(const std::string &folder) {
    // An empty folder stays empty, giving paths relative to the current directory; adding the
    // slash would point at the root. The first failure ends the run, and files written before it
    // remain.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    if (!writeDataFile(base + "quorv10gold_ce.lin", ceTemplateFileBytes({}))) {
        return "quorv10gold_ce.lin";
    }
    if (!writeCeDiscriminantFile(base + "ceNSB.dic", {})) return "ceNSB.dic";
    if (!writeDataFile(base + "ceCharTbl.dat", ceCharTableBytes({}))) return "ceCharTbl.dat";
    return "";
}

}  // namespace datafiles
