/*
 * sample_features.cpp: samples' features through the engine's feature code, in worker processes.
 *
 *   startFeatureEngine, stopFeatureEngine, computeSampleFeature, boxSizeClass, powerFeature,
 *   sampleJobs, computeFeatures
 *
 * The engine keeps one work area and the enlarged image of the last box in its state, so one
 * process computes one sample at a time; the build splits the samples among forked workers,
 * each returning its records through a pipe.
 */
#include "sample_features.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <climits>
#include <cstdlib>

#include "engine_state.h"
#include "gold/gold_classifier.h"
#include "template_dics.h"
#include "classifiers/classifiers_stage.h"
#include "base/char_records_stage.h"

namespace dicgen {

namespace {

// The two tables have an entry for each byte value, so a feature byte can index them directly.
// They depend only on powerH0 and powerH1.
struct PowerTables {
    float t0[256], t1[256];
    PowerTables() { eng::makePowerTables(powerH0(), powerH1(), t0, t1); }
};

const PowerTables &powerTables() {
    // Built at the first call and shared by the later ones, so the powers are not worked out again
    // for each sample.
    static const PowerTables tables;
    return tables;
}

// A pipe may take only part of the data at once, so the loop advances by what was accepted until
// nothing is left. An interrupted call is repeated; any other failure ends with false.
bool writeAll(int fd, const void *data, size_t size) {
    const auto *p = static_cast<const uint8_t *>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

/* A worker: renders and computes its share of the samples and writes the records. */
int runWorker(int fd, const std::vector<FontSource> &fonts, const std::vector<SampleJob> &jobs,
              size_t first, size_t last, const std::vector<RenderSetting> &settings,
              FeatureKind kind) {
    // The engine is started here, after the fork, so its work area belongs to this process alone.
    // The exit statuses tell the failures apart: 3 the engine, 4 a font that does not open, 5 the
    // pipe.
    if (!startFeatureEngine()) return 3;
    std::vector<GlyphRenderer> renderers;
    for (const FontSource &f : fonts) {
        auto r = GlyphRenderer::open(f);
        if (!r) return 4;
        renderers.push_back(std::move(*r));
    }
    std::vector<SampleFeature> batch;
    for (size_t j = first; j < last; ++j) {
        const SampleJob &job = jobs[j];
        for (size_t s = 0; s < settings.size(); ++s) {
            // A copy, because the quarter turn belongs to the job and must not carry over to the
            // next one.
            RenderSetting setting = settings[s];
            if (!drawnInSetting(setting, static_cast<Style>(job.style), job.code)) continue;
            setting.quarterTurn = job.turned != 0;
            const auto image = renderers[job.font].render(job.character, setting);
            // A sample without ink, like one whose features fail below, simply sends no record.
            // The parent therefore cannot foresee the count and derives it from the bytes
            // received.
            if (!image) continue;
            SampleFeature f;
            const bool ok = kind == FeatureKind::Cjk      ? computeCjkSampleFeature(*image, &f)
                            : kind == FeatureKind::Korean ? computeKoreanSampleFeature(*image, &f)
                                                          : computeSampleFeature(*image, &f);
            if (!ok) continue;
            f.code = job.code;
            f.style = job.style;
            f.turned = job.turned;
            f.setting = static_cast<uint8_t>(s);
            f.font = job.font;
            batch.push_back(f);
        }
        // Tested once per job, after all its settings, so a batch can grow somewhat past 256
        // records. The second condition sends the remainder after the last job; an empty share
        // never enters the loop and writes nothing.
        if (batch.size() >= 256 || j + 1 == last) {
            // Records travel as raw memory. Both ends are the same program, so the layout agrees,
            // but SampleFeature must stay trivially copyable: a pointer or vector member would
            // mean nothing in the parent.
            if (!writeAll(fd, batch.data(), batch.size() * sizeof(SampleFeature))) return 5;
            batch.clear();
        }
    }
    stopFeatureEngine();
    return 0;
}

}  // namespace

float powerH0() {
    return std::pow(127.0f, 0.9f);
}

float powerH1() {
    return std::pow(255.0f, 0.7f);
}

bool startFeatureEngine() {
    // Releasing first lets the engine be started again in the same process without keeping the
    // earlier work area.
    eng::releaseTemplateDics();
    if (eng::prepareTemplateDics(kDirectionalBytes) != ENG_OK) return false;
    setCharZoomMode(2);
    return true;
}

void stopFeatureEngine() {
    eng::releaseTemplateDics();
}

// Needs startFeatureEngine to have run, since the work record borrows the engine's dictVector. The
// work and page records point into image and out, which must both outlive the engine calls.
bool computeSampleFeature(const GlyphImage &image, SampleFeature *out) {
    if (image.empty()) return false;
    const CharPage page{image.rows.data(), image.bytesPerRow, image.height};
    CharWork work{};
    work.left = image.left;
    work.top = image.top;
    // The right and bottom edges are inclusive: left 10 and right 33 make a width of 24.
    work.width = image.right - image.left + 1;
    work.height = image.bottom - image.top + 1;
    work.coarseFeature = out->coarse.data();
    work.dirFeature = out->directional.data();
    work.dictVector = eng::dics.work.dictVector;
    out->coarse.fill(0);
    out->directional.fill(0);
    if (eng::computeCoarseFeature(&page, &work) != ENG_OK) return false;
    const int status = eng::computeDirectionalFeature(&page, &work);
    // Cleared before the status is looked at, so that a failed directional step does not leave its
    // enlarged image behind for the next sample.
    ClearCPictInfo(&eng::classifier.rescaled);
    if (status != ENG_OK) return false;
    out->inkWidth = static_cast<uint16_t>(work.width);
    out->inkHeight = static_cast<uint16_t>(work.height);
    out->emSize = static_cast<uint16_t>(image.emSize);
    out->sizeClass = boxSizeClass(work.width, work.height, image.emSize);
    // A failure here does not reject the sample: it is still returned with its coarse and
    // directional features, and goldOk 0 tells readers to ignore gold.
    out->goldOk = eng::goldFeaturesOfRect(image.rows.data(), image.left, image.top, image.right,
                                          image.bottom, image.bytesPerRow, out->gold.data()) == 0;
    return true;
}

namespace {

// The common part of the CJK and Korean features; only the parameters and the number of bytes kept
// differ. Here gold is the whole result, so a failed extraction rejects the sample. The coarse,
// directional and sizeClass fields are not touched and keep the zeros of a fresh record.
bool cjkSampleFeature(const GlyphImage &image, SampleFeature *out,
                      const eng::GoldFeatureParams &params, size_t featureBytes) {
    if (image.empty()) return false;
    out->gold.fill(0);
    if (eng::goldFeaturesOfRect(image.rows.data(), image.left, image.top, image.right, image.bottom,
                                image.bytesPerRow, out->gold.data(), params) != 0) {
        return false;
    }
    // Clears what lies past the classifier's own bytes. For Korean, with 262 of the 574 bytes
    // used, that is the last 312; for CJK the range is empty.
    std::fill(out->gold.begin() + static_cast<std::ptrdiff_t>(featureBytes), out->gold.end(), 0);
    out->goldOk = 1;
    out->inkWidth = static_cast<uint16_t>(image.right - image.left + 1);
    out->inkHeight = static_cast<uint16_t>(image.bottom - image.top + 1);
    out->emSize = static_cast<uint16_t>(image.emSize);
    return true;
}

}  // namespace

bool computeCjkSampleFeature(const GlyphImage &image, SampleFeature *out) {
    return cjkSampleFeature(image, out, eng::kCjkFeatureParams, out->gold.size());
}

bool computeKoreanSampleFeature(const GlyphImage &image, SampleFeature *out) {
    return cjkSampleFeature(image, out, eng::kKoreanCjkFeatureParams,
                            static_cast<size_t>(eng::kKoreanProjectionShape.featureBytes));
}

uint8_t boxSizeClass(int32_t w, int32_t h, int32_t em) {
    LINE_FLD line{};
    // Both line measures get the em, which stands for a line of square characters. The em must fit
    // 16 bits.
    line.lineWord[0] = static_cast<int16_t>(em);
    line.lineWord[1] = static_cast<int16_t>(em);
    return static_cast<uint8_t>(eng::classifyBoxSizeForMatch(nullptr, w, h) |
                                eng::classifyBoxSizeForMatch(&line, w, h));
}

void powerFeature(const uint8_t *directional, float *out) {
    const PowerTables &t = powerTables();
    // The projection works in a buffer of the engine's own size, and only the leading 456 values
    // are copied, so out needs room for kDirectionalBytes floats.
    float spare[eng::kPowerBufferSize];
    eng::projectFeature(directional, t.t0, t.t1, nullptr, nullptr, 0, 0, kDirectionalBytes, spare,
                        nullptr);
    std::memcpy(out, spare, sizeof(float) * kDirectionalBytes);
}

namespace {

bool isGreekOrCyrillic(char32_t c) {
    // The second range starts at Ё (0401) and ends at ё (0451), which stand outside the main run
    // of Russian letters from 0410 to 044F.
    return (c >= 0x0391 && c <= 0x03C9) || (c >= 0x0401 && c <= 0x0451);
}

}  // namespace

// A character the font lacks, or one drawn without ink, gives an ink with count 0, which
// inkDifference and latinGlyphInks test for.
GlyphInk glyphInk(const GlyphRenderer &renderer, char32_t character) {
    GlyphInk ink;
    if (!renderer.has(character)) return ink;
    const auto image = renderer.render(character, RenderSetting{});
    if (!image) return ink;
    ink.width = image->right - image->left + 1;
    ink.height = image->bottom - image->top + 1;
    ink.bits.resize(static_cast<size_t>(ink.width) * ink.height);
    for (int32_t y = 0; y < ink.height; ++y) {
        for (int32_t x = 0; x < ink.width; ++x) {
            const bool on = image->at(image->left + x, image->top + y);
            // Stored relative to the ink box, so two glyphs can be compared wherever they stood on
            // their canvases.
            ink.bits[static_cast<size_t>(y) * ink.width + x] = on;
            ink.count += on;
        }
    }
    return ink;
}

int32_t inkDifference(const GlyphInk &a, const GlyphInk &b) {
    if (a.count == 0 || b.count == 0 || std::abs(a.width - b.width) > 1 ||
        std::abs(a.height - b.height) > 1) {
        return INT32_MAX;
    }
    // Positions outside the box read as no ink, so the shifted comparison below needs no bounds
    // tests of its own.
    auto at = [](const GlyphInk &g, int32_t x, int32_t y) {
        return x >= 0 && y >= 0 && x < g.width && y < g.height &&
               g.bits[static_cast<size_t>(y) * g.width + x];
    };
    // The extra column and row, with the loops starting at -1, keep shifted edges in view. For two
    // inks 10 wide, x runs from -1 to 10: with dx 1, column 0 of b is met at x = -1, and with dx
    // -1, its column 9 at x = 10.
    const int32_t w = std::max(a.width, b.width) + 1, h = std::max(a.height, b.height) + 1;
    int32_t best = INT32_MAX;
    for (int32_t dy = -1; dy <= 1; ++dy) {
        for (int32_t dx = -1; dx <= 1; ++dx) {
            int32_t differ = 0;
            // A shift that has already reached the best count cannot win, so its remaining rows
            // are skipped. The partial count is then no smaller than best and leaves the minimum
            // right.
            for (int32_t y = -1; y < h && differ < best; ++y) {
                for (int32_t x = -1; x < w; ++x) differ += at(a, x, y) != at(b, x + dx, y + dy);
            }
            best = std::min(best, differ);
        }
    }
    return best;
}

std::vector<GlyphInk> latinGlyphInks(const GlyphRenderer &renderer) {
    std::vector<GlyphInk> inks;
    for (char32_t c = 0xFF21; c <= 0xFF5A; ++c) {
        // Skips the six marks between Ｚ (FF3A) and ａ (FF41), leaving the 26 capitals and 26 small
        // letters.
        if (c > 0xFF3A && c < 0xFF41) continue;
        for (char32_t drawn : {c, asciiTwin(c)}) {
            GlyphInk ink = glyphInk(renderer, drawn);
            if (ink.count > 0) inks.push_back(std::move(ink));
        }
    }
    return inks;
}

bool drawnAsLatin(const GlyphRenderer &renderer, char32_t character,
                  const std::vector<GlyphInk> &latinInks) {
    if (!isGreekOrCyrillic(character)) return false;
    const GlyphInk ink = glyphInk(renderer, character);
    for (const GlyphInk &latin : latinInks) {
        const int32_t differ = inkDifference(ink, latin);
        // With 320 and 336 ink pixels, up to 20 may differ (20 x 16 = 320). INT32_MAX must be
        // ruled out first, because multiplying it would overflow.
        if (differ != INT32_MAX && differ * 16 <= std::min(ink.count, latin.count)) return true;
    }
    return false;
}

// The renderers must be in the order of the fonts, as one index serves both. That index is stored
// in a byte of each job, which limits the list to 256 fonts.
std::vector<SampleJob> sampleJobs(const std::vector<FontSource> &fonts,
                                  const std::vector<GlyphRenderer> &renderers,
                                  const std::vector<CodeEntry> &codes) {
    /* The Greek and Cyrillic letters each family draws as Latin ones, found in its fixed-width
     * face: the proportional face draws them in the same design, only respaced, which moves
     * the outline by a fraction of a pixel and changes more edge pixels than the test allows. */
    std::vector<std::vector<char32_t>> latinLike(fonts.size());
    for (size_t f = 0; f < fonts.size(); ++f) {
        // Faces skipped here keep an empty list in latinLike, so the positions still match those
        // in fonts.
        if (fonts[f].style == Style::Ascii || fonts[f].proportional) continue;
        const auto latinInks = latinGlyphInks(renderers[f]);
        for (const CodeEntry &c : codes) {
            if (drawnAsLatin(renderers[f], c.character, latinInks)) {
                latinLike[f].push_back(c.character);
            }
        }
    }
    auto looksLatin = [&](size_t f, char32_t character) {
        // A proportional face has no list of its own, so the question passes to a fixed-width
        // face: IPAPGothic is answered from the letters found in IPAGothic.
        size_t judge = f;
        for (size_t g = 0; g < fonts.size(); ++g) {
            if (!fonts[g].proportional && fonts[g].style == fonts[f].style) {
                judge = g;
                break;
            }
        }
        if (fonts[judge].proportional) return false; /* a family without its fixed-width face */
        const auto &found = latinLike[judge];
        return std::find(found.begin(), found.end(), character) != found.end();
    };
    std::vector<SampleJob> jobs;
    for (size_t f = 0; f < fonts.size(); ++f) {
        const auto font = static_cast<uint8_t>(f);
        const bool japanese = fonts[f].style != Style::Ascii;
        for (const CodeEntry &c : codes) {
            if (fonts[f].added && !drawnByAddedFaces(c.sjis)) continue;
            /* The proportional faces draw the kanji as their fixed-width twins do. A Greek or
             * Cyrillic letter the family draws as one of its Latin letters gives no sample: a
             * card's letter of that shape is the Latin one. */
            const bool own = (!fonts[f].proportional || c.sjis < 0x889F) &&
                             !(japanese && looksLatin(f, c.character));
            if (japanese && own && renderers[f].has(c.character)) {
                const auto style = static_cast<uint8_t>(fonts[f].style);
                jobs.push_back({c.sjis, c.character, font, style, 0});
                // A turning character gives two jobs under the same code, upright and turned,
                // since a card may print it either way.
                if (turnsInVerticalText(c.character)) {
                    jobs.push_back({c.sjis, c.character, font, style, 1});
                }
            }
            /* The ASCII glyph printed for a full-width letter, digit or mark: the proportional
             * faces' under the ASCII family; the fixed-width faces' half-width glyphs, narrower
             * and some of another shape (IPAGothic's l has a foot), under a family of their own. */
            const char32_t twin = asciiTwin(c.character);
            // Does not depend on own. From a fixed-width Gothic face, Ａ gives FF21 under Gothic
            // and its ASCII glyph 0041 under HalfGothic; a proportional Latin face gives only
            // 0041, under Ascii. The job keeps the full-width code in each case.
            if (twin != 0 && renderers[f].has(twin) && (japanese || fonts[f].proportional)) {
                const Style style = fonts[f].proportional             ? Style::Ascii
                                    : fonts[f].style == Style::Mincho ? Style::HalfMincho
                                                                      : Style::HalfGothic;
                jobs.push_back({c.sjis, twin, font, static_cast<uint8_t>(style), 0});
            }
        }
    }
    return jobs;
}

bool computeFeatures(const std::vector<FontSource> &fonts, const std::vector<SampleJob> &jobs,
                     const std::vector<RenderSetting> &settings, int32_t workers,
                     std::vector<SampleFeature> *out, FeatureKind kind) {
    workers = std::max(1, std::min<int32_t>(workers, 64));
    struct Worker {
        pid_t pid = -1;
        int fd = -1;
        std::vector<uint8_t> bytes;
    };
    std::vector<Worker> running(static_cast<size_t>(workers));
    // Each child inherits a copy of the stdio buffers, so pending output is flushed first and
    // cannot appear twice.
    std::fflush(nullptr);
    bool ok = true;
    for (int32_t w = 0; w < workers; ++w) {
        // The shares are contiguous and leave no gap: 10 jobs for 3 workers split into 0 to 3, 3
        // to 6 and 6 to 10, the end excluded. With fewer jobs than workers some shares are empty.
        const size_t first = jobs.size() * w / workers, last = jobs.size() * (w + 1) / workers;
        int fds[2];
        if (pipe(fds) != 0) {
            ok = false;
            break;
        }
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const int status = runWorker(fds[1], fonts, jobs, first, last, settings, kind);
            close(fds[1]);
            // Ends the child without running the exit handlers and static destructors it inherited
            // from the parent.
            _exit(status);
        }
        // The parent must drop its write end at once. Otherwise the read below would never report
        // the end of the data, and workers forked later would inherit the open end too.
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            // Workers already started are still read and waited for below; only the result becomes
            // false.
            ok = false;
            break;
        }
        running[w].pid = pid;
        running[w].fd = fds[0];
    }
    /* Reads every pipe as it fills, so that no worker waits on another. */
    for (;;) {
        std::vector<pollfd> polls;
        std::vector<Worker *> owners;
        for (Worker &w : running) {
            if (w.fd >= 0) {
                polls.push_back({w.fd, POLLIN, 0});
                owners.push_back(&w);
            }
        }
        if (polls.empty()) break;
        if (poll(polls.data(), polls.size(), -1) < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        for (size_t i = 0; i < polls.size(); ++i) {
            // Any event counts, not just POLLIN: a closed pipe may report only a hang-up, and the
            // read must then run to find the end.
            if (polls[i].revents == 0) continue;
            uint8_t buffer[1 << 16];
            const ssize_t n = read(polls[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                owners[i]->bytes.insert(owners[i]->bytes.end(), buffer, buffer + n);
            } else if (n == 0 || errno != EINTR) {
                close(owners[i]->fd);
                owners[i]->fd = -1;
            }
        }
    }
    out->clear();
    for (Worker &w : running) {
        // Still open only when poll failed. Closing it before the wait keeps a worker with a full
        // pipe from blocking for ever, and this process with it.
        if (w.fd >= 0) close(w.fd);
        if (w.pid < 0) continue;
        int status = 0;
        while (waitpid(w.pid, &status, 0) < 0 && errno == EINTR) {
        }
        // A worker that was killed, returned a failure status or left a partial record adds
        // nothing. The others' records are still gathered, so out may hold an incomplete set when
        // the result is false.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
            w.bytes.size() % sizeof(SampleFeature) != 0) {
            std::fprintf(stderr, "vq3-dicgen: a feature worker failed (status %d)\n", status);
            ok = false;
            continue;
        }
        const size_t n = w.bytes.size() / sizeof(SampleFeature);
        // Workers are taken in the order they were started, not the order they finished, which
        // keeps the records in job order.
        const size_t at = out->size();
        out->resize(at + n);
        std::memcpy(out->data() + at, w.bytes.data(), w.bytes.size());
    }
    return ok;
}

}  // namespace dicgen
