// The keyword popup and the folder popup, made once the main window has been
// seen filled rather than before it: the user waits for no hidden window.
#pragma once

// Makes both popups the first time it is called: from the message the main
// window posts itself after its first paint, or earlier from a ">" or "<" that
// cannot wait. False when they could not be made; the picker then ends with
// the start-up failure's status and writes nothing back.
bool EnsurePopups();
// True when a popup's class or window could not be made.
bool PopupsFailed();
