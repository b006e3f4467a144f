// Recorded results of the operations whose loops are tuned for speed: shrinking and enlarging
// at every depth and mode, the 1-bit to grey scalings, the Gaussian filters, the right-angle
// turns and BMP loads. Each result is reduced to a hash of everything the record holds (size,
// depth, row bytes with their padding, palette, resolutions, status) and compared with the hash
// the straightforward loops gave. A faster loop must leave every hash as it is.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pixels.h"
#include "result_hash.h"
#include "synthetic_images.h"
#include "vktimgio.h"

namespace {

using vqtest::Pict;

// The synthetic sources: odd sizes, every depth.
struct Source {
    // The name becomes part of each table key, and of the file name in the BMP test, so renaming a
    // source orphans all its recorded entries.
    const char *name;
    // A function rather than a finished image: each test builds its own copy, so whatever one test
    // does to a source cannot alter the hashes of another.
    std::function<Pict()> make;
};

// The seed fixes the noise, so the same pixels come out at each run and a hash can be recorded at
// all. Changing a size, a depth or a seed in a call changes the results of every operation on that
// image. The resolutions are set here because they are part of the hash.
Pict seededNoise(int32_t w, int32_t h, int16_t depth, uint32_t seed) {
    Pict p = vqtest::makeRandomPixels(w, h, depth, seed);
    p->xres = p->yres = p->res = 300;
    return p;
}

// Takes the image by value and gives it back, so it can be wrapped around the call that makes the
// image. A 4-bit image gets 16 entries, one for each value a pixel can have.
Pict withPalette(Pict p, int count) {
    std::vector<PaletteEntry> entries;
    for (int i = 0; i < count; ++i) {
        // The remainders keep every level within 0 to 255 and give neighbouring entries very
        // different colours. Entry 10 is 370 % 256 = 114, 910 % 256 = 142 and 255 - 130 = 125. In
        // the blue term the remainder is taken before the subtraction, so entry 20 has 255 - 4 =
        // 251.
        entries.push_back({static_cast<int16_t>(i * 37 % 256), static_cast<int16_t>(i * 91 % 256),
                           static_cast<int16_t>(255 - i * 13 % 256)});
    }
    vqtest::setPalette(*p, entries);
    return p;
}

// Makes a 1-bit image by thresholding a grey one, so that the 1-bit operations also meet connected
// shapes and not just noise. The threshold of 128 lies between the 235 and the 30 given to the
// grey image.
Pict textPage(int32_t w, int32_t h) {
    Pict grey = vqtest::makeTextBlobs(w, h, 150, 235, 30, 3);
    Pict bits;
    // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
    // return an image. If the threshold step failed, the hashes of this source would differ as
    // well.
    EXPECT_EQ(VIMakeBinDataByThreshold(grey.get(), bits.get(), 128, 0), VI_OK);
    // Set by hand, so the recorded hashes do not rest on what the threshold step does with the
    // resolutions.
    bits->xres = bits->yres = bits->res = 150;
    return bits;
}

// The list is built at the first call and then shared by all the tests. Every width and height is
// odd, so rows end inside a byte at the low depths: 233 pixels of 1 bit fill 29 bytes and one bit
// more, and 75 pixels of 4 bits fill 37 bytes and a half. Loops that work on whole bytes have to
// get these row ends right too.
const std::vector<Source> &sources() {
    static const std::vector<Source> all = {
        {"ramp", [] { return vqtest::makeGrayRamp(157, 61, 200); }},
        {"card", [] { return vqtest::makeColorCard(151, 93, 72, 5); }},
        {"noise8", [] { return seededNoise(133, 71, 8, 11); }},
        {"noise24", [] { return seededNoise(97, 53, 24, 12); }},
        {"palette8", [] { return withPalette(seededNoise(89, 47, 8, 13), 200); }},
        {"nibbles", [] { return withPalette(seededNoise(75, 41, 4, 14), 16); }},
        {"text", [] { return textPage(233, 97); }},
        {"bits", [] { return seededNoise(101, 45, 1, 15); }},
    };
    return all;
}

// Compares every case's hash with the table; a missing or differing entry fails with the line
// the table would need.
class Recorder {
public:
    // Keeps a reference and no copy, so the table must outlive the recorder. The tables below are
    // constants of the whole program, which meets this.
    explicit Recorder(const std::map<std::string, uint64_t> &table) : table_(table) {}

    // A difference is reported without ending the test, so one run lists every changed case. The
    // status goes into the hash together with the record, so an operation that starts to refuse
    // its input, or stops refusing it, shows up as a change too.
    void check(const std::string &name, int16_t status, const CPict &result) {
        const uint64_t got = vqtest::resultHash(status, result);
        // A search and not an index, since a name that is not in the table must be told apart from
        // one recorded with another value.
        auto it = table_.find(name);
        if (it == table_.end() || it->second != got) {
            // Prints the entry in the form the tables use, ready to be pasted. Hex output drops
            // leading zeros, which is why some recorded values have fewer than 16 digits. The
            // stream is set back to decimal before the status is written.
            ADD_FAILURE() << "changed or unrecorded result: {\"" << name << "\", 0x" << std::hex
                          << got << "ULL}, (status " << std::dec << status << ")";
        }
        // Counted for failing cases too, so a changed hash does not also upset the total checked
        // in the destructor.
        ++checked_;
    }
    // Runs when the test body ends and catches what the single checks cannot: a recorded entry
    // that no case reached, for example after a source or a factor was dropped from a loop. It
    // also catches two cases that share one name, because the map holds that name once while the
    // count goes up twice.
    ~Recorder() { EXPECT_EQ(checked_, table_.size()) << "cases run against recorded cases"; }

private:
    const std::map<std::string, uint64_t> &table_;
    size_t checked_ = 0;
};

// Builds the key from operation, source and factor. %g drops trailing zeros, so 2.0 gives "2" and
// 0.25 stays "0.25". The recorded keys were formed this way, so another number format would make
// every lookup that uses this function fail.
std::string label(const char *op, const char *src, double f) {
    // snprintf cuts a longer text to 95 characters. The names in use stay far below that, but two
    // long names that differ only at the end would become the same key.
    char text[96];
    std::snprintf(text, sizeof text, "%s/%s/%g", op, src, f);
    return text;
}

// Holds 104 entries: 12 for each of the 8 sources, and 4 more for each of the two 1-bit sources.
// The order of the lines does not matter to the lookup. Some pairs are equal, such as sample and
// average of the text page at 0.5, where both modes give the same record.
const std::map<std::string, uint64_t> kShrinks = {
    {"sample/ramp/0.25", 0x1355b884849c95edULL},
    {"average/ramp/0.25", 0xb9603f30d9df0b63ULL},
    {"sample/ramp/0.37", 0x9804806dd49494dbULL},
    {"average/ramp/0.37", 0x5a1c8e53103e6156ULL},
    {"sample/ramp/0.5", 0x3d7d1675cf7748cbULL},
    {"average/ramp/0.5", 0xb4b49920d67c064ULL},
    {"xysample/ramp/0.5x0.370000", 0x8dd89eea815c976dULL},
    {"xyaverage/ramp/0.5x0.370000", 0x7ae0b89f426ab7beULL},
    {"xysample/ramp/1x0.500000", 0x3e34f735327430f1ULL},
    {"xyaverage/ramp/1x0.500000", 0x3e34f735327430f1ULL},
    {"xysample/ramp/0.37x1.000000", 0xe4e283afb98476f3ULL},
    {"xyaverage/ramp/0.37x1.000000", 0x9820054eb79808f2ULL},
    {"sample/card/0.25", 0x5620380c3d344664ULL},
    {"average/card/0.25", 0x28d1a24220f87f97ULL},
    {"sample/card/0.37", 0x6df8e7d31f6e8819ULL},
    {"average/card/0.37", 0xceb929b0cdb7c694ULL},
    {"sample/card/0.5", 0x197afdfd870ebf92ULL},
    {"average/card/0.5", 0xf1df3ab13f9bc0fbULL},
    {"xysample/card/0.5x0.370000", 0xe677b7ee7a9cc2bULL},
    {"xyaverage/card/0.5x0.370000", 0xe02452ab31159b9aULL},
    {"xysample/card/1x0.500000", 0xdfa3302b49cfbdcfULL},
    {"xyaverage/card/1x0.500000", 0xaa05235f11452af7ULL},
    {"xysample/card/0.37x1.000000", 0xace98cbdc80b3de1ULL},
    {"xyaverage/card/0.37x1.000000", 0xd1d509f55a2b1ee0ULL},
    {"sample/noise8/0.25", 0x1e61b986614a95bcULL},
    {"average/noise8/0.25", 0x7aa8dd029ee1770eULL},
    {"sample/noise8/0.37", 0x24f0ff1ddd9f3cb9ULL},
    {"average/noise8/0.37", 0xbaa25deddbd14ad8ULL},
    {"sample/noise8/0.5", 0xb9129df8501bc576ULL},
    {"average/noise8/0.5", 0xd97dff9b67fa2e87ULL},
    {"xysample/noise8/0.5x0.370000", 0x6939442c2dcd3f59ULL},
    {"xyaverage/noise8/0.5x0.370000", 0xeda4865015247307ULL},
    {"xysample/noise8/1x0.500000", 0x5fdababd77ad3c71ULL},
    {"xyaverage/noise8/1x0.500000", 0xe21e27dd4d8c7247ULL},
    {"xysample/noise8/0.37x1.000000", 0x220d3ce092fa0eaULL},
    {"xyaverage/noise8/0.37x1.000000", 0x9d6d18b5058a5969ULL},
    {"sample/noise24/0.25", 0x161b82bdbbf8a75cULL},
    {"average/noise24/0.25", 0x133b5752c96c6f3ULL},
    {"sample/noise24/0.37", 0x45ef83fc500f36dfULL},
    {"average/noise24/0.37", 0x23f4007e7c879a2eULL},
    {"sample/noise24/0.5", 0x63c0ba3fe2a16a80ULL},
    {"average/noise24/0.5", 0x3f04d0f03f03f517ULL},
    {"xysample/noise24/0.5x0.370000", 0xcbf7b0b28597fe17ULL},
    {"xyaverage/noise24/0.5x0.370000", 0x196ac05b56eaf0feULL},
    {"xysample/noise24/1x0.500000", 0x545b4ba813dddca8ULL},
    {"xyaverage/noise24/1x0.500000", 0x4026a58e5fec16ecULL},
    {"xysample/noise24/0.37x1.000000", 0xfa94fe9307584559ULL},
    {"xyaverage/noise24/0.37x1.000000", 0x1d8d46ee37a9d7b8ULL},
    {"sample/palette8/0.25", 0x1c15f8d8beef1203ULL},
    {"average/palette8/0.25", 0xa4c6cdeede3b6a3cULL},
    {"sample/palette8/0.37", 0x929ff3cb31345141ULL},
    {"average/palette8/0.37", 0xeb7baf5cac31b376ULL},
    {"sample/palette8/0.5", 0xc349ff708d63b24eULL},
    {"average/palette8/0.5", 0x1bc27ab88c2fd58fULL},
    {"xysample/palette8/0.5x0.370000", 0x939fb1fa18e77640ULL},
    {"xyaverage/palette8/0.5x0.370000", 0xb45735e85442be34ULL},
    {"xysample/palette8/1x0.500000", 0x3d6c6dfad5451f9fULL},
    {"xyaverage/palette8/1x0.500000", 0x12ea6454aa814069ULL},
    {"xysample/palette8/0.37x1.000000", 0xdcf74aa205112601ULL},
    {"xyaverage/palette8/0.37x1.000000", 0xd6487f1c0b7846f1ULL},
    {"sample/nibbles/0.25", 0x474e796537778f64ULL},
    {"average/nibbles/0.25", 0xda88b90061de3f39ULL},
    {"sample/nibbles/0.37", 0x7aa993d8597112feULL},
    {"average/nibbles/0.37", 0x465fd9593f73676ULL},
    {"sample/nibbles/0.5", 0x7714ba5011b0e5aeULL},
    {"average/nibbles/0.5", 0xa7be3b4a08bbd53cULL},
    {"xysample/nibbles/0.5x0.370000", 0xb877f97663ad4a37ULL},
    {"xyaverage/nibbles/0.5x0.370000", 0x25197309abe488edULL},
    {"xysample/nibbles/1x0.500000", 0xc0051cf5ac73bf44ULL},
    {"xyaverage/nibbles/1x0.500000", 0x44d62b1a62f0d1dULL},
    {"xysample/nibbles/0.37x1.000000", 0xe777752896fee9beULL},
    {"xyaverage/nibbles/0.37x1.000000", 0x804b13452c3b3eebULL},
    {"sample/text/0.25", 0x634dfb07c14b0ee5ULL},
    {"average/text/0.25", 0x8f37277a40a3139bULL},
    {"sample/text/0.37", 0x2eef5963afbee70dULL},
    {"average/text/0.37", 0x857c850f96457613ULL},
    {"sample/text/0.5", 0x3e4ae5ccf212e42ULL},
    {"average/text/0.5", 0x3e4ae5ccf212e42ULL},
    {"xysample/text/0.5x0.370000", 0x9eef81c65550e3b8ULL},
    {"xyaverage/text/0.5x0.370000", 0xd0f6a08316db7dbdULL},
    {"xysample/text/1x0.500000", 0xb456ef34af521b7dULL},
    {"xyaverage/text/1x0.500000", 0xa716dc6a2b8ff89cULL},
    {"xysample/text/0.37x1.000000", 0xce24232548734d48ULL},
    {"xyaverage/text/0.37x1.000000", 0xe604ed941d0521e5ULL},
    {"bitsToGrey/text/0.25", 0x64a13239bc2623ecULL},
    {"bitsToGrey/text/0.37", 0x45719135b5c8b46cULL},
    {"bitsToGrey/text/0.5", 0x7d71f903aa0a98ddULL},
    {"bitsToGreyXY/text/0.5", 0xf5bbc40306c62a3fULL},
    {"sample/bits/0.25", 0xdaa841b60b1089d0ULL},
    {"average/bits/0.25", 0x65b54e192e06f751ULL},
    {"sample/bits/0.37", 0x624aeb92b95ff26dULL},
    {"average/bits/0.37", 0x2d89c267d1a38161ULL},
    {"sample/bits/0.5", 0xff99a4eb24cf9d8bULL},
    {"average/bits/0.5", 0x916187503674ee6dULL},
    {"xysample/bits/0.5x0.370000", 0x67eeccd2ebd3a406ULL},
    {"xyaverage/bits/0.5x0.370000", 0x4354a86114611dbULL},
    {"xysample/bits/1x0.500000", 0x3661dcb73c663453ULL},
    {"xyaverage/bits/1x0.500000", 0x34ec22db9f5eac61ULL},
    {"xysample/bits/0.37x1.000000", 0xc008ccf369654ee6ULL},
    {"xyaverage/bits/0.37x1.000000", 0x58c6ea7394b0cc6cULL},
    {"bitsToGrey/bits/0.25", 0x843d4b27be0cf546ULL},
    {"bitsToGrey/bits/0.37", 0xe82fb2d64b2ec0d5ULL},
    {"bitsToGrey/bits/0.5", 0xe9149748b9b11f47ULL},
    {"bitsToGreyXY/bits/0.5", 0x7b3e2756a25f5c28ULL},
};

// Runs each source through both modes with three equal factors and three pairs of unequal ones,
// which makes the 12 cases per source in the table. A new factor or source needs its entries
// added, or both the check and the final count fail.
TEST(RecordedResults, Shrinks) {
    Recorder r(kShrinks);
    for (const Source &s : sources()) {
        // Made once and used for all the cases of this source, so an operation that wrote into its
        // input would also shift the hashes of the cases after it.
        Pict src = s.make();
        for (double f : {0.25, 0.37, 0.5}) {
            for (int16_t mode : {VI_SHRINK_SAMPLE, VI_SHRINK_AVERAGE}) {
                // A new record for each case, so nothing left from the case before can enter the
                // hash.
                Pict out;
                const int16_t st = MakeShrinkImageFromPict(src.get(), out.get(), mode, f);
                r.check(label(mode == VI_SHRINK_SAMPLE ? "sample" : "average", s.name, f), st,
                        *out);
            }
        }
        // Unequal factors, and the whole width or height kept.
        for (auto [fx, fy] : {std::pair{0.5, 0.37}, std::pair{1.0, 0.5}, std::pair{0.37, 1.0}}) {
            for (int16_t mode : {VI_SHRINK_SAMPLE, VI_SHRINK_AVERAGE}) {
                Pict out;
                const int16_t st = MakeXYShrinkImageFromPict(src.get(), out.get(), mode, fx, fy);
                // Only the first factor goes through label. The second is added with
                // std::to_string, which always writes six decimals, so the pair 0.5 and 0.37 gives
                // "0.5x0.370000". Forming both numbers in one way would break the recorded keys.
                r.check(label(mode == VI_SHRINK_SAMPLE ? "xysample" : "xyaverage", s.name, fx) +
                            "x" + std::to_string(fy),
                        st, *out);
            }
        }
        // These scalings take 1-bit input, so only the text page and the 1-bit noise get here, and
        // the table has bitsToGrey entries for these two alone.
        if (src->depth == 1) {
            for (double f : {0.25, 0.37, 0.5}) {
                Pict out;
                const int16_t st = MakeShrink8BitPictFrom1BitPict(src.get(), out.get(), f);
                r.check(label("bitsToGrey", s.name, f), st, *out);
            }
            Pict out;
            // The key carries just the first factor, as in "bitsToGreyXY/text/0.5". The 0.25 shows
            // nowhere in the name, so changing it alters the hash under an unchanged key.
            const int16_t st = MakeXYShrink8BitPictFrom1BitPict(src.get(), out.get(), 0.5, 0.25);
            r.check(label("bitsToGreyXY", s.name, 0.5), st, *out);
        }
    }
}

// Holds 152 entries: 16 for each source and 12 more for each 1-bit source. Modes 2 and 3 of plain
// expansion agree on the text page at every factor. On the 1-bit noise they agree at 2 and 3 but
// differ at 1.5, so the two modes cannot be merged for 1-bit images.
const std::map<std::string, uint64_t> kEnlargements = {
    {"expand/mode0/ramp/1.5", 0x4e066c41436ba98fULL},
    {"expand/mode1/ramp/1.5", 0xd4bbf65a578d5cbeULL},
    {"expand/mode2/ramp/1.5", 0x2b9932d6007c2de1ULL},
    {"expand/mode3/ramp/1.5", 0xa52e86dd92c3471eULL},
    {"expand/mode0/ramp/2", 0x89786dc1d065463ULL},
    {"expand/mode1/ramp/2", 0xeaded9c390a18a0cULL},
    {"expand/mode2/ramp/2", 0x7b3a99fe3d385468ULL},
    {"expand/mode3/ramp/2", 0x3fc298a33188ef6ULL},
    {"expand/mode0/ramp/3", 0xf66384e3217ce7b4ULL},
    {"expand/mode1/ramp/3", 0x902baf17d20e38b9ULL},
    {"expand/mode2/ramp/3", 0xcca0fdd1413048e3ULL},
    {"expand/mode3/ramp/3", 0x8428d44d8802d66eULL},
    {"xyexpand/mode0/ramp/1.5", 0x359c60f769044379ULL},
    {"xyexpand/mode1/ramp/1.5", 0xc7df73e380c503a3ULL},
    {"xyexpand/mode2/ramp/1.5", 0xa313afa6bdaa7d3fULL},
    {"xyexpand/mode3/ramp/1.5", 0x26634d58e9de582cULL},
    {"expand/mode0/card/1.5", 0xda8c038044e81f84ULL},
    {"expand/mode1/card/1.5", 0xbb6606f5828ecdc7ULL},
    {"expand/mode2/card/1.5", 0xd638e953c52f5806ULL},
    {"expand/mode3/card/1.5", 0x6411832495f94400ULL},
    {"expand/mode0/card/2", 0xd5b9fc3a8c5b977cULL},
    {"expand/mode1/card/2", 0xe6749637e8b41a0fULL},
    {"expand/mode2/card/2", 0x4c8d541b5f3783d6ULL},
    {"expand/mode3/card/2", 0x88b3596fec7b6ea2ULL},
    {"expand/mode0/card/3", 0x5c01c4cc64d19045ULL},
    {"expand/mode1/card/3", 0x3c74a98a8b7c7392ULL},
    {"expand/mode2/card/3", 0x75093f8fbd912bf9ULL},
    {"expand/mode3/card/3", 0xe020c36836555123ULL},
    {"xyexpand/mode0/card/1.5", 0x141d1b887e8dcf4dULL},
    {"xyexpand/mode1/card/1.5", 0x6236bd6785720072ULL},
    {"xyexpand/mode2/card/1.5", 0x480f76309db7f6f4ULL},
    {"xyexpand/mode3/card/1.5", 0xdc728a88834ed853ULL},
    {"expand/mode0/noise8/1.5", 0xa79298b366e78d96ULL},
    {"expand/mode1/noise8/1.5", 0xae371fc27afe05c2ULL},
    {"expand/mode2/noise8/1.5", 0x6adcd643bdbd1bb9ULL},
    {"expand/mode3/noise8/1.5", 0xc0574719952e2f58ULL},
    {"expand/mode0/noise8/2", 0x8d170abd52bb34daULL},
    {"expand/mode1/noise8/2", 0x67917d93ca8006ceULL},
    {"expand/mode2/noise8/2", 0x7b3440a7c39e4194ULL},
    {"expand/mode3/noise8/2", 0x9c6604e938fbae71ULL},
    {"expand/mode0/noise8/3", 0xb8b77c08e503d3b8ULL},
    {"expand/mode1/noise8/3", 0xb3c4189d748a7ee1ULL},
    {"expand/mode2/noise8/3", 0xdfc45d4a79a427b8ULL},
    {"expand/mode3/noise8/3", 0x3863964211e300dfULL},
    {"xyexpand/mode0/noise8/1.5", 0x6244b2ce825a8603ULL},
    {"xyexpand/mode1/noise8/1.5", 0x5855b8367fe46384ULL},
    {"xyexpand/mode2/noise8/1.5", 0x12112f43311f03d6ULL},
    {"xyexpand/mode3/noise8/1.5", 0xdc139f681a2be562ULL},
    {"expand/mode0/noise24/1.5", 0x6a46ec4bc6d24528ULL},
    {"expand/mode1/noise24/1.5", 0xb87a2e2ac565e096ULL},
    {"expand/mode2/noise24/1.5", 0xd3c1ee2107c6b4bcULL},
    {"expand/mode3/noise24/1.5", 0x3586f6a9ae5f0720ULL},
    {"expand/mode0/noise24/2", 0x623e16d685bf3271ULL},
    {"expand/mode1/noise24/2", 0x7a04ea2ae44df69cULL},
    {"expand/mode2/noise24/2", 0x234135b6820d6b6ULL},
    {"expand/mode3/noise24/2", 0xbdec86cafbbc5746ULL},
    {"expand/mode0/noise24/3", 0xb12fed044818d020ULL},
    {"expand/mode1/noise24/3", 0x9662fea70a395f97ULL},
    {"expand/mode2/noise24/3", 0x94582afadb902f67ULL},
    {"expand/mode3/noise24/3", 0x808c72277e0e4ebbULL},
    {"xyexpand/mode0/noise24/1.5", 0xc346f0c089d25643ULL},
    {"xyexpand/mode1/noise24/1.5", 0xd7d5993fa9b957cdULL},
    {"xyexpand/mode2/noise24/1.5", 0x9f30c7debd3796f0ULL},
    {"xyexpand/mode3/noise24/1.5", 0xfe31921f2b9c35beULL},
    {"expand/mode0/palette8/1.5", 0x3cb26963b22b7ee3ULL},
    {"expand/mode1/palette8/1.5", 0x8530adfb51831716ULL},
    {"expand/mode2/palette8/1.5", 0x5bb120aa15783e49ULL},
    {"expand/mode3/palette8/1.5", 0xe01ba886be7915d9ULL},
    {"expand/mode0/palette8/2", 0x10c92ba0cb96263eULL},
    {"expand/mode1/palette8/2", 0xc21f66c73b9981a3ULL},
    {"expand/mode2/palette8/2", 0x5a19a1079a70b593ULL},
    {"expand/mode3/palette8/2", 0x560d7de0b7adf63aULL},
    {"expand/mode0/palette8/3", 0xcad296ba76956ebeULL},
    {"expand/mode1/palette8/3", 0x1672d9d168735881ULL},
    {"expand/mode2/palette8/3", 0x2774911a12e2a32dULL},
    {"expand/mode3/palette8/3", 0xec15dba16cc04876ULL},
    {"xyexpand/mode0/palette8/1.5", 0xb019ba2a6eb30459ULL},
    {"xyexpand/mode1/palette8/1.5", 0xb48bc72a286c165ULL},
    {"xyexpand/mode2/palette8/1.5", 0x1e8ff94489df6448ULL},
    {"xyexpand/mode3/palette8/1.5", 0x19fe3caf1886866cULL},
    {"expand/mode0/nibbles/1.5", 0x1eabdfd0251a24feULL},
    {"expand/mode1/nibbles/1.5", 0x753042be97b20442ULL},
    {"expand/mode2/nibbles/1.5", 0x142a3762328e2a80ULL},
    {"expand/mode3/nibbles/1.5", 0x32a6a27286270064ULL},
    {"expand/mode0/nibbles/2", 0x2b681f397f78e2ULL},
    {"expand/mode1/nibbles/2", 0xb6f67ed68cde933bULL},
    {"expand/mode2/nibbles/2", 0xabd2c5f211878be0ULL},
    {"expand/mode3/nibbles/2", 0x19990a02b9c37103ULL},
    {"expand/mode0/nibbles/3", 0x232f14aa8088aebdULL},
    {"expand/mode1/nibbles/3", 0x5bd7e8c48d36281aULL},
    {"expand/mode2/nibbles/3", 0x92233bc0112dd219ULL},
    {"expand/mode3/nibbles/3", 0xf23853e88cc80e46ULL},
    {"xyexpand/mode0/nibbles/1.5", 0x5ef6987eb18e5803ULL},
    {"xyexpand/mode1/nibbles/1.5", 0xfdd29ddef8029fecULL},
    {"xyexpand/mode2/nibbles/1.5", 0x4ec7b1d9dc361cc8ULL},
    {"xyexpand/mode3/nibbles/1.5", 0xf861f31a13cee54cULL},
    {"expand/mode0/text/1.5", 0x93b09ef23011d730ULL},
    {"bitsToGrey/mode0/text/1.5", 0x1fd8837aba41b3a8ULL},
    {"expand/mode1/text/1.5", 0xa68e97a69b640c03ULL},
    {"bitsToGrey/mode1/text/1.5", 0x84e23200359412a8ULL},
    {"expand/mode2/text/1.5", 0x6566bef10692cd9eULL},
    {"bitsToGrey/mode2/text/1.5", 0xd9cb08d4c32b8bdeULL},
    {"expand/mode3/text/1.5", 0x6566bef10692cd9eULL},
    {"bitsToGrey/mode3/text/1.5", 0x815a0f45bdcce647ULL},
    {"expand/mode0/text/2", 0xe13a57e215395db5ULL},
    {"bitsToGrey/mode0/text/2", 0x2bc6540e39311e2bULL},
    {"expand/mode1/text/2", 0xca681a4d8d4a39eaULL},
    {"bitsToGrey/mode1/text/2", 0xdf14b9a617250272ULL},
    {"expand/mode2/text/2", 0x404a6afabc683096ULL},
    {"bitsToGrey/mode2/text/2", 0xd627bde55caeb7c4ULL},
    {"expand/mode3/text/2", 0x404a6afabc683096ULL},
    {"bitsToGrey/mode3/text/2", 0x7e597385359518c2ULL},
    {"expand/mode0/text/3", 0x70f605c52ec1af26ULL},
    {"bitsToGrey/mode0/text/3", 0x3f8bb871bfb62d06ULL},
    {"expand/mode1/text/3", 0x8cc6953f760d1967ULL},
    {"bitsToGrey/mode1/text/3", 0x8cbffd864667ed0bULL},
    {"expand/mode2/text/3", 0x5c1ed62c16312c64ULL},
    {"bitsToGrey/mode2/text/3", 0xfca60802b5987a49ULL},
    {"expand/mode3/text/3", 0x5c1ed62c16312c64ULL},
    {"bitsToGrey/mode3/text/3", 0x2a2f92060b66bab6ULL},
    {"xyexpand/mode0/text/1.5", 0x57d36808eeb61ae5ULL},
    {"xyexpand/mode1/text/1.5", 0x51bcf2181681a9a8ULL},
    {"xyexpand/mode2/text/1.5", 0x339a36a28c59f1e8ULL},
    {"xyexpand/mode3/text/1.5", 0x339a36a28c59f1e8ULL},
    {"expand/mode0/bits/1.5", 0x8b1849be98852227ULL},
    {"bitsToGrey/mode0/bits/1.5", 0x6a5ec6298eab0f40ULL},
    {"expand/mode1/bits/1.5", 0x8507460ad8ef9590ULL},
    {"bitsToGrey/mode1/bits/1.5", 0x9fb6217d4444567eULL},
    {"expand/mode2/bits/1.5", 0x2e8a412033757ca6ULL},
    {"bitsToGrey/mode2/bits/1.5", 0x2a5a6642c8c78abaULL},
    {"expand/mode3/bits/1.5", 0xeb464f4a799994c5ULL},
    {"bitsToGrey/mode3/bits/1.5", 0xe15d613c135bd3ddULL},
    {"expand/mode0/bits/2", 0xeec1e96c0ba545aaULL},
    {"bitsToGrey/mode0/bits/2", 0xfc910ce4665386bfULL},
    {"expand/mode1/bits/2", 0x24ba849d04954ca2ULL},
    {"bitsToGrey/mode1/bits/2", 0xa240e240d7917fa9ULL},
    {"expand/mode2/bits/2", 0xbd0b4befb768a518ULL},
    {"bitsToGrey/mode2/bits/2", 0x759134e7285724c0ULL},
    {"expand/mode3/bits/2", 0xbd0b4befb768a518ULL},
    {"bitsToGrey/mode3/bits/2", 0x3d858ca9774c38b4ULL},
    {"expand/mode0/bits/3", 0x10aebd316c0dbc0aULL},
    {"bitsToGrey/mode0/bits/3", 0xabb4b313995f62d8ULL},
    {"expand/mode1/bits/3", 0xbd4a1f5d00a42097ULL},
    {"bitsToGrey/mode1/bits/3", 0xffae2588349d3064ULL},
    {"expand/mode2/bits/3", 0x2a0efd59c3c05ff7ULL},
    {"bitsToGrey/mode2/bits/3", 0xa17eccf1a2120b39ULL},
    {"expand/mode3/bits/3", 0x2a0efd59c3c05ff7ULL},
    {"bitsToGrey/mode3/bits/3", 0xdbc2e0e477f0b21ULL},
    {"xyexpand/mode0/bits/1.5", 0x51d3052cf4593dcaULL},
    {"xyexpand/mode1/bits/1.5", 0xf4a7caa22fe0caccULL},
    {"xyexpand/mode2/bits/1.5", 0xe6716f658e32e653ULL},
    {"xyexpand/mode3/bits/1.5", 0xe7f0ef1491b2fab6ULL},
};

// Each source gets four modes at three equal factors, then the four modes again with unequal
// factors, 16 cases in all. The 1-bit sources repeat the 12 equal cases with the scaling that
// gives an 8-bit image.
TEST(RecordedResults, Enlargements) {
    Recorder r(kEnlargements);
    for (const Source &s : sources()) {
        Pict src = s.make();
        for (double f : {1.5, 2.0, 3.0}) {
            for (int16_t mode = 0; mode <= 3; ++mode) {
                const std::string m = "mode" + std::to_string(mode);
                Pict out;
                const int16_t st = MakeExpandImageFromPict(src.get(), out.get(), mode, 0, f);
                // The joined text is a temporary that lives until the end of this statement. By
                // then label has copied its characters into a string of its own.
                r.check(label(("expand/" + m).c_str(), s.name, f), st, *out);
                if (src->depth == 1) {
                    // A second record, because `out` already holds the 1-bit result of the same
                    // mode and factor. The two hashes are recorded under different operation
                    // names.
                    Pict grey;
                    const int16_t gs =
                        MakeExpand8BitImageFrom1BitPict(src.get(), grey.get(), mode, f);
                    r.check(label(("bitsToGrey/" + m).c_str(), s.name, f), gs, *grey);
                }
            }
        }
        for (int16_t mode = 0; mode <= 3; ++mode) {
            Pict out;
            // The factors are 1.5 across and 2.0 down the argument list, but the key holds only
            // the 1.5, so a change of the 2.0 shows as a changed hash and not as a missing entry.
            const int16_t st = MakeXYExpandImageFromPict(src.get(), out.get(), mode, 0, 1.5, 2.0);
            r.check(label(("xyexpand/mode" + std::to_string(mode)).c_str(), s.name, 1.5), st, *out);
        }
    }
}

// Holds 20 entries, four filters for each of the five sources of 8 bits or more. The four values
// for the ramp are the same, so that source cannot tell one filter from another; the other sources
// give a different hash for each filter.
const std::map<std::string, uint64_t> kFilters = {
    {"blur3/ramp", 0x71e502e91524ecf9ULL},         {"blur7/ramp", 0x71e502e91524ecf9ULL},
    {"blur3wide/ramp", 0x71e502e91524ecf9ULL},     {"sharpen3/ramp", 0x71e502e91524ecf9ULL},
    {"blur3/card", 0x5f46d2c125a84922ULL},         {"blur7/card", 0x9ff052fa9bb6aa4bULL},
    {"blur3wide/card", 0x646990ba3cdf3533ULL},     {"sharpen3/card", 0x1f56bb66231484cdULL},
    {"blur3/noise8", 0x4411b7917274dd60ULL},       {"blur7/noise8", 0xc8e9fa903cc32b93ULL},
    {"blur3wide/noise8", 0xe98981fe34308b03ULL},   {"sharpen3/noise8", 0x50be9797c6e71641ULL},
    {"blur3/noise24", 0x8bf85847e9461057ULL},      {"blur7/noise24", 0xf6680fd18b83fb4eULL},
    {"blur3wide/noise24", 0xdb3ed9d255be497eULL},  {"sharpen3/noise24", 0x58aa389a71765916ULL},
    {"blur3/palette8", 0xf339c051a79cc932ULL},     {"blur7/palette8", 0x99a663abdfeaf892ULL},
    {"blur3wide/palette8", 0x9ed8cb987586eac0ULL}, {"sharpen3/palette8", 0xc275f5f579cea0a8ULL},
};

// Unlike the scalings, the filters are recorded for one group of depths only, and the final count
// of 20 depends on just those sources being let through.
TEST(RecordedResults, GaussianFilters) {
    Recorder r(kFilters);
    for (const Source &s : sources()) {
        Pict src = s.make();
        // Skips the 4-bit and 1-bit sources, which have no entries in the table; without this line
        // each of them would be reported as unrecorded.
        if (src->depth < 8) continue;
        // The rows differ in one respect at a time. blur3wide is blur3 with a sigma of 2.5 in
        // place of 1, blur7 has a radius of 0 in place of 1, and sharpen3 passes the numbers of
        // blur3 to the sharpening function.
        struct {
            const char *name;
            double radius, sigma;
            bool sharpen;
        } const filters[] = {{"blur3", 1, 1, false},
                             {"blur7", 0, 1, false},
                             {"blur3wide", 1, 2.5, false},
                             {"sharpen3", 1, 1, true}};
        for (const auto &f : filters) {
            Pict out;
            const int16_t st = f.sharpen ? VISharpenFilter(src.get(), out.get(), f.radius, f.sigma)
                                         : VIBlurFilter(src.get(), out.get(), f.radius, f.sigma);
            r.check(std::string(f.name) + "/" + s.name, st, *out);
        }
    }
}

// Holds 72 entries: four turns for each of the 8 sources, then two turns for five sizes at four
// depths. For every source the copy270 and make270 values are the same, so the turn in place must
// give exactly what the copying one gives. The 1x1 images have one value for both directions,
// since turning a single pixel moves nothing.
const std::map<std::string, uint64_t> kTurns = {
    {"copy90/ramp", 0xf4015ec7770b8f29ULL},      {"copy180/ramp", 0xebb829d57617bec5ULL},
    {"copy270/ramp", 0x3f97d3884620f881ULL},     {"make270/ramp", 0x3f97d3884620f881ULL},
    {"copy90/card", 0xf42b68b7724703fdULL},      {"copy180/card", 0xaede1cfc8d4b5ec9ULL},
    {"copy270/card", 0x8c42fb943c6a63bdULL},     {"make270/card", 0x8c42fb943c6a63bdULL},
    {"copy90/noise8", 0x58ca3ac265a01385ULL},    {"copy180/noise8", 0xaaa6df6038c5bb59ULL},
    {"copy270/noise8", 0xe41ffb886ffdc9b5ULL},   {"make270/noise8", 0xe41ffb886ffdc9b5ULL},
    {"copy90/noise24", 0xbfa95e65551d7a96ULL},   {"copy180/noise24", 0xde5de8954e76a18bULL},
    {"copy270/noise24", 0x42639f0587cb03aeULL},  {"make270/noise24", 0x42639f0587cb03aeULL},
    {"copy90/palette8", 0x8ef831341990a558ULL},  {"copy180/palette8", 0x547571f4ef347766ULL},
    {"copy270/palette8", 0x31afe6d1d4dd96f0ULL}, {"make270/palette8", 0x31afe6d1d4dd96f0ULL},
    {"copy90/nibbles", 0xc216fc5503702ae5ULL},   {"copy180/nibbles", 0xdd3dfd9df003f5dULL},
    {"copy270/nibbles", 0x5b1ced483ad94309ULL},  {"make270/nibbles", 0x5b1ced483ad94309ULL},
    {"copy90/text", 0x98a0f3e7b8596b15ULL},      {"copy180/text", 0x2dd85d1ffa00fff5ULL},
    {"copy270/text", 0x557e185fe1b3d3caULL},     {"make270/text", 0x557e185fe1b3d3caULL},
    {"copy90/bits", 0x7e80f75ad998e2d5ULL},      {"copy180/bits", 0xd1881bdd30fd0c5cULL},
    {"copy270/bits", 0x15f335d8eb2cef34ULL},     {"make270/bits", 0x15f335d8eb2cef34ULL},
    {"copy90/1/1x1", 0x94400769470f4b3aULL},     {"copy270/1/1x1", 0x94400769470f4b3aULL},
    {"copy90/4/1x1", 0xd81099a0d747774bULL},     {"copy270/4/1x1", 0xd81099a0d747774bULL},
    {"copy90/8/1x1", 0xf7fcfef5cbc37eb8ULL},     {"copy270/8/1x1", 0xf7fcfef5cbc37eb8ULL},
    {"copy90/24/1x1", 0xa9a30f4eaaf94273ULL},    {"copy270/24/1x1", 0xa9a30f4eaaf94273ULL},
    {"copy90/1/8x8", 0x448a71e2c1573b34ULL},     {"copy270/1/8x8", 0xf20c216d895a2a00ULL},
    {"copy90/4/8x8", 0xc788254f6e43f012ULL},     {"copy270/4/8x8", 0xdca3b1c7b02b997fULL},
    {"copy90/8/8x8", 0x9e40dc964b3f738ULL},      {"copy270/8/8x8", 0x30f92f804ec83f66ULL},
    {"copy90/24/8x8", 0x50543f21e44224b1ULL},    {"copy270/24/8x8", 0x906eb08f0be21041ULL},
    {"copy90/1/9x17", 0x2ac1c81d11912142ULL},    {"copy270/1/9x17", 0xddb379db563ce536ULL},
    {"copy90/4/9x17", 0xb679ec50e768674fULL},    {"copy270/4/9x17", 0x6c314b7a817cc16bULL},
    {"copy90/8/9x17", 0xb524868c0623c32dULL},    {"copy270/8/9x17", 0x2b5d7c701c1d1dbdULL},
    {"copy90/24/9x17", 0x98b678911ec03387ULL},   {"copy270/24/9x17", 0x391d465b1e0d7997ULL},
    {"copy90/1/40x33", 0x9c90345ce498e664ULL},   {"copy270/1/40x33", 0xead9f436974540f1ULL},
    {"copy90/4/40x33", 0xf52d66a2206d8b89ULL},   {"copy270/4/40x33", 0xabeaa3659b699723ULL},
    {"copy90/8/40x33", 0x887d857277f133bULL},    {"copy270/8/40x33", 0x3b187de699b9ffdfULL},
    {"copy90/24/40x33", 0xe25f38e312984e0bULL},  {"copy270/24/40x33", 0x42716072a4d0aab7ULL},
    {"copy90/1/67x5", 0xda5e3e970cd1eaa0ULL},    {"copy270/1/67x5", 0xfbd71ef69d81e378ULL},
    {"copy90/4/67x5", 0x1837e6e466633a32ULL},    {"copy270/4/67x5", 0xf2f69ec248402840ULL},
    {"copy90/8/67x5", 0xcda216e816ca8a87ULL},    {"copy270/8/67x5", 0xd47407d91521ed9bULL},
    {"copy90/24/67x5", 0xf65e27a7251c7508ULL},   {"copy270/24/67x5", 0x6346c33eaff245fcULL},
};

// Covers the turns in two rounds: first the named sources with all four operations, then small
// noise images whose sizes put the ends of blocks and rows in different places.
TEST(RecordedResults, RightAngleTurns) {
    Recorder r(kTurns);
    for (const Source &s : sources()) {
        Pict src = s.make();
        Pict a, b, c;
        // The turn is called inside the argument list, and `*a` only refers to the record. All
        // arguments are evaluated before check begins, so the hash is taken from the finished
        // result whichever argument comes first.
        r.check(std::string("copy90/") + s.name, Copy90DegreeRotatedImage(src.get(), a.get()), *a);
        r.check(std::string("copy180/") + s.name, Copy180DegreeRotatedImage(src.get(), b.get()),
                *b);
        r.check(std::string("copy270/") + s.name, Copy270DegreeRotatedImage(src.get(), c.get()),
                *c);
        // This turn replaces the image it is given, so it works on a copy. The result is then read
        // from `in` itself, as there is no separate output record.
        Pict in = vqtest::copyOf(*src);
        r.check(std::string("make270/") + s.name, Make270DegreeRotatedImage(in.get()), *in);
    }
    // Sizes around the block sizes of the turns.
    for (auto [w, h] : {std::pair{1, 1}, std::pair{8, 8}, std::pair{9, 17}, std::pair{40, 33},
                        std::pair{67, 5}}) {
        // One size runs at each depth, because the number of pixels in a byte changes with it. A
        // width of 9 needs two bytes at 1 bit, five at 4 bits and nine at 8 bits, before any
        // padding.
        for (int16_t depth : vqtest::kPixelDepths) {
            // The seed follows from the size, 9 x 17 giving 917 and 67 x 5 giving 6705, so the
            // sizes get different noise that is still the same at each run.
            Pict src = seededNoise(w, h, depth, static_cast<uint32_t>(w * 100 + h));
            Pict a, c;
            // The depth comes first in these keys, as in "24/9x17", which keeps them apart from
            // the keys that end in a source name.
            const std::string size =
                std::to_string(depth) + "/" + std::to_string(w) + "x" + std::to_string(h);
            r.check("copy90/" + size, Copy90DegreeRotatedImage(src.get(), a.get()), *a);
            r.check("copy270/" + size, Copy270DegreeRotatedImage(src.get(), c.get()), *c);
        }
    }
}

// Holds 16 entries, one for each source and load mode. The two modes give different values for
// every source, so each mode needs its own record.
const std::map<std::string, uint64_t> kBmpLoads = {
    {"bmp/mode0/ramp", 0x93a9ffb6d4fe358dULL},    {"bmp/mode1/ramp", 0xc1d37e299e8f6ffcULL},
    {"bmp/mode0/card", 0xe9692a2cce21fc56ULL},    {"bmp/mode1/card", 0x9884129cb6bed58dULL},
    {"bmp/mode0/noise8", 0x250681b1113e491ULL},   {"bmp/mode1/noise8", 0x7d64727f2c092df7ULL},
    {"bmp/mode0/noise24", 0x7cba70c3913d1dd6ULL}, {"bmp/mode1/noise24", 0xc573ca7276806e5ULL},
    {"bmp/mode0/palette8", 0x18c77d1e3f92c55ULL}, {"bmp/mode1/palette8", 0x3efd60b61facaeb9ULL},
    {"bmp/mode0/nibbles", 0x9e5da48dda0b65cdULL}, {"bmp/mode1/nibbles", 0x1a557f490178d94ULL},
    {"bmp/mode0/text", 0xfdf6c81d7fbc59c1ULL},    {"bmp/mode1/text", 0x899208366c068477ULL},
    {"bmp/mode0/bits", 0xef4dad25542dcb7bULL},    {"bmp/mode1/bits", 0x1d12e7c7d169532aULL},
};

// Writes each source as a BMP file and reads it back in both modes. Only the loaded record is
// hashed, so a change in the writer shows up here too, as far as it alters what the loader
// returns.
TEST(RecordedResults, BmpLoads) {
    Recorder r(kBmpLoads);
    for (const Source &s : sources()) {
        Pict src = s.make();
        // The source name is part of the file name, so each source has a file of its own and no
        // load can pick up the image of another.
        const std::string path = vqtest::scratchPath(std::string(s.name) + ".bmp");
        // The field is a plain char pointer, so the const of `path` has to be cast away. The
        // record does not copy the text here, which means `path` has to stay alive as long as the
        // pointer is set.
        src->filename = const_cast<char *>(path.c_str());
        src->format = VI_FORMAT_BMP;
        // A failed save ends the whole test, since there would be no fresh file to load. The
        // recorder is destroyed on the way out and then also reports that fewer cases ran than are
        // recorded.
        ASSERT_EQ(SaveImageFileProc(src.get()), VI_OK) << s.name;
        // `path` is destroyed before `src` at the end of the loop body, so the pointer is cleared
        // as soon as the save is done.
        src->filename = nullptr;
        for (int16_t mode : {0, 1}) {
            Pict back;
            back->filename = const_cast<char *>(path.c_str());
            const int16_t st = LoadImageFileProc(back.get(), mode, 0);
            // Cleared before the check, so the record that is compared holds no pointer to a path,
            // which can differ from one machine to the next.
            back->filename = nullptr;
            r.check(std::string("bmp/mode") + std::to_string(mode) + "/" + s.name, st, *back);
        }
    }
}

}  // namespace
