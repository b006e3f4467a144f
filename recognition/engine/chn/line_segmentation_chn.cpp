/*
 * line_segmentation_chn.cpp: the Chinese build's entries that cut one line into characters.
 *
 *   recognizeHorizontalLine_CHN, recognizeVerticalLine_CHN
 *
 * Both run the base stage sequences (cutLineIntoChars, cutVLineIntoChars), whose box readings
 * already go through this build's cache and classifier mode.
 */
#include "chn_field_driver.h"

#include "enomen.h"
#include "segmentation/segmentation_stage.h"

int recognizeHorizontalLine_CHN(LINE_FLD *line, const fmode *mode, CPict *page) {
    return cutLineIntoChars(line, mode, page);
}

int recognizeVerticalLine_CHN(LINE_FLD *line, const fmode *mode, CPict *page) {
    return cutVLineIntoChars(line, mode, page);
}
