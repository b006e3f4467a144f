/*
 * Puts the company-name re-reading under a test's control by replacing what it takes from the
 * engine: the classifier function, the class codes, the page and the line. A scripted reading
 * passes from the queue or the answer function through classify, which turns its code into a class
 * with classOfCode and fills the work arrays. The classifier pointer and the ce model are global
 * to the engine, so a model or OwnedCeCodes must supply the code table before the first positive
 * reading.
 */
#include "ce_reread_kit.h"

#include <cstring>
#include <stdexcept>

#include "enomen.h"

namespace cetest {

namespace {

// The engine calls a plain function pointer with no user argument, so classify finds its object
// here; only one ScriptedCe can be in use at a time.
ScriptedCe *current = nullptr;

}  // namespace

ScriptedCe::ScriptedCe() : saved_(eng::ceClassifier()) {
    answer = [](const uint8_t *) { return Reading{}; };
    current = this;
    eng::ceClassifier() = classify;
}

ScriptedCe::~ScriptedCe() {
    eng::ceClassifier() = saved_;
    current = nullptr;
}

int ScriptedCe::classify(eng::CeGlyphStats *stats, uint8_t *glyph, int32_t passes,
                         eng::CeWork *work, int32_t, int32_t, double slant[2], double density[2]) {
    ScriptedCe &s = *current;
    s.passes.push_back(passes);
    // Copied, so a test can still inspect the glyph after the call returns.
    s.glyphs.emplace_back(glyph, glyph + eng::kCeGlyphBytes);
    Reading r;
    if (!s.queue.empty()) {
        r = s.queue.front();
        s.queue.pop_front();
    } else {
        r = s.answer(glyph);
    }
    *stats = eng::CeGlyphStats{};
    stats->shortHole = r.shortHoles;
    slant[0] = slant[1] = density[0] = density[1] = 0;
    // A result of 0 or less leaves the work arrays untouched; only the statistics, slant and
    // density are set.
    if (r.result <= 0) return r.result;
    const int32_t cls = classOfCode(r.code);
    // Both candidates get the same class in all three stages; a dist of 100 gives distances 100
    // and 200.
    for (int32_t k = 0; k < 2; ++k) {
        work->finalClasses[k] = work->mqdfClasses[k] = work->coarseClasses[k] = cls;
        work->finalDists[k] = r.dist + 100 * k;
        work->mqdfDists[k] = r.dist + 100 * k;
        work->coarseDists[k] = r.dist + 100 * k;
    }
    return r.result;
}

int32_t classOfCode(uint16_t code) {
    eng::CeModel &m = eng::ceModel;
    if (m.codes == nullptr) throw std::logic_error("no ce model");
    for (int32_t c = 0; c < eng::kCeClasses; ++c) {
        if (m.codes[c] == code) return c;
    }
    // Code 0 marks a free class. A claimed one stays in the model's tables after the call, so
    // later requests find it in the first loop.
    for (int32_t c = 0; c < eng::kCeClasses; ++c) {
        if (m.codes[c] != 0) continue;
        m.codes[c] = code;
        // Three bytes per class: 0x8B5A stores 0x8B and 0x5A, and the third byte is left as it
        // was.
        m.texts[c * 3] = static_cast<char>(code >> 8);
        m.texts[c * 3 + 1] = static_cast<char>(code & 0xFF);
        m.enabled[c] = 1;
        m.directions[c] = 0;
        return c;
    }
    throw std::logic_error("no free ce class");
}

OwnedCeCodes::OwnedCeCodes()
    : codes_(eng::kCeClasses + 1, 0),
      texts_((eng::kCeClasses + 1) * 3, 0),
      enabled_(eng::kCeClasses, 1),
      directions_(eng::kCeClasses, 0) {
    eng::ceModel.codes = codes_.data();
    eng::ceModel.texts = texts_.data();
    eng::ceModel.enabled = enabled_.data();
    eng::ceModel.directions = directions_.data();
}

// The pointers are cleared before the vectors are destroyed, so the model never points at freed
// tables.
OwnedCeCodes::~OwnedCeCodes() {
    eng::ceModel.codes = nullptr;
    eng::ceModel.texts = nullptr;
    eng::ceModel.enabled = nullptr;
    eng::ceModel.directions = nullptr;
}

Page::Page(int32_t width, int32_t height, int16_t depth) {
    InitCPictInfo(&pict);
    pict.width = width;
    pict.height = height;
    pict.depth = depth;
    if (CreateNewImageToCPictInfo(&pict) != 1) throw std::bad_alloc();
    std::memset(pict.data, 0, static_cast<size_t>(pict.cje) * height);
}

Page::~Page() {
    ClearCPictInfo(&pict);
}

void Page::fill(int32_t left, int32_t top, int32_t right, int32_t bottom, uint8_t value) {
    for (int32_t y = top; y <= bottom; ++y) {
        uint8_t *row = pict.data + static_cast<size_t>(y) * pict.cje;
        for (int32_t x = left; x <= right; ++x) {
            if (pict.depth == 1) {
                // The leftmost pixel is the highest bit: x = 10 falls in byte 1 with mask 0x20.
                // Coordinates are not clipped to the page.
                const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
                row[x >> 3] = value != 0 ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit);
            } else {
                row[x] = value;
            }
        }
    }
}

uint8_t Page::at(int32_t x, int32_t y) const {
    const uint8_t *row = pict.data + static_cast<size_t>(y) * pict.cje;
    return pict.depth == 1 ? ((row[x >> 3] >> (7 - (x & 7))) & 1) : row[x];
}

int32_t Page::inkCount() const {
    int32_t n = 0;
    for (int32_t y = 0; y < pict.height; ++y) {
        for (int32_t x = 0; x < pict.width; ++x) n += at(x, y) != 0;
    }
    return n;
}

// recgs_ gets its full size first, because each character keeps a pointer to its element.
HandLine::HandLine(const std::vector<CharRow> &rows) : recgs_(rows.size()) {
    if (eng::newCeLineList(&lines_) != 1 || eng::newCeLineMarksList(&marksList_) != 1) {
        throw std::bad_alloc();
    }
    eng::CeLine record;
    eng::initCeLine(&record);
    record.count = static_cast<int32_t>(rows.size());
    record.companyFlag = 1;
    if (eng::appendCeLine(lines_, &record, &line_) != 1 || eng::newCeCharList(&line_->chars) != 1) {
        throw std::bad_alloc();
    }
    eng::CeLineMarks marks;
    eng::initCeLineMarks(&marks);
    marks.count = record.count;
    if (eng::appendCeLineMarks(marksList_, &marks, &marks_) != 1) throw std::bad_alloc();
    for (size_t i = 0; i < rows.size(); ++i) {
        const CharRow &r = rows[i];
        RECG &recg = recgs_[i];
        std::memset(&recg, 0, sizeof recg);
        recg.box[0] = r.left;
        recg.box[1] = r.top;
        recg.box[2] = r.right;
        recg.box[3] = r.bottom;
        recg.code[0] = r.code;
        recg.candCount = 1;
        eng::CeChar c;
        // The box goes in as top, bottom, left, right, unlike the order in CharRow.
        eng::initCeCharFromBoxLinked(&c, r.top, r.bottom, r.left, r.right, 1, r.link);
        c.mqdfDist[0] = c.finalDist[0] = r.dist;
        c.level = r.level;
        c.scriptClass = r.cls;
        c.finalCode = r.code;
        c.recg = &recg;
        if (eng::appendCeChar(line_->chars, &c) != 1) throw std::bad_alloc();
        // Script classes outside 0 to 4 have no counter.
        if (r.cls >= 0 && r.cls < 5) ++marks_->classCounts[r.cls];
    }
}

HandLine::~HandLine() {
    eng::freeCeLineList(&lines_);
    eng::freeCeLineMarksList(&marksList_);
}

std::vector<int32_t> HandLine::logos() const {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < marks_->count; ++i) {
        if (marks_->state[i] == 1 && marks_->mark[i] == 8) out.push_back(i);
    }
    return out;
}

}  // namespace cetest
