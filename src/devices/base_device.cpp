#include "base_device.h"

BaseDevice::BaseDevice(const DeviceDescriptor& descriptor) : catalogDescriptor(descriptor) {}

BaseDevice::~BaseDevice() = default;
