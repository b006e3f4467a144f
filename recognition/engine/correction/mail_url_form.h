/*
 * mail_url_form.h: what the mail and web address steps read of a build: their word tables,
 * codes and the few rules a build adds or leaves out (recognition/engine/correction).
 *
 *   MailUrlForm, baseMailUrlForm, markLabelledMailUrlsAs, markUnlabelledMailsAs
 *
 * markLabelledMailUrls and markUnlabelledMails are these bodies with the base form
 * (mail_urls_base.cpp); a foreign build calls them with its own form (codes of its code page,
 * its label rows and domain endings), so the walk, the matching and the marking stay one code.
 */
#ifndef ENOMEN_MAIL_URL_FORM_H
#define ENOMEN_MAIL_URL_FORM_H

#include <stdint.h>

#include "enomen_records.h"

namespace eng {

struct MailUrlForm {
    /* Label words: rows 0 and 1 the two "internet" words, mail labels up to lastMailLabel, web
     * labels up to firstBbsLabel - 1, bulletin-board (provider) names up to lastBbsLabel, then
     * the other ids. */
    const uint16_t *labels;
    int labelRows;
    int labelWidth;
    int lastMailLabel;
    int firstBbsLabel;
    int lastBbsLabel;
    int internationalLabel; /* a word stepped over whole; -1 for none */
    int httpWwwLabel;
    int httpLabel;
    /* The web words that stay part of the address they start (kind 'Z' for the word). */
    bool (*isUrlPart)(int label);
    /* Null, or whether a label match runs into a word (the label dropped): s the character
     * after the matched ones, z the one before s, x the one after s (null at the line's end). */
    bool (*labelGluedToWord)(int label, const RECG *s, const RECG *z, const RECG *x);
    /* Domain endings matched after a full stop or an at-sign. */
    const uint16_t *endings;
    int endingRows;
    int endingWidth;

    /* Codes. */
    uint16_t at, period, slash, lparen, rparen, space, hyphen, minus, smallS, capS;
    uint16_t colon, colon2; /* separators ending a label before an unlabelled address (0 none) */

    /* Punctuation of an address (the value check counts it). */
    bool (*isPunctuation)(uint16_t code);
    /* Characters written as the full stop inside an address. */
    bool (*isDotLike)(uint16_t code);
    /* Symbols, digits and Latin letters: a slash candidate makes them address characters;
     * every other code counts as kana or kanji in the value check. */
    bool (*isAddressRange)(uint16_t code);
    /* Characters read again as address characters. */
    bool (*isRereadable)(uint16_t code);
    bool (*isFullLatin)(uint16_t code);
    /* Whether a merged bracket reading is a letter or digit (a later one may be promoted). */
    bool (*mergedIsAlnum)(RECG *merged);

    /* The labelled step ends when a mail label is followed by characters with a slash
     * candidate but no punctuation and no at-sign. */
    bool stopWithoutPunctuation;
    /* The unlabelled step reads kana and kanji of an address again. */
    bool rereadInUnlabelled;
    /* After a character was read again and removed, a character with its very rectangle two
     * places on is removed too. */
    bool dropDuplicateAfterReread;
    /* Only the first label row is an "internet" word that may join the label after it, and the
     * joined word begins with that row's own codes (false: rows 0 and 1, joined behind row 1). */
    bool internetWordAlone;
    /* Null, or the build's reader of a bracket and its neighbour as one box (else the
     * correction services' box reader). */
    int (*readUnionBox)(CPict *page, RECG *recg);
    /* Null, or whether a code is a label letter (a capital): such a letter first, before a
     * narrower word gap than a label word needs, labels an unlabelled address (Ｅ ｔａｒｏ＠). */
    bool (*isLabelLetter)(uint16_t code);
};

/* The base engine's form (Shift_JIS codes, its 30 labels and 24 endings). */
const MailUrlForm &baseMailUrlForm();

/* The bodies of markLabelledMailUrls and markUnlabelledMails (line_correction_stage.h) with a
 * build's form; same arguments and results. */
int markLabelledMailUrlsAs(const MailUrlForm &form, FLD *list, ImageInfo *image,
                           int16_t *mailNumber, int language);
int markUnlabelledMailsAs(const MailUrlForm &form, FLD *list, ImageInfo *image,
                          int16_t *mailNumber);

}  // namespace eng

#endif
