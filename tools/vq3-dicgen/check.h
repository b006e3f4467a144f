/*
 * check.h: the self-check of a data folder: the engine started on it, held-out renders read
 * back, the coarse tree compared with a scan of every template.
 *
 *   Scripts   Script, scriptOf
 *   Report    ScriptScore, CheckReport, checkDataFolder, printCheckReport
 *   Samples   HeldOutSample, heldOutSamples, recognise, bruteForceBest
 *   Faces     FaceCheck, checkHeldOutFaces, printFaceCheck
 */
#ifndef VQ3_DICGEN_CHECK_H
#define VQ3_DICGEN_CHECK_H

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "code_set.h"
#include "samples.h"

struct RECG;

namespace dicgen {

/* The scripts the report scores apart; Other is not scored. */
enum class Script { Kanji1, Kanji2, Kana, Digits, Letters, Other };
constexpr int kScriptCount = 5;
const char *scriptName(Script script);
/* The script of a Shift_JIS code: level-1 kanji 0x889F .. 0x9872, level-2 kanji from 0x989F,
 * hiragana, katakana and the long vowel mark, full-width digits, full-width letters. */
Script scriptOf(uint16_t code);

/* A held-out render: the code, its image and the setting it was drawn with. */
struct HeldOutSample {
    uint16_t code;
    GlyphImage image;
};

/* The held-out renders (kHeldOutSizes) of every scored code of codes in the font. */
std::vector<HeldOutSample> heldOutSamples(const GlyphRenderer &font,
                                          const std::vector<CodeEntry> &codes);

/* Recognises the sample's ink box at the level with kind set 20 (the engine started): the
 * engine's status, the result in *out. */
int recognise(const HeldOutSample &sample, int16_t level, RECG *out);

/* Reads the sample's ink box with the Latin classifier and kind set 1 (the engine started):
 * the engine's status, the result in *out. */
int recogniseLatin(const HeldOutSample &sample, RECG *out);

/* The code of the blue template nearest the sample's coarse feature over every template the
 * box's size classes allow (a scan without the tree); 0 when there is none. */
uint16_t bruteForceBest(const HeldOutSample &sample);

struct ScriptScore {
    int32_t count = 0;
    int32_t top1 = 0, top5 = 0;
    /* Wrong first reads of a code the face draws like the drawn one (look_alike.h): a lone
     * character's shape cannot decide them, only its line can. */
    int32_t lookAlike = 0;
    double top1Percent() const { return count ? 100.0 * top1 / count : 0; }
    double top1AlikePercent() const { return count ? 100.0 * (top1 + lookAlike) / count : 0; }
    double top5Percent() const { return count ? 100.0 * top5 / count : 0; }
};

constexpr int kHistogramBins = 12; /* calibrated distance / 100, the last 1100 and above */

struct CheckReport {
    int initStatus = 0;
    std::vector<std::pair<std::string, uintmax_t>> files; /* name, size; by name */
    std::string font;
    /* Per level (1, 2, 3: with the gold classifier's second opinion) and script. */
    std::array<std::array<ScriptScore, kScriptCount>, 3> scores{};
    /* Level 2: level-1 kanji and kana together (the figure the folder is held to). */
    ScriptScore kanjiAndKana;
    std::array<int32_t, kHistogramBins> best{}, second{};
    int32_t treeSamples = 0, treeAgree = 0;
    int32_t kanjiAndKanaTreeSamples = 0, kanjiAndKanaTreeAgree = 0;
    double kanjiAndKanaTreeRecallPercent() const {
        return kanjiAndKanaTreeSamples ? 100.0 * kanjiAndKanaTreeAgree / kanjiAndKanaTreeSamples
                                       : 0;
    }
    /* The first misses: level-2 reads without the code in the first five, level-1 reads whose
     * best code is not the scan's (code, pixel size, the best code read, the scan's). */
    struct Miss {
        uint16_t code;
        int32_t size;
        uint16_t read, scanned;
    };
    std::vector<Miss> readMisses, treeMisses;
    double treeRecallPercent() const { return treeSamples ? 100.0 * treeAgree / treeSamples : 0; }
};

/*
 * checkDataFolder: starts the engine on the folder, reads back the held-out renders of
 * IPAGothic (found at its Debian path or below fontsDir) at levels 1 to topLevel (3: also with
 * the gold classifier's second opinion) and terminates the engine. With kanjiAndKanaOnly only
 * level-1 kanji and kana are read back; with codeStride N > 1 only every Nth code of those (a
 * quicker look).
 *   Return: the report; initStatus is InitRecgLibrary's status (only the files are listed
 *           when it is not 1)
 */
CheckReport checkDataFolder(const std::string &folder, const std::string &fontsDir = {},
                            bool kanjiAndKanaOnly = false, int32_t codeStride = 1,
                            int16_t topLevel = 3);

void printCheckReport(const CheckReport &report);

/* The read-back of the held-out faces (held_out.h: never trained on), clean and degraded. */
struct FaceCheck {
    int initStatus = 0;
    std::vector<std::string> japaneseFaces, latinFaces; /* the faces found */
    int32_t kanjiStride = 1;
    /* [face group: 0 Japanese, 1 Latin][condition: 0 clean, 1 degraded][level 2, 3][script] */
    std::array<std::array<std::array<std::array<ScriptScore, kScriptCount>, 2>, 2>, 2> scores{};
    /* Kanji of both levels together, per condition and level (Japanese faces). */
    std::array<std::array<ScriptScore, 2>, 2> kanji{};
    /* The Latin faces' digits and letters read by the Latin classifier (recogCharBoxEng, kind
     * set 1), which reads the Latin cards' lines: [condition][script]. */
    std::array<std::array<ScriptScore, kScriptCount>, 2> latinClassifier{};
    /* Wrong first reads at level 3 other than the kanji: face group, condition, script, the
     * code drawn and the code read, and how often. */
    struct Confusion {
        int group, condition;
        Script script;
        uint16_t drawn, read;
        int32_t count;
        bool lookAlike; /* the face draws the two alike */
    };
    std::vector<Confusion> confusions; /* most frequent first */
};

/*
 * checkHeldOutFaces: starts the engine on the folder and reads back, at levels 2 and 3, every
 * scored code (kanji every kanjiStride-th) rendered in each held-out face found through
 * fontconfig at kHeldOutSizes: clean (heldOutSettings) and degraded (heldOutDegradedSettings).
 * The Japanese faces draw every scored code as it is; the Latin faces the ASCII digits and
 * letters printed for the full-width ones. A wrong first read is counted as a look-alike when
 * the code read differs from the drawn one in size alone (sameShapeOtherSize) or the face
 * draws the two alike, as they stand or once scaled to one box (drawnAlike, alikeOnceScaled;
 * a Latin face's ASCII glyphs for full-width codes). The Latin faces' glyphs are also read by
 * the Latin classifier (recogniseLatin).
 *   Return: the check; initStatus is InitRecgLibrary's status (nothing read when it is not 1)
 */
FaceCheck checkHeldOutFaces(const std::string &folder, int32_t kanjiStride);

void printFaceCheck(const FaceCheck &check);

}  // namespace dicgen

#endif
