/*
 * provisional.cpp: the stand-ins of field selection for what is not built yet.
 *
 *   WQselectFldAll
 *
 * The field-selection pipeline (the passes that assign the lines to contact items) takes the
 * place of these bodies.
 */
#include "wqselect9.h"

/* For now nothing is assigned: the lists stay as the engine left them. */
int WQselectFldAll(FLD **fieldList, int mode) {
    (void)fieldList;
    (void)mode;
    return WQS_OK;
}
