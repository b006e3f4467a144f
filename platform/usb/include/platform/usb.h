/*
 * platform/usb.h: the USB layer the scanner's driver and the daemon share.
 *
 *   Results           platform/usb_return.h    IOReturn and its codes, messages
 *   The driver's log  platform/usb_log.h       IOLog, setLogSink
 *   Memory            platform/usb_memory.h    Buffer, Task, MemoryMap
 *   Services          platform/usb_service.h   Service, UserClient, makeService
 *   Devices           platform/usb_device.h    DeviceBackend, UsbDevice, UsbInterface, Pipe
 *   The registry      platform/usb_registry.h  personalities, arrivals, IOServiceOpen, ...
 *   Real devices      platform/usb_libusb.h    startLibusb, stopLibusb
 *   A simulated one   platform/usb_simulated.h SimulatedDevice, SimulatedStep
 *
 * Driver side: a driver is a service started on a USB device whose ids match its personality;
 * it opens the device, claims an interface, takes its bulk pipes, publishes itself and makes a
 * user client for each program that opens it. Program side: a program finds the published
 * service by class name, opens a connection and calls the user client's methods with
 * structures. Driver and program live in one process: the layer is compiled into one shared
 * library (the driver's), which every user in the process reaches.
 */
#ifndef PLATFORM_USB_H
#define PLATFORM_USB_H

#include "platform/usb_device.h"
#include "platform/usb_libusb.h"
#include "platform/usb_log.h"
#include "platform/usb_memory.h"
#include "platform/usb_registry.h"
#include "platform/usb_return.h"
#include "platform/usb_service.h"
#include "platform/usb_simulated.h"

#endif
