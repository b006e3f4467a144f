/*
 * ce_logo_marks.cpp: logo glyphs at the head of a company-name line.
 *
 *   markLogoHeads
 *
 * A logo in front of a company name is cut into one or more characters of the line. The
 * leftmost character (or the touching group it begins) is taken for a logo when it stands
 * apart by a large gap, is taller or wider than the line's characters and matches the ce
 * classes poorly; a follow-up looks at the run up to the character before the line's largest
 * gap. The word 株式会社 limits any run that is marked: the word itself is never marked.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "ce_lines.h"

namespace eng {

namespace {

constexpr uint16_t kCompanyWord[4] = {0x8A94, 0x8EAE, 0x89EF, 0x8ED0}; /* 株式会社 */

/* The line's characters by position, with its statistics and marks. */
struct LogoLine {
    CeLine *line;
    CeLineMarks *marks;
    std::vector<CeChar *> at;

    int32_t positionOf(const CeChar *c) const {
        for (size_t i = 0; i < at.size(); ++i) {
            if (at[i] == c) return static_cast<int32_t>(i);
        }
        return -1;
    }
    int32_t count() const { return static_cast<int32_t>(at.size()); }
    void mark(int32_t i) {
        marks->state[i] = 1;
        marks->mark[i] = 8;
    }
    bool marked(int32_t i) const { return marks->state[i] == 1; }
    bool companyWordAt(int32_t w) const {
        if (w + 3 >= count()) return false;
        for (int32_t k = 0; k < 4; ++k) {
            const RECG *r = at[w + k]->recg;
            if (r == nullptr || r->code[0] != kCompanyWord[k]) return false;
        }
        return true;
    }
    /*
     * Marks the run from l0 up to the character before r, limited by the company word: the
     * word within four characters of l0 ends the run before it; a run of four or more without
     * it is left alone, unless the line ends too soon to look for it. Returns 1 when it
     * marked, 2 when the word stands at l0 itself, else 0.
     */
    int markRun(int32_t l0, int32_t r) {
        for (int32_t w = l0;; ++w) {
            const int32_t d = w - l0;
            if (w + 3 >= count()) {
                for (int32_t i = l0; i < r && i < count(); ++i) mark(i);
                return 1;
            }
            if (companyWordAt(w)) {
                if (d == 0) return 2;
                if (d > 4) return 0;
                for (int32_t i = l0; i < w; ++i) mark(i);
                return 1;
            }
            if (w >= r - 1) {
                if (d >= 4) return 0;
                for (int32_t i = l0; i < r; ++i) mark(i);
                return 1;
            }
        }
    }
};

struct Box {
    int32_t top, bottom, left, right;
    int32_t height() const { return bottom - top + 1; }
    int32_t width() const { return right - left + 1; }
    double centre() const { return (left + right) * 0.5; }
};

Box boxOf(const CeChar *c) {
    int32_t b[4];
    ceStatBox(c, b);
    return Box{b[0], b[1], b[2], b[3]};
}

double ratio(double a, double b) {
    return b != 0 ? a / b : -1;
}

int32_t distOf(const CeChar *c) {
    return c->mqdfDist[0];
}

}  // namespace

void markLogoHeads(CeLine *line, CeLineMarks *marks) {
    if (line == nullptr || marks == nullptr || line->chars == nullptr) return;
    LogoLine L{line, marks, {}};
    for (CeChar *c = line->chars->next; c != line->chars; c = c->next) L.at.push_back(c);
    const int32_t count = L.count();
    if (count > marks->count) return;
    CeChar *l0 = line->leftmost;
    const int32_t j = L.positionOf(l0);
    if (l0 == nullptr || j < 0 || j >= count - 2 || l0->writingType == 2) return;
    const CeChar *n1 = L.at[j + 1];
    CeChar *h = line->beforeGap;
    const double o = ratio(line->largestGap, line->meanGap);
    const double u = ratio(line->tallestHeight, line->meanHeight);
    const double v = ratio(boxOf(n1).centre() - boxOf(l0).centre(), line->meanPitch);
    const int32_t D = distOf(l0);
    const int32_t level = l0->level;
    const bool tallest = line->tallest == l0, widest = line->widest == l0;
    bool groupIsLogo = false;

    if (l0->link == 0) {
        if (h == l0) {
            const bool testA = o > 2 && v > 1.4 && D > 400;
            bool logo = false;
            if (tallest && widest && level <= 2) {
                logo = (o > 2.1 && D > 270 && v > 1.3) ||
                       (v > 1.1 && o > 1.8 && D > 270 && (o > 3 || v > 1.4 || u > 1.15));
            } else if (tallest && !widest && level <= 1) {
                logo = o > 2 && D > 400;
            } else if (!tallest && level <= 1) {
                logo = testA;
            } else {
                logo = D > 800 && testA;
            }
            if (logo) L.mark(j);
        } else if (tallest) {
            const bool logo = widest ? o > 2.5 && u > 1.1 && D > 500 && (level == 0 || v > 1.5)
                                     : u > 1.5 && D > 500 && level <= 1;
            if (logo) L.mark(j);
        }
    } else {
        /* The touching group: l0 up to q, the first character after it that stands apart. */
        int32_t q = j + 1;
        while (q < count - 1 && L.at[q]->link != 0 && L.at[q]->link != -1) ++q;
        if (q < count - 1) {
            const CeChar *n = L.at[q + 1];
            const Box bq = boxOf(L.at[q]), bn = boxOf(n), b0 = boxOf(l0);
            int32_t top = b0.top, bottom = b0.bottom;
            int64_t sumD = 0;
            for (int32_t i = j; i < q; ++i) {
                const Box b = boxOf(L.at[i]);
                top = std::min(top, b.top);
                bottom = std::max(bottom, b.bottom);
                sumD += distOf(L.at[i]);
            }
            const int32_t members = q - j;
            const int64_t Dm = sumD / members;
            const double W = ratio(bq.right - b0.left + 1, line->meanWidth);
            const int32_t Hg = bottom - top + 1;
            const double E = ratio(Hg, line->meanHeight);
            const double K = ratio(Hg - bn.height(), line->meanHeight);
            const double I = ratio(bn.left - bq.right + 1, line->meanGap);
            const bool logo = (E <= 1.3 && Dm > 1000) ||
                              (E > 1.3 && Dm > 300 && (K > 0.3 || E > 1.5 || Dm > 1000)) ||
                              (I > 5 && L.at[q] == line->beforeGap && Dm > 500 && W > 2);
            if (logo) {
                /* A last member of the line's height that stands as close as the line's gaps
                 * belongs to the name. */
                int32_t r = q + 1;
                if (std::fabs(bq.height() - line->meanHeight) <= 0.05 * line->meanHeight &&
                    bn.left - bq.right < 1.2 * line->meanGap) {
                    r = q;
                }
                groupIsLogo = L.markRun(j, r) != 0;
            }
        }
    }

    /* The follow-up around the largest gap. */
    const int32_t k = L.positionOf(h);
    if (h == nullptr || k < 0) return;
    CeChar *G = k + 1 < count ? L.at[k + 1] : nullptr;
    if (G == nullptr) return;
    const Box bh = boxOf(h), bG = boxOf(G);
    const bool skip = groupIsLogo && ((k == 1 && j == 0) || (j == 0 && L.marked(k)));
    if (o > 2 && j < k && bG.top < bh.bottom && !skip) {
        int32_t logoCount = 0, byClass[5] = {0, 0, 0, 0, 0}, reliable = 0, kanji = 0;
        double kanjiSlant = 0;
        int64_t sumD = 0;
        for (int32_t i = j; i < k; ++i) {
            const CeChar *c = L.at[i];
            const int32_t cls = c->scriptClass >= 0 && c->scriptClass < 5 ? c->scriptClass : 0;
            if (L.marked(i)) {
                ++logoCount;
                --marks->classCounts[cls];
                continue;
            }
            ++byClass[cls];
            if (c->level > 3 && cls != 0) ++reliable;
            if (cls == 1) {
                kanjiSlant += c->slant[0];
                ++kanji;
            }
            sumD += distOf(c);
        }
        const int32_t O = k - j + 1;
        const int64_t Dh = sumD / O;
        const double P = static_cast<double>(byClass[1]) / O;
        const double Q = static_cast<double>(byClass[3]) / O;
        const double slantMean = kanji > 0 ? kanjiSlant / kanji : 0;
        const int32_t rest = line->count - O;
        const int32_t restScript = marks->classCounts[1] + marks->classCounts[3] +
                                   marks->classCounts[4] - byClass[1] - byClass[3] - byClass[4];
        const double share = rest > 0 ? static_cast<double>(restScript) / rest : 0;
        const int32_t Dhx = distOf(h);
        const bool scriptRule = share > 0.7 && o > 2.8 &&
                                static_cast<double>(logoCount + byClass[2]) / O > 0.5 &&
                                reliable < 3 && Dhx > 100 && (o > 5 || Dhx > 300) && Dh > 120;
        const bool pitchRule =
            !scriptRule && o > 3.2 && ratio(bG.centre() - bh.centre(), line->meanPitch) > 1.1 &&
            Dh > 240 && slantMean < 7 && (reliable < 3 || o > 4) && P < 0.8 && Q < 0.6;
        if (scriptRule || pitchRule) L.markRun(j, k + 1);
    }
    if (line->meanGap != 0 && line->largestGap > 4 * line->meanGap && bG.top < bh.bottom &&
        distOf(G) > 380 && line->meanWidth != 0 && (G->scriptClass == 0 || distOf(G) > 1000) &&
        bG.width() > line->meanWidth) {
        L.mark(k + 1);
    }
}

}  // namespace eng
