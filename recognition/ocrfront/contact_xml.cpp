/*
 * contact_xml.cpp: a recognised card as a ContactXML 1.1 document.
 *
 *   kContactXmlNamespace, writeCardContactXml
 *
 * The document is written element by element, each on a line of its own; a leaf element only
 * when its text is not empty. Texts and attribute values are escaped, since a recognised text
 * can hold "<", ">", "&" and '"' (a Latin run, or ＜ ＞ ＆ narrowed in numbers, mail addresses
 * and URLs).
 */
#include <string>

#include "card_items.h"
#include "card_writers.h"

namespace ocrfront {

// Streams one recognised card to an open file as XML from top to bottom, keeping no tree in
// memory. writeCardContactXml wraps the file, the field list and the recognition data flag in a
// Document, then emits names, addresses, occupation, phones, mail and web in that fixed order.
// Card texts go through Document::element, which drops empty ones and escapes the rest;
// Document::item first collects the text for an attribute request. Container tags are plain
// literal lines, so an opening line needs its closing line kept in step by hand.
const char kContactXmlNamespace[] = "http://www.xmlns.org/2002/ContactXML";

namespace {

// Works byte by byte in one pass, so the "&" of an entity just added is not escaped again: "a<b"
// gives "a&lt;b". Bytes of multi-byte UTF-8 characters are all 0x80 or above and pass unchanged.
// The apostrophe needs no entity because attribute values here stand in double quotes.
std::string escaped(const char *text) {
    std::string out;
    for (const char *t = text; *t != '\0'; ++t) {
        switch (*t) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += *t;
        }
    }
    return out;
}

// Borrows the file and the list: it neither closes nor frees them, so both must outlive it.
class Document {
public:
    Document(FILE *file, const FLD *list, bool recognitionData)
        : file_(file), list_(list), rd_(recognitionData) {}

    void line(const char *text) {
        std::fputs(text, file_);
        std::fputc('\n', file_);
    }

    /* <name attributes [pronunciation] [l t r b]>text</name> when text is not empty. */
    void element(const char *name, const std::string &attributes, const char *text,
                 const FieldBox *box, const char *pronunciation = nullptr) {
        // An empty text suppresses the whole element, even when a pronunciation or a box is
        // present.
        if (text[0] == '\0') return;
        // Name and attributes go in unescaped, so callers must pass markup that is already well
        // formed, with a leading space before each attribute.
        std::string out = std::string("<") + name + attributes;
        if (pronunciation != nullptr && pronunciation[0] != '\0') {
            out += " pronunciation=\"" + escaped(pronunciation) + "\"";
        }
        if (rd_ && box != nullptr) {
            // Four ints of at most 11 characters and 20 fixed characters make 64, plus the
            // terminator 65, so 80 bytes hold any box.
            char b[80];
            std::snprintf(b, sizeof b, " l=\"%d\" t=\"%d\" r=\"%d\" b=\"%d\"", box->left, box->top,
                          box->right, box->bottom);
            out += b;
        }
        out += ">" + escaped(text) + "</" + name + ">";
        line(out.c_str());
    }

    /* An element of the item of request. */
    void item(const char *name, const std::string &attributes, int request, bool narrow) {
        // item_ is scratch space shared by successive calls; its text and box are written out
        // before the next call reuses it.
        collectCardItem(list_, request, narrow, &item_);
        element(name, attributes, item_.utf8, item_.hasBox() ? &item_.box : nullptr);
    }

    // letters must hold six entries, read by position. Step 0 requests plain letters: 'M' is 77
    // and matches on the low byte alone. Step 512 requests exact attributes: 'm' + 512 is 621, so
    // the block b letters are lower case.
    void addressBlock(const char *id, int step, const char *letters) {
        /* letters: the place, postcode, prefecture, city, number and building letters */
        const auto code = [&](int i) { return step == 0 ? letters[i] : letters[i] + step; };
        // The temporary string lives until the call to line has returned, so its c_str() stays
        // valid while it is written.
        line(rd_ ? (std::string("<AddressItem addressId=\"") + id + "\" locationType=\"Office\">")
                       .c_str()
                 : "<AddressItem locationType=\"Office\">");
        if (rd_) item("AddressPlace", "", code(0), false);
        // Both country lines are constants, so a block that is written has content even when its
        // collected items are all empty.
        line("<AddressCode codeDomain=\"Country\">JP</AddressCode>");
        item("AddressCode", " codeDomain=\"ZIP7\"", code(1), true);
        line("<AddressLine addressLineType=\"Country\">日本</AddressLine>");
        item("AddressLine", " addressLineType=\"Prefecture\"", code(2), false);
        item("AddressLine", " addressLineType=\"City\"", code(3), false);
        item("AddressLine", " addressLineType=\"Number\"", code(4), false);
        item("AddressLine", " addressLineType=\"Building\"", code(5), false);
        line("</AddressItem>");
    }

    const FLD *list() const { return list_; }
    bool recognitionData() const { return rd_; }

private:
    FILE *file_;
    const FLD *list_;
    bool rd_;
    CardItem item_;
};

void writeNames(Document &d) {
    CardItem last, first;
    char lastReading[kCardItemUtf8Bytes], firstReading[kCardItemUtf8Bytes];
    collectCardItem(d.list(), 'A', false, &last);
    collectCardItem(d.list(), 'B', false, &first);
    // The readings are made from the Shift JIS texts, so both items must be collected first.
    readingOf(0, last.sjis, true, lastReading);
    const bool firstRead = readingOf(1, first.sjis, true, firstReading);

    std::string full = std::string(last.utf8) + first.utf8;
    std::string fullReading = std::string(lastReading) + firstReading;
    FieldBox fullBox = last.box;
    bool fullHasBox = last.hasBox();
    // The full name's box starts as the last name's and takes in the first name's only when
    // readingOf succeeded for the first name and that name has a box.
    if (firstRead && first.hasBox()) {
        fullBox = joinBoxes(fullBox, first.box);
        fullHasBox = true;
    }
    d.line("<PersonName>");
    d.line("<PersonNameItem xml:lang=\"ja-JP\">");
    d.element("FullName", "", full.c_str(), fullHasBox ? &fullBox : nullptr, fullReading.c_str());
    d.element("FirstName", "", first.utf8, first.hasBox() ? &first.box : nullptr, firstReading);
    d.element("LastName", "", last.utf8, last.hasBox() ? &last.box : nullptr, lastReading);
    d.line("</PersonNameItem>");
    d.line("</PersonName>");
}

}  // namespace

int writeCardContactXml(double skew, FILE *file, const FLD *list, int recognitionData,
                        int rotation, int letterDir) {
    // Refused before any output, as the Document would write to the file at once.
    if (file == nullptr) return -132;
    // Only the value 1 turns recognition data on; any other number gives the plain document.
    Document d(file, list, recognitionData == 1);
    d.line("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    // With recognition data the root carries no namespace or version and is followed by the
    // image's skew, rotation and letter direction.
    if (d.recognitionData()) {
        d.line("<ContactXML>");
        d.line("<OcrInfo>");
        std::fprintf(file, "<ImageSkew>%f</ImageSkew>\n", skew);
        std::fprintf(file, "<ImageRotate>%d</ImageRotate>\n", rotation);
        std::fprintf(file, "<LetterDir>%d</LetterDir>\n", letterDir);
        d.line("</OcrInfo>");
    } else {
        std::fprintf(file, "<ContactXML xmlns=\"%s\" version=\"1.1\">\n", kContactXmlNamespace);
    }
    d.line("<ContactXMLItem>");
    writeNames(d);

    d.line("<Address>");
    if (hasAddressBlockA(list) != 0) d.addressBlock("a", 0, "MOQRST");
    if (hasAddressBlockB(list) != 0) d.addressBlock("b", 512, "moqrst");
    d.line("</Address>");

    d.line("<Occupation>");
    d.line("<OccupationItem xml:lang=\"ja-JP\">");
    {
        // The company is collected here instead of through item, which has no way to pass a
        // pronunciation.
        CardItem company;
        char reading[kCardItemUtf8Bytes];
        collectCardItem(list, 'C', false, &company);
        readingOf(2, company.sjis, true, reading);
        d.element("OrganizationName", "", company.utf8,
                  company.hasBox() ? &company.box : nullptr, reading);
    }
    d.item("Department", "", 'E', false);
    d.item("JobTitle", "", 'D', false);
    d.line("</OccupationItem>");
    d.line("</Occupation>");

    d.line("<Phone>");
    // 'W' + 256 is 343, an exact attribute; a bare 'W' would also match the same letter with
    // another high byte, such as 'W' + 512.
    d.item("PhoneItem", " phoneDevice=\"Cellular\"", 'W' + 256, true);
    d.item("PhoneItem",
           d.recognitionData() ? " phoneDevice=\"Phone\" addressId=\"a\"" : " phoneDevice=\"Phone\"",
           'U', true);
    d.item("PhoneItem", " phoneDevice=\"Fax\" addressId=\"a\"", 'V', true);
    d.item("PhoneItem", " phoneDevice=\"Phone\" addressId=\"b\"", 'u' + 512, true);
    d.item("PhoneItem", " phoneDevice=\"Fax\" addressId=\"b\"", 'v' + 512, true);
    d.line("</Phone>");

    d.line("<Email>");
    d.item("EmailItem", " emailDevice=\"PC\" usage=\"Official\"", 'X' + 256, true);
    d.line("</Email>");
    d.line("<Web>");
    d.item("WebItem", " usage=\"Official\"", 'Z' + 256, true);
    d.line("</Web>");

    d.line("</ContactXMLItem>");
    d.line("</ContactXML>");
    return 1;
}

}  // namespace ocrfront
