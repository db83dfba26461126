// The native build takes code page 932 from iconv.
#include <iconv.h>

#include <cstdint>

#include "regex/cp932_table.h"

namespace zelvo_regex {
namespace {

class Cp932Decoder {
 public:
  // A failed open is kept as iconv_t(-1); Decode then returns false on each call, and the table
  // holds replacement characters for everything outside ASCII.
  Cp932Decoder() : descriptor_(iconv_open("UTF-16LE", "CP932")) {}
  ~Cp932Decoder() {
    if (IsOpen()) iconv_close(descriptor_);
  }
  Cp932Decoder(const Cp932Decoder&) = delete;
  Cp932Decoder& operator=(const Cp932Decoder&) = delete;

  bool Decode(const unsigned char* bytes, int length, uint16_t* unit) {
    if (!IsOpen()) return false;
    // Null buffers put the descriptor back in its initial state, so a sequence that failed earlier
    // cannot affect this one.
    iconv(descriptor_, nullptr, nullptr, nullptr, nullptr);
    char input[2] = {static_cast<char>(bytes[0]), length > 1 ? static_cast<char>(bytes[1]) : '\0'};
    unsigned char output[8] = {};
    char* in = input;
    char* out = reinterpret_cast<char*>(output);
    size_t inLeft = static_cast<size_t>(length);
    size_t outLeft = sizeof output;
    if (iconv(descriptor_, &in, &inLeft, &out, &outLeft) == static_cast<size_t>(-1)) return false;
    // Accepts exactly one UTF-16 unit, low byte first: 81 45 comes out as FB 30 and becomes
    // 0x30FB, while a four-byte result is refused and *unit stays untouched.
    if (inLeft != 0 || sizeof output - outLeft != 2) return false;
    *unit = static_cast<uint16_t>(output[0] | (output[1] << 8));
    return true;
  }

 private:
  bool IsOpen() const { return descriptor_ != reinterpret_cast<iconv_t>(-1); }
  iconv_t descriptor_;
};

}  // namespace

bool PlatformDecodeCp932(const unsigned char* bytes, int length, uint16_t* unit) {
  static Cp932Decoder decoder;  // only used while the table is built, once
  return decoder.Decode(bytes, length, unit);
}

}  // namespace zelvo_regex
