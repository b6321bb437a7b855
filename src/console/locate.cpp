/*
 * Turns a zero-based cell into a cursor escape: column 0, row 2 gives "\x1b[03;01H".
 */
#include "console/locate.h"

#include "console/console_sink.h"

namespace tamsek {

void Locate(std::int16_t column, std::int16_t row) {
  if (column < 0 || column >= kScreenColumns || row < 0 || row >= kScreenRows) return;
  ConsolePrint("\x1b[%02d;%02dH", row + 1, column + 1);
}

}  // namespace tamsek
