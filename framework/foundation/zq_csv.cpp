/*
 * zq_csv.cpp: writing CSV lines and reading CSV files.
 *
 *   Writing           ZQCSV::format, appendText
 *   Reading           ZQCSV::parse, readWholeFile, splitLines, ZQCSV::parseRow
 *   The state machine ZQCSV::onEOF, onSeparate, onQuate, onOther, onNewLine, addItem
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>

#include "csv_encodings.h"
#include "hex_text.h"
#include "vq/zq_csv.h"
#include "vq/zq_date.h"

namespace vq {
namespace {

// The states of the reader (vq/zq_csv.h).
enum : int64_t {
    // No character of the row read yet; the input ending here adds no item.
    kRowStart = 1,
    // Inside an item without quotes, or in text that follows a closing quote.
    kUnquoted = 2,
    // A comma has just ended an item, so the row's end still adds an empty one: the line a, gives
    // two items.
    kAfterSeparator = 3,
    // Inside quotes, where commas and line breaks are content.
    kQuoted = 4,
    // A quote was met inside quotes, and the next character decides: a second quote makes it a
    // literal one, a comma or the line's end closes the item.
    kQuoteInQuoted = 5,
    kRowEnd = 6,
};

// Appends the text form of a value (ZQCSV::format, note 1).
void appendText(std::string &out, const plist::Value &value) {
    switch (value.type()) {
        case plist::Value::Type::Null:
            break;
        case plist::Value::Type::Boolean:
            out += *value.boolean() ? "1" : "0";
            break;
        case plist::Value::Type::Integer:
            out += std::to_string(*value.integer());
            break;
        case plist::Value::Type::Real: {
            char digits[64];
            // Writes the shortest digits that read back as the same value. No terminating zero is
            // written, hence the append up to result.ptr.
            auto result = std::to_chars(digits, digits + sizeof digits, *value.real());
            out.append(digits, result.ptr);
            break;
        }
        case plist::Value::Type::String:
            out += *value.string();
            break;
        case plist::Value::Type::Data:
            out += '<';
            for (uint8_t byte : *value.data()) appendHex(out, byte);
            out += '>';
            break;
        case plist::Value::Type::Date:
            out += ZQDate::stringByDate(*value.date(), kDatabaseDateFormat);
            break;
        case plist::Value::Type::Array: {
            out += '(';
            // Empty before the first member only, so two members give (1, 2).
            const char *separator = "";
            for (const plist::Value &member : *value.array()) {
                out += separator;
                appendText(out, member);
                separator = ", ";
            }
            out += ')';
            break;
        }
        case plist::Value::Type::Dict:
            out += '{';
            // Every member is followed by "; ", the last one too: {a = 1; b = 2; }.
            for (const auto &[key, member] : *value.dict()) {
                out += key + " = ";
                appendText(out, member);
                out += "; ";
            }
            out += '}';
            break;
    }
}

// The bytes of a regular file; nothing when it cannot be read (a folder, a device or a pipe
// included, which would give nothing or never end).
std::optional<std::vector<uint8_t>> readWholeFile(const std::string &path) {
    // O_NONBLOCK keeps the open from waiting on a pipe that has no writer. The kind of file is
    // then checked on the open descriptor, so the file examined is the one read.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::vector<uint8_t>> data;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        data.emplace();
        // The size only saves reallocations; the loop reads on until read returns 0, so a file
        // that grows meanwhile does no harm.
        data->reserve(static_cast<size_t>(info.st_size));
        uint8_t block[16384];
        for (;;) {
            const ssize_t got = ::read(fd, block, sizeof block);
            if (got < 0 && errno == EINTR) continue;
            // An error drops the bytes read so far, so a partial file is not returned. An empty
            // file gives an empty vector, which differs from nothing.
            if (got < 0) data.reset();
            if (got <= 0) break;
            data->insert(data->end(), block, block + got);
        }
    }
    ::close(fd);
    return data;
}

// The byte length of a line break at text[i] (0 when there is none): LF, VT, FF, CR, NEL,
// U+2028 and U+2029.
size_t lineBreakAt(const std::string &text, size_t i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    // CR and LF count as two breaks, so a CR LF pair leaves an empty line between them, which
    // parseRow skips.
    if (c >= 0x0A && c <= 0x0D) return 1;
    // The multi-byte breaks are compared as UTF-8 bytes; the length tests keep a sequence cut off
    // at the end from being read past it.
    if (c == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85) {
        return 2;
    }
    if (c == 0xE2 && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
        const unsigned char last = static_cast<unsigned char>(text[i + 2]);
        if (last == 0xA8 || last == 0xA9) return 3;
    }
    return 0;
}

// The text split at every line break, each break ending a line; the text after the last
// break is the last line.
std::deque<std::string> splitLines(const std::string &text) {
    std::deque<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size();) {
        const size_t length = lineBreakAt(text, i);
        if (length == 0) {
            ++i;
            continue;
        }
        lines.emplace_back(text, start, i - start);
        i += length;
        start = i;
    }
    // Runs even when nothing is left, so a text that ends in a break gives a final empty line and
    // an empty text gives one empty line.
    lines.emplace_back(text, start);
    return lines;
}

// The byte length of the UTF-8 character that starts with the byte (1 for a stray byte).
size_t characterLength(unsigned char lead) {
    // Tested from the highest lead byte down, so the order matters. The length can exceed what is
    // left of the line; parseRow limits it.
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// Quotes each value and doubles the quotes inside it, so a"b becomes "a""b", which parseRow reads
// back as a"b. No line break is added, and an empty array gives an empty line.
std::string ZQCSV::format(const plist::Array &values) {
    std::string line;
    for (size_t i = 0; i < values.size(); ++i) {
        std::string text;
        appendText(text, values[i]);
        if (i > 0) line += ',';
        line += '"';
        for (char c : text) {
            if (c == '"') line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

std::optional<std::vector<ZQCSV::Row>> ZQCSV::parse(const std::string &path) {
    std::optional<std::vector<uint8_t>> data = readWholeFile(path);
    if (!data) return std::nullopt;
    const Encoding encoding = detectEncoding(*data);
    std::optional<std::string> text = csv::decodeAs(data->data(), data->size(), encoding);
    // Bytes that cannot be decoded give an empty list; nothing at all is returned only for a file
    // that could not be read.
    if (!text) return std::vector<Row>();
    // Left in place, the mark would begin the first item as plain text, and a quote after it would
    // be taken literally instead of opening a quoted item.
    if (encoding == Encoding::UTF8 && text->starts_with("\xEF\xBB\xBF")) text->erase(0, 3);
    std::deque<std::string> lines = splitLines(*text);
    std::vector<Row> rows;
    while (std::optional<Row> row = parseRow(lines)) rows.push_back(std::move(*row));
    return rows;
}

// Takes lines off the front until one row is complete, so a quoted item can span several lines and
// the next call starts at the next row.
std::optional<ZQCSV::Row> ZQCSV::parseRow(std::deque<std::string> &lines) {
    Row row;
    std::string item;
    int64_t stat = kRowStart;
    for (;;) {
        if (lines.empty()) {
            // The lines run out either before a row began, which gives nothing, or inside a quoted
            // item that was not closed, whose text so far becomes the last item.
            onEOF(row, item, stat, {});
            if (row.empty()) return std::nullopt;
            return row;
        }
        const std::string line = std::move(lines.front());
        lines.pop_front();
        if (line.empty()) continue;
        for (size_t i = 0; i < line.size() && stat != kRowEnd;) {
            const size_t length =
                std::min(characterLength(static_cast<unsigned char>(line[i])), line.size() - i);
            const std::string_view ch(line.data() + i, length);
            if (ch == "\"") {
                stat = onQuate(row, item, stat, ch);
            } else if (ch == ",") {
                stat = onSeparate(row, item, stat, ch);
            } else {
                stat = onOther(row, item, stat, ch);
            }
            i += length;
        }
        // Every state but kQuoted ends the row here; in kQuoted the loop goes on with the next
        // line.
        stat = onNewLine(row, item, stat, {});
        if (stat == kRowEnd) return row;
    }
}

int64_t ZQCSV::onEOF(Row &row, std::string &item, int64_t stat, std::string_view) {
    if (stat != kRowStart && stat != kRowEnd) addItem(row, item);
    return kRowEnd;
}

int64_t ZQCSV::onSeparate(Row &row, std::string &item, int64_t stat, std::string_view ch) {
    switch (stat) {
        case kQuoted:
            item += ch;
            return kQuoted;
        case kRowEnd:
            return kRowEnd;
        // Also reached at the row's start, where a leading comma adds an empty item, and after a
        // closing quote, where it ends the quoted item.
        default:
            addItem(row, item);
            return kAfterSeparator;
    }
}

int64_t ZQCSV::onQuate(Row &, std::string &item, int64_t stat, std::string_view ch) {
    switch (stat) {
        case kRowStart:
        case kAfterSeparator:
            // The opening quote is not stored.
            return kQuoted;
        case kUnquoted:
            item += ch;
            return kUnquoted;
        case kQuoted:
            return kQuoteInQuoted;
        case kQuoteInQuoted:
            item += ch;
            return kQuoted;
        default:
            return kRowEnd;
    }
}

int64_t ZQCSV::onOther(Row &, std::string &item, int64_t stat, std::string_view ch) {
    switch (stat) {
        case kQuoted:
            item += ch;
            return kQuoted;
        case kRowEnd:
            return kRowEnd;
        // After a closing quote the item goes on unquoted: "ab"c gives abc, and later commas
        // separate again.
        default:
            item += ch;
            return kUnquoted;
    }
}

int64_t ZQCSV::onNewLine(Row &row, std::string &item, int64_t stat, std::string_view) {
    switch (stat) {
        case kRowStart:
        case kRowEnd:
            return kRowEnd;
        case kQuoted:
            // splitLines removed the break, so each kind of break comes back as a plain LF.
            item += '\n';
            return kQuoted;
        default:
            addItem(row, item);
            return kRowEnd;
    }
}

// The row gets a copy and the buffer is emptied, so the next item starts from nothing.
void ZQCSV::addItem(Row &row, std::string &item) {
    row.push_back(item);
    item.clear();
}

}  // namespace vq
