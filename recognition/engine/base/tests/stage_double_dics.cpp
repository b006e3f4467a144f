// The stage double's classifier loaders (the main and the Latin classifier's), apart from
// stage_double.cpp so that the tests linking the real classifier folder (which holds the
// loaders) can use the rest of the double.
#include "stage_double.h"
#include "classifiers/classifiers_stage.h"

int loadTemplateDics(const char *red, const char *yellow, const char *green, const char *blue,
                     const char *purple, const char *deepblue, const char *redspl,
                     const char *yellowspl, const char *greenspl,
                     const char *const *systemTemplates, const char *const *systemLeaves,
                     int systemCount, const char *learned, const char *learnedLeaves,
                     const char *sequence, const char *folder, int level) {
    stagedouble::log("loadTemplateDics");
    auto &d = stagedouble::state();
    d.templatePaths = {red,    yellow,    green,    blue,    purple,        deepblue,
                       redspl, yellowspl, greenspl, learned, learnedLeaves, sequence};
    d.templateFolder = folder;
    if (systemTemplates != nullptr || systemLeaves != nullptr || systemCount != 0 || level != 3) {
        d.calls.emplace_back("unexpected loadTemplateDics arguments");
    }
    return d.templateResult;
}

int freeTemplateDics(void) {
    stagedouble::log("freeTemplateDics");
    return 1;
}

int initEngClassifier(const char *dictionary, const char *const *systemLearned,
                      int systemLearnedCount, const char *userLearned, const char *sequence) {
    stagedouble::log("initEngClassifier");
    auto &d = stagedouble::state();
    d.engPaths = {dictionary, userLearned, sequence};
    if (systemLearned != nullptr || systemLearnedCount != 0) {
        d.calls.emplace_back("unexpected initEngClassifier arguments");
    }
    return d.engResult;
}

void freeEngClassifier(void) {
    stagedouble::log("freeEngClassifier");
}
