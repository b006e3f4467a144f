/*
 * noise_lines.cpp: lines that carry printing notes or registration numbers.
 *
 *   matchKeywordWordsStep
 *
 * A line that begins or ends with a note such as 再生紙使用 or ＩＳＯ９００１ is set aside as
 * noise (kind '8') so that the later steps and the field selection leave it out; a permit or
 * registration word alone on its line sets aside the line after it, the number.
 */
#include "correction.h"
#include "enomen_kinds.h"
#include "correction/line_correction_stage.h"
#include "line_steps.h"
#include "correction/correction_stage.h"

namespace eng {

const uint16_t noiseLineWordsShort[6][6] = {
    {0x8DC4, 0x90B6, 0x8E86, 0x8CC3, 0x8E86, 0x97A6},  // 再生紙古紙率
    {0x8DC4, 0x90B6, 0x8E86, 0x8E67, 0x9770},          // 再生紙使用
    {0x8DC4, 0x90B6, 0x8E86},                          // 再生紙
    {0x8B96, 0x89C2, 0x94D4, 0x8D86},                  // 許可番号
    {0x936F, 0x985E, 0x94D4, 0x8D86},                  // 登録番号
    {0x9446, 0x92E8, 0x94D4, 0x8D86},                  // 認定番号
};

const uint16_t noiseLineWordsLong[5][14] = {
    {0x8271, 0x8285, 0x8283, 0x8299, 0x8283, 0x828C, 0x8285, 0x8284, 0x826F, 0x8281, 0x8290, 0x8285,
     0x8292},  // ＲｅｃｙｃｌｅｄＰａｐｅｒ
    {0x838A, 0x8354, 0x8343, 0x834E, 0x838B, 0x8379, 0x815B, 0x8370, 0x815B},  // リサイクルペーパー
    {0x8268, 0x8272, 0x826E, 0x8258, 0x824F, 0x824F, 0x8250},          // ＩＳＯ９００１
    {0x8268, 0x8272, 0x826E, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＩＳＯ１４００１
    {0x8269, 0x8268, 0x8272, 0x8270, 0x8250, 0x8253, 0x824F, 0x824F, 0x8250},  // ＪＩＳＱ１４００１
};

}  // namespace eng

using namespace eng;

int matchKeywordWordsStep(FLD *list) {
    Cursor c;
    if (!firstTextChar(list, &c)) return 0;
    for (;;) {
        if (kindByte(c.recg) == KIND_UNDETERMINED) {
            int index = 0, covered = 0;
            int16_t dist = 0x7FFF;
            const uint16_t *word = nullptr;
            int wordLength = 0;
            if (findBestTableWord(list, c.recg, &noiseLineWordsShort[0][0], 6, 6, &index, &dist,
                                  &covered, 0) != 0) {
                word = noiseLineWordsShort[index];
                wordLength = 6;
            } else if (findBestTableWord(list, c.recg, &noiseLineWordsLong[0][0], 5, 14, &index,
                                         &dist, &covered, 0) != 0) {
                word = noiseLineWordsLong[index];
                wordLength = 14;
            }
            const bool begins = startsLine(c.recg, c.recgHead);
            const bool ends = covered > 0 && charOnLine(c.recg, c.recgHead, covered) == nullptr;
            if (word != nullptr && covered > 0 && (begins || ends)) {
                FLD *wordFld = c.fld;
                LINE_FLD *wordLine = c.line;
                Cursor w = c;
                applyWordAtPosition(list, &w.fld, &w.lineHead, &w.line, &w.recg, word, wordLength,
                                    KIND_DROP, dist, 1, 1);
                FLD *targetFld = wordFld;
                LINE_FLD *target = wordLine;
                if (begins && ends) {
                    // The word alone on its line: the number on the next line is the noise,
                    // unless that line lies before it in a horizontal field.
                    FLD *f = wordFld;
                    LINE_FLD *head = f->Lp, *l = wordLine;
                    if (stepToNextTextLine(list, &f, &head, &l) != 0 && l != nullptr &&
                        lastCharOf(l) != nullptr) {
                        const bool before =
                            l->box[2] < wordLine->box[0] || l->box[3] < wordLine->box[1];
                        if (wordFld->mode.letterDir != 0 || !before) {
                            targetFld = f;
                            target = l;
                        }
                    }
                }
                markUnassignedInLine(target, KIND_DROP, 1);
                cursorToLineEnd(&c, targetFld, target);
            }
        }
        if (c.next() == 0) return 1;
    }
}
