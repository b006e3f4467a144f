// The main classifier's dictionary files, byte by byte (see classifier_writers.h).
#include "datafiles/classifier_writers.h"

#include "datafiles/dictionary_writers.h"
#include "le_bytes.h"

namespace datafiles {

namespace {

/* The buffer with the writers' two special puts. */
class ClassifierBytes : public LeBytes {
public:
    void feature(const CoarseFeature &vec) { raw(vec.data(), vec.size()); }
    // The parameter hides the base class method of the same name, so the call has to go through
    // this.
    void floats(const std::vector<float> &values, size_t n) { this->values(values, n); }
};

}  // namespace

// Records follow each other with no count in front, so the number of prototypes can only be told
// from the file's length. The link, leaf and coarse files are laid out the same way.
std::vector<uint8_t> prototypeFileBytes(const std::vector<Prototype> &protos) {
    ClassifierBytes b;
    for (const Prototype &p : protos) {
        b.put(p.group);
        b.feature(p.vec);
    }
    return b.take();
}

std::vector<uint8_t> linkFileBytes(const std::vector<Link> &links) {
    ClassifierBytes b;
    for (const Link &l : links) {
        // Each link starts with a 32-bit zero; the explicit type fixes the width that put writes.
        b.put(uint32_t{0});
        b.put(l.parent);
        b.put(l.child);
    }
    return b.take();
}

std::vector<uint8_t> leafFileBytes(const std::vector<Leaf> &leaves) {
    ClassifierBytes b;
    for (const Leaf &l : leaves) {
        b.put(l.kind);
        b.put(l.spare);
        b.put(l.group);
        b.put(l.templ);
    }
    return b.take();
}

// Serves both the main coarse templates and the optional learned ones, so a change of layout here
// affects two files.
std::vector<uint8_t> coarseFileBytes(const std::vector<CoarseTemplate> &templates) {
    ClassifierBytes b;
    for (const CoarseTemplate &t : templates) {
        b.put(t.flags);
        b.put(t.code);
        b.put(t.sizeClass);
        b.put(t.mark);
        // These four zero bytes hold the place between mark and norm; without them every later
        // field of the record would shift.
        b.zeros(4);
        b.put(t.norm);
        b.put(t.keptA);
        b.put(t.keptB);
        b.feature(t.vec);
    }
    return b.take();
}

// The dimensions come first because they set the sizes of what follows: D projection rows of F
// floats, then D floats in each template. Templates and sizes carry their own 32-bit counts.
std::vector<uint8_t> fineFileBytes(const FineDictionary &f) {
    ClassifierBytes b;
    b.put(f.h0);
    b.put(f.h1);
    b.put(f.D);
    b.put(f.S);
    b.put(f.F);
    for (size_t k = 0; k < f.D; ++k) {
        // D rows are requested even when the projection has fewer; a missing row is passed as an
        // empty vector, still with a length of F.
        b.floats(k < f.projection.size() ? f.projection[k] : std::vector<float>{}, f.F);
    }
    b.put(static_cast<int32_t>(f.templates.size()));
    b.put(f.A);
    b.put(f.B);
    for (const FineTemplate &t : f.templates) {
        b.put(t.code);
        b.put(t.sizeClass);
        b.put(t.keptA);
        b.put(t.keptB);
        b.put(t.norm);
        b.floats(t.vec, f.D);
    }
    b.put(f.G1);
    b.put(f.G2);
    for (float v : f.ambiguity) b.put(v);
    b.put(static_cast<int32_t>(f.sizes.size()));
    for (const TypicalSize &s : f.sizes) {
        b.put(s.code);
        b.put(s.width);
        b.put(s.height);
    }
    return b.take();
}

// Writes the index, the forward and backward tries, the results and the sequences, in that order.
// The start and count fields are copied as given, so the caller must have them agree with the
// lists.
std::vector<uint8_t> pairTableBytes(const PairTable &t) {
    ClassifierBytes b;
    b.put(static_cast<int32_t>(t.index.size()));
    for (const PairIndex &r : t.index) {
        b.put(r.code);
        b.put(r.forwardCount);
        b.put(r.forwardStart);
        b.put(r.backwardCount);
        b.zeros(2);
        b.put(r.backwardStart);
    }
    // Both level counts stand together, as 16-bit numbers, ahead of the first level of either
    // trie.
    b.put(static_cast<int16_t>(t.forward.size()));
    b.put(static_cast<int16_t>(t.backward.size()));
    // All forward levels are written before the backward ones, each level with its own 32-bit
    // entry count.
    for (const auto *trie : {&t.forward, &t.backward}) {
        for (const std::vector<PairEntry> &level : *trie) {
            b.put(static_cast<int32_t>(level.size()));
            for (const PairEntry &e : level) {
                b.put(e.code);
                b.put(e.count);
                b.put(e.start);
            }
        }
    }
    b.put(static_cast<int32_t>(t.results.size()));
    for (int32_t r : t.results) b.put(r);
    b.put(static_cast<int32_t>(t.sequences.size()));
    for (const PairSequence &s : t.sequences) {
        b.put(s.length);
        b.zeros(2);
        b.put(s.flags);
        b.zeros(3);
    }
    return b.take();
}

// Returns the name of the first file that could not be written, or an empty string when all were.
// Every file is built in memory before the first write, but files written before a failure stay on
// disk.
std::string writeClassifierFolder(const std::string &folder, const ClassifierFolder &files) {
    // Adds a slash only where one is needed: "dic" becomes "dic/", while "dic/" is kept. An empty
    // folder stays empty, so the names are then relative to the current directory.
    const std::string base = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    std::vector<uint8_t> secondOpinion(files.secondOpinion);
    // This table is brought to exactly 65,535 bytes: a shorter one is filled with zeros and a
    // longer one is cut.
    secondOpinion.resize(65535, 0);
    std::vector<std::pair<const char *, std::vector<uint8_t>>> out = {
        {"quorv10red.lin", prototypeFileBytes(files.red)},
        {"quorv10yellow.lin", prototypeFileBytes(files.yellow)},
        {"quorv10green.lin", prototypeFileBytes(files.green)},
        {"quorv10redspl.lin", linkFileBytes(files.redLinks)},
        {"quorv10yellowspl.lin", linkFileBytes(files.yellowLinks)},
        {"quorv10greenspl.lin", leafFileBytes(files.greenLeaves)},
        {"quorv10blue.lin", coarseFileBytes(files.blue)},
        {"quorv10purple.lin", fineFileBytes(files.fine)},
        {"quorv10deepblue.lin", pairTableBytes(files.pairs)},
        {"KwCharTbl.dat", std::move(secondOpinion)}};
    // The learned templates and their leaves are independent options, and when one is absent its
    // file is not written.
    if (files.learned) out.push_back({"quorv10lrn.lin", coarseFileBytes(*files.learned)});
    if (files.learnedLeaves) {
        out.push_back({"quorv10lrnspl.lin", leafFileBytes(*files.learnedLeaves)});
    }
    for (const auto &[name, bytes] : out) {
        if (!writeDataFile(base + name, bytes)) return name;
    }
    return "";
}

}  // namespace datafiles
