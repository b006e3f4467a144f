// Libraries and stocks: records, the mobile library's constants and the two tables.
#include <stdexcept>

#include "database_test_support.h"
#include "platform/app.h"
#include "vq/zq_device_ids.h"
#include "vq/zq_library_stock.h"
#include "vq/zq_vessaro_file_constants.h"

namespace {

using vq::ZQDeviceIds;
using vq::ZQFemuroConstants;
using vq::ZQLibraryManagementDao;
using vq::ZQLibraryManagementData;
using vq::ZQStockManagementDao;
using vq::ZQStockManagementData;

// The name is built from the id, which lets the lookup by name below use "name of L2".
ZQLibraryManagementData library(const std::string &id, const std::string &path, int64_t order) {
    ZQLibraryManagementData record;
    record.setLibraryId(id);
    record.setLibraryName("name of " + id);
    record.setPath(path);
    record.setDisplayOrder(order);
    return record;
}

// Leaves the library path null. A test that wants the dictionary form has to set a path first, or
// toDictionary throws.
ZQStockManagementData stock(const std::string &id, const std::string &libraryId, int64_t order,
                            const std::string &name = "stock") {
    ZQStockManagementData record;
    record.setStockId(id);
    record.setStockName(name);
    record.setLibraryId(libraryId);
    record.setDeviceId(ZQDeviceIds::tarvik());
    record.setSerialNumber("A1234567890");
    record.setDisplayOrder(order);
    return record;
}

// Reads each id without a check, so the records passed in must have one.
std::vector<std::string> stockIds(const std::vector<ZQStockManagementData> &records) {
    std::vector<std::string> ids;
    for (const ZQStockManagementData &record : records) ids.push_back(*record.stockId());
    return ids;
}

TEST(LibraryRecord, RoundTripsThroughItsDictionary) {
    ZQLibraryManagementData record = library("L1", "/cards", 4);
    record.setBeforeLibraryName("before");
    plist::Dict dictionary = record.toDictionary();
    // The four entries are id, name, path and display order. The earlier name is not written and
    // so comes back null.
    EXPECT_EQ(dictionary.size(), 4u);
    ZQLibraryManagementData back = ZQLibraryManagementData::fromDictionary(dictionary);
    EXPECT_EQ(back.libraryId(), "L1");
    EXPECT_EQ(back.libraryName(), "name of L1");
    EXPECT_EQ(back.path(), "/cards");
    EXPECT_EQ(back.displayOrder(), 4);
    EXPECT_EQ(back.beforeLibraryName(), std::nullopt);
    EXPECT_EQ(ZQLibraryManagementData::fromDictionary({}).libraryId(), std::nullopt);
    ZQLibraryManagementData partial = record;
    // A single missing field is enough for toDictionary to throw. Here the other three are still
    // set.
    partial.setDisplayOrder(std::nullopt);
    EXPECT_THROW(partial.toDictionary(), std::invalid_argument);
}

TEST(StockRecord, RoundTripsThroughItsDictionary) {
    ZQStockManagementData record = stock("S1", "L1", 2);
    record.setLibraryPath("/cards");
    record.setVersionNumber(7);
    record.setOrgSerialNumber("org");
    plist::Dict dictionary = record.toDictionary();
    // Six entries come from stock(), plus the library path and the version number. The org serial
    // number is left out, so the record read back has none.
    EXPECT_EQ(dictionary.size(), 8u);
    ZQStockManagementData back = ZQStockManagementData::fromDictionary(dictionary);
    EXPECT_EQ(back.stockId(), "S1");
    EXPECT_EQ(back.stockName(), "stock");
    EXPECT_EQ(back.libraryId(), "L1");
    EXPECT_EQ(back.deviceId(), ZQDeviceIds::tarvik());
    EXPECT_EQ(back.serialNumber(), "A1234567890");
    EXPECT_EQ(back.displayOrder(), 2);
    EXPECT_EQ(back.libraryPath(), "/cards");
    EXPECT_EQ(back.versionNumber(), 7);
    EXPECT_EQ(back.orgSerialNumber(), std::nullopt);
    // A missing version number reads as 0 and not as null, unlike the missing id of a library.
    EXPECT_EQ(ZQStockManagementData::fromDictionary({}).versionNumber(), 0);
}

TEST(StockRecord, ToDictionaryRefusesANullLibraryPath) {
    // stock() fills in the other required fields, so the null path is the sole reason for the
    // refusal.
    ZQStockManagementData record = stock("S1", "L1", 2);
    EXPECT_THROW(record.toDictionary(), std::invalid_argument);
}

TEST(StockRecord, CopyLeavesTheCallersSerialNumbersBehind) {
    ZQStockManagementData record = stock("S1", "L1", 2);
    record.setLibraryPath("/cards");
    record.setVersionNumber(3);
    record.setOrgSerialNumber("org");
    record.setSerialNumberForTarvik("tarvik");
    ZQStockManagementData copy = record.copy();
    // Equal dictionaries prove that the stored fields were copied. The two serial numbers checked
    // next are not part of the dictionary and would go unnoticed in this comparison.
    EXPECT_EQ(copy.toDictionary(), record.toDictionary());
    EXPECT_EQ(copy.orgSerialNumber(), std::nullopt);
    EXPECT_EQ(copy.serialNumberForTarvik(), std::nullopt);
    copy.setStockName("changed");  // the copy is its own record
    EXPECT_EQ(record.stockName(), "stock");
}

TEST(StockRecord, IconsAndPlaceholderSerialNumbers) {
    // Two device ids share the olmera2 icon. An unknown device and a null one both fall back to
    // "spacer", so iconImageName gives a usable name even for a record without a device.
    const std::pair<std::optional<int64_t>, const char *> icons[] = {
        {ZQDeviceIds::tarvik(), "icon_stock_tarvik"},
        {ZQDeviceIds::olmera(), "icon_stock_olmera2"},
        {ZQDeviceIds::olmera2(), "icon_stock_olmera2"},
        {ZQDeviceIds::olmera3(), "icon_stock_olmera3"},
        {ZQDeviceIds::brisko(), "icon_stock_brisko"},
        {ZQDeviceIds::femuro(), "icon_stock_femuro"},
        {ZQDeviceIds::unknown(), "spacer"},
        {std::nullopt, "spacer"},
    };
    for (const auto &[kind, icon] : icons) {
        ZQStockManagementData record;
        record.setDeviceId(kind);
        EXPECT_EQ(record.iconImageName(), icon);
    }

    ZQStockManagementData brisko;
    brisko.setDeviceId(ZQDeviceIds::brisko());
    // An ordinary text is enough here: for this device the serial number counts as a placeholder
    // whatever its form, while the next device has a fixed set of them.
    brisko.setSerialNumber("anything");
    EXPECT_TRUE(brisko.isDefaultSerial());
    ZQStockManagementData tarvik;
    tarvik.setDeviceId(ZQDeviceIds::tarvik());
    for (const char *serial :
         {"L31A9999999", "L32A9999999", "L41A9999999", "Z0123456789", "Z9999999999"}) {
        tarvik.setSerialNumber(serial);
        EXPECT_TRUE(tarvik.isDefaultSerial()) << serial;
    }
    // One digit away from the listed Z9999999999, which shows that the whole text must match and
    // not just its beginning. A null serial number is not a placeholder either.
    tarvik.setSerialNumber("Z9999999998");
    EXPECT_FALSE(tarvik.isDefaultSerial());
    tarvik.setSerialNumber(std::nullopt);
    EXPECT_FALSE(tarvik.isDefaultSerial());
}

TEST(StockRecord, IconImageComesFromTheProgramsImages) {
    // Registered images are shared by the whole program. They are cleared first so that the null
    // check below holds, and again at the end so that later tests do not find this one.
    platform::app::clearImages();
    ZQStockManagementData record;
    record.setDeviceId(ZQDeviceIds::tarvik());
    EXPECT_EQ(record.iconImage(), nullptr);
    // The name must be the one iconImageName gives for the record's device, as iconImage looks the
    // picture up by it.
    platform::app::registerImage("icon_stock_tarvik", {1, 2, 3});
    ASSERT_NE(record.iconImage(), nullptr);
    EXPECT_EQ(record.iconImage()->bytes, (std::vector<uint8_t>{1, 2, 3}));
    platform::app::clearImages();
}

TEST(FemuroConstants, DescribeTheMobileLibrary) {
    EXPECT_EQ(ZQFemuroConstants::femuroLibraryId(), "___VQ-3_Mobile_Library___");
    EXPECT_EQ(ZQFemuroConstants::femuroLibraryName(), "VQ-3モバイル");
    EXPECT_EQ(ZQFemuroConstants::femuroStockDefaultName(), "モバイルストック");
    ZQLibraryManagementData record = ZQFemuroConstants::femuroLibraryData();
    EXPECT_EQ(record.libraryId(), ZQFemuroConstants::femuroLibraryId());
    EXPECT_EQ(record.libraryName(), ZQFemuroConstants::femuroLibraryName());
    EXPECT_EQ(record.path(), vq::ZQVessaroFileConstants::femuroDatabaseFolderPath());
    EXPECT_EQ(record.displayOrder(), 1);
    record.setLibraryName("changed");  // every call gives a new record
    EXPECT_EQ(ZQFemuroConstants::femuroLibraryData().libraryName(), "VQ-3モバイル");
}

class LibraryTables : public vqtest::OpenDatabase {
protected:
    // Makes both tables for each test after the base class is ready. Reading stocks draws on the
    // library table too, for the path, so the two belong together.
    void SetUp() override {
        OpenDatabase::SetUp();
        libraries.createTable();
        stocks.createTable();
    }
    ZQLibraryManagementDao libraries{db};
    ZQStockManagementDao stocks{db};
};

TEST_F(LibraryTables, TablesAndIndexesAreMadeOnce) {
    // SetUp has already created both tables, so these are second calls and must neither raise nor
    // add another index.
    libraries.createTable();
    stocks.createTable();
    // SQLite names the indexes it makes for keys sqlite_autoindex_..., so the name pattern keeps
    // them out of the count.
    std::vector<vq::SQLiteRow> rows = db->executeReadAll(
        "select name from sqlite_master where type = 'index' and name like 'IDX_%' order by name");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].at("name"), plist::Value("IDX_LIBRARY_MANAGEMENT_DISPLAY_ORDER"));
    EXPECT_EQ(rows[1].at("name"), plist::Value("IDX_STOCK_MANAGEMENT_DISPLAY_ORDER"));
}

TEST_F(LibraryTables, LibrariesListByDisplayOrder) {
    // An empty table gives 0, so adding one to the result yields 1 as the first display order.
    EXPECT_EQ(libraries.maxDisplayNumber(), 0);
    EXPECT_TRUE(libraries.selectAll().empty());
    libraries.insert(library("L3", "/c", 3));
    libraries.insert(library("L1", "/a", 1));
    // The largest order in use and not the number of rows, which is 2 here.
    EXPECT_EQ(libraries.maxDisplayNumber(), 3);
    std::vector<ZQLibraryManagementData> all = libraries.selectAll();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].libraryId(), "L1");
    EXPECT_EQ(all[1].libraryId(), "L3");
    // The new path and order do not help: the library id alone must be unique.
    EXPECT_EQ(vqtest::raisedCode([&] { libraries.insert(library("L1", "/x", 9)); }), 4);
}

TEST_F(LibraryTables, LibraryLookups) {
    libraries.insert(library("L1", "/Users/a/Documents/X", 1));
    libraries.insert(library("L2", "/Users/a/Documents/Ä", 2));
    EXPECT_EQ(libraries.selectOneByLibraryId("L1")->path(), "/Users/a/Documents/X");
    EXPECT_EQ(libraries.selectOneByLibraryName("name of L2")->libraryId(), "L2");
    // ASCII letters compare without regard to case; other characters exactly.
    EXPECT_EQ(libraries.selectOneByPath("/users/A/documents/x")->libraryId(), "L1");
    EXPECT_EQ(libraries.selectOneByPath("/Users/a/Documents/Ä")->libraryId(), "L2");
    // Differs from the stored path only in the case of a non-ASCII letter. Paths that differ in
    // this way count as two libraries.
    EXPECT_FALSE(libraries.selectOneByPath("/Users/a/Documents/ä"));
    // A null key finds nothing.
    EXPECT_FALSE(libraries.selectOneByLibraryId(std::nullopt));
    EXPECT_FALSE(libraries.selectOneByPath(std::nullopt));
}

TEST_F(LibraryTables, UpdateAndRemoveByLibraryId) {
    libraries.insert(library("L1", "/a", 1));
    // Everything but the id differs from the stored row, because the id is what update finds the
    // row by.
    ZQLibraryManagementData changed = library("L1", "/b", 5);
    changed.setLibraryName("renamed");
    libraries.update(changed);
    std::optional<ZQLibraryManagementData> back = libraries.selectOneByLibraryId("L1");
    EXPECT_EQ(back->libraryName(), "renamed");
    EXPECT_EQ(back->path(), "/b");
    EXPECT_EQ(back->displayOrder(), 5);
    libraries.remove(library("L2", "/x", 1));  // no such row: nothing
    EXPECT_EQ(libraries.selectAll().size(), 1u);
    libraries.remove(changed);
    EXPECT_TRUE(libraries.selectAll().empty());
}

TEST_F(LibraryTables, StocksReadWithTheirLibrarysPath) {
    libraries.insert(library("L1", "/cards", 1));
    stocks.insert(stock("S2", "L1", 2));
    stocks.insert(stock("S1", "L1", 1));
    // No library "gone" exists, and the insert still succeeds. The stock table does not insist on
    // a matching library row.
    stocks.insert(stock("S9", "gone", 1));
    EXPECT_EQ(stockIds(stocks.selectByLibraryId("L1")), (std::vector<std::string>{"S1", "S2"}));
    // The path was never set on the stock. It is looked up through the library id when the stock
    // is read, so it follows the library's current row.
    EXPECT_EQ(stocks.selectOne("S1")->libraryPath(), "/cards");
    // A stock whose library has no row has a null path, so its dictionary is refused.
    std::optional<ZQStockManagementData> orphan = stocks.selectOne("S9");
    ASSERT_TRUE(orphan);
    EXPECT_EQ(orphan->libraryPath(), std::nullopt);
    EXPECT_THROW(orphan->toDictionary(), std::invalid_argument);
    EXPECT_FALSE(stocks.selectOne("missing"));
    // Counted within one library: L1 holds orders 1 and 2, and a library without stocks gives 0.
    EXPECT_EQ(stocks.maxDisplayNumber("L1"), 2);
    EXPECT_EQ(stocks.maxDisplayNumber("empty"), 0);
}

TEST_F(LibraryTables, StockNamesAreLookedUpWithinOneLibrary) {
    stocks.insert(stock("S1", "L1", 1, "same"));
    stocks.insert(stock("S2", "L2", 1, "same"));
    EXPECT_EQ(stocks.selectOneByStockName("same", "L1")->stockId(), "S1");
    EXPECT_EQ(stocks.selectOneByStockName("same", "L2")->stockId(), "S2");
    EXPECT_FALSE(stocks.selectOneByStockName("same", "L3"));
    // A null library does not mean a search across libraries, even though two stocks have this
    // name.
    EXPECT_FALSE(stocks.selectOneByStockName("same", std::nullopt));
}

TEST_F(LibraryTables, RemovingALibraryLeavesItsStocks) {
    libraries.insert(library("L1", "/a", 1));
    stocks.insert(stock("S1", "L1", 1));
    stocks.insert(stock("S2", "L1", 2));
    stocks.insert(stock("S3", "L2", 1));
    // The stocks stay behind when their library goes. Code that wants both gone has to call
    // removeByLibraryId as well, as the next step does.
    libraries.remove(library("L1", "/a", 1));
    EXPECT_EQ(stocks.selectByLibraryId("L1").size(), 2u);
    stocks.removeByLibraryId("L1");
    EXPECT_TRUE(stocks.selectByLibraryId("L1").empty());
    // The stock of the other library shows that the removal is limited to the id given.
    EXPECT_EQ(stockIds(stocks.selectByLibraryId("L2")), (std::vector<std::string>{"S3"}));
}

TEST_F(LibraryTables, StockUpdateAndRemove) {
    stocks.insert(stock("S1", "L1", 1));
    // Keeps the stock id, by which the row is found, and changes the library id as well, so an
    // update can move a stock to another library.
    ZQStockManagementData changed = stock("S1", "L2", 4, "renamed");
    changed.setDeviceId(ZQDeviceIds::brisko());
    changed.setSerialNumber("B1");
    stocks.update(changed);
    std::optional<ZQStockManagementData> back = stocks.selectOne("S1");
    EXPECT_EQ(back->stockName(), "renamed");
    EXPECT_EQ(back->libraryId(), "L2");
    EXPECT_EQ(back->deviceId(), ZQDeviceIds::brisko());
    EXPECT_EQ(back->serialNumber(), "B1");
    EXPECT_EQ(back->displayOrder(), 4);
    // The row now belongs to L2, yet an insert for L1 is refused: a stock id is unique across
    // libraries and not just within one.
    EXPECT_EQ(vqtest::raisedCode([&] { stocks.insert(stock("S1", "L1", 1)); }), 4);
    stocks.remove(changed);
    EXPECT_FALSE(stocks.selectOne("S1"));
}

}  // namespace
