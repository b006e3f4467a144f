// Device records: the dictionary form, the display helpers and the device_management table.
#include <stdexcept>

#include "database_test_support.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_device_management.h"

namespace {

using vq::ZQDeviceIds;
using vq::ZQDeviceManagementDao;
using vq::ZQDeviceManagementData;

// Builds a record with just the six fields that device_management stores, leaving the live ones at
// their defaults. The pass is derived from the serial number, so records with different serials
// also differ there. The tests send such records through a dictionary or through the table and
// compare both ends with expectStoredFields and expectLiveDefaults, which split the properties
// between them.
ZQDeviceManagementData scanner(int64_t kind, const std::string &serial, const std::string &name) {
    ZQDeviceManagementData record;
    record.setDeviceId(kind);
    record.setSerialNumber(serial);
    record.setDeviceName(name);
    record.setPassword("pass-" + serial);
    record.setStaticIp("192.168.1.20");
    record.setStaticPortNumber(50000);
    return record;
}

// Compares only what the table holds, so it also fits a record whose live fields were set before
// it was stored.
void expectStoredFields(const ZQDeviceManagementData &got, const ZQDeviceManagementData &want) {
    EXPECT_EQ(got.deviceId(), want.deviceId());
    EXPECT_EQ(got.serialNumber(), want.serialNumber());
    EXPECT_EQ(got.deviceName(), want.deviceName());
    EXPECT_EQ(got.password(), want.password());
    EXPECT_EQ(got.staticIp(), want.staticIp());
    EXPECT_EQ(got.staticPortNumber(), want.staticPortNumber());
}

// The ten properties the table does not hold. A new record, one from an empty dictionary and one
// read from a row all have to agree on them, so a new live property belongs here too.
void expectLiveDefaults(const ZQDeviceManagementData &record) {
    EXPECT_FALSE(record.registerd());
    EXPECT_FALSE(record.hasImportData());
    EXPECT_FALSE(record.authenticated());
    EXPECT_FALSE(record.checked());
    EXPECT_FALSE(record.isConnected());
    EXPECT_EQ(record.firmwareVersion(), std::nullopt);
    EXPECT_EQ(record.rootPath(), std::nullopt);
    EXPECT_EQ(record.statusName(), std::nullopt);
    EXPECT_EQ(record.beforeDeviceName(), std::nullopt);
    EXPECT_EQ(record.ipAddress(), std::nullopt);
}

TEST(DeviceRecord, ANewRecordIsEmpty) {
    ZQDeviceManagementData record;
    EXPECT_EQ(record.deviceId(), std::nullopt);
    EXPECT_EQ(record.serialNumber(), std::nullopt);
    EXPECT_EQ(record.deviceName(), std::nullopt);
    // Null here, whereas a record made from a dictionary without a pass gets an empty text.
    EXPECT_EQ(record.password(), std::nullopt);
    EXPECT_EQ(record.staticIp(), std::nullopt);
    EXPECT_EQ(record.staticPortNumber(), 0);
    expectLiveDefaults(record);
}

TEST(DeviceRecord, RoundTripsThroughItsDictionaryAndAPropertyList) {
    ZQDeviceManagementData record = scanner(ZQDeviceIds::tarvik(), "A1234567890", "受付");
    // Every live property gets a value other than its default, so one lost on the way cannot pass
    // unnoticed.
    record.setRegisterd(true);
    record.setFirmwareVersion("1.02");
    record.setRootPath("/media/card");
    record.setStatusName("接続中");
    record.setBeforeDeviceName("old");
    record.setHasImportData(true);
    record.setIpAddress("10.0.0.1");
    record.setAuthenticated(true);
    record.setConnected(true);
    record.setChecked(true);

    plist::Dict dictionary = record.toDictionary();
    // The one property set above that the dictionary leaves out.
    EXPECT_EQ(dictionary.count("checked"), 0u);
    EXPECT_EQ(dictionary.at("isConnected"), plist::Value(true));
    EXPECT_EQ(dictionary.at("staticPortNumber"), plist::Value(int64_t{50000}));
    // Going through bytes shows that every value in the dictionary is of a type a property list
    // can hold.
    std::optional<std::vector<uint8_t>> bytes =
        plist::serialize(plist::Value(dictionary), plist::Format::Binary);
    ASSERT_TRUE(bytes);
    std::optional<plist::Value> parsed = plist::parse(*bytes);
    // The dictionary is dereferenced next, so a failed parse has to stop the test here.
    ASSERT_TRUE(parsed && parsed->dict());

    ZQDeviceManagementData back = ZQDeviceManagementData::fromDictionary(*parsed->dict());
    expectStoredFields(back, record);
    EXPECT_TRUE(back.registerd());
    EXPECT_EQ(back.firmwareVersion(), "1.02");
    EXPECT_EQ(back.rootPath(), "/media/card");
    EXPECT_EQ(back.statusName(), "接続中");
    EXPECT_EQ(back.beforeDeviceName(), "old");
    EXPECT_TRUE(back.hasImportData());
    EXPECT_EQ(back.ipAddress(), "10.0.0.1");
    EXPECT_TRUE(back.authenticated());
    EXPECT_TRUE(back.isConnected());
    EXPECT_FALSE(back.checked());  // not carried
}

TEST(DeviceRecord, FromAnEmptyDictionaryGivesNullTextsAndAnEmptyPass) {
    ZQDeviceManagementData record = ZQDeviceManagementData::fromDictionary({});
    EXPECT_EQ(record.deviceId(), std::nullopt);
    EXPECT_EQ(record.serialNumber(), std::nullopt);
    EXPECT_EQ(record.staticIp(), std::nullopt);
    // The pass is the exception among the texts: absent, it becomes empty instead of null.
    EXPECT_EQ(record.password(), "");
    EXPECT_EQ(record.staticPortNumber(), 0);
    expectLiveDefaults(record);
}

TEST(DeviceRecord, DictionaryValuesAreReadByType) {
    // Flags from numbers and texts, the port from a text.
    plist::Dict dictionary{{"registerd", int64_t{1}},      {"hasImportData", "YES"},
                           {"authenticated", "0"},         {"isConnected", "true"},
                           {"staticPortNumber", " 8080x"}, {"deviceId", 3.0},
                           {"serialNumber", int64_t{5}}};
    // Conversions are lenient for flags and numbers: "YES" is true, " 8080x" gives 8080 and the
    // real 3.0 gives 3. Texts get no such help.
    ZQDeviceManagementData record = ZQDeviceManagementData::fromDictionary(dictionary);
    EXPECT_TRUE(record.registerd());
    EXPECT_TRUE(record.hasImportData());
    EXPECT_FALSE(record.authenticated());
    EXPECT_TRUE(record.isConnected());
    EXPECT_EQ(record.staticPortNumber(), 8080);
    EXPECT_EQ(record.deviceId(), 3);
    EXPECT_EQ(record.serialNumber(), std::nullopt);  // a number is no text
}

TEST(DeviceRecord, WithoutAPassTheDictionaryHasNoPasswordKey) {
    ZQDeviceManagementData record = scanner(ZQDeviceIds::tarvik(), "S1", "n");
    record.setPassword(std::nullopt);
    record.setStaticIp(std::nullopt);
    plist::Dict dictionary = record.toDictionary();
    // Null texts are left out instead of being written as null markers.
    EXPECT_EQ(dictionary.count("password"), 0u);
    EXPECT_EQ(dictionary.count("staticIp"), 0u);
    EXPECT_EQ(dictionary.count("ipAddress"), 0u);
    // A null pass therefore does not survive the round trip: it comes back as an empty text.
    EXPECT_EQ(ZQDeviceManagementData::fromDictionary(dictionary).password(), "");
}

TEST(DeviceRecord, ToDictionaryRefusesANullKindSerialOrName) {
    // Each round takes away one of the three required properties and keeps the other two, so the
    // exception can only come from the missing one.
    for (int missing = 0; missing < 3; ++missing) {
        ZQDeviceManagementData record = scanner(ZQDeviceIds::tarvik(), "S1", "n");
        if (missing == 0) record.setDeviceId(std::nullopt);
        if (missing == 1) record.setSerialNumber(std::nullopt);
        if (missing == 2) record.setDeviceName(std::nullopt);
        EXPECT_THROW(record.toDictionary(), std::invalid_argument) << missing;
    }
}

TEST(DeviceRecord, FormattedIpAddress) {
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {"192.168.0.5", "192:168:000:005"},
        {"10.0.0.1", "010:000:000:001"},
        {"10.0.0", "---:---:---:---"},
        {"1.2.3.4.5", "---:---:---:---"},
        {"", "---:---:---:---"},
        {std::nullopt, "---:---:---:---"},
    };
    for (const auto &[address, formatted] : cases) {
        ZQDeviceManagementData record;
        record.setIpAddress(address);
        EXPECT_EQ(record.formattedIpAddress(), formatted) << address.value_or("(null)");
    }
}

TEST(DeviceRecord, UsbAndIconsByKind) {
    struct Case {
        std::optional<int64_t> kind;
        std::optional<std::string> address;
        bool usb;
        const char *icon;
    };
    // Only a tarvik with a four-part address is not USB. The three parts of "192.168.1" count as
    // no address, and olmera3 stays USB even with a full one. Kinds without an icon of their own,
    // and a null kind, get "spacer".
    const Case cases[] = {
        {ZQDeviceIds::tarvik(), "192.168.1.20", false, "icon_rvt820"},
        {ZQDeviceIds::tarvik(), "", true, "icon_rvt820"},
        {ZQDeviceIds::tarvik(), std::nullopt, true, "icon_rvt820"},
        {ZQDeviceIds::tarvik(), "192.168.1", true, "icon_rvt820"},
        {ZQDeviceIds::olmera(), std::nullopt, true, "icon_rvl32"},
        {ZQDeviceIds::olmera2(), std::nullopt, true, "icon_rvl32"},
        {ZQDeviceIds::olmera3(), "192.168.1.20", true, "icon_rvl41"},
        {ZQDeviceIds::brisko(), std::nullopt, true, "icon_brisko"},
        {ZQDeviceIds::femuro(), std::nullopt, true, "spacer"},
        {ZQDeviceIds::unknown(), std::nullopt, true, "spacer"},
        {std::nullopt, std::nullopt, true, "spacer"},
    };
    for (const Case &c : cases) {
        ZQDeviceManagementData record;
        record.setDeviceId(c.kind);
        record.setIpAddress(c.address);
        // The 0 for a null kind only labels the failure message.
        EXPECT_EQ(record.isUsb(), c.usb) << c.kind.value_or(0);
        EXPECT_EQ(record.iconImageName(), c.icon) << c.kind.value_or(0);
    }
    ZQDeviceManagementData tarvik = scanner(ZQDeviceIds::tarvik(), "S", "n");
    EXPECT_EQ(tarvik.deviceIdName(), ZQDeviceIds::name(ZQDeviceIds::tarvik()));
}

// Adds the device_management table to the fresh connection, so every test begins with no rows.
class DeviceTable : public vqtest::OpenDatabase {
protected:
    void SetUp() override {
        // The base has to run first: it opens the connection that createTable works on.
        OpenDatabase::SetUp();
        dao.createTable();
        dao.createTable();  // a second creation leaves the table
    }
    // The base class holds db, so the pointer already exists when this member is built from it.
    ZQDeviceManagementDao dao{db};
};

TEST_F(DeviceTable, InsertedRecordsReadBackWithLiveDefaults) {
    ZQDeviceManagementData record = scanner(ZQDeviceIds::tarvik(), "A1", "受付");
    record.setConnected(true);  // live fields are not stored
    record.setIpAddress("10.0.0.9");
    dao.insert(record);
    std::optional<ZQDeviceManagementData> back = dao.selectOneBySerialNumber("A1");
    // Without a row the dereferences below would be undefined, so the test stops here.
    ASSERT_TRUE(back);
    expectStoredFields(*back, record);
    expectLiveDefaults(*back);
    EXPECT_TRUE(dao.selectOneByDeviceName("受付"));
    EXPECT_FALSE(dao.selectOneBySerialNumber("A2"));
    EXPECT_FALSE(dao.selectOneByDeviceName("other"));
}

TEST_F(DeviceTable, KindAndSerialNumberTogetherAreTheKey) {
    dao.insert(scanner(ZQDeviceIds::tarvik(), "A1", "one"));
    // 4 is the code for a failed database operation; here the insert breaks the uniqueness of kind
    // and serial number.
    EXPECT_EQ(vqtest::raisedCode([&] { dao.insert(scanner(ZQDeviceIds::tarvik(), "A1", "x")); }),
              4);
    // The same serial number under another kind is a different device and is accepted.
    dao.insert(scanner(ZQDeviceIds::olmera3(), "A1", "two"));
    EXPECT_EQ(dao.selectAll().size(), 2u);
    EXPECT_EQ(dao.countByDeviceId(ZQDeviceIds::tarvik()), 1);
    EXPECT_EQ(dao.countByDeviceId(ZQDeviceIds::olmera3()), 1);
    EXPECT_EQ(dao.countByDeviceId(ZQDeviceIds::brisko()), 0);
}

TEST_F(DeviceTable, NullPropertiesAreStoredAsNullAndReadBackAsNull) {
    ZQDeviceManagementData record;
    record.setDeviceId(ZQDeviceIds::brisko());
    record.setSerialNumber("B1");
    dao.insert(record);
    std::optional<ZQDeviceManagementData> back = dao.selectOneBySerialNumber("B1");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->deviceName(), std::nullopt);
    // A row keeps the difference between a null pass and an empty one, which fromDictionary does
    // not.
    EXPECT_EQ(back->password(), std::nullopt);
    EXPECT_EQ(back->staticIp(), std::nullopt);
    // The port is a plain number without a null state, so 0 stands for none.
    EXPECT_EQ(back->staticPortNumber(), 0);
}

TEST_F(DeviceTable, UpdateChangesTheStoredFieldsOfItsRowOnly) {
    dao.insert(scanner(ZQDeviceIds::tarvik(), "A1", "one"));
    dao.insert(scanner(ZQDeviceIds::olmera3(), "A1", "two"));
    // Same kind and serial number as the first row, everything else different. The second row
    // shares the serial number, so an update that looked at the serial alone would change it as
    // well.
    ZQDeviceManagementData changed = scanner(ZQDeviceIds::tarvik(), "A1", "renamed");
    changed.setPassword("new pass");
    changed.setStaticIp("10.1.1.1");
    changed.setStaticPortNumber(1);
    dao.update(changed);
    for (const ZQDeviceManagementData &row : dao.selectAll()) {
        // The rows are told apart by kind, so the test does not depend on the order selectAll
        // gives them in.
        if (row.deviceId() == ZQDeviceIds::tarvik()) {
            expectStoredFields(row, changed);
        } else {
            expectStoredFields(row, scanner(ZQDeviceIds::olmera3(), "A1", "two"));
        }
    }
    // A null kind matches no row.
    ZQDeviceManagementData kindless = changed;
    // In SQL a comparison with null is never true, so the update finds no row. It also raises
    // nothing: a caller does not learn from it that nothing was changed.
    kindless.setDeviceId(std::nullopt);
    kindless.setDeviceName("lost");
    dao.update(kindless);
    EXPECT_FALSE(dao.selectOneByDeviceName("lost"));
}

TEST_F(DeviceTable, RemoveDeletesTheRowOfKindAndSerialNumber) {
    dao.insert(scanner(ZQDeviceIds::tarvik(), "A1", "one"));
    dao.insert(scanner(ZQDeviceIds::olmera3(), "A1", "two"));
    // The name differs from the stored "one" on purpose: only kind and serial number pick the row.
    dao.remove(scanner(ZQDeviceIds::tarvik(), "A1", "any"));
    std::vector<ZQDeviceManagementData> rows = dao.selectAll();
    // rows[0] is read next, so the count has to be certain first.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].deviceName(), "two");
}

TEST_F(DeviceTable, MappingSetsOnlyPresentNonNullColumns) {
    // mapping needs no connection, so a row written by hand will do. A null marker leaves its
    // property as unset as a missing column does.
    ZQDeviceManagementData record = ZQDeviceManagementDao::mapping(
        {{"device_id", int64_t{3}}, {"serial_number", plist::Null{}}, {"static_port_number", 9}});
    EXPECT_EQ(record.deviceId(), 3);
    EXPECT_EQ(record.serialNumber(), std::nullopt);
    EXPECT_EQ(record.staticPortNumber(), 9);
}

}  // namespace
