#pragma once
// The pieces of a cash register's read that its tests look at.
#include "driver_api.h"

#include "fiscal/fiscal_record.h"

#include <cstddef>

// Percent of the record positions answered with `remaining` still open.
int KapraProgress(size_t remaining);
// One answer to request 405 for `position`: kind, date to the minute and the
// typed values; values of an unknown letter or that cannot be taken give no field.
FiscalRecord DecodeKapraRecord(const KelvorEntries& api, KLV_REQUEST r, int32_t position);
