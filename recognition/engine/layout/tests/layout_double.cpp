// Stand-ins of the stages not built yet, linked into the layout's tests in place of
// provisional.cpp (beside the frame's own double, stage_double.cpp).
#include "enomen.h"
#include "stage_services.h"

int getVirtualDpi(int16_t *dpi, CPict *) {
    if (dpi != nullptr) *dpi = -1;
    return 0;
}
