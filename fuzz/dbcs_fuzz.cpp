// Arbitrary bytes through the double-byte helpers, each given an exactly-sized
// heap copy so that ASan sees a read outside the text; every answer is compared
// with a plain reading of the byte-class rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/dbcs.h"
#include "fuzz/fuzz_support.h"

namespace {

using fuzz::Check;

bool ReferenceLead(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFD); }
bool ReferenceSingle(unsigned char b) { return (b >= 0x01 && b <= 0x7F) || (b >= 0xA1 && b <= 0xDF); }

// The look-back rule, read from the text with the NUL at `size`.
bool ReferenceCharAt(const unsigned char* t, int32_t p, unsigned char c) {
  if (p < 0) return false;
  if (p == 0) return ReferenceSingle(t[0]) && t[0] == c;
  if (p == 1) return !ReferenceLead(t[0]) && t[1] == c;
  if (ReferenceLead(t[p - 2])) return ReferenceSingle(t[p]) && t[p] == c;
  return !ReferenceLead(t[p - 1]) && t[p] == c;
}

// The last backslash that starts a character, the text read pair by pair from its start.
std::string ReferenceDisplayName(const std::string& line) {
  const auto* t = reinterpret_cast<const unsigned char*>(line.c_str());
  const size_t n = line.size();
  size_t last = 0;
  size_t i = 0;
  while (i < n) {
    if (i > 0 && i + 1 < n && t[i] == '\\') last = i;
    i += (ReferenceLead(t[i]) && i + 1 < n) ? 2 : 1;
  }
  return last > 0 ? line.substr(last + 1) : line;
}

const char kAsked[] = {'\\', '*', '>', '<', 'a'};

void CheckByteClasses(const std::string& text) {
  for (const char c : text) {
    const auto b = static_cast<unsigned char>(c);
    Check(IsLeadByte(b) == ReferenceLead(b), "IsLeadByte");
    Check(IsSingleByteChar(b) == ReferenceSingle(b), "IsSingleByteChar");
  }
}

void CheckCharAt(const std::string& text) {
  const auto copy = fuzz::ExactCopy(text.data(), text.size(), true);
  const auto* bytes = reinterpret_cast<const unsigned char*>(copy.get());
  const int32_t length = static_cast<int32_t>(text.size());
  for (int32_t p = -1; p <= length; ++p) {
    for (const char c : kAsked) {
      Check(IsCharAt(copy.get(), p, c) == ReferenceCharAt(bytes, p, static_cast<unsigned char>(c)),
            "IsCharAt differs from the look-back rule");
    }
  }
  for (const char c : kAsked) Check(!IsCharAt(copy.get(), length, c), "IsCharAt true on the NUL");
}

void CheckHasLeadByte(const std::string& bytes) {
  // No NUL after the bytes: the length alone bounds the walk.
  const auto copy = fuzz::ExactCopy(bytes.data(), bytes.size(), false);
  bool expected = false;
  for (const char c : bytes) expected = expected || ReferenceLead(static_cast<unsigned char>(c));
  Check(HasLeadByte(copy.get(), static_cast<int32_t>(bytes.size())) == expected, "HasLeadByte");
}

void CheckDisplayName(const std::string& line) {
  // Built from an exact-length source, a long string's storage is exactly its size + 1.
  const auto copy = fuzz::ExactCopy(line.data(), line.size(), true);
  const std::string heapLine(copy.get(), line.size());
  const std::string name = DisplayNameOf(heapLine);
  Check(name == ReferenceDisplayName(line), "DisplayNameOf differs from the rule");
  Check(line.size() >= name.size() && line.compare(line.size() - name.size(), name.size(), name) == 0,
        "a display name is a tail of its line");
}

void CheckWholeCharacterPrefix(const std::string& text) {
  const std::string prefix = WholeCharacterPrefix(text);
  Check(text.compare(0, prefix.size(), prefix) == 0, "WholeCharacterPrefix is no prefix");
  Check(prefix.size() + 1 >= text.size(), "WholeCharacterPrefix dropped more than one byte");
  Check(WholeCharacterPrefix(prefix) == prefix, "WholeCharacterPrefix is not stable");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  // Texts end at their first NUL; HasLeadByte takes a length and sees them all.
  const std::string text(bytes.c_str());
  CheckByteClasses(bytes);
  CheckCharAt(text);
  CheckHasLeadByte(bytes);
  CheckDisplayName(text);
  CheckWholeCharacterPrefix(text);
  return 0;
}
