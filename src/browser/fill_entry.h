#pragma once

#include "document/source_encoding.h"
#include "platform/host.h"

namespace tamsek {

// Entry `index` of FileTable from the record a search found: lowered name,
// size, date, time, and for a text its preview.
void FillEntry(int index, const host::FindRecord& found);

// What the previews are read as (--from); Shift-JIS unless told.
void SetPreviewEncoding(SourceEncoding encoding);

}  // namespace tamsek
