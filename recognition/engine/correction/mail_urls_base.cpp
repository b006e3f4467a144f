/*
 * mail_urls_base.cpp: the base engine's entry points of the mail and web address steps.
 *
 *   markLabelledMailUrls, markUnlabelledMails
 *
 * The bodies with the base form (mail_urls.cpp, mail_url_form.h). A foreign build leaves this
 * file out and defines the two names over its own form.
 */
#include "correction/line_correction_stage.h"
#include "mail_url_form.h"

int markLabelledMailUrls(FLD *list, ImageInfo *image, int16_t *mailNumber, int language) {
    return eng::markLabelledMailUrlsAs(eng::baseMailUrlForm(), list, image, mailNumber, language);
}

int markUnlabelledMails(FLD *list, ImageInfo *image, int16_t *mailNumber) {
    return eng::markUnlabelledMailsAs(eng::baseMailUrlForm(), list, image, mailNumber);
}
