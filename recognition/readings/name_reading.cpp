/*
 * name_reading.cpp: whole-name readings and the kana-name fallback.
 *
 *   lookupNameReading, kanaNameToHiragana
 *
 * A name is looked up as one word of a reading dictionary with the family's reader; a name no
 * record holds may still be read when it is kana with at most one of the kanji that end kana
 * names. The reader writes a record's reading whole; it is copied into the caller's buffer as
 * far as it fits, by whole characters.
 */
#include "ruby_internal.h"

namespace wqruby {

int kanaNameToHiragana(const char *text, char *out) {
    // The family's fallback turns katakana ァ to ン into hiragana and leaves ヴ as it is.
    return wqdic::kanaNameReading(text, out);
}

int lookupNameReading(const wqdic::DicFile &dic, int kind, const char *text, char *out,
                      size_t outSize) {
    ReadingText reading(out, outSize);
    RubyContext &c = context();
    if (c.buffer == nullptr || text == nullptr) return 0;
    char whole[wqdic::kReadingOutSize];
    const int status = wqdic::readNameReading(c.reader, dic, kind == 0 ? 0 : 1, text, whole);
    if (status == wqdic::DIC_DONE) reading.putText(whole);
    return status;
}

}  // namespace wqruby
