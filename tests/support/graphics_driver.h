#pragma once

// Mesa unloads its driver and LLVM when the display closes; what they still
// hold then looks like a leak of an unknown module to LeakSanitizer. Call this
// once the window is open: one more reference keeps them loaded, so their
// memory stays reachable.
void PinGraphicsDriver();
