/*
 * foreign_builds.h: the stages of the Chinese (_CHN) and Korean (_KSC) engine builds that the
 * front end calls, by their exported names.
 *
 * Each mirrors the stage of the Japanese and Latin engine with the same name without suffix;
 * Get_layoutfld_recog of both builds takes the working pyramid, whose first page is the
 * text-only page, and PostCorrect of both takes the field list alone. The exports come from
 * the builds' chief headers (libeNomenLibCHN1, libeNomenLibKSC1).
 */
#ifndef OCRFRONT_FOREIGN_BUILDS_H
#define OCRFRONT_FOREIGN_BUILDS_H

#include <stdint.h>

#include "enomen.h"
#include "enomen_chn.h"
#include "enomen_ksc.h"

#endif
