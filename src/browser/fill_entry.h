#pragma once

#include "platform/host.h"

namespace tamsek {

// Entry `index` of FileTable from the record a search found: lowered name,
// size, date, time, and for a text its preview.
void FillEntry(int index, const host::FindRecord& found);

}  // namespace tamsek
