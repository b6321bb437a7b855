#include "structure/classify_lines.h"

namespace tamsek {

void ClassifyLines(JobBuffers& /*job*/) {}

}  // namespace tamsek
