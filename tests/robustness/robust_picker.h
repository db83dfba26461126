// The picker fixture for bad input: a start that may end before any window
// shows (the settings may forbid one), and checks that every list file holds
// exactly the bytes it should once the picker has gone.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "tests/robustness/robustness_support.h"
#include "tests/ui/picker_fixture.h"

namespace robustness {

using picker_ui::ReadBytes;
using picker_ui::Rows;
using picker_ui::WriteBytes;

class RobustPickerTest : public picker_ui::PickerTest {
 protected:
  // Writes both lists and remembers them as what must survive.
  void WriteLists(const std::string& bookmarks, const std::string& keywords);

  // Starts the picker beside a host window, with `iniBytes` as its settings
  // file (the fixture's settings when none), and waits until its windows
  // answer (true) or it has ended (false, its status in `endStatus`). Fails
  // the test when it does neither in time or ends by an exception.
  bool StartUntilWindowsOrEnd(const std::optional<std::string>& iniBytes = std::nullopt);
  // The settings forbid a working picker: it ends by itself with 0, after
  // showing at most a main window without controls.
  void ExpectEndsByItself();
  // What a user does in a running picker: searches by name, switches to the
  // path box, opens and closes the keyword popup. The picker must stay up.
  void UseLikeAUser();
  // Ends a running picker as a user would (Escape in its list, or a close
  // request when the settings left it without one) and checks its status.
  void CloseAndExpectOwnExit();
  // The lists hold what was written, byte for byte.
  void ExpectListsAsWritten() const;

  std::optional<DWORD> endStatus;
  std::string bookmarksWritten;
  std::string keywordsWritten;

 private:
  bool FindWindows();

  std::unique_ptr<HostWindow> host_;
  std::unique_ptr<ScopedEnvironmentVariable> recorderVariable_;
};

}  // namespace robustness
