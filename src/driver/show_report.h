#pragma once

namespace tamsek {

// The report after a job: the completion line, the source name with the
// ten-cell reference bar and its size, the page name with its bar on the
// same scale and its percentage and size.
void ShowReport(const char* inputName, long n, const char* outputName, long w);

}  // namespace tamsek
