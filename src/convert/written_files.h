// The message files a run has written, by folder and file name, so that a
// message never replaces another one of the same run. Names are compared
// without regard to the case of ASCII letters.
#ifndef PLIMBER_CONVERT_WRITTEN_FILES_H_
#define PLIMBER_CONVERT_WRITTEN_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace plimber {

class WrittenFiles {
 public:
  // Forgets every file: a new run begins.
  void Clear();
  // The folder that the names of Contains and Add belong to, by its
  // FileIdentity, so that two paths to one folder count as one.
  void SetFolder(uint64_t folder) { folder_ = folder; }

  bool Contains(std::string_view name) const;
  void Add(std::string_view name);

 private:
  // Folder and name as one 64-bit key; never 0, which marks a free slot. Two
  // names that share a key, which is most unlikely, only make the later one
  // look taken, so it gets a name of its own: nothing is lost.
  uint64_t Key(std::string_view name) const;
  void Grow();

  uint64_t folder_ = 0;
  // An open-addressing table of keys, a power of two long and at most half
  // full: eight bytes per slot and no allocation per file.
  std::vector<uint64_t> slots_;
  size_t used_ = 0;
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_WRITTEN_FILES_H_
