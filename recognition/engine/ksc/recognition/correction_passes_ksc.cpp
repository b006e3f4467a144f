/*
 * correction_passes_ksc.cpp: the Korean correction sequence and its short passes.
 *
 *   Sequence     runCorrectionPasses_KSC, kscCorrectionSteps, resetKscCorrectionSteps
 *   Short passes matchKeywordWordsStep_KSC, countAddressItems_KSC, renumberAddressItems_KSC,
 *                markOfficeLines_KSC, markBuildingLines_KSC, matchAndWriteWord_KSC,
 *                resolvePictureFlds_KSC
 *
 * After the fields of a card are recognised, the sequence labels e-mail addresses, postal
 * codes, numbers, addresses, offices, companies, titles, departments, names and printing notes
 * with kind codes, then puts the replacement codes first and runs the context post-correction
 * once more. Each step works on what the earlier ones left; their results are not looked at.
 */
#include "ksc_correction_passes.h"

#include <map>

#include "chn_stage.h"
#include "company_items_ksc.h"
#include "correction/correction.h"
#include "correction/correction_stage.h"
#include "correction/line_steps.h"
#include "correction/post_steps_stage.h"
#include "enomen_kinds.h"
#include "enomen_ksc.h"
#include "ksc_correction.h"
#include "ksc_names.h"
#include "number_items_ksc.h"

namespace eng {

// Generated with vq3-codetable --code-page 949.
const uint16_t kOpeningMarks_KSC[5] = {0xA3A8, 0xA3BC, 0xA3DB, 0xA1BC, 0xA1A1};  // （ ＜ ［ 【 　
// These match the first four opening marks; the fifth opening code, 0xA1A1, is the ideographic
// space and has no closing partner. markBuildingLines_KSC only asks whether a code is in the
// table, so an opening （ and a closing ］ also count as a pair.
const uint16_t kClosingMarks_KSC[4] = {0xA3A9, 0xA3BE, 0xA3DD, 0xA1BD};          // ） ＞ ］ 】

namespace {

constexpr int kOfficeRows = 8;  // 本社事業所 .. 본사 of the office table
constexpr int kOfficeWidth = 5;
constexpr int kBuildingRows = 9;  // Ｂｌｄｇ． .. 타워 of the building table
constexpr int kBuildingWidth = 5;

// N is deduced from the array, so the five opening and the four closing marks go through the same
// search without a length argument.
template <size_t N>
bool isOneOf(const uint16_t (&codes)[N], uint16_t code) {
    for (uint16_t c : codes) {
        if (c == code) return true;
    }
    return false;
}

// A range test, so it depends on the numeric order of the kind constants: a kind inserted between
// these two counts as part of an address. KIND_PLACE has to stay outside the range, or the office
// branch of renumberAddressItems_KSC would never be reached.
bool isAddressKind(uint8_t k) {
    return k >= KIND_PREFECTURE && k <= KIND_BUILDING;
}
bool isPhoneKind(uint8_t k) {
    return k == KIND_TEL || k == KIND_FAX || k == KIND_TEL_LABEL || k == KIND_FAX_LABEL;
}

// Fixes the surname tree and a null third argument, so that the name pass fits the one-argument
// slot of the step table.
int labelNamesOnSurnameTree(FLD *list) {
    return labelPersonNames_KSC(list, surnameTree(), nullptr);
}

// Every character of the text in walking order.
template <class Visit>
void forEachChar(FLD *list, Visit visit) {
    // The visitor gets the walking cursor itself by reference, so moving it inside the visitor
    // would move the walk. A list without text gives no visits.
    Cursor c;
    if (!firstTextChar(list, &c)) return;
    do {
        visit(c);
    } while (c.next() != 0);
}

// The characters whose kind passes `inRun`, grouped by their step byte, renumbered 1, 2, 3 ...
// in the text order of each group's first character. Returns the number of groups.
template <class InRun>
int renumberRuns(FLD *list, InRun inRun) {
    // Maps each old step to its new number. The key is the step and not adjacency, so separated
    // characters that share a step stay together: steps 4 4 2 4 become 1 1 2 1 and the result is
    // 2.
    std::map<int, int> renumbered;
    forEachChar(list, [&](Cursor &c) {
        RECG *r = c.recg;
        if (!inRun(kindByte(r))) return;
        const int old = stepByte(r);
        auto it = renumbered.find(old);
        if (it == renumbered.end()) {
            it = renumbered.emplace(old, static_cast<int>(renumbered.size()) + 1).first;
        }
        setStepByte(r, static_cast<int8_t>(it->second));
    });
    return static_cast<int>(renumbered.size());
}

}  // namespace

/* ---- Short passes ---- */

int matchAndWriteWord_KSC(FLD *list, Cursor *position, const uint16_t *table, int width, int count,
                          uint8_t kind, int16_t number, int *index) {
    // The engine's body: in this build its search and writer are the Korean ones.
    return matchAndWriteWord(list, position, table, width, count, kind, number, index);
}

// The third argument is accepted for the signature and ignored.
int resolvePictureFlds_KSC(FLD *list, ImageInfo *image, int16_t) {
    return resolvePictureFldsAs(list, image, true);
}

// Looks for a keyword at the start of each line whose first character is still undetermined, the
// six short words before the five long ones. A hit drops the word together with the rest of its
// line, or with the following line when the word stands alone. Returns 0 only when the list has no
// text.
int matchKeywordWordsStep_KSC(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED && startsLine(c.recg, c.recgHead)) {
            int index = 0, covered = 0;
            int16_t dist = 0x7FFF;
            const uint16_t *word = nullptr;
            int wordLength = 0;
            if (matchKeywordTable_KSC(list, c.recg, &noiseLineWordsShort[0][0], 6, 6, &index, &dist,
                                      &covered, 0) != 0 &&
                covered > 0) {
                word = noiseLineWordsShort[index];
                wordLength = 6;
            } else if (matchKeywordTable_KSC(list, c.recg, &noiseLineWordsLong[0][0], 5, 14, &index,
                                             &dist, &covered, 0) != 0 &&
                       covered > 0) {
                word = noiseLineWordsLong[index];
                wordLength = 14;
            }
            if (word != nullptr) {
                // Kept before the writer runs, because it receives pointers to the copy's field,
                // line and character and may move them.
                FLD *wordFld = c.fld;
                LINE_FLD *wordLine = c.line;
                // No character at offset covered means that the word reaches the end of its line,
                // so its value can only stand on a following line.
                const bool fillsLine = charOnLine(c.recg, c.recgHead, covered) == nullptr;
                Cursor w = c;
                writeKeywordCodes_KSC(list, &w.fld, &w.line, &w.recg, word, wordLength, KIND_DROP,
                                      dist, 1);
                FLD *targetFld = wordFld;
                LINE_FLD *target = wordLine;
                if (fillsLine) {
                    // The value on the next line, unless in horizontal writing that line lies
                    // wholly left of the word's.
                    FLD *f = wordFld;
                    LINE_FLD *head = f->Lp, *l = wordLine;
                    if (stepToNextTextLine(list, &f, &head, &l) != 0 && l != nullptr &&
                        l->Rrp != nullptr && l->Rrp->Np != l->Rrp &&
                        kindByte(l->Rrp->Np) == KIND_UNDETERMINED) {
                        // With the word's line starting at x = 400, a next line ending at 390 is
                        // refused and one ending at 400 is accepted. When letterDir is not 0 the
                        // position does not matter.
                        const bool whollyLeft = l->box[2] < wordLine->box[0];
                        if (wordFld->mode.letterDir != 0 || !whollyLeft) {
                            targetFld = f;
                            target = l;
                        }
                    }
                }
                markUnassignedInLine(target, KIND_DROP, 1);
                // Continues behind the line just dropped, so a value line taken from below is not
                // itself tested for a keyword.
                cursorToLineEnd(&c, targetFld, target);
            }
        }
        if (c.next() == 0) return 1;
    }
}

// Counts distinct step numbers, not runs: address characters with steps 1 1 3 1 give 2.
int countAddressItems_KSC(FLD *list) {
    std::map<int, bool> seen;
    forEachChar(list, [&](Cursor &c) {
        if (isAddressKind(kindByte(c.recg))) seen[stepByte(c.recg)] = true;
    });
    return static_cast<int>(seen.size());
}

// Brings the step numbers of addresses, offices, telephone items and postal codes into text order.
// The order of the stages matters: offices and telephone items copy address steps, so the
// addresses must have their final numbers first.
int renumberAddressItems_KSC(FLD *list) {
    Cursor first;
    if (!firstTextChar(list, &first)) return 0;
    // 1. The counts.
    const int addresses = countAddressItems_KSC(list);
    const int groups = scanKindUVItems_KSC(list);
    // 2. Address runs in text order.
    renumberRuns(list, isAddressKind);
    // 3. Office labels: the number after the last address before them.
    {
        // next is one above the last address step, and the first character of an office run raises
        // it once more, so next - 1 is the label's number. After address 2, next is 3, then 4, and
        // the run gets 3; a second run with no address between gets 4. Offices before the first
        // address start at 1.
        int next = 1;
        bool inOffice = false;
        forEachChar(list, [&](Cursor &c) {
            const uint8_t k = kindByte(c.recg);
            if (isAddressKind(k)) {
                next = stepByte(c.recg) + 1;
                inOffice = false;
            } else if (k == KIND_PLACE) {
                if (!inOffice) {
                    inOffice = true;
                    ++next;
                }
                setStepByte(c.recg, static_cast<int8_t>(next - 1));
            } else {
                inOffice = false;
            }
        });
    }
    // 4. Telephone-like items.
    if (isPhoneKind(kindByte(first.recg)) && groups > addresses) {
        // Only the unbroken telephone run that opens the text is handled here. The addresses now
        // run from 1 to the count, so the count is also the last address's number: with two
        // addresses and three groups, the opening run gets 2.
        Cursor c = first;
        do {
            if (!isPhoneKind(kindByte(c.recg))) break;
            setStepByte(c.recg, static_cast<int8_t>(addresses));
        } while (c.next() != 0);
    }
    if (addresses > 1 && groups > 1) {
        // Each telephone item takes the number of the address before it, until a KIND_TEL
        // character follows a fax number. After address 1, telephone, fax, telephone, the first
        // two get 1 and the last keeps its step. An address with a different step starts afresh;
        // items before the first address are left alone because current is still 0.
        int current = 0;
        bool faxNumbered = false, stopped = false;
        forEachChar(list, [&](Cursor &c) {
            const uint8_t k = kindByte(c.recg);
            if (isAddressKind(k)) {
                if (stepByte(c.recg) != current) {
                    current = stepByte(c.recg);
                    faxNumbered = stopped = false;
                }
                return;
            }
            if (current == 0 || stopped || !isPhoneKind(k)) return;
            if (k == KIND_TEL && faxNumbered) {
                stopped = true;
                return;
            }
            setStepByte(c.recg, static_cast<int8_t>(current));
            if (k == KIND_FAX) faxNumbered = true;
        });
    }
    // 5. Postal-code runs.
    renumberRuns(list, [](uint8_t k) { return k == KIND_POSTCODE; });
    return 1;
}

// Labels an office word that fills a whole line with the number of the address after it. It reads
// address steps, so it relies on renumberAddressItems_KSC having run. Two office lines in a row
// can both reach the same address, since the second is still undetermined when the first looks
// ahead.
int markOfficeLines_KSC(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED && startsLine(c.recg, c.recgHead)) {
            int index = 0, covered = 0;
            int16_t dist = 0x7FFF;
            if (matchKeywordTable_KSC(list, c.recg, &ksOfficeWords[0][0], kOfficeRows, kOfficeWidth,
                                      &index, &dist, &covered, 0) != 0 &&
                covered > 0 && charOnLine(c.recg, c.recgHead, covered) == nullptr) {
                // The address the label stands before: the first 'Q' or 'R' behind the word.
                Cursor a = c;
                // Stays 0 when the text ends or an existing office label comes before an address;
                // the word is then left undetermined.
                int8_t number = 0;
                bool walked = true;
                for (int i = 0; i < covered && walked; ++i) walked = a.next() != 0;
                while (walked) {
                    const uint8_t k = kindByte(a.recg);
                    if (k == KIND_PLACE) break;
                    if (k == KIND_PREFECTURE || k == KIND_CITY) {
                        number = stepByte(a.recg);
                        break;
                    }
                    walked = a.next() != 0;
                }
                if (number != 0) {
                    Cursor w = c;
                    const int s =
                        writeKeywordCodes_KSC(list, &w.fld, &w.line, &w.recg, ksOfficeWords[index],
                                              kOfficeWidth, KIND_PLACE, dist, number);
                    if (s == 0) return 1;
                    // The writer advanced only field, line and character, so both chain heads are
                    // reloaded to match. The loop then continues without next(), because the
                    // character now under the cursor has not been examined.
                    w.lineHead = w.fld->Lp;
                    w.recgHead = w.line->Rrp;
                    c = w;
                    continue;
                }
            }
        }
        if (c.next() == 0) return 1;
    }
}

// Labels lines holding a building word once a city or building has been seen. Unlike the office
// pass it tries the word at every undetermined character, and a hit claims all the undetermined
// characters of the line, including those before the word.
int markBuildingLines_KSC(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    int16_t number = 0;
    for (;;) {
        const uint8_t k = kindByte(c.recg);
        if (k == KIND_CITY) number = stepByte(c.recg);
        // A new building after an existing one with step 2 gets 3, while after a city with step 2
        // it gets 2.
        if (k == KIND_BUILDING) number = static_cast<int16_t>(stepByte(c.recg) + 1);
        if (k == KIND_UNDETERMINED && number > 0) {
            FLD *fld = c.fld;
            LINE_FLD *line = c.line;
            Cursor w = c;
            if (matchAndWriteWord_KSC(list, &w, &ksBuildingWords[0][0], kBuildingWidth,
                                      kBuildingRows, KIND_BUILDING, number, nullptr) > 0) {
                const int8_t step = static_cast<int8_t>(number);
                RECG *head = line->Rrp;
                // The chain is a ring closed by the head, so coming back to head means that
                // nothing undetermined is left on the line.
                RECG *first = head->Np;
                while (first != head && kindByte(first) != KIND_UNDETERMINED) first = first->Np;
                bool opened = false;
                if (first != head && isOneOf(kOpeningMarks_KSC, firstCode(first))) {
                    markChar(first, KIND_DROP, step);
                    opened = true;
                }
                bool passedBuilding = false;
                // passedBuilding is set by characters that were KIND_BUILDING before this loop
                // reached them, normally the word just written. A closing mark is therefore
                // dropped only behind the word and only if an opening mark was dropped; otherwise
                // it joins the building text.
                for (RECG *r = head->Np; r != head; r = r->Np) {
                    const uint8_t rk = kindByte(r);
                    if (rk == KIND_BUILDING) passedBuilding = true;
                    if (rk != KIND_UNDETERMINED) continue;
                    const bool closing =
                        passedBuilding && opened && isOneOf(kClosingMarks_KSC, firstCode(r));
                    markChar(r, closing ? KIND_DROP : KIND_BUILDING, step);
                }
                // Jumping over the line keeps the characters just labelled from raising number, so
                // two matched lines after the same city share its step.
                cursorToLineEnd(&c, fld, line);
            }
        }
        if (c.next() == 0) return 1;
    }
}

/* ---- The sequence ---- */

namespace {

KscCorrectionSteps defaultSteps() {
    // Designated initializers must follow the declaration order of the struct's members. The
    // leading :: selects the functions of the global namespace.
    return KscCorrectionSteps{
        .fillRecgKindCodes = ::fillRecgKindCodes,
        .labelMailWebAddresses = labelMailWebAddresses_KSC,
        .markMailAddresses = markMailAddresses_KSC,
        .correctPostalCodes = correctPostalCodes_KSC,
        .classifyNumberItems = classifyNumberItems_KSC,
        .correctProvinceCityFields = correctProvinceCityFields_KSC,
        .correctCityFields = correctCityFields_KSC,
        .renumberAddressItems = renumberAddressItems_KSC,
        .markOfficeLines = markOfficeLines_KSC,
        .markCompanyNames = markCompanyNames_KSC,
        .markTitles = markTitles_KSC,
        .markDepartments = markDepartments_KSC,
        .labelPersonNames = labelNamesOnSurnameTree,
        .matchKeywordWordsStep = matchKeywordWordsStep_KSC,
        .markBuildingLines = markBuildingLines_KSC,
        .applyRecgReplacementCodes = ::applyRecgReplacementCodes,
        .PostCorrect = ::PostCorrect_KSC,
    };
}

}  // namespace

// Hands out one shared table, filled on first use. It is a mutable reference, so a replaced step
// stays in force for every later run until resetKscCorrectionSteps.
KscCorrectionSteps &kscCorrectionSteps() {
    static KscCorrectionSteps steps = defaultSteps();
    return steps;
}

void resetKscCorrectionSteps() {
    // Assigns into the same object, so references obtained earlier stay valid and see the defaults
    // again.
    kscCorrectionSteps() = defaultSteps();
}

int runCorrectionPasses_KSC(FLD *list, ImageInfo *image, int16_t language) {
    // Tested before the list, so language -1 gives 1 even for a null list and changes nothing.
    if (language == -1) return 1;
    if (list == nullptr || list->Np == list) return 0;
    const KscCorrectionSteps &s = kscCorrectionSteps();
    s.fillRecgKindCodes(list);
    // Shared by the two mail steps through its address, so the second sees whatever number the
    // first left.
    int16_t mailNumber = 1;
    s.labelMailWebAddresses(list, image, &mailNumber, language);
    s.markMailAddresses(list, image, &mailNumber);
    s.correctPostalCodes(list, image, 0);
    s.classifyNumberItems(list, image);
    int16_t addressNumber =
        static_cast<int16_t>(s.correctProvinceCityFields(list, nullptr, nullptr, image));
    s.correctCityFields(list, nullptr, nullptr, &addressNumber, image);
    // Has to come before the office and building steps, which copy address steps into their own
    // labels.
    s.renumberAddressItems(list);
    s.markOfficeLines(list);
    s.markCompanyNames(list);
    s.markTitles(list, 0, 0);
    s.markDepartments(list);
    s.labelPersonNames(list);
    s.matchKeywordWordsStep(list);
    // Last of the labelling steps, because it claims every undetermined character on a matching
    // line; run earlier, it could take company, title or name text.
    s.markBuildingLines(list);
    s.applyRecgReplacementCodes(list);
    s.PostCorrect(list);
    return 1;
}

}  // namespace eng
