/*
 * correction_services.cpp: the record through which post-correction calls the other stages.
 *
 *   eng::correctionServices, eng::resetCorrectionServices
 */
#include "correction_services.h"

#include "stage_services.h"

namespace eng {

namespace {

constexpr CorrectionServices kEngineServices = {
    ::copyRecgCand,          ::clearRecgResult,         ::recogCharBox,
    ::recogCharBoxEng,       ::selectCharKindSet,       ::rerecognizeAroundRecg,
    ::rerecognizeLineRegion, ::rerecognizeLineAddCands, ::rerecognizeFieldLines,
};

CorrectionServices services = kEngineServices;

}  // namespace

CorrectionServices &correctionServices() {
    return services;
}

void resetCorrectionServices() {
    services = kEngineServices;
}

}  // namespace eng
