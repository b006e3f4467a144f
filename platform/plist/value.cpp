/*
 * value.cpp: the dictionary helpers of the property-list value.
 *
 *   Reading it        Value::get
 *   Changing it       Value::set
 */
#include <stdexcept>
#include <utility>

#include "platform/plist.h"

namespace plist {

const Value *Value::get(std::string_view key) const {
    const plist::Dict *entries = dict();
    if (entries == nullptr) return nullptr;
    auto found = entries->find(key);
    return found == entries->end() ? nullptr : &found->second;
}

void Value::set(std::string key, Value value) {
    plist::Dict *entries = dict();
    if (entries == nullptr)
        throw std::logic_error("plist::Value::set on a value that is no dictionary");
    entries->insert_or_assign(std::move(key), std::move(value));
}

}  // namespace plist
