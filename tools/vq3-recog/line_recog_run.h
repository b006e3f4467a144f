/*
 * line_recog_run.h: a 1-bit image recognised as one text line, as vq3-recog line does it, and
 * the line's result printed as text (shared with the tests that recognise rendered lines).
 *
 *   vq3recog::recogniseImageAsLine, vq3recog::resultText
 *
 * The field takes the mode record of fmodeInit with the writing direction set. A horizontal
 * line is cut as vq3-recog cut cuts it (line_cut_run.h); a vertical line is sized from the
 * image's width and cut as a vertical field's line (boxImageAsLine). The field's lines are
 * then recognised (recognizeFieldLines). The engine must have been started.
 */
#ifndef VQ3_RECOG_LINE_RECOG_RUN_H
#define VQ3_RECOG_LINE_RECOG_RUN_H

#include <cstdio>
#include <string>

#include "enomen.h"
#include "line_cut_run.h"
#include "platform/text.h"
#include "segmentation/segmentation_stage.h"

namespace vq3recog {

/* The field of one line made from the image's components, cut (horizontal) and recognised: 1,
 * or the failing status. *fld receives a list holding the field (its one line is
 * (*fld)->Np->Lp->Np; freeFldList), also on failure. */
inline int recogniseImageAsLine(CPict *page, bool vertical, FLD **fld) {
    fmode mode;
    fmodeInit(&mode);
    mode.letterDir = vertical ? 1 : 0;
    const int status =
        vertical ? boxImageAsLine(page, &mode, fld) : cutImageAsLine(page, fld, &mode);
    if (status != 1) return status;
    return recognizeFieldLines(page, (*fld)->Np, vertical ? 2 : 1);
}

/* The line's result chain as UTF-8 text, a character at a time; a code that is no Shift_JIS
 * character is written as "<0xCODE>". */
inline std::string resultText(const LINE_FLD *line) {
    std::string out;
    if (line == nullptr || line->Rrp == nullptr) return out;
    for (const RECG *r = line->Rrp->Np; r != line->Rrp; r = r->Np) {
        const uint8_t bytes[2] = {static_cast<uint8_t>(r->code[0] >> 8),
                                  static_cast<uint8_t>(r->code[0] & 0xFF)};
        const auto text = platform::text::decode(bytes, 2, platform::text::CodePage::ShiftJis);
        if (text && !text->empty()) {
            out += *text;
        } else {
            char hex[16];
            std::snprintf(hex, sizeof hex, "<0x%04X>", r->code[0]);
            out += hex;
        }
    }
    return out;
}

}  // namespace vq3recog

#endif
