// The test dictionaries of the main classifier (see dic_builder.h).
#include "dic_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine_state.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace dicbuild {

namespace {

template <class T>
T *blocks(int32_t count) {
    // The memory comes zeroed, and build counts on that: it writes only the diagonal of the
    // projection and leaves the flag arrays as they come. A count of 0 still asks for one element.
    return static_cast<T *>(CALLOC(std::max(count, 1), sizeof(T)));
}

// The coarse and directional features of one sample, computed as a recognition does.
bool sampleFeatures(const Sample &s, uint8_t *coarse, uint8_t *directional) {
    // Both results go straight into the caller's buffers, while dics.work lends its shared
    // dictVector as working space. For that reason build calls this only after
    // prepareTemplateDics.
    CharPage page{s.page->data, s.page->cje, s.page->height};
    CharWork work{};
    work.left = s.box[0];
    work.top = s.box[1];
    // The box edges are inclusive, hence the + 1: left 10 and right 19 make a width of 10.
    work.width = s.box[2] - s.box[0] + 1;
    work.height = s.box[3] - s.box[1] + 1;
    work.dirFeature = directional;
    work.coarseFeature = coarse;
    work.dictVector = eng::dics.work.dictVector;
    if (eng::computeCoarseFeature(&page, &work) != ENG_OK) return false;
    return eng::computeDirectionalFeature(&page, &work) == ENG_OK;
}

}  // namespace

// Fills the global dics in order of dependency: power tables and projection, then the templates,
// then the code index, and last the tree, whose vectors are derived from the finished coarse
// templates. A false return leaves dics partly filled; the next call starts by releasing it.
bool build(const std::vector<Sample> &samples, const Options &options) {
    using eng::dics;
    eng::releaseTemplateDics();
    constexpr int32_t D = DIR_FEATURE_SIZE;
    if (eng::prepareTemplateDics(D) != ENG_OK) return false;
    setCharZoomMode(2);
    const int32_t n = static_cast<int32_t>(samples.size());

    dics.blue = blocks<eng::TemplateRecord>(n);
    dics.blueCount = n;
    dics.h0 = 1;
    dics.h1 = 1;
    eng::makePowerTables(dics.h0, dics.h1, dics.t0, dics.t1);
    dics.D = D;
    // S = 0 and F = D make the projection square, and the projectFeature call below passes the
    // same sizes.
    dics.S = 0;
    dics.F = D;
    dics.projection = blocks<float *>(D);
    for (int32_t k = 0; k < D; ++k) {
        dics.projection[k] = blocks<float>(D);
        dics.projection[k][k] = 1;
    }
    dics.interleaved = blocks<float>(eng::interleavedRowsSize(D, D));
    // The interleaved copy is made once the rows are final; a later change to projection would not
    // reach it.
    eng::interleaveRows(dics.projection, D, D, dics.interleaved);
    dics.fine = blocks<eng::FineTemplate>(n);
    dics.fineCount = n;
    // One buffer serves all samples, because each pass projects its directional feature before the
    // next pass overwrites it.
    std::vector<uint8_t> directional(DIR_FEATURE_SIZE);
    for (int32_t i = 0; i < n; ++i) {
        eng::TemplateRecord &t = dics.blue[i];
        if (!sampleFeatures(samples[i], t.vec, directional.data())) return false;
        t.code = samples[i].code;
        t.sizeClass = options.sizeClass;
        // The norm is the Euclidean length of the coarse vector: components 3 and 4 give a dot
        // product of 25 and a norm of 5.
        t.norm = std::sqrt(static_cast<float>(eng::dotBytes(COARSE_FEATURE_SIZE, t.vec, t.vec)));
        eng::FineTemplate &f = dics.fine[i];
        f.code = t.code;
        f.sizeClass = options.sizeClass;
        f.vec = blocks<float>(D);
        eng::projectFeature(directional.data(), dics.t0, dics.t1, dics.projection, dics.interleaved,
                            D, 0, D, dics.work.powerInput, f.vec);
        // This norm is taken from the projected vector, not from the directional bytes, so it
        // matches the values stored in f.vec.
        float sq = 0;
        for (int32_t k = 0; k < D; ++k) sq += f.vec[k] * f.vec[k];
        f.norm = std::sqrt(sq);
    }
    dics.A = 0;
    dics.B = 100;
    dics.G1 = 0;
    dics.G2 = 1;
    // The two settings differ in three places, -1 against 1e9; the other five values are 0 in
    // both.
    if (options.alwaysAmbiguous) {
        dics.amb = {0, -1, 0, 0, -1, 0, 0, -1};
    } else {
        dics.amb = {0, 1e9f, 0, 0, 1e9f, 0, 0, 1e9f};
    }
    // Needs the codes set in the loop above. Nothing here sorts the templates, so the index sees
    // them in the order of the samples.
    if (eng::buildCodeIndex() != ENG_OK) return false;
    dics.fineFlags = blocks<uint8_t>(n);
    dics.secondOpinion = blocks<uint8_t>(65536);
    dics.visited = blocks<uint8_t>(n);
    dics.candidates = blocks<eng::TemplateRecord *>(n + 1);

    // The tree: one red and one yellow (the means of every template), linked to each other and
    // to every green; a green per template (or one green for all) with its leaf group.
    auto meanOf = [&](eng::ProtoRecord &p) {
        for (int32_t j = 0; j < COARSE_FEATURE_SIZE; ++j) {
            int64_t sum = 0;
            for (int32_t i = 0; i < n; ++i) sum += dics.blue[i].vec[j];
            // Integer division rounds the mean down: bytes 10, 20 and 25 sum to 55 and give 18.
            // Without samples the mean is 0 and nothing is divided.
            p.vec[j] = static_cast<uint8_t>(n > 0 ? sum / n : 0);
        }
    };
    dics.red = blocks<eng::ProtoRecord>(1);
    dics.redCount = 1;
    meanOf(dics.red[0]);
    dics.yellow = blocks<eng::ProtoRecord>(1);
    dics.yellowCount = 1;
    meanOf(dics.yellow[0]);
    dics.redLinks = blocks<eng::LinkRecord>(2);
    dics.redLinks[0] = {0, 0, 0};
    dics.redLinkCount = 1;
    if (eng::buildLinkIndex(dics.redLinks, 1, 1, &dics.redFirst) != ENG_OK) return false;

    // Without onePathTree, green g belongs to sample g, so g indexes green and blue alike below.
    const int32_t greens = options.onePathTree ? 1 : n;
    dics.green = blocks<eng::ProtoRecord>(greens);
    dics.greenCount = greens;
    dics.yellowLinks = blocks<eng::LinkRecord>(greens + 1);
    dics.yellowLinkCount = greens;
    std::vector<eng::LeafRecord> leaves;
    for (int32_t g = 0; g < greens; ++g) {
        dics.yellowLinks[g] = {0, 0, static_cast<uint32_t>(g)};
        dics.green[g].group = static_cast<uint32_t>(g);
        if (options.onePathTree) {
            meanOf(dics.green[g]);
            // The single green gets group 0 with every template as a leaf, whatever leavesPerGreen
            // says.
            for (int32_t i = 0; i < n; ++i) leaves.push_back({0, 0, 0, static_cast<uint32_t>(i)});
            continue;
        }
        std::memcpy(dics.green[g].vec, dics.blue[g].vec, COARSE_FEATURE_SIZE);
        std::vector<std::pair<int32_t, int32_t>> near;
        for (int32_t i = 0; i < n; ++i) {
            near.push_back({eng::coarseDistance(dics.blue[g].vec, dics.blue[i].vec,
                                                COARSE_FEATURE_SIZE, INT32_MAX),
                            i});
        }
        // Pairs sort by distance first and by template index on a tie, so the order is repeatable:
        // distances 0, 12, 12 for templates 4, 7, 2 give 4, 2, 7.
        std::sort(near.begin(), near.end());
        // The group cannot outgrow the sample set: with 3 samples and leavesPerGreen 8 it gets 3
        // leaves. Groups are appended in ascending g, so the leaves of one group lie together.
        for (int32_t k = 0; k < std::min<int32_t>(options.leavesPerGreen, n); ++k) {
            leaves.push_back(
                {0, 0, static_cast<uint32_t>(g), static_cast<uint32_t>(near[k].second)});
        }
    }
    if (eng::buildLinkIndex(dics.yellowLinks, greens, 1, &dics.yellowFirst) != ENG_OK) return false;
    // The vector dies with this call while dics keeps its pointer, so the leaves move to storage
    // of their own.
    dics.leaves = blocks<eng::LeafRecord>(static_cast<int32_t>(leaves.size()));
    std::copy(leaves.begin(), leaves.end(), dics.leaves);
    dics.leafCount = static_cast<int32_t>(leaves.size());
    if (eng::buildLeafIndex(dics.leaves, dics.leafCount, greens, &dics.firstLeaf) != ENG_OK) {
        return false;
    }
    setRecgLevel(options.level);
    return true;
}

// Packs the two bytes with the first one high: 0x82 and 0xA0 become 0x82A0. Characters that have
// no encoding or take a single byte, such as ASCII letters, give 0.
uint16_t sjisCode(const std::string &glyph) {
    const auto bytes = platform::text::encode(glyph, platform::text::CodePage::ShiftJis);
    if (!bytes || bytes->size() != 2) return 0;
    return static_cast<uint16_t>((*bytes)[0] << 8 | (*bytes)[1]);
}

std::vector<std::string> splitGlyphs(const std::string &text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        // The lead byte tells the length: 0x61 takes one byte and 0xE3 three, so a letter followed
        // by a kana splits at offsets 0 and 1. A sequence cut off at the end of the text yields
        // the bytes that remain.
        const size_t n = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        out.push_back(text.substr(i, n));
        i += n;
    }
    return out;
}

std::vector<Sample> renderGlyphs(const std::vector<std::string> &glyphs, int32_t pixelSize) {
    std::vector<Sample> out;
    const auto face = platform::fonts::Face::fromFamily("IPAGothic");
    if (!face) return out;
    for (const std::string &g : glyphs) {
        const auto bitmap = face->render(g, pixelSize, platform::fonts::Direction::Horizontal, 6);
        // A glyph without a bitmap or ink is skipped, so the result can be shorter than the input;
        // match samples by code rather than by position.
        if (!bitmap || bitmap->glyphs.empty() || bitmap->glyphs[0].empty()) continue;
        Sample s{sjisCode(g), vqtest::makeImage(bitmap->width, bitmap->height, 1), {}};
        // Rows are copied one at a time because the source offset follows bytesPerRow while the
        // target follows the page's own layout. Each page row must have room for bytesPerRow
        // bytes.
        for (int32_t y = 0; y < bitmap->height; ++y) {
            std::memcpy(s.page.row(y),
                        bitmap->rows.data() + static_cast<size_t>(y) * bitmap->bytesPerRow,
                        bitmap->bytesPerRow);
        }
        const auto &ink = bitmap->glyphs[0];
        s.box[0] = ink.left;
        s.box[1] = ink.top;
        s.box[2] = ink.right;
        s.box[3] = ink.bottom;
        out.push_back(std::move(s));
    }
    return out;
}

}  // namespace dicbuild
