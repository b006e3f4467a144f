// The recognition stand-in of the re-recognition tests (see rerecog_double.h).
#include "enomen.h"
#include "rerecog_double.h"

extern "C" {
// With --wrap, the linker binds each __real_ name to the original function and sends calls to the
// plain name to __wrap_. C linkage keeps these names unmangled so that they match.
int __real_recogFldList(FLD *list, CPict *image, CellStruct *cells, int listMode, void *tableWork);
int __real_recogFldListByLattice(FLD *list, CPict *image, CellStruct *cells);
int __real_recogCharBoxEng(CPict *page, RECG *recg, LINE_FLD *line);
int16_t __real_CLGetLayoutfldFromUserfld(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                         RuledLinePair *ruledLines, FLD *exclude);

int16_t __wrap_CLGetLayoutfldFromUserfld(CellStruct *cells, ImageInfo *info, CPict *textPict,
                                         RuledLinePair *ruledLines, FLD *exclude) {
    auto &d = rerecogdouble::state();
    if (d.layout) return static_cast<int16_t>(d.layout(cells));
    return __real_CLGetLayoutfldFromUserfld(cells, info, textPict, ruledLines, exclude);
}

int __wrap_recogFldList(FLD *list, CPict *image, CellStruct *cells, int listMode, void *tableWork) {
    auto &d = rerecogdouble::state();
    // Recorded before the script is consulted, so scripted and real readings both count. The size
    // is read here, so image must not be null.
    d.fieldCalls.push_back({list, image, image->width, image->height});
    if (d.fields) return d.fields(list, image);
    return __real_recogFldList(list, image, cells, listMode, tableWork);
}

int __wrap_recogFldListByLattice(FLD *list, CPict *image, CellStruct *cells) {
    auto &d = rerecogdouble::state();
    d.latticeCalls.push_back({list, image, image->width, image->height});
    if (d.lattice) return d.lattice(list, image);
    return __real_recogFldListByLattice(list, image, cells);
}

int __wrap_recogCharBoxEng(CPict *page, RECG *recg, LINE_FLD *line) {
    auto &d = rerecogdouble::state();
    // Unlike the field-list readings, these calls leave no record, and the script is not given the
    // line.
    if (d.latin) return d.latin(page, recg);
    return __real_recogCharBoxEng(page, recg, line);
}
}

namespace rerecogdouble {

Double &state() {
    // One instance serves the whole process, so a script set by one test stays active until
    // reset() replaces it.
    static Double d;
    return d;
}

void reset() {
    state() = Double{};
}

int readLayoutBoxes(FLD *list, const std::vector<uint16_t> &codes, int16_t dist) {
    if (list == nullptr) return 1;
    // The list is circular with a head that holds no field, so the walk ends on returning to it.
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr || f->mode.areaType == 101) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rp == nullptr) continue;
            size_t i = 0;
            for (const RECG *box = l->Rp->Np; box != l->Rp; box = box->Np, ++i) {
                // Results go to Rrp, so the Rp list being walked stays unchanged.
                RECG *r = appendRecg(&l->Rrp);
                if (r == nullptr) return ENG_ERR_MEMORY;
                for (int k = 0; k < 4; ++k) r->box[k] = box->box[k];
                // The index restarts on each line: codes {A, B} over four boxes give A, B, B, B.
                r->code[0] = codes[i < codes.size() ? i : codes.size() - 1];
                r->dist[0] = dist;
                r->candCount = 1;
            }
        }
    }
    return 1;
}

}  // namespace rerecogdouble
