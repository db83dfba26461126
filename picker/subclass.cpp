#include "picker/subclass.h"

WNDPROC ReplaceWindowProc(HWND control, WNDPROC replacement) {
  // Pointer-sized on both architectures: SetWindowLongA would cut the address on x64.
  const LONG_PTR previous =
      SetWindowLongPtrA(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(replacement));
  return reinterpret_cast<WNDPROC>(previous);
}

LRESULT CallSavedProc(WNDPROC saved, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (saved == nullptr) return DefWindowProcA(control, message, wParam, lParam);
  return CallWindowProcA(saved, control, message, wParam, lParam);
}
