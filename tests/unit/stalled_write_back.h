// A write-back on a thread of its own, held at the pause just before its replace:
// what another program meets while a picker's close is under way.
#pragma once

#include <cstdint>
#include <future>
#include <string>
#include <vector>

#include "common/list_file.h"

namespace testsupport {

class StalledWriteBack {
 public:
  // Returns once the write-back has reached the pause.
  StalledWriteBack(const std::string& path, const std::vector<std::string>& rows, int32_t count,
                   ListSource* source) {
    SetWriteBackPauseForTests([this](WriteBackPause where) {
      if (where != WriteBackPause::BeforeReplace || reached_) return;
      reached_ = true;
      stalled_.set_value();
      resumed_.wait();
    });
    saved_ = std::async(std::launch::async, [=] { return SaveListFile(path, rows, count, source); });
    stalled_.get_future().wait();
  }
  ~StalledWriteBack() { Finish(); }
  StalledWriteBack(const StalledWriteBack&) = delete;
  StalledWriteBack& operator=(const StalledWriteBack&) = delete;

  // Lets the write-back go on; what SaveListFile said.
  bool Finish() {
    if (!finished_) {
      resume_.set_value();
      result_ = saved_.get();
      SetWriteBackPauseForTests(nullptr);
      finished_ = true;
    }
    return result_;
  }

 private:
  std::promise<void> stalled_;
  std::promise<void> resume_;
  std::shared_future<void> resumed_ = resume_.get_future().share();
  std::future<bool> saved_;
  bool reached_ = false;  // only the writer's thread touches it
  bool finished_ = false;
  bool result_ = false;
};

}  // namespace testsupport
