// What the fuzz targets share: a property check that stops the run, and a
// user who answers every question OK or Yes.
#ifndef PLIMBER_FUZZ_FUZZ_HOST_H_
#define PLIMBER_FUZZ_FUZZ_HOST_H_

#include <cstdio>
#include <cstdlib>

#include "convert/run_observer.h"
#include "convert/run_question.h"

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

class YesUser : public Asker, public RunObserver {
 public:
  Answer Ask(const RunQuestion& question) override {
    return UnaskedAnswer(question.What);
  }
  bool AnswersWithoutAsking() const override { return true; }
  void LogStarted(size_t, const LogSource&) override {}
  void LogFinished(size_t, const LogReport&) override {}
};

}  // namespace plimber::fuzz

#endif  // PLIMBER_FUZZ_FUZZ_HOST_H_
