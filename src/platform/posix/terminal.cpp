// Full-screen terminal use and the keyboard.
#include "platform/host.h"

namespace tamsek::host {

void BeginScreen() {}
void EndScreen() {}
bool KeyWaiting() { return false; }
unsigned char ReadKey() { return 0x1B; }

}  // namespace tamsek::host
