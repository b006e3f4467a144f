/*
 * ce_trials.cpp: split and merge trials on a company-name line.
 *
 *   Splitting   trySplitWideCeChars
 *   Merging     tryMergeCePairs
 *
 * Segmentation sometimes cuts a wide kanji in two or keeps two kanji as one. A poorly read
 * kanji about twice as wide as the line's characters is cut into halves, and neighbours whose
 * union has the line's size and aspect are joined; each piece is read with the ce classifier.
 * Accepted trials are written into the line's marks (state, mark, new characters), and the
 * pieces are kept in the trial list, which owns them.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "ce_lines.h"
#include "enomen.h"

namespace eng {

namespace {

constexpr uint16_t kFullWidthMinus = 0x817C;

/* Status of a trial piece that was abandoned (not classified). */
constexpr int kAbandoned = 0;

/*
 * Places the piece's box from the page and classifies it, once more with two smoothing passes
 * when it traces as noisy with a poor discriminant distance; a piece read is stored and
 * appended to the trial list when one is given (*added the copy). Return: 1 read; 0 abandoned
 * (no candidate); a placement's or the append's failure status.
 */
int classifyPiece(const CPict *page, uint8_t *glyph, CeChar *piece, CeChar *trials, CeWork *work,
                  CeChar **added) {
    int32_t h = 0, w = 0;
    double scale = 1;
    CeGlyphStats stats{};
    double slant[2] = {0, 0}, density[2] = {0, 0};
    int32_t result = 0;
    for (int32_t passes = 1; passes <= 2; ++passes) {
        const int status = placeGlyphImage(page, piece->top, piece->bottom, piece->left,
                                           piece->right, glyph, &h, &w, &scale);
        if (status != 1) return status;
        clearCeWork(work);
        result = ceClassifier()(&stats, glyph, passes, work, kCeFinalCandidates, piece->writingType,
                                slant, density);
        if (result <= 0) return kAbandoned;
        if (passes == 2 || !(stats.shortHole > 2 && work->mqdfDists[0] > 199)) break;
    }
    piece->candidates = result;
    storeCeResult(piece, work);
    piece->scriptClass = scriptClass(piece->finalCode);
    piece->slant[0] = slant[0];
    piece->slant[1] = slant[1];
    piece->density[0] = density[0];
    piece->density[1] = density[1];
    return trials != nullptr ? appendCeChar(trials, piece, added) : ENG_OK;
}

/* A piece cut from the page by box, trimmed to its ink: 1, 0 when it holds no ink. */
int trimmedPiece(const CPict *page, int32_t top, int32_t bottom, int32_t left, int32_t right,
                 uint8_t writingType, int32_t link, CeChar *piece) {
    if (trimBoxToInk(page, &top, &bottom, &left, &right) != 1) return 0;
    initCeCharFromBoxLinked(piece, top, bottom, left, right, writingType, link);
    return 1;
}

bool kanjiOrKatakana(const CeChar *c) {
    return c->scriptClass == 1 || c->scriptClass == 3;
}

}  // namespace

int trySplitWideCeChars(const CPict *page, uint8_t *glyph, CeLineMarks *marks, CeLine *line,
                        CeChar *trials, CeWork *work) {
    if (page == nullptr || glyph == nullptr || marks == nullptr || line == nullptr ||
        trials == nullptr || work == nullptr || line->chars == nullptr) {
        return ENG_ERR_PARAM;
    }
    const std::vector<CeChar *> at = ceCharsOf(line);
    const double N = line->meanLogAspect;
    for (int32_t i = 0; i < static_cast<int32_t>(at.size()) && i < marks->count; ++i) {
        const CeChar *x = at[i];
        if (marks->state[i] == 1 || line->meanSlant0 > 8 ||
            x->width < static_cast<int32_t>(std::trunc(line->meanWidth)) || x->scriptClass != 1 ||
            x->finalCode == kFullWidthMinus || x->writingType != 1 ||
            !(std::fabs(0.6931 + x->logAspect - N) < 0.14) || x->mqdfDist[0] <= 350) {
            continue;
        }
        const int32_t middle = (x->left + x->right) / 2;
        CeChar left, right;
        if (!trimmedPiece(page, x->top, x->bottom, x->left, middle - 1, 1, 1, &left) ||
            !trimmedPiece(page, x->top, x->bottom, middle, x->right, 1, x->link, &right)) {
            return kCeBadBox;
        }
        /* Both halves are read before either is appended. */
        int status = classifyPiece(page, glyph, &left, nullptr, work, nullptr);
        if (status == 1) status = classifyPiece(page, glyph, &right, nullptr, work, nullptr);
        if (status < 0) return status;
        if (status != 1) continue;
        CeChar *leftAdded = nullptr, *rightAdded = nullptr;
        if ((status = appendCeChar(trials, &left, &leftAdded)) != ENG_OK) return status;
        if ((status = appendCeChar(trials, &right, &rightAdded)) != ENG_OK) return status;
        marks->firstNew[i] = leftAdded;
        marks->secondNew[i] = rightAdded;
        marks->state[i] = 2;
        marks->mark[i] = 2;
        marks->changes += 2;
    }
    return ENG_OK;
}

int tryMergeCePairs(const CPict *page, uint8_t *glyph, CeLineMarks *marks, CeLine *line,
                    CeChar *trials, CeWork *work) {
    if (page == nullptr || glyph == nullptr || marks == nullptr || line == nullptr ||
        trials == nullptr || work == nullptr || line->chars == nullptr) {
        return ENG_ERR_PARAM;
    }
    const std::vector<CeChar *> at = ceCharsOf(line);
    const int32_t count = std::min(static_cast<int32_t>(at.size()), marks->count);
    /* Only lines with a joinable pair of horizontal writing are tried. */
    bool joinable = false;
    for (int32_t i = 0; i < count; ++i) {
        if (at[i]->link == 0 || marks->state[i] == 1 || marks->state[i] == 2) continue;
        if (at[i]->writingType == 2) return ENG_OK;
        joinable = true;
    }
    if (!joinable) return ENG_OK;

    /* The size change point: the first place where the characters grow markedly taller. */
    std::vector<double> b(count > 0 ? count : 0, 0);
    for (int32_t k = 0; k + 1 < count; ++k) {
        b[k] = std::log(static_cast<double>(at[k]->height) / at[k + 1]->height);
    }
    int32_t n = -1;
    for (int32_t k = 2; k < count - 2 && n < 0; ++k) {
        const int32_t c0 = at[k]->scriptClass, c1 = at[k + 1]->scriptClass;
        if (marks->state[k] != 1 && c0 != 0 && c1 != 0 && !(c0 == 3 && c1 == 3) && b[k] < -0.25 &&
            b[k - 1] < 0.2) {
            n = k;
        }
    }
    double W1 = line->meanWidth, W2 = line->meanWidth;
    if (n >= 0) {
        double sum[2] = {0, 0};
        int32_t num[2] = {0, 0};
        for (int32_t k = 0; k < count; ++k) {
            const CeChar *c = at[k];
            if (marks->state[k] == 1 || std::fabs(c->logAspect) > 1 || c->scriptClass == 0)
                continue;
            sum[k > n] += c->width;
            ++num[k > n];
        }
        if (num[0] > 0) W1 = sum[0] / num[0];
        if (num[1] > 0) W2 = sum[1] / num[1];
    }

    const double N = line->meanLogAspect;
    /* The last merge kept: its start, distance and what its first position held before. */
    int32_t lastStart = -2, lastV = 0;
    int16_t savedState = 0, savedMark = -1;
    CeChar *savedFirst = nullptr, *savedSecond = nullptr;
    for (int32_t l = 0; l + 1 < count; ++l) {
        CeChar *p = at[l], *c = at[l + 1];
        const double f = n == -1 ? line->meanWidth : (l > n ? W2 : W1);
        if (p->link == 0 || marks->state[l] == 1 || marks->state[l] == 2 || line->meanSlant0 > 8 ||
            (p->width > f && c->width > f)) {
            continue;
        }
        const int32_t g = c->right - p->left + 1;
        const int32_t o = std::max(p->height, c->height);
        const double t = std::log(static_cast<double>(o) / g);
        if (!(g / f > 0.77 && g / f < 1.28 && std::fabs(t - N) < 0.27)) continue;

        CeChar merged;
        initCeCharFromBoxLinked(&merged, std::min(p->top, c->top), std::max(p->bottom, c->bottom),
                                p->left, c->right, p->writingType, c->link);
        CeChar *added = nullptr;
        const int status = classifyPiece(page, glyph, &merged, trials, work, &added);
        if (status < 0) return status;
        if (status != 1) continue;
        const int32_t V = added->mqdfDist[0];
        const uint16_t S = added->finalCode;
        const int32_t Dp = p->mqdfDist[0], Dc = c->mqdfDist[0];
        const double ap = std::fabs(p->logAspect - N), ac = std::fabs(c->logAspect - N);
        const bool good = (kanjiOrKatakana(p) && Dp < 150 && ap < 0.1) ||
                          (kanjiOrKatakana(c) && Dc < 150 && ac < 0.1) ||
                          (kanjiOrKatakana(p) && Dp < 100 && ap < 0.2) ||
                          (kanjiOrKatakana(c) && Dc < 100 && ac < 0.2);
        const bool tall = (kanjiOrKatakana(p) && Dp > 150 && p->logAspect > 0.7) ||
                          (kanjiOrKatakana(c) && Dc > 150 && c->logAspect > 0.7);
        bool latin = true;
        for (int32_t k = std::max(0, l - 1); k <= l + 2; ++k) {
            if (k >= count || at[k]->scriptClass != 2) latin = false;
        }
        const bool accept =
            V <= 599 &&
            (tall ||
             (!(S == p->finalCode && Dp < V && Dp < 50) &&
              !(S == c->finalCode && Dc < V && Dc < 50) && !latin &&
              (Dp >= V || Dc >= V || (std::fabs(t - N) < ap && std::fabs(t - N) < ac)) && !good));
        if (!accept) continue;
        ++marks->changes;
        if (lastStart == l - 1) {
            /* Two merges share p: the one of the smaller distance stays, the first on ties. */
            if (V >= lastV) continue;
            marks->state[l - 1] = savedState;
            marks->mark[l - 1] = savedMark;
            marks->firstNew[l - 1] = savedFirst;
            marks->secondNew[l - 1] = savedSecond;
        }
        lastStart = l;
        lastV = V;
        savedState = marks->state[l];
        savedMark = marks->mark[l];
        savedFirst = marks->firstNew[l];
        savedSecond = marks->secondNew[l];
        marks->firstNew[l] = marks->secondNew[l] = added;
        marks->state[l] = 2;
        marks->state[l + 1] = 3;
        marks->mark[l] = 4;
        marks->mark[l + 1] = 4;
    }
    return ENG_OK;
}

}  // namespace eng
