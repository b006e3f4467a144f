/*
 * latin_classifier.h: the Latin classifier's model, files and work buffers as held in memory
 * (the exported side is in enomen_classify.h and classifiers_stage.h).
 *
 *   Templates     LatinTemplate, kLatinLearned, kLatinUnused, kLatinDeleted,
 *                 kLatinSequenceAttr
 *   State         LatinClassifier, latin
 *   Loading       loadEngTemplateDic, loadEngLearnDics, allocEngClassifierWork,
 *                 buildLatinShapeFlags
 *   Selection     LatinSlot, latinDistance, selectLatinCandidates
 *
 * The model projects the 457-value Latin feature, after two power tables, onto D vectors of L
 * values starting at feature value S; classes and learned templates are D-value means compared
 * by squared Euclidean distance. Everything lives from initEngClassifier to freeEngClassifier;
 * one recognition runs at a time.
 */
#ifndef ENOMEN_LATIN_CLASSIFIER_H
#define ENOMEN_LATIN_CLASSIFIER_H

#include <cstdint>
#include <string>

#include "enomen.h"
#include "base/char_records_stage.h"

namespace eng {

/* The largest D, S and L, and S + L: the Latin feature's size. */
constexpr int32_t kLatinMaxDimension = 457;
/* Bytes of a class record before its vector, and of a learned record. */
constexpr int32_t kLatinClassHead = 20;
constexpr int32_t kLatinLearnedHead = 24;

/* Flags of a learned template: made by learning, not to be used, deleted. */
constexpr uint32_t kLatinLearned = 0x8000;
constexpr uint32_t kLatinUnused = 0x4000;
constexpr uint32_t kLatinDeleted = 0x2000;
/* Attribute bit of a template whose code is a sequence code. */
constexpr uint8_t kLatinSequenceAttr = 0x20;

/* A class of the dictionary or a learned template. */
struct LatinTemplate {
    uint32_t flags;    /* 0 for classes */
    uint16_t code;     /* full-width Shift_JIS code, or a sequence code */
    uint8_t kind;      /* 0: takes no part in recognition */
    uint8_t attribute; /* kLatinSequenceAttr */
    uint32_t reserved;
    float norm;
    float parameter1, parameter2;
    float *vec; /* D values */
};

struct LatinClassifier {
    /* The dictionary. */
    float h0 = 0, h1 = 0;
    int32_t dims = 0;             /* D, the projected dimension */
    int32_t start = 0;            /* S */
    int32_t length = 0;           /* L */
    float **projection = nullptr; /* D rows of L values */
    float *interleaved = nullptr; /* the rows' copy for projectRows (interleaveRows) */
    float t0[256]{}, t1[256]{};
    float A = 0, B = 0, C = 0, E = 0;
    LatinTemplate *classes = nullptr;
    int32_t classCount = 0;
    /* The learned templates of every learned file, in loading order. */
    LatinTemplate *learned = nullptr;
    int32_t learnedCount = 0;
    int32_t userStart = 0; /* the first record of the user's file */
    std::string userPath;
    bool userLoaded = false;
    bool learnedPresent = false;
    /* Whether initEngClassifier built the code tables (then freeEngClassifier frees them). */
    bool ownsCodeTables = false;
    /* The work buffers. */
    int32_t *grid = nullptr;    /* 4096 values: the normalised pattern */
    CharWork *work = nullptr;   /* the box in recognition */
    uint8_t *feature = nullptr; /* 457 values */
    float *projected = nullptr; /* 457 values */
};

extern LatinClassifier latin;

/* Reads "quorv10english.lin": 1; -121, -123, -128, -111 (everything of the classifier
 * released on failure). */
int loadEngTemplateDic(const std::string &path);
/* Loads the system learned files, then the user's: 1, or the first failure (-111, -121, -123)
 * with the whole classifier released. */
int loadEngLearnDics(const char *const *systemPaths, int count, const char *userPath);
/* Allocates the work buffers and latinShapeFlags: 1; -110 (work buffers released). */
int allocEngClassifierWork();
/* Writes the 1887 shape words of the codes from 0x8140 (zeroed first). */
void buildLatinShapeFlags(uint16_t *flags);

/* One of the seven candidate slots of a recognition. */
struct LatinSlot {
    uint16_t code;
    uint32_t flags;
    uint8_t attribute;
    const LatinTemplate *templ;
    float dist;
    float scaled;
};

/* The squared distance of two vectors of n values, stopped once the sum reaches bound (0 when
 * bound is not above 0). */
float latinDistance(const float *p, const float *q, int32_t n, float bound);

/* The selection over the classes (allowed by kindTable, every code when null) and the usable
 * learned templates: slots sorted and scaled; returns the number of candidates (0 .. 7). */
int selectLatinCandidates(const float *projected, const uint8_t *kindTable, LatinSlot *slots);

}  // namespace eng

#endif
