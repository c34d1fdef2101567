// The questions a run asks, as values: which question, about which log.
// Their words are those of the program that shows them (the window's
// Japanese boxes, the terminal's lines), and so is how they are answered.
#ifndef PLIMBER_CONVERT_RUN_QUESTION_H_
#define PLIMBER_CONVERT_RUN_QUESTION_H_

#include <string>

namespace plimber {

enum class Answer { kOk, kCancel, kYes, kNo };

struct RunQuestion {
  enum class Kind {
    // Before a log (in Full Auto mode, before the first only): OK starts
    // it, Cancel stops the run.
    kStart,
    // The log holds no message header line: OK skips it, Cancel stops the
    // run.
    kNotALog,
    // The log's output folder is there already (asked in Semi Auto mode
    // only): Yes writes into it, No skips the log.
    kFolderExists,
  };

  Kind What = Kind::kStart;
  std::string LogName;
  // kStart: the folder the log's messages go to; kFolderExists: the one
  // that is there.
  std::string OutputFolder;
  bool FullAuto = false;  // kStart: the mode of the run
};

// The answer a question gets when it is answered without asking: OK, or
// Yes.
constexpr Answer UnaskedAnswer(RunQuestion::Kind kind) {
  return kind == RunQuestion::Kind::kFolderExists ? Answer::kYes : Answer::kOk;
}

// The answer a question gets when its box is closed or its input ends:
// Cancel, or No.
constexpr Answer ClosedAnswer(RunQuestion::Kind kind) {
  return kind == RunQuestion::Kind::kFolderExists ? Answer::kNo
                                                  : Answer::kCancel;
}

// Who answers a run's questions: the user, or the command line's --yes.
class Asker {
 public:
  virtual ~Asker() = default;

  // Returns only when the question is answered, with one of the answers
  // its kind takes. Called by one thread at a time, in list order.
  virtual Answer Ask(const RunQuestion& question) = 0;

  // Whether every question is answered OK or Yes without the user being
  // asked, so that a run may convert logs before their questions come.
  virtual bool AnswersWithoutAsking() const { return false; }
};

}  // namespace plimber

#endif  // PLIMBER_CONVERT_RUN_QUESTION_H_
