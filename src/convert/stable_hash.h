// A 64-bit hash of bytes that is the same in every run, on every system of
// the same byte order, with every build, so that what it names may outlive
// the run (Maildir names), and that can be taken of bytes that come in
// pieces, the length known from the start.
#ifndef PLIMBER_CONVERT_STABLE_HASH_H_
#define PLIMBER_CONVERT_STABLE_HASH_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/file.h"

namespace plimber {

uint64_t StableHash(std::string_view bytes);
// StableHash of what `bytes` hands over.
uint64_t StableHash(const platform::ByteSource& bytes);

// StableHash of bytes added piece by piece, `size` of them in all.
class StableHasher : public platform::PieceTaker {
 public:
  explicit StableHasher(uint64_t size);

  void Add(std::string_view piece);
  bool Take(std::string_view piece, bool) override {
    Add(piece);
    return true;
  }
  // The hash of the bytes added: of `size` bytes once all have been.
  uint64_t Value() const;

 private:
  uint64_t h_;
  unsigned char carry_[8] = {};  // bytes of a word not yet whole
  size_t carried_ = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_STABLE_HASH_H_
