/*
 * name_card_fields.h: the 21 texts of the card record in field order (private to the
 * database layer).
 *
 *   Texts             CardText, kCardTexts
 *   Scrambling        scrambleTexts, unscrambleTexts
 *
 * Each text has its key in the dictionary form, its column in the card select and the
 * attribute kind and number of its name_card_attribute row; the record, its dictionary form
 * and the card database access walk this one table.
 */
#ifndef VQ_NAME_CARD_FIELDS_H
#define VQ_NAME_CARD_FIELDS_H

#include <array>
#include <string_view>

#include "vq/zq_cipher.h"
#include "vq/zq_name_card_data.h"

namespace vq::records {

struct CardText {
    std::string_view key;
    std::string_view column;
    int kind;
    int number;
    OptionalText (ZQNameCardData::*get)() const;
    void (ZQNameCardData::*set)(OptionalText);
};

using Card = ZQNameCardData;

inline constexpr std::array<CardText, 21> kCardTexts{{
    {"companyName", "company_name", 1, 1, &Card::companyName, &Card::setCompanyName},
    {"companyNameKana", "company_name_kana", 2, 1, &Card::companyNameKana,
     &Card::setCompanyNameKana},
    {"name", "name", 3, 1, &Card::name, &Card::setName},
    {"nameKana", "name_kana", 4, 1, &Card::nameKana, &Card::setNameKana},
    {"department", "department", 5, 1, &Card::department, &Card::setDepartment},
    {"title", "title", 6, 1, &Card::title, &Card::setTitle},
    {"zipCode1", "zip_code_1", 7, 1, &Card::zipCode1, &Card::setZipCode1},
    {"zipCode2", "zip_code_2", 7, 2, &Card::zipCode2, &Card::setZipCode2},
    {"address1", "address_1", 8, 1, &Card::address1, &Card::setAddress1},
    {"address2", "address_2", 8, 2, &Card::address2, &Card::setAddress2},
    {"tel1", "tel_1", 9, 1, &Card::tel1, &Card::setTel1},
    {"tel2", "tel_2", 9, 2, &Card::tel2, &Card::setTel2},
    {"tel3", "tel_3", 9, 3, &Card::tel3, &Card::setTel3},
    {"fax1", "fax_1", 10, 1, &Card::fax1, &Card::setFax1},
    {"fax2", "fax_2", 10, 2, &Card::fax2, &Card::setFax2},
    {"fax3", "fax_3", 10, 3, &Card::fax3, &Card::setFax3},
    {"url1", "url_1", 11, 1, &Card::url1, &Card::setUrl1},
    {"url2", "url_2", 11, 2, &Card::url2, &Card::setUrl2},
    {"mail1", "mail_1", 12, 1, &Card::mail1, &Card::setMail1},
    {"mail2", "mail_2", 12, 2, &Card::mail2, &Card::setMail2},
    {"memo", "memo", 13, 1, &Card::memo, &Card::setMemo},
}};

/* scrambleTexts: each of the 21 texts of the card set on the copy scrambled (an absent text as
 * the empty one). */
inline void scrambleTexts(const ZQCipher &cipher, const ZQNameCardData &card,
                          ZQNameCardData &copy) {
    for (const CardText &field : kCardTexts) {
        (copy.*field.set)(cipher.encryptText((card.*field.get)().value_or("")));
    }
}

/* unscrambleTexts: each of the 21 texts of the card replaced by its plain form (absent when it
 * is not valid UTF-8); an absent text becomes the empty one. */
inline void unscrambleTexts(const ZQCipher &cipher, ZQNameCardData &card) {
    for (const CardText &field : kCardTexts) {
        OptionalText scrambled = (card.*field.get)();
        (card.*field.set)(cipher.decryptText(scrambled.value_or("")));
    }
}

}  // namespace vq::records

#endif
