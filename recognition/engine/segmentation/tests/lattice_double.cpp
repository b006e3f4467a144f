// The Latin classifier double and the fixtures of the lattice path's tests.
#include "lattice_double.h"

#include <cstring>

#include "engine_state.h"
#include "latin_classifier.h"
#include "classifiers/classifiers_stage.h"
#include "segmentation/segmentation_stage.h"

// Under the linker's wrap, calls to recogCharBoxEng arrive at __wrap_recogCharBoxEng at the end,
// and this name reaches the real classifier.
extern "C" int __real_recogCharBoxEng(CPict *page, RECG *recg, LINE_FLD *line);

namespace lattice {

namespace {

// Counts set pixels in a box whose edges are inclusive, clipped to the page. The leftmost pixel is
// a byte's top bit: x = 10 is byte 1, shifted right by 5. A null page counts 0, so tests may pass
// none.
int32_t blackIn(const CPict *page, const int32_t *box) {
    if (page == nullptr || page->data == nullptr) return 0;
    int32_t n = 0;
    for (int32_t y = std::max(0, box[1]); y <= box[3] && y < page->height; ++y) {
        for (int32_t x = std::max(0, box[0]); x <= box[2] && x < page->cje * 8; ++x) {
            n += (page->data[y * page->cje + x / 8] >> (7 - x % 8)) & 1;
        }
    }
    return n;
}

// All ten slots are blanked first, so a short reading leaves no stale candidates behind. Two codes
// with one distance give candCount 2 and dist[1] 0x7FFF. Box and PASS are not touched.
void write(RECG *r, const Reading &reading) {
    for (int i = 0; i < 10; ++i) {
        r->code[i] = 0x8140;
        r->dist[i] = 0x7FFF;
        r->candFlag[i] = 0;
    }
    const size_t n = std::min<size_t>(reading.codes.size(), 10);
    for (size_t i = 0; i < n; ++i) {
        r->code[i] = reading.codes[i];
        r->dist[i] = i < reading.dists.size() ? reading.dists[i] : 0x7FFF;
    }
    r->candCount = static_cast<int16_t>(n);
    r->recgWordB = 0;
}

}  // namespace

Double &state() {
    static Double d;
    return d;
}

// The pools member is constructed before this body runs and destroyed after the destructor's body,
// so lists can still be released there.
Scope::Scope() {
    state() = Double{};
    freeEngClassifier();
    eng::allocEngClassifierWork();
    latinLineGeometry = LatinLineGeometry{};
    latticeKeptRecgList = nullptr;
}

Scope::~Scope() {
    freeRecgList(&latticeKeptRecgList);
    freeEngClassifier();
}

Line::Line() {
    line.Rp = allocRecg();
    std::memset(line.Rp, 0, sizeof *line.Rp);
    for (int32_t &v : line.Rp->box) v = -1;
    // A head linked to itself is the empty list: loops that stop at the head end at once.
    line.Rp->Np = line.Rp->Bp = line.Rp;
}

// Both chains are released because asResult moves the records from Rp to Rrp.
Line::~Line() {
    freeRecgList(&line.Rp);
    freeRecgList(&line.Rrp);
}

RECG *Line::add(Box box, std::vector<uint16_t> codes, std::vector<int16_t> dists, int16_t pass) {
    RECG *r = appendRecg(&line.Rp);
    std::memcpy(r->box, box.data(), sizeof r->box);
    write(r, Reading{codes, dists});
    r->PASS = pass;
    return r;
}

// Call it after the last add, since the line's box is taken from the records present.
void Line::words(int16_t w, int16_t h, int16_t reliable) {
    updateLineFldBox(&line);
    line.lineWord[LINE_CHAR_W] = w;
    line.lineWord[LINE_CHAR_H] = h;
    line.lineWord[LINE_RELIABLE_DIST] = reliable;
}

std::vector<uint16_t> Line::codes() {
    std::vector<uint16_t> out;
    for (const RECG *r = head()->Np; r != head(); r = r->Np) out.push_back(r->code[0]);
    return out;
}

std::vector<int> Line::passes() {
    std::vector<int> out;
    for (const RECG *r = head()->Np; r != head(); r = r->Np) out.push_back(r->PASS);
    return out;
}

vqtest::Pict page(int32_t width, int32_t height) {
    return vqtest::makeImage(width, height, 1);
}

// Edges are inclusive and nothing is clipped, so the rectangle must lie on the page.
void ink(vqtest::Pict &page, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    for (int32_t y = top; y <= bottom; ++y) {
        for (int32_t x = left; x <= right; ++x) {
            page.row(y)[x / 8] |= static_cast<unsigned char>(0x80 >> (x % 8));
        }
    }
}

void geometry(int32_t smallGap, int32_t largeGap, float cap, float xHeight, float base,
              float descender) {
    LatinLineGeometry &g = latinLineGeometry;
    g.smallGap = smallGap;
    g.largeGap = largeGap;
    g.slope = 0;
    g.capLine = cap;
    g.xHeightLine = xHeight;
    g.baseLine = base;
    g.descenderLine = descender;
}

}  // namespace lattice

extern "C" int __wrap_recogCharBoxEng(CPict *page, RECG *recg, LINE_FLD *line) {
    lattice::Double &d = lattice::state();
    // Logged before any branch, so real and failing calls count too.
    d.calls.push_back({recg->box[0], recg->box[1], recg->box[2], recg->box[3]});
    d.inkSeen.push_back(lattice::blackIn(page, recg->box));
    if (d.real) return __real_recogCharBoxEng(page, recg, line);
    // A failing status leaves the record as it was.
    if (d.status <= 0) return d.status;
    // Only an exact match of all four edges finds a scripted reading; other boxes get the
    // fallback.
    const auto it = d.readings.find(d.calls.back());
    lattice::write(recg, it != d.readings.end() ? it->second : d.fallback);
    return 1;
}
