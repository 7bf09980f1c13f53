#pragma once
// Whether a printer's memory image fits a device with the given catalog
// flags and looks undamaged: valid amounts, daily reports numbered and
// dated in order, blocks and links inside their areas, and only the
// structures such a device writes. Nothing in the image is changed.
#include "plausibility.h"

#include <cstddef>
#include <cstdint>

PlausibilityFindings CheckPrinterMemory(const uint8_t* image, size_t size, uint32_t flags);
