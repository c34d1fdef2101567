// The floor of the benchmark: the least work that turns a log into one file
// per message. It reads each log once, makes its folder next to it (named
// after the first N bytes of the file name, as plimber-cli does), finds the
// lines that begin "No. " with digits in columns 5 and 7, and writes each
// message's raw bytes, from its header line up to the next one, to its own
// file named after the message number (NNNNN-2.eml for a number that
// repeats, so that no file is written twice). No field is parsed and
// nothing is composed, so plimber-cli cannot do less system work than this.
//
//     plimber-floor N [--also DIR] LOG...
//
// With --also, each message is written once more into the one folder DIR,
// named after its log and number: the least a run that also delivers every
// message into one Maildir folder can do.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

bool ReadFile(const char* path, std::vector<char>* data) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0) {
    close(fd);
    return false;
  }
  data->resize(static_cast<size_t>(st.st_size));
  size_t filled = 0;
  while (filled < data->size()) {
    const ssize_t n = read(fd, data->data() + filled, data->size() - filled);
    if (n <= 0) break;
    filled += static_cast<size_t>(n);
  }
  data->resize(filled);
  close(fd);
  return true;
}

bool WriteFile(const std::string& path, const char* data, size_t size) {
  const int fd =
      open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool ok = write(fd, data, size) == static_cast<ssize_t>(size);
  return close(fd) == 0 && ok;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHeader(const char* line, size_t size) {
  return size >= 9 && std::memcmp(line, "No. ", 4) == 0 && IsDigit(line[4]) &&
         IsDigit(line[6]);
}

// How many messages of the log in hand had each name so far: a number that
// repeats gets a name of its own (NNNNN-2.eml), as in plimber-cli, so that
// each file is made once and none is rewritten.
using Repeats = std::unordered_map<std::string, int>;

// Writes the message that starts at `begin` and ends before `end`, and once
// more into the folder `also` as LOG.NUMBER unless `also` is "".
bool WriteMessage(std::string* path, size_t folder_size, const char* begin,
                  const char* end, const std::string& also, Repeats* repeats) {
  path->resize(folder_size);
  size_t digits = 0;
  while (begin + 4 + digits < end && digits < 5 && IsDigit(begin[4 + digits]))
    ++digits;
  path->append(5 - digits, '0').append(begin + 4, digits);
  const int seen = ++(*repeats)[path->substr(folder_size)];
  if (seen > 1) path->append("-").append(std::to_string(seen));
  path->append(".eml");
  const auto size = static_cast<size_t>(end - begin);
  if (!WriteFile(*path, begin, size)) return false;
  if (also.empty()) return true;
  const size_t name = path->rfind('/', folder_size - 2);
  std::string other = also + "/" +
                      path->substr(name == std::string::npos ? 0 : name + 1,
                                   folder_size - 1 - (name + 1)) +
                      "." + path->substr(folder_size);
  return WriteFile(other, begin, size);
}

bool SplitLog(const char* log_path, size_t name_length, const std::string& also,
              std::vector<char>* data) {
  if (!ReadFile(log_path, data)) return false;
  std::string path = log_path;
  const size_t slash = path.rfind('/');
  const size_t name_begin = slash == std::string::npos ? 0 : slash + 1;
  path.resize(std::min(path.size(), name_begin + name_length));
  if (mkdir(path.c_str(), 0777) != 0 && errno != EEXIST) return false;
  path.push_back('/');
  const size_t folder_size = path.size();

  const char* const text = data->data();
  const char* const end = text + data->size();
  const char* message = nullptr;
  Repeats repeats;
  for (const char* line = text; line < end;) {
    const void* nl = std::memchr(line, '\n', static_cast<size_t>(end - line));
    const char* next = nl ? static_cast<const char*>(nl) + 1 : end;
    if (IsHeader(line, static_cast<size_t>(next - line))) {
      if (message &&
          !WriteMessage(&path, folder_size, message, line, also, &repeats))
        return false;
      message = line;
    }
    line = next;
  }
  return !message ||
         WriteMessage(&path, folder_size, message, end, also, &repeats);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: plimber-floor N [--also DIR] LOG...\n", stderr);
    return 2;
  }
  const size_t name_length = std::strtoul(argv[1], nullptr, 10);
  int first = 2;
  std::string also;
  if (argc > 4 && std::strcmp(argv[2], "--also") == 0) {
    also = argv[3];
    first = 4;
    if (mkdir(also.c_str(), 0777) != 0 && errno != EEXIST) {
      std::perror(also.c_str());
      return 1;
    }
  }
  std::vector<char> data;
  for (int i = first; i < argc; ++i) {
    if (!SplitLog(argv[i], name_length, also, &data)) {
      std::fprintf(stderr, "plimber-floor: %s: %s\n", argv[i],
                   std::strerror(errno));
      return 1;
    }
  }
  return 0;
}
