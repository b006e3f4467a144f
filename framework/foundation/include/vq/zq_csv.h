/*
 * vq/zq_csv.h: CSV lines for the export files, and CSV files read back in any encoding.
 *
 *   Writing           format
 *   Reading           parse, parseRow, Row
 *   The reader's states  onEOF, onSeparate, onQuate, onOther, onNewLine, addItem
 *   Encodings         Encoding, detectEncoding, encodingName
 *
 * Reading splits the decoded text at every line break (LF, VT, FF, CR, NEL, U+2028, U+2029;
 * so CR LF leaves an empty line between the two), skips empty lines and runs each line through
 * a state machine of six states, carrying a quoted field over to the next line with "\n" in
 * place of the break:
 *   1 start of a row, 2 inside an unquoted field, 3 just after a comma, 4 inside a quoted
 *   field, 5 a double quote seen inside a quoted field, 6 row ended.
 */
#ifndef VQ_ZQ_CSV_H
#define VQ_ZQ_CSV_H

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/plist.h"
#include "vq/export.h"

namespace vq {

class VQ_API ZQCSV {
public:
    using Row = std::vector<std::string>;

    /* The text encodings detectEncoding tries, in its order. */
    enum class Encoding {
        UTF8,
        ShiftJIS,          /* code page 932 */
        UTF16,             /* with a byte-order mark */
        UTF16LittleEndian, /* without one */
        NonLossyASCII,     /* 7 bits, other characters as \uXXXX or \ooo */
        EUCJP,
        MacOSRoman,
        Windows1251,
        Windows1252,
        Windows1253,
        Windows1254,
        Windows1250,
        ISOLatin1,
    };

    /*
     * format: one CSV line of the values: each value's text, every double quote doubled,
     * enclosed in double quotes, the fields joined by ","; no line end. No values give "".
     *   (1) Texts are themselves, integers decimal, reals in their shortest exact form,
     *       booleans 1 or 0, dates "yyyy/MM/dd HH:mm:ss" in local time, data as
     *       "<hex digits>", the null marker the empty text, arrays "(a, b)" and dictionaries
     *       "{key = value; }" of their members' texts.
     */
    static std::string format(const plist::Array &values);

    /*
     * parse: the rows of the CSV file, each an array of field texts.
     *   (1) The file's encoding is detectEncoding's; a UTF-8 byte-order mark is not text.
     *   (2) Nothing when the file cannot be read.
     */
    static std::optional<std::vector<Row>> parse(const std::string &path);

    /* parseRow: the next row of the lines, consuming them from the front; nothing when they
     * hold no further row. */
    static std::optional<Row> parseRow(std::deque<std::string> &lines);

    /* One operation per event of the state machine: the row, the field text, the state and the
     * character (one character of UTF-8, empty for the end of a line or of the input); each
     * answers the next state. */
    static int64_t onEOF(Row &row, std::string &item, int64_t stat, std::string_view ch);
    static int64_t onSeparate(Row &row, std::string &item, int64_t stat, std::string_view ch);
    static int64_t onQuate(Row &row, std::string &item, int64_t stat, std::string_view ch);
    static int64_t onOther(Row &row, std::string &item, int64_t stat, std::string_view ch);
    static int64_t onNewLine(Row &row, std::string &item, int64_t stat, std::string_view ch);

    /* addItem: appends the field text to the row and empties it. */
    static void addItem(Row &row, std::string &item);

    /*
     * detectEncoding: the first encoding of the Encoding list in which the whole data decodes
     * without error; UTF8 when none does.
     */
    static Encoding detectEncoding(const std::vector<uint8_t> &data);

    /* encodingName: the encoding's common name ("UTF-8", "Shift_JIS", "UTF-16LE", ...). */
    static std::string encodingName(Encoding encoding);
};

}  // namespace vq

#endif
