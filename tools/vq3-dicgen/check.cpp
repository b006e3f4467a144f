/*
 * check.cpp: the data folder's self-check.
 *
 *   scriptName, scriptOf, heldOutSamples, recognise, bruteForceBest, checkDataFolder,
 *   printCheckReport, checkHeldOutFaces, printFaceCheck
 */
#include "check.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

#include "build.h"
#include "code_set.h"
#include "engine_state.h"
#include "held_out.h"
#include "look_alike.h"
#include "platform/fonts.h"
#include "platform/text.h"
#include "sample_features.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"

namespace dicgen {

namespace {

// Wraps a rendered image as a one-bit page without copying it: data points into image.rows, so the
// image must outlive the CPict. The cast is there because CPict holds a plain pointer to bytes.
CPict pageOf(const GlyphImage &image) {
    CPict p;
    InitCPictInfo(&p);
    p.data = const_cast<uint8_t *>(image.rows.data());
    p.cje = image.bytesPerRow;
    p.width = image.width;
    p.height = image.height;
    p.depth = 1;
    return p;
}

/* A code as its text (one or two Shift_JIS bytes); its hexadecimal value when it has none. */
std::string codeText(uint16_t code) {
    // The high byte goes first, as Shift_JIS text is stored, and a code up to 0xFF decodes only
    // the second byte: 0x8260 gives the bytes 82 60, while 0x41 gives just 41.
    const uint8_t bytes[2] = {static_cast<uint8_t>(code >> 8), static_cast<uint8_t>(code & 0xFF)};
    const auto text =
        code > 0xFF ? platform::text::decode(bytes, 2, platform::text::CodePage::ShiftJis)
                    : platform::text::decode(bytes + 1, 1, platform::text::CodePage::ShiftJis);
    if (text && !text->empty()) return *text;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%04X", code);
    return hex;
}

// Each bin is 100 wide: a distance of 250 falls in bin 2. Negative distances are clamped into bin
// 0 and everything past the end gathers in the last bin, which printCheckReport marks with a plus
// sign.
int32_t bin(int16_t dist) {
    return std::clamp<int32_t>(dist / 100, 0, kHistogramBins - 1);
}

}  // namespace

// The name is found by the enumerator's integer value, so the table has to keep the order of
// Script. The same value indexes the score arrays, and a new enumerator needs its name here.
const char *scriptName(Script script) {
    static const char *const names[] = {"level-1 kanji", "level-2 kanji", "kana",
                                        "digits",        "letters",       "other"};
    return names[static_cast<int>(script)];
}

// Sorts a Shift_JIS code by plain numeric ranges. Validity is not tested: 0x837F, which has no
// legal second byte, would still count as kana, so the callers here pass codes from the code set.
// Single-byte codes fall through to Other.
Script scriptOf(uint16_t code) {
    if (code >= 0x889F && code <= 0x9872) return Script::Kanji1;
    if (code >= 0x989F && code <= 0xEAA4) return Script::Kanji2;
    // The long-vowel mark 0x815B lies among the symbols of row 1, outside both kana ranges, and so
    // needs a test of its own.
    if ((code >= 0x829F && code <= 0x82F1) || (code >= 0x8340 && code <= 0x8396) ||
        code == 0x815B) {
        return Script::Kana;
    }
    // These are the full-width digits, 0x824F for 0 up to 0x8258 for 9.
    if (code >= 0x824F && code <= 0x8258) return Script::Digits;
    if ((code >= 0x8260 && code <= 0x8279) || (code >= 0x8281 && code <= 0x829A)) {
        return Script::Letters;
    }
    return Script::Other;
}

// Renders every code at every held-out setting, grouped by setting. A character that fails to
// render is left out, so settings times codes is only an upper bound for the number of samples.
// Each sample owns its image, which lets the page made from it stay valid during a read.
std::vector<HeldOutSample> heldOutSamples(const GlyphRenderer &font,
                                          const std::vector<CodeEntry> &codes) {
    std::vector<HeldOutSample> out;
    for (const RenderSetting &setting : heldOutSettings()) {
        for (const CodeEntry &c : codes) {
            if (scriptOf(c.sjis) == Script::Other) continue;
            auto image = font.render(c.character, setting);
            if (image) out.push_back({c.sjis, std::move(*image)});
        }
    }
    return out;
}

// Reads one sample with the general classifier at the given level. The result is reset first so
// that nothing of an earlier read remains, and the ink box is handed over with inclusive edges.
// The engine must have been started; both checks call this between InitRecgLibrary and
// TerminateRecgLibrary.
int recognise(const HeldOutSample &sample, int16_t level, RECG *out) {
    *out = RECG{};
    out->box[0] = sample.image.left;
    out->box[1] = sample.image.top;
    out->box[2] = sample.image.right;
    out->box[3] = sample.image.bottom;
    // The kind set is chosen anew for every read because recogniseLatin selects another one, and
    // the face check alternates between the two on the same sample. A status of zero or below ends
    // the read here.
    int status = selectCharKindSet(20);
    if (status <= 0) return status;
    // Zoom mode and level are engine settings rather than arguments of the read, so they have to
    // be set before recogCharBox. The callers change the level from one read to the next.
    setCharZoomMode(2);
    setRecgLevel(level);
    CPict page = pageOf(sample.image);
    return recogCharBox(&page, out, nullptr, 3);
}

// The counterpart of recognise for the Latin classifier: the same box and page, but another kind
// set and another entry point. It sets no level, which is why the face check calls it once per
// sample and not once per level.
int recogniseLatin(const HeldOutSample &sample, RECG *out) {
    *out = RECG{};
    out->box[0] = sample.image.left;
    out->box[1] = sample.image.top;
    out->box[2] = sample.image.right;
    out->box[3] = sample.image.bottom;
    const int status = selectCharKindSet(1);
    if (status <= 0) return status;
    CPict page = pageOf(sample.image);
    return recogCharBoxEng(&page, out, nullptr);
}

// Finds the nearest blue template by a full scan, as the yardstick for the engine's tree search at
// level 1. It uses the engine's own template table, so checkDataFolder calls it before the library
// is terminated. The answer is 0 when the features cannot be computed or no template passes the
// size filter.
uint16_t bruteForceBest(const HeldOutSample &sample) {
    SampleFeature f;
    if (!computeSampleFeature(sample.image, &f)) return 0;
    // The box edges are inclusive, hence the added 1: left 10 and right 41 make a width of 32.
    const int32_t boxClass =
        eng::classifyBoxSizeForMatch(nullptr, sample.image.right - sample.image.left + 1,
                                     sample.image.bottom - sample.image.top + 1);
    int32_t best = INT32_MAX;
    uint16_t code = 0;
    for (int32_t i = 0; i < eng::dics.blueCount; ++i) {
        const eng::TemplateRecord &t = eng::dics.blue[i];
        // A template takes part only if it shares a size bit with the sample's box, and never if
        // both bits of 0xC0 are set. With a box class of 0x01, a size class of 0x41 is compared,
        // 0x02 is not, and 0xC1 is skipped in spite of the shared bit.
        if ((t.sizeClass & boxClass) == 0 || (t.sizeClass & 0xC0) == 0xC0) continue;
        // The best distance so far is passed as the limit. Only a strictly smaller result replaces
        // it, so of two equally near templates the earlier one in the table wins.
        const int32_t d = distanceWithin(f.coarse.data(), t.vec, kCoarseBytes, best);
        if (d < best) {
            best = d;
            code = t.code;
        }
    }
    return code;
}

// Lists the folder's files, starts the engine on them and reads held-out IPAGothic renders at
// levels 1 to topLevel. All levels feed the scores; level 1 is also compared with the full scan,
// and level 2 also fills the distance histograms and the list of misses. The branches on the level
// are written for the values 1 to 3.
CheckReport checkDataFolder(const std::string &folder, const std::string &fontsDir,
                            bool kanjiAndKanaOnly, int32_t codeStride, int16_t topLevel) {
    CheckReport report;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty range instead of an
    // exception, and the check goes on to report the engine's status.
    for (const auto &entry : std::filesystem::recursive_directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        report.files.emplace_back(std::filesystem::relative(entry.path(), folder, ec).string(),
                                  entry.file_size(ec));
    }
    // Directory iteration has no defined order; sorting by relative path makes two reports
    // comparable.
    std::sort(report.files.begin(), report.files.end());

    std::optional<GlyphRenderer> font;
    for (const FontSource &f : findFonts(fontsDir)) {
        if (f.name == "IPAGothic") font = GlyphRenderer::open(f);
    }
    // The engine gets the folder with a closing slash: "data" becomes "data/". An empty name stays
    // empty, since "/" would mean the root directory.
    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    report.initStatus = InitRecgLibrary(dir.c_str());
    // The engine is started even when the font was not found, so the report always carries its
    // status. Either failure leaves report.font empty, from which printCheckReport tells that
    // nothing was read.
    if (report.initStatus != ENG_OK || !font) {
        TerminateRecgLibrary();
        return report;
    }
    report.font = font->font().name;
    std::vector<CodeEntry> codes;
    for (const CodeEntry &c : codeSet()) {
        const Script script = scriptOf(c.sjis);
        if (!kanjiAndKanaOnly || script == Script::Kanji1 || script == Script::Kana) {
            codes.push_back(c);
        }
    }
    // The stride counts the codes left after the script filter: a stride of 3 on ten codes keeps
    // indexes 0, 3, 6 and 9. The guard also keeps a stride of 0 from looping forever.
    if (codeStride > 1) {
        std::vector<CodeEntry> thinned;
        for (size_t i = 0; i < codes.size(); i += static_cast<size_t>(codeStride)) {
            thinned.push_back(codes[i]);
        }
        codes.swap(thinned);
    }
    const auto samples = heldOutSamples(*font, codes);
    for (const HeldOutSample &s : samples) {
        const Script script = scriptOf(s.code);
        for (int16_t level = 1; level <= topLevel; ++level) {
            RECG r;
            // A failed read is left out before anything is counted, so the percentages are shares
            // of the reads that succeeded.
            if (recognise(s, level, &r) != ENG_OK) continue;
            ScriptScore &score = report.scores[level - 1][static_cast<int>(script)];
            ++score.count;
            const bool first = r.code[0] == s.code;
            bool five = false;
            // Both limits are needed: a list of three candidates is searched only in its first
            // three places, and a longer one never beyond the fifth.
            for (int k = 0; k < 5 && k < r.candCount; ++k) five |= r.code[k] == s.code;
            score.top1 += first;
            score.top5 += five;
            if (level == 3) continue;
            if (level == 2) {
                // Only the first 40 misses are kept as examples; the scores above still count
                // every read.
                if (!five && report.readMisses.size() < 40) {
                    report.readMisses.push_back({s.code, s.image.emSize, r.code[0], 0});
                }
                if (script == Script::Kanji1 || script == Script::Kana) {
                    ++report.kanjiAndKana.count;
                    report.kanjiAndKana.top1 += first;
                    report.kanjiAndKana.top5 += five;
                }
                ++report.best[bin(r.dist[0])];
                // The second distance means something only if there is a second candidate, so this
                // histogram can hold fewer entries than the one for the best.
                if (r.candCount > 1) ++report.second[bin(r.dist[1])];
            } else {
                ++report.treeSamples;
                // This compares the tree's answer with the scan's, not with the drawn code. If
                // both give the same wrong code it is still an agreement, so the figure measures
                // the search and not the reading.
                const uint16_t scanned = bruteForceBest(s);
                report.treeAgree += r.code[0] == scanned;
                if (script == Script::Kanji1 || script == Script::Kana) {
                    ++report.kanjiAndKanaTreeSamples;
                    report.kanjiAndKanaTreeAgree += r.code[0] == scanned;
                }
                if (r.code[0] != scanned && report.treeMisses.size() < 40) {
                    report.treeMisses.push_back({s.code, s.image.emSize, r.code[0], scanned});
                }
            }
        }
    }
    TerminateRecgLibrary();
    return report;
}

// Prints as far as the check came: the files and the engine's status always, the rest only if the
// engine started and the font was found.
void printCheckReport(const CheckReport &report) {
    std::printf("files:\n");
    for (const auto &[name, size] : report.files) {
        std::printf("  %-28s %12ju\n", name.c_str(), size);
    }
    std::printf("InitRecgLibrary: %d\n", report.initStatus);
    if (report.initStatus != ENG_OK) return;
    if (report.font.empty()) {
        std::printf("no IPAGothic: nothing read back\n");
        return;
    }
    std::printf("held-out renders of %s at", report.font.c_str());
    for (int32_t size : kHeldOutSizes) std::printf(" %d", size);
    std::printf(" pixels:\n");
    for (int level = 1; level <= 3; ++level) {
        for (int s = 0; s < kScriptCount; ++s) {
            const ScriptScore &score = report.scores[level - 1][s];
            std::printf("  level %d  %-14s %6d  top-1 %6.2f %%  top-5 %6.2f %%\n", level,
                        scriptName(static_cast<Script>(s)), score.count, score.top1Percent(),
                        score.top5Percent());
        }
    }
    std::printf("  level 2  level-1 kanji and kana  top-1 %.2f %%  top-5 %.2f %%\n",
                report.kanjiAndKana.top1Percent(), report.kanjiAndKana.top5Percent());
    std::printf("calibrated distances at level 2 (per 100):      best   second\n");
    for (int b = 0; b < kHistogramBins; ++b) {
        // The label is the lower edge of the bin: 300 stands for distances from 300 to 399.
        std::printf("  %5d%s %8d %8d\n", b * 100, b + 1 == kHistogramBins ? "+" : " ",
                    report.best[b], report.second[b]);
    }
    std::printf("tree recall against a scan of every blue template: %.2f %% of %d\n",
                report.treeRecallPercent(), report.treeSamples);
    std::printf("  level-1 kanji and kana: %.2f %% of %d\n", report.kanjiAndKanaTreeRecallPercent(),
                report.kanjiAndKanaTreeSamples);
    std::printf("first level-2 reads without the code in the first five (code px read):");
    for (const auto &m : report.readMisses) std::printf(" %04X/%d/%04X", m.code, m.size, m.read);
    std::printf("\nfirst tree misses (code px tree scan):");
    for (const auto &m : report.treeMisses) {
        std::printf(" %04X/%d/%04X/%04X", m.code, m.size, m.read, m.scanned);
    }
    std::printf("\n");
}

// Reads faces that are installed on the machine, once clean and once degraded. Japanese faces go
// through the general classifier at levels 2 and 3; Latin faces do too, after a read by the Latin
// classifier. Wrong first reads are tested for being drawn alike by the same face, and the level-3
// ones outside the kanji are gathered as confusions.
FaceCheck checkHeldOutFaces(const std::string &folder, int32_t kanjiStride) {
    FaceCheck check;
    // The stride divides the kanji counter below, so it must be at least 1. The corrected value is
    // stored because printFaceCheck shows it.
    check.kanjiStride = std::max(1, kanjiStride);
    struct Face {
        GlyphRenderer renderer;
        // 0 for Japanese and 1 for Latin. The number is also the first index of check.scores, and
        // printFaceCheck relies on the same order.
        int group;
    };
    std::vector<Face> faces;
    auto add = [&](const char *family, int group, std::vector<std::string> *names) {
        const auto path = platform::fonts::findFontFile(family);
        if (!path) return;
        const auto face = platform::fonts::Face::fromFile(*path);
        /* fontconfig gives a stand-in for a family that is not installed: only the face
         * itself is read. */
        if (!face || face->family().rfind(family, 0) != 0) return;
        auto r = GlyphRenderer::open(
            {family, *path, group == 0 ? Style::Gothic : Style::Ascii, group == 1});
        if (!r) return;
        faces.push_back({std::move(*r), group});
        // The name is added only once the face has opened, so the printed lists name just the
        // faces that were tried.
        names->push_back(family);
    };
    for (const char *f : heldout::kHeldOutJapaneseFaces) add(f, 0, &check.japaneseFaces);
    for (const char *f : heldout::kHeldOutLatinFaces) add(f, 1, &check.latinFaces);

    const std::string dir = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    check.initStatus = InitRecgLibrary(dir.c_str());
    if (check.initStatus != ENG_OK) {
        TerminateRecgLibrary();
        return check;
    }
    std::vector<CodeEntry> codes;
    int32_t kanjiSeen = 0;
    for (const CodeEntry &c : codeSet()) {
        const Script script = scriptOf(c.sjis);
        if (script == Script::Other) continue;
        if (script == Script::Kanji1 || script == Script::Kanji2) {
            // One counter runs through the kanji of both levels, and the first is always kept: a
            // stride of 10 takes numbers 0, 10, 20 and so on. Kana, digits and letters are never
            // thinned.
            if (kanjiSeen++ % check.kanjiStride != 0) continue;
        }
        codes.push_back(c);
    }
    const std::vector<RenderSetting> conditions[2] = {heldOutSettings(), heldOutDegradedSettings()};
    // The key is group, condition, script, drawn code and read code, so reads of the same pair are
    // summed over the faces of a group and over the settings of a condition.
    std::map<std::tuple<int, int, Script, uint16_t, uint16_t>, int32_t> confusions;
    std::map<uint16_t, char32_t> characterOf;
    // This takes the whole code set and not the thinned codes, because the engine may answer with
    // a kanji that was not drawn.
    for (const CodeEntry &c : codeSet()) characterOf[c.sjis] = c.character;
    /* Whether the face draws the read code like the drawn one, per face and pair. */
    std::map<std::tuple<size_t, uint16_t, uint16_t>, bool> alike;
    // Answers from the cache when the same face has met the pair before, since drawing and
    // comparing two glyphs for every wrong read would be repeated work. The face index is part of
    // the key because two characters may look alike in one face and differ in another. A read code
    // outside the code set counts as not alike.
    auto lookAlike = [&](size_t f, uint16_t drawn, uint16_t read) {
        const auto key = std::make_tuple(f, drawn, read);
        if (const auto it = alike.find(key); it != alike.end()) return it->second;
        const auto readIt = characterOf.find(read);
        bool same = false;
        if (readIt != characterOf.end()) {
            char32_t a = characterOf[drawn], b = readIt->second;
            // This test takes no face, and so it is made on the characters themselves before a
            // Latin face swaps them for their ASCII twins.
            same = sameShapeOtherSize(a, b);
            if (faces[f].group == 1) {
                /* A Latin face prints the ASCII glyph for a full-width code. */
                a = asciiTwin(a) ? asciiTwin(a) : a;
                b = asciiTwin(b) ? asciiTwin(b) : b;
            }
            const GlyphRenderer &r = faces[f].renderer;
            // The glyphs are compared only if the cheaper test has failed and the face has both of
            // them.
            same =
                same || (r.has(a) && r.has(b) && (drawnAlike(r, a, b) || alikeOnceScaled(r, a, b)));
        }
        alike[key] = same;
        return same;
    };
    for (size_t f = 0; f < faces.size(); ++f) {
        const Face &face = faces[f];
        for (int condition = 0; condition < 2; ++condition) {
            for (const RenderSetting &setting : conditions[condition]) {
                for (const CodeEntry &c : codes) {
                    const Script script = scriptOf(c.sjis);
                    char32_t drawn = c.character;
                    if (face.group == 1) {
                        if (script != Script::Digits && script != Script::Letters) continue;
                        // Only the drawn glyph changes; the sample keeps its full-width code. For
                        // 0x8260 the face draws an ASCII A, and the read is right if the engine
                        // answers 0x8260.
                        drawn = asciiTwin(c.character);
                    }
                    if (!face.renderer.has(drawn)) continue;
                    auto image = face.renderer.render(drawn, setting);
                    if (!image) continue;
                    const HeldOutSample sample{c.sjis, std::move(*image)};
                    if (face.group == 1) {
                        RECG r;
                        if (recogniseLatin(sample, &r) == ENG_OK) {
                            ScriptScore &score =
                                check.latinClassifier[condition][static_cast<int>(script)];
                            ++score.count;
                            score.top1 += r.candCount > 0 && r.code[0] == c.sjis;
                            for (int k = 0; k < 5 && k < r.candCount; ++k) {
                                if (r.code[k] != c.sjis) continue;
                                ++score.top5;
                                // Stops at the first match, so that a read adds at most one to
                                // top5 even if the code stood in the list twice.
                                break;
                            }
                            // Only a wrong first read can count as a look-alike. A read therefore
                            // never adds to both top1 and lookAlike, and the two can be summed.
                            score.lookAlike += r.candCount > 0 && r.code[0] != c.sjis &&
                                               lookAlike(f, c.sjis, r.code[0]);
                        }
                    }
                    for (int16_t level = 2; level <= 3; ++level) {
                        RECG r;
                        if (recognise(sample, level, &r) != ENG_OK) continue;
                        const bool first = r.code[0] == c.sjis;
                        bool five = false;
                        for (int k = 0; k < 5 && k < r.candCount; ++k) five |= r.code[k] == c.sjis;
                        ScriptScore &score =
                            check
                                .scores[face.group][condition][level - 2][static_cast<int>(script)];
                        ++score.count;
                        score.top1 += first;
                        score.top5 += five;
                        const bool twin =
                            !first && r.candCount > 0 && lookAlike(f, c.sjis, r.code[0]);
                        score.lookAlike += twin;
                        if (level == 3 && !first && script != Script::Kanji1 &&
                            script != Script::Kanji2) {
                            ++confusions[{face.group, condition, script, c.sjis, r.code[0]}];
                        }
                        // Pools both kanji levels on top of their separate scores. No index for
                        // the group is needed, because Latin faces skip every script but digits
                        // and letters.
                        if (script == Script::Kanji1 || script == Script::Kanji2) {
                            ScriptScore &k = check.kanji[condition][level - 2];
                            ++k.count;
                            k.top1 += first;
                            k.top5 += five;
                            k.lookAlike += twin;
                        }
                    }
                }
            }
        }
    }
    // All reads are done; what follows works on the collected counts and the cached look-alike
    // answers alone.
    TerminateRecgLibrary();
    for (const auto &[key, count] : confusions) {
        const auto &[group, condition, script, drawn, read] = key;
        bool twin = false;
        // A confusion is summed over several faces, so it is marked as a look-alike as soon as one
        // face of its group was found to draw the two codes alike.
        for (size_t f = 0; f < faces.size() && !twin; ++f) {
            const auto it = alike.find(std::make_tuple(f, drawn, read));
            twin = faces[f].group == group && it != alike.end() && it->second;
        }
        check.confusions.push_back({group, condition, script, drawn, read, count, twin});
    }
    // The map delivers the pairs ordered by key, and the stable sort keeps that order among equal
    // counts, so the list does not change between equal runs.
    std::stable_sort(check.confusions.begin(), check.confusions.end(),
                     [](const auto &a, const auto &b) { return a.count > b.count; });
    return check;
}

void printFaceCheck(const FaceCheck &check) {
    if (check.initStatus != ENG_OK) {
        std::printf("held-out faces: the engine does not start (%d)\n", check.initStatus);
        return;
    }
    auto list = [](const std::vector<std::string> &names) {
        std::string out;
        for (const std::string &n : names) out += (out.empty() ? "" : ", ") + n;
        return out.empty() ? std::string("none installed") : out;
    };
    std::printf("held-out faces (never trained on), at");
    for (int32_t size : kHeldOutSizes) std::printf(" %d", size);
    std::printf(" pixels, kanji every %d., clean and degraded (%zu settings):\n", check.kanjiStride,
                heldOutDegradedSettings().size());
    std::printf("  Japanese: %s\n  Latin: %s\n", list(check.japaneseFaces).c_str(),
                list(check.latinFaces).c_str());
    static const char *const kConditions[2] = {"clean", "degraded"};
    for (int level = 2; level <= 3; ++level) {
        for (int condition = 0; condition < 2; ++condition) {
            auto line = [&](const char *group, const char *script, const ScriptScore &score) {
                // Combinations without a read print nothing, for example every Latin line when no
                // Latin face is installed.
                if (score.count == 0) return;
                std::printf(
                    "  level %d  %-8s  %-8s  %-14s %6d  top-1 %6.2f %%  top-5 %6.2f %%  "
                    "top-1 or a look-alike %6.2f %%\n",
                    level, kConditions[condition], group, script, score.count, score.top1Percent(),
                    score.top5Percent(), score.top1AlikePercent());
            };
            const auto &japanese = check.scores[0][condition][level - 2];
            const auto &latin = check.scores[1][condition][level - 2];
            line("Japanese", "kanji", check.kanji[condition][level - 2]);
            for (const Script s :
                 {Script::Kanji1, Script::Kanji2, Script::Kana, Script::Digits, Script::Letters}) {
                line("Japanese", scriptName(s), japanese[static_cast<int>(s)]);
            }
            line("Latin", "digits", latin[static_cast<int>(Script::Digits)]);
            line("Latin", "letters", latin[static_cast<int>(Script::Letters)]);
        }
    }
    for (int condition = 0; condition < 2; ++condition) {
        for (const Script s : {Script::Digits, Script::Letters}) {
            const ScriptScore &score = check.latinClassifier[condition][static_cast<int>(s)];
            if (score.count == 0) continue;
            std::printf(
                "  Latin classifier  %-8s  Latin     %-14s %6d  top-1 %6.2f %%  top-5 %6.2f %%  "
                "top-1 or a look-alike %6.2f %%\n",
                kConditions[condition], scriptName(s), score.count, score.top1Percent(),
                score.top5Percent(), score.top1AlikePercent());
        }
    }
    static const char *const kGroups[2] = {"Japanese", "Latin"};
    std::printf(
        "commonest wrong first reads at level 3 (drawn -> read: reads; = the face draws them "
        "alike):\n");
    for (int group = 0; group < 2; ++group) {
        for (int condition = 0; condition < 2; ++condition) {
            for (const Script s : {Script::Kana, Script::Digits, Script::Letters}) {
                std::string out;
                int32_t shown = 0;
                for (const auto &c : check.confusions) {
                    if (c.group != group || c.condition != condition || c.script != s) continue;
                    // The confusions are already sorted by count, so the first 16 that match are
                    // the commonest. The loop ends on the 17th match, before it is added;
                    // afterwards shown serves only to tell whether there was a match at all.
                    if (shown++ == 16) break;
                    out += " " + codeText(c.drawn) + (c.lookAlike ? "=" : "->") + codeText(c.read) +
                           ":" + std::to_string(c.count);
                }
                if (shown == 0) continue;
                std::printf("  %-8s  %-8s  %-7s%s\n", kGroups[group], kConditions[condition],
                            scriptName(s), out.c_str());
            }
        }
    }
}

}  // namespace dicgen
