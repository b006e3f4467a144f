/*
 * platform/plist.h: property-list values and their XML and binary files (on libplist).
 *
 *   The value         Value, Null, Array, Dict, Data, Date
 *   Reading it        Value::type, the typed accessors, Value::get
 *   Changing it       Value::set, the typed accessors
 *   Bytes and files   Format, serialize, kMaxDepth, checkBytes, parse, readFile, writeFile
 *
 * Records of the framework turn into dictionaries of these values and back
 * (initWithDictionary:, toDictionary), the daemon keeps its settings file in them and the
 * inter-process calls carry them. Besides the property-list types the value has Null, the
 * marker of a database NULL: it lives in memory only, and a value holding it anywhere is never
 * written to bytes or to a file (serialize and writeFile refuse it).
 */
#ifndef PLATFORM_PLIST_H
#define PLATFORM_PLIST_H

#include <chrono>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/export.h"

namespace plist {

class Value;

/* The null marker: a database NULL, as opposed to an absent value. */
struct Null {
    bool operator==(const Null &) const = default;
};

using Array = std::vector<Value>;
using Dict = std::map<std::string, Value, std::less<>>;
using Data = std::vector<uint8_t>;
using Date = std::chrono::system_clock::time_point;

class VQ_PLATFORM_API Value {
public:
    enum class Type { Null, Boolean, Integer, Real, String, Data, Date, Array, Dict };

    /* A new value is the null marker. */
    Value() = default;
    Value(Null) {}
    Value(bool b) : v_(b) {}
    template <std::integral T>
    requires(!std::same_as<T, bool>) Value(T i) : v_(static_cast<int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float f) : v_(static_cast<double>(f)) {}
    Value(const char *s) : v_(std::string(s == nullptr ? "" : s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(plist::Data d) : v_(std::move(d)) {}
    Value(plist::Date d) : v_(d) {}
    Value(plist::Array a) : v_(std::move(a)) {}
    Value(plist::Dict d) : v_(std::move(d)) {}

    Type type() const { return static_cast<Type>(v_.index()); }
    bool isNull() const { return type() == Type::Null; }

    /* Typed access: a pointer to the content, null when the value is of another type. */
    const bool *boolean() const { return std::get_if<bool>(&v_); }
    const int64_t *integer() const { return std::get_if<int64_t>(&v_); }
    const double *real() const { return std::get_if<double>(&v_); }
    const std::string *string() const { return std::get_if<std::string>(&v_); }
    const plist::Data *data() const { return std::get_if<plist::Data>(&v_); }
    const plist::Date *date() const { return std::get_if<plist::Date>(&v_); }
    const plist::Array *array() const { return std::get_if<plist::Array>(&v_); }
    plist::Array *array() { return std::get_if<plist::Array>(&v_); }
    const plist::Dict *dict() const { return std::get_if<plist::Dict>(&v_); }
    plist::Dict *dict() { return std::get_if<plist::Dict>(&v_); }

    /*
     * get: the entry of a dictionary; null when this is no dictionary or has no such key.
     */
    const Value *get(std::string_view key) const;

    /*
     * set: stores an entry in a dictionary, replacing one of the same key.
     *   (1) Throws std::logic_error when this value is not a dictionary.
     */
    void set(std::string key, Value value);

    bool operator==(const Value &other) const = default;

private:
    std::variant<Null, bool, int64_t, double, std::string, plist::Data, plist::Date, plist::Array,
                 plist::Dict>
        v_;
};

/* The two file forms of a property list. */
enum class Format { Xml, Binary };

/*
 * serialize: the value as property-list bytes.
 *   (1) Returns nothing when the value holds the null marker anywhere, a text or key that is
 *       not valid UTF-8 or holds a NUL character, or a date outside what the format stores
 *       (1933 to 2069).
 *   (2) Dates keep whole seconds (the fraction is dropped, as the XML form cannot hold it).
 */
VQ_PLATFORM_API std::optional<std::vector<uint8_t>> serialize(const Value &value, Format format);

/* The deepest nesting a property list may have: a value inside this many containers. */
inline constexpr int kMaxDepth = 512;

/*
 * checkBytes: why the bytes cannot be parsed safely; empty when they can be given to parse.
 *   (1) Binary lists are walked without recursion, every offset and count checked against the
 *       bytes: refused are nesting deeper than kMaxDepth, a reference cycle, U+0000 in a text
 *       or key, a key that is no text, and shared objects that expand into a tree far larger
 *       than the bytes.
 *   (2) XML lists are read in full by the same one-pass reader parse uses, so the check and
 *       the parse cannot disagree: refused are a NUL byte, more than kMaxDepth levels of
 *       containers around a value, text that is no UTF-8, elements that are no property-list
 *       elements and unclosed markup.
 */
VQ_PLATFORM_API std::string checkBytes(const uint8_t *bytes, size_t length);

/*
 * parse: a value from XML or binary property-list bytes (the form is recognised).
 *   (1) Returns nothing for bytes that are no property list, for bytes checkBytes refuses
 *       (nesting deeper than kMaxDepth levels among them) and for more than 4 GiB of input.
 *   (2) Integers are signed 64-bit (an unsigned integer above the signed range keeps its bits).
 */
VQ_PLATFORM_API std::optional<Value> parse(const uint8_t *bytes, size_t length);
VQ_PLATFORM_API std::optional<Value> parse(const std::vector<uint8_t> &bytes);
/* parse with the reason: why tells what was refused when nothing is returned. */
VQ_PLATFORM_API std::optional<Value> parse(const uint8_t *bytes, size_t length, std::string &why);

/*
 * readFile: the property list of the file; nothing when the file cannot be read or parsed.
 */
VQ_PLATFORM_API std::optional<Value> readFile(const std::string &path);
/* readFile with the reason: why tells why nothing was read ("cannot be read", or parse's). */
VQ_PLATFORM_API std::optional<Value> readFile(const std::string &path, std::string &why);

/*
 * writeFile: writes the value to the file as a whole: to a new file beside it, then renamed
 * over it, so a reader sees either the old or the new list.
 *   (1) Returns false, leaving the file as it was, when serialize refuses the value or the
 *       folder cannot take the file. The new file is readable by its owner only.
 */
VQ_PLATFORM_API bool writeFile(const std::string &path, const Value &value,
                               Format format = Format::Xml);

}  // namespace plist

#endif
