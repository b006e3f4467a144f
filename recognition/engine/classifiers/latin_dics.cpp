/*
 * latin_dics.cpp: loading and releasing the Latin classifier.
 *
 *   Entries        initEngClassifier, freeEngClassifier
 *   Dictionary     eng::loadEngTemplateDic
 *   Learned files  eng::loadEngLearnDics (system files, then the user's)
 *   Work buffers   eng::allocEngClassifierWork, eng::buildLatinShapeFlags, latinShapeFlags,
 *                  getLatinShapeFlags
 *
 * Files are little-endian without padding. Every count is checked against what the file can
 * still hold before anything is allocated for it, and every failure releases what was loaded,
 * so a failed start leaves nothing of the classifier behind.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "box_feature_cache.h"
#include "char_features.h"
#include "code_vocabulary.h"
#include "classifier_dic_reader.h"
#include "engine_state.h"
#include "latin_classifier.h"
#include "classifiers/classifiers_stage.h"
#include "enomen_classify.h"
#include "base/char_records_stage.h"

uint16_t *latinShapeFlags = nullptr;

namespace eng {

LatinClassifier latin;

namespace {

float *newVector(int32_t dims) {
    return static_cast<float *>(
        CALLOC(static_cast<unsigned long>(std::max(dims, 1)), sizeof(float)));
}

void releaseTemplates(LatinTemplate *&table, int32_t &count) {
    if (table == nullptr) return;
    for (int32_t i = 0; i < count; ++i) FREE(table[i].vec, 0);
    FREE(table, 0);
    table = nullptr;
    count = 0;
}

void releaseLearned() {
    releaseTemplates(latin.learned, latin.learnedCount);
    latin.learnedCount = 0;
    latin.userStart = 0;
    latin.learnedPresent = false;
    latin.userLoaded = false;
}

void releaseModel() {
    latinBoxFeatures().clear();
    if (latin.projection != nullptr) {
        for (int32_t i = 0; i < latin.dims; ++i) FREE(latin.projection[i], 0);
        FREE(latin.projection, 0);
        latin.projection = nullptr;
    }
    FREE(latin.interleaved, 0);
    latin.interleaved = nullptr;
    releaseTemplates(latin.classes, latin.classCount);
    latin.dims = latin.start = latin.length = 0;
}

void releaseWork() {
    FREE(latin.grid, 0);
    FREE(latin.work, 0);
    FREE(latin.feature, 0);
    FREE(latin.projected, 0);
    FREE(latinShapeFlags, 0);
    latin.grid = nullptr;
    latin.work = nullptr;
    latin.feature = nullptr;
    latin.projected = nullptr;
    latinShapeFlags = nullptr;
}

/* Reads the fields of a class record after its code (file order) and its vector. */
bool readClass(DicReader &in, LatinTemplate &t, int32_t dims) {
    return in.get(t.code) && in.get(t.kind) && in.get(t.attribute) && in.get(t.reserved) &&
           in.get(t.parameter1) && in.get(t.parameter2) && in.get(t.norm) &&
           in.read(t.vec, static_cast<size_t>(dims) * sizeof(float));
}

/* Loads one learned file; type 'S' a system file, 'U' the user's. */
int loadLatinLearnedFile(const char *path, char type) {
    if (type == 'U') {
        latin.userPath = path;
        latin.userStart = latin.learnedCount;
    }
    const int32_t recordSize = kLatinLearnedHead + 4 * latin.dims;
    int32_t fileSize = 0, count = 0;
    if (getFileRecordCount(path, recordSize, &fileSize, &count) != ENG_OK) return ENG_OK;

    const int32_t first = latin.learnedCount;
    auto *grown = static_cast<LatinTemplate *>(
        REALLOC(latin.learned,
                static_cast<unsigned long>(std::max(first + count, 1)) * sizeof(LatinTemplate)));
    if (grown == nullptr) return ENG_ERR_MEMORY;
    latin.learned = grown;
    std::memset(grown + first, 0, static_cast<size_t>(count) * sizeof(LatinTemplate));
    for (int32_t i = 0; i < count; ++i) {
        latin.learnedCount = first + i + 1;
        if ((grown[first + i].vec = newVector(latin.dims)) == nullptr) {
            releaseLearned();
            return ENG_ERR_MEMORY;
        }
    }
    if (type == 'S') latin.userStart = latin.learnedCount;

    DicReader in(path);
    if (!in.opened()) {
        releaseLearned();
        return ENG_ERR_OPEN;
    }
    for (int32_t i = 0; i < count; ++i) {
        LatinTemplate &t = grown[first + i];
        const bool ok = in.get(t.flags) && in.get(t.code) && in.get(t.kind) &&
                        in.get(t.attribute) && in.get(t.reserved) && in.get(t.norm) &&
                        in.get(t.parameter1) && in.get(t.parameter2) &&
                        in.read(t.vec, static_cast<size_t>(latin.dims) * sizeof(float));
        if (!ok) {
            releaseLearned();
            return ENG_ERR_READ;
        }
    }
    latin.learnedPresent = true;
    if (type == 'U') latin.userLoaded = true;
    return ENG_OK;
}

/* Sets bit on each code of the list. */
void mark(uint16_t *flags, uint16_t bit, std::initializer_list<uint16_t> codes) {
    for (uint16_t code : codes) flags[code - LATIN_SHAPE_FIRST] |= bit;
}

/* Sets bit on each full-width small letter of the ASCII text. */
void markLetters(uint16_t *flags, uint16_t bit, const char *letters) {
    for (const char *p = letters; *p != '\0'; ++p) {
        const uint16_t code = *p >= 'a' ? 0x8281 + (*p - 'a') : 0x8260 + (*p - 'A');
        flags[code - LATIN_SHAPE_FIRST] |= bit;
    }
}

void markRange(uint16_t *flags, uint16_t bit, uint16_t first, uint16_t last) {
    for (uint16_t code = first; code <= last; ++code) flags[code - LATIN_SHAPE_FIRST] |= bit;
}

/* Full-width codes of the marks. */
constexpr uint16_t kComma = 0x8143, kPeriod = 0x8144, kMiddleDot = 0x8145, kColon = 0x8146,
                   kSemicolon = 0x8147, kQuestion = 0x8148, kExclamation = 0x8149;
constexpr uint16_t kLeftSingle = 0x8165, kRightSingle = 0x8166, kLeftDouble = 0x8167,
                   kRightDouble = 0x8168;
constexpr uint16_t kOne = 0x8250, kCapitalI = 0x8268, kCapitalJ = 0x8269;

}  // namespace

void buildLatinShapeFlags(uint16_t *flags) {
    std::memset(flags, 0, LATIN_SHAPE_COUNT * sizeof(uint16_t));
    markLetters(flags, LATIN_SHAPE_TALL, "bdfhkl");
    markRange(flags, LATIN_SHAPE_TALL, 0x8250, 0x8258);
    markRange(flags, LATIN_SHAPE_TALL, 0x8260, 0x8279);
    markLetters(flags, LATIN_SHAPE_XHEIGHT, "acegmnopqrsuvwxyz");
    markLetters(flags, LATIN_SHAPE_BASE, "abcdehiklmnorstuvwxz");
    markRange(flags, LATIN_SHAPE_BASE, 0x8250, 0x8258);
    markRange(flags, LATIN_SHAPE_BASE, 0x8260, 0x8279);
    markLetters(flags, LATIN_SHAPE_DESCENDER, "gjpqy");
    markLetters(flags, LATIN_SHAPE_ROUND_SMALL, "cmopsuvwxyz");
    markLetters(flags, LATIN_SHAPE_ROUND_CAP, "COPSUVWXYZ");
    mark(flags, LATIN_SHAPE_LOW_MARK, {kComma, kPeriod, kMiddleDot, kLeftSingle, kRightSingle});
    mark(flags, LATIN_SHAPE_NARROW,
         {kComma, kPeriod, kMiddleDot, kColon, kSemicolon, kLeftSingle, kRightSingle, kLeftDouble,
          kRightDouble, kOne, kCapitalI});
    markLetters(flags, LATIN_SHAPE_NARROW, "ijlrt");
    markLetters(flags, LATIN_SHAPE_WIDE, "mw");
    markRange(flags, LATIN_SHAPE_WIDE, 0x8260, 0x8279);
    flags[kCapitalI - LATIN_SHAPE_FIRST] &= static_cast<uint16_t>(~LATIN_SHAPE_WIDE);
    flags[kCapitalJ - LATIN_SHAPE_FIRST] &= static_cast<uint16_t>(~LATIN_SHAPE_WIDE);
    markLetters(flags, LATIN_SHAPE_SMALL_BODY, "acemnorsuvwxz");
    mark(flags, LATIN_SHAPE_STROKE,
         {kOne, kCapitalI, kExclamation, 0x8169, 0x816A, 0x816D, 0x816E});
    markLetters(flags, LATIN_SHAPE_STROKE, "lij");
    mark(flags, LATIN_SHAPE_SYMBOL,
         {kQuestion, kExclamation, kLeftSingle, kRightSingle, kLeftDouble, kRightDouble, 0x818E,
          0x818F, 0x8190, 0x8192, 0x8193, 0x8195, 0x8197, 0x8198, 0x819B, 0x819C});
    markRange(flags, LATIN_SHAPE_SYMBOL, 0x8169, 0x817A);
}

/*
 * loadEngTemplateDic
 *   in:  path, "quorv10english.lin"
 *   Return: 1; -121 not opened; -123 short; -128 D, S or L above 457 or S + L above 457;
 *           -111 no memory. On failure everything of the classifier is released.
 * Notes:
 *   1. A class whose stored norm is 0 gets the norm of its vector.
 */
int loadEngTemplateDic(const std::string &path) {
    releaseModel();
    DicReader in(path);
    if (!in.opened()) {
        freeEngClassifier();
        return ENG_ERR_OPEN;
    }
    auto fail = [](int status) {
        freeEngClassifier();
        return status;
    };
    int16_t d = 0, s = 0, l = 0;
    if (!in.get(latin.h0) || !in.get(latin.h1) || !in.get(d) || !in.get(s) || !in.get(l)) {
        return fail(ENG_ERR_READ);
    }
    const auto D = static_cast<uint16_t>(d), S = static_cast<uint16_t>(s),
               L = static_cast<uint16_t>(l);
    // Each bound alone, and their sum: the projection reads feature values S .. S + L - 1.
    if (D > kLatinMaxDimension || S > kLatinMaxDimension || L > kLatinMaxDimension ||
        S + L > kLatinMaxDimension) {
        return fail(ENG_ERR_DIC_CONTENT);
    }
    if (!in.holds(static_cast<int64_t>(D) * L, 4)) return fail(ENG_ERR_READ);
    latin.projection =
        static_cast<float **>(CALLOC(std::max<unsigned long>(D, 1), sizeof(float *)));
    if (latin.projection == nullptr) return fail(ENG_ERR_MEMORY);
    latin.dims = D;
    latin.start = S;
    latin.length = L;
    for (int32_t i = 0; i < D; ++i) {
        if ((latin.projection[i] = newVector(L)) == nullptr) return fail(ENG_ERR_MEMORY);
        if (!in.read(latin.projection[i], static_cast<size_t>(L) * sizeof(float))) {
            return fail(ENG_ERR_READ);
        }
    }
    latin.interleaved = newVector(static_cast<int32_t>(interleavedRowsSize(D, L)));
    if (latin.interleaved == nullptr) return fail(ENG_ERR_MEMORY);
    interleaveRows(latin.projection, D, L, latin.interleaved);
    int32_t n = 0;
    if (!in.get(n)) return fail(ENG_ERR_READ);
    if (!in.holds(n, kLatinClassHead + 4 * static_cast<int64_t>(D))) return fail(ENG_ERR_READ);
    latin.classes = static_cast<LatinTemplate *>(
        CALLOC(static_cast<unsigned long>(std::max(n, 1)), sizeof(LatinTemplate)));
    if (latin.classes == nullptr) return fail(ENG_ERR_MEMORY);
    for (int32_t i = 0; i < n; ++i) {
        latin.classCount = i + 1;
        if ((latin.classes[i].vec = newVector(D)) == nullptr) return fail(ENG_ERR_MEMORY);
    }
    latin.classCount = n;
    if (!in.get(latin.A) || !in.get(latin.B)) return fail(ENG_ERR_READ);
    for (int32_t i = 0; i < n; ++i) {
        LatinTemplate &t = latin.classes[i];
        if (!readClass(in, t, D)) return fail(ENG_ERR_READ);
        if (t.norm == 0.0f) {
            float sum = 0;
            for (int32_t k = 0; k < D; ++k) sum += t.vec[k] * t.vec[k];
            t.norm = std::sqrt(sum);
        }
    }
    if (!in.get(latin.E) || !in.get(latin.C)) return fail(ENG_ERR_READ);
    makePowerTables(latin.h0, latin.h1, latin.t0, latin.t1);
    return ENG_OK;
}

/*
 * loadEngLearnDics
 *   in:  systemPaths, count system learned files loaded in order; userPath, the user's file
 *        (null: none)
 *   Return: 1; the first failing file's -111, -121 or -123, with the whole classifier released
 * Notes:
 *   1. A missing file, or one whose size is not a whole number of records (24 + 4 x D bytes),
 *      loads nothing and is no failure; the user file's path is kept all the same.
 */
int loadEngLearnDics(const char *const *systemPaths, int count, const char *userPath) {
    for (int i = 0; i < count && systemPaths != nullptr; ++i) {
        if (systemPaths[i] == nullptr) continue;
        const int status = loadLatinLearnedFile(systemPaths[i], 'S');
        if (status <= 0) {
            freeEngClassifier();
            return status;
        }
    }
    if (userPath == nullptr) return ENG_OK;
    const int status = loadLatinLearnedFile(userPath, 'U');
    if (status <= 0) freeEngClassifier();
    return status;
}

/*
 * allocEngClassifierWork
 *   Return: 1; -110 no memory (the work buffers released)
 */
int allocEngClassifierWork() {
    releaseWork();
    latin.grid = static_cast<int32_t *>(CALLOC(kGridRoom, sizeof(int32_t)));
    latin.work = static_cast<CharWork *>(CALLOC(1, sizeof(CharWork)));
    latin.feature = static_cast<uint8_t *>(CALLOC(kLatinMaxDimension, 1));
    latin.projected = static_cast<float *>(CALLOC(kLatinMaxDimension, sizeof(float)));
    latinShapeFlags = static_cast<uint16_t *>(CALLOC(LATIN_SHAPE_COUNT, sizeof(uint16_t)));
    if (latin.grid == nullptr || latin.work == nullptr || latin.feature == nullptr ||
        latin.projected == nullptr || latinShapeFlags == nullptr) {
        releaseWork();
        return ENG_ERR_DIC_MEMORY;
    }
    latin.work->dirFeature = latin.feature;
    latin.work->dictVector = latin.projected;
    buildLatinShapeFlags(latinShapeFlags);
    return ENG_OK;
}

}  // namespace eng

/*
 * initEngClassifier
 *   in:  dictionary, "quorv10english.lin"; systemLearned, systemLearnedCount, the system learned
 *        files; userLearned, the user's ("quorv10englishlrn.lin", missing is no failure);
 *        sequenceFile, "transTbl.lin" for the code tables when they are not built yet
 *   Return: 1; the status of the first failing step (-121, -123, -128, -111, -110, or the
 *           code tables' build), with everything of the classifier released
 * Notes:
 *   1. A failure of the learned files ends the start too (they release the classifier).
 *   2. The line tangent table is filled last.
 */
int initEngClassifier(const char *dictionary, const char *const *systemLearned,
                      int systemLearnedCount, const char *userLearned, const char *sequenceFile) {
    return eng::startEngClassifier(dictionary, systemLearned, systemLearnedCount, userLearned,
                                   sequenceFile, true);
}

namespace eng {

int startEngClassifier(const char *dictionary, const char *const *systemLearned,
                       int systemLearnedCount, const char *userLearned, const char *sequenceFile,
                       bool fillTangents) {
    freeEngClassifier();
    if (dictionary == nullptr) return ENG_ERR_OPEN;
    int status = eng::loadEngTemplateDic(dictionary);
    if (status <= 0) return status;
    status = eng::loadEngLearnDics(systemLearned, systemLearnedCount, userLearned);
    if (status <= 0) return status;
    if (isCodeTableLoaded() == 0) {
        status = sequenceFile == nullptr
                     ? ENG_ERR_OPEN
                     : eng::buildCodePropertyTable(sequenceFile, nullptr, 0, nullptr, 0, 2);
        latin.ownsCodeTables = true;
        if (status != ENG_OK) {
            freeEngClassifier();
            return status;
        }
    }
    status = eng::allocEngClassifierWork();
    if (status <= 0) {
        freeEngClassifier();
        return status;
    }
    if (fillTangents) initLineTanTable();
    return ENG_OK;
}

}  // namespace eng

/*
 * freeEngClassifier: releases the projection, the classes, the learned templates, the work
 * buffers and the code tables when this classifier built them; counts and flags back to 0.
 * Safe to call twice.
 * Notes:
 *   1. Code tables the main classifier built stay: they are its to release.
 */
void freeEngClassifier(void) {
    using eng::latin;
    eng::releaseModel();
    eng::releaseLearned();
    eng::releaseWork();
    latin.userPath.clear();
    if (latin.ownsCodeTables) eng::freeCodeTables(); /* also what a failed build left */
    latin.ownsCodeTables = false;
    latin.h0 = latin.h1 = 0;
    latin.A = latin.B = latin.C = latin.E = 0;
}

uint16_t getLatinShapeFlags(uint16_t code) {
    if (latinShapeFlags == nullptr || code < LATIN_SHAPE_FIRST ||
        code >= LATIN_SHAPE_FIRST + LATIN_SHAPE_COUNT) {
        return 0;
    }
    return latinShapeFlags[code - LATIN_SHAPE_FIRST];
}
