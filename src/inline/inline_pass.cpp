#include "inline/inline_pass.h"

namespace tamsek {

void InlinePass(JobBuffers& /*job*/) {}

}  // namespace tamsek
