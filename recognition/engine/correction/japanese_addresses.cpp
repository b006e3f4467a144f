/*
 * japanese_addresses.cpp: Japanese addresses spelled along the postal dictionaries.
 *
 *   Card steps       correctJapaneseAddressWithPrefecture, correctJapaneseAddressNoPrefecture
 *   One address      matchAddressAtRecg, walkAddressRest
 *   Around it        markAddressLineLead, markOfficeWordsAfter, markBuildingAfterAddress,
 *                    markOfficeWordBeforeAddress
 *   Helpers          matchAndWriteWord, countCloseRun, isAddressPartKind
 *   Offered          writeKnownAddress
 *
 * An address is a prefecture name, a municipality of "tesq_toshi_b.dic" and a town of
 * "tesq_zip_b.dic" (which gives the postal code), then block numbers, unit words and a
 * building. Municipality and town are written in their dictionary spelling. Kinds: 'Q'
 * prefecture, 'R' municipality and town, 'S' street, 'T' building, 'O' postal code, 'M'
 * office words and what stands before the address on its line, '8' excluded; every character
 * of one address carries the address number in its step byte.
 */
#include <cstdlib>
#include <cstring>
#include <vector>

#include "correction.h"
#include "correction_services.h"
#include "postal_dic_reader.h"
#include "enomen.h"
#include "enomen_kinds.h"
#include "correction/postal_stage.h"
#include "line_steps.h"
#include "segmentation/segmentation_stage.h"
#include "correction/correction_stage.h"

namespace {

using namespace eng;

using eng::sj::kKu;

// These are double-byte Shift-JIS codes, the same coding as the candidate codes and outCode, so
// they compare directly with what firstCode returns.
constexpr uint16_t kChome = 0x929A;      /* 丁 */
constexpr uint16_t kGo = 0x8D86;         /* 号 */
constexpr uint16_t kNoHiragana = 0x82CC; /* の */
constexpr uint16_t kKataYo = 0x8388;     /* ヨ */
constexpr uint16_t kKataRo = 0x838D;     /* ロ */
constexpr uint16_t kKanjiKuchi = 0x8CFB; /* 口 */
constexpr uint16_t kKataTo = 0x8367;     /* ト */
constexpr uint16_t kKataN = 0x8393;      /* ン */

/* 丁目 番地 番 号 の 区 条 （大字）. */
constexpr uint16_t addressUnitWordTable[8][4] = {
    {0x929A, 0x96DA}, {0x94D4, 0x926E}, {0x94D4}, {kGo},
    {kNoHiragana},    {0x8BE6},         {0x8FF0}, {sj::kLParen, 0x91E5, 0x8E9A, sj::kRParen}};
// These are row numbers of addressUnitWordTable and have to move with its rows. readAddressRest
// gives these rows their own treatment once the reading has reached the second line, and
// singleNumeralIsBlock checks the 号 row for its spacing.
constexpr int kUnitChome = 0;
constexpr int kUnitBanchi = 1;
constexpr int kUnitGo = 3;
constexpr int kUnitNo = 4;

/* 本社事業所 本社営業所 本社事務所 本社 支社 支店 営業所 事務所 事業所. */
constexpr uint16_t officeWordTable[9][5] = {{0x967B, 0x8ED0, 0x8E96, 0x8BC6, 0x8F8A},
                                            {0x967B, 0x8ED0, 0x8963, 0x8BC6, 0x8F8A},
                                            {0x967B, 0x8ED0, 0x8E96, 0x96B1, 0x8F8A},
                                            {0x967B, 0x8ED0},
                                            {0x8E78, 0x8ED0},
                                            {0x8E78, 0x9358},
                                            {0x8963, 0x8BC6, 0x8F8A},
                                            {0x8E96, 0x96B1, 0x8F8A},
                                            {0x8E96, 0x8BC6, 0x8F8A}};

/* （ ＜ く and the full-width space; ） ＞ and the full-width space. */
constexpr uint16_t openBracketWords[4][1] = {{sj::kLParen}, {sj::kLess}, {kKu}, {sj::kSpace}};
// The full-width space stands in both bracket tables. readAddressRest tries the opening table
// first, so a space is matched there, and it flips the bracket parity just as a parenthesis does.
constexpr uint16_t closeBracketWords[3][1] = {{sj::kRParen}, {sj::kGreater}, {sj::kSpace}};

/* 大字 字. */
constexpr uint16_t oazaWords[2][2] = {{0x91E5, 0x8E9A}, {0x8E9A}};

/* What a dash printed into the third digit of a postal code reads as: ー ト ン. */
constexpr uint16_t kDashLookAlikes[3] = {sj::kLongVowel, kKataTo, kKataN};

// Both values are prefix lengths of japaneseBuildingWordTable, so the order of its rows matters:
// the rows from the seventh on are tried only when the long count is chosen.
constexpr int kBuildingWordsAll = 10;
constexpr int kBuildingWordsShort = 6;

uint8_t kindOf(const RECG *r) {
    return kindByte(r);
}
bool isJapaneseLetter(uint16_t c) {
    return isHiragana(c) || isKatakanaRow(c) || isKanji(c);
}
bool sameLine(const Cursor &a, const Cursor &b) {
    return a.fld == b.fld && a.line == b.line;
}
CPict *textPage(ImageInfo *image) {
    return image != nullptr ? &image->pict[0] : nullptr;
}
// The step byte is eight bits wide and signed, so an address number survives the narrowing
// unchanged up to 127.
int8_t stepOf(int16_t number) {
    return static_cast<int8_t>(number);
}

/* Kind, step, and the first code and distance as replacement. */
void markAs(RECG *r, uint8_t kind, int16_t number) {
    markChar(r, kind, stepOf(number));
}

/* Steps the cursor count characters on: false when the text ended first. */
bool advance(Cursor *c, int count) {
    // A count of 0 succeeds without moving. The walk crosses line ends, because next() gives 0
    // only at the end of the text, 1 within the line and another value on a line change.
    for (int i = 0; i < count; ++i) {
        if (c->next() == 0) return false;
    }
    return true;
}

/* The characters from `from` up to (not including) `to`; to the text's end for a null `to`. */
std::vector<RECG *> charsBetween(const Cursor &from, const RECG *to) {
    // The walk follows the cursor over line ends, so a word broken across two lines is collected
    // whole. When `to` is the start character itself the result is empty.
    std::vector<RECG *> out;
    Cursor c = from;
    while (c.recg != to) {
        out.push_back(c.recg);
        if (c.next() == 0) break;
    }
    return out;
}

/* The walker's position after a match: its status, or 4 at the end of the text. */
struct Reached {
    int status = 0;
    bool ended = false;
};

/* A word written over characters read as something else returns them to unassigned. */
void takeBack(const std::vector<RECG *> &chars) {
    // Kind and step are reset, while outCode keeps what the word wrote. A character that
    // readAddressRest goes on to treat as plain text has its outCode cleared there.
    for (RECG *r : chars) {
        setKindByte(r, KIND_UNDETERMINED);
        setStepByte(r, 0);
    }
}

/* The first character of the line before line (of the previous text FLD when line is the
 * first of its FLD), null when none. */
RECG *previousLineHead(const Cursor &at) {
    // The lists are rings closed by a head node, so reaching the head means there is no earlier
    // line. What is returned is the head node of the character ring, not a character;
    // markOfficeWordsAfter takes Np from it to reach the first one.
    if (at.line->Bp != nullptr && at.line->Bp != at.lineHead) {
        LINE_FLD *prev = at.line->Bp;
        return prev->Rrp != nullptr && prev->Rrp->Np != prev->Rrp ? prev->Rrp : nullptr;
    }
    for (FLD *f = at.fld->Bp; f != nullptr && f != at.list; f = f->Bp) {
        // Text FLDs of area type 101 and those without lines are passed over, and so are lines
        // without characters or whose first character has no candidates. The search goes further
        // back until a usable line turns up.
        if (f->mode.areaType == 101 || f->Lp == nullptr) continue;
        for (LINE_FLD *l = f->Lp->Np; l != nullptr && l != f->Lp; l = l->Np) {
            if (l->Rrp != nullptr && l->Rrp->Np != l->Rrp && l->Rrp->Np->candCount > 0) {
                return l->Rrp;
            }
        }
    }
    return nullptr;
}

/* A unit word standing at r (matched, not written). */
bool unitWordAt(FLD *list, RECG *r, int *index) {
    // A null or candidate-less character is answered with false, so callers can pass the result of
    // charAfter or charBefore unchecked. The row number is stored even when nothing matched and
    // means something only after true.
    if (r == nullptr || r->candCount == 0) return false;
    int16_t dist = 0;
    int covered = 0;
    int idx = -1;
    const int s =
        findBestTableWord(list, r, &addressUnitWordTable[0][0], 8, 4, &idx, &dist, &covered, 0);
    if (index != nullptr) *index = idx;
    return s > 0 && covered > 0;
}

/* The gap before (after) r along the writing direction, and r's extent along it. */
int32_t extentOf(const RECG *r, bool vertical) {
    return vertical ? recgHeight(r) : recgWidth(r);
}
int32_t gapBetween(const RECG *a, const RECG *b, bool vertical) {
    // The box holds left, top, right and bottom. The result is negative when the two boxes overlap
    // along the writing direction.
    return vertical ? b->box[1] - a->box[3] : b->box[0] - a->box[2];
}

/* A 号 before a one-character kanji numeral counts as its unit when it ends or starts its
 * line or stands close to its successor. */
bool goCounts(const RECG *go, const RECG *head, bool vertical) {
    // Take a 号 that is 20 units long. With a gap of 30 behind it and 35 before it, it counts,
    // because it stands nearer to its successor; with 30 behind and 10 before it does not, because
    // it closes the text in front of it.
    const RECG *before = charBefore(go, head);
    const RECG *after = charAfter(go, head);
    if (before == nullptr || after == nullptr) return true;
    const int32_t gapNext = gapBetween(go, after, vertical);
    return gapNext <= extentOf(go, vertical) || gapNext <= gapBetween(before, go, vertical);
}

/* The building-word count at r: all ten at a line end or before a bracket, else six. */
int buildingWordCount(const RECG *r, const RECG *head) {
    // The character r is where the building word would begin, and the decision rests on its direct
    // neighbour. A missing neighbour means that r is the last character of its line.
    const RECG *next = charAfter(r, head);
    if (next == nullptr) return kBuildingWordsAll;
    const uint16_t c = firstCode(next);
    return c == sj::kLParen || c == sj::kRParen ? kBuildingWordsAll : kBuildingWordsShort;
}

bool buildingWordAt(FLD *list, RECG *r, const RECG *head) {
    // This is a dry run of the building step in readAddressRest: it uses the same table and the
    // same row count but leaves the characters untouched. A null r gives false.
    if (r == nullptr) return false;
    int idx = 0, covered = 0;
    int16_t dist = 0;
    return findBestTableWord(list, r, &japaneseBuildingWordTable[0][0], buildingWordCount(r, head),
                             5, &idx, &dist, &covered, 0) > 0 &&
           covered > 0;
}

/* Is the one-character run at r a block number: a unit word after it or one of the four
 * characters before it. */
bool singleNumeralIsBlock(FLD *list, RECG *r, const RECG *head, bool vertical) {
    // A unit directly behind the numeral settles the question at once. Otherwise up to four
    // characters to the left are tried as the start of a unit word, which also finds units of two
    // characters such as 丁目.
    if (unitWordAt(list, charAfter(r, head), nullptr)) return true;
    RECG *b = charBefore(r, head);
    for (int i = 0; i < 4 && b != nullptr; ++i, b = charBefore(b, head)) {
        int idx = -1;
        if (!unitWordAt(list, b, &idx)) continue;
        // A 号 set apart from the text behind it does not support the numeral, but an earlier unit
        // word still can, so the search goes on instead of failing.
        if (idx == kUnitGo && firstCode(b) == kGo && !goCounts(b, head, vertical)) continue;
        return true;
    }
    return false;
}

/* The count over the rest of the line that decides whether the building part begins after a
 * number (successor: the character after it). */
int buildingCount(RECG *successor, const RECG *head) {
    // The caller starts the building part when the result is above 3. A building character further
    // along gives at least 4 if no street character comes first. With neither on the line the
    // result is the number of characters left, so five plain characters give 5 and start a
    // building, while three do not.
    if (kindOf(successor) == KIND_BUILDING) return 4;
    int d = 0;
    for (RECG *t = successor; t != nullptr; t = charAfter(t, head), ++d) {
        if (kindOf(t) == KIND_BUILDING) return d + 4;
        if (kindOf(t) == KIND_STREET) {
            // A の needs just two characters in front of it to reach 4. A single street character
            // needs six, and one followed by another street character needs ten, since a real unit
            // word ahead suggests that the block numbers are still going on.
            if (t->outCode == kNoHiragana) return d + 2;
            const RECG *n = charAfter(t, head);
            return n != nullptr && kindOf(n) == KIND_STREET ? d - 6 : d - 2;
        }
    }
    return d;
}

/* Replacement code and distance from the first candidate. */
void takeFirstCode(RECG *r) {
    // Kind and step stay as they are. Apart from the copied reading this makes outCode non-zero
    // for a readable character, which walkAddressRest takes as the sign of a number rather than of
    // plain text.
    r->outCode = firstCode(r);
    r->score = r->candCount > 0 ? r->dist[0] : 0;
}

}  // namespace

extern "C" {

int isAddressPartKind(uint8_t kind) {
    // The postal code, the office words and the excluded characters do not count as parts,
    // although they carry the address number too.
    return kind == KIND_PREFECTURE || kind == KIND_CITY || kind == KIND_STREET ||
                   kind == KIND_BUILDING
               ? 1
               : 0;
}

// Counts recg and its successors on the same line for as long as they stand close together, up to
// n. What the characters read as plays no role. A null recg, an n of 0 or less and a character
// that is not in the list give 0.
int countCloseRun(FLD *list, RECG *recg, int n) {
    Cursor c;
    if (recg == nullptr || n <= 0 || !cursorAt(list, recg, &c)) return 0;
    const bool vertical = c.vertical();
    int count = 1;
    for (RECG *prev = recg, *r = charAfter(recg, c.recgHead); r != nullptr && count < n;
         prev = r, r = charAfter(r, c.recgHead)) {
        // The limit is nine tenths of the extent of the character before the gap. Behind a
        // character 20 units wide a gap of 17 goes on (170 is below 180) and a gap of 18 ends the
        // run.
        if (gapBetween(prev, r, vertical) * 10 >= extentOf(prev, vertical) * 9) break;
        ++count;
    }
    return count;
}

}  // extern "C"

namespace eng {

// Finds the best table row at the position, writes it over the characters and moves the position
// behind it. The table is read as count rows of width codes. The result is 0 without a match, 4
// when the text ended, 3 when the position entered another FLD, 2 when it entered another line,
// and otherwise the status of the match. On 0 nothing has been written and the position has not
// moved.
int matchAndWriteWord(FLD *list, Cursor *position, const uint16_t *table, int width, int count,
                      uint8_t kind, int16_t number, int *index) {
    int idx = 0, covered = 0;
    int16_t dist = 0x7FFF;
    if (position == nullptr || position->recg == nullptr) return 0;
    const int s =
        findBestTableWord(list, position->recg, table, count, width, &idx, &dist, &covered, 0);
    if (s <= 0 || covered <= 0) return 0;
    if (index != nullptr) *index = idx;
    // The copy is taken before writing because applyWordAtPosition moves the position itself, and
    // the comparison below is what tells a line change from an FLD change.
    const Cursor before = *position;
    const int mode = GetPostalDicSts() == 1 ? 1 : 0;
    if (applyWordAtPosition(list, &position->fld, &position->lineHead, &position->line,
                            &position->recg, table + idx * width, width, kind, dist, stepOf(number),
                            mode) == 0) {
        return 4;
    }
    // applyWordAtPosition is not given recgHead, so it is renewed from the line reached. With the
    // old head, charBefore and charAfter would look for the ring's end in the wrong line.
    position->recgHead = position->line->Rrp;
    if (position->fld != before.fld) return 3;
    if (position->line != before.line) return 2;
    return s;
}

}  // namespace eng

namespace {

/* What the reading of walkAddressRest found out for the marking. */
struct Reading {
    // Parity is 1 after an odd number of bracket words. nextLineAllowed set to true makes the
    // marking stop at the first line change; a building word found on the second line sets it to
    // false, which lets the marking run on into that line as part of the building.
    int parity = 0;
    bool nextLineAllowed = true;
    bool endedAtSecondLineChange = false;
};

/* The reading of the rest of an address: words and numbers from the position on. */
Reading readAddressRest(FLD *list, const Cursor &start, int16_t number) {
    // The first of two passes. Unit words, building words and brackets get their kind here.
    // Numbers and plain text stay unassigned and are told apart by outCode alone, which is cleared
    // for plain text and left non-zero for block numbers. walkAddressRest relies on exactly this
    // when it marks the same stretch afterwards.
    Reading out;
    Cursor rd = start;
    int lineChanges = 0;
    // A bracket sets progressed but not readSomething. Progress decides whether an assigned
    // character ends the reading; readSomething asks for a real unit word, building word or number
    // and decides whether a unit word on the second line closes it.
    bool progressed = false, readSomething = false;
    // Moves rd to `to`, counting a line change; false when the reading ends.
    auto moved = [&](const Cursor &from) {
        if (!sameLine(from, rd)) {
            // The first line change is accepted and the second ends the reading, so the start line
            // and one more line are covered at most.
            if (++lineChanges >= 2) {
                out.endedAtSecondLineChange = true;
                return false;
            }
        }
        return true;
    };
    auto step = [&]() {
        const Cursor from = rd;
        if (rd.next() == 0) return false;
        return moved(from);
    };
    for (;;) {
        RECG *at = rd.recg;
        if (kindOf(at) != KIND_UNDETERMINED) {
            // Characters that already have a kind are stepped over while nothing has been read
            // yet. After the first success they belong to something else and end the address.
            if (progressed) break;
            if (!step()) break;
            continue;
        }
        const Cursor before = rd;
        bool tryBuilding = true;
        // 1. A unit word.
        int idx = -1;
        int s = matchAndWriteWord(list, &rd, &addressUnitWordTable[0][0], 4, 8, KIND_STREET, number,
                                  &idx);
        if (s > 0) {
            // A result of 4 means the word reached the end of the text, so there is no character
            // behind it to stop at and the null makes the collection run to the end.
            const std::vector<RECG *> covered = charsBetween(before, s == 4 ? nullptr : rd.recg);
            // On the second line a 号 is not accepted as a unit word. The characters are released
            // and the same position is then tried as building word, bracket, number and plain
            // text.
            if (lineChanges > 0 && idx == kUnitGo) {
                takeBack(covered);
                rd = before;
            } else if (lineChanges > 0 && readSomething && idx != kUnitNo) {
                // After a number or word has been read, a unit word other than の on the second
                // line is taken as the beginning of something new. It is released so that a later
                // search finds it unassigned.
                takeBack(covered);
                break;
            } else {
                // This point is reached with 丁目 or 番地 on the second line only when nothing was
                // read before it, because the branch above has already handled the other case.
                if (lineChanges > 0 && (idx == kUnitChome || idx == kUnitBanchi)) {
                    out.nextLineAllowed = true;
                }
                readSomething = progressed = true;
                // The word itself may have crossed the line end, so the change is counted against
                // the position before the word.
                if (s == 4 || !moved(before)) break;
                continue;
            }
        }
        // 2. A building word.
        if (tryBuilding) {
            s = matchAndWriteWord(list, &rd, &japaneseBuildingWordTable[0][0], 5,
                                  buildingWordCount(at, rd.recgHead), KIND_BUILDING, number, &idx);
            if (s > 0) {
                // A building word can end in the closing parenthesis. That last character is then
                // excluded so that the building name does not carry it.
                const std::vector<RECG *> covered =
                    charsBetween(before, s == 4 ? nullptr : rd.recg);
                if (!covered.empty() && covered.back()->outCode == sj::kRParen) {
                    setKindByte(covered.back(), KIND_DROP);
                }
                if (lineChanges > 0) out.nextLineAllowed = false;
                readSomething = progressed = true;
                if (s == 4 || !moved(before)) break;
                continue;
            }
        }
        // 3. Brackets.
        s = matchAndWriteWord(list, &rd, &openBracketWords[0][0], 1, 4, KIND_DROP, number, &idx);
        // Trying the opening table before the closing one affects only which table takes the
        // space, since the handling below is the same for both.
        if (s <= 0) {
            s = matchAndWriteWord(list, &rd, &closeBracketWords[0][0], 1, 3, KIND_DROP, number,
                                  &idx);
        }
        if (s > 0) {
            // Opening and closing words are not told apart here: a complete pair brings the parity
            // back to 0 and a single bracket leaves 1. The marking uses this to decide whether a く
            // was really a bracket.
            out.parity ^= 1;
            progressed = true;
            if (s == 4 || !moved(before)) break;
            continue;
        }
        // 4. A block number.
        const bool vertical = rd.vertical();
        const int run = countDigitRun(list, rd.recgHead, at, 0);
        if (run > 0) {
            RECG *prev = charBefore(at, rd.recgHead);
            // Two or more digits are a block number by themselves, and so is a single full-width
            // digit. A single character of another form, such as a kanji numeral, can just as well
            // be part of a name and needs a unit word nearby.
            bool block = run >= 2 || isFullDigit(at->outCode) || isFullDigit(firstCode(at));
            if (run == 1 && !block) block = singleNumeralIsBlock(list, at, rd.recgHead, vertical);
            // Directly behind a full-width digit no new number begins. This catches the rest of a
            // run that was cut short below, which then falls through to plain text.
            if (prev != nullptr && isFullDigit(prev->outCode)) block = false;
            if (block) {
                int pass = run;
                RECG *behind = charOnLine(at, rd.recgHead, run);
                // When a building word follows the run at once, its last digits may belong to the
                // name. Only those standing close together are passed as the number: of three
                // digits with a wide gap after the second, two are passed and the third becomes
                // plain text for the building.
                if (behind != nullptr && buildingWordAt(list, behind, rd.recgHead)) {
                    pass = countCloseRun(list, at, run);
                }
                int passed = 0;
                bool ended = false;
                for (; passed < pass; ++passed) {
                    RECG *r = rd.recg;
                    // A character without a replacement code ends the number early, and an opening
                    // parenthesis in the last place is left for the bracket step. If nothing was
                    // passed, the plain-text step below still moves on, so the loop cannot stand
                    // still.
                    if (r->outCode == 0) break;
                    if (passed == pass - 1 && r->outCode == sj::kLParen) break;
                    if (!step()) {
                        ended = true;
                        ++passed;
                        break;
                    }
                }
                if (passed > 0) {
                    readSomething = progressed = true;
                    if (ended) break;
                    continue;
                }
            }
        }
        // 5. Anything else.
        at->outCode = 0;
        // With outCode and score cleared, the character is recognised by the marking pass as plain
        // text.
        at->score = 0;
        if (!step()) break;
        // If the plain text runs into characters assigned elsewhere on the same line, the
        // remainder of that line is skipped and the reading resumes at the next line, where the
        // jump counts as a line change.
        if (sameLine(before, rd) && kindOf(rd.recg) != KIND_UNDETERMINED) {
            Cursor c = rd;
            int t = 1;
            while (t == 1) t = c.next();
            if (t == 0) break;
            rd = c;
            if (!moved(before)) break;
        }
    }
    return out;
}

/* Both marking settings from the line after the start line. */
bool settingsFromNextLine(const Cursor &start) {
    // Called when the reading was stopped by its second line change and no building word on the
    // second line had settled the matter. True ends the address at its own line; false lets the
    // next line be marked as building.
    Cursor c = start;
    if (stepToNextTextLine(c.list, &c.fld, &c.lineHead, &c.line) == 0 || c.line->Rrp == nullptr) {
        return true;
    }
    const LINE_FLD *s = start.line;
    const LINE_FLD *n = c.line;
    // The next line in list order may lie completely to the left of the start line, or above it in
    // vertical text. With a left edge of 100 here and a right edge of 80 there it is another block
    // and no continuation.
    const bool entirelyBefore = start.vertical() ? n->box[3] < s->box[1] : n->box[2] < s->box[0];
    if (entirelyBefore) return true;
    bool kana = false;
    for (RECG *r = n->Rrp->Np; r != n->Rrp && r->candCount > 0; r = r->Np) {
        // One assigned character is enough to keep the address out of the next line. Otherwise the
        // line is accepted if it holds at least one plain character whose first candidate is
        // hiragana, katakana or kanji; a line of numbers or signs alone is not.
        if (kindOf(r) != KIND_UNDETERMINED) return true;
        if (r->outCode == 0 && isJapaneseLetter(firstCode(r))) kana = true;
    }
    return !kana;
}

/* A dash re-cut of the character after a "－" or of a "ヨ"; the cut character's first code
 * becomes its replacement code. */
bool recut(int (*cut)(RECG **, CPict *), RECG **r, ImageInfo *image) {
    // Without an image there is nothing to cut and the character stays as it was. After a
    // successful cut *r names the character whose first code is taken, and callers fetch the
    // neighbours again because the ring has changed.
    if (image == nullptr || *r == nullptr) return false;
    if (cut(r, textPage(image)) != 1) return false;
    takeFirstCode(*r);
    return true;
}

}  // namespace

extern "C" {

int walkAddressRest(FLD *list, RECG **position, int16_t number, ImageInfo *image) {
    Cursor mk;
    // The result is 0 for a position that cannot be used, 1 when the address ended within a line,
    // 4 at the end of the text, and otherwise the status of the line change that ended it.
    // *position then names the character at which the walk stopped.
    if (position == nullptr || *position == nullptr || !cursorAt(list, *position, &mk)) return 0;
    // The reading works on a copy of the start and runs to its end before the marking begins,
    // because the marking of a character depends on words further along the line and on the next
    // line.
    const Cursor start = mk;
    const Reading reading = readAddressRest(list, start, number);
    bool stopAtLineEnd = reading.nextLineAllowed;
    bool resetNextLine = reading.nextLineAllowed;
    if (reading.endedAtSecondLineChange && reading.nextLineAllowed) {
        stopAtLineEnd = resetNextLine = settingsFromNextLine(start);
    }

    CorrectionServices &svc = correctionServices();
    uint8_t part = KIND_STREET;
    bool dash = false, buildingMet = false;
    // Starting at 1 makes the very first line change reach the limit of 2 below, which is how
    // stopping at the line end is carried out.
    int lineChanges = stopAtLineEnd ? 1 : 0;
    int result = 1;
    for (;;) {
        RECG *c = mk.recg;
        RECG *head = mk.recgHead;
        RECG *succ = charAfter(c, head);
        const uint8_t kind = kindOf(c);
        // Plain text left by the reading takes the part in force. Once a dash has been seen, the
        // block number is considered finished and plain text switches the part to building for the
        // rest of the walk.
        if (kind == KIND_UNDETERMINED && c->outCode == 0) {
            if (dash) part = KIND_BUILDING;
            setKindByte(c, part);
            setStepByte(c, stepOf(number));
            takeFirstCode(c);
            if (part == KIND_BUILDING) buildingMet = true;
        } else if (kind == KIND_UNDETERMINED) {
            // A non-zero outCode means a character of a number. In the street part it keeps that
            // code; in the building part it goes back to its first candidate, so digits in a
            // building name stay as they were read.
            setKindByte(c, part);
            setStepByte(c, stepOf(number));
            if (part == KIND_STREET) {
                // A middle dot within the block number is rewritten as the minus sign and has the
                // same effect as a dash from then on.
                if (c->outCode == sj::kMiddleDot) {
                    c->outCode = sj::kMinus;
                    dash = true;
                } else if (c->outCode == sj::kMinus) {
                    dash = true;
                } else if (succ != nullptr && firstCode(succ) == kKataYo) {
                    recut(svc.trySplitLeadingDash, &succ, image);
                } else if (c->outCode == sj::kLParen) {
                    setKindByte(c, KIND_DROP);
                    part = KIND_BUILDING;
                }
            } else {
                takeFirstCode(c);
            }
            // The neighbour is fetched again because the re-cut above can have put another
            // character behind c.
            succ = charAfter(c, head);
            if (succ != nullptr && kindOf(succ) != KIND_STREET && succ->outCode == 0) {
                if (c->outCode == sj::kMinus) {
                    int16_t d = 0;
                    bool cut = false;
                    // The character behind a dash may have swallowed a piece of it, so readings as
                    // ロ, 口 or ト lead to an attempt to cut it.
                    if (findCandCode(succ, kKataRo, &d) == 1 ||
                        findCandCode(succ, kKanjiKuchi, &d) == 1) {
                        cut = recut(svc.trySplitDashFromRecg, &succ, image);
                    } else if (findCandCode(succ, kKataTo, &d) == 1) {
                        cut = recut(svc.trySplitRecgHalvesForDash, &succ, image);
                    }
                    // Giving the character its own first code turns it from plain text into number
                    // text for the next round. In 1－AB the A therefore stays in the street part,
                    // and the B, still plain text behind a dash, begins the building.
                    if (!cut) takeFirstCode(succ);
                } else if (buildingCount(succ, head) > 3) {
                    part = KIND_BUILDING;
                }
            }
        } else if (kind == KIND_STREET) {
            // Inside a building a unit word is part of the name, so its characters lose the table
            // spelling and return to what was read.
            if (part == KIND_BUILDING) {
                setKindByte(c, KIND_BUILDING);
                takeFirstCode(c);
            } else if (succ != nullptr && kindOf(succ) != KIND_STREET) {
                RECG *after = charAfter(succ, head);
                int16_t d = 0;
                // A ト between a unit word and a number is tried as a character to be halved for a
                // dash. The number behind it is the condition, because without it the ト is more
                // likely the start of a name.
                if (after != nullptr && findCandCode(succ, kKataTo, &d) == 1 &&
                    kindOf(after) == KIND_UNDETERMINED && after->outCode != 0) {
                    recut(svc.trySplitRecgHalvesForDash, &succ, image);
                }
                if (!(kindOf(succ) == KIND_UNDETERMINED && succ->outCode != 0)) {
                    uint8_t decides = 0;
                    // The nearest street or building character ahead decides. Text between 番 and a
                    // later 号 stays in the street part, while text followed by a building word, or
                    // by neither up to the line end, begins the building.
                    for (RECG *t = succ; t != nullptr; t = charAfter(t, head)) {
                        if (kindOf(t) == KIND_STREET || kindOf(t) == KIND_BUILDING) {
                            decides = kindOf(t);
                            break;
                        }
                    }
                    if (decides != KIND_STREET) part = KIND_BUILDING;
                }
            }
        } else if (kind == KIND_BUILDING) {
            // From here on a line change ends the address, because a building closes it.
            buildingMet = true;
            if (succ == nullptr) {
                if (c->outCode == sj::kRParen) {
                    setKindByte(c, KIND_DROP);
                } else if (part == KIND_STREET) {
                    setKindByte(c, KIND_STREET);
                }
            }
        } else if (kind == KIND_DROP) {
            // The first bracket behind the street part opens the building part and stays excluded
            // itself. The tests that follow concern brackets met inside the building.
            if (part == KIND_STREET) {
                part = KIND_BUILDING;
            } else if (c->outCode == kKu && reading.parity == 1) {
                markAs(c, KIND_BUILDING, number);
            } else if (c->outCode == sj::kLParen) {
                RECG *before = charBefore(c, head);
                if (before != nullptr && kindOf(before) == KIND_BUILDING) {
                    // A parenthesis directly behind a building character is joined to the name
                    // only if the text inside it is free or already building. Otherwise the
                    // address ends at the parenthesis with result 1.
                    if (succ != nullptr && kindOf(succ) != KIND_BUILDING &&
                        kindOf(succ) != KIND_UNDETERMINED) {
                        break;
                    }
                    markAs(c, KIND_BUILDING, number);
                    for (RECG *t = succ; t != nullptr; t = charAfter(t, head)) {
                        if (kindOf(t) == KIND_DROP && t->outCode == sj::kRParen) {
                            // The partner is released with an empty outCode, so the walk meets it
                            // later as plain text and marks it as building. Both parentheses then
                            // have the same kind.
                            setKindByte(t, KIND_UNDETERMINED);
                            t->outCode = 0;
                            break;
                        }
                    }
                }
            }
        }

        // Step on.
        const int s = mk.next();
        if (s == 0) {
            result = 4;
            break;
        }
        if (s == 1) {
            const uint8_t k = kindOf(mk.recg);
            if (k == KIND_STREET || k == KIND_BUILDING || k == KIND_UNDETERMINED ||
                k == KIND_DROP) {
                continue;
            }
            // A character of another kind stands in the way on this line. Either the address stops
            // here, or the rest of the line is skipped and the next line is tried as its building.
            if (stopAtLineEnd) {
                result = 1;
                break;
            }
            int t = 1;
            while (t == 1) t = mk.next();
            if (t == 0) {
                result = 4;
                break;
            }
            const uint8_t first = kindOf(mk.recg);
            // The next line is entered only while no building has been met and its first character
            // is free or of a kind that the walk can handle itself.
            if (buildingMet || !(first == KIND_STREET || first == KIND_BUILDING ||
                                 first == KIND_UNDETERMINED || first == KIND_DROP)) {
                result = t;
                break;
            }
            part = KIND_BUILDING;
            continue;
        }
        if (buildingMet) {
            result = s;
            break;
        }
        if (++lineChanges >= 2) {
            result = s;
            // The reading may already have marked words on the line that the address does not
            // enter. Its street and building characters are released so that a later search can
            // use them.
            if (resetNextLine) {
                for (RECG *t = mk.recg; t != nullptr; t = charAfter(t, mk.recgHead)) {
                    if (kindOf(t) == KIND_STREET || kindOf(t) == KIND_BUILDING) {
                        setKindByte(t, KIND_UNDETERMINED);
                        setStepByte(t, 0);
                    }
                }
            }
            break;
        }
        part = KIND_BUILDING;
    }
    *position = mk.recg;
    return result;
}

int markAddressLineLead(FLD *list, RECG *lineHead, int16_t number, ImageInfo *image) {
    // lineHead is the head node of the character ring; a ring that contains nothing else is an
    // empty line and gives 0.
    if (list == nullptr || lineHead == nullptr || lineHead->Np == lineHead) return 0;
    CorrectionServices &svc = correctionServices();
    RECG *r = lineHead->Np;
    // The loop depends on the address having its kinds already: the first prefecture or
    // municipality character is what stops it. Building characters are taken along, since the lead
    // may contain text that was marked as such. Each round either gives r another kind or moves
    // beyond it.
    while (r != nullptr && r != lineHead && r->candCount > 0 &&
           (kindOf(r) == KIND_UNDETERMINED || kindOf(r) == KIND_BUILDING)) {
        int kanji = 0;
        int n = convertRecgRunToDigits(list, lineHead, r, &kanji);
        RECG *succ = charOnLine(r, lineHead, n);
        // A single digit followed by a badly matched character, with a first distance above 1800,
        // can be a postal code whose next digit was misread. The surroundings are recognised again
        // and the digits counted once more.
        if (n == 1 && succ != nullptr && succ->candCount > 0 && succ->dist[0] > 1800 &&
            image != nullptr) {
            if (svc.rerecognizeAroundRecg(list, succ, textPage(image), 5, succ->dist[0]) == 1) {
                // The character is freed here, so succ must not be touched afterwards; the code
                // goes on from r alone.
                unlinkAndFreeRecg(succ);
            }
            n = convertRecgRunToDigits(list, lineHead, r, &kanji);
        } else if (n == 2 && succ != nullptr && firstCode(succ) == sj::kLParen &&
                   image != nullptr) {
            // Two digits, a parenthesis and a dash look-alike point to a third digit that the dash
            // was printed into. After the cut the count can rise above 2, which leads into the
            // postal code branch below.
            RECG *after = charAfter(succ, lineHead);
            const uint16_t a = firstCode(after);
            if (after != nullptr &&
                (a == kDashLookAlikes[0] || a == kDashLookAlikes[1] || a == kDashLookAlikes[2])) {
                svc.trySplitOffDashBetween(&succ, textPage(image));
                n = convertRecgRunToDigits(list, lineHead, r, &kanji);
            }
        }
        if (n > 2) {
            // The bracket of a "（ン" or "（ト" inside the run is cut first.
            for (RECG *t = r; t != nullptr && image != nullptr; t = charAfter(t, lineHead)) {
                RECG *after = charAfter(t, lineHead);
                if (after == nullptr || kindOf(t) != KIND_UNDETERMINED) break;
                if (firstCode(t) == sj::kLParen &&
                    (firstCode(after) == kKataN || firstCode(after) == kKataTo)) {
                    svc.trySplitOffDashBetween(&t, textPage(image));
                    break;
                }
            }
            // The run is counted afresh because the cut above may have changed the number of
            // characters in it.
            const int run = countDigitRun(list, lineHead, r, 0);
            RECG *t = r;
            RECG *last = r;
            for (int i = 0; i < run && t != nullptr; ++i, t = charAfter(t, lineHead)) {
                // Characters that already have a kind keep it, but they are still passed and can
                // become the last one, from which the later postal codes are searched.
                if (kindOf(t) == KIND_UNDETERMINED) {
                    setKindByte(t, KIND_POSTCODE);
                    setStepByte(t, stepOf(number));
                    if (t->outCode == 0) takeFirstCode(t);
                }
                last = t;
            }
            // Postal codes further on belong to later addresses.
            Cursor c;
            // Example: when this run takes number 2, a later postal code that carried 2 moves to
            // 3.
            if (cursorAt(list, last, &c)) {
                while (c.next() != 0) {
                    if (kindOf(c.recg) == KIND_POSTCODE) {
                        setStepByte(c.recg, static_cast<int8_t>(stepByte(c.recg) + 1));
                    }
                }
            }
            // Without a run after the recount the character is excluded and passed, which keeps
            // the loop moving.
            if (run <= 0) {
                markAs(r, KIND_DROP, number);
                r = charAfter(r, lineHead);
            } else {
                r = t;
            }
            continue;
        }
        // One or two digits do not make a postal code. They are excluded one character at a time,
        // and the rest is judged again in the next round.
        if (n > 0) {
            markAs(r, KIND_DROP, number);
            r = charAfter(r, lineHead);
            continue;
        }
        // In Shift-JIS the punctuation and signs lie below the full-width digit 0. The long vowel
        // mark lies there too but is part of words, hence the exception. A 、 is excluded, while a
        // kanji or kana is kept as text before the address.
        const uint16_t code = firstCode(r);
        markAs(r, code < sj::kDigit0 && code != sj::kLongVowel ? KIND_DROP : KIND_PLACE, number);
        r = charAfter(r, lineHead);
    }
    return 1;
}

int markOfficeWordsAfter(FLD *list, RECG *lineHead, int16_t number) {
    if (list == nullptr || lineHead == nullptr || lineHead->Np == lineHead) return 0;
    RECG *r = lineHead->Np;
    // The word may begin at one of the first six characters, so a short place name can stand in
    // front of it. The search ends at the first character that already has a kind.
    for (int i = 0; i < 6 && r != nullptr && kindOf(r) == KIND_UNDETERMINED;
         ++i, r = charAfter(r, lineHead)) {
        Cursor c;
        if (!cursorAt(list, r, &c)) return 1;
        int idx = -1;
        // The first seven rows are used, from 本社事業所 to 営業所. The two general words 事務所 and 事業所 are
        // left out here.
        if (matchAndWriteWord(list, &c, &officeWordTable[0][0], 5, 7, KIND_PLACE, number, &idx) >
            0) {
            // What stands in front of the word belongs to it: in 東京支店 the word is found at the
            // third character and 東京 is marked with it. The result is 1 whether or not a word was
            // found.
            for (RECG *t = lineHead->Np; t != r; t = charAfter(t, lineHead)) {
                if (kindOf(t) == KIND_UNDETERMINED) markAs(t, KIND_PLACE, number);
            }
            return 1;
        }
    }
    return 1;
}

int markBuildingAfterAddress(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    int16_t current = 0;
    for (;;) {
        RECG *r = c.recg;
        const uint8_t k = kindOf(r);
        // A municipality sets the number that a later building word gets. Behind a building
        // character the number is one higher, because that address already has its building. While
        // current is 0 no address has been met and building words are ignored.
        if (k == KIND_CITY) current = stepByte(r);
        if (k == KIND_BUILDING) current = static_cast<int16_t>(stepByte(r) + 1);
        if (k == KIND_UNDETERMINED && current != 0) {
            // The cursor is copied first because a match moves c behind the word, possibly into
            // another line, while the marking below concerns the line where the word began.
            const Cursor at = c;
            int idx = -1;
            if (matchAndWriteWord(list, &c, &japaneseBuildingWordTable[0][0], 5,
                                  kBuildingWordsShort, KIND_BUILDING, current, &idx) > 0) {
                RECG *head = at.recgHead;
                // The search starts at the second character, so a bracket at the very start of the
                // line is not looked for. The first unassigned character found is the sole
                // candidate for the opening bracket.
                RECG *from = charAfter(head->Np, head);
                while (from != nullptr && kindOf(from) != KIND_UNDETERMINED) {
                    from = charAfter(from, head);
                }
                bool bracket = false;
                if (from != nullptr) {
                    for (const auto &w : openBracketWords) {
                        if (firstCode(from) == w[0]) bracket = true;
                    }
                    if (bracket) markAs(from, KIND_DROP, current);
                }
                // The whole line is the building, the excluded bracket aside.
                // The closing bracket is left out too, also when the building word took it.
                for (RECG *t = head->Np; t != nullptr; t = charAfter(t, head)) {
                    // Characters of other kinds are left alone. The loop runs from left to right,
                    // so the character before a closing bracket has already received its building
                    // kind when the bracket is tested.
                    const uint8_t kt = kindOf(t);
                    if (kt != KIND_UNDETERMINED && kt != KIND_BUILDING) continue;
                    const RECG *before = charBefore(t, head);
                    bool closing = false;
                    for (const auto &w : closeBracketWords) {
                        if (firstCode(t) == w[0]) closing = true;
                    }
                    if (bracket && closing && before != nullptr &&
                        kindOf(before) == KIND_BUILDING) {
                        markAs(t, KIND_DROP, current);
                    } else if (kt == KIND_UNDETERMINED) {
                        markAs(t, KIND_BUILDING, current);
                    }
                }
                // On at the next line.
                c = at;
                // The line has been dealt with completely, so the cursor is put at its end and the
                // step below leads into the next line.
                cursorToLineEnd(&c, at.fld, at.line);
            }
        }
        if (c.next() == 0) break;
    }
    return 1;
}

int markOfficeWordBeforeAddress(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    do {
        RECG *first = c.recg;
        // Only an unassigned character at the start of a line is tried. The continue statements in
        // this loop jump to its condition, so they still step to the next character.
        if (!startsLine(first, c.recgHead) || kindOf(first) != KIND_UNDETERMINED) continue;
        int idx = -1, covered = 0;
        int16_t dist = 0;
        // Only the first four rows are searched, which all begin with 本社, and nothing is written
        // yet: the word is written when the line and the following address have both been
        // confirmed.
        if (findBestTableWord(list, first, &officeWordTable[0][0], 4, 5, &idx, &dist, &covered,
                              0) <= 0) {
            continue;
        }
        int onLine = 0;
        for (RECG *t = first; t != nullptr; t = charAfter(t, c.recgHead)) ++onLine;
        // The word has to fill the line completely. A line with further text behind 本社 is left
        // alone.
        if (covered != onLine) continue;
        // The number of the address that follows.
        Cursor f = c;
        cursorToLineEnd(&f, c.fld, c.line);
        int8_t step = 0;
        while (f.next() != 0) {
            // The search begins behind the line and takes the number from the first prefecture or
            // municipality. Office text found on the way belongs to that address already and ends
            // the search without a number.
            const uint8_t k = kindOf(f.recg);
            if (k == KIND_PLACE) break;
            if (k == KIND_PREFECTURE || k == KIND_CITY) {
                step = stepByte(f.recg);
                break;
            }
        }
        if (step == 0) continue;
        Cursor w = c;
        const int mode = GetPostalDicSts() == 1 ? 1 : 0;
        applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, officeWordTable[idx], 5,
                            KIND_PLACE, dist, step, mode);
        cursorToLineEnd(&c, c.fld, c.line);
    } while (c.next() != 0);
    return 1;
}

}  // extern "C"

namespace {

/* The codes of a zero-terminated array, at most max. */
int codeLength(const uint16_t *codes, int max) {
    // The limit is needed because a table row that is filled completely has no zero behind it.
    int n = 0;
    while (n < max && codes[n] != 0) ++n;
    return n;
}

/* True when the first candidates of count characters from c spell codes exactly. */
bool spelledAsRead(Cursor c, const uint16_t *codes, int count, int characters) {
    // Different lengths mean that characters were joined or split in the match, which does not
    // count as read. The cursor is a copy, so the caller's position stays where it was.
    if (count != characters) return false;
    for (int i = 0; i < count; ++i) {
        if (firstCode(c.recg) != codes[i]) return false;
        if (i + 1 < count && c.next() == 0) return false;
    }
    return true;
}

/* A town of the municipality from c: its codes (first `length` of the path) and postal code;
 * 0 when none. */
struct Town {
    // The codes are allocated by matchTownInZipDic and released by this type. A copy would free
    // the same memory twice, so it is handed on by pointer.
    uint16_t *codes = nullptr;
    int length = 0;
    int16_t dist = 0;
    ~Town() { std::free(codes); }
};
int findTown(FLD *list, const Cursor &c, FILE *zip, int cityCode, Town *town, char *postal) {
    // The result of an earlier call is released first, which lets one Town serve several attempts.
    // A character that already has a kind cannot begin a town and gives 0.
    std::free(town->codes);
    town->codes = nullptr;
    town->length = 0;
    if (kindByte(c.recg) != KIND_UNDETERMINED) return 0;
    int length = 0;
    const int s =
        matchTownInZipDic(list, c.recg, zip, cityCode, &town->codes, postal, &town->dist, &length);
    if (s <= 0 || town->codes == nullptr) return s;
    town->length = std::min(length, codeLength(town->codes, length));
    return town->length > 0 ? s : 0;
}

/* Writes codes over the characters from c (moved behind them): false when the walk ran past
 * the end of the text. */
bool writeCodes(FLD *list, Cursor *c, const uint16_t *codes, int count, uint8_t kind, int16_t dist,
                int16_t number, int mode) {
    // The head is renewed together with the position, for the same reason as in matchAndWriteWord.
    // A false result tells the caller that the cursor can no longer be used to go on.
    return applyWordAtPosition(list, &c->fld, &c->lineHead, &c->line, &c->recg, codes, count, kind,
                               dist, stepOf(number), mode) == 1 &&
           (c->recgHead = c->line->Rrp) != nullptr;
}

/* In an address found at a prefecture (or without one): postal code, what stands
 * before it on its line, office words on the line above and the rest of the line start. */
void finishAddress(FLD *list, const Cursor &lineOf, const RECG *addressStart, const char *postal,
                   int16_t number, ImageInfo *image) {
    // The address must have its kinds before this is called, since markAddressLineLead stops at
    // them; otherwise it would run on into the address. An empty postal code writes nothing, which
    // is the case for an address without a town.
    if (postal[0] != '\0') writePostalCodeDigits(list, postal, stepOf(number));
    markAddressLineLead(list, lineOf.recgHead, number, image);
    if (RECG *prev = previousLineHead(lineOf)) markOfficeWordsAfter(list, prev, number);
    // markAddressLineLead ends at the first character with a foreign kind. Free characters between
    // that one and the address are excluded here so that none is left to start another address.
    for (RECG *t = lineOf.recgHead->Np; t != nullptr && t != addressStart;
         t = charAfter(t, lineOf.recgHead)) {
        if (kindByte(t) == KIND_UNDETERMINED) markAs(t, KIND_DROP, number);
    }
}

}  // namespace

extern "C" {

int matchAddressAtRecg(FLD *list, RECG **recg, FILE *cityTree, FILE *zip, int prefecture,
                       int16_t *addressNumber, char *postal, ImageInfo *image) {
    // Reads one address from its municipality on. The result is 0 with the text unchanged when
    // none stands here, 4 with an unchanged number when the text ended while a name was being
    // written, and otherwise the result of walkAddressRest with the number raised by one and *recg
    // behind the address.
    Cursor c;
    if (recg == nullptr || *recg == nullptr || addressNumber == nullptr || postal == nullptr ||
        !cursorAt(list, *recg, &c) || kindByte(*recg) != KIND_UNDETERMINED) {
        return 0;
    }
    const int mode = GetPostalDicSts() == 1 ? 1 : 0;
    const int16_t number = *addressNumber;
    postal[0] = '\0';

    // The municipality.
    uint16_t *name = nullptr;
    uint16_t cityCode = 0;
    int16_t cityDist = 0;
    int length = 0;
    if (matchCityWordInDic(list, *recg, cityTree, prefecture, &name, &cityCode, &cityDist,
                           &length) <= 0 ||
        name == nullptr || length <= 0) {
        std::free(name);
        return 0;
    }
    const int nameCodes = codeLength(name, 64);
    Town town;
    // Without a prefecture the match covers the municipalities of the whole country, so a name
    // that was matched inexactly is accepted only with a town of its own behind it. A name read
    // exactly as spelled is accepted alone.
    if (prefecture == 0 && !spelledAsRead(c, name, nameCodes, length)) {
        // A municipality read with other characters needs its town to confirm it.
        Cursor behind = c;
        // The postal code of this trial goes into its own buffer; the final one is filled after
        // the municipality has been written.
        char probe[8] = {};
        if (!advance(&behind, length) || findTown(list, behind, zip, cityCode, &town, probe) <= 0) {
            std::free(name);
            return 0;
        }
    }
    const bool written = writeCodes(list, &c, name, nameCodes, KIND_CITY, cityDist, number, mode);
    std::free(name);
    if (!written) return 4;

    // The town, behind 大字 or 字 when those stand first.
    int found = findTown(list, c, zip, cityCode, &town, postal);
    // The town is searched again from the cursor behind the written name. If none is found even
    // behind 大字 or 字, the municipality alone still makes an address and the walk starts right
    // behind it.
    if (found <= 0) {
        Cursor oaza = c;
        int idx = -1;
        const int s =
            matchAndWriteWord(list, &oaza, &oazaWords[0][0], 2, 2, KIND_CITY, number, &idx);
        // At the end of the text there is nothing behind 大字, so the cursor stays in front of it.
        if (s > 0 && s != 4) {
            c = oaza;
            found = findTown(list, c, zip, cityCode, &town, postal);
        }
    }
    if (found > 0) {
        int breakPos = town.length;
        const int checked = checkTownNamePath(zip, cityCode, town.codes, town.length, &breakPos);
        if (checked >= 0 && breakPos > 0 && breakPos < town.length) {
            // A shorter town ends inside the longer one: only it is the town.
            const Cursor townStart = c;
            // The long name is written as unassigned text first, and then only its front part gets
            // the municipality kind. With a town of five codes and a break at 3, three characters
            // are marked here and the other two are left for walkAddressRest.
            writeCodes(list, &c, town.codes, town.length, KIND_UNDETERMINED, town.dist, 0, mode);
            c = townStart;
            for (int i = 0; i < breakPos; ++i) {
                markAs(c.recg, KIND_CITY, number);
                // markAs puts the first candidate into outCode, so the dictionary code has to be
                // set after it.
                c.recg->outCode = town.codes[i];
                if (c.next() == 0) break;
            }
        } else if (!writeCodes(list, &c, town.codes, town.length, KIND_CITY, town.dist, number,
                               mode)) {
            return 4;
        }
    }

    RECG *rest = c.recg;
    const int result = walkAddressRest(list, &rest, number, image);
    *addressNumber = static_cast<int16_t>(number + 1);
    *recg = rest;
    return result;
}

int correctJapaneseAddressWithPrefecture(FLD *list, FILE *cityTree, FILE *zip, ImageInfo *image) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    // Numbering starts at 1, as 0 stands for a character without an address. The returned value is
    // the next free number, so 1 means that nothing was found.
    int16_t number = 1;
    const int mode = GetPostalDicSts() == 1 ? 1 : 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            int idx = -1, covered = 0;
            int16_t dist = 0;
            Cursor behind = c;
            // The prefecture is only matched here and not written. At least one character must
            // follow it, because without a municipality behind it the name is no address.
            if (findBestTableWord(list, c.recg, &prefectureNameTable[0][0], PDIC_PREFECTURES,
                                  PDIC_PREFECTURE_CODES, &idx, &dist, &covered, 0) > 0 &&
                covered > 0 && advance(&behind, covered)) {
                RECG *at = behind.recg;
                RECG *addressStart = c.recg;
                char postal[8] = {};
                const int16_t got = number;
                // The dictionary counts prefectures from 1, hence idx + 1; the value 0 is what
                // correctJapaneseAddressNoPrefecture passes to search without one.
                const int s =
                    matchAddressAtRecg(list, &at, cityTree, zip, idx + 1, &number, postal, image);
                // A 4 is ambiguous on its own. An unchanged number means that writing failed and
                // the search ends; a raised number means a complete address that reaches the end
                // of the text and still has to be finished below.
                if (s == 4 && number == got) break;
                if (s > 0) {
                    // The prefecture is written after the municipality has been confirmed, so a
                    // prefecture name that stands alone stays untouched. It has to come before
                    // finishAddress, which needs the kind on the first character.
                    Cursor q = c;
                    if (!writeCodes(list, &q, prefectureNameTable[idx], PDIC_PREFECTURE_CODES,
                                    KIND_PREFECTURE, dist, got, mode)) {
                        break;
                    }
                    finishAddress(list, c, addressStart, postal, got, image);
                    // The search resumes at the character where the address ended and tries it
                    // without stepping on, so an address that follows directly is found.
                    if (s == 4 || !cursorAt(list, at, &c)) break;
                    continue;
                }
            }
        }
        if (c.next() == 0) break;
    }
    return number;
}

int correctJapaneseAddressNoPrefecture(FLD *list, FILE *cityTree, FILE *zip, int16_t *addressNumber,
                                       ImageInfo *image) {
    Cursor c;
    // Numbers continue from *addressNumber. Characters that already have a kind are passed, so
    // addresses marked earlier are not matched again. The result is 1 even when nothing was found,
    // and the number tells how many were added.
    if (addressNumber == nullptr || !firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            RECG *at = c.recg;
            RECG *addressStart = c.recg;
            char postal[8] = {};
            const int16_t got = *addressNumber;
            const int s =
                matchAddressAtRecg(list, &at, cityTree, zip, 0, addressNumber, postal, image);
            if (s == 4 && *addressNumber == got) break;
            if (s > 0) {
                finishAddress(list, c, addressStart, postal, got, image);
                if (s == 4 || !cursorAt(list, at, &c)) break;
                continue;
            }
        }
        if (c.next() == 0) break;
    }
    return 1;
}

int writeKnownAddress(FLD *list, const PostalLookupResult *found, int16_t *addressNumber,
                      ImageInfo *image) {
    Cursor c;
    // A record without a municipality cannot be placed in the text. Prefecture and town are
    // optional.
    if (found == nullptr || addressNumber == nullptr || found->city == nullptr ||
        !firstTextChar(list, &c)) {
        return 0;
    }
    const int mode = GetPostalDicSts() == 1 ? 1 : 0;
    const int16_t number = *addressNumber;
    // The words of the record in their order: prefecture (when spelled), municipality, town.
    struct Word {
        const uint16_t *codes;
        uint8_t kind;
    };
    std::vector<Word> words;
    if (found->prefecture != nullptr) words.push_back({found->prefecture, KIND_PREFECTURE});
    words.push_back({found->city, KIND_CITY});
    if (found->text1 != nullptr) words.push_back({found->text1, KIND_CITY});
    auto matches = [&](Cursor at, const uint16_t *codes, int *covered, int16_t *dist) {
        // A word stands here when its first character is free and the match scores at least 0.75.
        // The cursor is a copy, so a failed attempt does not move the probe.
        const int n = codeLength(codes, 64);
        double score = 0;
        int meanDist = 0;
        *covered = 0;
        if (n == 0 || kindByte(at.recg) != KIND_UNDETERMINED) return false;
        if (matchWordAtPosition(list, &at.fld, &at.line, at.recg, codes, n, covered, &score,
                                &meanDist) <= 0 ||
            score < 0.75 || *covered <= 0) {
            return false;
        }
        *dist = static_cast<int16_t>(meanDist);
        return true;
    };
    do {
        // The whole sequence must stand here, from the prefecture or from the municipality.
        for (size_t first = 0; first < words.size() && first < 2; ++first) {
            // The second attempt leaves the prefecture out, since a card often omits it. If the
            // record has none, the first attempt already began at the municipality.
            if (first == 1 && words[0].kind != KIND_PREFECTURE) break;
            Cursor probe = c;
            bool all = true;
            std::vector<int16_t> dists;
            // Every word is checked before one is written, so a partial match leaves the text
            // unchanged. Behind the last word no further character is required, which allows the
            // address to end the text.
            for (size_t i = first; i < words.size() && all; ++i) {
                int covered = 0;
                int16_t dist = 0;
                all = matches(probe, words[i].codes, &covered, &dist) &&
                      (i + 1 == words.size() || advance(&probe, covered));
                dists.push_back(dist);
            }
            if (!all) continue;
            Cursor w = c;
            for (size_t i = first; i < words.size(); ++i) {
                // The distances were collected from the word `first` on, so their index is shifted
                // by it: with first at 1 the municipality uses entry 0. When the text ends during
                // writing the address still counts, but there is no rest to walk.
                if (!writeCodes(list, &w, words[i].codes, codeLength(words[i].codes, 64),
                                words[i].kind, dists[i - first], number, mode)) {
                    *addressNumber = static_cast<int16_t>(number + 1);
                    return 1;
                }
            }
            RECG *rest = w.recg;
            walkAddressRest(list, &rest, number, image);
            // The postal code comes from the record itself. The line lead is marked last, when the
            // address characters already have the kinds that stop it. The first place that matches
            // is the only one written.
            if (found->digits[0] != '\0')
                writePostalCodeDigits(list, found->digits, stepOf(number));
            markAddressLineLead(list, c.recgHead, number, image);
            *addressNumber = static_cast<int16_t>(number + 1);
            return 1;
        }
    } while (c.next() != 0);
    return 0;
}

}  // extern "C"
