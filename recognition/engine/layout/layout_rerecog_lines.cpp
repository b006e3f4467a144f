/*
 * layout_rerecog_lines.cpp: a character or a line of the card read again as a tiny card.
 *
 *   Mode records        initLineRerecogMode, areaRerecogMode
 *   Tiny cards          eng::OneFieldLayout
 *   A character         rerecognizeAroundRecg
 *   Lines               rerecognizeLine, rerecognizeFieldLines, rerecognizeLineRegion,
 *                       rerecognizeLineAddCands, rerecognizeLineWithCodes
 *   Field lists         recogFldListDefault
 *
 * Each entry lays one user field around the place out with the ordinary user-field layout,
 * recognises it, judges the result and moves what it takes into the card's lists; the tiny
 * card is freed before the entry returns. The page is only read.
 */
#include <cstring>

#include "engine_state.h"
#include "layout_rerecog.h"
#include "mode_codes.h"
#include "rects.h"
#include "segmentation/segmentation_stage.h"
#include "segmentation/field_recog_stage.h"
#include "layout/rerecog_form.h"
#include "layout/rerecog_stage.h"
#include "base/bits_stage.h"
#include "layout/layout_stage.h"
#include "correction/correction_stage.h"

namespace eng {

fmode areaRerecogMode(int32_t kindSet, bool latin) {
    fmode mode;
    CLInitFMode(&mode);
    mode.letterDir = 0;
    mode.charKind = static_cast<int16_t>(kindSet);
    if (latin) mode.modeSpareA = 1; /* latinLayout */
    return mode;
}

OneFieldLayout::OneFieldLayout(const CPict *page) {
    InitCellStruct(&cells);
    std::memset(static_cast<void *>(&info), 0, sizeof info);
    for (CPict &p : info.pict) InitCPictInfo(&p);
    InitCPictInfo(&text);
    if (page == nullptr) return;
    CPict &first = info.pict[0];
    first.data = page->data;
    first.width = page->width;
    first.cje = page->cje;
    first.height = page->height;
    first.depth = page->depth;
    first.xres = page->xres;
    first.yres = page->yres;
    first.res = page->res;
}

OneFieldLayout::~OneFieldLayout() {
    ClearCellStruct(&cells);
    releaseCPict(&text);
    /* The first image borrows the page's pixels: dropped, not cleared. */
    info.pict[0].data = nullptr;
}

int OneFieldLayout::add(const int32_t *rect, const fmode &mode) {
    return setOneField(&cells.userFld, rect[0], rect[1], rect[2], rect[3], &mode, &info.pict[0]);
}

int OneFieldLayout::makeTextPict() {
    if (text.data != nullptr) return ENG_OK;
    const CPict &page = info.pict[0];
    text.width = page.width;
    text.cje = page.cje;
    text.height = page.height;
    text.depth = 1;
    text.xres = page.xres;
    text.yres = page.yres;
    text.res = page.res;
    text.data =
        allocImageBuffer(static_cast<uint32_t>(page.cje) * static_cast<uint32_t>(page.height));
    return text.data != nullptr ? ENG_OK : ENG_ERR_MEMORY;
}

int OneFieldLayout::layOut(RuledLinePair *ruledLines) {
    if (makeTextPict() != ENG_OK) return ENG_ERR_MEMORY;
    /* A build with its own user-field layout lays its tiny cards out with it. */
    const auto layOutFields = rerecogForm().layOutUserFields;
    if (layOutFields != nullptr) return layOutFields(&cells, &info, &text, ruledLines, nullptr);
    return CLGetLayoutfldFromUserfld(&cells, &info, &text, ruledLines, nullptr);
}

}  // namespace eng

namespace {

using eng::hasChars;
using eng::OneFieldLayout;
using eng::widenedRect;

using eng::kComma;
using eng::kFullSpace;
using eng::kPeriod;
using eng::kPictureArea;
constexpr uint8_t kUnassigned = '7';
constexpr int16_t kRerecognized = 2;
constexpr int16_t kKeptPass = 5;

using eng::overlaps;

// Unlinks node and links it after at (both RECG or both LINE_FLD nodes).
template <class Node>
void moveAfter(Node *node, Node *at) {
    node->Bp->Np = node->Np;
    node->Np->Bp = node->Bp;
    node->Np = at->Np;
    node->Bp = at;
    at->Np->Bp = node;
    at->Np = node;
}

// The Latin line mode of the line re-readings: the area mode with charKind 1 and latinLayout
// 1, blancOut 1 unless the line is read for more candidates.
fmode latinLineMode(bool blancOut) {
    fmode mode = eng::areaRerecogMode(1, true);
    mode.blancOut = blancOut ? 1 : 0;
    return mode;
}

// In rerecognizeAroundRecg: the result is one line over the RECG (characters off its box
// dropped), and every result line reads at a mean distance within twice the limit. Every
// character is given kind '7' (and PASS 10 for the sets 5 and 35).
bool aroundResultHolds(FLD *fields, const RECG *recg, int32_t kindSet, int32_t limit) {
    if (fields == nullptr || fields->Np == fields) return false;
    FLD *first = fields->Np;
    if (countLineFld(first->Lp) != 1 || !hasChars(first->Lp->Np->Rrp)) return false;
    RECG *head = first->Lp->Np->Rrp;
    for (RECG *r = head->Np; r != head; r = r->Np) {
        if (!overlaps(r->box, recg->box)) r = deleteRecg(r);
    }
    if (!hasChars(head)) return false;
    const bool marked = kindSet == 5 || kindSet == 35;
    for (FLD *f = fields->Np; f != fields; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (!hasChars(l->Rrp)) return false;
            int32_t sum = 0, count = 0;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                setKindByte(r, kUnassigned);
                if (eng::isRereadSpace(r->code[0])) continue;
                ++count;
                sum += r->dist[0];
                if (marked) r->PASS = 10;
            }
            if (count < 1 || sum / count > 2 * limit) return false;
        }
    }
    return true;
}

// Which of the three line entries runs.
enum class LineUse { Region, AddCands, WithCodes };

struct CodeWords {
    const uint16_t *codes;
    int32_t count;
    const uint16_t *codes2;
    int32_t count2;
    uint8_t kind;
    int32_t writeMode;
};

// rerecognizeLineRegion, rerecognizeLineAddCands and rerecognizeLineWithCodes.
int rerecognizeLineAs(LineUse use, FLD *list, LINE_FLD *line, CPict *page, const CodeWords *words) {
    if (line == nullptr || page == nullptr || page->data == nullptr) return 0;
    OneFieldLayout one(page);
    int32_t rect[4];
    widenedRect(line->box, 2, 4, rect);
    int status = one.add(rect, latinLineMode(use != LineUse::AddCands));
    if (status == ENG_OK) status = one.layOut(&pageRuledLines);
    if (status == ENG_OK) {
        status = rerecognizeFieldLines(one.fields(), &one.info);
        if (const auto convert = eng::rerecogForm().afterLatticeRead) convert(one.fields());
    }
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    FLD *fields = one.fields();
    if (fields == nullptr || fields->Np == fields) return 0;
    LINE_FLD *lines = fields->Np->Lp;
    if (lines != nullptr && lines->Np != lines &&
        (countLineFld(lines) != 1 || lines->Np->Rrp == nullptr)) {
        return 0;
    }
    if (use == LineUse::AddCands) {
        fillRecgKindCodes(fields);
        acceptBetterRecgs(list, fields);
        return ENG_OK;
    }
    if (list != nullptr) spliceRerecognizedRecgs(list, fields);
    fillRecgKindCodes(fields);
    if (use == LineUse::WithCodes) {
        markWordTableMatches(fields, words->codes, 1, words->count, words->kind, words->writeMode);
        if (words->codes2 != nullptr) {
            markWordTableMatches(fields, words->codes2, 1, words->count2, words->kind,
                                 words->writeMode);
        }
    }
    LINE_FLD *at = line;
    for (FLD *f = fields->Np; f != fields; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp;) {
            LINE_FLD *next = l->Np;
            if (use != LineUse::WithCodes || l->Rrp != nullptr) {
                moveAfter(l, at);
                at = l;
            }
            l = next;
        }
    }
    return ENG_OK;
}

}  // namespace

/*
 * initLineRerecogMode: every byte of the record, in record order: region 1, formStyle 2,
 * latinLayout 1, lineRecgMode 2, the byte after noiseFldDrop 1, charKind 1, the short after it
 * 9, charZoom 2, letterDir 0, areaType 100, the four dotted-line switches 1, keisenDelete,
 * underlineSeparate and oneByte 1, columnN 1, byte 56 1 and 0 everywhere else.
 */
void initLineRerecogMode(fmode *mode) {
    if (mode == nullptr) return;
    std::memset(static_cast<void *>(mode), 0, sizeof *mode);
    mode->region = 1;
    mode->transaction = 0;
    mode->formStyle = 2;
    mode->modeSpareA = 1; /* latinLayout */
    mode->modeFlagA = 0;
    mode->modeFlagB = 2; /* lineRecgMode */
    mode->modeSpareB[0] = 0;
    mode->modeSpareB[1] = 0; /* noiseFldDrop */
    mode->modeFlagC = 1;
    mode->modeSpareC = 0;
    mode->charAuto = 0;
    mode->charKind = 1;
    mode->modeValueA = 9;
    mode->charZoom = 2;
    mode->letterDir = 0;
    mode->areaType = 100;
    mode->hdottedSeparate = 1;
    mode->vdottedSeparate = 1;
    mode->hdottedLine = 1;
    mode->vdottedLine = 1;
    mode->keisenDelete = 1;
    mode->modeSpareF = 1; /* underlineSeparate */
    mode->oneByte = 1;
    mode->registerDel = 0;
    mode->columnN = 1;
    mode->rubyInfo = nullptr;
    mode->kindTag = 1; /* byte 56 */
}

/*
 * rerecognizeAroundRecg
 *   in/out: list, the card's fields (the RECG's owner); recg, the doubtful character
 *   in:     page, the 1-bit page; kindSet, the character-kind set; limit, a distance
 *   Return: 1 the new characters were inserted after recg (the caller then deletes it); 0
 *           nothing taken; -111 out of memory (nothing changed)
 * Notes:
 *   1. The box widened by 2 left and right and 4 above and below is laid out and recognised
 *      (recogFldList) as a field of the set. The result must be one line over the RECG (the
 *      characters off its box dropped), every result line reading at a mean distance, blanks
 *      left out, of at most twice the limit (the sum is 32-bit).
 *   2. Runs of ※ are exchanged with the card first (spliceRerecognizedRecgs).
 */
int rerecognizeAroundRecg(FLD *list, RECG *recg, CPict *page, int32_t kindSet, int32_t limit) {
    if (recg == nullptr || page == nullptr || page->data == nullptr) return 0;
    FLD *ownerFld = nullptr;
    LINE_FLD *ownerLine = nullptr;
    if (findRecgOwner(list, recg, &ownerFld, &ownerLine) != 1) return 0;
    OneFieldLayout one(page);
    int32_t rect[4];
    widenedRect(recg->box, 2, 4, rect);
    const eng::RerecogForm &form = eng::rerecogForm();
    int status = one.add(rect, eng::areaRerecogMode(kindSet, false));
    const bool selected = status == ENG_OK;
    if (selected && form.beforeAroundRead != nullptr) form.beforeAroundRead(kindSet);
    if (status == ENG_OK) status = one.layOut(&pageRuledLines);
    if (status == ENG_OK) {
        status = recogFldList(one.fields(), one.textPict(), &one.cells, 0, nullptr);
    }
    if (selected && form.afterAroundRead != nullptr) form.afterAroundRead(kindSet);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (status != ENG_OK) return 0;
    FLD *fields = one.fields();
    if (!aroundResultHolds(fields, recg, kindSet, limit)) return 0;
    spliceRerecognizedRecgs(list, fields);
    RECG *at = recg;
    for (FLD *f = fields->Np; f != fields; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            while (hasChars(l->Rrp)) {
                RECG *r = l->Rrp->Np;
                moveAfter(r, at);
                at = r;
            }
        }
    }
    return ENG_OK;
}

/*
 * rerecognizeLine
 *   in:     image, whose first image is the page; rect, the line's rectangle (left, top,
 *           right, bottom); reserved, not read; blankFlag, 1 keeps full-width spaces
 *   in/out: target, the RECG list the new characters are appended to
 *   Return: 1 (the characters of the first result line appended); 0 the layout failed; -111
 *           out of memory (the target list freed when an append failed)
 * Notes:
 *   1. The rectangle itself is laid out in the Latin line mode (initLineRerecogMode, blancOut
 *      from blankFlag) onto a blank page-sized image and read through the lattice path
 *      (recogFldListByLattice).
 *   2. The new RECGs carry the box, the counted candidates, the re-recognition mark 2 and PASS
 *      -1, or 5 for ， and ．. The work image and the layout are freed on every path.
 */
int rerecognizeLine(ImageInfo *image, const int32_t *rect, RECG **target, int32_t reserved,
                    int32_t blankFlag) {
    (void)reserved;
    if (image == nullptr || rect == nullptr || target == nullptr ||
        image->pict[0].data == nullptr) {
        return 0;
    }
    OneFieldLayout one(&image->pict[0]);
    fmode mode;
    initLineRerecogMode(&mode);
    mode.blancOut = static_cast<uint8_t>(blankFlag);
    if (one.add(rect, mode) != ENG_OK || one.makeTextPict() != ENG_OK) return ENG_ERR_MEMORY;
    int status =
        layoutEachUserField(&one.cells, &one.info, one.textPict(), &pageRuledLines, 0, nullptr);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    if (status != ENG_OK) return 0;
    freeFldList(&one.cells.restoreFld);
    status = recogFldListByLattice(one.fields(), one.textPict(), &one.cells);
    if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
    FLD *fields = one.fields();
    if (fields == nullptr || fields->Np == fields || fields->Np->Lp == nullptr ||
        fields->Np->Lp->Np == fields->Np->Lp) {
        return ENG_OK;
    }
    RECG *head = fields->Np->Lp->Np->Rrp;
    if (head == nullptr) return ENG_OK;
    for (const RECG *r = head->Np; r != head; r = r->Np) {
        if (r->code[0] == kFullSpace && blankFlag == 0) continue;
        RECG *copy = appendRecg(target);
        if (copy == nullptr) {
            freeRecgList(target);
            return ENG_ERR_MEMORY;
        }
        std::memcpy(copy->box, r->box, sizeof copy->box);
        copy->candCount = r->candCount;
        std::memcpy(copy->code, r->code, sizeof copy->code);
        std::memcpy(copy->dist, r->dist, sizeof copy->dist);
        copy->recgWordA = kRerecognized;
        copy->PASS = r->code[0] == kComma || r->code[0] == kPeriod ? kKeptPass : -1;
    }
    return ENG_OK;
}

/* rerecognizeFieldLines: rerecognizeLine of every line box of the list's non-picture fields
 * into the line's own result list, blanks kept by the field's blancOut. 1 when some line was
 * read (also for a null or empty list), else 0; -111. */
int rerecognizeFieldLines(FLD *list, ImageInfo *image) {
    if (list == nullptr || list->Np == list) return ENG_OK;
    bool read = false;
    for (FLD *f = list->Np; f != list; f = f->Np) {
        if (f->mode.areaType == kPictureArea || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            const int status = rerecognizeLine(image, l->box, &l->Rrp, 0, f->mode.blancOut);
            if (status == ENG_ERR_MEMORY) return ENG_ERR_MEMORY;
            read = read || status == ENG_OK;
        }
    }
    return read ? ENG_OK : 0;
}

/*
 * rerecognizeLineRegion
 *   in/out: list, the card's fields; line, the line read again
 *   in:     page, the 1-bit page
 *   Return: 1 the new lines were inserted after line (the caller then deletes it); 0 nothing
 *           taken; -111 out of memory
 * Notes:
 *   1. The line's box widened by 2 and 4 is laid out in the Latin line mode and its lines read
 *      (rerecognizeFieldLines). A result of more than one line, or one line without a result
 *      list, is refused; a layout that finds no line gives 1 and inserts nothing.
 *   2. Runs of ※ are exchanged with the card first; new characters without kind get '7'.
 */
int rerecognizeLineRegion(FLD *list, LINE_FLD *line, CPict *page) {
    return rerecognizeLineAs(LineUse::Region, list, line, page, nullptr);
}

/* rerecognizeLineAddCands: the line read as rerecognizeLineRegion does (blanks dropped), its
 * better characters taken into the card by acceptBetterRecgs; no line moves. 1 merged, 0 the
 * result was refused, -111. */
int rerecognizeLineAddCands(FLD *list, LINE_FLD *line, CPict *page) {
    return rerecognizeLineAs(LineUse::AddCands, list, line, page, nullptr);
}

/* rerecognizeLineWithCodes: rerecognizeLineRegion with the words of the tables (codes2 may be
 * null) marked in the new lines by kind (markWordTableMatches, codes written in writeMode:
 * 1 every code, 2 only over characters that can stand for it); only lines with a result list
 * move. */
int rerecognizeLineWithCodes(FLD *list, LINE_FLD *line, CPict *page, const uint16_t *codes,
                             int32_t count, const uint16_t *codes2, int32_t count2, uint8_t kind,
                             int32_t writeMode) {
    const CodeWords words = {codes, count, codes2, count2, kind, writeMode};
    return rerecognizeLineAs(LineUse::WithCodes, list, line, page, &words);
}

/* recogFldListDefault: recogFldList of the list on the image's first image, mode 0. */
int recogFldListDefault(FLD *list, ImageInfo *image, CellStruct *cells) {
    return recogFldList(list, image != nullptr ? &image->pict[0] : nullptr, cells, 0, nullptr);
}
