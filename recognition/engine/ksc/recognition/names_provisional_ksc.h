/*
 * names_provisional_ksc.h: the Korean name operations the post-correction calls, until the
 * Korean names and addresses land with their own declarations.
 *
 *   selectMainPersonName_KSC, normalizeSurnameHanja_KSC (provisional_ksc.cpp)
 *
 * PROVISIONAL: both bodies return 1 and change nothing.
 */
#ifndef ENOMEN_NAMES_PROVISIONAL_KSC_H
#define ENOMEN_NAMES_PROVISIONAL_KSC_H

#include "enomen.h"

namespace eng {

/* Keeps one of several labelled person names: 1 when one was kept or there was nothing to
 * choose, 0 when none could be chosen or the list is empty. */
int selectMainPersonName_KSC(FLD *list);
/* Rewrites a surname in hanja that KS X 1001 encodes twice, from its first character (length
 * 1 or 2): 1 for lengths 1 and 2, else 0. */
int normalizeSurnameHanja_KSC(RECG *recg, int length);

}  // namespace eng

#endif
