#include "structure/final_pass.h"

namespace tamsek {

void FinalPass(JobBuffers& /*job*/) {}

}  // namespace tamsek
