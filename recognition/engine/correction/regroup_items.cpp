/*
 * regroup_items.cpp: large characters that the layout cut into fragment lines, rebuilt.
 *
 *   Geometry     intervalOverlapRatios, unionRect, isCharInBand
 *   Entries      regroupSpacedItemsH (landscape pages, horizontal items),
 *                regroupSpacedItemsV (portrait pages, vertical items)
 *   Steps        candidates, groups, pieces joined into glyphs, the glyphs read as name
 *                characters, the checks, the fragments replaced by one line of new characters
 *
 * A name printed big and widely spaced can end up as two unassigned lines, the upper and the
 * lower parts of its characters. The items of such lines are grouped, their characters (the
 * pieces) joined into glyphs where they overlap along the line, and the glyphs read; when the
 * reading is confident the fragments make way for one line of the new characters. The
 * vertical form is the same with the axes exchanged: "along" is the writing direction.
 */
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "engine_state.h"
#include "enomen.h"
#include "correction/items_stage.h"
#include "segmentation/segmentation_stage.h"
#include "classifiers/classifiers_stage.h"

namespace eng {
namespace {

using eng::sj::kPostalMark;

// Upper bound on the pieces of one glyph, tested before a join on the sum of both sides; 10 and 8
// may join, 10 and 9 may not.
constexpr int kMaxPieces = 18;
// Most sweeps that either joining loop of buildGlyphs makes; a sweep without a join ends the loop
// earlier.
constexpr int kPasses = 9;
constexpr int32_t kNameKindSet = 21;
// Largest first-candidate distance a kept glyph may have. 1200 still passes; 1201 makes
// checkGlyphs leave the whole group alone.
constexpr int16_t kSureDistance = 1200;

// Boxes are left, top, right, bottom, so axis 0 picks elements 0 and 2 and axis 1 picks 1 and 3.
// This indexing lets the same code serve both writing directions.
int32_t lo(const int32_t *b, int axis) {
    return b[axis];
}
int32_t hi(const int32_t *b, int axis) {
    return b[axis + 2];
}
// Edges are inclusive, hence the 1: a box from 10 to 19 has extent 10.
int32_t extent(const int32_t *b, int axis) {
    return b[axis + 2] - b[axis] + 1;
}

// A layout item under consideration, seen through its first segment. Groups and pieces refer to it
// by its index in the candidate vector, so that vector must not be reordered or shortened once
// groups exist.
struct Candidate {
    FLD_ITEM *item;
    ITEM_SEG *seg;
    int32_t box[4];
    int starts = 0;  /* glyphs starting in it */
    int stacked = 0; /* stacked glyphs among them */
    // Index into the groups, -1 for none. It is set even when the candidate lies too far along the
    // line to be listed as a member.
    int group = -1;
    bool member = false; /* in its group's member list */
    // Cleared by checkGlyphs for a member that turns out not to belong; its characters, item and
    // line are then left alone.
    bool kept = true;
};

struct Group {
    int32_t box[4];
    std::vector<int> members; /* candidate indices, in joining order */
};

struct Piece {
    RECG *recg;
    int member; /* candidate index */
    int glyph;  /* the glyph that took it (its own index while it heads one) */
};

// Pieces taken as one character. The first entry of pieces is the piece the glyph started from,
// which decides the member it is counted for.
struct Glyph {
    std::vector<int> pieces; /* piece indices */
    int32_t box[4];
    // Set when pieces were joined because they overlap along the line, not when they were merely
    // close neighbours.
    bool stacked = false;
    bool dropped = false;
    // Distance of the best candidate, or -1 when the reading failed or gave no candidate.
    int16_t dist = -1;
    // A working character that is in no line's list; makeGlyphChars copies its candidates into an
    // allocated one.
    RECG read{};
};

/* The axes of one direction: along the writing, across it, and the page's sizes. */
struct Axes {
    int along, across;
    int32_t pageAlong, pageAcross;
    int16_t level;
    bool vertical;
};

void boxOfSeg(const ITEM_SEG *s, int32_t *b) {
    b[0] = s->left;
    b[1] = s->top;
    b[2] = s->right;
    b[3] = s->bottom;
}

// The segment list is circular with a head node, so a head pointing to itself means empty.
// Vertical items need kind '7' or '8' on both item and segment. Horizontal items are judged by the
// item's kind, and those of kind '8' are refused when they open with a postal mark, bare or behind
// a left parenthesis.
bool isCandidate(const FLD_ITEM *item, bool vertical) {
    if (item->segments == nullptr || item->segments->next == item->segments) return false;
    if ((item->vertical == 1) != vertical) return false;
    const ITEM_SEG *s = item->segments->next;
    if (s->first == nullptr) return false;
    if (vertical) {
        return (item->kind == '7' || item->kind == '8') && (s->kind == '7' || s->kind == '8');
    }
    if (item->kind == '7') return true;
    if (item->kind != '8') return false;
    const uint16_t c0 = firstCode(s->first);
    if (c0 == kPostalMark) return false;
    // The count test comes first so that the character after the parenthesis is known to belong to
    // this segment.
    if (s->count >= 2 && c0 == sj::kLParen && firstCode(s->first->Np) == kPostalMark) return false;
    return true;
}

// Boxes whose extents across the line overlap or touch are near, however far apart they lie along
// it. With 1 to 8 pixels between them they must also cover more than 0.7 of each other along the
// line: 0..99 and 20..119 share 80 of 100 and pass, 0..99 and 0..59 fail on the first ratio.
bool near(const int32_t *ref, const int32_t *b, const Axes &ax) {
    double ra = 0, rb = 0;
    int32_t gap = 0;
    intervalOverlapRatios(lo(ref, ax.across), hi(ref, ax.across), lo(b, ax.across),
                          hi(b, ax.across), &ra, &rb, &gap);
    if (gap == 0) return true;
    if (gap > 8) return false;
    intervalOverlapRatios(lo(ref, ax.along), hi(ref, ax.along), lo(b, ax.along), hi(b, ax.along),
                          &ra, &rb, &gap);
    return ra > 0.7 && rb > 0.7;
}

// Empty pixels between the boxes along the line, 0 when they overlap or touch.
int32_t alongGap(const int32_t *a, const int32_t *b, const Axes &ax) {
    double ra = 0, rb = 0;
    int32_t gap = 0;
    intervalOverlapRatios(lo(a, ax.along), hi(a, ax.along), lo(b, ax.along), hi(b, ax.along), &ra,
                          &rb, &gap);
    return gap;
}

void formGroups(std::vector<Candidate> &cands, std::vector<Group> &groups, const Axes &ax) {
    // Candidates thicker than a fifth of the page across the line take no part: on a landscape
    // page 1000 pixels high, anything over 200.
    const double limit = 0.2 * ax.pageAcross;
    for (size_t a = 0; a < cands.size(); ++a) {
        Candidate &A = cands[a];
        if ((A.group != -1 && A.group != 0) || extent(A.box, ax.across) > limit) continue;
        int opened = -1;
        for (size_t b = a + 1; b < cands.size(); ++b) {
            Candidate &B = cands[b];
            if (extent(B.box, ax.across) > limit) continue;
            // Once this candidate has opened a group, later ones are compared with the group's
            // growing box, so a third fragment can join through the second.
            const int32_t *ref = opened >= 0 ? groups[opened].box : A.box;
            if (!near(ref, B.box, ax)) continue;
            if (A.group == -1 && B.group == -1) {
                Group g;
                for (int i = 0; i < 4; ++i) g.box[i] = A.box[i];
                unionRect(g.box, B.box);
                g.members = {static_cast<int>(a), static_cast<int>(b)};
                groups.push_back(g);
                A.group = B.group = static_cast<int>(groups.size()) - 1;
                A.member = B.member = true;
                opened = A.group;
            } else if (B.group == -1) {
                B.group = A.group;
                Group &g = groups[A.group];
                // The across test alone would accept boxes at opposite ends of the page, so the
                // gap along the line is limited too: under 300 pixels on a page 2000 long.
                if (alongGap(g.box, B.box, ax) < 0.15 * ax.pageAlong) {
                    g.members.push_back(static_cast<int>(b));
                    B.member = true;
                    unionRect(g.box, B.box);
                }
            } else {
                A.group = B.group;
                Group &g = groups[B.group];
                if (alongGap(g.box, A.box, ax) < 0.15 * ax.pageAlong) {
                    unionRect(g.box, A.box);
                    break;
                }
            }
        }
    }
}

// Inclusive edges: 0..9 and 9..20 overlap, 0..9 and 10..20 do not.
bool overlapAlong(const int32_t *a, const int32_t *b, const Axes &ax) {
    return lo(a, ax.along) <= hi(b, ax.along) && lo(b, ax.along) <= hi(a, ax.along);
}

/* Pieces joined into glyphs; the glyphs in piece order. */
std::vector<Glyph> buildGlyphs(std::vector<Piece> &pieces, const Axes &ax) {
    // Each piece starts as a glyph of its own and glyphs then absorb later ones. The pieces must
    // arrive sorted by their start along the line: an absorbing glyph then keeps its own start,
    // the second loop can look at neighbours alone, and the result is in reading order.
    std::vector<Glyph> heads(pieces.size());
    for (size_t i = 0; i < pieces.size(); ++i) {
        heads[i].pieces = {static_cast<int>(i)};
        const int32_t *b = pieces[i].recg->box;
        for (int k = 0; k < 4; ++k) heads[i].box[k] = b[k];
        pieces[i].glyph = static_cast<int>(i);
    }
    auto live = [&](size_t i) { return pieces[i].glyph == static_cast<int>(i); };
    // Moves what p holds to g and repoints those pieces, which ends p as a live glyph. Appending
    // keeps piece g at the front of its list.
    auto absorb = [&](size_t g, size_t p) {
        for (int q : heads[p].pieces) {
            heads[g].pieces.push_back(q);
            pieces[q].glyph = static_cast<int>(g);
        }
        heads[p].pieces.clear();
        unionRect(heads[g].box, heads[p].box);
    };
    bool joined = true;
    // First loop: glyphs that overlap along the line are parts of one character. The box grows at
    // each join, so 0..10 takes 8..16 and then also 15..20, which it did not reach before.
    for (int pass = 0; pass < kPasses && joined; ++pass) {
        joined = false;
        for (size_t g = 0; g < pieces.size(); ++g) {
            if (!live(g)) continue;
            for (size_t p = g + 1; p < pieces.size(); ++p) {
                if (!live(p) || !overlapAlong(heads[g].box, heads[p].box, ax)) continue;
                if (heads[g].pieces.size() + heads[p].pieces.size() > kMaxPieces) continue;
                absorb(g, p);
                heads[g].stacked = true;
                joined = true;
            }
        }
    }
    joined = true;
    // Second loop: a part beside an already joined glyph, such as a detached stroke, overlaps
    // nothing but may still belong to it. Repeated sweeps let a glyph take further neighbours.
    for (int pass = 0; pass < kPasses && joined; ++pass) {
        joined = false;
        for (size_t g = 0; g < pieces.size(); ++g) {
            if (!live(g)) continue;
            size_t p = g + 1;
            while (p < pieces.size() && !live(p)) ++p;
            if (p >= pieces.size()) break;
            // Two single pieces stay apart here, otherwise ordinary small characters standing side
            // by side would be fused.
            if (heads[g].pieces.size() == 1 && heads[p].pieces.size() == 1) continue;
            const int32_t s =
                std::max(extent(heads[g].box, ax.across), extent(heads[p].box, ax.across));
            const int32_t start = lo(heads[g].box, ax.along);
            // With s the larger extent across the line, the neighbour must start less than s and
            // end less than 1.2 s from the glyph's start, so the result stays roughly square. For
            // s = 100 and start 0, a neighbour at 60..110 joins and one at 60..125 does not.
            if (lo(heads[p].box, ax.along) - start < s &&
                hi(heads[p].box, ax.along) - start < 12 * s / 10 &&
                heads[g].pieces.size() + heads[p].pieces.size() < 19) {
                absorb(g, p);
                joined = true;
            }
        }
    }
    std::vector<Glyph> glyphs;
    for (size_t i = 0; i < pieces.size(); ++i) {
        if (live(i)) glyphs.push_back(heads[i]);
    }
    return glyphs;
}

// Compares pointers, not codes or boxes, so it must be asked about the original fragments while
// they still exist.
bool insideGlyph(const Glyph &g, const std::vector<Piece> &pieces, const RECG *r) {
    for (int p : g.pieces) {
        if (pieces[p].recg == r) return true;
    }
    return false;
}

// Starts from the first character instead of the old box, so the box can shrink after deletions. A
// line without characters keeps its old box.
void recomputeLineBox(LINE_FLD *line) {
    bool any = false;
    for (RECG *r = line->Rrp->Np; r != line->Rrp && r != nullptr; r = r->Np) {
        if (!any) {
            for (int k = 0; k < 4; ++k) line->box[k] = r->box[k];
            any = true;
        } else {
            unionRect(line->box, r->box);
        }
    }
}

// Uses the line boxes, which therefore have to be up to date first.
void recomputeFldBox(FLD *fld) {
    bool any = false;
    for (LINE_FLD *l = fld->Lp->Np; l != fld->Lp && l != nullptr; l = l->Np) {
        if (!any) {
            for (int k = 0; k < 4; ++k) fld->Fbox[k] = l->box[k];
            any = true;
        } else {
            unionRect(fld->Fbox, l->box);
        }
    }
}

/* The members overlap along the line and at most one of them holds more than four
 * pieces. */
bool membersOverlap(const std::vector<Candidate> &cands, const std::vector<int> &members,
                    const Axes &ax) {
    bool overlap = false;
    int large = 0;
    for (size_t i = 0; i < members.size(); ++i) {
        // Two members of five or more pieces each look like two real lines of text and are
        // refused; four pieces above seven is still accepted.
        if (cands[members[i]].seg->count > 4) ++large;
        for (size_t j = i + 1; j < members.size(); ++j) {
            overlap = overlap || overlapAlong(cands[members[i]].box, cands[members[j]].box, ax);
        }
    }
    return overlap && large < 2;
}

/* The members' pieces in order along the line (into pieces) and the glyphs they make. */
std::vector<Glyph> glyphsOfMembers(const std::vector<Candidate> &cands,
                                   const std::vector<int> &members, const Axes &ax,
                                   std::vector<Piece> &pieces) {
    for (int m : members) {
        const ITEM_SEG *s = cands[m].seg;
        RECG *r = s->first;
        // The count bounds the walk because the line's characters may run on beyond this segment.
        for (int k = 0; k < s->count && r != nullptr; ++k, r = r->Np) pieces.push_back({r, m, 0});
    }
    // Stable, so pieces with the same start keep the order of their members.
    std::stable_sort(pieces.begin(), pieces.end(), [&](const Piece &a, const Piece &b) {
        return lo(a.recg->box, ax.along) < lo(b.recg->box, ax.along);
    });
    return buildGlyphs(pieces, ax);
}

/* Every glyph read as a name character, its start counted on its first member: true
 * when a glyph is stacked (every member is then kept). */
bool readGlyphs(std::vector<Glyph> &glyphs, std::vector<Candidate> &cands,
                const std::vector<Piece> &pieces, const std::vector<int> &members, CPict *page,
                const Axes &ax) {
    // Has to precede the recogCharBox calls below, which are meant to read with this set.
    correctionServices().selectCharKindSet(kNameKindSet);
    bool anyStacked = false;
    for (Glyph &g : glyphs) {
        for (int k = 0; k < 4; ++k) g.read.box[k] = g.box[k];
        const int status = correctionServices().recogCharBox(page, &g.read, nullptr, ax.level);
        g.dist = status > 0 && g.read.candCount > 0 ? g.read.dist[0] : -1;
        // The front piece is the earliest along the line, so a glyph spanning several members is
        // counted once, for the member it starts in.
        Candidate &start = cands[pieces[g.pieces.front()].member];
        ++start.starts;
        if (g.stacked) ++start.stacked;
        anyStacked = anyStacked || g.stacked;
    }
    // Without one overlap join there is no sign of a character cut in two, so regroup stops here.
    if (!anyStacked) return false;
    for (int m : members) cands[m].kept = true;
    return true;
}

/* The checks. Glyphs and members that do not belong are dropped; kept receives the
 * glyphs that stay. False when the group stays as it is. */
bool checkGlyphs(FLD_ITEM *items, std::vector<Candidate> &cands, const std::vector<int> &members,
                 std::vector<Glyph> &glyphs, const std::vector<Piece> &pieces, const Axes &ax,
                 std::vector<Glyph *> &kept) {
    for (Glyph &g : glyphs) g.dropped = g.dist < 0;
    const int m0 = pieces[glyphs[0].pieces.front()].member;
    // When the second glyph starts in another member, a stacked first glyph may be a chance
    // pairing with unrelated text. Its larger side is compared with the second glyph's: 110 to 100
    // passes, 120 to 100 gives 1.2 and drops it, unless on a vertical page some character stands
    // between the two.
    if (glyphs.size() > 2 && glyphs[0].stacked && m0 != pieces[glyphs[1].pieces.front()].member) {
        const double s0 = std::max(extent(glyphs[0].box, 0), extent(glyphs[0].box, 1));
        const double s1 = std::max(extent(glyphs[1].box, 0), extent(glyphs[1].box, 1));
        const double ratio = s0 / s1;
        const bool band = ax.vertical && isCharInBand(items, glyphs[0].box, glyphs[1].box) != 0;
        if ((ratio < 0.85 || ratio > 1.15) && !band) {
            cands[members.front()].kept = false;
            glyphs[0].dropped = true;
        }
    }
    for (size_t i = 0; i + 1 < members.size(); ++i) {
        Candidate &a = cands[members[i]];
        const Candidate &b = cands[members[i + 1]];
        // Two successive members that both start glyphs, none of them stacked, are separate text.
        // The earlier one goes with its glyphs, and the later one is then compared with the next
        // member.
        if (a.kept && b.kept && a.starts > 0 && b.starts > 0 && a.stacked == 0 && b.stacked == 0) {
            a.kept = false;
            for (Glyph &g : glyphs) {
                if (pieces[g.pieces.front()].member == members[i]) g.dropped = true;
            }
        }
    }
    for (Glyph &g : glyphs) {
        if (g.dropped) continue;
        // One doubtful glyph gives up the whole group. Up to here only working data has been
        // changed, so the page's lists are still as they were.
        if (g.dist > kSureDistance) return false;
        kept.push_back(&g);
    }
    if (kept.empty()) return false;
    int keptMembers = 0;
    for (int m : members) {
        const Candidate &c = cands[m];
        if (!c.kept) continue;
        ++keptMembers;
        // A kept member whose characters already begin with the same codes as the kept glyphs was
        // read properly, and rebuilding would gain nothing. A longer member counts as the same
        // when its beginning matches.
        RECG *r = c.seg->first;
        bool same = true;
        for (size_t i = 0; i < kept.size(); ++i, r = r != nullptr ? r->Np : nullptr) {
            if (r == nullptr || r == c.seg->line->Rrp ||
                firstCode(r) != firstCode(&kept[i]->read)) {
                same = false;
                break;
            }
        }
        if (same) return false;
    }
    // Fragments have to come from at least two members; a single one left is no cut line.
    return keptMembers >= 2;
}

/* The anchor, the first kept piece outside the first dropped glyph (else the last
 * member's first piece), and its member in *anchorMember. */
RECG *findAnchor(const std::vector<Candidate> &cands, const std::vector<int> &members,
                 const std::vector<Glyph> &glyphs, const std::vector<Piece> &pieces,
                 int *anchorMember) {
    const Glyph *firstDropped = nullptr;
    for (const Glyph &g : glyphs) {
        if (g.dropped) {
            firstDropped = &g;
            break;
        }
    }
    *anchorMember = -1;
    RECG *anchor = nullptr;
    for (int m : members) {
        if (!cands[m].kept) continue;
        const ITEM_SEG *s = cands[m].seg;
        // With no glyph dropped, the first piece of the first kept member serves at once.
        if (firstDropped == nullptr) {
            *anchorMember = m;
            anchor = s->first;
            break;
        }
        RECG *r = s->first;
        for (int k = 0; k < s->count && r != nullptr; ++k, r = r->Np) {
            if (!insideGlyph(*firstDropped, pieces, r)) {
                *anchorMember = m;
                anchor = r;
                break;
            }
        }
        if (anchor != nullptr) break;
    }
    if (anchor == nullptr) {
        *anchorMember = members.back();
        anchor = cands[*anchorMember].seg->first;
    }
    return anchor;
}

/* The new characters of the kept glyphs, all had before anything changes: false (none kept)
 * when one could not be had. */
bool makeGlyphChars(const std::vector<Glyph *> &kept, std::vector<RECG *> &made) {
    // Allocation is the step that can fail, so it is finished before any list is touched; on
    // failure the characters already had are freed and regroup returns -1.
    for (const Glyph *g : kept) {
        RECG *n = allocRecg();
        if (n == nullptr) {
            for (RECG *m : made) freeRecg(m);
            made.clear();
            return false;
        }
        correctionServices().copyRecgCand(&g->read, n);
        for (int k = 0; k < 4; ++k) n->box[k] = g->box[k];
        setKindByte(n, '7');
        setStepByte(n, 0);
        n->outCode = firstCode(n);
        made.push_back(n);
    }
    return true;
}

/* The new characters linked before the anchor, the host's segment, item, line and field grown
 * by them. */
void insertGlyphChars(const std::vector<RECG *> &made, RECG *anchor, Candidate &host) {
    for (RECG *n : made) {
        // Each character goes directly before the anchor, so they end up in glyph order: previous,
        // n1, n2, anchor. The anchor's old predecessor must be relinked before anchor->Bp is
        // overwritten.
        n->Bp = anchor->Bp;
        n->Np = anchor;
        anchor->Bp->Np = n;
        anchor->Bp = n;
    }
    for (RECG *n : made) {
        // Passing the address of left treats the four edges of the segment and of the item as one
        // array; they must stay adjacent and in the order left, top, right, bottom.
        unionRect(&host.seg->left, n->box);
        unionRect(&host.item->left, n->box);
        unionRect(host.seg->line->box, n->box);
        unionRect(host.seg->fld->Fbox, n->box);
    }
}

/* The kept members' fragments deleted; what lies in a dropped glyph stays. */
void deleteFragments(const std::vector<Candidate> &cands, const std::vector<int> &members,
                     const std::vector<Glyph> &glyphs, const std::vector<Piece> &pieces) {
    for (int m : members) {
        const Candidate &c = cands[m];
        if (!c.kept) continue;
        RECG *r = c.seg->first;
        const int count = c.seg->count;
        for (int k = 0; k < count && r != nullptr; ++k) {
            // Fetched before the deletion, after which r can no longer be followed.
            RECG *next = r->Np;
            bool keep = false;
            for (const Glyph &g : glyphs) keep = keep || (g.dropped && insideGlyph(g, pieces, r));
            if (!keep) deleteRecg(r);
            r = next;
        }
    }
}

/* The host's segment made of the new characters; the other kept members' items deleted, and
 * the lines and fields they emptied deleted or their boxes computed again. */
void settleMembers(std::vector<Candidate> &cands, const std::vector<int> &members, int anchorMember,
                   const std::vector<RECG *> &made) {
    Candidate &host = cands[anchorMember];
    host.seg->first = made.front();
    host.seg->last = made.back();
    host.seg->count = static_cast<int32_t>(made.size());
    // Begins again from the first new character, so the segment's box no longer includes the
    // deleted fragments.
    for (int i = 0; i < 4; ++i) (&host.seg->left)[i] = made.front()->box[i];
    for (RECG *n : made) unionRect(&host.seg->left, n->box);
    for (int m : members) {
        Candidate &c = cands[m];
        if (!c.kept) continue;
        // Line and field are taken out first, because c.seg belongs to the segment list freed
        // below.
        LINE_FLD *line = c.seg->line;
        FLD *fld = c.seg->fld;
        if (m != anchorMember) {
            freeSegmentList(&c.item->segments);
            deleteItemNode(c.item);
            c.item = nullptr;
        }
        // Lines are settled before their field, since deleting the last line is what empties the
        // field. The host's line and field are exempt from deletion because they carry the new
        // characters.
        if (line->Rrp == nullptr || line->Rrp->Np == line->Rrp) {
            if (line != host.seg->line) deleteLineFld(line);
        } else {
            recomputeLineBox(line);
        }
        if (fld->Lp == nullptr || fld->Lp->Np == fld->Lp) {
            if (fld != host.seg->fld) deleteFld(fld);
        } else {
            recomputeFldBox(fld);
        }
    }
}

/* One group: 0 done (changed or not), -1 when a new character could not be had. */
int regroup(FLD_ITEM *items, std::vector<Candidate> &cands, const Group &group, CPict *page,
            const Axes &ax) {
    // The early returns come before any change to the page. The new characters are inserted before
    // the fragments are deleted because the anchor is itself a fragment and may go with them.
    const std::vector<int> &members = group.members;
    if (!membersOverlap(cands, members, ax)) return 0;
    std::vector<Piece> pieces;
    std::vector<Glyph> glyphs = glyphsOfMembers(cands, members, ax, pieces);
    if (glyphs.size() < 2) return 0;
    if (!readGlyphs(glyphs, cands, pieces, members, page, ax)) return 0;
    std::vector<Glyph *> kept;
    if (!checkGlyphs(items, cands, members, glyphs, pieces, ax, kept)) return 0;
    int anchorMember = -1;
    RECG *anchor = findAnchor(cands, members, glyphs, pieces, &anchorMember);
    std::vector<RECG *> made;
    if (!makeGlyphChars(kept, made)) return -1;
    insertGlyphChars(made, anchor, cands[anchorMember]);
    deleteFragments(cands, members, glyphs, pieces);
    settleMembers(cands, members, anchorMember, made);
    return 0;
}

int regroupItems(FLD_ITEM *items, ImageInfo *page, bool vertical) {
    if (items == nullptr || page == nullptr || currentLanguage == 2) return 0;
    const int32_t w = page->pict[0].width, h = page->pict[0].height;
    // The direction must suit the page's shape; a square page passes for both.
    if (vertical ? h < w : w < h) return 0;
    Axes ax = vertical ? Axes{1, 0, h, w, 2, true} : Axes{0, 1, w, h, 1, false};
    std::vector<Candidate> cands;
    // Candidates are collected before any regrouping because regroup deletes items, which would
    // break a walk over the live list.
    for (FLD_ITEM *item = items->next; item != items; item = item->next) {
        if (!isCandidate(item, vertical)) continue;
        Candidate c{};
        c.item = item;
        c.seg = item->segments->next;
        boxOfSeg(c.seg, c.box);
        cands.push_back(c);
    }
    std::vector<Group> groups;
    formGroups(cands, groups, ax);
    // A candidate enters a member list only while it has no group, so it is in at most one list
    // and no group meets an item that another has deleted. A failure stops the remaining groups
    // but keeps the finished ones.
    for (const Group &g : groups) {
        if (regroup(items, cands, g, &page->pict[0], ax) != 0) return -1;
    }
    return 0;
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

void intervalOverlapRatios(int32_t a0, int32_t a1, int32_t b0, int32_t b1, double *ratioA,
                           double *ratioB, int32_t *gap) {
    // Shared length minus one, with inclusive ends. For 0..9 and 5..24 it is 4: five shared
    // pixels, ratios 0.5 and 0.25. For 0..9 and 13..20 it is -4, a gap of 3. Intervals that just
    // touch give -1, so gap 0 with both ratios 0.
    const int32_t e = std::min(a1, b1) - std::max(a0, b0);
    if (e < 0) {
        *ratioA = 0;
        *ratioB = 0;
        *gap = -e - 1;
        return;
    }
    *ratioA = static_cast<double>(e + 1) / (a1 - a0 + 1);
    *ratioB = static_cast<double>(e + 1) / (b1 - b0 + 1);
    *gap = 0;
}

// Grows rect in place, so it must already hold a valid box; callers copy a first box into it
// before adding others.
void unionRect(int32_t *rect, const int32_t *other) {
    rect[0] = std::min(rect[0], other[0]);
    rect[1] = std::min(rect[1], other[1]);
    rect[2] = std::max(rect[2], other[2]);
    rect[3] = std::max(rect[3], other[3]);
}

// Looks for a character lying wholly between the bottom of upper and the top of lower and crossing
// their joint width. If lower does not lie below upper the band is empty and the answer is
// normally 0.
int isCharInBand(FLD_ITEM *items, const int32_t *upper, const int32_t *lower) {
    if (items == nullptr) return 0;
    const int32_t left = std::min(upper[0], lower[0]), right = std::max(upper[2], lower[2]);
    std::vector<FLD *> seen;
    for (FLD_ITEM *item = items->next; item != items; item = item->next) {
        if (item->segments == nullptr) continue;
        for (ITEM_SEG *s = item->segments->next; s != item->segments; s = s->next) {
            // Several segments can share a field, and the search covers all lines of a field, so
            // one visit is enough.
            if (s->fld == nullptr || std::find(seen.begin(), seen.end(), s->fld) != seen.end())
                continue;
            seen.push_back(s->fld);
            for (LINE_FLD *l = s->fld->Lp->Np; l != s->fld->Lp; l = l->Np) {
                if (l->Rrp == nullptr) continue;
                for (RECG *r = l->Rrp->Np; r != l->Rrp && r != nullptr; r = r->Np) {
                    if (r->box[0] < right && r->box[2] > left && r->box[1] >= upper[3] &&
                        r->box[3] <= lower[1]) {
                        return 1;
                    }
                }
            }
        }
    }
    return 0;
}

// Returns 0 whether or not anything was rebuilt, -1 when a new character could not be allocated.
int regroupSpacedItemsH(FLD_ITEM *items, ImageInfo *page) {
    return regroupItems(items, page, false);
}

int regroupSpacedItemsV(FLD_ITEM *items, ImageInfo *page) {
    return regroupItems(items, page, true);
}

}  // extern "C"
