// A HostWindow for the fuzz targets: a one-entry file list in a fixed
// folder, every question answered OK or Yes.
#ifndef PLIMBER_FUZZ_FUZZ_HOST_H_
#define PLIMBER_FUZZ_FUZZ_HOST_H_

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "convert/host_window.h"

// Stops the run, naming the property that failed.
#define Check(ok)                                                              \
  do {                                                                         \
    if (!(ok)) {                                                               \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, \
                   #ok);                                                       \
      std::abort();                                                            \
    }                                                                          \
  } while (0)

namespace plimber::fuzz {

class FuzzHost : public HostWindow {
 public:
  std::string Folder;
  std::string Name;
  std::string LengthText = "3";
  std::vector<Failure> Failures;

  int FileCount() override { return 1; }
  bool IsFileSelected(int) override { return true; }
  std::string FileNameAt(int) override { return Name; }
  std::string ShownFolder(int) override { return Folder; }
  std::string FolderNameLengthText() override { return LengthText; }
  Answer AskUser(const Question& question) override {
    return UnaskedAnswer(question.Buttons);
  }
  void SetStatusText(int, std::string_view) override {}
  void SetStatusBold(bool) override {}
  void Beep() override {}
  void LogStarting(const LogReport&) override {}
  void LogFinished(const LogReport&) override {}
  void ReportFailures(const std::vector<Failure>& failures) override {
    Failures = failures;
  }
};

}  // namespace plimber::fuzz

#endif  // PLIMBER_FUZZ_FUZZ_HOST_H_
