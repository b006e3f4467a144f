/*
 * correction_kit.h: the post-correction test kit (library eNomenLib12_correction_kit), for the
 * tests of every post-correction source.
 *
 *   Fixture       CorrectionTest
 *   Recogniser    ScriptedRecogniser, RecogAnswer, RecogCall
 *   Cards         card, recgAt, chars, CharRow, text, utf8, codesOf
 *   Descriptions  kOneLineHeader, plain, oneLine, repeat, kinds, outCodes
 *   Memory        PoolExhaustion
 *
 * A test describes a recognised card as text (described_cards.h), runs a post-correction step
 * on it and compares what the characters became as rows. Post-correction reaches the other
 * stages only through eng::correctionServices(): the fixture installs doubles of the candidate
 * copy and clear (as the segmentation defines them) and a scripted recogniser that answers by
 * rectangle and logs every call, so each test scripts what the other stages answer.
 */
#ifndef ENOMEN_CORRECTION_KIT_H
#define ENOMEN_CORRECTION_KIT_H

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "correction_services.h"
#include "described_cards.h"
#include "enomen.h"
#include "test_lists.h"
#include "segmentation/segmentation_stage.h"

namespace correctiontest {

// What the scripted recogniser answers for one rectangle: candidates with their distances and
// the status to return.
struct RecogAnswer {
    std::vector<std::pair<uint16_t, int16_t>> cands;
    int status = 1;
};

// One logged call: the service's name, the rectangle it was given and its further numbers
// (level, kind set, limit, ...).
struct RecogCall {
    std::string service;
    std::array<int32_t, 4> box{};
    std::vector<int32_t> args;
    bool operator==(const RecogCall &) const = default;
};
std::ostream &operator<<(std::ostream &out, const RecogCall &call);

// The recogniser the fixture installs: recogCharBox and recogCharBoxEng write the scripted
// candidates of the RECG's rectangle (none and status 0 for an unscripted one); the
// re-recognitions of a RECG or a line only log and answer rerecognitionStatus (0 unless set);
// the word-space insertion logs and answers 1; the dash re-cuts and the cut at gaps log and
// answer dashCutStatus (0, not the pattern, unless set) without cutting; the digit-run dash fix
// logs and cuts nothing;
// the rectangle reading logs (with the mode's character-kind set) and appends the scripted
// characters; the chain refinement, the line rules from a RECG and the lattice reading of a list
// log and answer 1;
// the kind-set switch, the sequence split, the kind re-recognition passes, the third
// classifier, the ink shrinks (rectangle unchanged) and the field recognitions log and answer
// 1; the user-field layout logs the first user field and fails (0), so a test that needs a
// layout installs its own; the kind table is a zero table of the kit's own; the line pitch answers
// the scripted bits and the EUC conversion converts.
class ScriptedRecogniser {
public:
    void answer(const std::array<int32_t, 4> &box, RecogAnswer answer);
    void rerecognitionStatus(int status) { rerecognitionStatus_ = status; }
    void dashCutStatus(int status) { dashCutStatus_ = status; }
    // What classifyLinePitch answers: the spacing bits and the widest width (0 and 0 unless
    // set).
    void linePitch(int bits, int widest) {
        pitchBits_ = bits;
        pitchWidest_ = widest;
    }
    // What recogRectToRecgList reads in a rectangle: characters with their boxes and first
    // candidates (distance 100); an unscripted rectangle reads nothing and answers 1.
    struct ReadChar {
        std::array<int32_t, 4> box{};
        uint16_t code = 0;
    };
    void rectReading(const std::array<int32_t, 4> &box, std::vector<ReadChar> chars) {
        rectScript_[box] = std::move(chars);
    }
    const std::vector<RecogCall> &calls() const { return calls_; }

    // The one recogniser the installed services talk to.
    static ScriptedRecogniser &current();

private:
    friend struct Services;
    std::map<std::array<int32_t, 4>, RecogAnswer> script_;
    std::map<std::array<int32_t, 4>, std::vector<ReadChar>> rectScript_;
    std::vector<RecogCall> calls_;
    int rerecognitionStatus_ = 0;
    int dashCutStatus_ = 0;
    int pitchBits_ = 0;
    int pitchWidest_ = 0;
};

// Fresh pools, the recognition context at 0 and the scripted services for one test; all put
// back at its end.
class CorrectionTest : public testing::Test {
protected:
    CorrectionTest();
    ~CorrectionTest() override;

    ScriptedRecogniser &recogniser() { return ScriptedRecogniser::current(); }

private:
    enginetest::PoolScope pools_;
};

// A described card; fails the test when the description does not parse.
std::unique_ptr<vqtest::DescribedCard> card(const std::string &description);

// One character as the tests compare it.
struct CharRow {
    std::string text;  // first candidate as UTF-8
    std::array<int32_t, 4> box{};
    char kind = 0;
    int step = 0;
    bool operator==(const CharRow &) const = default;
};
std::ostream &operator<<(std::ostream &out, const CharRow &row);

// The characters of every line, in text order.
std::vector<CharRow> chars(const FLD *list);
// The first candidates of every character as one UTF-8 text, lines separated by "|".
std::string text(const FLD *list);
// The index-th character of the card in text order (0 first), null past the end.
RECG *recgAt(const FLD *list, int index);
// A code as UTF-8 (0xHHHH for one the card builder's code page cannot show: 932, or 936 in
// the Chinese build's twin of the kit).
std::string utf8(uint16_t code);
// The candidate codes of a RECG, in order.
std::vector<uint16_t> codesOf(const RECG *recg);

// The head of a card of 300 x 100 with one field and one line 31 high.
inline constexpr const char *kOneLineHeader = "card 300 100\nfield 0 0 299 99\nline 0 0 299 30\n";

// The characters of a UTF-8 text, each with one candidate at distance 100.
inline std::vector<std::string> plain(const std::string &utf8Text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < utf8Text.size();) {
        const unsigned char lead = static_cast<unsigned char>(utf8Text[i]);
        const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(utf8Text.substr(i, len) + ":100");
        i += len;
    }
    return out;
}

// A card of one horizontal line; each entry is one character's candidates ("Ａ:100 Ｂ:300"),
// boxes 20 wide and 30 high from x = 0 with gaps of gap pixels, kinds '7'.
inline std::string oneLine(const std::vector<std::string> &chars, int gap = 4) {
    std::string out = "card 2000 400\nfield 0 0 1999 399\nline 0 0 1999 29\n";
    int x = 0;
    for (const std::string &c : chars) {
        out +=
            "char " + std::to_string(x) + " 0 " + std::to_string(x + 19) + " 29 " + c + " kind=7\n";
        x += 20 + gap;
    }
    return out;
}

// piece written times times.
inline std::string repeat(const std::string &piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// The kind bytes of the card's characters in text order.
inline std::string kinds(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += static_cast<char>(kindByte(r));
    return out;
}

// The replacement codes of the card's characters in text order, "_" for a character without
// one.
inline std::string outCodes(const FLD *list) {
    std::string out;
    for (int i = 0; RECG *r = recgAt(list, i); ++i) out += r->outCode != 0 ? utf8(r->outCode) : "_";
    return out;
}

// Leaves the RECG pool without free nodes and makes the next allocation fail, until the end
// of its scope (fault-injection builds only).
class PoolExhaustion {
public:
    PoolExhaustion();
    ~PoolExhaustion();
    PoolExhaustion(const PoolExhaustion &) = delete;
    PoolExhaustion &operator=(const PoolExhaustion &) = delete;

private:
    std::vector<RECG *> taken_;
};

}  // namespace correctiontest

#endif
