#pragma once

namespace tamsek {

// htmState of every entry of FileTable from the ".htm" pages beside the texts.
void MarkConverted();

}  // namespace tamsek
