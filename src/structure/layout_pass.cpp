#include "structure/layout_pass.h"

namespace tamsek {

void LayoutPass(JobBuffers& /*job*/) {}

}  // namespace tamsek
