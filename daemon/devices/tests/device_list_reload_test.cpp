// The refresh of the listed devices from the system database and the scanners' controllers.
#include "device_test_support.h"

namespace {

using vq::ZQDeviceIds;
using vqtest::networkLink;
using vqtest::usbLink;

class DeviceListReload : public vqtest::DeviceRegistryTest {};

TEST_F(DeviceListReload, ARecordDeletedFromTheDatabaseLeavesOnlyTheSerial) {
    monitor().onConnected(networkLink("DEL-1"));
    // The look-up gives a copy, so the password reaches the database only through the update
    // below.
    std::optional<vq::ZQDeviceManagementData> row = model().deviceManagementData("DEL-1");
    ASSERT_TRUE(row);
    row->setPassword("secret");
    model().updateDeviceManagementData(*row);
    manager().reloadDeviceList();
    // The entry is shared, not copied: the second refresh changes this same object, which is why
    // it is not fetched again.
    const vq::ZQDeviceEntry entry = manager().deviceList().at(0);
    EXPECT_TRUE(entry->registerd());
    EXPECT_EQ(entry->password(), "secret");

    model().deleteDeviceManagementData(*row);
    manager().reloadDeviceList();
    // Without a row the refresh falls back to the serial number as the name and blanks the
    // password, so the old pass does not linger.
    EXPECT_FALSE(entry->registerd());
    EXPECT_EQ(entry->deviceName(), "DEL-1");
    EXPECT_EQ(entry->password(), "");
}

TEST_F(DeviceListReload, AStoredRecordGivesItsNameAndAccessPass) {
    vq::ZQDeviceManagementData stored;
    stored.setDeviceId(ZQDeviceIds::olmera2());
    stored.setSerialNumber("OL2-5");
    stored.setDeviceName("the user's name");
    stored.setPassword("pw");
    model().insertDeviceManagementData(stored);
    // The device arrives without the stored name or pass. Being no tarvik, it gets the database
    // part of the refresh and no status poll.
    manager().onDeviceConnected(vqtest::device(ZQDeviceIds::olmera2(), "OL2-5"));
    manager().reloadDeviceList();
    const vq::ZQDeviceEntry entry = manager().deviceList().at(0);
    EXPECT_TRUE(entry->registerd());
    EXPECT_EQ(entry->deviceName(), "the user's name");
    EXPECT_EQ(entry->password(), "pw");
}

TEST_F(DeviceListReload, AScannerTakesWhatItsControllerKnows) {
    monitor().onConnected(networkLink("NET", "192.168.0.60"));
    monitor().onConnected(usbLink("USB"));
    std::shared_ptr<vqtest::FakeController> net = controllerOf("NET");
    std::shared_ptr<vqtest::FakeController> usb = controllerOf("USB");
    ASSERT_TRUE(net && usb);
    net->transferImage = true;
    net->authenticatedValue = true;
    const vq::ZQDeviceEntry netEntry = manager().deviceList().at(0);
    const vq::ZQDeviceEntry usbEntry = manager().deviceList().at(1);
    // A wrong address is planted so that the right one can only come from the refresh, which
    // copies it from the controller's transport.
    netEntry->setIpAddress(std::string("0.0.0.0"));
    usbEntry->setAuthenticated(true);

    manager().reloadDeviceList();
    EXPECT_EQ(net->reloads, 1);
    EXPECT_EQ(usb->reloads, 1);
    EXPECT_TRUE(netEntry->hasImportData());
    EXPECT_TRUE(netEntry->authenticated());
    EXPECT_EQ(netEntry->ipAddress(), "192.168.0.60");
    EXPECT_FALSE(usbEntry->hasImportData());
    // For a USB transport the refresh leaves the address alone, so it is still the empty one from
    // registration.
    EXPECT_EQ(usbEntry->ipAddress(), "");
    // The refresh never takes authentication back.
    EXPECT_TRUE(usbEntry->authenticated());

    // The two flags differ: import data follows the controller both ways, while authentication is
    // only ever set to true by the refresh.
    net->transferImage = false;
    net->authenticatedValue = false;
    manager().reloadDeviceList();
    EXPECT_FALSE(netEntry->hasImportData());
    EXPECT_TRUE(netEntry->authenticated());
}

TEST_F(DeviceListReload, AFailedStatusPollIsLoggedAndTheEntryStillRefreshed) {
    monitor().onConnected(networkLink("FAIL"));
    std::shared_ptr<vqtest::FakeController> controller = controllerOf("FAIL");
    ASSERT_TRUE(controller);
    controller->failReload = true;
    // Set although the poll throws: only reloadStatus() sits inside the try block, so the image
    // flag is still read afterwards.
    controller->transferImage = true;
    manager().reloadDeviceList();
    EXPECT_TRUE(manager().deviceList().at(0)->hasImportData());
    const std::string log = vqtest::readText(vqtest::logPath());
    // The refresh does not pass the exception on, so the log is where the failure shows.
    EXPECT_NE(log.find("Tarvik状態再読み込みに失敗 - [13]接続していない"), std::string::npos);
}

TEST_F(DeviceListReload, OlderDevicesHaveNoControllerToAsk) {
    manager().onDeviceConnected(vqtest::device(ZQDeviceIds::brisko(), "BR"));
    manager().reloadDeviceList();
    const vq::ZQDeviceEntry entry = manager().deviceList().at(0);
    // Nothing was inserted for BR, so it counts as unregistered and its name is the serial number.
    EXPECT_FALSE(entry->registerd());
    EXPECT_EQ(entry->deviceName(), "BR");
    EXPECT_FALSE(entry->hasImportData());
}

}  // namespace
