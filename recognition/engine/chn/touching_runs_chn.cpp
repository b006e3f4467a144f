/*
 * touching_runs_chn.cpp: characters set so close that each touches the next.
 *
 *   recutTouchingRuns_CHN
 *
 * When neighbouring characters touch, the line's components no longer follow its characters:
 * a component may hold one character and a stroke of the next, or a whole run of characters
 * (a column touching from end to end is one box). The earlier stages cut such a box at its
 * weakest columns, and both pieces of a cut made at a column that the two characters share
 * carry that column's ink, so a narrow character beside a round one reads with the round
 * one's edge.
 *
 * The pass takes each run of boxes whose ends meet, overlap or lie side by side along the line
 * and that holds a box reading worse than the line's distance limit, and looks for the best way
 * to cut the run's span anew: the cut places are the boxes' own edges, the start of the next
 * box and the end of the box before (an interlocking stroke left out), and the valleys of the
 * ink projection along the line (a single shared column (row) is left out of both pieces). Every
 * piece between two cut places, at least a quarter of the run's thickness long across a line
 * (two rows down a column, where a dash is a short bar) and at most one and a quarter of it
 * (one and two thirds down a column, where a digit is taller than wide), is trimmed to its ink
 * and read through the line's cache; a way through the run costs its pieces' distances weighed
 * by the positions each covers. The run is replaced by the pieces of the cheapest way when the
 * cheapest way over the boxes' own edges reads above the line's limit on average and the new
 * way within it and better; a piece reading as small punctuation is never cut (strokes of a
 * character read as a colon). The pieces stay undecided, so the final joins still see them.
 *
 * Every piece costs besides a quarter of the line's thickness read at the limit, so that a
 * character is not cut into strokes that each read a little better. Down a column (a column
 * touching from end to end is one run) the pass does more: the rows where a bar across the
 * column begins or ends are cut places (a dash touching the digit after it), and a piece of a
 * few rows narrower than half the column is refused (a stroke of a hanzi); a stretch between
 * cut places longer than any piece has its middle rows as cut places, each leaving its row out
 * (two characters meeting with no low point); and what still reads worse than the limit after
 * the run is cut anew, or not, is cut anew in a window of its own with the box before and
 * after it, the inner edges moved a few rows. Across a line the middle cut places cut Latin
 * digits of telephone lines into pieces that read too well, and a window read a touching dash
 * as ￣: they stay off there.
 */
#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "chn_segmentation.h"
#include "cut_rules_internal.h"
#include "enomen.h"
#include "seg_internal.h"
#include "segmentation/build_forms.h"
#include "segmentation/field_recog_stage.h"
#include "segmentation/segmentation_stage.h"

namespace {

/* The distance of a piece that holds no reading. */
constexpr int32_t kUnreadDist = 4000;

/* A cut place along the line: the last position of the piece before it and the first of the
 * piece after it. */
struct Cut {
    int32_t end;
    int32_t start;
    bool own;  // between two of the run's boxes, or at the run's ends
};

/* A piece read between two cut places. */
struct Piece {
    RECG recg;
    bool ink;
};

class RunCutter {
public:
    RunCutter(LINE_FLD *line, CPict *page, int a)
        : line_(line), page_(page), a_(a), direction_(static_cast<int16_t>(a == 0 ? 1 : 2)) {}

    /* The run first .. last (count boxes): 1 (cut anew or not), with *after the record the walk
     * goes on after; -111 or a reading's status. */
    /* shifted: the inner edges' neighbourhoods are cut places too (a window about boxes
     * that read poorly). */
    int recut(RECG *first, RECG *last, int count, RECG **after, bool shifted = false) {
        shifted_ = shifted;
        *after = last;
        const int a = a_, across = 1 - a_;
        lo_ = first->box[a];
        hi_ = first->box[a + 2];
        int32_t acrossLo = first->box[across], acrossHi = first->box[across + 2];
        for (RECG *r = first;; r = r->Np) {
            lo_ = std::min(lo_, r->box[a]);
            hi_ = std::max(hi_, r->box[a + 2]);
            acrossLo = std::min(acrossLo, r->box[across]);
            acrossHi = std::max(acrossHi, r->box[across + 2]);
            if (r == last) break;
        }
        const int32_t thickness = acrossHi - acrossLo + 1;
        minLength_ = a == 0 ? std::max<int32_t>(2, thickness / 4) : 2;
        maxLength_ = a == 0 ? thickness * 5 / 4 : thickness * 5 / 3;
        if (count == 1 && hi_ - lo_ + 1 <= maxLength_) return ENG_OK;
        span_[a] = lo_;
        span_[a + 2] = hi_;
        span_[across] = acrossLo;
        span_[across + 2] = acrossHi;
        collectCuts(first, last);
        std::vector<int> all, own;
        int64_t allCost = 0, ownCost = 0;
        int status = cheapestWay(false, &all, &allCost);
        if (status <= 0) return status;
        if ((status = cheapestWay(true, &own, &ownCost)) <= 0) return status;
        // Cut anew only when the boxes' own edges read badly however they are joined (their
        // mean distance along the run above the line's limit) and the new way reads within it
        // and better.
        const int64_t length = hi_ - lo_ + 1;
        const int64_t limit = line_->lineWord[LINE_RELIABLE_DIST];
        if (all.empty() || allCost > limit * length) return ENG_OK;
        if (shifted_) {
            // A window about boxes that read poorly: its well-read ends dilute the mean, so
            // the new way is taken when each of its pieces reads within the limit and the
            // way reads clearly better than the boxes' own.
            for (const int k : all) {
                if (distOf(read_[static_cast<size_t>(k)]) > limit) return ENG_OK;
            }
            if (!own.empty() && 4 * allCost > 3 * ownCost) return ENG_OK;
        } else if (!own.empty() && (allCost >= ownCost || ownCost <= limit * length)) {
            return ENG_OK;
        }
        return replace(first, last, all, after);
    }

private:
    /* The projection's valleys and the boxes' edges as cut places, in order along the line. */
    void collectCuts(RECG *first, RECG *last) {
        const int a = a_;
        cuts_.clear();
        cuts_.push_back({lo_ - 1, lo_, true});
        for (RECG *r = first; r != last; r = r->Np) {
            const RECG *n = r->Np;
            cuts_.push_back({r->box[a + 2], n->box[a], true});
            if (n->box[a] <= r->box[a + 2]) {
                cuts_.push_back({n->box[a] - 1, n->box[a], false});
                cuts_.push_back({r->box[a + 2], r->box[a + 2] + 1, false});
            }
        }
        cuts_.push_back({hi_, hi_ + 1, true});
        const int32_t n = hi_ - lo_ + 1;
        std::vector<int32_t> ink(static_cast<size_t>(n), 0);
        if (a == 0) {
            getColumnProjectionInRect(ink.data(), page_, span_);
        } else {
            getRowProjectionInRect(ink.data(), page_, span_);
        }
        // A valley: a stretch of equal counts lower than the counts on both sides. A short one
        // is left out whole; a longer one with ink (a stroke running across) at its middle.
        for (int32_t i = 1; i + 1 < n;) {
            int32_t j = i;
            while (j + 1 < n && ink[static_cast<size_t>(j + 1)] == ink[static_cast<size_t>(i)]) ++j;
            const int32_t v = ink[static_cast<size_t>(i)];
            if (j + 1 < n && ink[static_cast<size_t>(i - 1)] > v &&
                ink[static_cast<size_t>(j + 1)] > v) {
                if (v == 0 || j - i < 3) {
                    cuts_.push_back({lo_ + i - 1, lo_ + j + 1, false});
                } else {
                    const int32_t m = lo_ + (i + j) / 2;
                    cuts_.push_back({m - 1, m + 1, false});
                }
            }
            i = j + 1;
        }
        if (a == 1) addBarEdges(ink);
        if (shifted_) addShiftedEdges(first, last);
        sortCuts();
        if (a == 1) addEvenCuts();
        pieces_.assign(cuts_.size() * cuts_.size(), -1);
    }

    /* Down a column a dash is a bar across it, a few rows thick: the rows where such a bar
     * begins or ends (the count falling below half of the bar's) are cut places, so that a bar
     * touching the character after it can be read as a piece of its own. */
    void addBarEdges(const std::vector<int32_t> &ink) {
        const int32_t n = static_cast<int32_t>(ink.size());
        const int32_t thickness = span_[2] - span_[0] + 1;
        const int32_t full = thickness / 2, thin = std::max<int32_t>(2, thickness / 6);
        for (int32_t i = 0; i < n;) {
            if (ink[static_cast<size_t>(i)] < full) {
                ++i;
                continue;
            }
            int32_t j = i, least = ink[static_cast<size_t>(i)];
            while (j + 1 < n && ink[static_cast<size_t>(j + 1)] >= full) {
                least = std::min(least, ink[static_cast<size_t>(++j)]);
            }
            if (j - i + 1 <= thin) {
                if (i > 0 && 2 * ink[static_cast<size_t>(i - 1)] < least) {
                    cuts_.push_back({lo_ + i - 1, lo_ + i, false});
                }
                if (j + 1 < n && 2 * ink[static_cast<size_t>(j + 1)] < least) {
                    cuts_.push_back({lo_ + j, lo_ + j + 1, false});
                }
            }
            i = j + 1;
        }
    }

    /* In order along the line; the same place found twice is one place, its own when either
     * was. */
    void sortCuts() {
        std::sort(cuts_.begin(), cuts_.end(), [](const Cut &x, const Cut &y) {
            return x.end + x.start != y.end + y.start ? x.end + x.start < y.end + y.start
                                                      : x.end < y.end;
        });
        std::vector<Cut> unique;
        for (const Cut &c : cuts_) {
            if (!unique.empty() && unique.back().end == c.end && unique.back().start == c.start) {
                unique.back().own = unique.back().own || c.own;
            } else {
                unique.push_back(c);
            }
        }
        cuts_.swap(unique);
    }

    /* Within a window about boxes that read poorly, the boxes' inner edges may lie a few
     * positions off the characters' own: every position within a third of the line's
     * thickness of an inner edge is a cut place, between two positions or leaving one out
     * (the row two touching characters share). */
    void addShiftedEdges(RECG *first, RECG *last) {
        const int a = a_;
        const int32_t reach =
            std::max<int32_t>(1, (span_[a == 0 ? 3 : 2] - span_[a == 0 ? 1 : 0] + 1) / 3);
        for (RECG *r = first; r != last; r = r->Np) {
            const int32_t edge = r->Np->box[a];
            for (int32_t p = std::max(lo_ + 1, edge - reach); p <= std::min(hi_ - 1, edge + reach);
                 ++p) {
                cuts_.push_back({p - 1, p, false});
                cuts_.push_back({p - 1, p + 1, false});
            }
        }
    }

    /* Down a column, two characters that meet with no low point of the ink between them leave
     * a stretch between cut places longer than any piece: every position of its middle, half
     * the column's thickness from either end, becomes a cut place that leaves that row out of
     * both pieces (the row two touching characters share), and the readings of the pieces on
     * both sides choose among them. (Across a line, such stretches are common where Latin
     * letters run together, and the pieces cut there read too well as other letters.) */
    void addEvenCuts() {
        const int32_t margin = std::max<int32_t>(
            minLength_, (span_[a_ == 0 ? 3 : 2] - span_[a_ == 0 ? 1 : 0] + 1) / 2);
        const size_t count = cuts_.size();
        for (size_t i = 0; i + 1 < count; ++i) {
            const int32_t from = cuts_[i].start, to = cuts_[i + 1].end;
            if (to - from + 1 <= maxLength_) continue;
            for (int32_t p = from + margin; p + margin <= to; ++p) {
                cuts_.push_back({p - 1, p + 1, false});
            }
        }
        if (cuts_.size() != count) sortCuts();
    }

    /* The piece between cut places i and j (j after i): its index in read_, or -1 when its
     * length is out of range or it holds no ink. *status: a reading's failure. */
    int pieceBetween(size_t i, size_t j, int *status) {
        *status = ENG_OK;
        const int32_t from = cuts_[i].start, to = cuts_[j].end;
        const int32_t length = to - from + 1;
        if (length < minLength_ || length > maxLength_) return -1;
        int &slot = pieces_[i * cuts_.size() + j];
        if (slot == -2) return -1;
        if (slot >= 0) return slot;
        RECG r{};
        std::memcpy(r.box, span_, sizeof r.box);
        r.box[a_] = from;
        r.box[a_ + 2] = to;
        int trimmed = eng::trimPiece(&r, page_);
        if (trimmed == ENG_ERR_MEMORY) {
            *status = trimmed;
            return -1;
        }
        // Down a column, a piece only a few rows long is a bar across the column (a dash)
        // or a stroke of a character: a bar spans half the column at least.
        const int32_t thickness = span_[2] - span_[0] + 1;
        if (trimmed != ENG_OK || (a_ == 1 && r.box[3] - r.box[1] + 1 < thickness / 4 &&
                                  2 * (r.box[2] - r.box[0] + 1) < thickness)) {
            slot = -2;
            return -1;
        }
        if ((*status = recogniseRecgCached(page_, &r, &segKeptRecgList, line_, direction_)) <= 0) {
            return -1;
        }
        *status = ENG_OK;
        // Small punctuation stands apart from its neighbours, and the earlier stages keep it
        // as a box of its own: a piece cut here that reads as one is a stroke of a character
        // (the two strokes atop 公 read as a colon).
        if (r.candCount > 0 && eng::segForm().isSmallPunct(r.code[0])) {
            slot = -2;
            return -1;
        }
        read_.push_back(r);
        slot = static_cast<int>(read_.size() - 1);
        return slot;
    }

    int32_t distOf(const RECG &r) const {
        return r.candCount > 0 && r.code[0] != 0 ? r.dist[0] : kUnreadDist;
    }

    /* The cheapest way through the run over every cut place, or over the own ones only:
     * *way the pieces' indices (empty when there is none), *cost its cost. */
    int cheapestWay(bool ownOnly, std::vector<int> *way, int64_t *cost) {
        const size_t n = cuts_.size();
        constexpr int64_t kNone = std::numeric_limits<int64_t>::max();
        std::vector<int64_t> best(n, kNone), plain(n, 0);
        std::vector<int> from(n, -1), piece(n, -1);
        best[0] = 0;
        // Each piece costs besides a quarter of the line's thickness read at the line's limit,
        // so that a character is not cut into strokes that each read a little better.
        const int64_t perPiece = static_cast<int64_t>(line_->lineWord[LINE_RELIABLE_DIST]) *
                                 (span_[a_ == 0 ? 3 : 2] - span_[a_ == 0 ? 1 : 0] + 1) / 4;
        for (size_t j = 1; j < n; ++j) {
            if (ownOnly && !cuts_[j].own) continue;
            for (size_t i = 0; i < j; ++i) {
                if (best[i] == kNone || (ownOnly && !cuts_[i].own)) continue;
                if (cuts_[j].end - cuts_[i].start + 1 > maxLength_) continue;
                if (cuts_[j].end + cuts_[j].start <= cuts_[i].end + cuts_[i].start) continue;
                int status = ENG_OK;
                const int k = pieceBetween(i, j, &status);
                if (status <= 0) return status;
                if (k < 0) continue;
                // The piece weighs the positions from the last one before it: every way through
                // the run weighs its whole length, so a left-out column makes no way cheaper.
                const int64_t weighed =
                    static_cast<int64_t>(distOf(read_[static_cast<size_t>(k)])) *
                    (cuts_[j].end - cuts_[i].end);
                const int64_t c = best[i] + weighed + perPiece;
                if (c < best[j]) {
                    best[j] = c;
                    plain[j] = plain[i] + weighed;
                    from[j] = static_cast<int>(i);
                    piece[j] = k;
                }
            }
        }
        way->clear();
        *cost = plain[n - 1];
        if (best[n - 1] == kNone) return ENG_OK;
        for (int j = static_cast<int>(n - 1); j > 0; j = from[static_cast<size_t>(j)]) {
            way->push_back(piece[static_cast<size_t>(j)]);
        }
        std::reverse(way->begin(), way->end());
        return ENG_OK;
    }

    /* The run replaced by the way's pieces (PASS 30); nothing changed when the pool refuses. */
    int replace(RECG *first, RECG *last, const std::vector<int> &way, RECG **after) {
        std::vector<RECG *> made;
        for (const int k : way) {
            RECG *r = allocRecg();
            if (r == nullptr) {
                for (RECG *m : made) freeRecg(m);
                return ENG_ERR_MEMORY;
            }
            std::memset(r, 0, sizeof *r);
            std::memcpy(r->box, read_[static_cast<size_t>(k)].box, sizeof r->box);
            copyRecgCand(&read_[static_cast<size_t>(k)], r);
            r->PASS = SEG_PASS_UNDECIDED;
            made.push_back(r);
        }
        eng::replaceRunByRecgs(first, last, made.data(), static_cast<int>(made.size()), line_->Rp);
        *after = made.back();
        return ENG_OK;
    }

    LINE_FLD *line_;
    CPict *page_;
    int a_;
    int16_t direction_;
    int32_t lo_ = 0, hi_ = 0;
    int32_t minLength_ = 0, maxLength_ = 0;
    int32_t span_[4] = {};
    bool shifted_ = false;
    std::vector<Cut> cuts_;
    std::vector<int> pieces_;
    std::vector<RECG> read_;
};

bool readsPoorly(const RECG *r, int32_t limit) {
    return r->candCount <= 0 || r->dist[0] > limit;
}

/* A long run whose characters mostly read well, its own edges reading within the line's limit
 * on average, may still hold a few boxes cut wrongly: each stretch of boxes reading worse than
 * the limit is cut anew with the box before and the box after it (those of the run), on the
 * same terms as a whole run. *after: the record the walk goes on after. */
int recutPoorStretches(LINE_FLD *line, CPict *page, int a, RECG *first, RECG *last, RECG **after) {
    const int32_t limit = line->lineWord[LINE_RELIABLE_DIST];
    const RECG *stop = last->Np;
    *after = last;
    for (RECG *r = first; r != stop; r = r->Np) {
        if (!readsPoorly(r, limit)) continue;
        RECG *from = r == first ? r : r->Bp;
        RECG *to = r;
        int count = from == r ? 1 : 2;
        while (to != last && readsPoorly(to->Np, limit)) {
            to = to->Np;
            ++count;
        }
        const bool lastInWindow = to == last;
        if (!lastInWindow) {
            to = to->Np;
            ++count;
        }
        RunCutter cutter(line, page, a);
        RECG *end = to;
        const int status = cutter.recut(from, to, count, &end, true);
        if (status <= 0) return status;
        if (lastInWindow || to == last) {
            *after = end;
            return ENG_OK;
        }
        r = end;
    }
    return ENG_OK;
}

}  // namespace

int recutTouchingRuns_CHN(LINE_FLD *line, CPict *page, int a) {
    if (line == nullptr || line->Rp == nullptr || page == nullptr || page->data == nullptr) {
        return ENG_OK;
    }
    RECG *head = line->Rp;
    const int32_t limit = line->lineWord[LINE_RELIABLE_DIST];
    for (RECG *r = head->Np; r != head; r = r->Np) {
        RECG *last = r;
        int count = 1;
        bool poor = r->candCount <= 0 || r->dist[0] > limit;
        while (last->Np != head && last->Np->box[a] <= last->box[a + 2] + 1) {
            last = last->Np;
            ++count;
            poor = poor || last->candCount <= 0 || last->dist[0] > limit;
        }
        if (!poor) {
            r = last;
            continue;
        }
        RunCutter cutter(line, page, a);
        RECG *before = r->Bp;
        RECG *after = last;
        int status = cutter.recut(r, last, count, &after);
        if (status <= 0) return status;
        // Down a column, the boxes left reading poorly (the run as it was, or as it was cut
        // anew) are looked at in windows of their own.
        RECG *from = before->Np;
        if (a == 1 && from != after) {
            count = 1;
            for (RECG *q = from; q != after; q = q->Np) ++count;
            if (count > 3) {
                status = recutPoorStretches(line, page, a, from, after, &after);
                if (status <= 0) return status;
            }
        }
        r = after;
    }
    return ENG_OK;
}
