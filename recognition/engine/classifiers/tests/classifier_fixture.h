// The classifier tests' fixture: the dictionaries released, the classifier's state and the
// double reset before and after each test; small 1-bit pages drawn from ASCII art.
#ifndef ENOMEN_CLASSIFIER_FIXTURE_H
#define ENOMEN_CLASSIFIER_FIXTURE_H

#include <gtest/gtest.h>

#include "bit_images.h"
#include "classifier_double.h"
#include "engine_state.h"
#include "page_composer.h"
#include "template_dics.h"

class ClassifierTest : public ::testing::Test {
protected:
    void SetUp() override { resetAll(); }
    void TearDown() override { resetAll(); }
    static void resetAll() {
        eng::releaseTemplateDics();
        eng::clearClassifierState();
        clsdouble::reset();
    }
};

#endif
