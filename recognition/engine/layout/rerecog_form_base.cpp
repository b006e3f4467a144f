/*
 * rerecog_form_base.cpp: the base build's form of the re-recognition passes. A source of its
 * own so that a foreign build leaves it out and defines rerecogForm with its own.
 */
#include "layout/rerecog_form.h"

const eng::RerecogForm &eng::rerecogForm() {
    return kBaseRerecogForm;
}
