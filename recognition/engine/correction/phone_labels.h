/*
 * phone_labels.h: the label-word tables of the telephone-number step and their notable rows.
 */
#ifndef ENOMEN_PHONE_LABELS_H
#define ENOMEN_PHONE_LABELS_H

#include <stdint.h>

namespace eng {

constexpr int kTelephoneRows = 19;
constexpr int kFaxRows = 20;
constexpr int kAttributeRows = 32;
constexpr int kMobileRows = 11;

extern const uint16_t kTelephoneWords[kTelephoneRows][10];
extern const uint16_t kFaxWords[kFaxRows][10];
extern const uint16_t kAttributeWords[kAttributeRows][10];
extern const uint16_t kTelexWords[3][10];
extern const uint16_t kMobileWords[kMobileRows][10];

constexpr int kTelZeroRow = 12;              /* ＴＥＬ０ */
constexpr int kTelRow = 13;                  /* ＴＥＬ */
constexpr int kPhoneRow = 7;                 /* ｐｈｏｎｅ */
constexpr int kFaxZeroRow = 12;              /* ＦＡＸ０ */
constexpr int kFaxRow = 13;                  /* ＦＡＸ */
constexpr int kFaxColonRow = 14;             /* Ｆ：Ｘ */
constexpr int kMobilePhoneAttributeRow = 10; /* （携帯電話） */
constexpr int kMobileAttributeRow = 19;      /* （携帯） */
constexpr int kCellularRow = 0;              /* ｃｅｌｌｕｌａｒ */
constexpr int kOpenDaihyoRow = 29;           /* （㈹ */
constexpr int kDaihyoRow = 30;               /* ㈹ */

}  // namespace eng

#endif
