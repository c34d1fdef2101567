// An editor for the window's tests. Started as
//   editor_standin FOLDER ARG...
// it writes its ARGs, one per line, to a new file in FOLDER named after its
// process id, and does nothing else.
#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  const std::string folder = argv[1];
  const std::string name = folder + "/" + std::to_string(getpid());
  const std::string partial = name + ".part";
  std::FILE* out = std::fopen(partial.c_str(), "wb");
  if (out == nullptr) return 1;
  for (int i = 2; i < argc; ++i) std::fprintf(out, "%s\n", argv[i]);
  if (std::fclose(out) != 0) return 1;
  // Whole or not at all, for the test that waits for it.
  return std::rename(partial.c_str(), (name + ".args").c_str()) == 0 ? 0 : 1;
}
