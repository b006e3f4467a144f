/*
 * select_lookups.cpp: field selection's lookups in its open dictionaries.
 *
 *   lookupWords, lookupPostcodes, readNameReading, readReadingRecord
 */
#include "select_lookups.h"

#include "select_context.h"
#include "wqselect9.h"

namespace wqs {

// Init leaves every category off, so a caller has to switch on the categories it wants before this
// call.
int lookupWords(const char *query, WORD_MATCH *matches, int already) {
    SelectContext &c = context();
    if (!c.started) return WQS_ERR_OPEN;
    // The user and extra dictionaries are optional: start-up succeeds without them, and null
    // stands for one that did not open. "words.dic" needs no such test, since started is set only
    // after it opened.
    const wqdic::WordDictionaries dics{c.userOpen ? &c.user : nullptr,
                                       c.extraOpen ? &c.extra : nullptr, &c.words};
    return wqdic::lookupWords(c.reader, dics, query, matches, already);
}

int lookupPostcodes(int32_t key, char *out) {
    SelectContext &c = context();
    if (!c.started) return WQS_ERR_OPEN;
    return wqdic::lookupPostcodes(c.reader, c.zip, key, out);
}

// A true started does not mean "ruby_user.dic" opened; rubyUserOpen tells that.
int readNameReading(const wqdic::DicFile &file, int kind, const char *query, char *out) {
    SelectContext &c = context();
    if (!c.started) return WQS_ERR_OPEN;
    return wqdic::readNameReading(c.reader, file, kind, query, out);
}

// Shares c.reader and its one buffer with the other lookups, so calls must not overlap.
int readReadingRecord(int mode, const wqdic::DicFile &file, int n, const char *query, char *out) {
    SelectContext &c = context();
    if (!c.started) return WQS_ERR_OPEN;
    return wqdic::readReadingRecord(c.reader, mode, file, n, query, out);
}

}  // namespace wqs
