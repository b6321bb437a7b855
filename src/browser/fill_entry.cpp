/*
 * Fills one FileTable entry from a search record and, when the file is not empty, puts the start
 * of its text in the preview. ReadPreview opens the file through the one shared PreviewReader and
 * closes it again before tidying the bytes. PreviewEncoding chooses between a direct read and
 * decoding, so SetPreviewEncoding has to come before the entries are filled.
 */
#include "browser/fill_entry.h"

#include <cstring>

#include "browser/decode_preview.h"
#include "browser/file_table.h"
#include "document/current_directory.h"
#include "platform/host.h"
#include "text/two_byte_char.h"

namespace tamsek {

namespace {

constexpr int kPreviewRead = 50;  // bytes taken from the file
constexpr int kPreviewCut = 48;   // a two-byte character may end one further

host::TextReader PreviewReader;
SourceEncoding PreviewEncoding = SourceEncoding::kShiftJis;

// Repeats because one read may give fewer bytes than asked; an error ends it just as the end of
// the text does.
int ReadUpTo(char* into, int want) {
  int got = 0;
  while (got < want) {
    const int n = host::ReadText(PreviewReader, into + got, want - got);
    if (n <= 0) break;
    got += n;
  }
  return got;
}

// The first bytes of a text in another encoding, as Shift-JIS.
int ReadOtherPreview(char* preview) {
  char start[2];
  const bool everyByte = PreviewReadsEveryByte(PreviewEncoding, start, host::PeekText(PreviewReader, start, 2));
  // Has to precede ReadUpTo, since DecodePreview is told by the same flag how the bytes were read.
  if (everyByte) host::ReadEveryByte(PreviewReader);
  // 104 bytes, the most PreviewBytesToRead asks for 50 shown; UTF-8 needs 78.
  char bytes[2 * kPreviewRead + 4];
  static_assert(sizeof bytes >= 2 * kPreviewRead + 4);
  const int got = ReadUpTo(bytes, PreviewBytesToRead(PreviewEncoding, kPreviewRead));
  return DecodePreview(PreviewEncoding, everyByte, bytes, got, preview, kPreviewRead);
}

void ReadPreview(FileEntry& entry) {
  char path[kPathRoom];
  // A file that cannot be opened keeps the empty preview FillEntry left.
  if (!ComposePath(entry.name, path) || !host::OpenTextRead(path, PreviewReader)) return;
  const int got = PreviewEncoding == SourceEncoding::kShiftJis ? ReadUpTo(entry.preview, kPreviewRead)
                                                               : ReadOtherPreview(entry.preview);
  host::CloseText(PreviewReader);
  // got is at most 50, the last index of the 51-byte field.
  entry.preview[got] = '\0';  // an earlier NUL in the text ends it sooner

  // Normally the NUL goes to index 48. A two-byte character at 47 and 48 moves i on to 49, so it
  // stays whole and the NUL follows it.
  for (int i = 0; i < kPreviewRead; ++i) {
    if (i >= kPreviewCut) {
      entry.preview[i] = '\0';
      break;
    }
    if (IsTwoByteChar(entry.preview + i)) {
      ++i;
    } else if (entry.preview[i] == '\n') {
      entry.preview[i] = ' ';
    }
  }
}

}  // namespace

void SetPreviewEncoding(SourceEncoding encoding) { PreviewEncoding = encoding; }

void FillEntry(int index, const host::FindRecord& found) {
  FileEntry& entry = FileTable[index];
  std::memcpy(entry.name, found.name, kNameRoom);
  // Ends a name that fills all 13 bytes, before the lowering walks it.
  entry.name[kNameRoom - 1] = '\0';
  LowerSingleByteLetters(entry.name);

  entry.size = found.size;
  // The date word holds day in 5 bits, month in 4 and years since 1980 above: 22575 is 44, 1, 15,
  // or 15 January 2024.
  entry.year = static_cast<std::uint16_t>(found.date >> 9);
  entry.month = static_cast<std::uint16_t>((found.date >> 5) & 0x0F);
  entry.day = static_cast<std::uint16_t>(found.date & 0x1F);
  entry.hour = static_cast<std::uint16_t>(found.time >> 11);
  entry.minute = static_cast<std::uint16_t>((found.time >> 5) & 0x3F);

  // Cleared first, so the walk below never meets bytes of an earlier scan.
  std::memset(entry.preview, 0, sizeof entry.preview);
  if (entry.size == 0) return;
  ReadPreview(entry);
}

}  // namespace tamsek
