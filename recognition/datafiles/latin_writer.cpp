// The Latin classifier's dictionary file, byte by byte (see latin_writer.h).
#include "datafiles/latin_writer.h"

#include "le_bytes.h"

namespace datafiles {

// Serializes a Latin dictionary field by field and builds identity projections for it. D and L
// decide how many values go out, whatever the vectors hold, so a reader can work out the position
// of the later fields from the header.
std::vector<uint8_t> latinDictionaryBytes(const LatinDictionary &dic) {
    LeBytes b;
    b.put(dic.h0);
    b.put(dic.h1);
    b.put(static_cast<int16_t>(dic.D));
    b.put(static_cast<int16_t>(dic.S));
    b.put(static_cast<int16_t>(dic.L));
    static const std::vector<float> kNone;
    // With D = 3 and one row given, rows 1 and 2 go out as L zeros.
    for (size_t i = 0; i < dic.D; ++i)
        b.values(i < dic.projection.size() ? dic.projection[i] : kNone, dic.L);
    b.put(static_cast<int32_t>(dic.classes.size()));
    b.put(dic.A);
    b.put(dic.B);
    for (const LatinClass &c : dic.classes) {
        b.put(c.code);
        b.put(c.kind);
        b.put(c.attribute);
        b.put(c.reserved);
        b.put(c.parameter1);
        b.put(c.parameter2);
        b.put(c.norm);
        b.values(c.vec, dic.D);
    }
    b.put(dic.E);
    b.put(dic.C);
    return b.take();
}

// For n = 2 the rows are {1, 0} and {0, 1}, so projecting with them leaves a vector unchanged.
std::vector<std::vector<float>> identityProjection(int n) {
    std::vector<std::vector<float>> rows(static_cast<size_t>(n),
                                         std::vector<float>(static_cast<size_t>(n), 0.0f));
    for (int i = 0; i < n; ++i) rows[static_cast<size_t>(i)][static_cast<size_t>(i)] = 1.0f;
    return rows;
}

}  // namespace datafiles
