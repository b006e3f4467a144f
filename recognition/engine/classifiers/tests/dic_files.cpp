// Data folders of the main classifier (see dic_files.h).
#include "dic_files.h"

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "classifiers/classifiers_stage.h"
#include "template_dics.h"

namespace dicfiles {

namespace {

namespace fs = std::filesystem;

// The length comes from the array type, so vec must point to at least f.size() bytes.
datafiles::CoarseFeature featureOf(const uint8_t *vec) {
    datafiles::CoarseFeature f{};
    std::copy(vec, vec + f.size(), f.begin());
    return f;
}

// The value whose single-precision product with 0.9 the loader turns back into value.
float storedBeforeScaling(float value) {
    // Rounding the quotient to float can leave the product just off the value, so the loop moves
    // to neighbouring floats, at most eight times, until the round trip is exact.
    float stored = static_cast<float>(value / 0.9);
    for (int i = 0; i < 8 && static_cast<float>(stored * 0.9) != value; ++i) {
        // The huge bounds only give the direction: a product that is too small steps up, otherwise
        // down.
        stored = std::nextafter(stored, static_cast<float>(stored * 0.9) < value ? 1e30f : -1e30f);
    }
    return stored;
}

template <class Record, class Out>
std::vector<Out> mapped(const Record *records, int32_t count, Out (*map)(const Record &)) {
    // Order is kept, so record i stays at index i and the indices held in links and leaves remain
    // valid. With a count of 0 records is not read and may be null.
    std::vector<Out> out;
    for (int32_t i = 0; i < count; ++i) out.push_back(map(records[i]));
    return out;
}

datafiles::Prototype protoOf(const eng::ProtoRecord &p) {
    return {p.group, featureOf(p.vec)};
}
datafiles::Link linkOf(const eng::LinkRecord &l) {
    return {l.parent, l.child};
}
datafiles::Leaf leafOf(const eng::LeafRecord &l) {
    // The cast keeps only the low sixteen bits of kind.
    return {static_cast<uint16_t>(l.kind), l.spare, l.group, l.templ};
}
datafiles::CoarseTemplate templateOf(const eng::TemplateRecord &t) {
    return {t.flags, t.code, t.sizeClass, t.mark, t.norm, t.keptA, t.keptB, featureOf(t.vec)};
}

}  // namespace

// Copies everything out of the global dics without changing it, so the result stays usable after
// the dictionaries are released or replaced.
datafiles::ClassifierFolder fromDics() {
    using eng::dics;
    datafiles::ClassifierFolder f;
    f.red = mapped(dics.red, dics.redCount, protoOf);
    f.yellow = mapped(dics.yellow, dics.yellowCount, protoOf);
    f.green = mapped(dics.green, dics.greenCount, protoOf);
    f.redLinks = mapped(dics.redLinks, dics.redLinkCount, linkOf);
    f.yellowLinks = mapped(dics.yellowLinks, dics.yellowLinkCount, linkOf);
    f.greenLeaves = mapped(dics.leaves, dics.leafCount, leafOf);
    f.blue = mapped(dics.blue, dics.blueCount, templateOf);
    datafiles::FineDictionary &fine = f.fine;
    fine.h0 = dics.h0;
    fine.h1 = dics.h1;
    // The sizes are narrowed to sixteen bits and must therefore not exceed 65535.
    fine.D = static_cast<uint16_t>(dics.D);
    fine.S = static_cast<uint16_t>(dics.S);
    fine.F = static_cast<uint16_t>(dics.F);
    for (int32_t k = 0; k < dics.D; ++k) {
        // Each of the D rows holds F floats; the dictionaries made by dicbuild::build have F equal
        // to D.
        fine.projection.emplace_back(dics.projection[k], dics.projection[k] + dics.F);
    }
    fine.A = dics.A;
    fine.B = dics.B;
    for (int32_t j = 0; j < dics.fineCount; ++j) {
        const eng::FineTemplate &t = dics.fine[j];
        // A loaded dictionary's vectors lie in its mapping, off 4-byte boundaries.
        std::vector<float> values(static_cast<size_t>(dics.D));
        // With D = 0 data() may be null, which memcpy does not allow even for zero bytes.
        if (!values.empty()) std::memcpy(values.data(), t.vec, values.size() * sizeof(float));
        fine.templates.push_back(
            {t.code, t.sizeClass, t.keptA, t.keptB, t.norm, std::move(values)});
    }
    fine.G1 = storedBeforeScaling(dics.G1);
    // A G2 of 1 is stored as about 1.1111112, which times 0.9 rounds to 1 again.
    fine.G2 = storedBeforeScaling(dics.G2);
    const eng::AmbiguityValues &a = dics.amb;
    fine.ambiguity = {a.k1, a.c1, a.T1, a.k2, a.c2, a.T2, a.k3, a.c3};
    // Without the table the field stays empty.
    if (dics.secondOpinion != nullptr)
        f.secondOpinion.assign(dics.secondOpinion, dics.secondOpinion + 65535);
    return f;
}

DataFolder::DataFolder() {
    static int serial = 0;
    // The process id separates test programs running at once, and the counter separates folders
    // within one program: process 4711 gets vq_dics_4711_1/ and then vq_dics_4711_2/.
    path_ = (fs::temp_directory_path() /
             ("vq_dics_" + std::to_string(getpid()) + "_" + std::to_string(++serial)))
                .string() +
            "/";
    // Process ids are reused, so a folder left by an earlier run may have this name; clearing it
    // makes the new one start empty.
    fs::remove_all(path_);
    fs::create_directories(path_);
}

DataFolder::~DataFolder() {
    std::error_code ec;
    // The error_code form reports a failed removal without throwing; an exception leaving a
    // destructor would end the program.
    fs::remove_all(path_, ec);
}

void DataFolder::write(const std::string &name, const std::string &bytes) const {
    // Binary mode keeps newline bytes unchanged, and an existing file is replaced. The temporary
    // stream closes at the end of the statement, so a following load or read finds the bytes
    // written.
    std::ofstream(file(name), std::ios::binary) << bytes;
}

void DataFolder::write(const std::string &name, const std::vector<uint8_t> &bytes) const {
    write(name, std::string(bytes.begin(), bytes.end()));
}

std::string DataFolder::read(const std::string &name) const {
    std::ifstream in(file(name), std::ios::binary);
    // A file that cannot be opened reads as an empty string; exists tells it from an empty file.
    return {std::istreambuf_iterator<char>(in), {}};
}

bool DataFolder::exists(const std::string &name) const {
    return fs::exists(file(name));
}

void DataFolder::remove(const std::string &name) const {
    // Removing a name that does not exist is no error, and a folder goes with its contents.
    fs::remove_all(file(name));
}

void DataFolder::fill(const datafiles::ClassifierFolder &files) const {
    writeEngineFolder(path_, files);
}

int DataFolder::load() const {
    auto f = [&](const char *name) { return file(name); };
    // The path strings are temporaries that live until the call returns, so their pointers are
    // valid only during loadTemplateDics. Its result is passed on unchanged.
    return loadTemplateDics(f("quorv10red.lin").c_str(), f("quorv10yellow.lin").c_str(),
                            f("quorv10green.lin").c_str(), f("quorv10blue.lin").c_str(),
                            f("quorv10purple.lin").c_str(), f("quorv10deepblue.lin").c_str(),
                            f("quorv10redspl.lin").c_str(), f("quorv10yellowspl.lin").c_str(),
                            f("quorv10greenspl.lin").c_str(), nullptr, nullptr, 0,
                            f("quorv10lrn.lin").c_str(), f("quorv10lrnspl.lin").c_str(),
                            f("transTbl.lin").c_str(), path_.c_str(), 3);
}

}  // namespace dicfiles
