// The scripted box readers of the Chinese build's line tests (see chn_reader_script.h).
#include "chn_reader_script.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "chn_line_recognition.h"
#include "chn_segmentation.h"

// The linker's --wrap option sends outside calls of the plain name to the __wrap_ function at the
// end and binds the __real_ name to the original reader. Both need C linkage and matching
// signatures, since the linker compares only names.
extern "C" int __real_recognizeBoxByClassifier_CHN(CPict *page, RECG *recg);
extern "C" int __real_recognizeBoxByDictionary(CPict *page, RECG *recg, LINE_FLD *line);

namespace chntest {

namespace {

// Shared by the script lookup, the call log and the tests through script(). It outlives a single
// test, so entries and logged calls stay until resetScript() replaces the whole value.
ReaderScript current;

// The match is on all four coordinates: a box one pixel off falls through to the otherwise
// reading. Null sends the caller to the real reader. The pointer refers into the script itself, so
// it is good only until that entry is changed or reset.
const Reading *scripted(const RECG *recg) {
    const Box box{recg->box[0], recg->box[1], recg->box[2], recg->box[3]};
    if (auto it = current.byBox.find(box); it != current.byBox.end()) return &it->second;
    return current.otherwise ? &*current.otherwise : nullptr;
}

// A status other than 1 is returned before the record is touched, so whatever candidates it held
// remain.
int answer(const Reading &r, RECG *recg) {
    if (r.status != 1) return r.status;
    recg->candCount = static_cast<int16_t>(r.codes.size());
    for (size_t i = 0; i < r.codes.size() && i < 10; ++i) {
        recg->code[i] = r.codes[i];
        // Missing distances are filled by position: three codes with the single distance 120 get
        // 120, 600 and 700.
        recg->dist[i] = i < r.dists.size() ? r.dists[i] : static_cast<int16_t>(500 + 100 * i);
        recg->candFlag[i] = 0;
    }
    recg->PASS = r.pass;
    recg->recgWordA = r.wordA;
    recg->recgWordB = r.wordB;
    return 1;
}

void log(char reader, const RECG *recg) {
    current.calls.push_back({reader, {recg->box[0], recg->box[1], recg->box[2], recg->box[3]}});
}

std::string codesOf(const RECG *r) {
    char text[16];
    std::string out;
    // The cap of three candidates keeps each line short. For 16-bit values a piece takes at most
    // 12 characters and the terminator, so it fits the 16-byte buffer.
    for (int i = 0; i < r->candCount && i < 3; ++i) {
        std::snprintf(text, sizeof text, "%s%04X/%d", i > 0 ? " " : "", r->code[i], r->dist[i]);
        out += text;
    }
    return out;
}

std::string recordOf(const RECG *r) {
    std::ostringstream out;
    out << "[" << r->box[0] << "," << r->box[1] << "," << r->box[2] << "," << r->box[3] << "] PASS "
        << r->PASS << " " << codesOf(r);
    return out.str();
}

}  // namespace

ReaderScript &script() {
    return current;
}

void resetScript() {
    current = ReaderScript{};
}

std::vector<Box> callsOf(char reader) {
    std::vector<Box> out;
    for (const ReaderCall &c : current.calls)
        if (c.reader == reader) out.push_back(c.box);
    return out;
}

std::string describeLine(const LINE_FLD *line) {
    std::ostringstream out;
    out << "line [" << line->box[0] << "," << line->box[1] << "," << line->box[2] << ","
        << line->box[3] << "] expects width " << line->lineWord[LINE_CHAR_W] << " height "
        << line->lineWord[LINE_CHAR_H] << " gap " << line->lineWord[LINE_GAP_W] << " pitch "
        << line->lineWord[LINE_PITCH] << "\nworking list:\n";
    // Both lists are rings closed by a head record that holds no box of its own; the walk starts
    // behind the head and ends on meeting it again.
    if (line->Rp != nullptr) {
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
            out << "  " << recordOf(r) << "\n";
            int n = 0;
            // The alternatives need not end in null: the chain may lead back to the head or to the
            // record itself, and the limit of 50 ends any other loop.
            for (const RECG *a = r->Dp; a != nullptr && a != line->Rp && a != r && n < 50;
                 a = a->Dp, ++n) {
                out << "    alternative " << recordOf(a) << "\n";
                // The test follows the print, so a record with PASS 60 shows just its first
                // alternative.
                if (r->PASS == 60) break;
            }
        }
    }
    out << "result chain:\n";
    if (line->Rrp != nullptr) {
        for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
            out << "  " << recordOf(r) << "\n";
        }
    }
    out << "reader calls: " << current.calls.size() << " (";
    for (char reader : {'C', 'D'}) out << reader << " " << callsOf(reader).size() << " ";
    const eng::RecognitionCacheCounts &counts = eng::recognitionCacheCounts();
    out << "), cache hits " << counts.hits << " of " << counts.hits + counts.reads << " readings\n";
    return out.str();
}

namespace {

// Cleared when tracing is turned on, not when it is turned off, so the trace can still be read
// after the stages are put back.
std::string stageLog;
eng::ChnLineSteps originalSteps;

// A string literal cannot be a template argument directly, but this type can. Each label thus
// gives a plain function that fits a step pointer without captured state. N counts the terminator,
// so text prints as a C string.
template <size_t N>
struct StageName {
    char text[N];
    constexpr StageName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

void noteStage(const char *name, const LINE_FLD *line, int status) {
    std::ostringstream out;
    out << name << " -> " << status << ":";
    // A line box taller than wide is taken as vertical and its boxes are logged top..bottom; 300
    // by 30 gives left..right.
    const bool vertical = line->box[3] - line->box[1] > line->box[2] - line->box[0];
    if (line->Rp != nullptr) {
        for (const RECG *r = line->Rp->Np; r != line->Rp; r = r->Np) {
            // Hex stays set on the stream, so std::dec must follow or the next box's coordinates
            // would print in hex. A box without candidates shows code 0.
            out << " " << r->box[vertical ? 1 : 0] << ".." << r->box[vertical ? 3 : 2] << "/"
                << std::hex << (r->candCount > 0 ? r->code[0] : 0) << std::dec;
        }
    }
    stageLog += out.str() + "\n";
}

// Calls the saved step that Field names, then logs the boxes it left. The status passes through
// unchanged, so the line cutting takes the same course as without tracing.
template <StageName Name, auto Field, class... Args>
int tracedStage(LINE_FLD *line, Args... args) {
    const int status = (originalSteps.*Field)(line, args...);
    noteStage(Name.text, line, status);
    return status;
}

}  // namespace

// Turn tracing off before turning it on again: a second start would save the wrappers as the
// originals, and each would then call itself.
void traceLineStages(bool on) {
    eng::ChnLineSteps &s = eng::chnLineSteps();
    if (!on) {
        eng::resetChnLineSteps();
        return;
    }
    stageLog.clear();
    // The copy must come before the assignments below, because the wrappers reach the real steps
    // through it.
    originalSteps = s;
    using S = eng::ChnLineSteps;
    using P = CPict *;
    using M = const fmode *;
    using C = const CPict *;
    // The types after the field are the step's parameters behind the line and must match its
    // signature. A step not assigned here runs untraced.
    s.readBoxes = tracedStage<"read", &S::readBoxes, P>;
    s.joinUpperMarks = tracedStage<"upper marks", &S::joinUpperMarks, P>;
    s.joinOverlappingBits = tracedStage<"overlapping bits", &S::joinOverlappingBits, P>;
    s.estimateSize = tracedStage<"size", &S::estimateSize, M, C>;
    s.splitByKind = tracedStage<"by kind", &S::splitByKind, P>;
    s.mergeSmallKana = tracedStage<"small kana", &S::mergeSmallKana, P>;
    s.resplitInFour = tracedStage<"in four", &S::resplitInFour, P>;
    s.resplitInThree = tracedStage<"in three", &S::resplitInThree, P>;
    s.resplitInHalves = tracedStage<"in halves", &S::resplitInHalves, P>;
    s.splitDigitWithDash = tracedStage<"digit and dash", &S::splitDigitWithDash, P>;
    s.splitDigitPair = tracedStage<"digit pair", &S::splitDigitPair, P>;
    s.markIsolated = tracedStage<"isolated", &S::markIsolated>;
    s.mergePiecePairs = tracedStage<"piece pairs", &S::mergePiecePairs, P>;
    s.markNarrow = tracedStage<"narrow", &S::markNarrow>;
    s.splitWide = tracedStage<"wide", &S::splitWide, int16_t, int16_t, P>;
    s.refineByPitch = tracedStage<"pitch", &S::refineByPitch, int16_t, int16_t, P>;
    s.parenXAsZeros = tracedStage<"(X)", &S::parenXAsZeros, P>;
    s.chooseFinalCuts = tracedStage<"final", &S::chooseFinalCuts, P>;
    // Some labels repeat those of the first sequence, so a label alone does not tell which of the
    // two steps ran.
    s.readBoxesV = tracedStage<"read", &S::readBoxesV, P>;
    s.estimateSizeV = tracedStage<"size", &S::estimateSizeV, M, C>;
    s.mergeSmallKanaV = tracedStage<"small pieces", &S::mergeSmallKanaV, P>;
    s.splitDigitPairsV = tracedStage<"digit pairs", &S::splitDigitPairsV, P>;
    s.markIsolatedV = tracedStage<"isolated", &S::markIsolatedV>;
    s.mergePiecePairsV = tracedStage<"piece pairs", &S::mergePiecePairsV, P>;
    s.markShortV = tracedStage<"short", &S::markShortV>;
    s.splitTallV = tracedStage<"tall", &S::splitTallV, int16_t, int16_t, int16_t, P>;
    s.chooseFinalCutsV = tracedStage<"final", &S::chooseFinalCutsV, P>;
}

const std::string &stageTrace() {
    return stageLog;
}

}  // namespace chntest

extern "C" int __wrap_recognizeBoxByClassifier_CHN(CPict *page, RECG *recg) {
    // Logged before the lookup, so scripted and real readings both count.
    chntest::log('C', recg);
    if (const chntest::Reading *r = chntest::scripted(recg)) return chntest::answer(*r, recg);
    return __real_recognizeBoxByClassifier_CHN(page, recg);
}

extern "C" int __wrap_recognizeBoxByDictionary(CPict *page, RECG *recg, LINE_FLD *line) {
    chntest::log('D', recg);
    // The script is keyed by box alone, so one entry answers both readers; the line is passed on
    // only to the real one.
    if (const chntest::Reading *r = chntest::scripted(recg)) return chntest::answer(*r, recg);
    return __real_recognizeBoxByDictionary(page, recg, line);
}
