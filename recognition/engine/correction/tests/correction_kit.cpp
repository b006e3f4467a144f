/*
 * correction_kit.cpp: the post-correction test kit.
 *
 *   Doubles      copyRecgCand and clearRecgResult as the segmentation defines them
 *   Recogniser   ScriptedRecogniser and the services that talk to it
 *   Fixture      CorrectionTest
 *   Rows         card, chars, text, utf8, codesOf
 *   Memory       PoolExhaustion
 */
#include "enomen.h"
#include "correction_kit.h"

#include <cstdio>
#include <cstring>

#include "engine_state.h"
#include "platform/text.h"
#include "classifiers/classifiers_stage.h"
#ifdef VQ_FAULT_INJECTION
#include "vktalloc9_faults.h"
#include "segmentation/segmentation_stage.h"
#endif

namespace correctiontest {

namespace {

// The four box words as a value, in the order left, top, right, bottom. The scripts are looked up
// by this value, so a character finds its answer only when all four edges agree.
std::array<int32_t, 4> boxOf(const RECG *recg) {
    return {recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
}

}  // namespace

// The installed services: doubles of the segmentation's copy and clear, and the calls that go
// to the scripted recogniser.
struct Services {
    // The count, the counted codes, distances and flags, PASS and the two words behind it.
    static void copyRecgCand(const RECG *source, RECG *target) {
        // The target keeps its own box, kind code and replacement code, and its slots from count
        // on keep what they held. A caller that wants a clean target has to clear it first.
        const int count = source->candCount;
        // The second bound keeps the loop inside the ten slots if the count is larger; the count
        // itself is still copied unchanged below.
        for (int i = 0; i < count && i < 10; ++i) {
            target->code[i] = source->code[i];
            target->dist[i] = source->dist[i];
            target->candFlag[i] = source->candFlag[i];
        }
        target->candCount = source->candCount;
        target->PASS = source->PASS;
        target->recgWordA = source->recgWordA;
        target->recgWordB = source->recgWordB;
    }

    // The box, all ten codes, distances and flags, the kind code, count, PASS, the two words
    // and the replacement code to 0; links and scores stay.
    static int clearRecgResult(RECG *recg) {
        std::memset(recg->box, 0, sizeof recg->box);
        std::memset(recg->code, 0, sizeof recg->code);
        std::memset(recg->dist, 0, sizeof recg->dist);
        std::memset(recg->candFlag, 0, sizeof recg->candFlag);
        // The kind is reset through its accessor, like the reads in chars. A cleared character
        // therefore has kind 0, not the '7' that the tests use for an unassigned one.
        setKindByte(recg, 0);
        recg->candCount = 0;
        recg->PASS = 0;
        recg->recgWordA = 0;
        recg->recgWordB = 0;
        recg->outCode = 0;
        return 1;
    }

    // Shared body of the two single-character readers. It logs the call, then replaces the
    // character's candidates with those scripted for its exact box. With {24, 0, 39, 29} scripted,
    // a part cut at 24 to 38 finds nothing, so a test on cutting also checks where the cut fell.
    static int answer(const char *service, RECG *recg, std::vector<int32_t> args) {
        ScriptedRecogniser &r = ScriptedRecogniser::current();
        // Logged before the lookup, so a call for an unscripted box can still be found in the log.
        r.calls_.push_back({service, boxOf(recg), std::move(args)});
        const auto found = r.script_.find(boxOf(recg));
        // The old candidates go even when no answer is scripted: the character is then unread,
        // with count 0 and status 0. The codes themselves stay in their slots, so only the count
        // tells which are valid.
        recg->candCount = 0;
        if (found == r.script_.end()) return 0;
        for (const auto &[code, dist] : found->second.cands) {
            // Candidates scripted beyond the tenth are dropped, as the character has ten slots.
            // Scripted order is kept, so the first one becomes code[0], the code that text and
            // chars show.
            if (recg->candCount == 10) break;
            recg->code[recg->candCount] = code;
            recg->dist[recg->candCount] = dist;
            ++recg->candCount;
        }
        return found->second.status;
    }

    // Both character readers draw on the same script, so a box gets the same answer from either.
    // Only the logged name, and the level logged here, tell them apart.
    static int recogCharBox(CPict *, RECG *recg, LINE_FLD *, int16_t level) {
        return answer("recogCharBox", recg, {level});
    }
    static int recogCharBoxEng(CPict *, RECG *recg, LINE_FLD *) {
        return answer("recogCharBoxEng", recg, {});
    }
    static int selectCharKindSet(int32_t set) {
        // There is no character to log, so the box is all zeros and the chosen set is the only
        // argument.
        ScriptedRecogniser::current().calls_.push_back({"selectCharKindSet", {}, {set}});
        return 1;
    }
    // Leaves the characters as they are and returns the status that the line and field
    // re-recognitions below also return. One setting in the recogniser thus decides the outcome of
    // the whole group.
    static int rerecognizeAroundRecg(FLD *, RECG *recg, CPict *, int32_t kindSet, int32_t limit) {
        ScriptedRecogniser &r = ScriptedRecogniser::current();
        r.calls_.push_back({"rerecognizeAroundRecg", boxOf(recg), {kindSet, limit}});
        return r.rerecognitionStatus_;
    }
    // Line services are logged with the line's box in place of a character's, so a test can tell
    // which line was offered.
    static void logLine(const char *service, const LINE_FLD *line) {
        ScriptedRecogniser::current().calls_.push_back(
            {service, {line->box[0], line->box[1], line->box[2], line->box[3]}, {}});
    }
    static int rerecognizeLineRegion(FLD *, LINE_FLD *line, CPict *) {
        logLine("rerecognizeLineRegion", line);
        return ScriptedRecogniser::current().rerecognitionStatus_;
    }
    static int rerecognizeLineAddCands(FLD *, LINE_FLD *line, CPict *) {
        logLine("rerecognizeLineAddCands", line);
        return ScriptedRecogniser::current().rerecognitionStatus_;
    }
    // Reports success without inserting anything. A test that needs spaces between words puts them
    // into its card description.
    static int insertWordSpaces(LINE_FLD *line, CPict *) {
        logLine("insertWordSpaces", line);
        return 1;
    }
    // Common end of the six cut and merge services. The caller's pointer and the list are not
    // changed, so even with a success status the character it points to is still the one passed
    // in.
    static int logDashCut(const char *service, RECG **recg) {
        ScriptedRecogniser &r = ScriptedRecogniser::current();
        r.calls_.push_back({service, boxOf(*recg), {}});
        return r.dashCutStatus_;
    }
    static int trySplitDashFromRecg(RECG **recg, CPict *) {
        return logDashCut("trySplitDashFromRecg", recg);
    }
    static int trySplitRecgHalvesForDash(RECG **recg, CPict *) {
        return logDashCut("trySplitRecgHalvesForDash", recg);
    }
    static int trySplitLeadingDash(RECG **recg, CPict *) {
        return logDashCut("trySplitLeadingDash", recg);
    }
    static int trySplitOffDashBetween(RECG **recg, CPict *) {
        return logDashCut("trySplitOffDashBetween", recg);
    }
    static int tryMergeRecgPairForDash(RECG **recg, CPict *) {
        return logDashCut("tryMergeRecgPairForDash", recg);
    }
    static int trySplitRecgByGaps(RECG **recg, CPict *, LINE_FLD *) {
        return logDashCut("trySplitRecgByGaps", recg);
    }
    // The logged box is that of the run's first character, not of the list passed before it. The
    // result is 0 whatever the run holds.
    static int fixDigitRunDashes(RECG *, RECG *first, CPict *, int32_t count, int32_t skip) {
        ScriptedRecogniser::current().calls_.push_back(
            {"fixDigitRunDashes", boxOf(first), {count, skip}});
        return 0;
    }
    static int rerecognizeFieldLines(FLD *, ImageInfo *) {
        ScriptedRecogniser::current().calls_.push_back({"rerecognizeFieldLines", {}, {}});
        return ScriptedRecogniser::current().rerecognitionStatus_;
    }

    // One zero byte for each 16-bit code, so any code can index the table without a range check.
    // It is static because callers receive a bare pointer that has to outlive the call.
    static const uint8_t *charKindTable() {
        static std::vector<uint8_t> table(65536, 0);
        return table.data();
    }
    static int splitRecgBySequence(RECG *recg, uint8_t direction) {
        ScriptedRecogniser::current().calls_.push_back(
            {"splitRecgBySequence", boxOf(recg), {direction}});
        return 1;
    }
    static int rerecognizeWithCharKinds(CellStruct *, ImageInfo *) {
        ScriptedRecogniser::current().calls_.push_back({"rerecognizeWithCharKinds", {}, {}});
        return 1;
    }
    static int rerecogFieldsWithCe(FLD *, CPict *) {
        ScriptedRecogniser::current().calls_.push_back({"rerecogFieldsWithCe", {}, {}});
        return 1;
    }
    // Logs the rectangle as it came in and leaves it so. Code that goes on to use the edges works
    // with the unshrunk ones.
    static int shrinkTopBottom(int32_t *rect, const CPict *) {
        ScriptedRecogniser::current().calls_.push_back(
            {"shrinkRectTopBottomToInk", {rect[0], rect[1], rect[2], rect[3]}, {}});
        return 1;
    }
    static int shrinkLeftRight(int32_t *rect, const CPict *) {
        ScriptedRecogniser::current().calls_.push_back(
            {"shrinkRectLeftRightToInk", {rect[0], rect[1], rect[2], rect[3]}, {}});
        return 1;
    }
    // Of the two code lists only the lengths are logged, followed by the kind and the write mode.
    // A test can count the lines offered, but not see which codes were offered.
    static int rerecognizeLineWithCodes(FLD *, LINE_FLD *line, CPict *, const uint16_t *,
                                        int32_t count, const uint16_t *, int32_t count2,
                                        uint8_t kind, int32_t writeMode) {
        ScriptedRecogniser &r = ScriptedRecogniser::current();
        r.calls_.push_back({"rerecognizeLineWithCodes",
                            {line->box[0], line->box[1], line->box[2], line->box[3]},
                            {count, count2, kind, writeMode}});
        return r.rerecognitionStatus_;
    }
    static int16_t layOutUserFields(CellStruct *cells, ImageInfo *, CPict *, RuledLinePair *,
                                    FLD *) {
        const FLD *user = cells->userFld;
        // The list is a ring whose head is no field itself: an empty one has a head pointing to
        // itself. Without this test the head's own box would be logged as that of the first user
        // field.
        const bool one = user != nullptr && user->Np != user;
        ScriptedRecogniser::current().calls_.push_back(
            {"CLGetLayoutfldFromUserfld",
             one ? std::array<int32_t, 4>{user->Np->Fbox[0], user->Np->Fbox[1], user->Np->Fbox[2],
                                          user->Np->Fbox[3]}
                 : std::array<int32_t, 4>{},
             {}});
        return 0;
    }
    static int recogFldList(FLD *, CPict *, CellStruct *, int listMode, void *) {
        ScriptedRecogniser::current().calls_.push_back({"recogFldList", {}, {listMode}});
        return 1;
    }
    static int recogFldListDefault(FLD *, ImageInfo *, CellStruct *) {
        ScriptedRecogniser::current().calls_.push_back({"recogFldListDefault", {}, {}});
        return 1;
    }

    // Returns the pitch set in the recogniser whatever the list holds, with a deviation of 0. The
    // values handed out are logged too, so the log shows what the caller worked with.
    static int classifyLinePitch(RECG *list, int32_t *widest, double *deviation) {
        ScriptedRecogniser &r = ScriptedRecogniser::current();
        r.calls_.push_back({"classifyLinePitch", {}, {r.pitchBits_, r.pitchWidest_}});
        (void)list;
        *widest = r.pitchWidest_;
        *deviation = 0.0;
        return r.pitchBits_;
    }
    // The Shift_JIS to EUC-JP arithmetic of a two-byte character; other bytes are copied.
    static void sjisToEucChar(uint8_t *out, const uint8_t *in, int32_t) {
        // 社, 0x8ED0, traced through: the row starts as (0x8E - 0x71) * 2 + 1 = 0x3B; the cell 0xD0
        // becomes 0xCF, then 0x52, and moves the row on to 0x3C. Adding 0x80 to both gives 0xBC
        // 0xD2.
        const int hi = in[0], lo = in[1];
        if (!((hi >= 0x81 && hi <= 0x9F) || (hi >= 0xE0 && hi <= 0xFC))) {
            out[0] = in[0];
            out[1] = in[1];
            return;
        }
        // One lead byte covers two rows, hence the doubling. The second lead range starts at 0xE0,
        // so it takes a larger offset to follow on from 0x9F without a hole: 0x9F gives row 0x5D
        // and 0xE0 gives 0x5F.
        int row = (hi <= 0x9F ? hi - 0x71 : hi - 0xB1) * 2 + 1;
        int cell = lo;
        // Trail bytes skip 0x7F, so those above it move down by one to make the cells run on
        // without a gap.
        if (cell > 0x7F) --cell;
        // The upper half of the trail bytes belongs to the second of the two rows. 0x9F, lowered
        // to 0x9E above, becomes cell 0x21 of that row.
        if (cell >= 0x9E) {
            cell -= 0x7D;
            ++row;
        } else {
            cell -= 0x1F;
        }
        out[0] = static_cast<uint8_t>(row + 0x80);
        out[1] = static_cast<uint8_t>(cell + 0x80);
    }

    // Reads a rectangle into a list of new characters, from a script of its own that is apart from
    // the one answer uses. Each scripted character gets its box and a single candidate at distance
    // 100.
    static int recogRectToRecgList(CPict *, int32_t left, int32_t top, int32_t right,
                                   int32_t bottom, fmode *mode, RECG **out) {
        ScriptedRecogniser &r = ScriptedRecogniser::current();
        const std::array<int32_t, 4> box{left, top, right, bottom};
        r.calls_.push_back({"recogRectToRecgList", box, {mode->charKind}});
        const auto found = r.rectScript_.find(box);
        // An unscripted rectangle counts as read but empty: status 1 and nothing appended. This
        // differs from answer, where an unknown box gives status 0.
        if (found == r.rectScript_.end()) return 1;
        for (const ScriptedRecogniser::ReadChar &c : found->second) {
            RECG *recg = appendRecg(out);
            // Characters appended before the pool ran out are not taken back here; they stay with
            // the caller's list.
            if (recg == nullptr) return ENG_ERR_MEMORY;
            std::copy(c.box.begin(), c.box.end(), recg->box);
            recg->code[0] = c.code;
            recg->dist[0] = 100;
            recg->candCount = 1;
        }
        return 1;
    }
    static int recogFldListByLattice(FLD *, CPict *, CellStruct *) {
        ScriptedRecogniser::current().calls_.push_back({"recogFldListByLattice", {}, {}});
        return 1;
    }
    // The chain's length is logged as the only argument, which lets a test check how much of a
    // line was passed on.
    static int refineChainCuts(LINE_FLD *, RECG *head) {
        ScriptedRecogniser::current().calls_.push_back(
            {"refineChainCuts", {}, {static_cast<int32_t>(countRecg(head))}});
        return 1;
    }

    // For services that work from one character onwards. The box logged is that of the starting
    // character, the last parameter of each, and not that of the chain's head.
    static int logFromRecg(const char *service, RECG *recg) {
        ScriptedRecogniser::current().calls_.push_back({service, boxOf(recg), {}});
        return 1;
    }
    static int refineRecgCuts(CPict *, LINE_FLD *, RECG *, RECG *recg) {
        return logFromRecg("refineRecgCuts", recg);
    }
    static int rerecogLineFromRecg(CPict *, FLD *, LINE_FLD *, RECG *, RECG *recg) {
        return logFromRecg("rerecogLineFromRecg", recg);
    }
    static int fixNarrowSymbolsFromRecg(CPict *, FLD *, LINE_FLD *, RECG *, RECG *recg) {
        return logFromRecg("fixNarrowSymbolsFromRecg", recg);
    }

    // Designated initialisers must follow the order in which CorrectionServices declares its
    // members. A service left out here would be null rather than fall back to a default, so a new
    // one needs a double and an entry.
    static constexpr eng::CorrectionServices kScripted = {
        .copyRecgCand = copyRecgCand,
        .clearRecgResult = clearRecgResult,
        .recogCharBox = recogCharBox,
        .recogCharBoxEng = recogCharBoxEng,
        .selectCharKindSet = selectCharKindSet,
        .getCharKindTable = charKindTable,
        .splitRecgBySequence = splitRecgBySequence,
        .rerecognizeWithCharKinds = rerecognizeWithCharKinds,
        .rerecogFieldsWithCe = rerecogFieldsWithCe,
        .shrinkRectTopBottomToInk = shrinkTopBottom,
        .shrinkRectLeftRightToInk = shrinkLeftRight,
        .rerecognizeAroundRecg = rerecognizeAroundRecg,
        .rerecognizeLineRegion = rerecognizeLineRegion,
        .rerecognizeLineAddCands = rerecognizeLineAddCands,
        .rerecognizeLineWithCodes = rerecognizeLineWithCodes,
        .insertWordSpaces = insertWordSpaces,
        .trySplitDashFromRecg = trySplitDashFromRecg,
        .trySplitRecgHalvesForDash = trySplitRecgHalvesForDash,
        .trySplitLeadingDash = trySplitLeadingDash,
        .trySplitOffDashBetween = trySplitOffDashBetween,
        .tryMergeRecgPairForDash = tryMergeRecgPairForDash,
        .trySplitRecgByGaps = trySplitRecgByGaps,
        .fixDigitRunDashes = fixDigitRunDashes,
        .rerecognizeFieldLines = rerecognizeFieldLines,
        .CLGetLayoutfldFromUserfld = layOutUserFields,
        .recogFldList = recogFldList,
        .recogFldListDefault = recogFldListDefault,
        .classifyLinePitch = classifyLinePitch,
        .sjisToEucChar = sjisToEucChar,
        .recogRectToRecgList = recogRectToRecgList,
        .recogFldListByLattice = recogFldListByLattice,
        .refineChainCuts = refineChainCuts,
        .refineRecgCuts = refineRecgCuts,
        .rerecogLineFromRecg = rerecogLineFromRecg,
        .fixNarrowSymbolsFromRecg = fixNarrowSymbolsFromRecg,
    };
};

// GoogleTest prints a value through its stream operator, so a failed comparison of calls shows
// service, box and arguments instead of raw bytes.
std::ostream &operator<<(std::ostream &out, const RecogCall &call) {
    out << call.service << " {" << call.box[0] << ", " << call.box[1] << ", " << call.box[2] << ", "
        << call.box[3] << "}";
    for (int32_t a : call.args) out << " " << a;
    return out;
}

// Scripting a box again replaces its earlier answer. An answer is not used up by being read, so
// repeated reads of one box give the same result.
void ScriptedRecogniser::answer(const std::array<int32_t, 4> &box, RecogAnswer answer) {
    script_[box] = std::move(answer);
}

ScriptedRecogniser &ScriptedRecogniser::current() {
    // The installed services are plain functions with no context argument, so the recogniser they
    // talk to has to be reachable from anywhere: one instance for the whole test program.
    static ScriptedRecogniser recogniser;
    return recogniser;
}

CorrectionTest::CorrectionTest() {
    currentLanguage = 0;
    japaneseAddressFlag = 0;
    // GoogleTest builds a new fixture for each test, so the scripts, log and statuses of the test
    // before are gone here. Answers must therefore be scripted after this constructor, as derived
    // fixtures and test bodies do.
    ScriptedRecogniser::current() = ScriptedRecogniser();
    eng::correctionServices() = Services::kScripted;
}

CorrectionTest::~CorrectionTest() {
    // The services and both globals outlive the fixture, so they are put back for tests that do
    // not use it.
    eng::resetCorrectionServices();
    currentLanguage = 0;
    japaneseAddressFlag = 0;
}

std::unique_ptr<vqtest::DescribedCard> card(const std::string &description) {
    auto built = std::make_unique<vqtest::DescribedCard>(description);
    // The check does not stop the test: a bad description is reported with its error and the card
    // is returned all the same. Tests that cannot go on with such a card assert ok() themselves.
    EXPECT_TRUE(built->ok()) << built->error();
    return built;
}

std::string utf8(uint16_t code) {
    uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
    // One-byte characters are stored in the high byte with a zero low byte. 0x2000 is decoded as
    // the single byte 0x20, a space, while 0x8268 is decoded as two bytes.
    const size_t n = (code & 0xFF) == 0 ? 1 : 2;
    if (code != 0) {
        if (auto text = platform::text::decode(bytes, n, vqtest::cardCodePage())) {
            return *text;
        }
    }
    // Code 0 and codes that do not decode appear as hex, so an unread character shows up as 0x0000
    // in a comparison instead of vanishing.
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%04X", code);
    return hex;
}

std::ostream &operator<<(std::ostream &out, const CharRow &row) {
    // Kind 0 is printed as the character 0, since a raw zero byte would be invisible in the
    // failure message.
    out << "{\"" << row.text << "\", {" << row.box[0] << ", " << row.box[1] << ", " << row.box[2]
        << ", " << row.box[3] << "}, '" << (row.kind != 0 ? row.kind : '0') << "', " << row.step
        << "}";
    return out;
}

std::vector<CharRow> chars(const FLD *list) {
    std::vector<CharRow> rows;
    if (list == nullptr) return rows;
    // Fields, lines and characters are each rings with a head that carries no data. Every walk
    // starts behind the head and ends on coming back to it; a field without lines or a line
    // without characters has no ring at all and is passed over.
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                rows.push_back({utf8(r->candCount > 0 ? r->code[0] : 0), boxOf(r),
                                static_cast<char>(kindByte(r)), stepByte(r)});
            }
        }
    }
    return rows;
}

std::string text(const FLD *list) {
    std::string out;
    if (list == nullptr) return out;
    bool firstLine = true;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            // The bar is written before the line's characters are looked at, so an empty line
            // still counts: two lines with an empty one between them give two bars in a row. The
            // flag runs across fields, which are therefore divided by the same bar.
            if (!firstLine) out += "|";
            firstLine = false;
            if (l->Rrp == nullptr) continue;
            for (const RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                out += utf8(r->candCount > 0 ? r->code[0] : 0);
            }
        }
    }
    return out;
}

// The index runs on through all lines and fields: with lines of 6, 2 and 5 characters, index 7 is
// the second character of the second line. Past the end the result is null, which lets loops stop
// without knowing the count. Each call walks from the start, so an index taken before a split may
// name another character after it.
RECG *recgAt(const FLD *list, int index) {
    if (list == nullptr) return nullptr;
    for (const FLD *f = list->Np; f != list; f = f->Np) {
        if (f->Lp == nullptr) continue;
        for (const LINE_FLD *l = f->Lp->Np; l != f->Lp; l = l->Np) {
            if (l->Rrp == nullptr) continue;
            for (RECG *r = l->Rrp->Np; r != l->Rrp; r = r->Np) {
                if (index-- == 0) return r;
            }
        }
    }
    return nullptr;
}

std::vector<uint16_t> codesOf(const RECG *recg) {
    // A negative count gives an empty list instead of an end that lies before the start.
    return std::vector<uint16_t>(recg->code, recg->code + std::max<int>(0, recg->candCount));
}

// Holds every free character node for as long as the object lives. Cards have to be built before
// it, since their characters need nodes as well; a test closes its scope before going on to checks
// that need memory.
PoolExhaustion::PoolExhaustion() {
    while (enginetest::freeNodes(eng::EnginePool::Recg) > 0) {
        RECG *node = allocRecg();
        // Ends the loop if an allocation fails while nodes are still counted as free; otherwise it
        // would never finish.
        if (node == nullptr) break;
        taken_.push_back(node);
    }
#ifdef VQ_FAULT_INJECTION
    // Set only once the loop is done, so that the loop's own allocations are not the ones made to
    // fail.
    vktalloc9FailAfter(0);
#endif
}

PoolExhaustion::~PoolExhaustion() {
#ifdef VQ_FAULT_INJECTION
    // The fault setting is lifted before the nodes go back, so the pool is refilled under normal
    // conditions.
    vktalloc9FailAfter(-1);
#endif
    for (RECG *node : taken_) freeRecg(node);
}

}  // namespace correctiontest
