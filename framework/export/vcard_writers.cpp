/*
 * vcard_writers.cpp: one card as a vCard 2.1 or 3.0 text.
 *
 *   Writers           ZQExportVCard21Writer, ZQExportVCard30Writer
 *   A card            onWrite: the properties in their fixed order, then one write
 *
 * A property is its name and parameters, the charset where it carries free text, and its
 * components joined by ";". Each component is first fitted to the file's encoding, then
 * escaped by the version's rules; a 2.1 value with a line break becomes quoted-printable.
 */
#include <vector>

#include "vcard_values.h"
#include "vq/zq_date.h"
#include "vq/zq_export_vcard_writers.h"
#include "vq/zq_image.h"

namespace vq {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

bool present(const OptionalText &text) {
    return text && !text->empty();
}

}  // namespace

ZQExportVCard21Writer::ZQExportVCard21Writer(std::string filePath)
    : ZQExportFileWriter(std::move(filePath), kEncodingShiftJis) {}

ZQExportVCard21Writer::ZQExportVCard21Writer(std::string filePath, uint64_t encoding)
    : ZQExportFileWriter(std::move(filePath), encoding) {}

ZQExportVCard30Writer::ZQExportVCard30Writer(std::string filePath)
    : ZQExportVCard21Writer(std::move(filePath), kEncodingUtf8) {}

void ZQExportVCard21Writer::onWriteHeader(int32_t) {}

void ZQExportVCard21Writer::onWrite(ZQNameCardData &card, const ImageHold &frontImage,
                                    const ImageHold &, const SerialNumber &) {
    const bool version21 = vCardVersion() == "2.1";
    const std::string charsetText = charset();
    std::string text;
    auto line = [&text](std::string_view content) {
        text += content;
        text += kLineEnd;
    };

    /* emit: the property line of the prefix (name, parameters, charset) and the escaped value;
     * a 2.1 value with a line break goes quoted-printable. */
    auto emit = [&](std::string prefix, const std::string &value) {
        if (version21 && vcard::hasLineBreak(value)) {
            prefix += ";ENCODING=QUOTED-PRINTABLE:";
            line(vcard::quotedPrintable(prefix, encodeText(value)));
        } else {
            line(prefix + ":" + value);
        }
    };
    /* name: the name and its parameters; withCharset: a free-text property; structured: the
     * components of N, ORG, ADR and SOUND, whose semicolons 2.1 escapes too. */
    auto property = [&](std::string_view name, bool withCharset, bool structured,
                        std::initializer_list<std::string> components) {
        std::string value;
        bool first = true;
        for (const std::string &component : components) {
            if (!first) value += ';';
            first = false;
            std::string fitted = fitToEncoding(component, card.number(), name);
            if (!version21) {
                value += vcard::escapeVCard30(fitted);
            } else {
                value += structured ? vcard::escapeSemicolons(fitted) : fitted;
            }
        }
        emit(std::string(name) + (withCharset ? charsetText : std::string()), value);
    };
    auto plain = [&](std::string_view name, bool withCharset, const OptionalText &value) {
        property(name, withCharset, false, {value.value_or(std::string())});
    };

    line("BEGIN:VCARD");
    line("VERSION:" + vCardVersion());
    if (present(card.name())) {
        property("N", true, true, {*card.name()});
        plain("FN", true, card.name());
    }
    if (present(card.nameKana())) {
        plain("X-MS-N-YOMI", true, card.nameKana());
        line("X-PHONETIC-FIRST-NAME:");
        plain("X-PHONETIC-LAST-NAME", false, card.nameKana());
        property("SOUND;X-IRMC-N", true, true, {*card.nameKana(), "", "", "", ""});
    }
    if (present(card.companyName())) {
        if (present(card.department())) {
            property("ORG", true, true, {*card.companyName(), *card.department()});
        } else {
            property("ORG", true, true, {*card.companyName()});
        }
    }
    if (present(card.companyNameKana())) plain("X-MS-ORG-YOMI", true, card.companyNameKana());
    if (present(card.title())) plain("TITLE", true, card.title());
    if (present(card.memo())) plain("NOTE", true, card.memo());
    for (const OptionalText &tel : {card.tel1(), card.tel2(), card.tel3()}) {
        if (present(tel)) plain("TEL;WORK;VOICE", false, tel);
    }
    for (const OptionalText &fax : {card.fax1(), card.fax2(), card.fax3()}) {
        if (present(fax)) plain("TEL;WORK;FAX", false, fax);
    }
    if (present(card.address1()) || present(card.zipCode1())) {
        property("ADR;WORK;PREF", true, true,
                 {"", "", card.address1().value_or(""), "", "", card.zipCode1().value_or("")});
    }
    if (present(card.address2()) || present(card.zipCode2())) {
        property("ADR;WORK", true, true,
                 {"", "", card.address2().value_or(""), "", "", card.zipCode2().value_or("")});
    }
    if (present(card.mail1())) plain("EMAIL;PREF;INTERNET", false, card.mail1());
    if (present(card.mail2())) plain("EMAIL;INTERNET", false, card.mail2());
    for (const OptionalText &url : {card.url1(), card.url2()}) {
        if (present(url)) plain("URL", false, url);
    }
    if (frontImage) {
        if (std::optional<std::vector<uint8_t>> jpeg = ZQImage::dataFromImage(frontImage)) {
            line("PHOTO;TYPE=JPEG;ENCODING=BASE64:");
            text += vcard::photoLines(vcard::base64(*jpeg));
            line("");
        }
    }
    if (!card.formattedMyList().empty()) {
        // The my-list names, each with its colour prefix, as one comma-separated list.
        std::string categories;
        for (const ZQGroupMasterData &group : card.myListList()) {
            if (!categories.empty()) categories += ',';
            std::string name =
                fitToEncoding(group.groupNameWithColorCode(), card.number(), "CATEGORIES");
            categories += version21 ? name : vcard::escapeVCard30(name);
        }
        emit("CATEGORIES" + charsetText, categories);
    }
    if (present(card.createTime())) {
        const std::optional<std::string> day = ZQDate::changeFormat(*card.createTime(), "yyyyMMdd");
        const std::optional<std::string> time = ZQDate::changeFormat(*card.createTime(), "HHmmss");
        if (day && time) line("REV:" + *day + "T" + *time + "Z");
    }
    line("END:VCARD");
    writeBytes(encodeText(text));
}

}  // namespace vq
