#include "picker/subclass.h"

#include "picker/window_calls.h"

WNDPROC ReplaceWindowProc(HWND control, WNDPROC replacement) {
  // Pointer-sized on both architectures: SetWindowLongA would cut the address on x64.
  const LONG_PTR previous = ReplaceWindowProcedure(control, replacement);
  return reinterpret_cast<WNDPROC>(previous);
}

LRESULT CallSavedProc(WNDPROC saved, HWND control, UINT message, WPARAM wParam, LPARAM lParam) {
  if (saved == nullptr) return DefaultWindowProc(control, message, wParam, lParam);
  return CallWindowProcedure(saved, control, message, wParam, lParam);
}
