/*
 * zq_group_master_data.cpp: the group record.
 *
 *   Dictionary form   fromDictionary, toDictionary
 *   Equality          isEqual, isEqualToGroupData
 */
#include <stdexcept>

#include "record_values.h"
#include "vq/zq_groups.h"

namespace vq {

// Name and kind may be missing here without an error, though toDictionary later refuses such a
// record.
ZQGroupMasterData ZQGroupMasterData::fromDictionary(const plist::Dict &dictionary) {
    using namespace records;
    ZQGroupMasterData record;
    record.setGroupId(textAt(dictionary, "groupId"));
    record.setGroupName(textAt(dictionary, "groupName"));
    record.setGroupKind(numberAt(dictionary, "groupKind"));
    record.setDisplayOrder(numberAt(dictionary, "displayOrder"));
    record.setSubGroupId(textAt(dictionary, "subGroupId"));
    record.setNameCardCount(integerAt(dictionary, "nameCardCount"));
    record.setPrimaryGroup(truthAt(dictionary, "primaryGroup"));
    auto attribute = dictionary.find("attribute1");
    // The value is taken over as it is, without conversion to a text or number, so its type
    // survives the way through the dictionary.
    if (attribute != dictionary.end()) record.setAttribute1(attribute->second);
    record.setParentId(textAt(dictionary, "parentId"));
    record.setParentDataKind(int32_t(integerAt(dictionary, "parentDataKind")));
    record.setNewestRegDate(textAt(dictionary, "newestRegDate"));
    return record;
}

plist::Dict ZQGroupMasterData::toDictionary() const {
    OptionalText name = groupName();
    OptionalInteger kind = groupKind();
    // Checked before anything is built, so a record without a name or kind throws and no partial
    // dictionary results.
    if (!name || !kind) {
        throw std::invalid_argument("ZQGroupMasterData::toDictionary: no name or no kind");
    }
    plist::Dict dictionary{{"groupName", *name},
                           {"groupKind", *kind},
                           {"nameCardCount", nameCardCount()},
                           {"primaryGroup", primaryGroup()},
                           {"parentDataKind", parentDataKind()}};
    // Optional fields are left out when absent instead of being written as empty values. A display
    // order of 0 is still written, because the test asks whether a value is present, not whether
    // it is zero.
    if (OptionalText id = groupId()) dictionary.emplace("groupId", *id);
    if (OptionalInteger order = displayOrder()) dictionary.emplace("displayOrder", *order);
    if (OptionalText code = subGroupId()) dictionary.emplace("subGroupId", *code);
    if (OptionalValue attribute = attribute1()) dictionary.emplace("attribute1", *attribute);
    if (OptionalText parent = parentId()) dictionary.emplace("parentId", *parent);
    if (OptionalText newest = newestRegDate()) dictionary.emplace("newestRegDate", *newest);
    return dictionary;
}

// Two absent optionals count as equal here. subGroupId, parentId and parentDataKind are not
// compared, so groups that differ only in those are equal.
bool ZQGroupMasterData::isEqual(const ZQGroupMasterData &other) const {
    return groupId() == other.groupId() && groupName() == other.groupName() &&
           groupKind() == other.groupKind() && displayOrder() == other.displayOrder() &&
           nameCardCount() == other.nameCardCount() && primaryGroup() == other.primaryGroup() &&
           attribute1() == other.attribute1() && newestRegDate() == other.newestRegDate() &&
           colorCode() == other.colorCode();
}

// A narrower test on name, display order and colour code, so two groups with different ids can
// match.
bool ZQGroupMasterData::isEqualToGroupData(const ZQGroupMasterData &other) const {
    OptionalText name = groupName();
    OptionalInteger order = displayOrder();
    // Unlike isEqual, a missing name or display order never matches, so such a group is not equal
    // even to itself.
    if (!name || !order) return false;
    return name == other.groupName() && order == other.displayOrder() &&
           colorCode() == other.colorCode();
}

}  // namespace vq
